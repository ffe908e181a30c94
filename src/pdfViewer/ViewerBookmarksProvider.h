#pragma once

#include "BookmarksProvider.h"

#include <shared/Factory.h>

#include <QFutureWatcher>
#include <QSet>

#include <memory>

class EntityAnnotation;
class EntityAnnotationProvider;
class PdfBackend;

// The outline of one PDF file at a time from both sources: the one stored in the file, read on
// the thread pool by a backend of its own, and the enrichment service's, from the entity
// provider's contents. A source is offered once its tree has an entry; a failed read or request
// simply leaves its source out. A new fetch drops everything of the file before.
class ViewerBookmarksProvider final : public BookmarksProvider
{
    Q_OBJECT
public:
    // The entity provider is used by this provider alone; its filter becomes outline entries.
    ViewerBookmarksProvider(const QSharedPointer<Factory<PdfBackend>> &backendFactory,
        const QSharedPointer<EntityAnnotationProvider> &entityProvider, QObject *parent = nullptr);
    // Waits for a running read of the file's outline.
    ~ViewerBookmarksProvider() override;

    void fetch(const QString &filePath, const QString &hash) override;
    void recordError(BookmarksProvider::SourceType source, const QString &hash) override;
    bool hasRecordedError(BookmarksProvider::SourceType source, const QString &hash) const override;

private Q_SLOTS:
    void updateBookmarks();
    void externalFetchFinished();
    void embeddedFetchFinished();
    void updateFetchStatus();

private:
    QSharedPointer<Factory<PdfBackend>> m_backendFactory;
    QSharedPointer<EntityAnnotationProvider> m_entityProvider;
    QSharedPointer<DocumentBookmarkNode> m_serviceRoot;
    QSharedPointer<DocumentBookmarkNode> m_embeddedRoot;
    QString m_filePath;
    QString m_fileHash;
    std::unique_ptr<QFutureWatcher<QSharedPointer<DocumentBookmarkNode>>> m_watcher;
    bool m_extractionRunning = false;
    QSet<QString> m_recordedErrors;
};

// Runs on a pool thread: the outline stored in the file, or null when it cannot be opened.
QSharedPointer<DocumentBookmarkNode> extractEmbeddedTableOfContents(
    const QSharedPointer<Factory<PdfBackend>> &factory, const QString &filePath);
// The entity's label leading to its region, with its children converted alike.
QSharedPointer<DocumentBookmarkNode> bookmarkNodeFromEntity(
    const QSharedPointer<EntityAnnotation> &entity);
