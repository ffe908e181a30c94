#include "PrepareFileSyncQueueSyncAction.h"

#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>

#include <shared/DebugLog.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int SliceMs = 20;

} // namespace

struct PrepareFileSyncQueueSyncAction::Queues
{
    // One of the store's work lists with the entries it holds, as RemoteFile compares them.
    class FileQueue
    {
    public:
        explicit FileQueue(QList<RemoteFile> *files)
            : m_files(files)
        {
            refresh();
        }
        // Reads the list again: something else may have changed it since, even to the same size.
        void refresh()
        {
            m_keys.clear();
            m_keys.reserve(m_files->size());
            for (const RemoteFile &file : std::as_const(*m_files))
                m_keys.insert(key(file));
        }
        // A document lists a file once; a second preparation in the same run must not queue it
        // again.
        void appendOnce(const RemoteFile &entry)
        {
            if (!m_keys.contains(key(entry))) {
                m_keys.insert(key(entry));
                m_files->append(entry);
            }
        }
        void remove(const RemoteFile &entry)
        {
            if (m_keys.remove(key(entry))) {
                m_files->removeOne(entry);
            }
        }

    private:
        static std::pair<quint64, QString> key(const RemoteFile &file)
        {
            return { file.documentId, file.hash };
        }

        QList<RemoteFile> *m_files;
        QSet<std::pair<quint64, QString>> m_keys;
    };

    explicit Queues(RemoteDataStore *store)
        : download(&store->m_filesToDownload)
        , upload(&store->m_filesToUpload)
        , unlink(&store->m_filesToUnlink)
    {
    }
    void refresh()
    {
        download.refresh();
        upload.refresh();
        unlink.refresh();
    }
    FileQueue download;
    FileQueue upload;
    FileQueue unlink;
};

PrepareFileSyncQueueSyncAction::PrepareFileSyncQueueSyncAction(
    RemoteDataStore *store, SyncDriver *driver)
    : SyncAction(store, driver, SynchronizeJob::PrepareFiles)
    , m_remoteDataStore(store)
{
}

PrepareFileSyncQueueSyncAction::~PrepareFileSyncQueueSyncAction() = default;

void PrepareFileSyncQueueSyncAction::start()
{
    m_documentIds = m_remoteDataStore->documentsWithFiles();
    m_nextDocument = 0;
    m_queues = std::make_unique<Queues>(m_remoteDataStore);
    prepareNextSlice();
}

void PrepareFileSyncQueueSyncAction::prepareNextSlice()
{
    // The run stopped meanwhile: the next start goes through the library afresh.
    if (!inProgress()) {
        m_documentIds.clear();
        m_queues.reset();
        return;
    }
    // The lists may have changed while the event loop ran.
    m_queues->refresh();
    QElapsedTimer slice;
    slice.start();
    while (m_nextDocument < m_documentIds.size()) {
        const Document::Pointer document
            = m_remoteDataStore->documentFromLocalId(m_documentIds.at(m_nextDocument++));
        // A document removed while the event loop ran has nothing left to prepare.
        if (document)
            prepareFiles(document, m_queues.get());
        if (slice.elapsed() >= SliceMs && m_nextDocument < m_documentIds.size()) {
            QTimer::singleShot(0, this, &PrepareFileSyncQueueSyncAction::prepareNextSlice);
            return;
        }
    }

    const RemoteDataStore *store = m_remoteDataStore;
    if (!store->m_filesToUpload.isEmpty() || !store->m_filesToDownload.isEmpty()
        || !store->m_filesToUnlink.isEmpty()) {
        LOG_STANDARD << "Uploading:" << store->m_filesToUpload.size()
                     << "Downloading:" << store->m_filesToDownload.size()
                     << "Removing:" << store->m_filesToUnlink.size()
                     << "Examined:" << m_documentIds.size() << "documents"
                     << "Total Synced:" << m_remoteDataStore->documentsWithSyncedFiles().size();
    }
    m_documentIds.clear();
    m_queues.reset();
    m_driver->actionDone(this);
}

void PrepareFileSyncQueueSyncAction::prepareFileSyncQueue(Document::Pointer document)
{
    Queues queues(m_remoteDataStore);
    prepareFiles(document, &queues);
}

void PrepareFileSyncQueueSyncAction::prepareFiles(const Document::Pointer &document, Queues *queues)
{
    LOG_ASSERT(document, return );
    RemoteDataStore *store = m_remoteDataStore;
    const QList<DocumentFile> files = document->files();
    for (DocumentFile file : files) {
        const quint64 remoteId = store->remoteIdFromDocument(document);
        if (remoteId == 0) {
            // Waiting to be created on the server; its files follow once it is there.
            const RemoteEnums::RemoteStatusType status = store->m_documentSyncStatus.value(
                store->localIdFromDocument(document), RemoteEnums::RemoteStatusType(0));
            LOG_ASSERT(status == RemoteEnums::ObjectCreated, );
            continue;
        }

        RemoteFile entry;
        entry.documentId = remoteId;
        entry.document = document;
        const auto group = store->m_remoteGroupMap.constFind(document->group());
        entry.groupId
            = group == store->m_remoteGroupMap.cend() ? RemoteFile::NoGroup : group->remoteId;
        entry.hash = file.hash();

        const bool onServer = file.remoteFileState() == 1;
        if (file.isUnlinked()) {
            queues->download.remove(entry);
            queues->upload.remove(entry);
            queues->unlink.appendOnce(entry);
            continue;
        }
        // Whether the local copy is there now, not when the document was read.
        file.updateStatus();
        if (file.localFileState() == 1) {
            if (store->shouldTransferFiles(document, RemoteDataStore::UploadAttachments)) {
                if (!onServer) {
                    entry.uri = file.localFile();
                    queues->upload.appendOnce(entry);
                }
            } else if (onServer && store->userWantsToRemoveFile(document, &file)) {
                queues->unlink.appendOnce(entry);
            }
        } else if (onServer && !file.isDownloadRestricted()
            && store->shouldTransferFiles(document, RemoteDataStore::DownloadAttachments)) {
            entry.uri = file.remoteFile();
            queues->download.appendOnce(entry);
        }
    }
}
