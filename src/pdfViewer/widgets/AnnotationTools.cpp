/*
 * Turns mouse events in the page view into annotation changes. The tools get viewport pixels, map
 * them to page points through the widget's renderer, and keep the state of a gesture between press
 * and release. Highlights, new notes and removals go to the annotator; a changed note text is
 * announced by a signal, and a finished move is returned to the caller of the release handler.
 * Note editing runs in a loop: opening the editor sets the current note, and closing it sends the
 * text back to updateNote.
 */
#include "AnnotationTools.h"

#include "Annotator.h"
#include "NoteEditor.h"
#include "PdfWidgetImpl.h"

#include <localData/Annotation.h>
#include <localData/PdfNote.h>
#include <pdfnet/PdfRenderer.h>
#include <shared/DateUtils.h>
#include <shared/DebugLog.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace PdfViewerTools {

RectangleHighlightTool::RectangleHighlightTool(PdfWidgetImpl *widget, Annotator *annotator)
    : m_widget(widget)
    , m_annotator(annotator)
{
}

void RectangleHighlightTool::mousePressEvent(const QMouseEvent *event)
{
    // Tests for the left button among those held, so other buttons may be down as well.
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    m_active = true;
    m_startPoint = m_endPoint = event->position().toPoint();
}

void RectangleHighlightTool::mouseMoveEvent(const QMouseEvent *event)
{
    m_endPoint = event->position().toPoint();
}

void RectangleHighlightTool::mouseReleaseEvent(const QMouseEvent *event)
{
    Q_UNUSED(event);
    if (m_active && m_annotator) {
        // Orders the corners by x only; y stays with its point. A drag from (200, 50) to (100, 90)
        // gives left (100, 90) and right (200, 50), which is why the area below takes absolute
        // differences.
        const bool startIsLeft = m_startPoint.x() < m_endPoint.x();
        const QPoint left = startIsLeft ? m_startPoint : m_endPoint;
        const QPoint right = startIsLeft ? m_endPoint : m_startPoint;
        const PdfRenderer *renderer = m_widget->renderer();
        const PdfPoint leftOnPage = renderer->mapViewportToPage(left);
        const PdfPoint rightOnPage = renderer->mapViewportToPage(right);
        const QPointF from = leftOnPage.point();
        const QPointF to = rightOnPage.point();
        // Measured in page units, so the limit does not depend on the zoom. A plain click has area
        // 0 and makes no highlight; 2 by 2 gives 4 and is dropped, 2 by 3 gives 6 and passes.
        const double area = std::abs(to.x() - from.x()) * std::abs(to.y() - from.y());
        if (leftOnPage.isValid() && leftOnPage.pageNumber() == rightOnPage.pageNumber()
            && area >= 5.0)
            m_annotator->createHighlight({ PdfRect(leftOnPage.pageNumber(), from, to) });
    }
    // Runs also when no highlight was made, so that drawToolGui stops showing the rectangle.
    reset();
}

