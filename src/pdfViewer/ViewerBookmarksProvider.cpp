/*
 * Gathers two outlines that arrive independently and in either order. fetch() drops the old trees
 * and starts the file read and the entity request; each ends in its own slot, which stores a tree
 * and calls updateBookmarks() to offer what there is and refresh the status. Only
 * extractEmbeddedTableOfContents() runs on a pool thread, and its result comes back through the
 * watcher, so the members are not touched from there.
 */
#include "ViewerBookmarksProvider.h"

#include "EntityAnnotationProvider.h"

#include <localData/EntityAnnotation.h>
#include <localData/PdfLinkTarget.h>
#include <pdfnet/PdfBackend.h>

#include <QtConcurrent>

ViewerBookmarksProvider::ViewerBookmarksProvider(
    const QSharedPointer<Factory<PdfBackend>> &backendFactory,
    const QSharedPointer<EntityAnnotationProvider> &entityProvider, QObject *parent)
    : BookmarksProvider(parent)
    , m_backendFactory(backendFactory)
    , m_entityProvider(entityProvider)
    , m_watcher(std::make_unique<QFutureWatcher<QSharedPointer<DocumentBookmarkNode>>>())
{
    m_entityProvider->setFilter(
        EntityAnnotationProvider::EntityTypes { EntityAnnotation::Outline });
    connect(m_entityProvider.data(), &EntityAnnotationProvider::fetchStarted, this,
        &ViewerBookmarksProvider::updateFetchStatus);
    connect(m_entityProvider.data(), qOverload<>(&EntityAnnotationProvider::fetchFinished), this,
        &ViewerBookmarksProvider::externalFetchFinished);
    connect(m_watcher.get(), &QFutureWatcherBase::finished, this,
        &ViewerBookmarksProvider::embeddedFetchFinished);
}

ViewerBookmarksProvider::~ViewerBookmarksProvider()
{
    // The read holds copies of what it needs; waiting lets its backend go before the program's.
    m_watcher->disconnect(this);
    m_watcher->waitForFinished();
}

void ViewerBookmarksProvider::fetch(const QString &filePath, const QString &hash)
{
    m_filePath = filePath;
    m_fileHash = hash;
    m_serviceRoot.reset();
    m_embeddedRoot.reset();
    // The watcher is about to watch the new file: an earlier read's result is not taken.
    m_watcher->cancel();
    clear();

    // Without a path no read is started, and the outline can come from the service alone.
    if (!filePath.isEmpty()) {
        m_extractionRunning = true;
        m_watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
            extractEmbeddedTableOfContents, m_backendFactory, filePath));
    } else {
        m_extractionRunning = false;
    }
    m_entityProvider->fetch(hash, EntityAnnotationProvider::FetchContents);
    // Both trees were just reset, so this mainly brings the status up to date; without a path no
    // read will end later and do it.
    updateBookmarks();
}

// Errors are kept by hash alone, without the source, and fetch() does not clear them.
void ViewerBookmarksProvider::recordError(BookmarksProvider::SourceType, const QString &hash)
{
    m_recordedErrors.insert(hash);
}

bool ViewerBookmarksProvider::hasRecordedError(
    BookmarksProvider::SourceType, const QString &hash) const
{
    return m_recordedErrors.contains(hash);
}

void ViewerBookmarksProvider::updateBookmarks()
{
    // The tree is null until the read has ended, and stays null when the file could not be opened,
    // so the pointer is tested before its nodes are counted.
    if (m_embeddedRoot && m_embeddedRoot->countNodes(1) > 0)
        setRoot(Embedded, m_embeddedRoot);
    if (m_serviceRoot && m_serviceRoot->countNodes(1) > 0)
        setRoot(EnrichmentService, m_serviceRoot);
    // Comes after the trees, so that whoever is told that fetching has ended finds them already
    // set.
    updateFetchStatus();
}

void ViewerBookmarksProvider::externalFetchFinished()
{
    // The root is only a holder for the top entries. It is built anew from everything the provider
    // has, so a repeated signal replaces the tree instead of adding to it.
    auto root = QSharedPointer<DocumentBookmarkNode>::create();
    QList<QSharedPointer<DocumentBookmarkNode>> children;
    const auto entities = m_entityProvider->allEntities(
        EntityAnnotationProvider::EntityTypes { EntityAnnotation::Outline });
    children.reserve(entities.size());
    for (const QSharedPointer<EntityAnnotation> &entity : entities)
        children.append(bookmarkNodeFromEntity(entity));
    root->setChildren(children);
    m_serviceRoot = root;
    updateBookmarks();
}

// With an empty path fetch() cancels the old read without giving the watcher another future, so
// the end of the canceled one can still arrive here and has to be dropped.
void ViewerBookmarksProvider::embeddedFetchFinished()
{
    // A canceled read was replaced by the read of the new file: its result is not this file's.
    if (m_watcher->isCanceled() || !m_watcher->isFinished())
        return;
    // Cleared before updateBookmarks(), which derives the status from it; the other way round the
    // status would stay at Fetching.
    m_extractionRunning = false;
    const QFuture<QSharedPointer<DocumentBookmarkNode>> future = m_watcher->future();
    // result() may be called only when there is one; otherwise the embedded tree stays null.
    if (future.resultCount() > 0)
        m_embeddedRoot = future.result();
    updateBookmarks();
}

void ViewerBookmarksProvider::updateFetchStatus()
{
    // Fetching lasts until both sources are done: with the file read and the service still busy it
    // remains Fetching. A failed source also ends in FetchSuccess, just without a tree.
    setFetchStatus(m_extractionRunning || m_entityProvider->isFetching() ? Fetching : FetchSuccess);
}

QSharedPointer<DocumentBookmarkNode> extractEmbeddedTableOfContents(
    const QSharedPointer<Factory<PdfBackend>> &factory, const QString &filePath)
{
    // Created, used and released on the pool thread, so the factory has to allow create() there.
    const QSharedPointer<PdfBackend> backend = factory->create();
    if (!backend || !backend->openFile(filePath, nullptr))
        return {};
    return backend->extractTableOfContents();
}

QSharedPointer<DocumentBookmarkNode> bookmarkNodeFromEntity(
    const QSharedPointer<EntityAnnotation> &entity)
{
    auto node = QSharedPointer<DocumentBookmarkNode>::create();
    node->setTitle(entity->label());
    // A region may consist of several rectangles, but a bookmark has one target: the rectangle
    // bounding them, on the page it names.
    const PdfRect bounds = PdfRect::boundingRect(entity->region());
    node->setTarget(PdfLinkTarget(PdfLinkTarget::RectTarget, bounds.pageNumber(), bounds.rect()));
    QList<QSharedPointer<DocumentBookmarkNode>> children;
    const QList<QSharedPointer<EntityAnnotation>> entityChildren = entity->children();
    // Converts depth first and ends at entities without children, so the entity tree must not
    // contain a cycle.
    for (const QSharedPointer<EntityAnnotation> &child : entityChildren)
        children.append(bookmarkNodeFromEntity(child));
    node->setChildren(children);
    return node;
}
