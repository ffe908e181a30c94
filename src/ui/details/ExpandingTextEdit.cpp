#include "ExpandingTextEdit.h"

#include "TextEditCompleter.h"

#include <quillery/StringUtils.h>
#include <shared/FormattedText.h>
#include <shared/widgets/GreyText.h>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

const QColor HoverColor(225, 225, 225);

bool isReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ExpandingTextEdit::ExpandingTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    setAcceptRichText(false);
    connect(document(), &QTextDocument::contentsChanged, this,
        &ExpandingTextEdit::documentContentChanged);
    connect(document(), &QTextDocument::contentsChanged, this,
        &ExpandingTextEdit::checkForPlainTextChange);
    connect(document(), &QTextDocument::contentsChanged, this, &ExpandingTextEdit::limitMaxLength);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    m_lineCount = m_minimumLines;
    document()->setTextWidth(400);
    installEventFilter(this);
}

void ExpandingTextEdit::setMaximumTotalLines(int lines)
{
    m_maximumTotalLines = lines;
}

void ExpandingTextEdit::setMaximumExpandLines(int lines)
{
    m_maximumExpandLines = lines;
    updateGeometry();
    updateScrollBarState();
}

void ExpandingTextEdit::setMinimumLines(int lines)
{
    m_minimumLines = lines;
    documentContentChanged();
}

void ExpandingTextEdit::setMinimumEditedLines(int lines)
{
    m_minimumEditedLines = lines;
}

void ExpandingTextEdit::setGreyText(const QString &text)
{
    m_greyText = text;
    viewport()->update();
}

void ExpandingTextEdit::setReflowPastedText(bool reflow)
{
    m_reflowPastedText = reflow;
}

void ExpandingTextEdit::setMaxLength(int length)
{
    m_maxLength = length;
    limitMaxLength();
}

void ExpandingTextEdit::setCompleter(TextEditCompleter *completer)
{
    m_completer = completer;
}

QString ExpandingTextEdit::text() const
{
    return toPlainText();
}

void ExpandingTextEdit::setText(const QString &text)
{
    setPlainText(text);
}

QString ExpandingTextEdit::inactiveText()
{
    return toPlainText();
}

QString ExpandingTextEdit::reflowText(const QString &text) const
{
    QString reflowed = text;
    bool inBreak = false;
    for (QChar &character : reflowed) {
        const bool lineBreak = character == u'\n' || character == u'\r';
        if (lineBreak && !inBreak)
            character = u' ';
        inBreak = lineBreak;
    }
    return reflowed;
}

void ExpandingTextEdit::updateScrollBarState()
{
    const bool scrolls = m_lineCount > m_maximumExpandLines && hasFocus();
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QSize ExpandingTextEdit::sizeHint() const
{
    return QSize(50, minimumSizeHint().height());
}

QSize ExpandingTextEdit::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int lines = std::min(m_lineCount, m_maximumExpandLines);
    const int height = (metrics.lineSpacing() + 1) * lines + 2 * frameWidth + 2 + metrics.leading()
        + metrics.descent();
    return QSize(QAbstractScrollArea::minimumSizeHint().width(), height);
}

bool ExpandingTextEdit::event(QEvent *event)
{
    if (m_completer && m_completer->preHandleEvent(event)) {
        event->ignore();
        return true;
    }
    const bool handled = QTextEdit::event(event);
    if (m_completer)
        m_completer->postHandleEvent(event);
    return handled;
}

bool ExpandingTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress && m_maximumTotalLines > 0
        && m_lineCount >= m_maximumTotalLines
        && isReturnKey(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QTextEdit::eventFilter(watched, event);
}

void ExpandingTextEdit::wheelEvent(QWheelEvent *event)
{
    // Unfocused, the pane around the editor scrolls.
    if (hasFocus())
        QTextEdit::wheelEvent(event);
    else
        event->ignore();
}

bool ExpandingTextEdit::dropsKeyForLength(QKeyEvent *event) const
{
    if (!m_maxLengthReached || textCursor().hasSelection())
        return false;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        return false;
    const QString typed = event->text();
    return !typed.isEmpty() && typed.at(0).isPrint();
}

void ExpandingTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (dropsKeyForLength(event)) {
        event->accept();
        return;
    }
    m_userEditing = true;
    m_lengthBeforeEdit = int(document()->characterCount()) - 1;
    QTextEdit::keyPressEvent(event);
    m_userEditing = false;
}

void ExpandingTextEdit::focusInEvent(QFocusEvent *event)
{
    documentContentChanged();
    setFocusPolicy(Qt::WheelFocus);
    QTextEdit::focusInEvent(event);
    viewport()->update();
    m_savedMinimumLines = m_minimumLines;
    m_minimumLines = m_maximumTotalLines < 1 ? m_minimumEditedLines
                                             : std::min(m_maximumTotalLines, m_minimumEditedLines);
    documentContentChanged();
}

