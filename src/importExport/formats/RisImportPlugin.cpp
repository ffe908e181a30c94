#include "RisImportPlugin.h"

#include "EndnoteXmlImportPlugin.h"
#include "ReferenceFileLinks.h"
#include "RisTextStream.h"

#include <data/records/DocumentIdentifiers.h>
#include <data/records/FieldDescriptor.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

const char *RisImportPlugin::RIS_REFERENCE_TYPES[] = { "ABST", "ADVS", "ART", "BILL", "BOOK",
    "CASE", "CHAP", "COMP", "CONF", "CTLG", "DATA", "ELEC", "ENCYC", "GEN", "HEAR", "ICOMM", "INPR",
    "JFULL", "JOUR", "MAP", "MGZN", "MPCT", "MUSIC", "NEWS", "PAMP", "PAT", "PCOMM", "RPRT", "SER",
    "SLIDE", "SOUND", "STAT", "THES", "UNBILL", "UNPB", "VIDEO", nullptr };

namespace {

using TypeRow = std::pair<const char *, Document::Type>;

// RIS types and document types, both ways.
constexpr TypeRow typeRows[] = {
    { "BILL", Document::Bill },
    { "BOOK", Document::Book },
    { "CASE", Document::Case },
    { "CHAP", Document::BookSection },
    { "COMP", Document::ComputerProgram },
    { "CONF", Document::ConferenceProceedings },
    { "ENCYC", Document::EncyclopediaArticle },
    { "HEAR", Document::Hearing },
    // A web page is ELEC, as other programs write and read it; ICOMM, which earlier versions
    // wrote for one, still reads as a web page. The later row is the one written.
    { "ICOMM", Document::WebPage },
    { "ELEC", Document::WebPage },
    { "JOUR", Document::JournalArticle },
    { "MGZN", Document::MagazineArticle },
    { "MPCT", Document::Film },
    { "NEWS", Document::NewspaperArticle },
    { "PAT", Document::Patent },
    { "RPRT", Document::Report },
    { "STAT", Document::Statute },
    { "THES", Document::Thesis },
    { "UNPB", Document::WorkingPaper },
};

QList<QStringList> personsOf(const QStringList &names)
{
    QList<QStringList> persons;
    persons.reserve(names.size());
    for (const QString &name : names) {
        const QStringList person = NameParser::parseName(
            ImportUtilities::withSurnameComma(ImportUtilities::withoutHeadingAdditions(name)),
            NameParser::CommaSeparatedInput, NameParser::KeepOrganisations);
        if (!NameParser::isNobody(person))
            persons.append(person);
    }
    return persons;
}

int numberOrZero(const QStringList &pieces, int index)
{
    return index < pieces.size() ? pieces.at(index).trimmed().toInt() : 0;
}

void setIfUnset(const Document::Pointer &document, Document::Field field, int value)
{
    if (value != 0 && document->fieldValue<int>(field) == 0)
        document->setFieldValue(field, value);
}

// A DOI, bare, labelled or as its resolver link.
bool isDoi(const QString &text)
{
    static const QRegularExpression doi(u"^10\\.\\d{4,9}/\\S+$"_s);
    return doi.match(DocumentIdentifiers::plainDoi(text)).hasMatch();
}

QString cleanLinkText(QString text)
{
    text.remove(QChar(0x15)).remove(QChar(0x17)).remove(QChar(0x04)).remove(QChar(0x02));
    return text.trimmed();
}

// Links parted by ";" may also be web addresses that hold one (";jsessionid=...", a path's
// parameters): a piece that follows a web address straight after the ";", holds no blank and
// starts no link of its own belongs to that address.
QStringList joinWebAddressParameters(const QStringList &pieces)
{
    static const QRegularExpression webAddress(
        u"^\\s*(https?|ftp)://\\S"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ownLink(u"^([A-Za-z][A-Za-z0-9+.-]*:|www\\.|[/\\\\~])"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList joined;
    bool afterWebAddress = false;
    for (const QString &piece : pieces) {
        const bool parameter = afterWebAddress && !piece.isEmpty() && !piece.contains(u' ')
            && !piece.contains(u'\t') && !ownLink.match(piece).hasMatch();
        if (parameter) {
            joined.last() += u';' + piece;
            continue;
        }
        if (!piece.trimmed().isEmpty())
            joined.append(piece);
        afterWebAddress = webAddress.match(piece).hasMatch();
    }
    return joined;
}

} // namespace

RisImportPlugin::RisImportPlugin()
    : ImportPlugin(u"ris"_s, ReferenceFormat)
{
    setTitle(tr("RIS - Research Information Systems"));
    setUrlPattern(WildcardPattern(u"*.ris"_s));
}

int RisImportPlugin::steps() const
{
    return 100;
}

bool RisImportPlugin::canImportFrom(QIODevice *device) const
{
    static const QRegularExpression typeLine(u"TY  - [a-zA-Z0-9]+"_s);
    return typeLine.match(ReferenceFileLinks::peekText(device, 100)).hasMatch();
}

Document::Type RisImportPlugin::risToDocumentType(const QString &risType)
{
    static const QHash<QString, Document::Type> types = [] {
        QHash<QString, Document::Type> table;
        for (const TypeRow &row : typeRows)
            table.insert(QString::fromLatin1(row.first), row.second);
        return table;
    }();
    return types.value(risType, Document::Generic);
}

QString RisImportPlugin::documentToRisType(Document::Type type)
{
    static const QHash<Document::Type, QString> types = [] {
        QHash<Document::Type, QString> table;
        for (const TypeRow &row : typeRows)
            table.insert(row.second, QString::fromLatin1(row.first));
        return table;
    }();
    return types.value(type, u"GEN"_s);
}

bool RisImportPlugin::isValidEntryType(const QString &risType)
{
    return stringListContains(RIS_REFERENCE_TYPES, risType);
}

bool RisImportPlugin::isBookOrUnpublished(const RisFileParser::Entry &entry)
{
    const QString type = entry.firstValue(u"TY"_s);
    return type == "BOOK"_L1 || type == "UNPB"_L1;
}

QList<Document::Pointer> RisImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    QList<Document::Pointer> documents;
    if (!device)
        return documents;
    // Only a file read from this machine's disk may name files to attach.
    QString rootDir;
    if (auto *file = qobject_cast<QFile *>(device);
        file && (!job || job->url(ImportJob::RemoteUrl).isEmpty()) && !file->fileName().isEmpty())
        rootDir = QFileInfo(file->fileName()).canonicalPath();
    QBuffer recoded;
    QIODevice *input = ReferenceFileLinks::textSource(device, &recoded);
    // A pipe or a socket has no size: progress then jumps to the end.
    const qint64 total = input->size();

    RisTextStream stream(input);
    RisFileParser parser(job);
    while (!stream.atEnd()) {
        if (job && job->isCanceled())
            return {};
        RisFileParser::Entry entry = parser.parseEntry(&stream);
        // An end-of-record line alone, as files joined from several exports repeat it, is
        // no record.
        const bool endAlone = entry.size() == 1 && !entry.fieldValues(u"ER"_s).isEmpty();
        if (!entry.isEmpty() && !endAlone) {
            entry.setRootDir(rootDir);
            documents.append(convertEntryToDocument(entry, job));
        }
        if (job && total > 0)
            job->reportProgress(0, 100, int(input->pos() * 1000 / total), 1000);
    }
    if (job)
        job->setProgress(100, 100);
    LOG_STANDARD << "read" << documents.size() << "RIS records";
    return documents;
}

bool RisImportPlugin::readsCharacterReferences(const QString &tag)
{
    // Links and notes keep theirs: their own readers take care of them.
    static const QSet<QString> keptAsWritten { u"UR"_s, u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"N1"_s,
        u"RN"_s };
    return !keptAsWritten.contains(tag);
}

Document::Pointer RisImportPlugin::convertEntryToDocument(
    const RisFileParser::Entry &read, ImportJob *job) const
{
    // Publishers' exports carry the character references of their web pages ("Food &amp;
    // Function").
    RisFileParser::Entry entry;
    entry.setRootDir(read.rootDir());
    const QList<QPair<QString, QString>> fields = read.fields();
    for (const auto &[tag, value] : fields) {
        entry.insert(tag,
            readsCharacterReferences(tag) ? ImportUtilities::withCharacterReferencesDecoded(value)
                                          : value);
    }
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::RisImporter));
    convertTitleFields(entry, document, job);
    convertAuthorFields(entry, document);
    convertYearNotesAbstractFields(entry, document);
    convertKeywordsReprintFields(entry, document);
    convertPeriodicalFields(entry, document);
    convertPeriodicalPublisherFields(entry, document);
    convertMiscFields(entry, document, job);
    convertNonStandardFields(entry, document);
    convertDoiField(entry, document);
    convertAbstractField(entry, document);
    return document;
}

