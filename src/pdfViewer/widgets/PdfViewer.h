#pragma once

#include "Annotator.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentObserver.h>

#include <pdfViewer/AnnotationUndoContext.h>

#include <localData/PdfLinkTarget.h>
#include <localData/PdfNote.h>

#include <QPointer>

class EventLogPageChanges;
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class AnnotationCollection;
class AnnotationService;
class EventDecorator;
class EventLog;
class NoteCollection;
class PdfViewStateManager;
class PdfWidgetImpl;
class ViewerAnnotationCollection;
class QUndoStack;

namespace PdfViewerTools {
class AnnotationCommandBase;
}

// The viewer of one document file in a tab of the main window: its page widget, the view
// state remembered under the file's hash, and the user's highlights and notes, each change an
// undoable command on the window's undo stack. The default constructor makes a viewer without
// file, for stand-ins that override the accessors.
class PdfViewer : public QWidget, public Annotator, public DocumentObserver
{
    Q_OBJECT
public:
    explicit PdfViewer(QWidget *parent = nullptr);
    // document may be null (a file opened from outside the library: nothing can then be
    // annotated); undoStack, viewStates and service may be null and are not owned; the view
    // state stored under hash is applied on opening.
    PdfViewer(Document::Pointer document, QSharedPointer<AnnotationUndoContext> undoContext,
        QUndoStack *undoStack, const QString &hash, const QString &localPath,
        PdfViewStateManager *viewStates, AnnotationService *service, QWidget *parent = nullptr);
    ~PdfViewer() override;

    // Null for a file opened from outside the library, and once the document is removed.
    virtual Document::Pointer document() const;
    virtual QString hash() const;
    // The document's file with the viewer's hash; an invalid file when there is none.
    virtual DocumentFile documentFile() const;
    virtual int pageCount() const;
    // Stores the view state under the file's hash and the pending changes.
    virtual void save();

    // Never null.
    PdfWidgetImpl *pdfWidget() const { return m_pdfWidget; }
    QString fileName() const;
    // The entity annotations joined to the user's in the page widget; null drops them.
    void setEntityAnnotations(const QSharedPointer<AnnotationCollection> &annotations);
    // Null gives the events to no log.
    void setEventLog(EventLog *log);
    EventLog *eventLog() const;

    // A saved document that is not read-only.
    bool canAnnotateDocument() const override;
    Annotation::Pointer createHighlight(const QList<PdfRect> &region) override;
    Annotation::Pointer createNote(const PdfPoint &position, const QString &text) override;
    void removeAnnotation(const Annotation::Pointer &annotation) override;

    void documentRemoved(Document::Pointer document) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &value) override;

public Q_SLOTS:
    void openTarget(const PdfLinkTarget &target);
    void findPrevious();
    void findNext();
    void deactivateFullScreen();

Q_SIGNALS:
    // Pages count from 1.
    void currentPageChanged(int page);
    void searchStringChanged(const QString &text);
    void toggleFullScreenRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Each makes one command and pushes it onto the undo stack; without a document nothing.
    Annotation::Pointer addAnnotation(Annotation::Pointer annotation);
    void noteMoved(PdfNote::Pointer note, PdfPoint oldPosition);
    void noteTextChanged(Annotation::Pointer note, const QString &oldText);

private:
    // Runs the command through the undo stack; without a document it is dropped unrun. Returns
    // the annotation the command acts on after its run, null when it did not run.
    Annotation::Pointer pushCommand(PdfViewerTools::AnnotationCommandBase *command);

    Document::Pointer m_document;
    QString m_hash;
    EventDecorator *m_eventLog;
    EventLogPageChanges *m_pageChanges = nullptr; // a child
    PdfWidgetImpl *m_pdfWidget;
    QSharedPointer<AnnotationUndoContext> m_undoContext;
    QUndoStack *m_undoStack = nullptr;
    PdfViewStateManager *m_viewStates = nullptr;
    QPointer<AnnotationService> m_service;
    QSharedPointer<NoteCollection> m_notes;
    // The notes joined with the entity annotations: what the page widget shows.
    QSharedPointer<ViewerAnnotationCollection> m_annotations;
};
