#include "EndnoteXmlExportPlugin.h"

#include "EndnoteXmlImportPlugin.h"
#include "ReferenceFileLinks.h"

#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <shared/DebugLog.h>
#include <shared/ExportUtilities.h>
#include <shared/FileNameGenerator.h>
#include <shared/NameParser.h>
#include <shared/NoteFormatter.h>
#include <shared/WorkerJob.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// XML 1.0 cannot carry most control characters, nor a lone half of a surrogate pair.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(text.at(++i));
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF
            || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')) {
            safe.append(u' ');
        } else {
            safe.append(c);
        }
    }
    return safe;
}

// A book of editors alone is EndNote's edited book, whose authors are the editors: a book's
// secondary authors are the editors of its series there, and other readers (bibutils) read
// them so.
bool isEditedBook(const Document::Pointer &document)
{
    return document->type() == Document::Book && document->authors().isEmpty()
        && !document->fieldValue<QList<QStringList>>(Document::EditorsField).isEmpty();
}

QString baseNameOf(const QUrl &url)
{
    return QFileInfo(url.toLocalFile()).baseName();
}

} // namespace

EndnoteXmlExportPlugin::EndnoteXmlExportPlugin()
    : ExportPlugin(u"endnote-xml"_s)
{
    setTitle(u"EndNote XML - EndNote v8, X1 or X2"_s);
    setUrlPattern(WildcardPattern(u"*.xml"_s));
}

QString EndnoteXmlExportPlugin::createsAttachmentsDirectory(const QUrl &url)
{
    const QString target = url.toLocalFile();
    if (target.isEmpty())
        return QString();
    const QString folder
        = QFileInfo(target).absolutePath() + u'/' + baseNameOf(url) + u".Data/PDF"_s;
    return QDir().mkpath(folder) ? folder : QString();
}

void EndnoteXmlExportPlugin::exportDocuments(WorkerJob *job, QIODevice *device,
    const QList<Document::Pointer> &documents, const QHash<QString, QString> &)
{
    if (!device)
        return;
    m_job = job;
    m_libraryName = baseNameOf(url()) + u".enl"_s;
    m_attachmentsFolder.clear();
    m_attachmentsFolderTried = false;
    m_writer.setDevice(device);
    m_writer.setAutoFormatting(false);
    m_writer.writeStartDocument(u"1.0"_s);
    m_writer.writeStartElement(u"xml"_s);
    m_writer.writeStartElement(u"records"_s);
    for (const Document::Pointer &document : documents) {
        if (document)
            writeRecord(document);
        if (m_writer.hasError())
            break;
    }
    // Closes every element and ends the file with a line feed.
    m_writer.writeEndDocument();
    bool failed = m_writer.hasError();
    if (auto *file = qobject_cast<QFileDevice *>(device); file && !failed)
        failed = !file->flush();
    m_writer.setDevice(nullptr);
    if (failed) {
        const QString name = url().isLocalFile() ? url().toLocalFile() : url().toString();
        LOG_STANDARD << "EndNote XML export failed:" << name << device->errorString();
        if (job)
            job->addWarning(tr("Could not write \"%1\": %2. The exported file is incomplete.")
                                .arg(name, device->errorString()));
    }
    m_job = nullptr;
}

