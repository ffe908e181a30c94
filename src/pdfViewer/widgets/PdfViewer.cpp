/*
 * Turns what the user does to highlights and notes into commands, and ties one page widget to its
 * document, the annotation service and the usage log. Edits come in as calls of the Annotator
 * functions or as signals the page widget sends after a note was changed; both end in
 * pushCommand(), which alone decides whether a command runs. What is shown flows the other way:
 * the note collection reads the document, a second collection joins the entity annotations to it,
 * and the page widget draws the result. Once the document is removed the pages stay open, but
 * commands are dropped.
 */
#include "PdfViewer.h"

#include "PdfViewerEventUtils.h"
#include "PdfWidgetImpl.h"

#include "AnnotationCommands.h"

#include <data/records/NoteCollection.h>
#include <data/store/AnnotationService.h>

#include <pdfViewer/EventLogPageChanges.h>
#include <pdfViewer/ViewerAnnotationCollection.h>

#include <localData/EventDecorator.h>
#include <localData/EventLog.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfViewStateManager.h>

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/Platform.h>

#include <QEvent>
#include <QKeyEvent>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The viewer is a tab inside a window, so the full-screen state is read from the top-level window.
// A null widget counts as not full screen.
bool isWindowFullScreen(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window && window->windowState().testFlag(Qt::WindowFullScreen);
}

} // namespace

// The page widget's constructor already calls canAnnotateDocument() on this half-built object.
// That works because m_document is declared before m_pdfWidget and is null by then, so the answer
// is false. m_eventLog too must stay declared before m_pdfWidget, which is given it.
PdfViewer::PdfViewer(QWidget *parent)
    : QWidget(parent)
    , m_eventLog(new EventDecorator(EventLog::noOpLog(), this))
    , m_pdfWidget(new PdfWidgetImpl(this, m_eventLog, this))
    , m_notes(QSharedPointer<NoteCollection>::create())
    , m_annotations(QSharedPointer<ViewerAnnotationCollection>::create())
{
    setObjectName(u"pdfViewer"_s);
    // The filter sees the page widget's events before the widget does; eventFilter() relies on
    // this for the full-screen keys.
    m_pdfWidget->installEventFilter(this);
    if (Platform::stylingOperatingSystem() == Platform::Mac)
        m_pdfWidget->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this); // owned by this
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pdfWidget);
    connect(m_pdfWidget, &PdfWidget::currentPageChanged, this, &PdfViewer::currentPageChanged);
    // A run of page turns is one usage event, with the page the user stopped at.
    m_pageChanges = new EventLogPageChanges(this, this);
    connect(m_pdfWidget, &PdfWidget::currentPageChanged, m_pageChanges,
        &EventLogPageChanges::currentPageChanged);
    connect(m_pdfWidget, &PdfWidget::searchStringChanged, this, &PdfViewer::searchStringChanged);
    connect(m_pdfWidget, &PdfWidget::noteMoved, this, &PdfViewer::noteMoved);
    connect(m_pdfWidget, &PdfWidget::noteTextChanged, this, &PdfViewer::noteTextChanged);
}

PdfViewer::PdfViewer(Document::Pointer document, QSharedPointer<AnnotationUndoContext> undoContext,
    QUndoStack *undoStack, const QString &hash, const QString &localPath,
    PdfViewStateManager *viewStates, AnnotationService *service, QWidget *parent)
    : PdfViewer(parent)
{
    // The delegated constructor has finished here, so the page widget and both collections exist
    // and only the file's own data is missing.
    m_document = std::move(document);
    m_hash = hash;
    m_undoContext = std::move(undoContext);
    m_undoStack = undoStack;
    m_viewStates = viewStates;
    m_service = service;
    if (m_document)
        m_document->addObserver(this);
    m_pdfWidget->setFileName(localPath);
    // The stored state comes after setFileName(), which resets the renderer and the page number
    // and would undo a state applied earlier.
    if (m_viewStates) {
        const PdfViewState state = m_viewStates->fetch(m_hash);
        if (!state.isNull())
            m_pdfWidget->setViewState(state);
    }
    m_notes->setFilter(NoteCollection::ShowNotes | NoteCollection::ShowHighlights);
    m_notes->setAnnotationService(service);
    m_notes->setDocument(m_document);
    m_notes->setFileHash(m_hash);
    m_annotations->setUserAnnotations(m_notes);
    // Handed over last: the page widget connects to the collection here, so filling it above
    // causes no repaints.
    m_pdfWidget->setNoteCollection(m_annotations);
}

