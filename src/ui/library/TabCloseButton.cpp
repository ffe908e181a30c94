/*
 * The button is its own event filter: mouse and hover events set a state, and the state picks the
 * image that is painted and measured. The filter returns false for the events it handles, so
 * QPushButton still gets them and clicks work.
 */
#include "TabCloseButton.h"

#include "LibraryImages.h"

#include <shared/Platform.h>

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

TabCloseButton::TabCloseButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(u"tabCloseButton"_s);
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        initLibraryImages();
        m_images[Normal] = QImage(u":/images/mac/tab-close-button-normal.png"_s);
        m_images[MouseOver] = QImage(u":/images/mac/tab-close-button-mouseover.png"_s);
        m_images[MouseDown] = QImage(u":/images/mac/tab-close-button-mousedown.png"_s);
    }
    // Brings the HoverEnter and HoverLeave events that the filter relies on.
    setAttribute(Qt::WA_Hover);
    // Mouse events end here and do not go on to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_MouseTracking);
    installEventFilter(this);
}

bool TabCloseButton::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_state = MouseDown;
        break;
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // With the left button held, dragging off the button shows the pointer-over image, and
        // dragging back shows the pressed one.
        if (mouse->buttons() & Qt::LeftButton)
            m_state = rect().contains(mouse->position().toPoint()) ? MouseDown : MouseOver;
        break;
    }
    case QEvent::HoverEnter:
        m_state = MouseOver;
        break;
    case QEvent::HoverLeave:
        m_state = Normal;
        break;
    default:
        // Leaves before update(): a paint event that asked for another paint would repaint without
        // end.
        return QPushButton::eventFilter(watched, event);
    }
    update();
    return false;
}

QSize TabCloseButton::sizeHint() const
{
    // Without images this is 0 by 0.
    return m_images[m_state].size();
}

void TabCloseButton::paintEvent(QPaintEvent *)
{
    const QImage &image = m_images[m_state];
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
