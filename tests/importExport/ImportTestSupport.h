#pragma once

#include <FakeDataStore.h>
#include <RecordTestSupport.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <importExport/SearchEngineDuplicateFinder.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTest>

// Set-up shared by the import tests: a library in memory, files on disk and a duplicate finder
// that answers from a table.

// "My Library" over an in-memory store, with a top-level folder "Target".
struct MemoryLibrary
{
    MemoryLibrary()
        : group(new LibraryGroup(&store, &store)) // owned by the store
        , folder(new Folder(QStringLiteral("Target"), group, group, &store)) // owned by the group
    {
        store.setGroups({ group });
        group->addFolder(folder);
    }

    // A document already in the library, carrying the given files.
    Document::Pointer addDocument(const QString &title, const QList<DocumentFile> &files = {})
    {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        if (!files.isEmpty())
            document->setFiles(files);
        group->accept({ document });
        return document;
    }

    FakeDataStore store;
    LibraryGroup *group;
    Folder *folder;
};

inline QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The names bibutils' reader of a format (ris2xml, endx2xml) reads from a file, each as its
// parts ("given:Herbert family:Bailey suffix:Jr."); empty when the program is not installed.
inline QStringList bibutilsNames(const QString &program, const QString &path)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return {};
    QProcess process;
    process.start(executable, { path });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return { QString::fromUtf8(process.readAllStandardError()) };
    const QString mods = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression part(
        QStringLiteral("<namePart(?: type=\"(\\w+)\")?>([^<]*)</namePart>"));
    QStringList names;
    const QStringList pieces = mods.split(QStringLiteral("<name ")).mid(1);
    for (const QString &piece : pieces) {
        QStringList parts;
        for (auto it = part.globalMatch(piece.left(piece.indexOf(QStringLiteral("</name>"))));
             it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            parts.append(match.captured(1) + u':' + match.captured(2));
        }
        names.append(parts.join(u' '));
    }
    return names;
}

// Rows of people and what bibutils' readers must read of them as we write them, for the RIS
// and the EndNote XML export tests.
inline void addBibutilsNameRows()
{
    QTest::addColumn<QStringList>("person");
    QTest::addColumn<QString>("read");
    QTest::newRow("person") << QStringList { QStringLiteral("Ada"), QStringLiteral("Lovelace") }
                            << QStringLiteral("given:Ada family:Lovelace");
    QTest::newRow("suffix in the last name after a comma") << QStringList {
        QStringLiteral("Herbert"), QStringLiteral("S"), QStringLiteral("Bailey, Jr.")
    } << QStringLiteral("given:Herbert given:S family:Bailey suffix:Jr.");
    QTest::newRow("suffix and particle in the last name after a comma")
        << QStringList { QStringLiteral("Juan"), QStringLiteral("de la Cruz, Sr.") }
        << QStringLiteral("given:Juan family:de la Cruz suffix:Sr.");
}

inline QString sha1Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

inline const QByteArray &pdfBytes()
{
    static const QByteArray bytes("%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n");
    return bytes;
}

// Duplicates by document, as the test sets them.
class TableDuplicateFinder final : public SearchEngineDuplicateFinder
{
public:
    TableDuplicateFinder()
        : SearchEngineDuplicateFinder(nullptr, nullptr)
    {
    }

    QHash<Document::Pointer, QList<Document::Pointer>> duplicates;

protected:
    QList<Document::Pointer> duplicatesOf(const Document::Pointer &document) override
    {
        return duplicates.value(document);
    }
};

// What a user looks at in a document read from a reference file, a line a field in a fixed
// order ("authors=given given|surname; ..."); unset fields are left out. A whole record's
// reading compares at once, and a row's failure shows every field that came in wrong.
inline QStringList readableFields(const Document::Pointer &document)
{
    const auto people = [](const QList<QStringList> &persons) {
        QStringList names;
        for (QStringList parts : persons) {
            const QString surname = parts.isEmpty() ? QString() : parts.takeLast();
            names.append(parts.join(u' ') + u'|' + surname);
        }
        return names.join(QStringLiteral("; "));
    };
    QStringList lines;
    const auto add = [&lines](const char *name, const QString &value) {
        if (!value.isEmpty())
            lines.append(QLatin1StringView(name) + u'=' + value);
    };
    const auto text
        = [&document](Document::Field field) { return document->fieldValue<QString>(field); };
    const auto number = [&document](Document::Field field) {
        const int value = document->fieldValue<int>(field);
        return value == 0 ? QString() : QString::number(value);
    };
    add("type", QString::number(int(document->type())));
    add("title", text(Document::TitleField));
    add("authors", people(document->authors()));
    add("editors", people(document->fieldValue<QList<QStringList>>(Document::EditorsField)));
    add("year", number(Document::YearField));
    add("month", number(Document::MonthField));
    add("day", number(Document::DayField));
    add("publication", text(Document::PublicationField));
    add("volume", text(Document::VolumeField));
    add("issue", text(Document::IssueField));
    add("pages", text(Document::PagesField));
    add("doi", text(Document::DoiField));
    add("arxiv", text(Document::ArxivIdField));
    QStringList urls;
    for (const QUrl &url : document->urls())
        urls.append(url.toString());
    add("urls", urls.join(u' '));
    add("abstract", text(Document::AbstractField));
    add("keywords", document->keywords().join(QStringLiteral("; ")));
    add("publisher", text(Document::PublisherField));
    add("institution", text(Document::InstitutionField));
    add("city", text(Document::CityField));
    add("series", text(Document::SeriesField));
    add("edition", text(Document::EditionField));
    add("isbn", text(Document::IsbnField));
    add("issn", text(Document::IssnField));
    add("usertype", text(Document::UserTypeField));
    add("accessed", text(Document::DateAccessedField));
    add("note", text(Document::NoteField));
    QStringList files;
    for (const DocumentFile &file : document->files())
        files.append(QFileInfo(file.localFilePath()).fileName());
    add("files", files.join(u' '));
    return lines;
}
