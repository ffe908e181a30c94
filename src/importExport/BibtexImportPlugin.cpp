#include "BibtexImportPlugin.h"

#include "ImportJob.h"
#include "ImportUtilities.h"

#include <data/records/DocumentFile.h>
#include <data/records/DocumentIdentifiers.h>
#include <data/records/FieldDescriptor.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>
#include <shared/NoteFormatter.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString bibFolder(const QString &bibFilePath)
{
    return bibFilePath.isEmpty() ? QString() : QFileInfo(bibFilePath).absolutePath();
}

// The text's pieces between any of the separators, trimmed, empty ones dropped.
QStringList splitTrimmed(const QString &text, QStringView separators = u",")
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text.at(i)))
            continue;
        const QString piece = text.mid(start, i - start).trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
        start = i + 1;
    }
    return pieces;
}

// The journal that a command of the astronomy journals' macro package names ("\apj",
// "\mnras{}"), as the package prints it; the text itself when it is no such command. Their
// abstract service writes the journals of its entries so, and no file defines the commands.
QString journalOfCommand(const QString &journal)
{
    static const QRegularExpression command(u"^\\s*\\\\([a-z]+)(?:\\{\\})?\\s*$"_s);
    static const QHash<QString, QString> journals { { u"aj"_s, u"AJ"_s },
        { u"actaa"_s, u"Acta Astron."_s }, { u"araa"_s, u"ARA&A"_s }, { u"apj"_s, u"ApJ"_s },
        { u"apjl"_s, u"ApJL"_s }, { u"apjs"_s, u"ApJS"_s }, { u"ao"_s, u"Appl. Opt."_s },
        { u"apss"_s, u"Ap&SS"_s }, { u"aap"_s, u"A&A"_s }, { u"astap"_s, u"A&A"_s },
        { u"aapr"_s, u"A&A Rev."_s }, { u"aaps"_s, u"A&AS"_s }, { u"azh"_s, u"AZh"_s },
        { u"baas"_s, u"BAAS"_s }, { u"icarus"_s, u"Icarus"_s },
        { u"jcap"_s, u"J. Cosmology Astropart. Phys."_s }, { u"jrasc"_s, u"JRASC"_s },
        { u"memras"_s, u"MmRAS"_s }, { u"mnras"_s, u"MNRAS"_s }, { u"na"_s, u"New A"_s },
        { u"nar"_s, u"New A Rev."_s }, { u"pra"_s, u"Phys. Rev. A"_s },
        { u"prb"_s, u"Phys. Rev. B"_s }, { u"prc"_s, u"Phys. Rev. C"_s },
        { u"prd"_s, u"Phys. Rev. D"_s }, { u"pre"_s, u"Phys. Rev. E"_s },
        { u"prl"_s, u"Phys. Rev. Lett."_s }, { u"pasa"_s, u"PASA"_s }, { u"pasp"_s, u"PASP"_s },
        { u"pasj"_s, u"PASJ"_s }, { u"qjras"_s, u"QJRAS"_s }, { u"skytel"_s, u"S&T"_s },
        { u"solphys"_s, u"Sol. Phys."_s }, { u"sovast"_s, u"Soviet Ast."_s },
        { u"ssr"_s, u"Space Sci. Rev."_s }, { u"zap"_s, u"ZAp"_s }, { u"nat"_s, u"Nature"_s },
        { u"iaucirc"_s, u"IAU Circ."_s }, { u"aplett"_s, u"Astrophys. Lett."_s },
        { u"gca"_s, u"Geochim. Cosmochim. Acta"_s }, { u"grl"_s, u"Geophys. Res. Lett."_s },
        { u"jcp"_s, u"J. Chem. Phys."_s }, { u"jgr"_s, u"J. Geophys. Res."_s },
        { u"memsai"_s, u"Mem. Soc. Astron. Italiana"_s }, { u"nphysa"_s, u"Nucl. Phys. A"_s },
        { u"physrep"_s, u"Phys. Rep."_s }, { u"physscr"_s, u"Phys. Scr"_s },
        { u"planss"_s, u"Planet. Space Sci."_s }, { u"procspie"_s, u"Proc. SPIE"_s },
        { u"psj"_s, u"PSJ"_s }, { u"rmxaa"_s, u"Rev. Mexicana Astron. Astrofis."_s },
        { u"jqsrt"_s, u"J. Quant. Spec. Radiat. Transf."_s },
        { u"caa"_s, u"Chinese Astron. Astrophys."_s },
        { u"cjaa"_s, u"Chinese J. Astron. Astrophys."_s },
        { u"bain"_s, u"Bull. Astron. Inst. Netherlands"_s }, { u"fcp"_s, u"Fund. Cosmic Phys."_s },
        { u"apspr"_s, u"Astrophys. Space Phys. Res."_s } };
    if (!journal.contains(u'\\'))
        return journal;
    const QRegularExpressionMatch match = command.match(journal);
    return match.hasMatch() ? journals.value(match.captured(1), journal) : journal;
}

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The start of a biblatex date or range ("2006", "2015-01", "2006-03-01/2007"); a part that is
// not there, or not valid, is 0.
DateParts partsOfDate(const QString &date)
{
    static const QRegularExpression leading(
        u"^\\s*(-?\\d{1,4})(?:-(\\d{1,2})(?:-(\\d{1,2}))?)?(?![\\d])"_s);
    const QRegularExpressionMatch match = leading.match(date);
    DateParts parts;
    if (!match.hasMatch())
        return parts;
    parts.year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    if (month >= 1 && month <= 12) {
        parts.month = month;
        const int day = match.captured(3).toInt();
        if (day >= 1 && day <= QDate(parts.year, month, 1).daysInMonth())
            parts.day = day;
    }
    return parts;
}

