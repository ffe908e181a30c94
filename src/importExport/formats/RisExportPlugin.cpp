#include "RisExportPlugin.h"

#include "ReferenceFileLinks.h"
#include "RisFileParser.h"
#include "RisImportPlugin.h"

#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <importExport/ImportUtilities.h>
#include <shared/ExportUtilities.h>
#include <shared/NameParser.h>
#include <shared/NoteFormatter.h>
#include <shared/WorkerJob.h>

#include <QFileDevice>
#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One record's lines. Multi-line values: the tags that keep line feeds get one line per line,
// and a line that the reader would take for a field (of any writer's tags: "CN  - QA76.9") or
// the record's end gets a leading blank;
// every other tag is read back with blanks for its line ends, so it is written on one line.
class RecordWriter
{
public:
    explicit RecordWriter(QString *out)
        : m_out(out)
        , m_parser(nullptr)
    {
    }

    void writeField(const QString &tag, const QString &read)
    {
        if (read.isEmpty() && tag != "ER"_L1)
            return;
        // A text holding what reads as a reference of HTML ("&amp;") keeps it.
        const QString value = RisImportPlugin::readsCharacterReferences(tag)
            ? ImportUtilities::withCharacterReferencesKept(read)
            : read;
        m_out->append(tag);
        m_out->append(u"  - "_s);
        if (!value.contains(u'\n') && !value.contains(u'\r')) {
            m_out->append(value);
            m_out->append(u'\n');
            return;
        }
        QString text = value;
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        if (tag != "N1"_L1 && tag != "N2"_L1 && tag != "RN"_L1) {
            m_out->append(text.replace(u'\n', u' '));
            m_out->append(u'\n');
            return;
        }
        const QStringList lines = text.split(u'\n');
        m_out->append(lines.first());
        m_out->append(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (m_parser.readsAsFieldAfterBlanks(line))
                m_out->append(u' ');
            m_out->append(line);
            m_out->append(u'\n');
        }
    }

private:
    QString *m_out;
    RisFileParser m_parser;
};

} // namespace

RisExportPlugin::RisExportPlugin()
    : ExportPlugin(u"ris"_s)
{
    setTitle(u"RIS - Research Information Systems"_s);
    setUrlPattern(WildcardPattern(u"*.ris"_s));
}

QString RisExportPlugin::formatName(const QStringList &nameParts)
{
    return NameParser::formatCommaSeparatedName(nameParts);
}

QPair<QString, QString> RisExportPlugin::formatPages(const QString &pages)
{
    // Only a range of two pages is parted. A single page, an open range or a list goes whole
    // into SP, as other writers put it: readers that join SP and EP with a dash of their own
    // made "B20" into "B20--B20" and "1.3--1.52" into "1.3---1.52".
    // A page is one word: text with blanks inside a side ("27 N - Scottish National Gallery")
    // is no range, and the reader would join its sides without their blanks. A range whose
    // ends are the same ("??-??" for pages not known, "c2-c2") goes whole too: readers take an
    // equal start and end page for that one page.
    const QString clean = ExportUtilities::cleanPageRange(pages);
    const qsizetype dash = clean.indexOf(u'-');
    const auto oneWord = [](QStringView side) {
        const QStringView word = side.trimmed();
        return !word.isEmpty()
            && std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isSpace(); });
    };
    if (dash <= 0 || dash == clean.size() - 1 || clean.indexOf(u'-', dash + 1) >= 0
        || clean.contains(u',') || clean.contains(u';') || !oneWord(QStringView(clean).left(dash))
        || !oneWord(QStringView(clean).mid(dash + 1))
        || QStringView(clean).left(dash).trimmed() == QStringView(clean).mid(dash + 1).trimmed())
        return { clean, QString() };
    return { clean.left(dash), clean.mid(dash + 1) };
}

