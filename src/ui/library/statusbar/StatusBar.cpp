/*
 * Places one FooterDivider across the bar and keeps the message label and the added widgets in its
 * right pane, while a left pane exists only after addLeftAlignedWidget(). setMode() decides which
 * panes show, and paintEvent() draws the background and, in the centred mode, the message as well.
 * Splitter positions go in through moveSplitter() and come out through footerDividerPosition(),
 * which undo each other. As the base class may rebuild its layout, the spacing is cleaned again
 * after each LayoutRequest.
 */
#include "StatusBar.h"

#include "StatusBarStyle.h"

#include <shared/Platform.h>
#include <ui/library/FooterDivider.h>
#include <ui/library/FooterDividerHandle.h>

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_footerDivider(new FooterDivider(this))
{
    // Permanent: a message shown through the base class must not hide the divider.
    addPermanentWidget(m_footerDivider, 1);
    m_rightPart = new QWidget(m_footerDivider);
    m_rightLayout = new QHBoxLayout(m_rightPart);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    m_footerDivider->insertWidget(1, m_rightPart);

    m_messageLabel = new QLabel(m_rightPart);
    m_messageLabel->setObjectName(QStringLiteral("statusBarMessageLabel"));
    m_messageLabel->clear();
    m_messageLabel->setFixedWidth(0);
    m_rightLayout->addWidget(m_messageLabel);

    // Messages are shown and timed by the base class's showMessage(); the label of the bar's own
    // layout takes them, and gives its room back when they are cleared.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString &message) {
        if (message.isEmpty()) {
            m_messageLabel->clear();
            m_messageLabel->setFixedWidth(0);
        } else {
            m_messageLabel->setText(message);
            // setFixedWidth(0) set the minimum and the maximum to 0, so raising the maximum alone
            // lets the label grow to its text.
            m_messageLabel->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        // In the centred mode the text is painted by paintEvent(), not by the label, so the bar
        // itself must be repainted.
        update();
    });
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() - 2);
        m_messageLabel->setFont(font);
    }
    auto *style = new StatusBarStyle;
    // setStyle() does not take ownership; the bar as parent deletes the style.
    style->setParent(this);
    setStyle(style);
    cleanLayout();
}

void StatusBar::addLeftAlignedWidget(QWidget *widget)
{
    m_footerDivider->insertWidget(0, widget);
    cleanLayout();
    // The flag keeps a further call from connecting again, which would emit splitterMoved() twice
    // for each move.
    if (!m_splitterForwarded) {
        connect(m_footerDivider, &QSplitter::splitterMoved, this, &StatusBar::splitterMoved);
        m_splitterForwarded = true;
    }
    // When the bar changes width, the right pane takes the difference and the left one keeps its
    // width.
    m_footerDivider->setStretchFactor(0, 0);
    m_footerDivider->setStretchFactor(1, 1);
}

QWidget *StatusBar::leftAlignedWidget() const
{
    return m_footerDivider->count() > 1 ? m_footerDivider->widget(0) : nullptr;
}

void StatusBar::addWidgetAfterHandle(QWidget *widget)
{
    // setMode() shows the wrapper and not the widget, so a widget hidden by its owner stays hidden
    // when the mode changes.
    auto *wrapper = new QWidget(this);
    auto *layout = new QHBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    m_rightLayout->addWidget(wrapper);
    m_widgetsAfterHandle.append(wrapper);
}

void StatusBar::insertSpacingAfterHandle(int pixels)
{
    // Index 0 puts the spacing before the message label. cleanLayout() does not remove it, because
    // it descends into nested layouts but not into the layouts of widgets.
    m_rightLayout->insertSpacing(0, pixels);
}

void StatusBar::addRightAlignedWidget(QWidget *widget)
{
    // Permanent widgets stand after the divider, in the order they came.
    addPermanentWidget(widget);
    cleanLayout();
}

QString StatusBar::message() const
{
    return m_messageLabel->text();
}

void StatusBar::setMessageVisible(bool visible)
{
    m_messageLabel->setVisible(visible);
    // Kept apart from the label's own visibility, which also depends on its pane: paintEvent()
    // needs the flag while the panes are hidden.
    m_messageVisible = visible;
}

void StatusBar::setMode(Mode mode)
{
    m_mode = mode;
    const bool normal = mode == NormalMode;
    m_footerDivider->setHandleVisible(normal);
    // With every pane shown the splitter hides the handle before the first visible one.
    for (int i = 0; i < m_footerDivider->count(); ++i)
        m_footerDivider->widget(i)->setVisible(normal);
    // The loop above has just hidden both panes, so the right one is brought back here. In
    // CenteredMessageMode they stay hidden and leave the bar free for the painted message.
    if (mode == WidgetsAfterHandleMode) {
        m_rightPart->show();
        for (QWidget *wrapper : std::as_const(m_widgetsAfterHandle))
            wrapper->show();
    }
    setMessageVisible(mode != WidgetsAfterHandleMode);
    update();
}

void StatusBar::setWidthForMessage(int pixels)
{
    m_widthForMessage = pixels;
    update();
}

