#include "PdfViewer.h"

#include "PdfWidget.h"

#include <data/store/AnnotationService.h>

#include <localData/EventDecorator.h>
#include <localData/EventLog.h>
#include <localData/PdfViewStateManager.h>

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PdfViewer::PdfViewer(QWidget *parent)
    : QWidget(parent)
    , m_eventLog(new EventDecorator(EventLog::noOpLog(), this))
    , m_pdfWidget(new PdfWidget(this))
{
    setObjectName(u"pdfViewer"_s);
    auto *layout = new QVBoxLayout(this); // owned by this
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pdfWidget);
    m_pdfWidget->installEventFilter(this);
    connect(m_pdfWidget, &PdfWidget::currentPageChanged, this, &PdfViewer::currentPageChanged);
    connect(m_pdfWidget, &PdfWidget::searchStringChanged, this, &PdfViewer::searchStringChanged);
}

PdfViewer::PdfViewer(Document::Pointer document, QSharedPointer<AnnotationUndoContext> undoContext,
    QUndoStack *undoStack, const QString &hash, const QString &localPath,
    PdfViewStateManager *viewStates, AnnotationService *service, QWidget *parent)
    : PdfViewer(parent)
{
    m_document = std::move(document);
    m_hash = hash;
    m_undoContext = std::move(undoContext);
    m_undoStack = undoStack;
    m_viewStates = viewStates;
    m_service = service;
    m_pdfWidget->setFileName(localPath);
    if (m_viewStates) {
        const PdfViewState state = m_viewStates->fetch(m_hash);
        if (!state.isNull())
            m_pdfWidget->setViewState(state);
    }
}

PdfViewer::~PdfViewer() = default;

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
    if (m_viewStates && !m_hash.isEmpty())
        m_viewStates->save(m_hash, m_pdfWidget->viewState());
    m_pdfWidget->save();
}

QString PdfViewer::fileName() const
{
    return m_pdfWidget->fileName();
}

void PdfViewer::setEntityAnnotations(const QSharedPointer<AnnotationCollection> &annotations)
{
    m_entityAnnotations = annotations;
}

void PdfViewer::setEventLog(EventLog *log)
{
    m_eventLog->setLog(log ? log : EventLog::noOpLog());
}

EventLog *PdfViewer::eventLog() const
{
    return m_eventLog;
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

void PdfViewer::deactivateFullScreen()
{
    Q_EMIT toggleFullScreenRequested();
}

bool PdfViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pdfWidget || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() == Qt::NoModifier
        && (key->key() == Qt::Key_F11
            || (key->key() == Qt::Key_Escape && window()->isFullScreen())))
        Q_EMIT toggleFullScreenRequested();
    return false;
}