void RisImportPlugin::convertTitleFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document, ImportJob *job) const
{
    const QString type = entry.firstValue(u"TY"_s).trimmed();
    if (!isValidEntryType(type) && job)
        job->addWarning(tr("RIS entry type %1 is unknown").arg(type));
    document->setType(risToDocumentType(type));
    document->setSourceType(type);

    QStringList titleTags { u"T1"_s, u"TI"_s, u"CT"_s };
    if (isBookOrUnpublished(entry))
        titleTags.append(u"BT"_s);
    document->setFieldValue(Document::TitleField, entry.firstValue(titleTags));
    document->setFieldValue(Document::SeriesField, entry.firstValue(u"T3"_s));
    document->setFieldValue(Document::ShortTitleField, entry.firstValue(u"ST"_s));
    // "Type of work": the kind of thesis or report, as a BibTeX "type" holds it. Older writers
    // put the DOI there (convertDoiField takes it).
    if (const QString typeOfWork = entry.firstValue(u"M3"_s); !isDoi(typeOfWork))
        document->setFieldValue(Document::UserTypeField, typeOfWork);
}

void RisImportPlugin::convertAuthorFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    // Library catalogues name each person with the role they had in the work: one named a
    // translator among the authors or the editors is a translator.
    QStringList translatorNames = entry.fieldValues(u"A4"_s);
    const auto withoutTranslators = [&translatorNames](QStringList names) {
        names.removeIf([&translatorNames](const QString &name) {
            if (!ImportUtilities::isTranslatorHeading(name))
                return false;
            translatorNames.append(name);
            return true;
        });
        return names;
    };
    const QList<QStringList> authors
        = personsOf(withoutTranslators(entry.fieldValues({ u"A1"_s, u"AU"_s })));
    if (!authors.isEmpty())
        document->setAuthors(authors);
    const QList<QStringList> editors
        = personsOf(withoutTranslators(entry.fieldValues({ u"A2"_s, u"ED"_s })));
    if (!editors.isEmpty())
        document->setFieldValue(Document::EditorsField, editors);
    const QList<QStringList> translators = personsOf(translatorNames);
    if (!translators.isEmpty())
        document->setFieldValue(Document::TranslatorsField, translators);
}

