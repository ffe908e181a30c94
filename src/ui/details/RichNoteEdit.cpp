/*
 * Keeps a note's text in a QTextEdit under a format tool bar and turns it into markup and back
 * through NoteFormatter. setNoteMarkup() loads the document and remembers the markup it then
 * yields; hasUnsavedChanges() compares a fresh formatting with that. Tool bar clicks and the Ctrl
 * shortcuts end in the same slots, which first ask refuseFormatting(), then change the text edit
 * and finally call updateFormattingActions(). The buttons thus mirror the format at the cursor and
 * never decide it.
 */
#include "RichNoteEdit.h"

#include "DetailsImages.h"

#include <shared/NoteFormatter.h>
#include <shared/widgets/GreyText.h>

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RichNoteEdit::RichNoteEdit(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(u"RichNoteEdit"_s);
    resize(426, 230);
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(u"vboxLayout"_s);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(u"frame"_s);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    outerLayout->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setObjectName(u"layout"_s);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_textEdit = new QTextEdit(frame);
    m_textEdit->setObjectName(u"textEdit"_s);
    m_textEdit->setAutoFillBackground(false);
    m_textEdit->setFrameShape(QFrame::NoFrame);
    m_textEdit->setAcceptRichText(true);
    layout->addWidget(m_textEdit);

    initDetailsImages();
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"noteFormatToolBar"_s);
    m_toolBar->setIconSize(QSize(16, 16));
    // The tool bar is created after the text edit, so index 0 is what puts it above the text.
    layout->insertWidget(0, m_toolBar);
    m_boldAction = addFormatAction(
        tr("Bold"), u":/icons/16x16/actions/format-text-bold.png"_s, u"noteBoldAction"_s);
    m_italicAction = addFormatAction(
        tr("Italic"), u":/icons/16x16/actions/format-text-italic.png"_s, u"noteItalicAction"_s);
    m_underlineAction = addFormatAction(tr("Underline"),
        u":/icons/16x16/actions/format-text-underline.png"_s, u"noteUnderlineAction"_s);
    m_leftAction = addFormatAction(tr("Left-Align"),
        u":/icons/16x16/actions/format-justify-left.png"_s, u"noteAlignLeftAction"_s);
    m_centreAction = addFormatAction(tr("Centre-Align"),
        u":/icons/16x16/actions/format-justify-center.png"_s, u"noteAlignCentreAction"_s);
    m_rightAction = addFormatAction(tr("Right-Align"),
        u":/icons/16x16/actions/format-justify-right.png"_s, u"noteAlignRightAction"_s);
    connect(m_boldAction, &QAction::triggered, this, &RichNoteEdit::toggleBold);
    connect(m_italicAction, &QAction::triggered, this, &RichNoteEdit::toggleItalics);
    connect(m_underlineAction, &QAction::triggered, this, &RichNoteEdit::toggleUnderline);
    connect(m_leftAction, &QAction::triggered, this, &RichNoteEdit::alignLeft);
    connect(m_centreAction, &QAction::triggered, this, &RichNoteEdit::alignMiddle);
    connect(m_rightAction, &QAction::triggered, this, &RichNoteEdit::alignRight);

    connect(m_textEdit, &QTextEdit::textChanged, this, &RichNoteEdit::textChanged);
    // Both signals are needed: loading or editing can change the format at the cursor, and moving
    // the cursor can enter text of another format without changing the content.
    connect(m_textEdit, &QTextEdit::textChanged, this, &RichNoteEdit::updateFormattingActions);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this,
        &RichNoteEdit::updateFormattingActions);
    // Key presses and focus changes go to the text edit, not to this widget, so eventFilter() has
    // to watch it to see them.
    m_textEdit->installEventFilter(this);
    // A click on the tool bar gives the focus to the first widget above the button that takes
    // it: with the text as this widget's proxy, the keyboard stays with what is being typed,
    // where it went to the pane's scroll area and the next keys were lost.
    setFocusProxy(m_textEdit);
}

QAction *RichNoteEdit::addFormatAction(
    const QString &text, const QString &icon, const QString &name)
{
    QAction *action = m_toolBar->addAction(QIcon(icon), text);
    action->setObjectName(name);
    // A checkable action flips its own check mark on a click, before its slot runs. The slots
    // therefore read the current format from the text and set the mark again afterwards.
    action->setCheckable(true);
    return action;
}

void RichNoteEdit::setNoteMarkup(const QString &markup)
{
    NoteFormatter::read(markup, m_textEdit->document());
    // Taken from the document, not copied from the argument: the formatter may write the same note
    // differently, and an untouched note would then count as changed. While read() runs, the
    // previous note's markup is still the one compared with, so hasUnsavedChanges() holds for the
    // new note only from here on.
    m_savedMarkup = noteMarkup();
    update();
}

QString RichNoteEdit::noteMarkup() const
{
    return NoteFormatter::format(m_textEdit->document());
}

bool RichNoteEdit::hasUnsavedChanges() const
{
    // Each call formats the whole document. Comparing markup instead of keeping a flag means that
    // an edit taken back by hand leaves no unsaved change.
    return noteMarkup() != m_savedMarkup;
}

