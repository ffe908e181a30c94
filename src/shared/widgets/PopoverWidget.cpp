/*
 * Shows a content widget in a rounded, shadowed bubble whose arrow points at a target widget,
 * either as a window of its own or as a child of its parent. popup() stores the target, watches
 * the whole application's events, places the bubble and fades it in; dismiss() or the target's
 * destruction leads to releaseTarget(), which fades out and forgets the target. A set m_target is
 * what marks the popover as active. Moves and resizes run adjustPosition() again, which picks the
 * arrow's side, and margins, outline and painting follow from that.
 */
#include "PopoverWidget.h"

#include "GhostWidget.h"
#include "StyleUtils.h"

#include <shared/DebugLog.h>
#include <shared/Platform.h>
#include <shared/logging.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room left on each side of the body for shadow and arrow. It must stay larger than arrowDepth,
// which outlineMargins() takes out of it.
constexpr int shadowMargin = 20;
constexpr int arrowDepth = 7;
constexpr double cornerRadius = 3;
constexpr int targetDistance = 2;
const QPoint shadowOffset(0, 0);
constexpr int shadowBlurRadius = 20;

} // namespace

Qt::WindowFlags popoverWindowFlags()
{
    // Bypassing the X11 window manager leaves the placement to adjustPosition() and keeps
    // decorations off.
    if (Platform::operatingSystem() == Platform::Linux)
        return Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint;
    return Qt::Tool | Qt::FramelessWindowHint;
}

bool isVerticalArrow(Qt::ArrowType arrow)
{
    return arrow == Qt::UpArrow || arrow == Qt::DownArrow;
}

bool isHorizontalArrow(Qt::ArrowType arrow)
{
    return arrow == Qt::LeftArrow || arrow == Qt::RightArrow;
}

// An object counts as its own child here, which the callers rely on to include the target and the
// popover themselves. A null object or ancestor gives false.
bool isChildOf(QObject *object, QObject *ancestor)
{
    for (QObject *current = object; current; current = current->parent()) {
        if (current == ancestor)
            return true;
    }
    return false;
}

// rect includes the strip for the arrow, and the body is what remains. For a rect of 100 by 50 at
// (0, 0), radius 3, size 7 and an up arrow wanted at x = 5, d is 13, so the tip moves to x = 13;
// the body's top drops to 7 and the tip lands at y = 0. The strip is arrowSize deep but the arrow
// is drawn arrowDepth deep, so the tip meets the edge of rect only when the two are equal, as
// outlinePath() passes them.
QPainterPath roundRectWithArrowOutline(
    const QRect &rect, double radius, Qt::ArrowType arrow, QPoint arrowPos, double arrowSize)
{
    int left = rect.left();
    int top = rect.top();
    int right = rect.right();
    int bottom = rect.bottom();
    // The tip keeps clear of the rounded corners.
    const int d = int(radius + 10);
    // The lower limit is applied last: in a rect too narrow for both, the tip sits at left + d.
    int x = std::max(std::min(arrowPos.x(), right - d), left + d);
    int y = std::max(std::min(arrowPos.y(), bottom - d), top + d);
    const int size = int(arrowSize);
    switch (arrow) {
    case Qt::UpArrow:
        top += size;
        y = top;
        break;
    case Qt::DownArrow:
        bottom -= size;
        y = bottom;
        break;
    case Qt::LeftArrow:
        left += size;
        x = left;
        break;
    case Qt::RightArrow:
        right -= size;
        x = right;
        break;
    default:
        break;
    }
    const int diameter = int(2 * radius);
    const int a = arrowDepth;

    QPainterPath path;
    // The path runs clockwise from the top left, so each arrow lists its points in that direction:
    // left to right on top, right to left at the bottom. Qt counts angles counterclockwise, hence
    // the sweeps of -90.
    path.moveTo(left + radius, top);
    if (arrow == Qt::UpArrow) {
        path.lineTo(x - a, y);
        path.lineTo(x, y - a);
        path.lineTo(x + a, y);
    }
    path.lineTo(right - radius, top);
    path.arcTo(QRectF(int(right - 2 * radius), top, diameter, diameter), 90, -90);
    if (arrow == Qt::RightArrow) {
        path.lineTo(x, y - a);
        path.lineTo(x + a, y);
        path.lineTo(x, y + a);
    }
    path.lineTo(right, bottom - radius);
    path.arcTo(
        QRectF(int(right - 2 * radius), int(bottom - 2 * radius), diameter, diameter), 0, -90);
    if (arrow == Qt::DownArrow) {
        path.lineTo(x + a, y);
        path.lineTo(x, y + a);
        path.lineTo(x - a, y);
    }
    path.lineTo(left + radius, bottom);
    path.arcTo(QRectF(left, int(bottom - 2 * radius), diameter, diameter), 270, -90);
    if (arrow == Qt::LeftArrow) {
        path.lineTo(x, y + a);
        path.lineTo(x - a, y);
        path.lineTo(x, y - a);
    }
    path.lineTo(left, top + radius);
    path.arcTo(QRectF(left, top, diameter, diameter), 180, -90);
    path.closeSubpath();
    return path;
}

