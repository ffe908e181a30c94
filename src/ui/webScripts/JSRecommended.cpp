/*
 * Answers the page's questions about its collection and forwards its requests. Both counts first
 * call selectCollection(), which points a filter this object does not own at the collection, so
 * even counting changes what that filter shows. Fetches go to the remote data store, sidebar
 * requests out as signals.
 */
#include "JSRecommended.h"

#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Document.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <sync/RemoteDataStore.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

JSRecommended::JSRecommended(FolderDocumentsFilter *documentsFilter,
    RecommendationsFilter *recommendationsFilter, QObject *parent)
    : JSDataStore(parent)
    , m_documentsFilter(documentsFilter)
    , m_recommendationsFilter(recommendationsFilter)
{
}

quint64 JSRecommended::remoteIdFromText(const QString &text)
{
    // toULongLong() alone would also take a leading plus sign or surrounding blanks.
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    if (!digits.match(text).hasMatch())
        return 0;
    bool ok = false;
    const quint64 id = text.toULongLong(&ok, 10);
    // Digits beyond 64 bits fail: 18446744073709551615 is still an id, 18446744073709551616 gives
    // 0.
    return ok ? id : 0;
}

bool JSRecommended::selectCollection()
{
    if (!m_documentsFilter || !m_recommendationsFilter)
        return false;
    m_documentsFilter->setFilterObject(m_recommendationsFilter->parentFilter());
    // Has to precede any reading of rows, as both counts use rowCount() straight afterwards.
    m_documentsFilter->ensureUpToDate();
    return true;
}

int JSRecommended::documentCount()
{
    return selectCollection() ? m_documentsFilter->rowCount() : 0;
}

int JSRecommended::unsyncedDocumentCount()
{
    RemoteDataStore *store = remoteDataStore();
    if (!store || !selectCollection())
        return 0;
    int unsynced = 0;
    const int rows = m_documentsFilter->rowCount();
    for (int row = 0; row < rows; ++row) {
        const Document::Pointer document
            = m_documentsFilter->index(row, 0).data(Qt::UserRole).value<Document::Pointer>();
        // Rows that carry no document are passed over and not counted as unsynchronised.
        if (document && !store->isDocumentSynced(document))
            ++unsynced;
    }
    return unsynced;
}

void JSRecommended::fetchRemoteDocument(const QString &remoteId)
{
    RemoteDataStore *store = remoteDataStore();
    if (!store)
        return;
    const quint64 id = remoteIdFromText(remoteId);
    // No server document has id 0: a text that names no id fetches nothing.
    if (id == 0)
        return;
    store->fetchRemoteDocument(id);
    store->downloadFileForDocument(id);
}

void JSRecommended::openSidebar(bool forceVisible)
{
    Q_EMIT openSidebarRequested(forceVisible);
}

void JSRecommended::openSidebar()
{
    openSidebar(false);
}

void JSRecommended::closeSidebar()
{
    Q_EMIT closeSidebarRequested();
}

bool JSRecommended::isSidebarOpen()
{
    bool answer = false;
    // Without a receiver the answer stays false. A queued receiver would write through the pointer
    // after this variable is gone.
    Q_EMIT sidebarOpenAsked(&answer);
    return answer;
}

bool JSRecommended::isSidebarVisible()
{
    bool answer = false;
    Q_EMIT sidebarVisibleAsked(&answer);
    return answer;
}

void JSRecommended::refreshSidebar()
{
    Q_EMIT refreshSidebarRequested();
}
