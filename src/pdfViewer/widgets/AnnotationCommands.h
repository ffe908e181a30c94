#pragma once

#include <data/records/Document.h>

#include <pdfViewer/AnnotationUndoContext.h>

#include <localData/Annotation.h>
#include <localData/PdfPoint.h>

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUndoCommand>

class AnnotationService;
class ViewerTabHost;

// The undoable changes of highlights and notes on the main window's undo stack. A command may
// run while any tab is in front: it first opens or selects the viewer tab of its annotation's
// document and file and scrolls there. Storing an annotation again gives it a new uuid; a
// command finds the live copy through the undo context's table from command id to uuid.
// Commands never merge. GUI thread.
namespace PdfViewerTools {

class AnnotationCommandBase : public QUndoCommand
{
public:
    // service may be null: the store is then left alone.
    AnnotationCommandBase(AnnotationService *service, Document::Pointer document,
        QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer annotation);
    // Takes the command's entry out of the id table.
    ~AnnotationCommandBase() override;

    // Null once the service is gone.
    AnnotationService *annotationService() const { return m_service; }
    // The copy the command acts on now.
    Annotation::Pointer annotation() const { return m_annotation; }
    int commandId() const { return m_commandId; }
    // The viewer tab of the document and the annotation's file; -1 for none.
    int getCommandTabIndex() const;
    // Null when the table holds nothing for this command yet.
    QString getCurrentNoteUid() const;
    // Opens the tab when there is none, scrolls it to the point and selects it; false when no
    // tab could be found or opened.
    bool gotoAnnotationTabAt(const PdfPoint &point);
    // A note's position, else the centre of the region's first rectangle.
    bool gotoAnnotationLocation();
    // Stores a fresh copy under a new uuid and points every entry naming the old uuid to it.
    void addAnnotation();
    // Unlinks the current annotation and keeps a copy, to be added again.
    void removeAnnotation();

protected:
    ViewerTabHost *tabs() const;
    // False when the library no longer holds the document: nothing may change then.
    bool documentIsLive() const;

    QSharedPointer<AnnotationUndoContext> m_context;
    Annotation::Pointer m_annotation;
    Document::Pointer m_document;
    int m_commandId;
    QPointer<AnnotationService> m_service;
};

class AnnotationAddCommand final : public AnnotationCommandBase
{
public:
    AnnotationAddCommand(AnnotationService *service, Document::Pointer document,
        QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer annotation);
    void redo() override { addAnnotation(); }
    void undo() override { removeAnnotation(); }
};

class AnnotationRemoveCommand final : public AnnotationCommandBase
{
public:
    AnnotationRemoveCommand(AnnotationService *service, Document::Pointer document,
        QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer annotation);
    void redo() override { removeAnnotation(); }
    void undo() override { addAnnotation(); }
};

// Made after the note took its new text.
class NoteEditCommand final : public AnnotationCommandBase
{
public:
    NoteEditCommand(AnnotationService *service, Document::Pointer document,
        QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer note,
        const QString &oldText);
    void redo() override { applyText(m_newText); }
    void undo() override { applyText(m_oldText); }

private:
    void applyText(const QString &text);

    QString m_oldText;
    QString m_newText;
};

// Made after the note reached its new position.
class NoteMoveCommand final : public AnnotationCommandBase
{
public:
    NoteMoveCommand(AnnotationService *service, Document::Pointer document,
        QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer note,
        const PdfPoint &oldPosition);
    void redo() override { moveTo(m_newPosition); }
    void undo() override { moveTo(m_oldPosition); }

private:
    void moveTo(const PdfPoint &point);

    PdfPoint m_oldPosition;
    PdfPoint m_newPosition;
};

} // namespace PdfViewerTools
