/*
 * Paints the footer's handle: an image from the compiled-in resources, then the separator lines to
 * its right. Measuring and painting both load the image through dragHandle(), which registers the
 * resources first.
 */
#include "FooterDividerHandle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initLibraryWidgetsResource()
{
    Q_INIT_RESOURCE(LibraryWidgets);
}

QString FooterDividerHandle::m_dragHandleResource = u":/icons/misc/actions/drag-handle.png"_s;

namespace {

QPixmap dragHandle()
{
    // The static initialiser runs once, on the first call, so the resource is there before the
    // first load.
    static const bool registered = [] {
        initLibraryWidgetsResource();
        return true;
    }();
    Q_UNUSED(registered);
    return QPixmap(FooterDividerHandle::m_dragHandleResource);
}

} // namespace

FooterDividerHandle::FooterDividerHandle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
{
}

void FooterDividerHandle::setHandleVisible(bool visible)
{
    m_handleVisible = visible;
    update();
}

int FooterDividerHandle::handleWidth()
{
    // With an image 10 pixels wide this is 10 + 3 + 3 = 16.
    return dragHandle().width() + separatorLinesWidth() + m_separation;
}

void FooterDividerHandle::paintSeparatorLines(QPainter *painter, int x)
{
    const int height = painter->device() ? painter->device()->height() : 0;
    painter->save();
    painter->setPen(QColor(255, 255, 255, 160));
    // Light at x and x + 2, dark at x + 1: the three pixels of separatorLinesWidth().
    painter->drawLine(x, 0, x, height);
    painter->drawLine(x + 2, 0, x + 2, height);
    painter->setPen(QColor(0, 0, 0, 70));
    painter->drawLine(x + 1, 0, x + 1, height);
    painter->restore();
}

void FooterDividerHandle::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (!m_handleVisible)
        return;
    QPainter painter(this);
    const QPixmap image = dragHandle();
    painter.drawPixmap(0, (height() - image.height()) / 2 + m_imageOffset, image);
    paintSeparatorLines(&painter, image.width() + m_separation);
}
