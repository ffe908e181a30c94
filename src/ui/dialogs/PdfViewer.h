#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <pdfViewer/AnnotationUndoContext.h>

#include <localData/PdfLinkTarget.h>

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class AnnotationCollection;
class AnnotationService;
class EventDecorator;
class EventLog;
class PdfViewStateManager;
class PdfWidget;
class QUndoStack;

// The viewer of one document file in a tab of the main window: its page view, the view state
// remembered under the file's hash, and the usage events of the tab. The default constructor
// makes a viewer without file, for stand-ins that override the accessors.
class PdfViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PdfViewer(QWidget *parent = nullptr);
    // document may be null (a file opened from outside the library); viewStates and service
    // may be null and are not owned; the view state stored under hash is applied on opening.
    PdfViewer(Document::Pointer document, QSharedPointer<AnnotationUndoContext> undoContext,
        QUndoStack *undoStack, const QString &hash, const QString &localPath,
        PdfViewStateManager *viewStates, AnnotationService *service, QWidget *parent = nullptr);
    ~PdfViewer() override;

    // May be null: a file opened from outside the library.
    virtual Document::Pointer document() const;
    virtual QString hash() const;
    // The document's file with the viewer's hash; an invalid file when there is none.
    virtual DocumentFile documentFile() const;
    virtual int pageCount() const;
    // Stores the view state under the file's hash and the pending changes.
    virtual void save();

    // Never null.
    PdfWidget *pdfWidget() const { return m_pdfWidget; }
    QString fileName() const;
    // The enrichment annotations to show beside the user's; kept, not drawn yet.
    void setEntityAnnotations(const QSharedPointer<AnnotationCollection> &annotations);
    // Null gives the events to no log.
    void setEventLog(EventLog *log);
    EventLog *eventLog() const;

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

private:
    Document::Pointer m_document;
    QString m_hash;
    EventDecorator *m_eventLog;
    PdfWidget *m_pdfWidget;
    QSharedPointer<AnnotationUndoContext> m_undoContext;
    QUndoStack *m_undoStack = nullptr;
    PdfViewStateManager *m_viewStates = nullptr;
    QPointer<AnnotationService> m_service;
    QSharedPointer<AnnotationCollection> m_entityAnnotations;
};