bool RichNoteEdit::isReadOnly() const
{
    return m_textEdit->isReadOnly();
}

void RichNoteEdit::setReadOnly(bool readOnly)
{
    // The format actions stay enabled in a read-only note; refuseFormatting() is what stops them.
    m_textEdit->setReadOnly(readOnly);
}

bool RichNoteEdit::hasFocus() const
{
    return m_textEdit->hasFocus();
}

void RichNoteEdit::setGreyText(const QString &text)
{
    m_greyText = text;
    update();
}

bool RichNoteEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl must be the only modifier: Ctrl+Shift+B goes on to the text edit. A handled key
        // returns true, so the text edit does not act on it as well, even when the slot refused to
        // format.
        if (key->modifiers() == Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_B:
                toggleBold();
                return true;
            case Qt::Key_I:
                toggleItalics();
                return true;
            case Qt::Key_U:
                toggleUnderline();
                return true;
            default:
                break;
            }
        }
    }
    // paintEvent() depends on the text edit's focus, but a focus change there does not repaint
    // this widget by itself. The event is only observed and still reaches the text edit.
    if (watched == m_textEdit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void RichNoteEdit::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_textEdit->document()->isEmpty())
        return;
    if (m_textEdit->hasFocus()) {
        // Requests one repaint of the text area at the first paint with focus, not one with each
        // paint. The flag is cleared when the empty note is next painted without focus, which arms
        // it for the next time.
        if (!m_focusSeen) {
            m_focusSeen = true;
            m_textEdit->viewport()->update();
        }
        return;
    }
    m_focusSeen = false;
    QPainter painter(this);
    // The painter works in this widget's coordinates, so the point 3 pixels inside the text edit
    // is mapped; the tool bar above it shifts it down.
    const QPoint origin = m_textEdit->mapTo(this, QPoint(3, 3));
    GreyText::drawGreyText(
        &painter, this, m_greyText, 0, origin, GreyText::PlatformItalic, GreyText::HideWhenFocused);
}

bool RichNoteEdit::refuseFormatting()
{
    // A read-only text area still changes the format of a selection when asked: the note of a
    // document the user may not edit would then be saved with it.
    if (!isReadOnly())
        return false;
    updateFormattingActions(); // a checkable action has just checked itself
    return true;
}

void RichNoteEdit::toggleBold()
{
    if (refuseFormatting())
        return;
    // The format at the cursor decides for the whole selection, so a selection of mixed weights
    // becomes uniform. Only the exact weight Bold counts: semi-bold text is made bold first, and
    // normal by the next call.
    const bool bold = m_textEdit->fontWeight() == QFont::Bold;
    m_textEdit->setFontWeight(bold ? QFont::Normal : QFont::Bold);
    // Without a selection the new weight applies only to what is typed next: neither the text nor
    // the cursor position changes, so the action has to be updated here. After Ctrl+B it has not
    // flipped itself either.
    updateFormattingActions();
}

void RichNoteEdit::toggleItalics()
{
    if (refuseFormatting())
        return;
    m_textEdit->setFontItalic(!m_textEdit->fontItalic());
    updateFormattingActions();
}

void RichNoteEdit::toggleUnderline()
{
    if (refuseFormatting())
        return;
    m_textEdit->setFontUnderline(!m_textEdit->fontUnderline());
    updateFormattingActions();
}

void RichNoteEdit::alignLeft()
{
    if (refuseFormatting())
        return;
    // Alignment belongs to paragraphs, so the whole paragraph of the cursor, or each one the
    // selection touches, is aligned. A click on the button already checked unchecks it and leaves
    // the alignment as it was; the update below checks it again.
    m_textEdit->setAlignment(Qt::AlignLeft);
    updateFormattingActions();
}

void RichNoteEdit::alignMiddle()
{
    if (refuseFormatting())
        return;
    m_textEdit->setAlignment(Qt::AlignHCenter);
    updateFormattingActions();
}

void RichNoteEdit::alignRight()
{
    if (refuseFormatting())
        return;
    m_textEdit->setAlignment(Qt::AlignRight);
    updateFormattingActions();
}

// Setting the check marks cannot start a formatting slot: setChecked() emits toggled(), while the
// slots are connected to triggered().
void RichNoteEdit::updateFormattingActions()
{
    m_boldAction->setChecked(m_textEdit->fontWeight() == QFont::Bold);
    m_italicAction->setChecked(m_textEdit->fontItalic());
    m_underlineAction->setChecked(m_textEdit->fontUnderline());
    // The three alignment actions form no exclusive group; they exclude each other only because
    // they are set together from one alignment. A justified paragraph leaves all three unchecked.
    const Qt::Alignment alignment = m_textEdit->alignment();
    m_leftAction->setChecked(alignment.testFlag(Qt::AlignLeft));
    m_centreAction->setChecked(alignment.testFlag(Qt::AlignHCenter));
    m_rightAction->setChecked(alignment.testFlag(Qt::AlignRight));
}