PopoverWidget::PopoverWidget(PopoverWidget::PopoverContainer container, QWidget *parent)
    : QWidget(parent, container == WindowContainer ? popoverWindowFlags() : Qt::WindowFlags())
    , m_ghostWidget(new GhostWidget(this))
    , m_stack(new QStackedLayout)
    , m_fadeAnimation(new QPropertyAnimation(this, "opacity", this))
{
    setObjectName(u"popover"_s);
    // Ghost and content lie on top of each other, both shown, so that a fade can switch between
    // them without a change of layout.
    m_stack->setStackingMode(QStackedLayout::StackAll);
    hide();
    setAttribute(Qt::WA_TranslucentBackground);
    // Keyboard focus stays with the target on showing, unless popup() is told to move it;
    // eventFilter() passes on the target's keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    // The popover takes its size from its content. A change there arrives in resizeEvent(), which
    // places it again.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(m_contentMargins + outlineRectMargins());
    layout->addLayout(m_stack);
    m_stack->addWidget(m_ghostWidget);
    setCursor(Qt::ArrowCursor);

    // Both fades use these values; fadeOut() plays them backwards.
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    connect(m_fadeAnimation, &QPropertyAnimation::finished, this, &PopoverWidget::fadeComplete);

    m_backgroundStroke = QPen(Quillery::StyleUtils::verticalGradient(
                                  { 0, QColor(179, 179, 179) }, { 1, QColor(155, 155, 155) }),
        1);
    m_backgroundFill = Quillery::StyleUtils::verticalGradient({ 0, QColor(254, 254, 254, 240) },
        { 0.5, QColor(245, 245, 245, 240) }, { 1, QColor(237, 237, 237, 240) });
}

// The popover owns its content: a widget set earlier is scheduled for deletion and the new one
// joins the stack. Null leaves the popover empty.
void PopoverWidget::setContentWidget(QWidget *widget)
{
    if (m_contentWidget)
        m_contentWidget->deleteLater();
    m_contentWidget = widget;
    m_ghostWidget->setSource(widget);
    if (!widget)
        return;
    m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
}

PopoverWidget *PopoverWidget::setFocusOnPopup(bool focusOnPopup)
{
    m_focusOnPopup = focusOnPopup;
    return this;
}

// The offset is a fraction of the popover's width or height: at 0.25 a popover 200 wide starts 50
// pixels left of the point it aims at. It is used at the next placement; this call just repaints.
void PopoverWidget::setPreferredArrowOffset(double offset)
{
    m_preferredArrowOffset = offset;
    update();
}

void PopoverWidget::fadeIn()
{
    // Stopping a fade-out midway emits no finished signal, so a popover shown again is not hidden
    // by the earlier fade.
    m_fadeAnimation->stop();
    m_fadeAnimation->setDirection(QAbstractAnimation::Forward);
    m_fadeAnimation->setDuration(200);
    // Started before show(), so that the opacity is already 0 when the first frame is drawn.
    m_fadeAnimation->start();
    show();
}

// The widget stays visible until fadeComplete() hides it, and the fade starts from full opacity
// even if a fade-in was still under way.
void PopoverWidget::fadeOut()
{
    m_fadeAnimation->stop();
    m_fadeAnimation->setDirection(QAbstractAnimation::Backward);
    m_fadeAnimation->setDuration(300);
    m_fadeAnimation->start();
}

