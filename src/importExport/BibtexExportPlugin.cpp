#include "BibtexExportPlugin.h"

#include "ArxivIdExtractor.h"
#include "BibtexGenerator.h"
#include "BibtexImportPlugin.h"

#include <data/records/BibtexCitationKeys.h>
#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/Folder.h>
#include <shared/ExportUtilities.h>
#include <shared/GlobalSettings.h>
#include <shared/NoteFormatter.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

BibtexExportPlugin::BibtexExportPlugin()
    : ExportPlugin(u"bibtex"_s)
{
    setTitle(u"BibTeX"_s);
    setUrlPattern(WildcardPattern(u"*.bib"_s));
}

bool BibtexExportPlugin::requiresCitationKeys() const
{
    return true;
}

void BibtexExportPlugin::generateCitationKeys(
    QSet<QString> *usedKeys, const QList<Document::Pointer> &documents) const
{
    // usedKeys only grows here, as the kept suffixes ask.
    QHash<QString, int> nextSuffixes;
    for (const Document::Pointer &document : documents) {
        if (!document->fieldValue<QString>(Document::CitationKeyField).isEmpty())
            continue;
        const QString key
            = BibtexCitationKeys::generateCitationKey(usedKeys, document, &nextSuffixes);
        document->setFieldValue(Document::CitationKeyField, QVariant(key));
    }
}

QString BibtexExportPlugin::jabRefStyleFilePath(const QString &path) const
{
    const QString text = path.startsWith(u'/') ? path.mid(1) : path;
    QString result;
    result.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u':' || c == u';' || c == u'\\')
            result += u'\\';
        result += c;
    }
    return result;
}

static QString folderPath(const Folder *folder)
{
    QStringList names;
    for (; folder; folder = folder->parentFolder())
        names.prepend(folder->name());
    return names.join(u'/');
}

// A DOI goes out as it is, but one whose braces do not pair would come back with the brace
// that pairs them: it goes out as a resolver's link, its braces and percent signs
// percent-encoded, which the reader takes as the DOI it names.
static QString doiText(const QString &doi)
{
    if (ExportUtilities::balanceBibtexBraces(doi) == doi)
        return doi;
    QString link = u"https://doi.org/"_s;
    for (const QChar c : doi) {
        if (c == u'{')
            link += u"%7B"_s;
        else if (c == u'}')
            link += u"%7D"_s;
        else if (c == u'%')
            link += u"%25"_s;
        else
            link += c;
    }
    return link;
}