PdfViewer::~PdfViewer()
{
    // documentRemoved() may have unregistered the viewer and dropped the pointer already.
    if (m_document)
        m_document->removeObserver(this);
}

Document::Pointer PdfViewer::document() const
{
    return m_document;
}

QString PdfViewer::hash() const
{
    return m_hash;
}

DocumentFile PdfViewer::documentFile() const
{
    if (!m_document)
        return {};
    const QList<DocumentFile> files = m_document->files();
    for (const DocumentFile &file : files) {
        if (file.hash() == m_hash)
            return file;
    }
    return {};
}

int PdfViewer::pageCount() const
{
    return m_pdfWidget->pageCount();
}

void PdfViewer::save()
{
    // A file that did not open has no view to remember, and must not wipe the one it had.
    const PdfViewState state = m_pdfWidget->viewState();
    // The last operand does the storing: it is reached when the conditions before it hold, and the
    // log line is written when it returns false.
    if (m_viewStates && !m_hash.isEmpty() && m_pdfWidget->pageCount() > 0 && !state.isNull()
        && !m_viewStates->save(m_hash, state))
        LOG_STANDARD << "could not store the view state of" << m_hash;
    m_pdfWidget->save();
}

QString PdfViewer::fileName() const
{
    return m_pdfWidget->fileName();
}

void PdfViewer::setEntityAnnotations(const QSharedPointer<AnnotationCollection> &annotations)
{
    m_annotations->setEntityAnnotations(annotations);
}

void PdfViewer::setEventLog(EventLog *log)
{
    m_pageChanges->setEventLog(log);
    // The page widget holds the decorator, not the log inside it. Swapping the inner log reaches
    // those users without telling them, and the no-op log spares them a null check.
    m_eventLog->setLog(log ? log : EventLog::noOpLog());
}

EventLog *PdfViewer::eventLog() const
{
    return m_eventLog;
}

// Worked out afresh at each call, since a document can become read-only while its tab is open.
bool PdfViewer::canAnnotateDocument() const
{
    return m_document && m_document->isSaved() && !m_document->isReadOnly();
}

Annotation::Pointer PdfViewer::createHighlight(const QList<PdfRect> &region)
{
    // A null uuid and creation time: the record draws a new uuid and takes the time now.
    const Annotation::Pointer highlight(
        new PdfHighlight(region, m_hash, QString(), QDateTime(), Annotation::Linked, QString()));
    return addAnnotation(highlight);
}

// One clock reading fills both time arguments, so they are equal in a new note.
Annotation::Pointer PdfViewer::createNote(const PdfPoint &position, const QString &text)
{
    const QDateTime now = DateUtils::currentTimeUtc();
    const Annotation::Pointer note(
        new PdfNote(position, m_hash, QString(), now, now, QString(), text, Annotation::Linked));
    return addAnnotation(note);
}

void PdfViewer::removeAnnotation(const Annotation::Pointer &annotation)
{
    // An annotation already unlinked gets no second command on the undo stack.
    if (!annotation || annotation->isUnlinked())
        return;
    pushCommand(new PdfViewerTools::AnnotationRemoveCommand(
        m_service, m_document, m_undoContext, annotation));
}

Annotation::Pointer PdfViewer::addAnnotation(Annotation::Pointer annotation)
{
    if (!m_document || !annotation)
        return {};
    // The command has run when pushCommand() returns, so the annotation it names is already the
    // result of the change.
    const Annotation::Pointer stored = pushCommand(new PdfViewerTools::AnnotationAddCommand(
        m_service, m_document, m_undoContext, annotation));
    // The stored copy, with its own uuid; null when nothing was stored (no service, the document
    // left the library, the database refused it).
    if (!stored || stored == annotation || !m_service || m_service->fetch(stored->uuid()) != stored)
        return {};
    return stored;
}