void RisImportPlugin::convertYearNotesAbstractFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    // "DA", the date that newer writers give beside a year alone in "PY", fills what those
    // leave unset. "Y2", which they use for the date the work was accessed, is read only where
    // no other date is given: its month and day are not those of the work's year.
    // Some writers give a date as "2019-05-12".
    static const QRegularExpression isoDate(u"^\\s*(\\d{4})-(\\d{1,2})(?:-(\\d{1,2}))?\\s*$"_s);
    QStringList dates = entry.fieldValues({ u"Y1"_s, u"PY"_s });
    dates += entry.fieldValues(u"DA"_s);
    if (std::all_of(dates.cbegin(), dates.cend(),
            [](const QString &date) { return date.trimmed().isEmpty(); }))
        dates += entry.fieldValues(u"Y2"_s);
    for (const QString &date : dates) {
        if (date.trimmed().isEmpty())
            continue;
        // A date in the order of the writer's country ("06/15/2019", "15.06.2019") has its
        // year last; its month and day are known only where one of them is past 12.
        static const QRegularExpression yearLast(
            u"^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})\\s*$"_s);
        if (const QRegularExpressionMatch local = yearLast.match(date); local.hasMatch()) {
            const int first = local.captured(1).toInt();
            const int second = local.captured(3).toInt();
            const bool monthFirst = first >= 1 && first <= 12 && second > 12 && second <= 31;
            const bool dayFirst = second >= 1 && second <= 12 && first > 12 && first <= 31;
            setIfUnset(document, Document::YearField, local.captured(4).toInt());
            if (monthFirst || dayFirst) {
                setIfUnset(document, Document::MonthField, monthFirst ? first : second);
                setIfUnset(document, Document::DayField, monthFirst ? second : first);
            }
            continue;
        }
        const QRegularExpressionMatch iso = isoDate.match(date);
        const QStringList pieces = iso.hasMatch()
            ? QStringList { iso.captured(1), iso.captured(2), iso.captured(3) }
            : date.split(u'/');
        int year = pieces.isEmpty() ? 0 : ImportUtilities::yearOf(pieces.constFirst());
        // A month or day out of its range ("2004/13/45/", "1992/-2/") is none: a later date
        // may still give one.
        int month = numberOrZero(pieces, 1);
        if (month < 0 || month > 12)
            month = 0;
        int day = numberOrZero(pieces, 2);
        if (day < 0 || day > 31)
            day = 0;
        if (year == 0 && month == 0) {
            // Writers name months in English ("Mar 3", "MAY 12", "2019 May"), whatever the
            // language of the user; a year stands before or after the month's name or a season
            // ("June 15, 2019", "Spring 2019").
            static const QRegularExpression yearFirst(u"^\\s*(\\d{4})\\s+(\\S.*)$"_s);
            static const QRegularExpression yearAfter(u"^\\s*(\\D.*?)[\\s,]+(\\d{4})\\s*$"_s);
            QRegularExpressionMatch withYear = yearFirst.match(date);
            QString text;
            if (withYear.hasMatch()) {
                text = withYear.captured(2);
                year = withYear.captured(1).toInt();
            } else if (withYear = yearAfter.match(date); withYear.hasMatch()) {
                text = withYear.captured(1);
                year = withYear.captured(2).toInt();
            } else {
                text = date.trimmed();
            }
            const QLocale locale;
            const QDate monthDay = locale.toDate(text, u"MMM d"_s);
            if (const auto [englishMonth, englishDay] = EndnoteXmlImportPlugin::monthAndDay(text);
                englishMonth > 0) {
                month = englishMonth;
                day = englishDay;
            } else if (monthDay.isValid()) {
                month = monthDay.month();
                day = monthDay.day();
            } else if (const QDate monthOnly = locale.toDate(text, u"MMM"_s); monthOnly.isValid()) {
                month = monthOnly.month();
            }
        }
        setIfUnset(document, Document::YearField, year);
        setIfUnset(document, Document::MonthField, month);
        setIfUnset(document, Document::DayField, day);
    }

    QStringList notes = entry.fieldValues(u"N1"_s);
    notes += entry.fieldValues(u"RN"_s);
    notes.removeAll(QString());
    document->setFieldValue(
        Document::NoteField, ImportUtilities::noteOfText(notes.join(u"\n\n"_s)));
    document->setFieldValue(Document::AbstractField, entry.firstValue(u"N2"_s));
}

