#include "EndnoteXmlReader.h"

#include "EndnoteXmlImportPlugin.h"
#include "ReferenceFileLinks.h"

#include <data/records/DocumentIdentifiers.h>
#include <data/records/FieldDescriptor.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString internalPdfPrefix = u"internal-pdf://"_s;

// What the records read again after a damaged one stand in.
const QByteArray resumePrefix = "<xml><records>"_ba;

// Where the first record at or after the byte begins in the UTF-8 text; -1 when none does.
qsizetype nextRecordStart(QByteArrayView text, qsizetype from)
{
    static constexpr QByteArrayView start("<record");
    for (qsizetype at = text.indexOf(start, std::max<qsizetype>(from, 0)); at >= 0;
         at = text.indexOf(start, at + 1)) {
        const qsizetype after = at + start.size();
        if (after >= text.size())
            return -1;
        // The blanks of a regular expression's \s, tab to carriage return and the space.
        if (const char c = text.at(after);
            c == ' ' || c == '>' || c == '/' || (c >= '\t' && c <= '\r'))
            return at;
    }
    return -1;
}

// A place in a UTF-8 text, counted as the XML reader counts: lines from 1, each ended by a line
// feed, a carriage return or the two together; columns in UTF-16 units from the line's start.
struct TextPlace
{
    qsizetype byte = 0;
    qint64 line = 1;
    qint64 column = 0;
    bool afterReturn = false;

    // Moves on over characters up to the byte, or until units UTF-16 units are passed.
    void moveOn(QByteArrayView text, qsizetype toByte, qint64 units)
    {
        toByte = std::min(toByte, text.size());
        while (byte < toByte && units > 0) {
            const uchar lead = uchar(text.at(byte));
            const int length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            const int width = length == 4 ? 2 : 1;
            if (lead == '\r' || (lead == '\n' && !afterReturn)) {
                ++line;
                column = 0;
            } else if (lead != '\n') {
                column += width;
            }
            afterReturn = lead == '\r';
            byte += length;
            units -= width;
        }
    }
};

// The file from one record on, behind resumePrefix, read where it lies: going on after a
// damaged record costs what is read from there, not a copy of the rest of the file.
class RestOfFile final : public QIODevice
{
public:
    void start(const QByteArray *file, qsizetype from)
    {
        close();
        m_file = file;
        m_from = from;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        return m_file ? resumePrefix.size() + m_file->size() - m_from : 0;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 count = std::clamp<qint64>(size() - at, 0, maxSize);
        qint64 done = 0;
        if (at < resumePrefix.size()) {
            done = std::min<qint64>(resumePrefix.size() - at, count);
            std::memcpy(data, resumePrefix.constData() + at, size_t(done));
        }
        if (done < count)
            std::memcpy(data + done,
                m_file->constData() + m_from + (at + done - resumePrefix.size()),
                size_t(count - done));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray *m_file = nullptr;
    qsizetype m_from = 0;
};

// Line ends and tabs stay: an abstract keeps its paragraphs.
QString printableOnly(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!QChar::isPrint(QChar::surrogateToUcs4(c, text.at(i + 1)))) {
                text[i] = u' ';
                text[i + 1] = u' ';
            }
            ++i;
        } else if (c == u'\n' || c == u'\r' || c == u'\t') {
            continue;
        } else if (c.isSurrogate() || !c.isPrint()) {
            text[i] = u' ';
        }
    }
    return text;
}

} // namespace

EndnoteXmlReader::EndnoteXmlReader() = default;