// A biblatex title and its subtitle as one title, as other reference managers join them.
QString titleWithSubtitle(const QString &title, const QString &subtitle)
{
    if (subtitle.isEmpty())
        return title;
    if (title.isEmpty())
        return subtitle;
    const QChar last = title.back();
    return title + (last == u'?' || last == u'!' || last == u':' ? u" "_s : u": "_s) + subtitle;
}

// biblatex keeps a thesis's or report's BibTeX kind in its type field ("@thesis" with
// "phdthesis"); the BibTeX entry type, or empty when the type is no such kind.
QString bibtexTypeOfKind(const QString &entryType, const QString &kind)
{
    if (entryType == "thesis"_L1) {
        if (kind == "phdthesis"_L1)
            return u"phdthesis"_s;
        if (kind == "mathesis"_L1 || kind == "mastersthesis"_L1)
            return u"mastersthesis"_s;
    } else if (entryType == "report"_L1 && kind == "techreport"_L1) {
        return u"techreport"_s;
    }
    return QString();
}

// The words biblatex prints for a kind of work it names by a key of its own in the type field
// ("resreport"); any other type as written. The keys that are BibTeX types have none.
QString kindText(const QString &kind)
{
    static const QHash<QString, QString> words { { u"resreport"_s, u"Research report"_s },
        { u"candthesis"_s, u"Candidate thesis"_s }, { u"software"_s, u"Computer software"_s },
        { u"datacd"_s, u"CD-ROM"_s }, { u"audiocd"_s, u"Audio CD"_s } };
    return words.value(kind, kind);
}

// biblatex's keys for the countries of patents ("countryde and countryfr") as their names, in
// the list of places joined by "and"; any other place as written.
QString placeText(const QString &place)
{
    static const QHash<QString, QString> countries { { u"countryde"_s, u"Germany"_s },
        { u"countryeu"_s, u"European Union"_s }, { u"countryep"_s, u"European Union"_s },
        { u"countryfr"_s, u"France"_s }, { u"countryuk"_s, u"United Kingdom"_s },
        { u"countryus"_s, u"USA"_s } };
    if (!place.contains(u"country"_s))
        return place;
    QStringList parts = place.split(u" and "_s);
    for (QString &part : parts)
        part = countries.value(part.trimmed(), part);
    return parts.join(u" and "_s);
}

// An entry that only sets a bibliography style's options (how names are written, when "et al."
// ends a list) describes no work and becomes no document; nor does biblatex's set, which groups
// entries of the file that are works of their own ("entryset = {a,b,c}").
bool isEntryOfNoWork(const BibtexParser::Entry &entry)
{
    return entry.type == "ieeetranbstctl"_L1 || entry.type == "set"_L1;
}

// Gives the entry the fields it lacks from the biblatex data containers (@xdata) that its
// "xdata" names ("xdata = {a,b}"), in that order, and then from those that they name; a
// container is read once, so containers that name each other end. Containers are by their
// case-folded key. What a list of containers gives is kept in merged by the list's folded
// text: entries that name the same containers do not walk them again (a long chain of
// containers named by many entries took their product).
void takeDataContainerFields(BibtexParser::Entry &entry,
    const QHash<QString, BibtexParser::Entry> &containers,
    QHash<QString, BibtexParser::Entry> *merged)
{
    const QString list = entry.value(u"xdata"_s);
    if (list.isEmpty())
        return;
    const QString listKey = list.toCaseFolded();
    auto found = merged->constFind(listKey);
    if (found == merged->cend()) {
        // Each field from the first container that holds it, as taking them one after the
        // other gives it.
        BibtexParser::Entry fields;
        QSet<QString> seen;
        QStringList pending = splitTrimmed(list);
        while (!pending.isEmpty()) {
            const QString key = pending.takeFirst().toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const auto container = containers.constFind(key);
            if (container == containers.cend())
                continue;
            fields.importFields(*container);
            pending += splitTrimmed(container->value(u"xdata"_s));
        }
        found = merged->insert(listKey, fields);
    }
    entry.importFields(*found);
}

// Counts the fields of the entry that no document keeps.
void countFieldsWithoutPlace(const BibtexParser::Entry &entry, QMap<QString, int> *counts)
{
    for (auto it = entry.fields.keyBegin(); it != entry.fields.keyEnd(); ++it) {
        if (!BibtexImportPlugin::isKnownField(*it))
            ++(*counts)[*it];
    }
}

// One log line names each field no document keeps, with the number of entries that had it.
void logFieldsWithoutPlace(const QMap<QString, int> &counts)
{
    if (counts.isEmpty())
        return;
    QStringList items;
    items.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        items.append(it.key() + u' ' + QString::number(it.value()));
    LOG_STANDARD << "fields not imported (name, entries):" << items.join(u", "_s);
}

// The root a library kept for a note read from a "note" field before the mark lived beside
// the note; such a note is still written back there.
const QString oldNoteFieldRoot = u"<m:note bibtex=\"note\">"_s;