void RisImportPlugin::convertKeywordsReprintFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    // A keyword a line, but several writers put all of a record's keywords on one line
    // between semicolons.
    QStringList keywords;
    const QStringList values = entry.fieldValues(u"KW"_s);
    for (const QString &value : values) {
        const QStringList pieces = value.split(u';');
        for (const QString &piece : pieces) {
            if (const QString keyword = piece.trimmed(); !keyword.isEmpty())
                keywords.append(keyword);
        }
    }
    if (!keywords.isEmpty())
        document->setKeywords(keywords);
    // The user's own tags are labels, apart from the keywords.
    QStringList tags;
    const QStringList labels = entry.fieldValues(u"LB"_s);
    for (const QString &label : labels) {
        if (const QString tag = label.trimmed(); !tag.isEmpty())
            tags.append(tag);
    }
    if (!tags.isEmpty())
        document->setTags(tags);
}

void RisImportPlugin::convertPeriodicalFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    QStringList tags { u"JF"_s, u"JO"_s, u"T2"_s };
    if (!isBookOrUnpublished(entry))
        tags.append(u"BT"_s);
    document->setFieldValue(Document::PublicationField, entry.firstValue(tags));
    if (document->fieldValue<QString>(Document::PublicationField).isEmpty())
        document->setFieldValue(Document::PublicationField, entry.firstValue(u"JA"_s));
}

