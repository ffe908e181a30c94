#pragma once

#include <organizer/Organizer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/Settings.h>
#include <shared/SettingStore.h>
#include <shared/GlobalSettings.h>

#include <common/MapSettingStore.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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

    ~OrganizerFixture() { organizer->waitForFinished(); }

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
