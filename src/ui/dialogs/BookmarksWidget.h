#pragma once

#include <localData/EnrichmentStatusCache.h>
#include <localData/Event.h>
#include <localData/PdfLinkTarget.h>
#include <pdfViewer/BookmarksProvider.h>

#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class CompactLabel;
class DocumentBookmarksModel;
class EventLog;
class NotificationBar;
class QComboBox;
class QModelIndex;
class QTreeView;

// The outline pane of the details pane: the table of contents of one PDF file, from the file
// itself or as the enrichment service extracted it, whichever is richer unless the user picks
// the other. Selecting an entry asks for its target; a bad extracted outline can be reported.
// It keeps the file's outline status in the shared status cache and records its usage events.
class BookmarksWidget final : public QWidget
{
    Q_OBJECT
public:
    // Takes the provider (may be null).
    BookmarksWidget(BookmarksProvider *provider,
        const QSharedPointer<EnrichmentStatusCache> &statusCache, QWidget *parent = nullptr);
    ~BookmarksWidget() override;

    // Takes the provider and deletes the one before.
    void setBookmarkProvider(BookmarksProvider *provider);
    BookmarksProvider *bookmarkProvider() const { return m_provider; }
    // Empty texts: no file.
    void setFile(const QString &filePath, const QString &fileHash);
    QString filePath() const { return m_filePath; }
    QString fileHash() const { return m_fileHash; }
    // Not owned; null goes back to the no-op log.
    void setEventLog(EventLog *log);
    void refresh();
    // For the tree's current entry; nothing without one.
    void recordItemSelection(Event::Type type);
    BookmarksProvider::SourceType currentSource() const;
    Event createEvent(Event::Type type) const;
    void recordViewContents();

    QTreeView *treeView() const { return m_tree; }
    QComboBox *sourceBox() const { return m_sourceBox; }
    CompactLabel *reportLink() const { return m_reportLink; }
    NotificationBar *notificationBar() const { return m_notificationBar; }
    DocumentBookmarksModel *model() const { return m_model; }

Q_SIGNALS:
    void bookmarkSelected(const PdfLinkTarget &target);
    void bookmarkDoubleClicked(const PdfLinkTarget &target);
    void bookmarksAvailableChanged(bool available);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void currentBookmarkChanged(const QModelIndex &index);
    void bookmarkDoubleClicked(const QModelIndex &index);
    void updateSourceList();
    void updateStatus();
    void availabilityChanged(const QString &fileHash, const EnrichmentStatusCache::Entry &entry);
    void reportProblem();
    void sourceChanged();

private:
    EventLog *eventLog() const;
    BookmarksProvider *providerForFile() const;

    DocumentBookmarksModel *m_model;
    QTreeView *m_tree;
    NotificationBar *m_notificationBar;
    QComboBox *m_sourceBox = nullptr;
    CompactLabel *m_reportLink = nullptr;
    BookmarksProvider *m_provider = nullptr;
    QString m_filePath;
    QString m_fileHash;
    // The hash of the file the provider was last asked to fetch.
    QString m_fetchedHash;
    QSharedPointer<EnrichmentStatusCache> m_statusCache;
    QPointer<EventLog> m_eventLog;
};