void RisImportPlugin::convertPeriodicalPublisherFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    const QString volume = entry.firstValue(u"VL"_s);
    document->setFieldValue(Document::VolumeField, volume);
    if (document->type() == Document::Report)
        document->setFieldValue(Document::SeriesNumberField, volume);
    // IS is a report's or a patent's number, a book's in its series, else the issue.
    if (const Document::Field number = FieldDescriptor::numberField(document->type());
        number == Document::IssueField) {
        document->setFieldValue(Document::IssueField, entry.firstValue({ u"IS"_s, u"CP"_s }));
    } else {
        document->setFieldValue(number, entry.firstValue(u"IS"_s));
        document->setFieldValue(Document::IssueField, entry.firstValue(u"CP"_s));
    }

    const QString startPage = entry.firstValue(u"SP"_s).trimmed();
    const QString endPage = entry.firstValue(u"EP"_s).trimmed();
    // A one-page work is written with the same start and end page by some RIS writers: it is
    // one page, not the range "e1002-e1002".
    const QString pages = !startPage.isEmpty() && !endPage.isEmpty() && startPage != endPage
        ? startPage + u'-' + endPage
        : (startPage.isEmpty() ? endPage : startPage);
    if (!pages.isEmpty())
        document->setFieldValue(Document::PagesField, ImportUtilities::convertPageRange(pages));

    document->setFieldValue(Document::CityField, entry.firstValue(u"CY"_s));
    // Writers give the university of a thesis and the institution of a report as its publisher;
    // ours writes them apart in "IN" too.
    const bool publisherIsInstitution
        = (document->type() == Document::Thesis || document->type() == Document::Report)
        && entry.firstValue(u"IN"_s).trimmed().isEmpty();
    document->setFieldValue(
        publisherIsInstitution ? Document::InstitutionField : Document::PublisherField,
        entry.firstValue(u"PB"_s));
    // A book in a series, or a paper of proceedings, may give both an ISBN and an ISSN.
    const QStringList values = entry.fieldValues(u"SN"_s);
    for (const QString &value : values) {
        const QStringList numbers = ReferenceFileLinks::serialNumbers(value);
        for (const QString &serialNumber : numbers) {
            const Document::Field field
                = ReferenceFileLinks::serialNumberField(serialNumber, *document);
            if (document->fieldValue<QString>(field).isEmpty())
                document->setFieldValue(field, serialNumber);
        }
    }
    // Most writers give the authors' address in "AD" (a department, a university); only where
    // the record names no place of publication may it be that, and not where it names an
    // institution or an e-mail address, as the databases' journal records do.
    static const QRegularExpression authorsAddress(
        u"@|\\b(dep(t|artment)|univ|institut|school|faculty|college|hospital|laborator|"
        "cent(er|re)\\b|clinic|division)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString address = entry.firstValue(u"AD"_s);
    if (!address.isEmpty() && document->fieldValue<QString>(Document::CityField).isEmpty()
        && !address.contains(authorsAddress))
        document->setFieldValue(Document::CityField, address);
}

namespace {

const QString internalPdfLinkPrefix = u"internal-pdf://"_s;

// The library's copy of the file that an "internal-pdf://" link names, found in the "PDF"
// folder of a library's data folder named as the RIS file, beside it ("refs.ris" and
// "refs.Data/PDF"); empty when none holds it.
DocumentFile libraryFileOfLink(const QString &rootDir, const ImportJob *job, const QString &path)
{
    if (rootDir.isEmpty() || !job || job->filePath().isEmpty())
        return DocumentFile();
    const QFileInfo info(job->filePath());
    for (const QString &base : { info.completeBaseName(), info.baseName() }) {
        const DocumentFile source
            = ReferenceFileLinks::attachInside(rootDir + u'/' + base + u".Data/PDF"_s, path);
        if (source.isValid())
            return ReferenceFileLinks::libraryCopy(source);
    }
    return DocumentFile();
}

} // namespace