// The text of a note as compared with the text it was read with: white space does not count.
QString comparableNoteText(const QString &note)
{
    return NoteFormatter::noteXmlToPlainText(note).simplified();
}

} // namespace

BibtexImportPlugin::BibtexImportPlugin()
    : ImportPlugin(u"bibtex"_s, ReferenceFormat)
{
    setTitle(u"BibTeX"_s);
    setUrlPattern(WildcardPattern(u"*.bib"_s));
}

int BibtexImportPlugin::steps() const
{
    return 100;
}

bool BibtexImportPlugin::canImportFrom(QIODevice *device) const
{
    static const QRegularExpression entryStart(u"@[a-zA-Z]+\\s*\\{"_s);
    if (!device)
        return false;
    // The first hundred characters: in UTF-16 (as the parser reads it too) two bytes each.
    const QByteArray head = device->read(200);
    const QStringConverter::Encoding encoding = QStringConverter::encodingForData(head).value_or(
        ImportUtilities::unmarkedUtf16(head).value_or(QStringConverter::Utf8));
    const QString start
        = encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE
        ? QStringDecoder(encoding).decode(head)
        : QString::fromUtf8(head.left(100));
    return entryStart.match(ImportUtilities::withLoneSurrogatesReplaced(start)).hasMatch();
}

Document::Type BibtexImportPlugin::bibtexToDocumentType(const QString &bibtexType)
{
    static const QHash<QString, Document::Type> types {
        { u"article"_s, Document::JournalArticle },
        { u"book"_s, Document::Book },
        { u"booklet"_s, Document::Generic },
        { u"conference"_s, Document::ConferenceProceedings },
        { u"inbook"_s, Document::BookSection },
        { u"incollection"_s, Document::BookSection },
        { u"inproceedings"_s, Document::ConferenceProceedings },
        { u"manual"_s, Document::Generic },
        { u"mastersthesis"_s, Document::Thesis },
        { u"misc"_s, Document::Generic },
        { u"phdthesis"_s, Document::Thesis },
        { u"proceedings"_s, Document::ConferenceProceedings },
        { u"techreport"_s, Document::Report },
        { u"unpublished"_s, Document::WorkingPaper },
        // biblatex's own types
        { u"thesis"_s, Document::Thesis },
        { u"report"_s, Document::Report },
        { u"online"_s, Document::WebPage },
        { u"collection"_s, Document::Book },
        { u"mvbook"_s, Document::Book },
        { u"mvcollection"_s, Document::Book },
        { u"reference"_s, Document::Book },
        { u"mvreference"_s, Document::Book },
        { u"mvproceedings"_s, Document::ConferenceProceedings },
        { u"bookinbook"_s, Document::BookSection },
        { u"inreference"_s, Document::EncyclopediaArticle },
        // a review, and the supplements (a foreword, an afterword) biblatex types as their host
        { u"review"_s, Document::JournalArticle },
        { u"suppperiodical"_s, Document::JournalArticle },
        { u"suppbook"_s, Document::BookSection },
        { u"suppcollection"_s, Document::BookSection },
        { u"patent"_s, Document::Patent },
        { u"software"_s, Document::ComputerProgram },
        // biblatex's aliases of online, and the types its styles and apacite add
        { u"electronic"_s, Document::WebPage },
        { u"www"_s, Document::WebPage },
        { u"webpage"_s, Document::WebPage },
        { u"jurisdiction"_s, Document::Case },
        { u"legislation"_s, Document::Statute },
        { u"movie"_s, Document::Film },
        { u"video"_s, Document::Film },
        { u"magazine"_s, Document::MagazineArticle },
        { u"newspaper"_s, Document::NewspaperArticle },
    };
    return types.value(bibtexType, Document::Generic);
}

QString BibtexImportPlugin::documentToBibtexType(Document::Type type)
{
    static const QHash<Document::Type, QString> types {
        { Document::JournalArticle, u"article"_s },
        { Document::MagazineArticle, u"article"_s },
        { Document::Book, u"book"_s },
        { Document::ConferenceProceedings, u"inproceedings"_s },
        { Document::BookSection, u"incollection"_s },
        { Document::WorkingPaper, u"unpublished"_s },
        { Document::Generic, u"misc"_s },
        { Document::Thesis, u"phdthesis"_s },
        { Document::Report, u"techreport"_s },
    };
    return types.value(type, u"misc"_s);
}

