#include "ImportJobCollection.h"

#include "AddImportedDocumentsJob.h"
#include "DuplicateFinderJob.h"
#include "ImportJob.h"
#include "SearchEngineDuplicateFinder.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>
#include <quillery/WallClockTimer.h>
#include <shared/DebugLog.h>

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// New documents stored in one turn of the window: a slice of a long list.
constexpr qsizetype AddedSliceDocuments = 200;

} // namespace

ImportJobCollection::ImportJobCollection(const QList<ImportJob *> &jobs, Filter *filter,
    DocumentCopyMovePolicy *policy, DataStore *store, QObject *parent)
    : QObject(parent)
    , m_filter(filter)
    , m_policy(policy)
    , m_store(store)
{
    watchParentOf(filter);
    addJobs(jobs);
}

ImportJobCollection::~ImportJobCollection()
{
    // removeObserver reports documentRemoved back, which edits the set.
    const QSet<Document::Pointer> documents = m_documents;
    for (const Document::Pointer &document : documents)
        document->removeObserver(this);
    if (m_duplicateFinder)
        m_duplicateFinder->waitForFinished();
    for (auto it = m_pendingSearches.cbegin(); it != m_pendingSearches.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->cancel();
        it.key()->deleteLater();
    }
    // The tracker that follows it lets go of it at its end.
    if (m_addingJob) {
        m_addingJob->disconnect(this);
        m_addingJob->finish();
    }
}

void ImportJobCollection::addJobs(const QList<ImportJob *> &jobs)
{
    for (ImportJob *job : jobs) {
        // A null job would never finish and the batch would never report completion.
        LOG_ASSERT(job, continue);
        const QPointer<ImportJob> guard(job);
        connect(job, &ImportJob::importCompleted, this,
            [this, guard](const QList<Document::Pointer> &documents) {
                watchedJobImportCompleted(guard, documents);
            });
        connect(job, &ImportJob::importExistingDocuments, this,
            [this, guard](const QStringList &uuids) { watchedJobImportExisting(guard, uuids); });
        connect(job, &WorkerJob::finished, this, [this, job] { watchedJobFinished(job); });
        m_jobs.append(job);
    }
}

void ImportJobCollection::setDuplicateFinder(SearchEngineDuplicateFinder *finder)
{
    if (finder == m_duplicateFinder)
        return;
    if (m_duplicateFinder)
        m_duplicateFinder->deleteLater();
    m_duplicateFinder = finder;
    if (finder)
        finder->setParent(this);
}

bool ImportJobCollection::allTasksFinished() const
{
    return m_jobs.isEmpty() && m_pendingSearches.isEmpty() && m_slicesToAdd.isEmpty();
}

void ImportJobCollection::documentRemoved(Document::Pointer document)
{
    m_documents.remove(document);
}

QString ImportJobCollection::primaryFileHash(const Document::Pointer &document)
{
    if (!document)
        return {};
    const QList<DocumentFile> files = document->files();
    return files.isEmpty() ? QString() : files.first().hash();
}

bool ImportJobCollection::relinkMissingFiles(
    const Document::Pointer &document, const QString &hash, const QUrl &url)
{
    if (!document || hash.isEmpty())
        return false;
    QList<DocumentFile> files = document->files();
    bool matched = false;
    bool changed = false;
    for (DocumentFile &file : files) {
        if (file.hash() != hash)
            continue;
        matched = true;
        const bool present = file.localFileState() == 1 && QFileInfo::exists(file.localFilePath())
            && !file.isUnlinked();
        if (!present) {
            file.setLocalFile(url);
            file.setUnlinked(false);
            changed = true;
        }
    }
    if (changed)
        document->setFiles(files);
    return matched;
}

void ImportJobCollection::watchedJobImportCompleted(
    ImportJob *job, const QList<Document::Pointer> &documents)
{
    startDuplicateSearch(documents, ImportTask { job ? job->url(false) : QUrl() });
}

