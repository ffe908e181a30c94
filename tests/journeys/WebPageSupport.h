#pragma once

#include <common/WebPageScript.h>
#include <ui/web/WebView.h>

#include <QPoint>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Links of the pages a journey's web views show, found where the user sees them.
namespace Journey {

// Where the link with this text is on the page, in the view's coordinates; null when it is not
// there.
inline QPoint linkPosition(WebView *view, const QString &text)
{
    const QVariantList list = QuilleryTest::runInPage(view,
        QStringLiteral("(function () { var link = Array.from(document.links).find(function (l) {"
                       "  return l.textContent.trim() == '%1'; });"
                       "  if (!link) return null; var r = link.getBoundingClientRect();"
                       "  return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            .arg(text),
        5000)
                                  .toList();
    if (list.size() != 2)
        return QPoint();
    const qreal zoom = view->zoomFactor();
    return QPoint(qRound(list.at(0).toDouble() * zoom), qRound(list.at(1).toDouble() * zoom));
}

// Whether the page, once loaded, shows the link within the time given.
inline bool showsLink(WebView *view, const QString &text, int timeoutMs = 30000)
{
    return QTest::qWaitFor(
        [&] { return !view->page()->isLoading() && !linkPosition(view, text).isNull(); },
        timeoutMs);
}

// Clicks the link as the user does: the pointer moves there first. False when it is not shown.
inline bool clickLink(WebView *view, const QString &text)
{
    const QPoint link = linkPosition(view, text);
    if (link.isNull())
        return false;
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseMove(surface, link);
    QTest::mouseClick(surface, Qt::LeftButton, {}, link);
    return true;
}

} // namespace Journey
