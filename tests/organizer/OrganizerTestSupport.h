#pragma once

#include <organizer/Organizer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/store/DataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>

#include <common/MapSettingStore.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <memory>

// A folder tree for organiser tests: the user's folder "user", the organiser folder
// "Quillery Desktop" and the program's data folder "data" with its "Downloaded".
struct OrganizerFixture
{
    QTemporaryDir root;
    MapSettingStore settingStore;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Organizer> organizer;

    OrganizerFixture()
    {
        QTEST_ASSERT(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("user"));
        QDir(root.path()).mkpath(QStringLiteral("data"));
        // Where Locations finds the program's data folder, and so "Downloaded".
        Settings::global()->store()->setValue(QStringLiteral("dataDirectory"), path("data"));
        settings = std::make_unique<Settings>(&settingStore);
        organizer = std::make_unique<Organizer>(settings.get());
        organizer->setOrganizerLocation(path("Quillery Desktop"));
        organizer->setCopyToCollectionEnabled(true);
        organizer->setRenameEnabled(true);
        organizer->setOrganizeFileFormat(QStringLiteral("%t"));
        organizer->setSubFoldersEnabled(false);
    }

    ~OrganizerFixture()
    {
        organizer->waitForFinished();
        // Else whatever asks for the data folder once the tree is gone makes it again.
        Settings::global()->store()->remove(QStringLiteral("dataDirectory"));
    }

    QString path(const QString &relative) const { return root.path() + u'/' + relative; }
    QString organizerFolder() const { return path(QStringLiteral("Quillery Desktop")); }
    QString downloaded() const { return path(QStringLiteral("data/Downloaded")); }
};

inline QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QTEST_ASSERT(file.open(QIODevice::WriteOnly));
    file.write(content);
    return QFileInfo(path).absoluteFilePath();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString hashOf(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// A document with the title and the files (path, content) attached; added at the given time
// when it is valid.
inline Document::Pointer documentWithFiles(const QString &title,
    const QList<std::pair<QString, QByteArray>> &files, const QDateTime &added = QDateTime())
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (added.isValid())
        document->setFieldValue(Document::AddedField, QVariant(added));
    QList<DocumentFile> attached;
    for (const auto &[path, content] : files)
        attached.append(DocumentFile(hashOf(content), QUrl::fromLocalFile(path), QUrl()));
    document->setFiles(attached);
    return document;
}

inline Document::Pointer detachedCopy(const Document::Pointer &document)
{
    Document::Pointer copy = Document::create();
    copy->setFields(document->fields());
    return copy;
}

// A store over a list of documents that counts its transactions and modification batches and
// emits its change signals when told to.
class CountingStore final : public DataStore
{
public:
    QList<Document::Pointer> documents;
    int transactions = 0;
    int batches = 0;
    int openTransactions = 0;

    QList<Group *> groupList;
    QList<Group *> groups() const override { return groupList; }
    QStringList documentsFromContentHash(const QString &hash) const override
    {
        QStringList uuids;
        for (const Document::Pointer &document : documents) {
            for (const DocumentFile &file : document->files()) {
                if (file.hash() == hash) {
                    uuids.append(document->uuid());
                    break;
                }
            }
        }
        return uuids;
    }
    Document::Pointer documentFromUuid(const QString &uuid) override
    {
        for (const Document::Pointer &document : std::as_const(documents)) {
            if (document->uuid() == uuid)
                return document;
        }
        return {};
    }
    QStringList documentsModifiedSince(const QDateTime &, QFlags<DataStore::QueryFlag>) override
    {
        return {};
    }
    bool fetchDocument(const QString &, Document::Pointer) override { return false; }
    QString key() const override { return QStringLiteral("counting"); }
    void startTransaction() override
    {
        if (openTransactions++ == 0)
            ++transactions;
    }
    void endTransaction() override
    {
        if (--openTransactions != 0)
            return;
        if (commitsFail)
            ++failedCommitCount;
        if (onCommit)
            onCommit();
    }
    // As a library on a full disk or in a read-only file: its commits keep nothing.
    bool commitsFail = false;
    int failedCommitCount = 0;
    int failedCommits() const override { return failedCommitCount; }
    // Called as the outermost transaction ends.
    std::function<void()> onCommit;
    // Where its commits go before the disk has them.
    QStringList commitFileList;
    QStringList commitFiles() const override { return commitFileList; }
    void startModificationBatch() override { ++batches; }
    // As the library does, tells of every document once the batch ends.
    bool reportsBatches = false;
    void endModificationBatch() override
    {
        if (reportsBatches)
            Q_EMIT documentsChanged(documents);
    }
    // As a library whose files could not be read.
    bool knownFilesUnreadable = false;
    QSet<QString> listKnownFiles(bool *ok = nullptr) override
    {
        if (ok)
            *ok = !knownFilesUnreadable;
        QSet<QString> paths;
        if (knownFilesUnreadable)
            return paths;
        for (const Document::Pointer &document : std::as_const(documents)) {
            for (const DocumentFile &file : document->files())
                paths.insert(file.localFilePath());
        }
        return paths;
    }
};
