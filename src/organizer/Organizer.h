#pragma once

#include <data/records/Document.h>

#include <QObject>
#include <QString>

class DataStore;
class QByteArray;
class QDir;
class Settings;
class WorkerJob;

// The file organiser: keeps attached files in the organiser folder under names and sub-folders
// made from the document's fields. Its settings are those of the registry it is given (the
// global one at start, the open library's afterwards); it owns neither the settings nor the
// store. GUI thread; the pattern functions are static and callable from any thread.
class Organizer final : public QObject
{
    Q_OBJECT
public:
    explicit Organizer(Settings *settings, QObject *parent = nullptr);
    ~Organizer() override;

    Settings *settings() const { return m_settings; }
    void setDataStore(DataStore *dataStore);
    DataStore *dataStore() const { return m_dataStore; }

    bool copyToCollectionEnabled() const;
    void setCopyToCollectionEnabled(bool enabled);
    bool renameEnabled() const;
    void setRenameEnabled(bool enabled);
    bool subFoldersEnabled() const;
    void setSubFoldersEnabled(bool enabled);
    QString organizeFileFormat() const;
    void setOrganizeFileFormat(const QString &pattern);
    QString organizeFolderFormat() const;
    void setOrganizeFolderFormat(const QString &pattern);
    QString renameFileFormat() const;
    void setRenameFileFormat(const QString &pattern);
    // Absolute, taken against the current directory when the stored text is relative; a
    // trailing '/' stays.
    QString organizerLocation() const;
    // Stored with '/' separators and a trailing '/'; an empty text is stored empty.
    void setOrganizerLocation(const QString &location);
    static QString defaultOrganizerLocation();
    QString archiveDir() const;

    // Each '/'-separated level of the pattern with "%a", "%y", "%t" and "%p" replaced by the
    // document's authors, year, title and publication ("Unknown" when empty), made a valid
    // file name; no suffix, no length limit.
    static QString parseName(const Document::Pointer &document, const QString &pattern);
    static QString parseFileName(const Document::Pointer &document, const QString &pattern)
    {
        return parseName(document, pattern);
    }
    static QString parseFolderName(const Document::Pointer &document, const QString &pattern)
    {
        return parseName(document, pattern);
    }
    static QString fieldText(const Document::Pointer &document, const QString &code);

    // Writes the bytes to a new file in the folder named by the pattern, never over an
    // existing file. Returns the path written; empty when nothing could be written.
    static QString saveDownloadedFileWithFormat(const Document::Pointer &document,
        const QByteArray &data, const QDir &folder, const QString &suffix,
        const QString &pattern);
    QString saveDownloadedFile(const Document::Pointer &document, const QByteArray &data,
        const QDir &folder, const QString &suffix) const;

    // Blocks until the running file jobs have ended; the owner calls it before it discards
    // the organiser or the store the jobs work on.
    void waitForFinished();

public Q_SLOTS:
    // Files the attached files of every document of the store by the settings.
    void organizeAllDocuments();

Q_SIGNALS:
    void jobStarted(WorkerJob *job);

private:
    Settings *m_settings = nullptr;
    DataStore *m_dataStore = nullptr;
};