// The note has moved before this is called, so the old position has to travel with the command for
// an undo to find the way back.
void PdfViewer::noteMoved(PdfNote::Pointer note, PdfPoint oldPosition)
{
    if (note)
        pushCommand(new PdfViewerTools::NoteMoveCommand(
            m_service, m_document, m_undoContext, note, oldPosition));
}

void PdfViewer::noteTextChanged(Annotation::Pointer note, const QString &oldText)
{
    if (note)
        pushCommand(new PdfViewerTools::NoteEditCommand(
            m_service, m_document, m_undoContext, note, oldText));
}

// Takes ownership of the command on each path: it is deleted unrun, given to the stack, or run
// once and deleted.
Annotation::Pointer PdfViewer::pushCommand(PdfViewerTools::AnnotationCommandBase *command)
{
    // Without a document (removed, or a file from outside the library) nothing changes, nor on
    // a document the user may not annotate: a tool chosen before its group became read-only, or
    // an editor opened before, stays harmless.
    if (!m_document || !m_undoContext || !canAnnotateDocument()) {
        delete command;
        return {};
    }
    if (m_undoStack) {
        m_undoStack->push(command); // owned by the stack, which runs it now
        return command->annotation();
    }
    // Without a stack the change is made, and cannot be undone.
    command->redo();
    // Taken before the delete, as the pointer is read out of the command.
    const Annotation::Pointer current = command->annotation();
    delete command;
    return current;
}

void PdfViewer::documentRemoved(Document::Pointer document)
{
    // The second test matters when both pointers are null: they are equal, and the calls below
    // would go through a null pointer.
    if (document != m_document || !m_document)
        return;
    m_document->removeObserver(this);
    // From here canAnnotateDocument() is false and pushCommand() drops what it is given.
    m_document.reset();
    m_notes->setDocument(Document::Pointer());
}

void PdfViewer::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &value)
{
    Q_UNUSED(field);
    Q_UNUSED(value);
    // No document field is copied into the viewer, so a modification leaves nothing to refresh;
    // the line only checks that the viewer observes the right document.
    LOG_ASSERT(document == m_document, return );
}

void PdfViewer::openTarget(const PdfLinkTarget &target)
{
    m_pdfWidget->openTarget(target);
}

void PdfViewer::findPrevious()
{
    m_pdfWidget->findPreviousMatch();
}

void PdfViewer::findNext()
{
    m_pdfWidget->findNextMatch();
}

// Asks for the switch and changes no state itself; whoever receives the signal turns the window.
void PdfViewer::deactivateFullScreen()
{
    Q_EMIT toggleFullScreenRequested();
}

// Returning true keeps the event from the page widget, returning false lets it through. Events of
// other objects go to the base class.
bool PdfViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pdfWidget)
        return QWidget::eventFilter(watched, event);
    const bool fullScreen = isWindowFullScreen(this);
    // In full screen, closing the page widget or leaving its window ends full screen instead. On
    // the Mac the event is swallowed without asking for the switch.
    if (fullScreen
        && (event->type() == QEvent::Close || event->type() == QEvent::WindowDeactivate)) {
        event->ignore();
        if (Platform::operatingSystem() != Platform::Mac)
            Q_EMIT toggleFullScreenRequested();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The modifiers are compared for equality below, so the keypad flag, which some keys carry by
    // themselves, is masked out first.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Escape counts only in full screen, where it leads out; the other three combinations work in
    // both directions.
    const bool toggles = (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && fullScreen)
        || (key->key() == Qt::Key_F11 && modifiers == Qt::NoModifier)
        || (key->key() == Qt::Key_F && modifiers == Qt::ControlModifier)
        || (key->key() == Qt::Key_Return && modifiers == Qt::ControlModifier);
    if (toggles)
        Q_EMIT toggleFullScreenRequested();
    // False also after a toggle: the page widget still receives the key.
    return false;
}