void ImportJobCollection::watchedJobImportExisting(ImportJob *job, const QStringList &uuids)
{
    Group *group = m_filter ? m_filter->ascendToGroup() : nullptr;
    Document::Pointer chosen;
    if (m_store) {
        QList<Document::Pointer> holders;
        for (const QString &uuid : uuids) {
            if (const Document::Pointer document = m_store->documentFromUuid(uuid))
                holders.append(document);
        }
        // A copy in the trash is taken only when every copy is there, as for duplicates.
        const auto inUse = [](const Document::Pointer &document) {
            return !document->fieldValue<bool>(Document::DeletionPendingField);
        };
        const bool anyInUse = std::any_of(holders.cbegin(), holders.cend(), inUse);
        for (const Document::Pointer &document : std::as_const(holders)) {
            if (document->group() == group && (!anyInUse || inUse(document))) {
                chosen = document;
                break;
            }
        }
        if (!chosen && !uuids.isEmpty()) {
            chosen = m_store->documentFromUuid(uuids.first());
            if (chosen && anyInUse && !inUse(chosen))
                chosen = *std::find_if(holders.cbegin(), holders.cend(), inUse);
        }
    }
    QList<Document::Pointer> documents;
    if (chosen) {
        // The file added again is where the library's copy went: an attachment whose file is
        // gone now points at it.
        if (job && job->url(false).isLocalFile())
            relinkMissingFiles(chosen, job->contentHash(), job->url(false));
        documents.append(chosen);
    }
    startDuplicateSearch(documents, ImportTask { job ? job->url(false) : QUrl() });
}

void ImportJobCollection::watchedJobFinished(ImportJob *job)
{
    m_jobs.removeOne(job);
    reportIfFinished();
}

void ImportJobCollection::startDuplicateSearch(
    const QList<Document::Pointer> &documents, const ImportTask &task)
{
    if (!m_duplicateFinder) {
        finishImport(documents);
        return;
    }
    DuplicateFinderJob *search = m_duplicateFinder->findDuplicates(documents);
    LOG_ASSERT(search, finishImport(documents); return );
    connect(
        search, &WorkerJob::finished, this, [this, search] { finishedDuplicateSearch(search); });
    search->setPriority(-1);
    ImportTask pending = task;
    pending.documentCount = int(documents.size());
    m_pendingSearches.insert(search, pending);
    Q_EMIT duplicateSearchStarted(search);
    search->start();
}

void ImportJobCollection::finishedDuplicateSearch(DuplicateFinderJob *search)
{
    const ImportTask task = m_pendingSearches.value(search);
    const QUrl url = task.url;
    // A cancelled search holds the results of the entries it reached: the user stopped the
    // import, so none of them is linked or added.
    const QList<Document::Pointer> documents = search->isCanceled()
        ? QList<Document::Pointer>()
        : processDuplicateSearchResults(search, url);
    if (search->isCanceled() && task.documentCount > 0)
        Q_EMIT documentsNotImported(task.documentCount);
    // Known documents imported into an entry that did not hold them go into it (a folder, the
    // favourites): that is something the import did.
    Filter *target = reportsKnownDocumentsPutIn() ? m_filter.data() : nullptr;
    const Group *group = target ? target->ascendToGroup() : nullptr;
    if (group && group->isReadOnly())
        target = nullptr;
    QStringList known;
    QSet<Document::Pointer> filed;
    for (const Document::Pointer &document : documents) {
        if (!document || !document->group())
            continue;
        // An entry without a title is known to the user by its citation key.
        const QString title = document->fieldValue<QString>(Document::TitleField);
        known.append(
            title.isEmpty() ? document->fieldValue<QString>(Document::CitationKeyField) : title);
        if (target && !target->accepts(document))
            filed.insert(document);
    }
    if (!known.isEmpty())
        Q_EMIT documentsAlreadyInLibrary(known);
    if (!filed.isEmpty())
        Q_EMIT documentsAlreadyInLibraryFiled(
            target->data(Qt::DisplayRole).toString(), int(filed.size()));
    finishImport(documents);
    search->deleteLater();
    m_pendingSearches.remove(search);
    reportIfFinished();
}

QList<Document::Pointer> ImportJobCollection::processDuplicateSearchResults(
    DuplicateFinderJob *search, const QUrl &url)
{
    QList<Document::Pointer> documents;
    const QVector<SearchEngineDuplicateFinder::DuplicateResult> results = search->results();
    for (const SearchEngineDuplicateFinder::DuplicateResult &result : results) {
        if (!result.document)
            continue;
        if (result.candidates.isEmpty()) {
            documents.append(result.document);
            continue;
        }
        bool keep = true;
        // A library document from the existing-file path is linked as it is: a duplicate
        // without files receives its files, and one with other files declines.
        linkFileToExistingDocuments(
            result.document, result.candidates, primaryFileHash(result.document), url, &keep);
        documents.append(
            keep ? closestDocument(result.document, result.candidates) : result.document);
    }
    return documents;
}