QList<Document::Pointer> BibtexImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    if (!device)
        return {};
    // Only a file read from this machine's disk may name files to attach.
    const QString bibFilePath
        = job && job->url(ImportJob::RemoteUrl).isEmpty() ? job->filePath() : QString();
    QStringList damaged;
    QStringList outside;
    std::optional<QList<Document::Pointer>> documents
        = readDocuments(job, device, bibFilePath, false, &damaged, &outside);
    if (!documents) {
        // A crossref named a parent the first look over the file did not see, or the look
        // missed a crossref field: read it again, keeping every entry.
        LOG_STANDARD << "reading the BibTeX file again to resolve its crossref fields";
        damaged.clear();
        outside.clear();
        documents = readDocuments(job, device, bibFilePath, true, &damaged, &outside);
    }
    if (job && !damaged.isEmpty()) {
        // What a fault of the file cost is told, as the reader goes on past it, and before the
        // files left out: a notice that shows the first few warnings alone would hide it behind
        // them.
        // Entries are named by their keys, each key once (two entries may share one).
        const qsizetype shown = 10;
        QStringList keys = damaged;
        for (QString &key : keys) {
            if (key.isEmpty())
                key = tr("(without key)");
        }
        keys.removeDuplicates();
        const QString listed
            = keys.mid(0, shown).join(u", "_s) + (keys.size() > shown ? u", …"_s : QString());
        job->addWarning(damaged.size() == 1
                ? tr("1 BibTeX entry (%1) was not closed where it should be and may have lost "
                     "fields.")
                      .arg(listed)
                : tr("%n BibTeX entries (%1) were not closed where they should be and may "
                     "have lost fields.",
                    nullptr, int(damaged.size()))
                      .arg(listed));
    }
    if (job) {
        outside.removeDuplicates();
        for (const QString &path : std::as_const(outside)) {
            job->addWarning(tr("The file \"%1\" lies outside the folder of the imported file "
                               "and was not attached.")
                                .arg(QDir::toNativeSeparators(path)));
        }
    }
    return *documents;
}

std::optional<QList<Document::Pointer>> BibtexImportPlugin::readDocuments(ImportJob *job,
    QIODevice *device, const QString &bibFilePath, bool keepEveryEntry, QStringList *damagedEntries,
    QStringList *outsideFiles)
{
    QList<Document::Pointer> documents;
    BibtexParser parser(device);
    QMap<QString, int> fieldsWithoutPlace;
    // Each entry becomes its document as it is read and its memory goes to the next one, except
    // those that crossref names or that name one: a child waits for the file's end, as its
    // parent may come after it, and a parent stays to give it its fields.
    const bool crossReferences = keepEveryEntry || parser.containsWord("crossref"_L1);
    const QSet<QString> parentKeys = crossReferences && !keepEveryEntry
        ? parser.foldedTextsAfter("crossref"_L1)
        : QSet<QString>();
    const auto isParent = [&](const BibtexParser::Entry &entry) {
        return keepEveryEntry || parentKeys.contains(entry.key.toCaseFolded());
    };
    // An entry that names data containers waits for the file's end too, as they may come
    // after it; the containers themselves are no works.
    const bool dataContainers = parser.containsWord("xdata"_L1);
    QHash<QString, BibtexParser::Entry> containers;
    QList<BibtexParser::Entry> kept;
    // Where in the documents each kept child's document goes.
    QList<QPair<qsizetype, qsizetype>> children;
    while (parser.hasNext()) {
        // A long file read on after a cancel would hold the import thread for nothing: what
        // a cancelled job read is dropped.
        if (job && job->isCanceled()) {
            LOG_STANDARD << "BibTeX reading cancelled after" << documents.size() << "entries";
            return documents;
        }
        BibtexParser::Entry entry = parser.next();
        // A field name the reader cleans to "crossref" ("cross%ref") escapes the look over the
        // file's words: read it again, keeping every entry.
        if (!crossReferences && !entry.value(u"crossref"_s).isEmpty())
            return std::nullopt;
        const bool container = entry.type == "xdata"_L1;
        const bool child = !container
            && ((crossReferences && !entry.value(u"crossref"_s).isEmpty())
                || (dataContainers && !entry.value(u"xdata"_s).isEmpty()));
        if (container) {
            containers.insert(entry.key.toCaseFolded(), entry);
        } else if (isEntryOfNoWork(entry)) {
            LOG_STANDARD << "skipped the entry of no work" << entry.type << entry.key;
        } else if (child) {
            children.append({ kept.size(), documents.size() });
            documents.append(Document::Pointer());
        } else {
            countFieldsWithoutPlace(entry, &fieldsWithoutPlace);
            documents.append(documentFromEntry(entry, bibFilePath, outsideFiles));
        }
        if (child || (!container && crossReferences && isParent(entry)))
            kept.append(std::move(entry));
        if (job) {
            job->reportProgress(0, crossReferences || dataContainers ? 90 : 100,
                int(parser.position() / 1024), int(parser.size() / 1024));
        }
    }
    if (!children.isEmpty()) {
        // Every entry that may be a child's parent must have been kept.
        for (const auto &child : std::as_const(children)) {
            const QString parentKey = kept.at(child.first).value(u"crossref"_s).toCaseFolded();
            if (!keepEveryEntry && crossReferences && !parentKey.isEmpty()
                && !parentKeys.contains(parentKey))
                return std::nullopt;
        }
        // A crossref parent's fields come after those of the entry's own containers, as
        // biblatex gives them.
        if (!containers.isEmpty()) {
            QHash<QString, BibtexParser::Entry> merged;
            for (BibtexParser::Entry &entry : kept)
                takeDataContainerFields(entry, containers, &merged);
        }
        resolveCrossReferences(kept);
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (job)
                job->reportProgress(90, 10, int(i), int(children.size()));
            const BibtexParser::Entry &entry = kept.at(children.at(i).first);
            countFieldsWithoutPlace(entry, &fieldsWithoutPlace);
            documents[children.at(i).second] = documentFromEntry(entry, bibFilePath, outsideFiles);
        }
    }
    logFieldsWithoutPlace(fieldsWithoutPlace);
    *damagedEntries = parser.damagedEntries();
    LOG_STANDARD << "read" << documents.size() << "BibTeX entries"
                 << (parser.readAsWindows1252() ? "as Windows-1252" : "as UTF-8");
    return documents;
}

