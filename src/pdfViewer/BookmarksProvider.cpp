/*
 * Holds the outline trees and the fetch status for the concrete providers, which fill them through
 * the protected setters while the views follow the signals.
 */
#include "BookmarksProvider.h"

BookmarksProvider::BookmarksProvider(QObject *parent)
    : QObject(parent)
{
}

double BookmarksProvider::score(SourceType source) const
{
    // value() gives a null pointer for an unknown source, so that source scores 0 just like one
    // whose stored root is null.
    const QSharedPointer<DocumentBookmarkNode> found = m_roots.value(source);
    return found ? found->countNodes(2) : 0;
}

QSharedPointer<DocumentBookmarkNode> BookmarksProvider::root(SourceType source) const
{
    return m_roots.value(source);
}

void BookmarksProvider::setRoot(SourceType source, const QSharedPointer<DocumentBookmarkNode> &root)
{
    m_roots.insert(source, root);
    Q_EMIT bookmarksChanged();
}

void BookmarksProvider::clear()
{
    m_roots.clear();
    Q_EMIT bookmarksChanged();
}

void BookmarksProvider::setFetchStatus(Status status)
{
    if (status == m_status)
        return;
    // The member changes before the signals go out, so slots already read the new status; the old
    // one is kept to tell whether a fetch has just ended.
    const Status old = m_status;
    m_status = status;
    Q_EMIT fetchStatusChanged(status);
    if (old == Fetching)
        Q_EMIT fetchFinished();
}