void PopoverWidget::setBackground(const QPen &stroke, const QBrush &fill)
{
    m_backgroundStroke = stroke;
    m_backgroundFill = fill;
    // paintEvent() compares size, path and opacity but not pen and brush, so new colours need the
    // cached picture dropped.
    m_outlineImage = QImage();
    update();
}

// Called for each step of a fade. A window fades as a whole through its window opacity; a child
// popover masks its content down to one pixel, which, unlike hiding, keeps its focus and place in
// the layout. At full opacity the ghost goes to 0 and the real content shows.
void PopoverWidget::setOpacity(double opacity)
{
    m_opacity = opacity;
    const bool opaque = qFuzzyCompare(opacity, 1.0);
    m_ghostWidget->setOpacity(opaque ? 0.0 : opacity);
    if (isWindowContainer()) {
        setWindowOpacity(opacity);
    } else if (m_contentWidget) {
        // While fading, only the ghost's translucent picture of the content shows.
        if (opaque)
            m_contentWidget->clearMask();
        else
            m_contentWidget->setMask(QRegion(0, 0, 1, 1));
    }
    update();
}

QMargins PopoverWidget::outlineRectMargins() const
{
    return { shadowMargin - shadowOffset.x(), shadowMargin - shadowOffset.y(),
        shadowMargin + shadowOffset.x(), shadowMargin + shadowOffset.y() };
}

// On the arrow's side the margin shrinks from 20 to 13, so the rectangle takes in the strip of 7
// that roundRectWithArrowOutline() cuts off again. The body thus stays put whichever side the
// arrow is on.
QMargins PopoverWidget::outlineMargins() const
{
    QMargins margins = outlineRectMargins();
    switch (m_arrow) {
    case Qt::UpArrow:
        margins.setTop(margins.top() - arrowDepth);
        break;
    case Qt::DownArrow:
        margins.setBottom(margins.bottom() - arrowDepth);
        break;
    case Qt::LeftArrow:
        margins.setLeft(margins.left() - arrowDepth);
        break;
    case Qt::RightArrow:
        margins.setRight(margins.right() - arrowDepth);
        break;
    default:
        break;
    }
    return margins;
}

QPainterPath PopoverWidget::outlinePath() const
{
    // The half pixel centres the one-pixel pen on whole pixels, which keeps straight edges sharp
    // under antialiasing.
    return roundRectWithArrowOutline(
        rect().marginsRemoved(outlineMargins()), cornerRadius, m_arrow, m_arrowPoint, arrowDepth)
        .translated(0.5, 0.5);
}

bool PopoverWidget::isPointWithinPopover(const QPoint &point) const
{
    // Counts the whole strip beside the arrow as inside, not just the triangle.
    return rect().marginsRemoved(outlineMargins()).contains(point);
}

bool PopoverWidget::isWindowContainer() const
{
    return isWindow();
}

// rect is in the target's coordinates. With a parent set, the target must be that parent or lie
// below it, otherwise nothing is shown. A popover already up is dismissed first, so its dismissed
// signal comes before the new shown.
void PopoverWidget::popup(QWidget *target, QRect rect, Qt::ArrowType preferredArrow)
{
    LOG_ASSERT(target, return );
    if (parentWidget() && !isChildOf(target, parentWidget())) {
        qCWarning(lcShared) << "Popover target widget" << target << "is not a child of"
                            << parentWidget();
        return;
    }
    if (m_target)
        dismiss();
    m_target = target;
    // Sees the target's events as well.
    qApp->installEventFilter(this);
    connect(m_target, &QObject::destroyed, this, &PopoverWidget::targetDestroyed);
    m_targetRect = rect;
    m_preferredArrow = preferredArrow;
    // The size must be known before the first placement.
    layout()->activate();
    adjustPosition();
    fadeIn();
    if (m_focusOnPopup && m_contentWidget)
        m_contentWidget->setFocus(Qt::OtherFocusReason);
    Q_EMIT activeChanged(true);
    Q_EMIT shown();
}

