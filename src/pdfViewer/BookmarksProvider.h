#pragma once

#include <data/models/DocumentBookmarkNode.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The outline (table of contents) of one PDF file from each source that has one, for the
// outline's views: a tree per source, a fetch status and a score that tells the richer tree.
// A root stands for the whole outline; its children are the top-level entries. GUI thread.
class BookmarksProvider : public QObject
{
    Q_OBJECT
public:
    enum Status {
        NotFetched = 0,
        Fetching = 1,
        FetchSuccess = 2,
        FetchError = 3,
    };
    Q_ENUM(Status)

    enum SourceType {
        NoSource = 0,
        Embedded = 1, // the outline stored in the file
        EnrichmentService = 2, // the outline the enrichment service found in the text
    };
    Q_ENUM(SourceType)

    explicit BookmarksProvider(QObject *parent = nullptr);

    // The entries down to three levels below the root; 0 for a source without a tree.
    double score(SourceType source) const;

public Q_SLOTS:
    virtual void fetch(const QString &filePath, const QString &hash) = 0;
    // Remembers that the user reported a problem with the outline of the file.
    virtual void recordError(BookmarksProvider::SourceType source, const QString &hash) = 0;
    virtual bool hasRecordedError(
        BookmarksProvider::SourceType source, const QString &hash) const = 0;
    // Null for a source without a tree.
    QSharedPointer<DocumentBookmarkNode> root(BookmarksProvider::SourceType source) const;
    BookmarksProvider::Status fetchStatus() const { return m_status; }
    QList<BookmarksProvider::SourceType> availableSources() const { return m_roots.keys(); }

Q_SIGNALS:
    void fetchStatusChanged(BookmarksProvider::Status status);
    // After fetchStatusChanged() when the status leaves Fetching.
    void fetchFinished();
    void bookmarksChanged();

protected:
    void setRoot(SourceType source, const QSharedPointer<DocumentBookmarkNode> &root);
    void clear();
    void setFetchStatus(Status status);

private:
    Status m_status = NotFetched;
    QHash<SourceType, QSharedPointer<DocumentBookmarkNode>> m_roots;
};

Q_DECLARE_METATYPE(BookmarksProvider::SourceType)