void BibtexExportPlugin::entryFor(const Document::Pointer &document,
    const BibtexGenerator &generator, KeysInUse *used,
    const QHash<QString, QString> &publicationAbbreviations, QString *type, QString *key,
    QHash<QString, QString> *fields) const
{
    QSet<QString> *usedKeys = &used->keys;
    const Document &doc = *document;
    const int importer = doc.fields().value(Document::ImporterField).toInt();
    if (importer == Document::BibTeXImporter && !doc.sourceType().isEmpty())
        *type = doc.sourceType();
    else
        *type = BibtexImportPlugin::documentToBibtexType(doc.type());

    *key = doc.fieldValue<QString>(Document::CitationKeyField);
    if (key->isEmpty())
        *key = BibtexCitationKeys::generateCitationKey(usedKeys, document, &used->nextSuffixes);
    if (key->isEmpty()) {
        // No person to name the key after: still one key per entry, or bibtex stops at the
        // repeated one.
        const QString base = BibtexCitationKeys::sanitiseKeyName(QString());
        *key = base;
        if (usedKeys->contains(*key)) {
            int n = used->nextNumber;
            while (usedKeys->contains(base + QString::number(n)))
                ++n;
            *key = base + QString::number(n);
            used->nextNumber = n;
        }
        usedKeys->insert(*key);
    }

    QHash<QString, QString> &f = *fields;
    auto text = [&doc](Document::Field field) { return doc.fieldValue<QString>(field); };
    auto names = [&doc, &generator](Document::Field field) {
        return generator.formatNames(doc.fieldValue<QList<QStringList>>(field));
    };

    // "No Title" is what a record without a title shows, not a title to export.
    const QString title = text(Document::TitleField);
    if (title != u"No Title"_s && title != QCoreApplication::translate("QObject", "No Title"))
        f.insert(u"title"_s, title);
    f.insert(u"shorttitle"_s, text(Document::ShortTitleField));
    f.insert(u"isbn"_s, text(Document::IsbnField));
    f.insert(u"issn"_s, text(Document::IssnField));

    QString publication = text(Document::PublicationField);
    if (Settings::global()->value(Settings::Bibtex_UsePublicationAbbreviations).toBool())
        publication = publicationAbbreviations.value(publication, publication);
    f.insert(*type == u"article"_s ? u"journal"_s : u"booktitle"_s, publication);

    // A year before the common era is negative ("-379"), as the reader reads it back.
    const int year = doc.fieldValue<int>(Document::YearField);
    if (year != 0)
        f.insert(u"year"_s, QString::number(year));
    const int month = doc.fieldValue<int>(Document::MonthField);
    if (month >= 1 && month <= 12)
        f.insert(u"month"_s, BibtexGenerator::monthVariableName(month));
    const int day = doc.fieldValue<int>(Document::DayField);
    if (day >= 1 && day <= 31)
        f.insert(u"day"_s, QString::number(day));

    f.insert(u"pages"_s, generator.formatPageRange(text(Document::PagesField)));
    f.insert(u"chapter"_s, text(Document::ChapterField));
    f.insert(u"volume"_s, text(Document::VolumeField));
    f.insert(u"series"_s, text(Document::SeriesField));
    // A report's number, else its series' number, a book's number in its series; an issue
    // beside another number goes as biblatex's issue, also when the two are the same (the
    // number reads back as the other number alone).
    const Document::Field numberField = FieldDescriptor::numberField(doc.type());
    QString number = text(numberField);
    if (number.isEmpty() && doc.type() == Document::Report)
        number = text(Document::SeriesNumberField);
    const QString issue = text(Document::IssueField);
    if (number.isEmpty())
        number = issue;
    else if (numberField != Document::IssueField)
        f.insert(u"issue"_s, issue);
    f.insert(u"number"_s, number);
    f.insert(u"type"_s, text(Document::UserTypeField));
    f.insert(u"author"_s, names(Document::AuthorsField));
    f.insert(u"editor"_s, names(Document::EditorsField));
    f.insert(u"translator"_s, names(Document::TranslatorsField));

    static const QStringList schoolTypes { u"mastersthesis"_s, u"phdthesis"_s };
    static const QStringList organizationTypes { u"conference"_s, u"incollection"_s,
        u"inproceedings"_s, u"manual"_s, u"proceedings"_s };
    const QString institutionName = schoolTypes.contains(*type) ? u"school"_s
        : organizationTypes.contains(*type)                     ? u"organization"_s
                                                                : u"institution"_s;
    f.insert(institutionName, text(Document::InstitutionField));
    f.insert(u"urldate"_s, text(Document::DateAccessedField));
    f.insert(u"address"_s, text(Document::CityField));
    if (BibtexImportPlugin::isNoteOfNoteField(doc))
        f.insert(u"note"_s, BibtexImportPlugin::noteFieldText(doc));
    else
        f.insert(u"annote"_s, NoteFormatter::noteXmlToPlainText(doc.note()));
    f.insert(u"publisher"_s, text(Document::PublisherField));
    f.insert(u"abstract"_s, text(Document::AbstractField));
    f.insert(u"doi"_s, doiText(text(Document::DoiField)));
    f.insert(u"howpublished"_s, text(Document::MediumField));
    const qulonglong pmid = doc.fieldValue<qulonglong>(Document::PmidField);
    if (pmid != 0)
        f.insert(u"pmid"_s, QString::number(pmid));

    const QString arxivId = text(Document::ArxivIdField);
    if (!arxivId.isEmpty())
        f.insert(u"arxivId"_s, arxivId);
    // Only an identifier is an e-print of the archive; another value (a link to a mirror, say)
    // would be cut at its first slash into a class and a number it does not have.
    if (ArxivIdExtractor::isArxivId(arxivId)) {
        f.insert(u"archivePrefix"_s, u"arXiv"_s);
        const qsizetype slash = arxivId.indexOf(u'/');
        if (slash >= 0)
            f.insert(u"primaryClass"_s, arxivId.left(slash));
        f.insert(u"eprint"_s, slash >= 0 ? arxivId.mid(slash + 1) : arxivId);
    }
    f.insert(u"edition"_s, text(Document::EditionField));

    const QStringList tags = doc.tags();
    QStringList keywords = QStringList(doc.keywords()) + tags;
    std::sort(keywords.begin(), keywords.end());
    keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
    f.insert(u"keywords"_s, keywords.join(u','));
    f.insert(u"quillery-tags"_s, tags.join(u','));

    QStringList groups;
    for (const Folder *folder : doc.folders()) {
        const QString path = folderPath(folder).remove(u',');
        if (!path.isEmpty())
            groups.append(path);
    }
    f.insert(u"quillery-groups"_s, groups.join(u','));

    QStringList urls;
    // A decoded blank would split the link in two when read back.
    for (const QUrl &url : doc.urls())
        urls.append(url.toString(QUrl::EncodeSpaces));
    f.insert(u"url"_s, urls.join(u' '));

    QStringList files;
    for (const DocumentFile &file : doc.files()) {
        const QString path = file.localFile().toLocalFile();
        files.append(u':' + jabRefStyleFilePath(path) + u':' + QFileInfo(path).suffix());
    }
    f.insert(u"file"_s, files.join(u';'));
    f.insert(u"language"_s, text(Document::LanguageField));
}