void PopoverWidget::dismiss()
{
    if (!m_target)
        return;
    // Cut while the target is still known; otherwise its later destruction would still call
    // targetDestroyed().
    disconnect(m_target, nullptr, this, nullptr);
    releaseTarget();
}

void PopoverWidget::targetDestroyed()
{
    // The target is half destroyed already: touch nothing of it.
    if (m_target)
        releaseTarget();
}

void PopoverWidget::releaseTarget()
{
    fadeOut();
    qApp->removeEventFilter(this);
    // Cleared before the signals, so their slots find the popover inactive although it is still
    // fading.
    m_target = nullptr;
    m_targetRect = QRect();
    Q_EMIT activeChanged(false);
    Q_EMIT dismissed();
}

void PopoverWidget::fadeComplete()
{
    // The animation finishes after fading in as well; that end must leave the popover visible.
    if (m_fadeAnimation->direction() == QAbstractAnimation::Backward)
        hide();
}

// The point the arrow aims at, in the target's coordinates, on the side away from where the arrow
// points. For a rect of 100 by 20 at (0, 0), an up arrow gives (49, 21): the last row is 19, plus
// a distance of 2.
QPoint PopoverWidget::targetPos(Qt::ArrowType arrow) const
{
    const QRect &r = m_targetRect;
    const int centreX = (r.left() + r.right()) / 2;
    const int centreY = (r.top() + r.bottom()) / 2;
    switch (arrow) {
    case Qt::UpArrow:
        return { centreX, r.bottom() + targetDistance };
    case Qt::DownArrow:
        return { centreX, r.top() - targetDistance };
    case Qt::LeftArrow:
        return { r.right() + targetDistance, centreY };
    case Qt::RightArrow:
        return { r.left() - targetDistance, centreY };
    default:
        return { 0, 0 };
    }
}

// Finds the top left corner that puts the arrow on its point. With an up arrow already drawn, a
// width of 240, an offset of 0.5 and the point at (500, 300), it gives (380, 287): the 13 pixels
// of margin above the tip reach over the target. A child popover gets the result in its parent's
// coordinates.
QPoint PopoverWidget::positionForArrowType(Qt::ArrowType arrow) const
{
    if (!m_target)
        return { 0, 0 };
    const QPoint p = m_target->mapToGlobal(targetPos(arrow));
    // The arrow strip is allowed for only when that arrow is drawn already.
    const int strip = m_arrow == arrow ? arrowDepth : 0;
    const int w = width();
    const int h = height();
    const double f = m_preferredArrowOffset;
    QPoint pos;
    switch (arrow) {
    case Qt::UpArrow:
        pos = { int(p.x() - w * f), p.y() - (shadowMargin - shadowOffset.y() - strip) };
        break;
    case Qt::DownArrow:
        pos = { int(p.x() - w * f), p.y() - h + (shadowMargin + shadowOffset.y() - strip) };
        break;
    case Qt::LeftArrow:
        pos = { p.x() - (shadowMargin - shadowOffset.x() - strip), int(p.y() - h * f) };
        break;
    case Qt::RightArrow:
        pos = { p.x() - w + (shadowMargin + shadowOffset.x() - strip), int(p.y() - h * f) };
        break;
    default:
        return { 0, 0 };
    }
    if (!isWindowContainer() && parentWidget())
        return parentWidget()->mapFromGlobal(pos);
    return pos;
}