QString EndnoteXmlReader::readStyledText()
{
    // The runs of a styled text (a face each) as one text: a blank run between two words is
    // the space between them, a run of line layout is none.
    QString text = readNestedElementText(true);
    if (text.trimmed().isEmpty())
        return QString();
    // EndNote ends the lines of a field with a carriage return alone.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QString EndnoteXmlReader::readStyledLine()
{
    static const QRegularExpression lineBreak(u"[ \\t]*\n\\s*"_s);
    return readStyledText().replace(lineBreak, u" "_s).trimmed();
}

bool EndnoteXmlReader::nameIs(const char *name) const
{
    return this->name() == QLatin1StringView(name);
}

QList<Document::Pointer> EndnoteXmlReader::read(
    QIODevice *device, ImportJob *job, const QString &xmlFilePath)
{
    QList<Document::Pointer> documents;
    if (!device)
        return documents;
    setDevice(device);
    m_deviceSize = device->size();
    m_job = job;
    m_canceled = false;
    m_outsideLinks.clear();
    m_missingInternalLinks = 0;
    m_skippedDamage.clear();
    m_baseNames.clear();
    if (!xmlFilePath.isEmpty()) {
        const QFileInfo info(xmlFilePath);
        m_xmlFolder = info.absolutePath();
        m_baseNames.append(info.baseName());
        if (info.completeBaseName() != info.baseName())
            m_baseNames.append(info.completeBaseName());
    }
    m_damage.clear();
    m_progressBase = 0;
    m_recordInRecord = false;
    m_nestedRecordClosed = false;
    // A record the reader cannot get through (an element left open, a tag cut in two) stops
    // it; the records after it are read from the next record's start on, out of the file read
    // again once. The places are counted on through the file, each stretch once.
    QByteArray bytes;
    bool bytesRead = false;
    RestOfFile rest;
    TextPlace start; // where the text the reader now reads begins in the file
    qsizetype prefixSize = 0;
    for (;;) {
        while (!atEnd() && !m_canceled) {
            const TokenType token = readNext();
            if (token == EndElement)
                break;
            if (token == StartElement)
                readRecords(&documents);
        }
        if (!hasError() || m_canceled)
            break;
        // A file written on one line, as EndNote writes them, needs the column to find the place.
        const qint64 stopLine = m_recordInRecord ? m_nestedRecordLine : lineNumber();
        const qint64 stopColumn = m_recordInRecord ? m_nestedRecordColumn : columnNumber();
        const qint64 line = start.line + stopLine - 1;
        const qint64 column
            = 1 + (stopLine == 1 ? start.column + stopColumn - prefixSize : stopColumn);
        const QString reason = m_recordInRecord
            ? tr("A record begins before the one before it ends.")
            : errorString();
        LOG_STANDARD << "EndNote XML damaged:" << reason << "at line" << line << "column" << column;
        // Only UTF-8 is read again: the offsets of other encodings are no positions in it.
        if (!bytesRead) {
            bytesRead = true;
            if (!device->isSequential() && device->seek(0))
                bytes = device->readAll();
            if (!QByteArrayView(bytes).isValidUtf8())
                bytes.clear();
            // The reader counts no byte order mark.
            if (bytes.startsWith("\xef\xbb\xbf"))
                start.byte = 3;
        }
        // The search starts a character before the place the reader stopped at: the damage may
        // be the next record's beginning itself.
        TextPlace searched = start;
        searched.moveOn(bytes, bytes.size(), characterOffset() - prefixSize - 1);
        const qsizetype from = std::max(searched.byte, start.byte + (prefixSize > 0 ? 1 : 0));
        qsizetype next = bytes.isEmpty() ? -1 : nextRecordStart(bytes, from);
        if (m_recordInRecord && !bytes.isEmpty()) {
            // The record the reader took for a field of the one before it comes next; its
            // start tag ends at the place kept.
            TextPlace nested = start;
            nested.moveOn(bytes, bytes.size(), m_nestedRecordOffset - prefixSize - 1);
            if (const qsizetype at = bytes.lastIndexOf("<record", nested.byte); at > start.byte) {
                next = at;
                searched = start; // the place the reader stopped at lies past it
            }
        }
        m_recordInRecord = false;
        if (next < 0) {
            m_damage = tr("The file is cut short or damaged at line %1, column %2 (%3): only what "
                          "stands before it was imported.")
                           .arg(line)
                           .arg(column)
                           .arg(reason);
            break;
        }
        m_skippedDamage.append(tr("The file is damaged at line %1, column %2 (%3): the record "
                                  "there may be incomplete or missing; the records after it "
                                  "were read.")
                                   .arg(line)
                                   .arg(column)
                                   .arg(reason));
        searched.moveOn(bytes, next, std::numeric_limits<qint64>::max());
        start = searched;
        prefixSize = resumePrefix.size();
        m_progressBase = next - prefixSize;
        rest.start(&bytes, next);
        setDevice(&rest);
    }
    if (QXmlStreamReader::device() == &rest)
        setDevice(nullptr);
    m_job = nullptr;
    return m_canceled ? QList<Document::Pointer>() : documents;
}

QStringList EndnoteXmlReader::warnings() const
{
    QStringList texts = m_skippedDamage;
    if (!m_damage.isEmpty())
        texts.append(m_damage);
    const QSet<QString> unhandled = unhandledElementNames();
    for (const QString &name : unhandled)
        texts.append(
            EndnoteXmlImportPlugin::tr("Valid but unsupported field '%1' was not imported.")
                .arg(name));
    const QSet<QString> unexpected = unexpectedElementNames();
    for (const QString &name : unexpected) {
        // A record read again after the one before it, which lacked its end tag, is no field.
        if (name == "record"_L1 && !m_nestedRecordClosed)
            continue;
        texts.append(EndnoteXmlImportPlugin::tr("Incorrect or unknown field '%1' was not imported.")
                         .arg(name));
    }
    for (const QString &link : m_outsideLinks)
        texts.append(tr("The file \"%1\" named in the imported file is missing or lies outside "
                        "its folder and was not attached.")
                         .arg(link));
    if (m_missingInternalLinks == 1) {
        texts.append(tr("1 attached file was not found in the data folder beside the imported "
                        "file and was not attached."));
    } else if (m_missingInternalLinks > 1) {
        texts.append(tr("%n attached files were not found in the data folder beside the "
                        "imported file and were not attached.",
            nullptr, m_missingInternalLinks));
    }
    return texts;
}

void EndnoteXmlReader::reportProgress()
{
    if (!m_job)
        return;
    if (m_job->isCanceled())
        m_canceled = true;
    // A pipe has no size: its progress jumps to the end.
    if (m_deviceSize > 0)
        m_job->reportProgress(0, 100,
            int(std::clamp<qint64>(m_progressBase + device()->pos(), 0, m_deviceSize) * 1000
                / m_deviceSize),
            1000);
}

void EndnoteXmlReader::readRecords(QList<Document::Pointer> *documents)
{
    if (nameIs("xml") || nameIs("records")) {
        while (!atEnd() && !m_canceled) {
            const TokenType token = readNext();
            if (token == EndElement)
                return;
            if (token == StartElement)
                readRecords(documents);
        }
        return;
    }
    if (nameIs("record")) {
        const Document::Pointer document = Document::create(QString());
        m_dataFolders.clear();
        m_accessionNumber = 0;
        m_remoteDatabase.clear();
        m_webPageNumber.clear();
        for (const QString &base : std::as_const(m_baseNames))
            m_dataFolders.append(m_xmlFolder + u'/' + base + u".Data/PDF"_s);
        document->setFieldValue(
            Document::ImporterField, QVariant::fromValue(Document::EndNoteImporter));
        m_nestedRecord = false;
        readChildElements(&EndnoteXmlReader::readRecord, document);
        if (m_nestedRecord) {
            if (hasError())
                m_recordInRecord = true;
            else
                m_nestedRecordClosed = true;
        }
        // EndNote's edited book holds its editors as its authors; its secondary authors, the
        // series' editors, join them after, as elsewhere.
        if (document->sourceType() == "Edited Book"_L1 && !document->authors().isEmpty()) {
            QList<QStringList> editors = document->authors();
            editors += document->fieldValue<QList<QStringList>>(Document::EditorsField);
            document->setFieldValue(Document::EditorsField, QVariant::fromValue(editors));
            document->setAuthors({});
        }
        if (const QString note = document->note(); !note.isEmpty())
            document->setNote(ImportUtilities::noteOfText(note));
        readWebPageAccess(document);
        // The accession number is the PubMed identifier only of a record from PubMed or
        // MEDLINE; Embase, CINAHL or a publisher's database number their records their own way.
        static const QRegularExpression pubmedDatabase(
            u"pubmed|medline|\\bNLM\\b"_s, QRegularExpression::CaseInsensitiveOption);
        if (m_accessionNumber != 0 && document->pmid() == 0
            && (m_remoteDatabase.isEmpty() || pubmedDatabase.match(m_remoteDatabase).hasMatch()))
            document->setPmid(m_accessionNumber);
        // A record cut off before its title is the broken tail of the file, no work.
        if (!hasError() || !document->fieldValue<QString>(Document::TitleField).isEmpty())
            documents->append(document);
        reportProgress();
        return;
    }
    skipUnexpectedElement();
}

void EndnoteXmlReader::readWebPageAccess(const Document::Pointer &document) const
{
    // EndNote's web page holds the year it was looked at as its volume and the month and day
    // as its number ("2019", "July 4"), where a record of no date accessed of its own has them.
    // Only a number that names a month is taken: our writer gives a web page's own issue as
    // "issue".
    if (document->type() != Document::WebPage || m_webPageNumber.isEmpty()
        || !document->fieldValue<QString>(Document::DateAccessedField).trimmed().isEmpty()
        || document->fieldValue<QString>(Document::IssueField) != m_webPageNumber)
        return;
    static const QRegularExpression year(u"^\\s*(\\d{4})\\s*$"_s);
    const QRegularExpressionMatch volume
        = year.match(document->fieldValue<QString>(Document::VolumeField));
    const auto [month, day] = EndnoteXmlImportPlugin::monthAndDay(m_webPageNumber);
    if (!volume.hasMatch() || month == 0)
        return;
    QString accessed = volume.captured(1) + u'-' + QString::number(month).rightJustified(2, u'0');
    if (day > 0)
        accessed += u'-' + QString::number(day).rightJustified(2, u'0');
    document->setFieldValue(Document::DateAccessedField, accessed);
    document->setFieldValue(Document::VolumeField, QString());
    document->setFieldValue(Document::IssueField, QString());
}

void EndnoteXmlReader::readRecord(Document::Pointer document)
{
    // Records hold no records: unless the record closes after it, this one is the next and
    // the one before it lacks its end tag; the reading then goes on from it (read()).
    if (nameIs("record") && !m_nestedRecord) {
        m_nestedRecord = true;
        m_nestedRecordOffset = characterOffset();
        m_nestedRecordLine = lineNumber();
        m_nestedRecordColumn = columnNumber();
    }
    static const QHash<QString, Document::Field> textFields {
        { u"volume"_s, Document::VolumeField },
        { u"issue"_s, Document::IssueField },
        { u"edition"_s, Document::EditionField },
        { u"section"_s, Document::ChapterField },
        { u"reprint-edition"_s, Document::ReprintEditionField },
        { u"pub-location"_s, Document::CityField },
        { u"publisher"_s, Document::PublisherField },
        { u"orig-pub"_s, Document::OriginalPublicationField },
        { u"electronic-resource-num"_s, Document::DoiField },
        { u"work-type"_s, Document::UserTypeField },
        { u"access-date"_s, Document::DateAccessedField },
        { u"language"_s, Document::LanguageField },
        { u"title"_s, Document::TitleField },
        { u"secondary_title"_s, Document::PublicationField },
        { u"place_published"_s, Document::CityField },
    };
    static const QSet<QString> unhandled { u"source-app"_s, u"rec-number"_s, u"foreign-keys"_s,
        u"auth-address"_s, u"auth-affiliation"_s, u"secondary-volume"_s, u"secondary-issue"_s,
        u"num-vols"_s, u"reprint-status"_s, u"call-num"_s, u"report-id"_s, u"coden"_s, u"image"_s,
        u"caption"_s, u"reviewed-item"_s, u"availability"_s, u"remote-source"_s, u"meeting-place"_s,
        u"work-location"_s, u"work-extent"_s, u"pack-method"_s, u"size"_s, u"repro-ratio"_s,
        u"remote-database-name"_s, u"remote-database-provider"_s, u"modify-date"_s,
        u"reference_type"_s };
    static const QRegularExpression discarded(u"^(custom|misc)\\d$"_s);

    const QString element = name().toString();
    if (element == "publisher"_L1
        && (document->type() == Document::Thesis || document->type() == Document::Report
            || document->type() == Document::WorkingPaper)) {
        // The publisher of a thesis is its university, of a report and of an unpublished work
        // its institution.
        document->setFieldValue(Document::InstitutionField, readStyledText());
    } else if (element == "edition"_L1 && document->type() == Document::ComputerProgram) {
        // The edition of a computer program is its version.
        document->setFieldValue(Document::RevisionNumberField, readStyledText());
    } else if (element == "section"_L1 && document->type() == Document::NewspaperArticle) {
        // A newspaper's section; that of a book section is its chapter.
        document->setFieldValue(Document::SectionsField, readStyledText());
    } else if (element == "number"_L1) {
        // A report's number, a book's in its series, a journal article's issue: the type
        // stands before it.
        const QString number = readStyledText();
        document->setFieldValue(FieldDescriptor::numberField(document->type()), number);
        if (document->type() == Document::WebPage)
            m_webPageNumber = number;
    } else if (const auto field = textFields.constFind(element); field != textFields.cend()) {
        // The older layout's titles are read as those of "titles" are: one line.
        const QString text = *field == Document::TitleField || element == "secondary_title"_L1
            ? readStyledLine()
            : readStyledText();
        document->setFieldValue(
            *field, *field == Document::DoiField ? DocumentIdentifiers::plainDoi(text) : text);
    } else if (element == "database"_L1) {
        setDataFolders(attributes().value(u"path"_s).toString());
        readNestedElementText(false);
    } else if (element == "ref-type"_L1) {
        const QString typeName = attributes().value(u"name"_s).toString();
        document->setType(EndnoteXmlImportPlugin::endnoteToDocumentType(typeName));
        document->setSourceType(typeName);
        readNestedElementText(false);
    } else if (element == "contributors"_L1) {
        readChildElements(&EndnoteXmlReader::readContributors, document);
    } else if (element == "titles"_L1) {
        readChildElements(&EndnoteXmlReader::readTitles, document);
    } else if (element == "periodical"_L1) {
        readChildElements(&EndnoteXmlReader::readPeriodical, document);
    } else if (element == "alt-periodical"_L1) {
        readChildElements(&EndnoteXmlReader::readAltPeriodical, document);
    } else if (element == "keywords"_L1) {
        readKeywords(document);
    } else if (element == "dates"_L1) {
        readChildElements(&EndnoteXmlReader::readDates, document);
    } else if (element == "urls"_L1) {
        readChildElements(&EndnoteXmlReader::readUrls, document);
    } else if (element == "authors"_L1) {
        readPersons(document, Document::AuthorsField);
    } else if (element == "pages"_L1) {
        document->setFieldValue(
            Document::PagesField, ImportUtilities::convertPageRange(readStyledText()));
    } else if (element == "isbn"_L1) {
        // One element for both numbers, told apart by their shape, else by the type. Records
        // from PubMed give several, a line each with what it is in brackets:
        // "1476-4687 (Electronic)", "0028-0836 (Linking)".
        const QStringList numbers = ReferenceFileLinks::serialNumbers(readStyledText());
        for (const QString &number : numbers) {
            const Document::Field field
                = ReferenceFileLinks::serialNumberField(number, *document);
            if (document->fieldValue<QString>(field).isEmpty())
                document->setFieldValue(field, number);
        }
    } else if (element == "accession-num"_L1) {
        m_accessionNumber = DocumentIdentifiers::plainPmid(readStyledText()).toULongLong();
    } else if (element == "remote-database-name"_L1) {
        m_remoteDatabase = readUnhandledElementText().trimmed();
    } else if (element == "year"_L1) {
        document->setYear(ImportUtilities::yearOf(readStyledText()));
    } else if (element == "abstract"_L1) {
        document->setFieldValue(Document::AbstractField, printableOnly(readStyledText()));
    } else if (element == "label"_L1) {
        static const QRegularExpression separators(u"\\s*(,|;|\n|\r|&#xD;)\\s*"_s);
        document->setTags(readStyledText().split(separators, Qt::SkipEmptyParts));
    } else if (element == "notes"_L1 || element == "research-notes"_L1) {
        const QString text = readStyledText();
        const QString note = document->note();
        if (!text.isEmpty() && text != note)
            document->setNote(note.isEmpty() ? text : note + u'\n' + text);
    } else if (element == "type_of_work"_L1) {
        document->setSourceType(readStyledText());
    } else if (element == "url"_L1) {
        // The older layout's one address replaces the list; an empty or broken one is none.
        const QUrl url(readStyledText().trimmed(), QUrl::TolerantMode);
        if (url.isValid() && !url.isEmpty())
            document->setUrls({ url });
    } else if (element == "pdf"_L1) {
        readPdfLink(document);
    } else if (discarded.match(element).hasMatch()) {
        readNestedElementText(false);
    } else if (unhandled.contains(element)) {
        skipUnhandledElement();
    } else {
        skipUnexpectedElement();
    }
}

void EndnoteXmlReader::setDataFolders(const QString &libraryPath)
{
    if (m_xmlFolder.isEmpty() || libraryPath.isEmpty())
        return;
    // Only the library's file name counts: its data folder is looked for beside the XML file.
    // The path may be one of another system ("C:\\Users\\me\\My Library.enl").
    QString name = QFileInfo(QString(libraryPath).replace(u'\\', u'/')).fileName();
    if (name.endsWith(u".enl"_s))
        name.chop(4);
    if (name.isEmpty())
        return;
    const QString folder = m_xmlFolder + u'/' + name + u".Data/PDF"_s;
    if (!m_dataFolders.contains(folder))
        m_dataFolders.prepend(folder);
}

void EndnoteXmlReader::readContributors(Document::Pointer document)
{
    if (nameIs("authors") || nameIs("tertiary-authors") || nameIs("translated-authors"))
        readPersons(document, Document::AuthorsField);
    else if (nameIs("secondary-authors"))
        readPersons(document, Document::EditorsField);
    else if (nameIs("subsidiary-authors"))
        readPersons(document, Document::TranslatorsField);
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readPersons(const Document::Pointer &document, Document::Field field)
{
    // Gathered first and set once: a record of many thousand authors must not copy the list
    // for each one.
    QList<QStringList> persons;
    readChildElements(&EndnoteXmlReader::readPerson, &persons);
    if (!persons.isEmpty())
        document->setFieldValue(field, document->fieldValue<QList<QStringList>>(field) + persons);
}

void EndnoteXmlReader::readPerson(QList<QStringList> *persons)
{
    if (!nameIs("author")) {
        skipUnexpectedElement();
        return;
    }
    // One element may hold several people, a line each.
    const QStringList lines = readStyledText().split(u'\n');
    for (const QString &line : lines) {
        const QStringList person = NameParser::parseName(
            ImportUtilities::withoutHeadingAdditions(line), NameParser::CommaSeparatedInput,
            NameParser::KeepOrganisations);
        if (!NameParser::isNobody(person))
            persons->append(person);
    }
}

void EndnoteXmlReader::readTitles(Document::Pointer document)
{
    if (nameIs("title"))
        document->setFieldValue(Document::TitleField, readStyledLine());
    else if (nameIs("short-title"))
        document->setFieldValue(Document::ShortTitleField, readStyledLine());
    else if (nameIs("secondary-title"))
        document->setFieldValue(Document::PublicationField, readStyledLine());
    else if (nameIs("tertiary-title"))
        document->setFieldValue(Document::SeriesField, readStyledLine());
    else if (nameIs("alt-title") || nameIs("translated-title"))
        skipUnhandledElement();
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readPeriodical(Document::Pointer document)
{
    if (nameIs("full-title"))
        document->setFieldValue(Document::PublicationField, readStyledLine());
    else if (nameIs("abbr-1") || nameIs("abbr-2") || nameIs("abbr-3"))
        skipUnhandledElement();
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readAltPeriodical(Document::Pointer document)
{
    if (nameIs("full-title") || nameIs("abbr-1")) {
        const QString text = readStyledLine();
        if (document->fieldValue<QString>(Document::PublicationField).isEmpty())
            document->setFieldValue(Document::PublicationField, text);
    } else if (nameIs("abbr-2") || nameIs("abbr-3")) {
        skipUnhandledElement();
    } else {
        skipUnexpectedElement();
    }
}

void EndnoteXmlReader::readKeywords(const Document::Pointer &document)
{
    // Set once, as the persons are: the list is sorted again at each setting.
    QStringList keywords;
    readChildElements(&EndnoteXmlReader::readKeyword, &keywords);
    if (!keywords.isEmpty())
        document->setKeywords(document->keywords() + keywords);
}

void EndnoteXmlReader::readKeyword(QStringList *keywords)
{
    if (!nameIs("keyword")) {
        skipUnexpectedElement();
        return;
    }
    // EndNote keeps the keywords of a record a line each; one element may hold several, and
    // the databases' exports put all of a record's keywords on one line between semicolons.
    static const QRegularExpression separator(u"[\n;]"_s);
    const QStringList pieces = readStyledText().split(separator);
    for (const QString &piece : pieces) {
        if (const QString keyword = piece.trimmed(); !keyword.isEmpty())
            keywords->append(keyword);
    }
}

void EndnoteXmlReader::readDates(Document::Pointer document)
{
    if (nameIs("year"))
        document->setYear(ImportUtilities::yearOf(readStyledText()));
    else if (nameIs("pub-dates"))
        readChildElements(&EndnoteXmlReader::readPublicationDate, document);
    else if (nameIs("copyright-dates"))
        readChildElements(&EndnoteXmlReader::readDate, document);
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readPublicationDate(Document::Pointer document)
{
    if (!nameIs("date")) {
        skipUnexpectedElement();
        return;
    }
    const QString text = readStyledText();
    auto [month, day] = EndnoteXmlImportPlugin::monthAndDay(text);
    // Dates that other programs wrote: "2019-05-12", "2019/05/12", "2019-05-12T08:30:00Z".
    static const QRegularExpression numeric(
        u"^\\s*(\\d{4})[-/](\\d{1,2})(?:[-/](\\d{1,2}))?(?!\\d)"_s);
    if (const QRegularExpressionMatch match = numeric.match(text);
        month == 0 && match.hasMatch() && match.captured(2).toInt() <= 12) {
        if (document->fieldValue<int>(Document::YearField) == 0)
            document->setYear(match.captured(1).toInt());
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        if (day > 31)
            day = 0;
    }
    // A date in the order of the writer's country ("06/15/2005", "15.06.2005"): its month
    // and day are known only where one of them is past 12.
    static const QRegularExpression yearLast(u"^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2\\d{4}\\s*$"_s);
    if (const QRegularExpressionMatch match = yearLast.match(text);
        month == 0 && match.hasMatch()) {
        const int first = match.captured(1).toInt();
        const int second = match.captured(3).toInt();
        if (first >= 1 && first <= 12 && second > 12 && second <= 31) {
            month = first;
            day = second;
        } else if (second >= 1 && second <= 12 && first > 12 && first <= 31) {
            month = second;
            day = first;
        }
    }
    if (month > 0 && document->fieldValue<int>(Document::MonthField) == 0) {
        document->setFieldValue(Document::MonthField, month);
        if (day > 0)
            document->setFieldValue(Document::DayField, day);
    }
    // A record without a year of its own may give it in the date ("May 12, 2019").
    static const QRegularExpression year(u"\\b(\\d{4})\\b"_s);
    if (const QRegularExpressionMatch match = year.match(text);
        match.hasMatch() && document->fieldValue<int>(Document::YearField) == 0)
        document->setYear(match.captured(1).toInt());
}

void EndnoteXmlReader::readDate(Document::Pointer)
{
    if (nameIs("date"))
        readNestedElementText(false);
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readUrls(Document::Pointer document)
{
    // The links of the element are gathered and set once at its end: a record of many
    // thousand addresses must not copy and compare the list for each one.
    QList<QUrl> links;
    m_linksRead = &links;
    if (nameIs("pdf-urls"))
        readChildElements(&EndnoteXmlReader::readPdfUrls, document);
    else if (nameIs("web-urls") || nameIs("text-urls") || nameIs("related-urls")
        || nameIs("image-urls"))
        readChildElements(&EndnoteXmlReader::readUrl, document);
    else
        skipUnexpectedElement();
    m_linksRead = nullptr;
    if (!links.isEmpty())
        document->setUrls(document->urls() + links);
}

void EndnoteXmlReader::readPdfUrls(Document::Pointer document)
{
    if (nameIs("url") || nameIs("pdf"))
        readPdfLink(document);
    else
        skipUnexpectedElement();
}

void EndnoteXmlReader::readPdfLink(const Document::Pointer &document)
{
    const QString text = readStyledText().trimmed();
    if (text.startsWith(u"internal-pdf"_s)) {
        const QString relative = text.startsWith(internalPdfPrefix)
            ? text.mid(internalPdfPrefix.size())
            : text.mid(QStringLiteral("internal-pdf").size());
        DocumentFile source;
        for (const QString &folder : std::as_const(m_dataFolders)) {
            source = ReferenceFileLinks::attachInside(folder, relative);
            if (source.isValid())
                break;
        }
        if (!source.isValid()) {
            ++m_missingInternalLinks;
            LOG_STANDARD << "not attached: no such file in the data folder" << relative;
            return;
        }
        if (const DocumentFile copy = ReferenceFileLinks::libraryCopy(source); copy.isValid())
            addFile(document, copy);
    } else if (text.startsWith(u"file://"_s)) {
        // The path as written, as older exports give it; a file address that spells characters
        // in percent escapes ("My%20Paper.pdf") names the file of its decoded path.
        const QString written = QString(text).remove(u"file://"_s);
        const QUrl url(text, QUrl::TolerantMode);
        const bool escaped = text.contains(u'%') && url.isValid() && url.isLocalFile()
            && !url.toLocalFile().isEmpty();
        addFileInPlace(document,
            escaped && !ReferenceFileLinks::attachInside(m_xmlFolder, written).isValid()
                ? url.toLocalFile()
                : written);
    } else {
        LOG_VERBOSE << "Unrecongized url type:" << text;
    }
}

void EndnoteXmlReader::readUrl(Document::Pointer document)
{
    if (!nameIs("url")) {
        skipUnexpectedElement();
        return;
    }
    // EndNote keeps the web addresses of a record a line each; one element may hold several.
    const QStringList lines = readStyledText().split(u'\n');
    for (const QString &line : lines) {
        if (const QString text = line.trimmed(); !text.isEmpty())
            addUrl(document, text);
    }
}

void EndnoteXmlReader::addUrl(const Document::Pointer &document, const QString &text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && url.scheme().compare(u"file"_s, Qt::CaseInsensitive) == 0) {
        addFileInPlace(document, url.toLocalFile());
    } else if (url.isValid() && url.scheme().compare(u"PM"_s, Qt::CaseInsensitive) == 0) {
        document->setPmid(text.mid(3).trimmed().toULongLong());
    } else if (url.isValid() && !url.isEmpty()) {
        addLink(document, url);
    } else if (text.startsWith(u"file:///"_s)) {
        addFileInPlace(document, u"/"_s + text.mid(8));
    }
}

void EndnoteXmlReader::addFileInPlace(const Document::Pointer &document, const QString &path)
{
    if (path.isEmpty())
        return;
    const DocumentFile file = ReferenceFileLinks::attachInside(m_xmlFolder, path);
    if (file.isValid()) {
        addFile(document, file);
        return;
    }
    if (!m_outsideLinks.contains(path))
        m_outsideLinks.append(path);
    // Not attached, the file is still named: kept as a link, as the other reference formats
    // keep one.
    addLink(document, QUrl::fromLocalFile(path));
}

void EndnoteXmlReader::addLink(const Document::Pointer &document, const QUrl &url)
{
    if (m_linksRead) {
        m_linksRead->append(url);
        return;
    }
    QList<QUrl> urls = document->urls();
    if (!urls.contains(url)) {
        urls.append(url);
        document->setUrls(urls);
    }
}

void EndnoteXmlReader::addFile(const Document::Pointer &document, const DocumentFile &file)
{
    if (!file.isValid())
        return;
    QList<DocumentFile> files = document->files();
    files.append(file);
    document->setFiles(files);
}