void RectangleHighlightTool::drawToolGui(QPainter *painter) const
{
    if (!m_active)
        return;
    const bool startIsLeft = m_startPoint.x() < m_endPoint.x();
    const QPoint left = startIsLeft ? m_startPoint : m_endPoint;
    const QPoint right = startIsLeft ? m_endPoint : m_startPoint;
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor pen = Annotation::defaultColor();
    pen.setAlphaF(0.4f);
    QColor brush = Annotation::defaultColor();
    brush.setAlphaF(0.3f);
    painter->setPen(QPen(pen, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(brush);
    // The 1 added counts the end pixel: a drag from x 10 to x 20 covers 11 columns.
    painter->drawRoundedRect(
        QRectF(left.x(), left.y(), right.x() - left.x() + 1, right.y() - left.y() + 1), 3, 3);
    painter->restore();
}

void RectangleHighlightTool::reset()
{
    m_active = false;
    m_startPoint = m_endPoint;
}

AnnotationRemoveTool::AnnotationRemoveTool(PdfWidgetImpl *widget, Annotator *annotator)
    : m_widget(widget)
    , m_annotator(annotator)
{
}

void AnnotationRemoveTool::mouseMoveEvent(const QMouseEvent *event)
{
    const Annotation::Pointer annotation
        = m_widget->annotationAtPoint(event->position().toPoint());
    // Tells the user before the click what it would do: nothing under the pointer, an annotation
    // that is read-only, or one that can be picked.
    m_widget->viewport()->setCursor(!annotation ? Qt::OpenHandCursor
            : annotation->isReadOnly()          ? Qt::ForbiddenCursor
                                                : Qt::PointingHandCursor);
}

// Goes by the annotation under the release point; where the button was pressed plays no part.
void AnnotationRemoveTool::mouseReleaseEvent(const QMouseEvent *event)
{
    const Annotation::Pointer annotation
        = m_widget->annotationAtPoint(event->position().toPoint());
    // Someone else's annotations are theirs to remove.
    if (m_widget->canChangeAnnotation(annotation) && m_annotator)
        m_annotator->removeAnnotation(annotation);
}

NoteEditTool::NoteEditTool(PdfWidgetImpl *widget, NoteEditor *editor, Annotator *annotator)
    : m_widget(widget)
    , m_editor(editor)
    , m_annotator(annotator)
{
    // The editor's hidden state is the only record of edit mode, so it has to start hidden.
    m_editor->hide();
    connect(m_editor, &NoteEditor::edited, this, &NoteEditTool::updateNote);
}

bool NoteEditTool::isInEditMode() const
{
    // Open also while its tab is behind another.
    return !m_editor->isHidden();
}

void NoteEditTool::closeAnnotation()
{
    // Closing saves: edited() comes back to updateNote while the note is still current.
    m_editor->close();
}

void NoteEditTool::aboutToChangeTool()
{
    // Saves the open note before another tool takes over.
    if (isInEditMode())
        closeAnnotation();
}

// Narrows what noteAtPoint finds to annotations of type Note; anything else counts as no note.
Annotation::Pointer NoteEditTool::stickyNoteAt(const QPoint &point) const
{
    const Annotation::Pointer note = m_widget->noteAtPoint(point);
    return note && note->type() == Annotation::Note ? note : Annotation::Pointer();
}

bool NoteEditTool::mousePressEvent(const QMouseEvent *event)
{
    // A left click while the editor is open only closes it. The editor is hidden by the time of
    // the release, so the release handler no longer sees edit mode from this click.
    if (isInEditMode() && event->button() == Qt::LeftButton) {
        closeAnnotation();
        return true;
    }
    return willServeOnRelease(event);
}

bool NoteEditTool::willServeOnRelease(const QMouseEvent *event) const
{
    return event->button() == Qt::LeftButton && m_widget->noteAtPoint(event->position().toPoint());
}

void NoteEditTool::mouseReleaseEvent(const QMouseEvent *event, PdfWidget::ToolMode mode)
{
    const QPoint point = event->position().toPoint();
    const Annotation::Pointer note = stickyNoteAt(point);
    // The order of the cases matters: an open editor is closed before anything else, an existing
    // note is opened rather than covered by a new one, and a new note needs both the sticky note
    // mode and a point on a page.
    if (isInEditMode()) {
        closeAnnotation();
        m_widget->setToolMode(PdfWidget::PanMode);
    } else if (note) {
        editNote(note);
    } else if (mode == PdfWidget::StickyNoteMode
        && m_widget->renderer()->mapViewportToPage(point).isValid()) {
        addNote(point);
    }
}

void NoteEditTool::editNote(const Annotation::Pointer &note)
{
    // Set before openEditor, which reads it to decide on read-only; updateNote reads it again when
    // the editor closes.
    m_newNote = false;
    openEditor(note);
}

void NoteEditTool::addNote(const QPoint &viewportPoint)
{
    const PdfRenderer *renderer = m_widget->renderer();
    const QSize icon = m_widget->noteIconSize();
    const PdfPoint onPage = renderer->mapViewportToPage(viewportPoint);
    // The whole icon, which reaches up and to the right of its anchor, lies on the page; a
    // corner on the page above or beside does not count.
    const auto onSamePage = [&](const QPoint &point) {
        const PdfPoint mapped = renderer->mapViewportToPage(point);
        return mapped.isValid() && mapped.pageNumber() == onPage.pageNumber();
    };
    PdfPoint pagePoint = onPage;
    // Tests the icon's upper right corner first. If it lies on the clicked page, the note stays
    // exactly where the user clicked.
    if (!onSamePage(viewportPoint + QPoint(icon.width(), -icon.height()))) {
        const QRect page = m_widget->pageRectInViewport(onPage.pageNumber());
        QPoint adjusted = viewportPoint;
        // Each direction is tested alone, so only the one that runs off the page is corrected.
        // With the page top at 100 and an icon 20 high, a click at y 110 would put the icon's top
        // at 90, so the anchor moves down to 120.
        if (!onSamePage(viewportPoint - QPoint(0, icon.height())))
            adjusted.setY(page.top() + icon.height());
        if (!onSamePage(viewportPoint + QPoint(icon.width(), 0)))
            adjusted.setX(page.right() - icon.width());
        pagePoint = renderer->mapViewportToPage(adjusted);
    }
    LOG_ASSERT(pagePoint.isValid(), return );
    const QDateTime now = DateUtils::currentTimeUtc();
    // Not stored until the editor is closed with a text.
    const Annotation::Pointer note(new PdfNote(
        pagePoint, QString(), QString(), now, now, QString(), QString(), Annotation::Linked));
    m_newNote = true;
    openEditor(note);
}

void NoteEditTool::openEditor(const Annotation::Pointer &note)
{
    // Note and modification time are remembered together: updateNote matches the uuid against the
    // first and detects changes from elsewhere by the second.
    m_currentNote = note;
    m_openedModificationTime = note->modificationTime();
    m_widget->followEditedNote(note);
    // A new note is only offered where the user may annotate.
    m_editor->setReadOnly(!m_newNote && !m_widget->canChangeAnnotation(note));
    m_editor->setAuthor(PdfWidgetImpl::userPresentationName(note->author()));
    m_editor->setModifiedTime(note->modificationTime());
    // The editor hands this uuid back with the text, which lets updateNote ignore an answer meant
    // for another note.
    m_editor->setUuid(note->uuid());
    m_editor->setNote(note->note());
    m_editor->setAuthorColor(note->color());
    QPoint topLeft = m_widget->renderer()->mapPageToViewport(note->position());
    const QSize viewport = m_widget->viewport()->size();
    const QSize size = m_editor->size();
    // Shifts the editor back inside the right and lower edges. In a viewport 800 wide, an editor
    // 300 wide opened at x 600 would end at 899, so it moves to x 500.
    if (topLeft.x() + size.width() - 1 > viewport.width() - 1)
        topLeft.setX(viewport.width() - size.width());
    if (topLeft.y() + size.height() - 1 > viewport.height() - 1)
        topLeft.setY(viewport.height() - size.height());
    m_editor->move(topLeft);
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
}

void NoteEditTool::updateNote(const QString &text, const QString &uuid)
{
    if (!m_currentNote || uuid != m_currentNote->uuid())
        return;
    // Holds its own reference, because m_currentNote is reset below while the note is still
    // needed.
    const Annotation::Pointer note = m_currentNote;
    if (text.isEmpty() && m_newNote) {
        // A new note left empty is dropped; it was never stored.
        m_newNote = false;
        m_currentNote.reset();
        note->unlink();
        return;
    }
    // Read before setNote replaces it; the signal below passes it on.
    const QString oldText = note->note();
    // A change that reached the note from elsewhere after the last keystroke is kept. A note
    // unchanged since the editor opened takes the text, even when its time lies ahead of this
    // computer's clock.
    const bool changedElsewhere = note->modificationTime() != m_openedModificationTime;
    // Opened at 10:00 and still marked 10:00, the note takes the text. If it was changed elsewhere
    // at 10:05, a last keystroke at 10:03 loses and one at 10:06 wins.
    if (!changedElsewhere || m_editor->contentChangeTimeUTC() >= note->modificationTime()) {
        note->setModificationTime(DateUtils::currentTimeUtc());
        note->setNote(text);
    }
    if (m_newNote) {
        // Both fields are cleared before createNote, so an edited() arriving during that call
        // finds no current note and does nothing. The annotator gets position and text, not this
        // temporary note.
        m_newNote = false;
        m_currentNote.reset();
        if (m_annotator)
            m_annotator->createNote(note->position(), text);
    } else if (text != oldText) {
        Q_EMIT noteTextChanged(note, oldText);
    }
    // Leaves the sticky note mode, so that the next click does not place another note.
    if (m_widget->toolMode() == PdfWidget::StickyNoteMode)
        m_widget->setToolMode(PdfWidget::PanMode);
}

NoteMoveTool::NoteMoveTool(PdfWidgetImpl *widget)
    : m_widget(widget)
{
}

bool NoteMoveTool::mousePressEvent(const QMouseEvent *event)
{
    // Requires the left button alone; with a second button held no drag is prepared, and any note
    // from an earlier press stays as it was.
    if (event->buttons() != Qt::LeftButton)
        return false;
    const QPoint point = event->position().toPoint();
    const Annotation::Pointer note = m_widget->noteAtPoint(point);
    m_note = note && note->type() == Annotation::Note ? note : Annotation::Pointer();
    if (!m_note)
        return false;
    // Remembers where inside the icon the pointer took hold, as the distance from the note's
    // anchor: a press at (110, 95) on a note anchored at (100, 100) gives (10, -5).
    m_grabOffset = point - m_widget->renderer()->mapPageToViewport(m_note->position());
    m_pressPoint = point;
    // Two positions are kept from here on: the start, for a drag that is abandoned, and the last
    // valid one, for a drag that ends where the icon does not fit.
    m_startPosition = m_lastValidPosition = m_note->position();
    m_moved = false;
    // The press only records, and reports false even when it hit a note; mouseMoveEvent returns
    // true once the note really moves.
    return false;
}

bool NoteMoveTool::mouseMoveEvent(const QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton)
        return false;
    const QPoint point = event->position().toPoint();
    // The drag starts within the drag distance of the press, then follows anywhere.
    if (!m_moved && (point - m_pressPoint).manhattanLength() > QApplication::startDragDistance())
        return false;
    if (!m_widget->canChangeAnnotation(m_note))
        return false;
    const PdfRenderer *renderer = m_widget->renderer();
    const QSize icon = m_widget->noteIconSize();
    const QPoint target = getBottomLeftFromMousePosition(point);
    const PdfPoint onPage = renderer->mapViewportToPage(target);
    const PdfPoint corner
        = renderer->mapViewportToPage(target + QPoint(icon.width(), -icon.height()));
    // A drop is valid only if the anchor and the icon's upper right corner are on the same page.
    // Elsewhere the last valid position stays as it was and the cursor says so.
    if (onPage.isValid() && corner.isValid() && corner.pageNumber() == onPage.pageNumber()) {
        m_lastValidPosition = onPage;
        m_widget->viewport()->setCursor(Qt::ArrowCursor);
    } else {
        m_widget->viewport()->setCursor(Qt::ForbiddenCursor);
    }
    // The icon follows the pointer also where it may not be dropped, but never off the pages:
    // a note without a page would be lost if the drag ended there.
    if (onPage.isValid())
        m_note->setPosition(onPage);
    m_moved = true;
    // Called on every step, as the note's position has changed without going through the store's
    // commands.
    m_widget->annotationsChanged();
    return true;
}

Annotation::Pointer NoteMoveTool::mouseReleaseEvent(const QMouseEvent *event)
{
    Q_UNUSED(event);
    // A press and release without movement returns null, so a simple click on a note does not
    // count as a move.
    if (!m_moved || !m_note)
        return {};
    const Annotation::Pointer note = m_note;
    // The note may be showing at a spot where the icon does not fit; on release it goes back to
    // the last one where it did.
    note->setPosition(m_lastValidPosition);
    m_moved = false;
    m_note.reset();
    m_widget->annotationsChanged();
    m_widget->viewport()->setCursor(Qt::ArrowCursor);
    return note;
}

void NoteMoveTool::focusLost()
{
    // A drag the viewer will not see end is abandoned: the note goes back to where it stood,
    // rather than staying, stored and with no step to undo, wherever the pointer left it.
    if (m_moved && m_note) {
        m_note->setPosition(m_startPosition);
        m_widget->annotationsChanged();
        m_widget->viewport()->setCursor(Qt::ArrowCursor);
    }
    // After a finished drag m_moved is already false, so then this clears only the fields and
    // leaves the note at its new place.
    m_note.reset();
    m_pressPoint = QPoint();
    m_lastValidPosition = PdfPoint();
    m_moved = false;
}

} // namespace PdfViewerTools
