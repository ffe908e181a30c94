#include "SplitterHandleFuzzer.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>

#include <cstdlib>

SplitterHandleFuzzer::SplitterHandleFuzzer(QSplitter *splitter)
    : QObject(splitter)
    , m_splitter(splitter)
{
    m_splitter->setAttribute(Qt::WA_Hover);
    m_splitter->installEventFilter(this);
}

// A cursor set here must not outlive the splitter it was set for.
SplitterHandleFuzzer::~SplitterHandleFuzzer()
{
    restoreCursor();
}

int SplitterHandleFuzzer::handlePosition(int index) const
{
    const QList<int> sizes = m_splitter->sizes();
    int position = 0;
    for (int i = 0; i < index && i < sizes.size(); ++i)
        position += sizes.at(i);
    return position;
}

int SplitterHandleFuzzer::handleAt(const QPoint &globalPosition) const
{
    const int x = m_splitter->mapFromGlobal(globalPosition).x();
    for (int k = 1; k < m_splitter->count(); ++k) {
        if (std::abs(x - handlePosition(k)) < m_margin)
            return k;
    }
    return -1;
}

void SplitterHandleFuzzer::restoreCursor()
{
    if (!m_cursorOverridden)
        return;
    QApplication::restoreOverrideCursor();
    m_cursorOverridden = false;
}

void SplitterHandleFuzzer::hoverMoved(const QPoint &globalPosition)
{
    if (handleAt(globalPosition) < 0) {
        restoreCursor();
        return;
    }
    // The pane's widget under the pointer gets the presses near the handle: watch it too.
    QWidget *under = QApplication::widgetAt(globalPosition);
    if (m_hookedWidget && m_hookedWidget != under) {
        m_hookedWidget->removeEventFilter(this);
        m_hookedWidget.clear();
    }
    if (under && under != m_hookedWidget && !qobject_cast<QSplitterHandle *>(under)) {
        under->installEventFilter(this);
        m_hookedWidget = under;
    }
    if (!m_cursorOverridden) {
        QApplication::setOverrideCursor(Qt::SplitHCursor);
        m_cursorOverridden = true;
    }
}

bool SplitterHandleFuzzer::mouseEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    const int handle = handleAt(global);
    if (handle < 0 && m_pressedHandle < 0)
        return false;
    const int pointerX = m_splitter->mapFromGlobal(global).x();
    if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedHandle = -1;
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedHandle = handle;
        if (handle < 0)
            return false;
        m_grabOffset = handlePosition(handle) - pointerX;
    }
    QSplitterHandle *target = m_splitter->handle(m_pressedHandle);
    if (!target)
        return false;
    // The handle takes the press at its own left edge and measures the moves from there, so it
    // follows the pointer at the distance it had from it. Sent at once: a queued mouse event
    // shares its point with the pointer device and would pick up the pointer's later position.
    QMouseEvent forwarded(event->type(), QPointF(0, 0),
        QPointF(m_grabOffset + global.x() + 2, global.y()), event->button(), event->buttons(),
        event->modifiers());
    QCoreApplication::sendEvent(target, &forwarded);
    return true;
}

bool SplitterHandleFuzzer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverLeave:
        if (watched == m_splitter)
            restoreCursor();
        break;
    case QEvent::HoverMove:
        if (watched == m_splitter && m_pressedHandle < 0) {
            auto *hover = static_cast<QHoverEvent *>(event);
            hoverMoved(m_splitter->mapToGlobal(hover->position().toPoint()));
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (watched == m_splitter || watched == m_hookedWidget)
            return mouseEvent(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