void BibtexImportPlugin::resolveCrossReferences(QList<BibtexParser::Entry> &entries)
{
    // bibtex finds a parent whatever the letter case of its key; the exact key comes first.
    QHash<QString, qsizetype> indexOfKey;
    QHash<QString, qsizetype> indexOfFoldedKey;
    indexOfKey.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        indexOfKey.insert(entries.at(i).key, i);
        indexOfFoldedKey.insert(entries.at(i).key.toCaseFolded(), i);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString parentKey = entries.at(i).value(u"crossref"_s);
        if (parentKey.isEmpty())
            continue;
        const qsizetype parent
            = indexOfKey.value(parentKey, indexOfFoldedKey.value(parentKey.toCaseFolded(), -1));
        if (parent >= 0 && parent != i)
            inheritFields(entries[i], entries.at(parent));
    }
}

void BibtexImportPlugin::inheritFields(BibtexParser::Entry &child, const BibtexParser::Entry &parent)
{
    // The title of a book, collection or proceedings names what the child appears in, and that
    // of a periodical its journal, as biblatex reads them; bibtex's parents repeat it as
    // booktitle, which then wins.
    static const QSet<QString> books { u"book"_s, u"mvbook"_s, u"collection"_s,
        u"mvcollection"_s, u"proceedings"_s, u"mvproceedings"_s, u"reference"_s,
        u"mvreference"_s };
    const QString parentTitle = parent.value(u"title"_s);
    if (!parentTitle.isEmpty()) {
        if (books.contains(parent.type) && child.value(u"booktitle"_s).isEmpty()
            && parent.value(u"booktitle"_s).isEmpty())
            child.fields.insert(u"booktitle"_s, parentTitle);
        else if (parent.type == u"periodical"_s && child.value(u"journal"_s).isEmpty()
            && child.value(u"journaltitle"_s).isEmpty() && parent.value(u"journal"_s).isEmpty()
            && parent.value(u"journaltitle"_s).isEmpty())
            child.fields.insert(u"journaltitle"_s, parentTitle);
    }
    // A subtitle belongs to its title: a child with a title of its own is not given the
    // parent's ("The Chapter: A Study of the Book").
    const bool ownTitle = !child.value(u"title"_s).isEmpty();
    const bool ownSubtitle = child.fields.contains(u"subtitle"_s);
    child.importFields(parent);
    if (ownTitle && !ownSubtitle)
        child.fields.remove(u"subtitle"_s);
}

bool BibtexImportPlugin::isKnownField(const QString &name)
{
    static const QSet<QString> names { u"title"_s, u"shorttitle"_s, u"isbn"_s, u"issn"_s, u"doi"_s,
        u"abstract"_s, u"url"_s, u"journal"_s, u"journaltitle"_s, u"booktitle"_s, u"publisher"_s,
        u"issue"_s, u"number"_s, u"volume"_s, u"series"_s, u"type"_s, u"chapter"_s, u"pages"_s,
        u"author"_s, u"editor"_s, u"translator"_s, u"year"_s, u"date"_s, u"month"_s, u"day"_s,
        u"urldate"_s, u"institution"_s, u"school"_s, u"organization"_s, u"address"_s, u"annote"_s,
        u"note"_s, u"comment"_s, u"keywords"_s, u"pmid"_s, u"arxivid"_s, u"eprint"_s,
        u"primaryclass"_s, u"archiveprefix"_s, u"edition"_s, u"howpublished"_s, u"language"_s,
        u"langid"_s, u"local-url"_s, u"file"_s, u"pdf"_s, u"sentelink"_s, u"quillery-tags"_s,
        u"quillery-groups"_s, u"crossref"_s, u"subtitle"_s, u"location"_s, u"annotation"_s,
        u"eprinttype"_s, u"eprintclass"_s, u"eventtitle"_s, u"xdata"_s };
    return names.contains(name);
}

QString BibtexImportPlugin::noteOfEntry(const BibtexParser::Entry &entry)
{
    const QString note = entry.note();
    // A text with something like a tag in it ("<name@example.org>") is stored as markup, or
    // it would be read as HTML and lost.
    if (note.isEmpty() || (!note.contains(u'<') && !note.contains(u'&')))
        return note;
    return ImportUtilities::noteMarkupOfText(note);
}

bool BibtexImportPlugin::isNoteOfNoteField(const Document &document)
{
    const QString note = document.note();
    if (note.startsWith(oldNoteFieldRoot))
        return true;
    const QString read = document.fieldValue<QString>(Document::BibtexNoteField);
    if (read.isEmpty())
        return false;
    const QString text = comparableNoteText(note);
    if (text == read.simplified())
        return true;
    // The note leaves out the control characters its markup cannot hold ("Page\fbreak"); the
    // field as read keeps them.
    return text
        == comparableNoteText(NoteFormatter::format(ImportUtilities::noteMarkupOfText(read)));
}

QString BibtexImportPlugin::noteFieldText(const Document &document)
{
    const QString text = NoteFormatter::noteXmlToPlainText(document.note());
    const QString read = document.fieldValue<QString>(Document::BibtexNoteField);
    if (read.isEmpty() || read == text)
        return text;
    // The note leaves out the control characters its markup cannot hold: while it is the note
    // the field gave, the field as read goes back.
    const QString readAsNote = NoteFormatter::noteXmlToPlainText(
        NoteFormatter::format(ImportUtilities::noteMarkupOfText(read)));
    return readAsNote == text ? read : text;
}

