/*
 * Edits a list of items as plain text, split at SEPARATORS, with completion of the item being
 * typed and a floating hint showing the list's form. A key press first changes the text in the
 * base class; then the item at the cursor becomes the completer's prefix, and a chosen completion
 * comes back through acceptCompletionText(). The hint is a separate window, so while the edit has
 * the focus it filters the events of its ancestors and places the hint anew when one of them moves
 * or is resized.
 */
#include "StringListEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

const QRegularExpression StringListEdit::SEPARATORS(u";|\n|\r"_s);

StringListEdit::StringListEdit(QWidget *parent)
    : ExpandingTextEdit(parent)
    , m_hintLabel(std::make_unique<QLabel>())
{
    m_hintLabel->setObjectName(u"stringListEditHint"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hintLabel->setPalette(QToolTip::palette());
    m_hintLabel->setBackgroundRole(QPalette::ToolTipBase);
    m_hintLabel->setAutoFillBackground(true);
    m_hintLabel->setWindowFlags(Qt::ToolTip);
    m_hintLabel->hide();
}

// Defined here, where QLabel is a complete type: the header only declares it, and the unique_ptr
// needs the full class to delete the label.
StringListEdit::~StringListEdit() = default;

void StringListEdit::setItemName(const QString &name)
{
    // With "Tag" the hint reads "Tag 1; Tag 2; ...". Until a name is set the label is empty, and
    // focusInEvent() shows no hint.
    m_hintLabel->setText(tr("%1 1; %1 2; ...").arg(name));
}

void StringListEdit::setCompleter(QCompleter *completer)
{
    // Without this, a replaced completer would still insert its choices here, and setting the same
    // one twice would insert each choice twice.
    if (m_completer)
        disconnect(m_completer, nullptr, this, nullptr);
    m_completer = completer;
    if (!completer)
        return;
    completer->setWidget(this);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
        &StringListEdit::acceptCompletionText);
}

QCompleter *StringListEdit::completer() const
{
    return m_completer;
}

QStringList StringListEdit::stringList() const
{
    QStringList items;
    // SkipEmptyParts drops what lies between adjacent separators, the check after trimming drops
    // parts of blanks only: "Lung; ; Liver;" gives "Lung" and "Liver".
    const QStringList parts = toPlainText().split(SEPARATORS, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QStringList StringListEdit::stringSet() const
{
    QStringList unique;
    // The set only answers whether an item was met; the list keeps the order. Comparison is exact,
    // so "DNA" and "dna" both stay.
    QSet<QString> seen;
    const QStringList items = stringList();
    for (const QString &item : items) {
        if (!seen.contains(item)) {
            seen.insert(item);
            unique.append(item);
        }
    }
    return unique;
}

int StringListEdit::cursorPosition() const
{
    return textCursor().position();
}

QString StringListEdit::replaceCommasWithSemicolons(const QString &text)
{
    QString replaced = text;
    replaced.replace(u',', u';');
    return replaced;
}

void StringListEdit::keyPressEvent(QKeyEvent *event)
{
    // The comma never reaches the base class and starts no completion. In a read-only edit it is
    // swallowed.
    if (event->key() == Qt::Key_Comma) {
        if (!isReadOnly())
            textCursor().insertText(u";"_s);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        // While the list is open these keys belong to it: ignoring the event lets the completer's
        // popup accept or close, where the edit would insert a line break or a tab.
        if (m_completer && m_completer->popup() && m_completer->popup()->isVisible()) {
            event->ignore();
            return;
        }
        break;
    default:
        break;
    }
    // The base class goes first so that the text read below already holds the typed character.
    ExpandingTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Backspace || !m_completer)
        return;

    const QString plainText = toPlainText();
    // The separators before the cursor count the items before it: in "Lung; Li" with the cursor at
    // the end there is one, so part 1, trimmed to "Li", is the prefix. The split must keep empty
    // parts, unlike the one in stringList(), or the index would point too far after ";;".
    const int index = int(plainText.left(cursorPosition()).count(SEPARATORS));
    const QStringList parts = plainText.split(SEPARATORS);
    const QString item = parts.value(index).trimmed();
    if (item.isEmpty())
        return;
    m_completer->setCompletionPrefix(item);
    m_completer->complete(QRect());
}

void StringListEdit::focusInEvent(QFocusEvent *event)
{
    if (!isReadOnly() && !m_hintLabel->text().isEmpty()) {
        // Watching starts anew each time: followMoves() first drops the old widgets, so a repeated
        // focus-in lists none of them twice.
        followMoves(true);
        placeHint();
    }
    ExpandingTextEdit::focusInEvent(event);
}

void StringListEdit::focusOutEvent(QFocusEvent *event)
{
    followMoves(false);
    m_hintLabel->hide();
    ExpandingTextEdit::focusOutEvent(event);
}

bool StringListEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A pane scrolled under the edit moves the widget holding it; a window moved or resized
    // moves them all. The hint, a window of its own, stayed where the edit had been.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && !m_hintLabel->text().isEmpty() && hasFocus() && !isReadOnly()) {
        const bool followed = watched == this
            || std::any_of(m_followed.cbegin(), m_followed.cend(),
                [watched](const QPointer<QWidget> &widget) { return widget == watched; });
        // The base class may filter other objects through this method too, so only the edit and
        // its followed ancestors move the hint. The event is passed on in either case.
        if (followed)
            placeHint();
    }
    return ExpandingTextEdit::eventFilter(watched, event);
}

