/*
 * Passes a lookup between the viewer and the page's script. A selection is stored, announced and
 * then searched for; an address to show is checked, stored and then requested; the log calls go
 * straight on to PdfViewerEventUtils.
 */
#include "JSViewerPopover.h"

#include "ViewerEntityEvents.h"

#include <localData/EventLog.h>

#include <QUrl>

using namespace Qt::StringLiterals;

JSViewerPopover::JSViewerPopover(EventLog *eventLog, QObject *parent)
    : QObject(parent)
    , m_eventLog(eventLog)
{
}

void JSViewerPopover::searchForEntity(const PdfTextSelector::Selection &selection)
{
    // The fields are set before selectionChanged(), which the three selection properties share: a
    // reader told earlier would mix the new text with the old offsets.
    m_lineRects = selection.lineRects;
    m_pageText = selection.text;
    m_selectionStart = selection.selectionStart;
    m_selectionLength = selection.selectionLength;
    Q_EMIT selectionChanged();
    Q_EMIT entitySearchRequested(selection.selectedText());
    Q_EMIT shrinkToContents();
}

void JSViewerPopover::showDefinition(const QString &uri)
{
    // The address comes from the page and, through it, from a service: nothing but a web
    // address may be opened from it.
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return;
    // The change signal is held back for the address already shown, but the request is not, so
    // choosing the same entity again still asks for its definition.
    if (m_entityUri != uri) {
        m_entityUri = uri;
        Q_EMIT entityUriChanged();
    }
    Q_EMIT definitionRequested(uri);
}

void JSViewerPopover::logEntitySearchFinished(
    const QString &query, int resultCount, const QString &topUri)
{
    // The helper takes the address before the count, the reverse of this slot's order.
    PdfViewerEventUtils::recordEntitySearchEvent(m_eventLog, query, topUri, resultCount);
}

void JSViewerPopover::logEntityBrowse(const QString &query, const QString &uri, int rank, int count)
{
    PdfViewerEventUtils::recordEntityViewEvent(m_eventLog, query, uri, rank, count);
}

void JSViewerPopover::logEntityPageVisit(
    const QString &query, const QString &uri, int rank, int count)
{
    PdfViewerEventUtils::recordEntityLinkClickEvent(m_eventLog, query, uri, rank, count);
}