void ExpandingTextEdit::focusOutEvent(QFocusEvent *event)
{
    documentContentChanged();
    setFocusPolicy(Qt::StrongFocus);
    QTextEdit::focusOutEvent(event);
    viewport()->update();
    m_minimumLines = m_savedMinimumLines;
    documentContentChanged();
}

void ExpandingTextEdit::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    viewport()->repaint();
    QTextEdit::enterEvent(event);
}

void ExpandingTextEdit::leaveEvent(QEvent *event)
{
    m_hovered = false;
    viewport()->repaint();
    QTextEdit::leaveEvent(event);
}

void ExpandingTextEdit::paintEvent(QPaintEvent *event)
{
    const bool focused = hasFocus();
    if (focused || m_hovered) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outline(0.5, 0.5, viewport()->width() - 1, viewport()->height() - 1);
        if (focused) {
            painter.setPen(HoverColor.darker(200));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(HoverColor);
        }
        painter.drawRoundedRect(outline, 4, 4, Qt::AbsoluteSize);
    }

    if (document()->isEmpty() && !focused) {
        QTextEdit::paintEvent(event);
        QPainter painter(viewport());
        GreyText::drawGreyText(&painter, viewport(), m_greyText, 0, QPoint(0, 2),
            GreyText::PlatformItalic, GreyText::HideWhenFocused);
    } else if (focused) {
        QTextEdit::paintEvent(event);
    } else {
        const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const QSizeF available(std::max(0, viewport()->width() - 8 - scrollBarExtent),
            std::max(0, viewport()->height() - 4));
        // A text layout breaks lines only at a line separator: the line breaks of the text,
        // which gave the editor its height, are made separators so that each stays a line.
        QString shown = inactiveText();
        shown.replace(u'\n', QChar::LineSeparator);
        FormattedText summary;
        summary.setText(shown);
        // Broken into lines as the editor breaks its text, whose line count gave the editor its
        // height: a word longer than a line would otherwise stand cut on the first line, with
        // empty lines below it.
        if (lineWrapMode() != QTextEdit::NoWrap) {
            QTextOption option = summary.textOption();
            option.setWrapMode(wordWrapMode());
            summary.setTextOption(option);
        }
        summary = summary.elidedText(font(), available, Qt::ElideRight);
        QPainter painter(viewport());
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Text));
        summary.draw(&painter, QRectF(QPointF(2, 2), available), true);
    }
}

void ExpandingTextEdit::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    documentContentChanged();
}

void ExpandingTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The lines a text takes depend on the width: a layout that widens or narrows the editor
    // after its text was set would leave it cut to, or standing on, the lines of the old width.
    if (event->size().width() != event->oldSize().width())
        documentContentChanged();
}

void ExpandingTextEdit::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    viewport()->update();
}

void ExpandingTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText() || (!m_reflowPastedText && m_maxLength <= 0)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    if (m_reflowPastedText)
        text = reflowText(text);
    if (m_maxLength > 0) {
        // Only the pasted text is cut to the limit; what the editor held stays whole.
        QTextCursor cursor = textCursor();
        const int kept = int(document()->characterCount()) - 1
            - int(cursor.selectionEnd() - cursor.selectionStart());
        // Cut on a whole character: half of a character pair would be stored.
        text = StringUtils::truncated(text, std::max(0, m_maxLength - kept));
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

void ExpandingTextEdit::documentSizeChanged(QTextDocument *document)
{
    // Lays the whole document out, so that every block knows its lines.
    document->documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout *layout = block.layout())
            lines += layout->lineCount();
    }
    m_lineCount = std::max(lines, m_minimumLines);
    updateScrollBarState();
    updateGeometry();
}

void ExpandingTextEdit::documentContentChanged()
{
    if (hasFocus()) {
        documentSizeChanged(document());
        return;
    }
    QTextDocument summary;
    summary.setPageSize(document()->pageSize());
    summary.setTextWidth(document()->textWidth());
    summary.setDefaultFont(document()->defaultFont());
    summary.setDefaultTextOption(document()->defaultTextOption());
    summary.setDocumentMargin(document()->documentMargin());
    summary.setPlainText(inactiveText());
    summary.documentLayout()->setPaintDevice(viewport());
    documentSizeChanged(&summary);
}

void ExpandingTextEdit::checkForPlainTextChange()
{
    const QString plainText = toPlainText();
    if (plainText == m_lastPlainText)
        return;
    m_lastPlainText = plainText;
    Q_EMIT plainTextChanged(plainText);
}

void ExpandingTextEdit::limitMaxLength()
{
    if (m_maxLength <= 0)
        return;
    const QString plainText = toPlainText();
    m_maxLengthReached = plainText.size() >= m_maxLength;
    // A longer text the program set is kept whole: the limit only keeps typing from growing
    // the text past it.
    const int limit = std::max(m_maxLength, m_lengthBeforeEdit);
    if (!m_userEditing || plainText.size() <= limit)
        return;
    const QString kept = StringUtils::truncated(plainText, limit);
    const int allowed = int(kept.size());
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    setPlainText(kept);
    cursor = textCursor();
    cursor.setPosition(std::min(position, allowed));
    setTextCursor(cursor);
}