void RisImportPlugin::convertMiscFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document, ImportJob *job) const
{
    static const QRegularExpression fileSchemes(
        u"file:/+"_s, QRegularExpression::CaseInsensitiveOption);
    QList<QUrl> urls;
    QList<DocumentFile> files;
    const QStringList values = entry.fieldValues({ u"UR"_s, u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s });
    for (const QString &value : values) {
        // Several links are parted by ";", or each on a line of its own, which joins them with
        // a blank: a URL holds no blank, so one before a scheme starts the next link.
        static const QRegularExpression separator(u";|\\s+(?=[A-Za-z][A-Za-z0-9+.-]*://)"_s);
        const QStringList pieces = joinWebAddressParameters(value.split(separator));
        for (const QString &piece : pieces) {
            const QString text = cleanLinkText(piece);
            if (text.isEmpty())
                continue;
            // A file of the library that wrote the RIS file, in that library's data folder; as
            // a web address its folder's number would read as a host ("133.216.217.178").
            if (text.startsWith(internalPdfLinkPrefix)) {
                const DocumentFile file = libraryFileOfLink(
                    entry.rootDir(), job, text.mid(internalPdfLinkPrefix.size()));
                if (file.isValid())
                    files.append(file);
                else if (job)
                    job->addWarning(tr("The attached file \"%1\" was not found in the data folder "
                                       "beside the imported file and was not attached.")
                                        .arg(text));
                continue;
            }
            QUrl url(text);
            if (!url.isValid())
                url = QUrl(QDir::fromNativeSeparators(text));
            if (text.startsWith(u"file://localhost/"_s) && !QFileInfo::exists(u"/localhost"_s))
                url = QUrl(u"file:///"_s + text.mid(17));

            DocumentFile file;
            const QString scheme = url.scheme().toLower();
            if (url.isValid() && scheme == "file"_L1) {
                file = ReferenceFileLinks::attachInside(entry.rootDir(), url.toLocalFile());
                if (!file.isValid()) {
                    const QString path = QString(text).remove(fileSchemes);
                    file = ReferenceFileLinks::attachInside(entry.rootDir(), path);
                }
                if (!file.isValid()) {
                    if (job && QFileInfo(url.toLocalFile()).isFile())
                        job->addWarning(tr("The file \"%1\" lies outside the folder of the "
                                           "imported file and was not attached; it is kept as "
                                           "a link.")
                                            .arg(url.toLocalFile()));
                    urls.append(url);
                }
            } else if (url.isValid() && scheme == "pm"_L1) {
                bool ok = false;
                const qint64 pmid = text.mid(3).trimmed().toLongLong(&ok);
                if (ok && pmid > 0)
                    document->setPmid(quint64(pmid));
            } else if (url.isValid()) {
                urls.append(url);
            }
            if (!file.isValid() && url.scheme().size() < 2 && !text.startsWith(u"//"_s)) {
                file = ReferenceFileLinks::attachInside(entry.rootDir(), text);
                if (!file.isValid() && job && QDir::isAbsolutePath(text)
                    && QFileInfo(text).isFile())
                    job->addWarning(tr("The file \"%1\" lies outside the folder of the "
                                       "imported file and was not attached; it is kept as "
                                       "a link.")
                                        .arg(text));
            }
            if (file.isValid())
                files.append(file);
        }
    }
    if (!urls.isEmpty())
        document->setUrls(urls);
    if (!files.isEmpty())
        document->setFiles(files);
    document->setFieldValue(Document::LanguageField, entry.firstValue(u"LA"_s));
    // A computer program's edition is its version.
    document->setFieldValue(document->type() == Document::ComputerProgram
            ? Document::RevisionNumberField
            : Document::EditionField,
        entry.firstValue(u"ET"_s));
    // SE is a book section's chapter; other types give it other meanings (a newspaper's
    // section, a book's pages).
    if (document->type() == Document::BookSection)
        document->setFieldValue(Document::ChapterField, entry.firstValue(u"SE"_s));
    else if (document->type() == Document::NewspaperArticle)
        document->setFieldValue(Document::SectionsField, entry.firstValue(u"SE"_s));
}

void RisImportPlugin::convertNonStandardFields(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    if (const QString institution = entry.firstValue(u"IN"_s); !institution.trimmed().isEmpty())
        document->setFieldValue(Document::InstitutionField, institution);
}

void RisImportPlugin::convertDoiField(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    QString doi = entry.firstValue(u"DO"_s);
    if (const QString typeOfWork = entry.firstValue(u"M3"_s);
        doi.trimmed().isEmpty() && isDoi(typeOfWork))
        doi = typeOfWork;
    document->setFieldValue(Document::DoiField, DocumentIdentifiers::plainDoi(doi));
}

void RisImportPlugin::convertAbstractField(
    const RisFileParser::Entry &entry, const Document::Pointer &document) const
{
    const QString abstract = entry.firstValue(u"AB"_s);
    if (abstract.size() > document->fieldValue<QString>(Document::AbstractField).size())
        document->setFieldValue(Document::AbstractField, abstract);
}