void EndnoteXmlExportPlugin::writeRecord(const Document::Pointer &document)
{
    m_writer.writeStartElement(u"record"_s);
    writeDatabase();
    writeReferenceType(document);
    writeContributors(document);
    writeTitles(document);
    writePeriodical(document);
    writePages(document);
    const auto text
        = [&document](Document::Field field) { return document->fieldValue<QString>(field); };
    writeIfNotEmpty(u"volume"_s, text(Document::VolumeField));
    // EndNote's number is a report's number, a book's in its series, a journal article's issue.
    if (const Document::Field number = FieldDescriptor::numberField(document->type());
        number != Document::IssueField)
        writeIfNotEmpty(u"number"_s, text(number));
    writeIfNotEmpty(u"issue"_s, text(Document::IssueField));
    // A newspaper's section; that of a book section is its chapter.
    writeIfNotEmpty(u"section"_s,
        text(document->type() == Document::NewspaperArticle ? Document::SectionsField
                                                            : Document::ChapterField));
    // The edition of a computer program is its version.
    const QString version = document->type() == Document::ComputerProgram
        ? text(Document::RevisionNumberField)
        : QString();
    writeIfNotEmpty(u"edition"_s, version.isEmpty() ? text(Document::EditionField) : version);
    writeIfNotEmpty(u"reprint-edition"_s, text(Document::ReprintEditionField));
    writeList(u"keywords"_s, u"keyword"_s, document->keywords());
    writeDates(document);
    writeIfNotEmpty(u"pub-location"_s, text(Document::CityField));
    // EndNote holds the university of a thesis and the institution of a report and of an
    // unpublished work as its publisher.
    const bool publishedByInstitution
        = (document->type() == Document::Thesis || document->type() == Document::Report
              || document->type() == Document::WorkingPaper)
        && !text(Document::InstitutionField).isEmpty();
    writeIfNotEmpty(u"publisher"_s,
        text(publishedByInstitution ? Document::InstitutionField : Document::PublisherField));
    // One element holds the ISBN or the ISSN: a journal article's ISSN, anything else's ISBN,
    // else whichever the document has; the reader tells an ISSN by its shape. The other
    // number follows on a line of its own, as PubMed's records list theirs, where its shape
    // tells it and the two lines read back as each alone does (a line beside another loses
    // what its ISBN is, "(paperback)").
    const bool article = document->type() == Document::JournalArticle;
    const Document::Field serialField = article ? Document::IssnField : Document::IsbnField;
    const Document::Field otherField = article ? Document::IsbnField : Document::IssnField;
    QString serialNumber = text(serialField);
    const QString otherNumber = text(otherField);
    if (serialNumber.isEmpty()) {
        serialNumber = otherNumber;
    } else if (otherNumber != serialNumber
        && ReferenceFileLinks::serialNumberField(otherNumber, article) == otherField) {
        const QString both = serialNumber + u'\n' + otherNumber;
        if (ReferenceFileLinks::serialNumbers(both)
            == ReferenceFileLinks::serialNumbers(serialNumber)
                + ReferenceFileLinks::serialNumbers(otherNumber))
            serialNumber = both;
    }
    writeIfNotEmpty(u"isbn"_s, serialNumber);
    if (const quint64 pmid = document->fieldValue<quint64>(Document::PmidField); pmid != 0)
        m_writer.writeTextElement(u"accession-num"_s, QString::number(pmid));
    writeIfNotEmpty(u"electronic-resource-num"_s, text(Document::DoiField));
    writeIfNotEmpty(u"work-type"_s, text(Document::UserTypeField));
    const QString note = text(Document::NoteField);
    const QString plainNote = note.isEmpty() ? QString() : NoteFormatter::noteXmlToPlainText(note);
    writeIfNotEmpty(u"notes"_s, plainNote);
    writeIfNotEmpty(u"research-notes"_s, plainNote);
    writeIfNotEmpty(u"language"_s, text(Document::LanguageField));
    writeUrls(document);
    writeIfNotEmpty(u"access-date"_s, text(Document::DateAccessedField));
    writeIfNotEmpty(u"label"_s, document->tags().join(u';'));
    writeIfNotEmpty(u"abstract"_s, text(Document::AbstractField));
    m_writer.writeEndElement();
    // A line feed after each record: readers that go by lines (bibutils) take only part of
    // the records that share one.
    m_writer.writeCharacters(u"\n"_s);
}