QString BibtexImportPlugin::fromExtendedNameFormat(const QString &name)
{
    // biblatex's "family=Vries, given=Hugo, prefix=de, useprefix=false", as biber reads it and
    // reference managers write names with particles: the parts named by key, each one braced
    // or not. Any piece without a key of its own makes it a name of the usual form.
    if (!name.contains(u'='))
        return name;
    static const QRegularExpression keyed(u"^\\s*([a-z-]+)\\s*=\\s*(.*?)\\s*$"_s);
    QHash<QString, QString> parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= name.size(); ++at) {
        const QChar c = at < name.size() ? name.at(at) : QChar(u',');
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        if (c != u',' || depth != 0)
            continue;
        const QRegularExpressionMatch match = keyed.match(name.mid(start, at - start));
        if (!match.hasMatch())
            return name;
        QString value = match.captured(2);
        if (value.startsWith(u'{') && value.endsWith(u'}'))
            value = value.mid(1, value.size() - 2);
        parts.insert(match.captured(1), value.simplified());
        start = at + 1;
    }
    const QString family = parts.value(u"family"_s);
    const QString given = parts.value(u"given"_s);
    if (family.isEmpty() && given.isEmpty())
        return name;
    const QString last = (parts.value(u"prefix"_s) + u' ' + family).trimmed();
    if (given.isEmpty())
        return u'{' + last + u'}';
    const QString suffix = parts.value(u"suffix"_s);
    return u'{' + last + u"}, "_s + (suffix.isEmpty() ? QString() : suffix + u", "_s) + given;
}

namespace {

// "King, Martin Luther, Jr.": the suffix written last, as people write a name, where BibTeX
// wants it between the last and the given names ("King, Jr., Martin Luther"); read as BibTeX
// reads it, the suffix would be the given name.
QString withSuffixInBibtexPlace(const QString &name)
{
    static const QRegularExpression suffixLast(
        u"^([^,{}]+),([^,{}]+),\\s*(Jr\\.?|Sr\\.?|II|III|IV)\\s*$"_s);
    static const QRegularExpression suffix(u"^\\s*(?:Jr\\.?|Sr\\.?|II|III|IV)\\s*$"_s);
    const QRegularExpressionMatch match = suffixLast.match(name);
    if (!match.hasMatch() || suffix.match(match.captured(2)).hasMatch())
        return name;
    return match.captured(1) + u", "_s + match.captured(3) + u", "_s + match.captured(2).trimmed();
}

} // namespace

QList<QStringList> BibtexImportPlugin::toPersonList(const QStringList &names)
{
    QList<QStringList> persons;
    persons.reserve(names.size());
    for (const QString &name : names) {
        // "and others" is BibTeX's "et al.": the list goes on unnamed, no one is called so.
        if (name.trimmed() == "others"_L1 && &name == &names.last())
            continue;
        // dblp tells people of one name apart by a number after it ("Wei Chen 0002"): no part
        // of the name.
        static const QRegularExpression homonymNumber(u"^([^,]*\\S)\\s+0\\d{3}$"_s);
        const QRegularExpressionMatch numbered = homonymNumber.match(name.trimmed());
        // A library catalogue's heading ("Austen, Jane, 1775-1817") would give its dates as the
        // given name.
        QStringList parts = NameParser::parseName(
            fromExtendedNameFormat(numbered.hasMatch()
                    ? numbered.captured(1)
                    : withSuffixInBibtexPlace(ImportUtilities::withoutHeadingAdditions(name))),
            NameParser::BibtexInput);
        // "Robert W. Hill, Jr.": the suffix after a name written given names first, which
        // BibTeX reads as the given name of a last name "Robert W. Hill".
        static const QRegularExpression suffixAfterWholeName(
            u"^\\s*([^,{}]*\\S\\s+\\S[^,{}]*),\\s*([^,{}\\s]+)\\s*$"_s);
        if (const QRegularExpressionMatch suffixed = suffixAfterWholeName.match(name);
            suffixed.hasMatch() && !numbered.hasMatch()
            && NameParser::isNameSuffix(suffixed.captured(2))) {
            QStringList whole
                = NameParser::parseName(suffixed.captured(1), NameParser::BibtexInput);
            if (whole.size() >= 2) {
                whole.last() += u' ' + suffixed.captured(2);
                parts = whole;
            }
        }
        // A tie inside a braced name ("{Scholia~in~Oppianum}") is a blank of the name.
        for (QString &part : parts)
            part.replace(QChar(0x00A0), u' ');
        // "and et al.", as lists are written by hand for "and others".
        if (NameParser::isNobody(parts))
            continue;
        persons.append(parts);
    }
    return persons;
}

