#pragma once

#include <shared/Notification.h>
#include <shared/ScanFolderJob.h>

#include <QFileInfo>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DataStore;
class EventLog;
class ImportFolderPdfsDialog;
class ImportHistoryManager;
class ScanFolderForNewPdfsJob;

// Offers, once, the other PDFs of a folder the user has imported from before: scans the folder
// (not its subfolders) on the thread pool for at most ScanTimeLimitMs, keeps the PDFs whose
// content is not in the library and that the user has not declined, and offers them through a
// notification or the review dialog. Remembers the answer in the import history and deletes
// itself when done.
class SuggestImportFolderPdfs final : public QObject
{
    Q_OBJECT
public:
    enum SuggestionType {
        SuggestByNotification = 1,
        SuggestByDialog = 2,
    };

    // A scan still running this long after it started is canceled; what it found so far is
    // offered. The time it waits for a thread of the pool does not count.
    static constexpr int ScanTimeLimitMs = 1750;

    // The store and the history are not owned; without a history nothing is filtered by it or
    // remembered.
    SuggestImportFolderPdfs(const QString &folder, SuggestionType type, DataStore *store,
        ImportHistoryManager *history, QObject *parent);
    ~SuggestImportFolderPdfs() override;

    void setImportHistoryManager(ImportHistoryManager *history) { m_importHistory = history; }
    void setEventLog(EventLog *log) { m_eventLog = log; }

    void start();

Q_SIGNALS:
    void suggestImportNotification(Notification::Pointer notification);
    void importFiles(const QList<QFileInfo> &files, const QString &referrer, bool open);

private Q_SLOTS:
    void scanJobFoundFiles(const ScanFolderJob::FileList &files);
    void promptUserWithDialog();
    void dialogImportResult(const QList<QFileInfo> &chosen, bool dontAskAgainChecked);
    void notificationClosedResult();

private:
    Notification::Pointer generateNotification();

    QPointer<ScanFolderForNewPdfsJob> m_scanJob;
    ImportFolderPdfsDialog *m_dialog = nullptr;
    ImportHistoryManager *m_importHistory;
    EventLog *m_eventLog = nullptr;
    DataStore *m_store;
    QFutureWatcher<void> *m_watcher;
    QString m_folder;
    SuggestionType m_suggestionType;
    QList<QFileInfo> m_files;
    bool m_answered = false; // the review dialog was answered: done once it has closed
};