QRect PopoverWidget::bounds() const
{
    if (!isWindowContainer() && parentWidget())
        return QRect(0, 0, parentWidget()->width(), parentWidget()->height());
    QScreen *screen = m_target ? m_target->screen() : this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// Tries the preferred side, flips to the opposite one if that runs over the edge, then pushes the
// popover into the area. A down arrow whose popover would start at y = -30 becomes an up arrow,
// below the target. There is one flip at most, and none if the popover is too large for the area
// along that axis.
void PopoverWidget::adjustPosition()
{
    if (!m_target)
        return;
    const QRect area = bounds();
    Qt::ArrowType arrow = m_preferredArrow;
    const QPoint first = positionForArrowType(arrow);
    const int right = first.x() + width() - 1;
    const int bottom = first.y() + height() - 1;
    const bool fitsAcross
        = isVerticalArrow(arrow) ? height() < area.height() : width() < area.width();
    if (fitsAcross) {
        if (arrow == Qt::DownArrow && first.y() < 0)
            arrow = Qt::UpArrow;
        else if (arrow == Qt::RightArrow && first.x() < 0)
            arrow = Qt::LeftArrow;
        else if (arrow == Qt::LeftArrow && area.width() < right)
            arrow = Qt::RightArrow;
        else if (arrow == Qt::UpArrow && area.height() < bottom)
            arrow = Qt::DownArrow;
    }

    const QPoint pos = positionForArrowType(arrow);
    int x = std::max(pos.x(), 0);
    int y = std::max(pos.y(), 0);
    // Applied after the limit at 0, so a popover wider than its area keeps its right edge inside
    // and loses the left.
    if (x + width() - 1 > area.right())
        x -= x + width() - 1 - area.right();
    if (y + height() - 1 > area.bottom())
        y -= y + height() - 1 - area.bottom();
    move(x, y);

    m_arrow = arrow;
    layout()->setContentsMargins(m_contentMargins + outlineRectMargins());
    // Must follow move(), since it maps into the popover's new position: when the popover was
    // pushed aside, the arrow still aims at the target.
    const QPoint arrowPoint = mapFromGlobal(m_target->mapToGlobal(targetPos(arrow)));
    if (arrowPoint != m_arrowPoint) {
        m_arrowPoint = arrowPoint;
        update();
    }
}

// Installed on the application, so it sees events for every object and must sort out the relevant
// ones. It watches without swallowing: the receiver still gets its event.
bool PopoverWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_target || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
        // The target or one of its ancestors moved; either shifts the target on screen.
        if (isChildOf(m_target, watched))
            adjustPosition();
        break;
    case QEvent::Hide:
        if (isChildOf(m_target, watched))
            dismiss();
        break;
    case QEvent::KeyPress:
        // The target usually keeps the focus, so its keys are looked at here for Escape to work.
        if (watched == m_target || watched == m_target->focusProxy())
            keyPressEvent(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // The arguments are the other way round than above: here the event went to the popover or
        // something in it. Since it was shown without activation, using it activates it now.
        // Outside, the policy decides, except that the target gaining focus dismisses in any case.
        if (isChildOf(watched, this))
            activateWindow();
        else if (m_autoDismissPolicy == DismissOnOutsideInteraction
            || (event->type() == QEvent::FocusIn && watched == m_target))
            dismiss();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverWidget::mousePressEvent(QMouseEvent *event)
{
    // The shadow margin lets clicks through to what lies beneath.
    event->setAccepted(isPointWithinPopover(event->position().toPoint()));
}

void PopoverWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(isPointWithinPopover(event->position().toPoint()));
}

void PopoverWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    // Keys other than Escape are accepted too, so they do not travel on to the parent widget.
    event->accept();
}

void PopoverWidget::paintEvent(QPaintEvent *)
{
    const bool window = isWindowContainer();
    // A window fades through its window opacity, so its picture stays valid for the whole fade; a
    // child popover redraws it at each step.
    const double opacity = window ? 1.0 : m_opacity;
    const QPainterPath path = outlinePath();
    // The content repaints through here too, and blurring the shadow is costly.
    if (m_outlineImage.size() != size() || path != m_imagePath || opacity != m_imageOpacity) {
        m_imagePath = path;
        m_imageOpacity = opacity;
        m_outlineImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_outlineImage.fill(Qt::transparent);
        {
            // The inner block ends this painter before the shadow is computed from the finished
            // image.
            QPainter painter(&m_outlineImage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(opacity);
            painter.setPen(m_backgroundStroke);
            painter.setBrush(m_backgroundFill);
            painter.drawPath(path);
        }
        m_shadowImage = Quillery::StyleUtils::shadowImage(
            m_outlineImage, shadowBlurRadius, QColor(0, 0, 0, 150));
    }
    QPainter painter(this);
    painter.setOpacity(opacity);
    // The shadow goes first, to lie beneath the outline it was made from.
    painter.drawImage(shadowOffset, m_shadowImage);
    painter.drawImage(QPoint(0, 0), m_outlineImage);
}

void PopoverWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a target this returns at once, so resizing an inactive popover does not move it.
    adjustPosition();
}
