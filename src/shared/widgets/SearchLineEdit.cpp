/*
 * Draws and runs a search box inside one line edit: the icon and the clear button are painted over
 * it and hit-tested in the mouse handlers, not child widgets. Each text change schedules the
 * update timer, whose update signal leads to searchTextChanged; Return and Enter bypass the timer.
 * The clear button's geometry comes from clearButtonRect() for painting and mouse handling alike,
 * so the two cannot drift apart.
 */
#include "SearchLineEdit.h"

#include "ClearButton.h"
#include "WidgetsResources.h"

#include <shared/Platform.h>
#include <shared/UpdateTimer.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QString borderImage(const QString &prefix, const QString &name)
{
    // The slice sizes and the border widths share the placeholders %4 to %7, so the image's edges
    // are drawn unscaled and only its middle stretches.
    return u"border-image: url(:images/%1/%2%3.png) %4 %5 %6 %7 stretch stretch;"
           "border-width: %4px %5px %6px %7px;"_s.arg(prefix, name, QString())
               .arg(2)
               .arg(12)
               .arg(2)
               .arg(12);
}

} // namespace

SearchLineEdit::SearchLineEdit(QWidget *parent)
    : LineEditWithHint(parent)
{
    initSharedWidgetsResources();
    setObjectName(u"searchLineEdit"_s);
    m_searchIcon = QIcon(u":/icons/misc/actions/search.png"_s);
    m_dropDownIcon = QIcon(u":/icons/misc/actions/search-arrow.png"_s);
    m_updateTimer = new UpdateTimer(this);
    m_updateTimer->setObjectName(u"searchUpdateTimer"_s);
    m_updateTimer->setMinimumDelay(100);
    m_updateTimer->setMaximumDelay(500);
    // Needs the timer created above, since it connects to it.
    setUpdateOnTextChange(true);
    // The 6 pixels are the left inset at which paintEvent() starts the icon.
    m_iconAreaWidth = m_dropDownIcon.actualSize(QSize(100, 100)).width() + 6;

    const QString prefix = Platform::stylingOperatingSystemIconPrefix();
    // Style sheet widths exclude padding and border. The left padding is 12 less than the icon
    // area because the border already covers 12 pixels, and the right padding keeps text off the
    // clear button. The icon width cancels out, giving 302 pixels in total; the height is 19 plus
    // two borders of 2, which is 23.
    setStyleSheet(u"QLineEdit { "_s + borderImage(prefix, u"search-box"_s)
        + u"\tpadding-left: %1px;\tpadding-right: %2px;\twidth: %3px;\theight: %4px;}"_s
              .arg(m_iconAreaWidth - 12)
              .arg(m_boxHeight)
              .arg(290 - m_iconAreaWidth - m_boxHeight)
              .arg(m_boxHeight - 4)
        + u"QLineEdit:focus { "_s + borderImage(prefix, u"search-box-selected"_s)
        + u"}QLineEdit:disabled {"_s + borderImage(prefix, u"search-box-disabled"_s) + u"}"_s);
    setHint(tr("Search..."));
    setLeftTextEdge(m_iconAreaWidth + 1);
}

void SearchLineEdit::setUpdateOnTextChange(bool updateOnTextChange)
{
    // Dropping both connections first keeps repeated calls from reporting twice. Cutting the
    // timer's side as well silences an update that is already scheduled when reporting is turned
    // off.
    disconnect(m_textChangedConnection);
    disconnect(m_updateConnection);
    if (!updateOnTextChange)
        return;
    m_textChangedConnection
        = connect(this, &QLineEdit::textChanged, m_updateTimer, &UpdateTimer::scheduleUpdate);
    m_updateConnection
        = connect(m_updateTimer, &UpdateTimer::update, this, &SearchLineEdit::notifyUpdate);
}

void SearchLineEdit::setUpdateTimerDelay(int delay)
{
    m_updateTimer->setMinimumDelay(delay);
    m_updateTimer->setMaximumDelay(5 * delay);
}

void SearchLineEdit::setDropDownEnabled(bool enabled)
{
    m_dropDownEnabled = enabled;
    update();
}

void SearchLineEdit::notifyUpdate()
{
    // The text is read when the timer fires, so a burst of typing reports its latest state.
    Q_EMIT searchTextChanged(text());
}

QRectF SearchLineEdit::clearButtonRect() const
{
    if (text().isEmpty())
        return {};
    // At a height of 23 the inset is 5, giving a 13 by 13 button whose left edge is at width() -
    // 19.
    const int s = int(height() * 0.25);
    return QRectF(width() - 1 - height() + s, s, height() - 2 * s, height() - 2 * s);
}

void SearchLineEdit::mousePressEvent(QMouseEvent *event)
{
    // A press on the icon never reaches the base class, so it does not move the text cursor.
    if (m_dropDownEnabled && event->position().x() < m_iconAreaWidth) {
        Q_EMIT dropDownActivated();
        return;
    }
    LineEditWithHint::mousePressEvent(event);
    if (clearButtonRect().contains(event->position()))
        m_pressedOnClearButton = true;
}

void SearchLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    LineEditWithHint::mouseReleaseEvent(event);
    // Both press and release must hit the button, so dragging off it cancels the clearing.
    if (m_pressedOnClearButton && clearButtonRect().contains(event->position())) {
        clear();
        // The button vanishes with the text, and without a mouse move nothing else would reset the
        // arrow cursor.
        setCursor(Qt::IBeamCursor);
    }
    m_pressedOnClearButton = false;
}

void SearchLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    const bool overButton
        = clearButtonRect().contains(position) || position.x() < m_iconAreaWidth;
    const Qt::CursorShape shape = overButton ? Qt::ArrowCursor : Qt::IBeamCursor;
    if (cursor().shape() != shape) {
        setCursor(shape);
        update(clearButtonRect().toAlignedRect());
    }
    LineEditWithHint::mouseMoveEvent(event);
}

void SearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The text goes out before returnPressed, so receivers of the latter already have the
        // current search. Both are emitted here because the base class does not see the key.
        Q_EMIT searchTextChanged(text());
        Q_EMIT returnPressed();
        // Not passed on: a dialog's default button must not fire.
        event->accept();
        return;
    }
    LineEditWithHint::keyPressEvent(event);
}

void SearchLineEdit::paintEvent(QPaintEvent *event)
{
    LineEditWithHint::paintEvent(event);
    QPainter painter(this);
    const QRect iconRect(6, 0, m_iconAreaWidth - 6, height());
    const QIcon &icon = m_dropDownEnabled ? m_dropDownIcon : m_searchIcon;
    icon.paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);

    const QRectF clearButton = clearButtonRect();
    if (clearButton.isEmpty())
        return;
    painter.setBackground(QBrush(palette().color(QPalette::Light), Qt::SolidPattern));
    // Checked against the current mouse position, so a held button is drawn released while the
    // pointer is off it.
    const bool pressed
        = m_pressedOnClearButton && clearButton.contains(mapFromGlobal(QCursor::pos()));
    ClearButton::paint(&painter, clearButton, pressed);
}
