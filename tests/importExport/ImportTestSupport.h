#pragma once

#include <FakeDataStore.h>
#include <RecordTestSupport.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <importExport/SearchEngineDuplicateFinder.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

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