void StringListEdit::placeHint()
{
    // What the panes around the edit leave of it in sight.
    QRect shown = isVisible() ? rect() : QRect();
    // Carries the edit's rectangle up to the window, shifting it into each parent's coordinates
    // and cutting it to that parent. An edit 20 pixels high at y = -30 of its parent leaves
    // nothing, so the hint hides; at y = -10 the lower half remains and the hint shows.
    for (const QWidget *widget = this; !shown.isEmpty() && !widget->isWindow();
         widget = widget->parentWidget())
        shown = shown.translated(widget->pos()) & widget->parentWidget()->rect();
    if (shown.isEmpty()) {
        m_hintLabel->hide();
        return;
    }
    // Sized once shown: a tool-tip window takes its final margins only then.
    m_hintLabel->show();
    m_hintLabel->adjustSize();
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // The hint's bottom meets the edit's top: with the edit at y = 300 on the screen and a hint 18
    // high, it goes to 282.
    m_hintLabel->move(
        topLeft.x() + frameWidth + 2, topLeft.y() - m_hintLabel->frameGeometry().height());
}

void StringListEdit::followMoves(bool follow)
{
    for (const QPointer<QWidget> &followed : std::as_const(m_followed)) {
        // A followed widget may have been destroyed meanwhile; its QPointer is then null.
        if (followed)
            followed->removeEventFilter(this);
    }
    m_followed.clear();
    if (!follow)
        return;
    // The edit watches itself already (its base's filter), and stays so.
    for (QWidget *widget = isWindow() ? nullptr : parentWidget(); widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        widget->installEventFilter(this);
        m_followed.append(widget);
    }
}

void StringListEdit::acceptCompletionText(const QString &completionText)
{
    QTextCursor cursor = textCursor();
    // Searched in the plain text: line breaks are no characters of the document's blocks.
    const int separator = int(toPlainText().left(cursor.position()).lastIndexOf(SEPARATORS));
    QString replacement = completionText;
    int start = 0;
    if (separator >= 0) {
        start = separator + 1;
        // The replaced range starts right after the separator and takes in any blank there, so one
        // blank is put back: both "Lung;Li" and "Lung; Li" become "Lung; Liver".
        replacement.prepend(u' ');
    }
    const int end = cursor.position();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    // textCursor() returned a copy; setting it moves the visible cursor behind the inserted item.
    setTextCursor(cursor);
}

void StringListEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText() || !source->text().contains(u',')) {
        ExpandingTextEdit::insertFromMimeData(source);
        return;
    }
    // The new data carries text only, so other formats of the source are dropped. A pasted "Lung,
    // Liver" becomes two items.
    QMimeData separated;
    separated.setText(replaceCommasWithSemicolons(source->text()));
    ExpandingTextEdit::insertFromMimeData(&separated);
}