void ImportJobCollection::linkFileToExistingDocuments(const Document::Pointer &imported,
    const QList<Document::Pointer> &existing, const QString &hash, const QUrl &url,
    bool *keep) const
{
    int declined = 0;
    for (const Document::Pointer &document : existing) {
        if (!document)
            continue;
        if (relinkMissingFiles(document, hash, url))
            continue;
        QList<DocumentFile> files = document->files();
        if (!imported) {
            files.append(DocumentFile(hash, url, QUrl()));
            document->setFiles(files);
        } else if (files.isEmpty()) {
            files.append(imported->files());
            document->setFiles(files);
        } else {
            ++declined;
        }
    }
    if (keep && declined > 0 && declined == existing.size())
        *keep = false;
}

Document::Pointer ImportJobCollection::closestDocument(
    const Document::Pointer &, const QList<Document::Pointer> &candidates) const
{
    if (candidates.isEmpty())
        return {};
    Group *targetGroup = m_filter ? m_filter->ascendToGroup() : nullptr;
    const auto inTrash = [](const Document::Pointer &document) {
        return !document || document->fieldValue<bool>(Document::DeletionPendingField);
    };
    Document::Pointer choice = candidates.first();
    for (const Document::Pointer &candidate : candidates) {
        if (!candidate)
            continue;
        // A copy in the trash is taken only when every copy is there: the import would bring
        // back what the user deleted, and leave the copy in use unlinked.
        if (inTrash(candidate) != inTrash(choice)) {
            if (!inTrash(candidate))
                choice = candidate;
            continue;
        }
        if (candidate->group() == targetGroup) {
            choice = candidate;
        } else if (candidate->fieldValue<bool>(Document::ConfirmedField)
            && !(choice && choice->fieldValue<bool>(Document::ConfirmedField))) {
            choice = candidate;
        }
    }
    return choice;
}

void ImportJobCollection::finishImport(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents) {
        if (document && !m_documents.contains(document)) {
            document->addObserver(this);
            m_documents.insert(document);
        }
    }
    // Each new document is stored as it is added, in the window's turn: twelve thousand of a
    // long list held the window for a second. A long list goes in a slice a turn, after what
    // is still waiting; entries that stand for one library document name it once in all.
    QList<Document::Pointer> unique;
    unique.reserve(documents.size());
    QSet<Document::Pointer> seen;
    for (const Document::Pointer &document : documents) {
        if (document && !seen.contains(document)) {
            seen.insert(document);
            unique.append(document);
        }
    }
    const bool waiting = !m_slicesToAdd.isEmpty();
    for (qsizetype at = 0; at < unique.size(); at += AddedSliceDocuments)
        m_slicesToAdd.append(unique.mid(at, AddedSliceDocuments));
    if (m_slicesToAdd.size() > 1 || m_addingJob) {
        if (!m_addingJob) {
            m_addingJob = new AddImportedDocumentsJob(this);
            m_addingJob->setPriority(-1);
            m_addingJob->setAutoDelete(true);
            connect(m_addingJob, &WorkerJob::canceled, this, &ImportJobCollection::cancelAdding);
            m_documentsToAdd = 0;
            m_documentsAdded = 0;
            for (const QList<Document::Pointer> &slice : std::as_const(m_slicesToAdd))
                m_documentsToAdd += int(slice.size());
            Q_EMIT addingStarted(m_addingJob);
        } else {
            m_documentsToAdd += int(unique.size());
        }
        reportAdding();
    }
    if (!waiting)
        addNextSlice(false);
}

void ImportJobCollection::addWaitingDocuments()
{
    if (m_slicesToAdd.isEmpty())
        return;
    while (m_slicesToAdd.size() > 1) {
        addToFilter(m_slicesToAdd.constFirst(), nullptr, nullptr);
        m_documentsAdded += int(m_slicesToAdd.constFirst().size());
        m_slicesToAdd.removeFirst();
    }
    // The last one reports the batch's end; the turn already asked for finds nothing left.
    addNextSlice(true);
}