void BibtexExportPlugin::exportDocuments(WorkerJob *job, QIODevice *device,
    const QList<Document::Pointer> &documents,
    const QHash<QString, QString> &publicationAbbreviations)
{
    BibtexGenerator generator(device);
    QTextStream *stream = generator.outputStream();
    if (!m_header.isEmpty()) {
        *stream << m_header;
        if (!m_header.endsWith(u'\n'))
            *stream << u'\n';
    }
    // Keys already given are taken, so that no generated key repeats one of them.
    KeysInUse used;
    QSet<QString> &usedKeys = used.keys;
    // bibtex and biber drop an entry whose key came before in any letter case, as a repeated
    // entry. A key that two documents hold (one work imported twice) stays with the first of
    // them; the others get a suffix, as a generated key that is taken does.
    QHash<QString, qsizetype> firstHolders;
    const qsizetype total = documents.size();
    for (qsizetype i = 0; i < total; ++i) {
        const QString key = documents.at(i)->fieldValue<QString>(Document::CitationKeyField);
        usedKeys.insert(key);
        const QString folded = key.toCaseFolded();
        if (!key.isEmpty() && !firstHolders.contains(folded))
            firstHolders.insert(folded, i);
    }
    QSet<QString> writtenKeys;
    // Per base, as uniqueKey() keeps them for taken(), which only ever takes more keys.
    QHash<QString, int> nextFreeSuffixes;
    const auto taken = [&writtenKeys, &firstHolders](const QString &key) {
        const QString folded = key.toCaseFolded();
        return writtenKeys.contains(folded) || firstHolders.contains(folded);
    };
    for (qsizetype i = 0; i < total; ++i) {
        if (job && job->isCanceled())
            break;
        QString type;
        QString key;
        QHash<QString, QString> fields;
        entryFor(documents.at(i), generator, &used, publicationAbbreviations, &type, &key, &fields);
        if (m_keysReadableByBiber)
            key.remove(u'\'');
        const QString folded = key.toCaseFolded();
        if (writtenKeys.contains(folded) || firstHolders.value(folded, i) != i) {
            key = BibtexCitationKeys::uniqueKey(key, taken, &nextFreeSuffixes);
            usedKeys.insert(key);
        }
        writtenKeys.insert(key.toCaseFolded());
        generator.writeEntry(type, key, fields);
        if (job)
            job->setProgress(int(double(i + 1) / double(total) * 100.0), 100);
    }
    stream->flush();
    bool failed = stream->status() != QTextStream::Ok;
    if (auto *file = qobject_cast<QFileDevice *>(device); file && !failed)
        failed = !file->flush();
    if (failed && job) {
        const QString name = url().isLocalFile() ? url().toLocalFile() : url().toString();
        job->addWarning(tr("Could not write \"%1\": %2. The exported file is incomplete.")
                            .arg(name, device->errorString()));
    }
}
