#include "FileDisplay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

FileDisplay::FileDisplay(QWidget *parent)
    : DetailsLineEdit(parent)
{
    setReadOnly(true);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCursor(Qt::PointingHandCursor);
}

DetailsLineEdit::FocusMode FileDisplay::focusMode() const
{
    return FilledFocus;
}

bool FileDisplay::showGreyTextWhenFocused() const
{
    return true;
}

QColor FileDisplay::hoverColor() const
{
    return DetailsLineEdit::hoverColor();
}

void FileDisplay::mousePressEvent(QMouseEvent *event)
{
    m_pressTime = event->timestamp();
    m_pressPosition = event->position().toPoint();
    DetailsLineEdit::mousePressEvent(event);
}

void FileDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    const bool near = (event->position().toPoint() - m_pressPosition).manhattanLength()
        < QApplication::startDragDistance();
    // Event times, not the wall clock: a release handled late is still a quick click.
    const bool quick = m_pressTime != 0
        && event->timestamp() - m_pressTime < quint64(QApplication::startDragTime());
    if (near && quick && event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    DetailsLineEdit::mouseReleaseEvent(event);
}

void FileDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The line edit must not see it: no word gets selected.
    event->accept();
    Q_EMIT doubleClicked();
}

void FileDisplay::keyReleaseEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete)) {
        Q_EMIT deletePressed();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