Document::Pointer BibtexImportPlugin::documentFromEntry(
    const BibtexParser::Entry &entry, const QString &bibFilePath, QStringList *outsideFiles)
{
    // An entry without a title leaves the new record without one.
    const Document::Pointer document = Document::create(QString());
    // Names as literals: a name made from Latin-1 would be allocated at every look-up.
    const auto field = [&entry](const QString &name) { return entry.value(name); };
    const auto firstOf = [&field](std::initializer_list<QString> names) {
        for (const QString &name : names) {
            const QString value = field(name);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    };

    document->setFieldValue(Document::ImporterField, Document::BibTeXImporter);
    document->setFieldValue(Document::CitationKeyField, entry.key);
    const QString kindType = bibtexTypeOfKind(entry.type, field(u"type"_s));
    const QString type = kindType.isEmpty() ? entry.type : kindType;
    document->setType(bibtexToDocumentType(type));
    document->setSourceType(type);
    document->setFieldValue(
        Document::TitleField, titleWithSubtitle(field(u"title"_s), field(u"subtitle"_s)));
    document->setFieldValue(Document::ShortTitleField, field(u"shorttitle"_s));
    document->setFieldValue(Document::IsbnField, field(u"isbn"_s));
    document->setFieldValue(Document::IssnField, field(u"issn"_s));
    document->setFieldValue(Document::DoiField, DocumentIdentifiers::plainDoi(field(u"doi"_s)));
    document->setFieldValue(Document::AbstractField, field(u"abstract"_s));

    const QString urlText = field(u"url"_s);
    if (!urlText.isEmpty()) {
        QList<QUrl> urls;
        const QStringList pieces = urlText.split(u' ', Qt::SkipEmptyParts);
        for (QString piece : pieces) {
            // Several addresses in one field are often parted by "; " or ", ", which belong
            // to no address.
            while (piece.endsWith(u';') || piece.endsWith(u','))
                piece.chop(1);
            // An address copied from a howpublished field keeps the command that set it.
            if (piece.startsWith("\\url{"_L1) && piece.endsWith(u'}'))
                piece = piece.mid(5, piece.size() - 6);
            const QUrl url(piece, QUrl::TolerantMode);
            if (url.isValid() && !url.isRelative())
                urls.append(url);
        }
        document->setUrls(urls);
    }

    // journaltitle and date are biblatex's names; a paper whose proceedings have no title of
    // their own is published at its event.
    document->setFieldValue(Document::PublicationField,
        journalOfCommand(
            firstOf({ u"journal"_s, u"journaltitle"_s, u"booktitle"_s, u"eventtitle"_s })));
    document->setFieldValue(Document::PublisherField, field(u"publisher"_s));
    // A report's or a patent's number is its own, a book's its number in a series, any other
    // work's its issue. biblatex's issue names one that has no number ("Fall", a collection's
    // part): the number comes first, and an issue beside it stays the issue.
    const Document::Field numberField = FieldDescriptor::numberField(document->type());
    const QString number = field(u"number"_s);
    document->setFieldValue(numberField, number.isEmpty() ? field(u"issue"_s) : number);
    if (numberField != Document::IssueField && !number.isEmpty())
        document->setFieldValue(Document::IssueField, field(u"issue"_s));
    document->setFieldValue(Document::VolumeField, field(u"volume"_s));
    document->setFieldValue(Document::SeriesField, field(u"series"_s));
    if (kindType.isEmpty())
        document->setFieldValue(Document::UserTypeField, kindText(field(u"type"_s)));
    document->setFieldValue(Document::ChapterField, field(u"chapter"_s));
    document->setFieldValue(Document::PagesField, entry.pages());
    document->setFieldValue(Document::AuthorsField, toPersonList(entry.authors()));
    document->setFieldValue(Document::EditorsField, toPersonList(entry.editors()));
    document->setFieldValue(Document::TranslatorsField, toPersonList(entry.translators()));
    // biblatex's date, when it can be read, stands for year, month and day.
    const DateParts date = partsOfDate(field(u"date"_s));
    if (date.year != 0) {
        document->setFieldValue(Document::YearField, date.year);
        document->setFieldValue(Document::MonthField, date.month);
        if (date.day != 0)
            document->setFieldValue(Document::DayField, date.day);
    } else {
        document->setFieldValue(Document::YearField, entry.year());
        document->setFieldValue(Document::MonthField, entry.month());
        if (const int day = entry.day(); day != 0)
            document->setFieldValue(Document::DayField, day);
    }
    document->setFieldValue(Document::DateAccessedField, field(u"urldate"_s));
    const QString institution = firstOf({ u"institution"_s, u"school"_s, u"organization"_s });
    if (!institution.isEmpty())
        document->setFieldValue(Document::InstitutionField, institution);
    document->setFieldValue(
        Document::CityField, placeText(firstOf({ u"address"_s, u"location"_s })));
    document->setFieldValue(Document::NoteField, noteOfEntry(entry));
    // Styles print a "note" and leave an annotation out: a note read from "note" alone is
    // written back there until its text changes.
    const QString note = entry.note();
    if (!note.isEmpty() && note == entry.value(u"note"_s))
        document->setFieldValue(Document::BibtexNoteField, note);

    if (entry.fields.contains(u"keywords"_s)) {
        // Literature databases separate keywords with semicolons, most other tools with commas.
        QStringList keywords;
        const QStringList values = entry.fields.values(u"keywords"_s);
        for (const QString &value : values)
            keywords += splitTrimmed(value, u",;");
        document->setKeywords(keywords);
    }

    // biblatex gives a PubMed identifier as an eprint of that archive.
    QString pmidText = field(u"pmid"_s);
    if (pmidText.isEmpty() && field(u"eprinttype"_s).compare("pubmed"_L1, Qt::CaseInsensitive) == 0)
        pmidText = field(u"eprint"_s);
    bool pmidOk = false;
    const quint64 pmid = DocumentIdentifiers::plainPmid(pmidText).toULongLong(&pmidOk, 10);
    document->setPmid(pmidOk ? pmid : 0);

    QString arxivId = field(u"arxivid"_s);
    if (entry.fields.contains(u"eprint"_s)
        && firstOf({ u"archiveprefix"_s, u"eprinttype"_s }).compare("arxiv"_L1, Qt::CaseInsensitive)
            == 0) {
        const QString primaryClass = firstOf({ u"primaryclass"_s, u"eprintclass"_s });
        const QString eprint = field(u"eprint"_s);
        // Only the number of an identifier of the old form (hep-th/9901001) needs its archive
        // in front; the class beside one of today's form (1706.03762, as arXiv's own BibTeX
        // gives it) is its subject, which no identifier holds.
        static const QRegularExpression oldNumber(u"^\\d{7}(v\\d+)?$"_s);
        arxivId = primaryClass.isEmpty() || !oldNumber.match(eprint).hasMatch()
            ? eprint
            : primaryClass + u'/' + eprint;
    }
    // Written with its label ("arXiv:2101.00001") or as its link, as typed into a file: the
    // identifier is stored, as when it is typed into the program.
    document->setFieldValue(Document::ArxivIdField, ImportUtilities::plainArxivId(arxivId));
    document->setFieldValue(Document::EditionField, field(u"edition"_s));
    document->setFieldValue(Document::MediumField, field(u"howpublished"_s));
    // biblatex's language of the entry (its hyphenation) is the work's language, as reference
    // managers write it, where no language field gives one.
    const QString language = field(u"language"_s);
    document->setFieldValue(
        Document::LanguageField, language.isEmpty() ? field(u"langid"_s) : language);

    if (!bibFilePath.isEmpty())
        readLocalFileFields(document, entry, bibFilePath, outsideFiles);
    document->setTags(splitTrimmed(field(u"quillery-tags"_s)));
    return document;
}

void BibtexImportPlugin::readLocalFileFields(const Document::Pointer &document,
    const BibtexParser::Entry &entry, const QString &bibFilePath, QStringList *outsideFiles)
{
    QStringList paths;
    const QString localUrl = entry.value(u"local-url"_s);
    if (!localUrl.isEmpty())
        paths.append(QUrl(localUrl, QUrl::TolerantMode).path());
    for (const QString &name : { u"file"_s, u"pdf"_s }) {
        const QString text = entry.value(name);
        if (text.isEmpty())
            continue;
        const QStringList found = filePathsFromJabRefFieldText(bibFilePath, text);
        for (const QString &path : found) {
            if (!path.isEmpty())
                paths.append(path);
        }
    }
    const QString senteLink = entry.value(u"sentelink"_s);
    if (!senteLink.isEmpty()) {
        const QStringList pieces = senteLink.split(u',');
        if (pieces.size() >= 2)
            paths.append(QUrl::fromEncoded((pieces.at(0) + u'/' + pieces.at(1)).toUtf8()).path());
    }
    if (!paths.isEmpty())
        setDocumentFilesProperty(document, paths, bibFilePath, outsideFiles);
}

QStringList BibtexImportPlugin::filePathsFromJabRefFieldText(
    const QString &bibFilePath, const QString &fieldText)
{
    QStringList paths;
    QStringList parts { QString() };
    bool escaped = false;
    for (const QChar c : fieldText) {
        if (c == u'\\') {
            if (escaped)
                parts.last().append(u'/');
            escaped = !escaped;
        } else if (c == u':' && !escaped) {
            parts.append(QString());
        } else if (c == u';' && !escaped) {
            paths.append(filePathFromJabRefFileParts(bibFilePath, parts));
            parts = QStringList { QString() };
        } else {
            parts.last().append(c);
            escaped = false;
        }
    }
    paths.append(filePathFromJabRefFileParts(bibFilePath, parts));
    return paths;
}

QString BibtexImportPlugin::filePathFromJabRefFileParts(
    const QString &bibFilePath, const QStringList &parts)
{
    if (parts.size() == 1)
        return parts.first();
    if (parts.size() != 3)
        return QString();
    QString path = parts.at(1);
    // ":home/user/paper.pdf:PDF" is an absolute path written without its leading slash.
    if (!path.isEmpty() && !path.startsWith(u'/')
        && !QFileInfo::exists(bibFolder(bibFilePath) + u'/' + path))
        path.prepend(u'/');
    return path;
}

void BibtexImportPlugin::setDocumentFilesProperty(const Document::Pointer &document,
    const QStringList &paths, const QString &bibFilePath, QStringList *outsideFiles)
{
    LOG_ASSERT(document, return );
    const QString folder = bibFolder(bibFilePath);
    if (folder.isEmpty())
        return;
    QList<DocumentFile> files = document->files();
    for (const QString &path : paths) {
        const QString inside = ImportUtilities::fileInsideFolder(folder, path);
        if (inside.isEmpty()) {
            LOG_STANDARD << "not attached: missing or outside the folder of the BibTeX file"
                         << path;
            if (outsideFiles && QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
                outsideFiles->append(path);
            continue;
        }
        const DocumentFile file = ImportUtilities::createDocumentFile(inside);
        if (file.hash().isEmpty()) {
            LOG_STANDARD << "failed to read" << inside;
            continue;
        }
        files.append(file);
    }
    document->setFiles(files);
}