void ImportJobCollection::addNextSlice(bool deferred)
{
    if (m_slicesToAdd.isEmpty())
        return;
    const QList<Document::Pointer> slice = m_slicesToAdd.constFirst();
    WallClockTimer timer(u"finishImport"_s);
    addToFilter(slice, nullptr, nullptr);
    timer.update(u"adding %1 documents to database"_s.arg(slice.size()));
    m_slicesToAdd.removeFirst();
    m_documentsAdded += int(slice.size());
    reportAdding();
    if (!m_slicesToAdd.isEmpty())
        QTimer::singleShot(0, this, [this] { addNextSlice(true); });
    else if (deferred)
        reportIfFinished(); // added in a turn of its own: nobody else asks
    // After the batch's end: the window tells the import's outcome once no job is left, and
    // waits for the documents to be selected first only while they are still coming.
    endAdding();
}

void ImportJobCollection::reportAdding()
{
    if (!m_addingJob)
        return;
    m_addingJob->setProgress(m_documentsAdded, m_documentsToAdd);
}

void ImportJobCollection::endAdding()
{
    if (!m_addingJob || !m_slicesToAdd.isEmpty())
        return;
    AddImportedDocumentsJob *job = m_addingJob;
    m_addingJob = nullptr;
    job->disconnect(this);
    job->finish();
}

void ImportJobCollection::cancelAdding()
{
    // What is added stays; the rest was read, not imported. A library document that a
    // duplicate search put in a new one's place stays where it was.
    int notAdded = 0;
    for (const QList<Document::Pointer> &slice : std::as_const(m_slicesToAdd)) {
        for (const Document::Pointer &document : slice) {
            if (!document->group())
                ++notAdded;
            if (m_documents.contains(document))
                document->removeObserver(this); // reports documentRemoved back
            m_documents.remove(document);
        }
    }
    m_slicesToAdd.clear();
    if (notAdded > 0)
        Q_EMIT documentsNotImported(notAdded);
    reportIfFinished();
    endAdding();
}

void ImportJobCollection::addToFilter(
    const QList<Document::Pointer> &documents, WorkerJob *job, Filter *filter)
{
    Filter *target = filter ? filter : m_filter.data();
    if (!target)
        return;
    Group *group = target->ascendToGroup();
    if (group && group->isReadOnly())
        return;
    QList<Document::Pointer> libraryDocuments;
    QList<Document::Pointer> newDocuments;
    // Entries that stand for one library document name it once each: it is added, copied or
    // moved once.
    QSet<Document::Pointer> seen;
    for (const Document::Pointer &document : documents) {
        if (!document || seen.contains(document))
            continue;
        seen.insert(document);
        (document->group() ? libraryDocuments : newDocuments).append(document);
    }
    if (!newDocuments.isEmpty())
        target->accept(newDocuments);
    if (!libraryDocuments.isEmpty()) {
        if (m_policy)
            (void)m_policy->addToFilter(libraryDocuments, target, nullptr);
        else
            target->accept(libraryDocuments);
    }
    if (job && !libraryDocuments.isEmpty())
        job->setSummary(
            QT_TRANSLATE_NOOP("ImportJobCollection", "%n documents are already in your library"),
            int(libraryDocuments.size()));
}

void ImportJobCollection::filterRemovalRequested(Filter *filter)
{
    if (!filter || !m_filter)
        return;
    // Removing a folder takes its sub-folders out of the library with it: the target then goes
    // with any of its ancestors, and the documents go to the nearest filter that stays.
    bool enclosesTarget = false;
    for (Filter *ancestor = m_filter; ancestor; ancestor = ancestor->parentFilter()) {
        if (ancestor == filter) {
            enclosesTarget = true;
            break;
        }
    }
    if (!enclosesTarget)
        return;
    m_filter = filter->parentFilter();
    watchParentOf(m_filter);
}

void ImportJobCollection::watchParentOf(Filter *filter)
{
    stopWatchingAncestors();
    for (Filter *parent = filter ? filter->parentFilter() : nullptr; parent;
         parent = parent->parentFilter()) {
        connect(parent, &Filter::aboutToRemoveChildFilter, this,
            &ImportJobCollection::filterRemovalRequested, Qt::UniqueConnection);
        m_watchedAncestors.append(parent);
    }
}

void ImportJobCollection::stopWatchingAncestors()
{
    for (const QPointer<Filter> &ancestor : std::as_const(m_watchedAncestors)) {
        if (ancestor)
            disconnect(ancestor, &Filter::aboutToRemoveChildFilter, this,
                &ImportJobCollection::filterRemovalRequested);
    }
    m_watchedAncestors.clear();
}

void ImportJobCollection::reportIfFinished()
{
    if (allTasksFinished())
        Q_EMIT allJobsFinished(m_documents.values());
}