void EndnoteXmlExportPlugin::writeDatabase()
{
    m_writer.writeStartElement(u"database"_s);
    m_writer.writeAttribute(u"name"_s, m_libraryName);
    m_writer.writeAttribute(u"path"_s, m_libraryName);
    m_writer.writeCharacters(m_libraryName);
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writeReferenceType(const Document::Pointer &document)
{
    const QPair<int, QString> type = isEditedBook(document)
        ? QPair<int, QString>(28, u"Edited Book"_s)
        : EndnoteXmlImportPlugin::documentToEndnoteType(document->type());
    m_writer.writeStartElement(u"ref-type"_s);
    m_writer.writeAttribute(u"name"_s, type.second);
    m_writer.writeCharacters(QString::number(type.first));
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writeContributors(const Document::Pointer &document)
{
    const auto formatted = [](const QList<QStringList> &persons) {
        QStringList names;
        for (const QStringList &person : persons) {
            const QString name = NameParser::formatCommaSeparatedName(person);
            if (!name.isEmpty())
                names.append(name);
        }
        return names;
    };
    const QStringList authors = formatted(document->authors());
    const QStringList editors
        = formatted(document->fieldValue<QList<QStringList>>(Document::EditorsField));
    // The subsidiary authors are the translators of a book.
    const QStringList translators
        = formatted(document->fieldValue<QList<QStringList>>(Document::TranslatorsField));
    if (authors.isEmpty() && editors.isEmpty() && translators.isEmpty())
        return;
    m_writer.writeStartElement(u"contributors"_s);
    if (!authors.isEmpty() || isEditedBook(document))
        writeList(u"authors"_s, u"author"_s, authors.isEmpty() ? editors : authors);
    if (!editors.isEmpty() && !isEditedBook(document))
        writeList(u"secondary-authors"_s, u"author"_s, editors);
    if (!translators.isEmpty())
        writeList(u"subsidiary-authors"_s, u"author"_s, translators);
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writeTitles(const Document::Pointer &document)
{
    // A document without a title still has its series and short title, which only this
    // element holds.
    const QString titles[] = { document->fieldValue<QString>(Document::TitleField),
        document->fieldValue<QString>(Document::PublicationField),
        document->fieldValue<QString>(Document::SeriesField),
        document->fieldValue<QString>(Document::ShortTitleField) };
    if (std::all_of(std::cbegin(titles), std::cend(titles),
            [](const QString &text) { return text.isEmpty(); }))
        return;
    m_writer.writeStartElement(u"titles"_s);
    writeIfNotEmpty(u"title"_s, titles[0]);
    writeIfNotEmpty(u"secondary-title"_s, titles[1]);
    writeIfNotEmpty(u"tertiary-title"_s, titles[2]);
    writeIfNotEmpty(u"short-title"_s, titles[3]);
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writePeriodical(const Document::Pointer &document)
{
    m_writer.writeStartElement(u"periodical"_s);
    writeIfNotEmpty(u"full-title"_s, document->fieldValue<QString>(Document::PublicationField));
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writePages(const Document::Pointer &document)
{
    writeIfNotEmpty(u"pages"_s,
        ExportUtilities::cleanPageRange(document->fieldValue<QString>(Document::PagesField)));
}

void EndnoteXmlExportPlugin::writeDates(const Document::Pointer &document)
{
    const int year = document->fieldValue<int>(Document::YearField);
    const int month = document->fieldValue<int>(Document::MonthField);
    const int day = document->fieldValue<int>(Document::DayField);
    const bool hasMonth = month >= 1 && month <= 12;
    if (year == 0 && !hasMonth)
        return;
    // The publication date holds month and day as the other program writes them: "May 12".
    // Where the record's type has a date of publication of its own (all but books, their
    // sections, programs and patents), that date goes first and holds the year too ("May 12,
    // 1999"): readers that take the first of the two alone (bibutils) then keep every part.
    const Document::Type type = document->type();
    const bool dateFirst = hasMonth && type != Document::Book && type != Document::BookSection
        && type != Document::ComputerProgram && type != Document::Patent;
    const auto writePublicationDate = [&] {
        QString date = EndnoteXmlImportPlugin::englishMonthName(month);
        if (day > 0)
            date += u' ' + QString::number(day);
        if (dateFirst && year != 0)
            date += u", "_s + QString::number(year);
        m_writer.writeStartElement(u"pub-dates"_s);
        m_writer.writeTextElement(u"date"_s, date);
        m_writer.writeEndElement();
    };
    m_writer.writeStartElement(u"dates"_s);
    if (dateFirst)
        writePublicationDate();
    if (year != 0)
        m_writer.writeTextElement(u"year"_s, QString::number(year));
    if (hasMonth && !dateFirst)
        writePublicationDate();
    m_writer.writeEndElement();
}

QString EndnoteXmlExportPlugin::placeAttachment(const QString &sourcePath)
{
    if (!m_attachmentsFolderTried) {
        m_attachmentsFolderTried = true;
        m_attachmentsFolder = createsAttachmentsDirectory(url());
        if (m_attachmentsFolder.isEmpty() && m_job && !url().isEmpty())
            m_job->addWarning(tr("Could not create the folder for the attached files beside "
                                 "\"%1\"; the files were not exported.")
                                  .arg(url().toLocalFile()));
    }
    if (m_attachmentsFolder.isEmpty() || !QFileInfo(sourcePath).isFile())
        return QString();
    // A file of the same name and content is shared; another one gets a numbered name.
    const QString target = FileNameGenerator::generateUniqueFilePath(
        m_attachmentsFolder + u'/' + QFileInfo(sourcePath).fileName(), sourcePath);
    if (target.isEmpty() || (!QFile::exists(target) && !QFile::copy(sourcePath, target))) {
        if (m_job)
            m_job->addWarning(
                tr("Could not copy \"%1\" beside the exported file; its link was left out.")
                    .arg(sourcePath));
        return QString();
    }
    return QFileInfo(target).fileName();
}

void EndnoteXmlExportPlugin::writeUrls(const Document::Pointer &document)
{
    m_writer.writeStartElement(u"urls"_s);
    QStringList links;
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files) {
        const QString path = file.localFilePath();
        if (path.isEmpty())
            continue;
        const QString name = placeAttachment(path);
        if (!name.isEmpty())
            links.append(u"internal-pdf://"_s + name);
    }
    if (!links.isEmpty())
        writeList(u"pdf-urls"_s, u"url"_s, links);
    const QList<QUrl> urls = document->urls();
    if (!urls.isEmpty()) {
        QStringList texts;
        texts.reserve(urls.size());
        for (const QUrl &url : urls)
            texts.append(url.toString(QUrl::FullyEncoded));
        // Where EndNote itself writes the URL field; bibutils reads no "web-urls".
        writeList(u"related-urls"_s, u"url"_s, texts);
    }
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writeList(
    const QString &listName, const QString &itemName, const QStringList &items)
{
    m_writer.writeStartElement(listName);
    for (const QString &item : items) {
        if (!item.isEmpty())
            m_writer.writeTextElement(itemName, xmlSafe(item));
    }
    m_writer.writeEndElement();
}

void EndnoteXmlExportPlugin::writeIfNotEmpty(const QString &name, const QString &text)
{
    if (!text.isEmpty())
        m_writer.writeTextElement(name, xmlSafe(text));
}
