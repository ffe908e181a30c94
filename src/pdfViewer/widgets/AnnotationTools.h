#pragma once

#include "PdfWidget.h"

#include <localData/Annotation.h>
#include <localData/PdfPoint.h>

#include <QDateTime>
#include <QObject>
#include <QPoint>

class Annotator;
class NoteEditor;
class PdfWidgetImpl;
class QMouseEvent;
class QPainter;

// The mouse work of the annotation tools of the page widget, which owns one of each and calls
// them from its own handlers. The tools never store anything: they ask the annotator.
namespace PdfViewerTools {

// Draws a rubber band and makes a rectangle highlight of it on release.
class RectangleHighlightTool final
{
public:
    RectangleHighlightTool(PdfWidgetImpl *widget, Annotator *annotator);

    void mousePressEvent(const QMouseEvent *event);
    void mouseMoveEvent(const QMouseEvent *event);
    // A band smaller than 5 square points, off the pages or across two pages makes nothing.
    void mouseReleaseEvent(const QMouseEvent *event);
    void drawToolGui(QPainter *painter) const;
    bool isActive() const { return m_active; }
    void reset();
    void aboutToChangeTool() { reset(); }

private:
    PdfWidgetImpl *m_widget;
    QPoint m_startPoint;
    QPoint m_endPoint;
    bool m_active = false;
    Annotator *m_annotator;
};

// Removes the annotation under a click, unless it is someone else's.
class AnnotationRemoveTool final
{
public:
    AnnotationRemoveTool(PdfWidgetImpl *widget, Annotator *annotator);

    // The cursor tells whether what is under the pointer can be removed.
    void mouseMoveEvent(const QMouseEvent *event);
    void mouseReleaseEvent(const QMouseEvent *event);

private:
    PdfWidgetImpl *m_widget;
    Annotator *m_annotator;
};

// Places sticky notes and opens the note editor on them. A new note is stored only once the
// editor is closed with a text; an edited one is reported with noteTextChanged.
class NoteEditTool final : public QObject
{
    Q_OBJECT
public:
    // The editor is the page widget's, a child of its viewport; it starts hidden.
    NoteEditTool(PdfWidgetImpl *widget, NoteEditor *editor, Annotator *annotator);

    bool isInEditMode() const;
    Annotation::Pointer currentNote() const { return m_currentNote; }
    // Closes the editor, which applies its text.
    void closeAnnotation();
    void aboutToChangeTool();
    // True when the press is the tool's: it closed the editor, or it lies on a note icon.
    bool mousePressEvent(const QMouseEvent *event);
    bool willServeOnRelease(const QMouseEvent *event) const;
    // Closes the editor, opens it on the note under the pointer, or in the sticky note mode
    // adds a note there.
    void mouseReleaseEvent(const QMouseEvent *event, PdfWidget::ToolMode mode);
    void editNote(const Annotation::Pointer &note);
    // Opens the editor on a new note whose icon lies wholly on the page under the point; a
    // point off the pages adds nothing.
    void addNote(const QPoint &viewportPoint);

Q_SIGNALS:
    void noteTextChanged(Annotation::Pointer note, const QString &oldText);

private Q_SLOTS:
    void updateNote(const QString &text, const QString &uuid);

private:
    void openEditor(const Annotation::Pointer &note);
    // The sticky note under the pointer; null for none or for a highlight with a note text.
    Annotation::Pointer stickyNoteAt(const QPoint &point) const;

    PdfWidgetImpl *m_widget;
    NoteEditor *m_editor;
    Annotation::Pointer m_currentNote;
    // The note's modification time when the editor opened on it.
    QDateTime m_openedModificationTime;
    bool m_newNote = false;
    Annotator *m_annotator;
};

// Drags a sticky note. The note follows the pointer anywhere but is dropped at the last place
// where its whole icon lay on a page; the page widget reports the move.
class NoteMoveTool final
{
public:
    explicit NoteMoveTool(PdfWidgetImpl *widget);

    // Arms a drag on a note under a left press; always false, so the widget goes on.
    bool mousePressEvent(const QMouseEvent *event);
    // True when it moved the note.
    bool mouseMoveEvent(const QMouseEvent *event);
    // The moved note, or null.
    Annotation::Pointer mouseReleaseEvent(const QMouseEvent *event);
    PdfPoint getStartPosition() const { return m_startPosition; }
    QPoint getBottomLeftFromMousePosition(const QPoint &point) const
    {
        return point - m_grabOffset;
    }
    // Ends a drag; the note stays where it is.
    void focusLost();

private:
    PdfWidgetImpl *m_widget;
    Annotation::Pointer m_note;
    QPoint m_grabOffset;
    QPoint m_pressPoint;
    PdfPoint m_lastValidPosition;
    PdfPoint m_startPosition;
    bool m_moved = false;
};

} // namespace PdfViewerTools