QString RisExportPlugin::recordOf(const Document::Pointer &document)
{
    QString out;
    RecordWriter writer(&out);
    const auto text
        = [&document](Document::Field field) { return document->fieldValue<QString>(field); };

    // The type read goes back when it is a RIS type: the Ovid reader, which marks its documents
    // as read from RIS, keeps the record's own words ("Journal Article") as their type.
    QString type = document->sourceType();
    if (document->fieldValue<int>(Document::ImporterField) != Document::RisImporter
        || !RisImportPlugin::isValidEntryType(type))
        type = RisImportPlugin::documentToRisType(document->type());
    writer.writeField(u"TY"_s, type);
    writer.writeField(u"T1"_s, text(Document::TitleField));
    const QList<QStringList> authors = document->authors();
    for (const QStringList &person : authors)
        writer.writeField(u"A1"_s, formatName(person));
    const QList<QStringList> editors
        = document->fieldValue<QList<QStringList>>(Document::EditorsField);
    for (const QStringList &person : editors)
        writer.writeField(u"ED"_s, formatName(person));
    const QList<QStringList> translators
        = document->fieldValue<QList<QStringList>>(Document::TranslatorsField);
    for (const QStringList &person : translators)
        writer.writeField(u"A4"_s, formatName(person));
    const int year = document->fieldValue<int>(Document::YearField);
    const int month = document->fieldValue<int>(Document::MonthField);
    const int day = document->fieldValue<int>(Document::DayField);
    // A year before the common era ("-379") is written as it is stored; readers take the
    // digits with their sign.
    if (year != 0 || month > 0) {
        writer.writeField(u"Y1"_s,
            (year != 0 ? document->yearAsYYYYString() : QString()) + u'/'
                + (month > 0 ? document->monthAsMMString() : QString()) + u'/'
                + (month > 0 && day > 0 ? QString::number(day).rightJustified(2, u'0') : QString())
                + u'/');
    }
    const QStringList keywords = document->keywords();
    for (const QString &keyword : keywords)
        writer.writeField(u"KW"_s, keyword);
    const QStringList tags = document->tags();
    for (const QString &tag : tags)
        writer.writeField(u"LB"_s, tag);
    // A thesis's university and a report's institution go in PB, where readers of RIS look for
    // them; IN, which only ours reads, holds them beside a publisher of their own.
    const bool institutionAsPublisher
        = (document->type() == Document::Thesis || document->type() == Document::Report)
        && text(Document::PublisherField).isEmpty();
    writer.writeField(u"PB"_s,
        text(institutionAsPublisher ? Document::InstitutionField : Document::PublisherField));
    writer.writeField(u"JF"_s, text(Document::PublicationField));
    writer.writeField(u"VL"_s, text(Document::VolumeField));
    // A computer program's edition is its version.
    const QString version = document->type() == Document::ComputerProgram
        ? text(Document::RevisionNumberField)
        : QString();
    writer.writeField(u"ET"_s, version.isEmpty() ? text(Document::EditionField) : version);
    writer.writeField(u"LA"_s, text(Document::LanguageField));
    if (document->type() == Document::Report)
        writer.writeField(u"VL"_s, text(Document::SeriesNumberField));
    writer.writeField(u"T3"_s, text(Document::SeriesField));
    writer.writeField(u"ST"_s, text(Document::ShortTitleField));
    writer.writeField(u"M3"_s, text(Document::UserTypeField));
    // IS is a report's number, a book's in its series and a periodical's issue; the issue
    // beside another number goes in CP, also when the two are the same (IS reads back as the
    // number alone). An issue standing for a missing number goes in IS alone.
    const Document::Field numberField = FieldDescriptor::numberField(document->type());
    const QString number = FieldDescriptor::numberOf(*document);
    const QString issue = text(Document::IssueField);
    writer.writeField(u"IS"_s, number);
    if (number != issue || (numberField != Document::IssueField && !text(numberField).isEmpty()))
        writer.writeField(u"CP"_s, issue);
    if (document->type() == Document::BookSection)
        writer.writeField(u"SE"_s, text(Document::ChapterField));
    else if (document->type() == Document::NewspaperArticle)
        writer.writeField(u"SE"_s, text(Document::SectionsField));
    const QPair<QString, QString> pages = formatPages(text(Document::PagesField));
    writer.writeField(u"SP"_s, pages.first);
    writer.writeField(u"EP"_s, pages.second);
    writer.writeField(u"CY"_s, text(Document::CityField));
    // SN holds the ISSN of a journal article and the ISBN of anything else, as readers take
    // it; the other number follows in an SN of its own when the reader can tell it by its
    // shape (the ISSN of a book's series, say).
    const bool article = document->type() == Document::JournalArticle;
    const QString serialNumber = text(article ? Document::IssnField : Document::IsbnField);
    const QString otherNumber = text(article ? Document::IsbnField : Document::IssnField);
    writer.writeField(u"SN"_s, serialNumber);
    if (otherNumber != serialNumber
        && ReferenceFileLinks::serialNumberField(otherNumber, article)
            == (article ? Document::IsbnField : Document::IssnField))
        writer.writeField(u"SN"_s, otherNumber);
    if (!institutionAsPublisher)
        writer.writeField(u"IN"_s, text(Document::InstitutionField));
    writer.writeField(u"DO"_s, text(Document::DoiField));
    const QList<QUrl> urls = document->urls();
    for (const QUrl &url : urls)
        writer.writeField(u"UR"_s, url.toString());
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        // Readers part the links of a value at ";": a path's own goes percent-encoded, which
        // every reader of a file URL decodes.
        if (file.localFileState() == 1)
            writer.writeField(u"L1"_s, file.localFile().toString().replace(u';', u"%3B"_s));
    }
    const QString note = text(Document::NoteField);
    if (!note.isEmpty())
        writer.writeField(u"N1"_s, NoteFormatter::noteXmlToPlainText(note));
    writer.writeField(u"N2"_s, text(Document::AbstractField));
    writer.writeField(u"ER"_s, QString());
    return out;
}

void RisExportPlugin::exportDocuments(WorkerJob *job, QIODevice *device,
    const QList<Document::Pointer> &documents, const QHash<QString, QString> &)
{
    if (!device)
        return;
    QStringEncoder encoder(QStringConverter::Utf8);
    QString block;
    bool failed = false;
    for (qsizetype i = 0; i < documents.size() && !failed; ++i) {
        if (documents.at(i))
            block += recordOf(documents.at(i));
        if (block.size() > 65536 || i == documents.size() - 1) {
            const QByteArray bytes = encoder.encode(block);
            failed = device->write(bytes) != bytes.size();
            block.clear();
        }
    }
    if (auto *file = qobject_cast<QFileDevice *>(device); file && !failed)
        failed = !file->flush();
    if (failed && job) {
        const QString name = url().isLocalFile() ? url().toLocalFile() : url().toString();
        job->addWarning(tr("Could not write \"%1\": %2. The exported file is incomplete.")
                            .arg(name, device->errorString()));
    }
}