void StatusBar::setContentsHeight(int pixels)
{
    setFixedHeight(pixels + 1);
}

void StatusBar::moveSplitter(int pos)
{
    if (m_footerDivider->count() < 2)
        return;
    QList<int> sizes = m_footerDivider->sizes();
    const int first = pos + platformCorrection() - FooterDivider::handleWidth();
    // The right pane takes what the left one loses, so the sum stays the same. With a handle 5
    // wide, pos 200 on Linux gives first = 200 + 2 - 5 = 197, and footerDividerPosition() returns
    // 197 + 5 - 2 = 200. setSizes() emits no splitterMoved(), so the two splitters do not answer
    // each other endlessly.
    sizes[1] += sizes.at(0) - first;
    sizes[0] = first;
    m_footerDivider->setSizes(sizes);
}

int StatusBar::footerDividerPosition() const
{
    if (m_footerDivider->count() == 0)
        return 0;
    return m_footerDivider->sizes().at(0) + FooterDivider::handleWidth() - platformCorrection();
}

void StatusBar::paintSeparatorLines(QPainter *painter, int x)
{
    FooterDividerHandle::paintSeparatorLines(painter, x);
}

int StatusBar::platformCorrection()
{
    return platformCorrection(Platform::operatingSystem());
}

int StatusBar::platformCorrection(int operatingSystem)
{
    switch (operatingSystem) {
    case Platform::Windows:
    case Platform::Linux:
        return 2;
    case Platform::Mac:
        return 3;
    default:
        return 0;
    }
}

bool StatusBar::event(QEvent *event)
{
    // The base class goes first, since it may rebuild its layout on a LayoutRequest and bring the
    // spacers back.
    const bool handled = QStatusBar::event(event);
    if (event->type() == QEvent::LayoutRequest)
        cleanLayout();
    return handled;
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    Q_EMIT sizeChanged();
}

// The base class builds its layout with spacing and stretches of its own; none is wanted here,
// only one pixel above the main row. A pass that deleted a spacer starts again.
void StatusBar::cleanLayout()
{
    if (QLayout *top = layout()) {
        while (cleanLayout(top, true)) { }
    }
}

// Returns true once it has deleted a spacer, which shifts the indexes, and the caller then starts
// over; each such pass removes one item, so the loop ends. A layout already cleaned passes through
// unchanged.
bool StatusBar::cleanLayout(QLayout *layout, bool topLevel)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QLayout *nested = item->layout()) {
            auto *column = qobject_cast<QVBoxLayout *>(nested);
            if (topLevel && column && column->spacing() != 0) {
                column->setSpacing(0);
                if (column->contentsMargins() != QMargins(0, 1, 0, 0))
                    column->setContentsMargins(0, 1, 0, 0);
            } else if (nested->spacing() > 0) {
                nested->setSpacing(0);
            }
            if (cleanLayout(nested, false))
                return true;
        } else if (item->spacerItem()) {
            // takeAt() hands the item over to the caller, so it must be deleted here.
            delete layout->takeAt(i);
            return true;
        }
    }
    return false;
}

// The base class's painting is left out, as it would draw the message at a place of its own.
void StatusBar::paintEvent(QPaintEvent *)
{
    QColor lightest;
    QColor light;
    QColor base;
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        lightest = QColor(253, 253, 253);
        light = QColor(245, 245, 245);
        base = QColor(235, 235, 235);
    } else {
        base = QApplication::palette().color(QPalette::Window);
        light = lightest = base;
        // The limit keeps the lightest shade in range: 240 + 15 = 255. A brighter window colour is
        // used flat.
        if (base.lightness() <= 240) {
            light = QColor::fromHsl(base.hslHue(), base.hslSaturation(), base.lightness() + 10);
            lightest = QColor::fromHsl(base.hslHue(), base.hslSaturation(), base.lightness() + 15);
        }
    }
    const int w = width();
    const int h = height();
    const int half = h / 2;
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, half + 1);
    gradient.setColorAt(0, lightest);
    gradient.setColorAt(1, light);
    painter.fillRect(0, 0, w, half + 1, gradient);
    // With a height of 23, half is 11: the gradient covers rows 0 to 11 and the base colour the
    // remaining 11 rows, 12 to 22.
    painter.fillRect(0, half + 1, w, h - half - 1, base);
    painter.setPen(QColor(146, 146, 146));
    // Row 0 is the extra pixel from setContentsHeight(), which the layout's top margin leaves
    // free.
    painter.drawLine(0, 0, w - 1, 0);

    if (m_mode == CenteredMessageMode && m_messageVisible) {
        const QString text = m_messageLabel->text();
        painter.setFont(m_messageLabel->font());
        painter.setPen(palette().color(QPalette::WindowText));
        const int textWidth = painter.fontMetrics().horizontalAdvance(text);
        // For a page area 800 wide and a text of 100, x = 400 - 50 = 350.
        const int x = m_widthForMessage / 2 - textWidth / 2;
        painter.drawText(QRect(x, 0, w, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}
