/*
 * Shows the pages of a PDF file and turns mouse, wheel and keys into scrolling, selecting,
 * searching and note editing. Three coordinate systems meet here: page points, the canvas on which
 * the pages are laid out, and viewport pixels; the renderer converts between them. The scroll bars
 * and the renderer's offsets describe one position and have to stay in step: a scroll updates the
 * renderer, a zoom updates the bars. Annotations are changed through the annotator, and the
 * collection's signals then bring the repaint. The text selector holds the stroke under way,
 * m_selection the finished one.
 */
#include "PdfWidgetImpl.h"

#include "AnnotationTools.h"
#include "Annotator.h"
#include "FindPreviousNextWidget.h"
#include "InputDialogPasswordProvider.h"
#include "NoteEditor.h"
#include "ViewerSelectionActionBar.h"

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <pdfnet/PdfBackend.h>
#include <pdfnet/PdfRenderer.h>
#include <pdfnet/PdfTextSelector.h>

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/widgets/SavedPainterState.h>
#include <shared/widgets/StyleUtils.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires.
static void initNoteImages()
{
    // Registers the images by hand, since Qt does not do so by itself for resources linked in from
    // a static library.
    Q_INIT_RESOURCE(PdfViewerWidgetImages);
}

namespace {

// Zoom steps are powers of 1.2: step -7 is about 0.28 and step 7 about 3.58. setZoom() has its
// own, wider limits of 0.2 and 4.0, as fitting a page or restoring a view need not land on a step.
constexpr int maxZoomStep = 7;
constexpr double zoomStepBase = 1.2;
constexpr double minZoom = 0.2;
constexpr double maxZoom = 4.0;

// All rectangles in one path, so that where they overlap they are not darkened twice.
void fillUnion(QPainter *painter, const QList<QRect> &rects, const QColor &color)
{
    QPainterPath path;
    // The default odd-even rule would leave the overlap of two rectangles unpainted.
    path.setFillRule(Qt::WindingFill);
    for (const QRect &rect : rects)
        path.addRect(rect.x(), rect.y(), rect.width(), rect.height());
    painter->fillPath(path, color);
}

// The installation may bring note images of its own; ours are drawn from vector images at their
// own size, which is that of every note icon.
QImage noteIconLayer(const QString &installedName, const QString &resource)
{
    QImage image;
    const QString installed = Locations::findReadOnlyDataFile(installedName);
    // An installed file that cannot be read as PNG falls through to the built-in image.
    if (!installed.isEmpty() && image.load(installed, "PNG"))
        return image;
    QSvgRenderer svg(resource);
    image = QImage(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through wherever the drawing is
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

} // namespace

PdfWidgetImpl::PdfWidgetImpl(Annotator *annotator, EventLog *eventLog, QWidget *parent)
    : PdfWidget(parent)
    , m_annotator(annotator)
    , m_eventLog(eventLog)
    , m_backend(PdfBackend::createBackend())
{
    setObjectName(u"pdfWidget"_s);
    initNoteImages();
    // The base's size is that of every note icon; the colour layer takes the note's colour.
    m_noteIconBase = noteIconLayer(u"note-layer-1.png"_s, u":/pdfViewer/note-layer-1.svg"_s);
    m_noteIconColourLayer = noteIconLayer(u"note-layer-2.png"_s, u":/pdfViewer/note-layer-2.svg"_s);
    // The renderer and the text selector work on this backend, so the backend is created first, in
    // the initialiser list.
    m_renderer = new PdfRenderer(m_backend.get(), this);
    m_textSelector.reset(m_backend->createTextSelector());
    connect(m_backend.get(), &PdfBackend::error, this, &PdfWidgetImpl::showMessage);
    connect(annotationSelection().get(), &AnnotationSelectionModel::selectionChanged, this,
        &PdfWidgetImpl::annotationsSelected);
    connect(searchBar(), &FindPreviousNextWidget::matchStateChanged, this,
        &PdfWidgetImpl::updateSearchBarVisibility);
    m_rectangleHighlightTool
        = std::make_unique<PdfViewerTools::RectangleHighlightTool>(this, m_annotator);
    m_annotationRemoveTool
        = std::make_unique<PdfViewerTools::AnnotationRemoveTool>(this, m_annotator);
    // A child of the viewport, so its position is in the same pixels as the note icons and it is
    // clipped to the page area. It has to exist before the edit tool, which is given it.
    m_noteEditor = new NoteEditor(NoteEditor::CloseButton, false, viewport());
    m_noteEditor->setObjectName(u"noteEditor"_s);
    m_noteMoveTool = std::make_unique<PdfViewerTools::NoteMoveTool>(this);
    m_noteEditTool
        = std::make_unique<PdfViewerTools::NoteEditTool>(this, m_noteEditor, m_annotator);
    connect(m_noteEditTool.get(), &PdfViewerTools::NoteEditTool::noteTextChanged, this,
        &PdfWidget::noteTextChanged);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // Moves are needed without a pressed button too, so that the cursor can change over links and
    // annotations.
    setMouseTracking(true);
    connect(&m_messageTimer, &QTimer::timeout, this, &PdfWidgetImpl::dimMessage);
    // Qt then skips filling the background before a paint, which the pages would cover anyway.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    connect(m_renderer, &PdfRenderer::updateReady, this, &PdfWidgetImpl::rendererUpdateReady);
    m_actionBar = new ViewerSelectionActionBar(m_eventLog, viewport());
    // A first value only: the annotator may still be under construction and answer no.
    // updateSelection() asks again for each finished selection.
    m_actionBar->setAnnotationEnabled(m_annotator && m_annotator->canAnnotateDocument());
    // The page is dimmed while the popover is active, so its opening and closing both need a
    // repaint.
    connect(m_actionBar, &ViewerSelectionActionBar::infoPopoverActiveChanged, viewport(),
        qOverload<>(&QWidget::update));
    // Keeps the bar beside the selected text when the pages move under it.
    connect(
        m_renderer, &PdfRenderer::contentMoved, this, &PdfWidgetImpl::updateActionBarSelectionRect);
    connect(m_actionBar, &ViewerSelectionActionBar::addNoteClicked, this,
        &PdfWidgetImpl::addNoteFromSelection);
    connect(m_actionBar, &ViewerSelectionActionBar::copyRequested, this, &PdfWidgetImpl::copy);
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(u"pageContextMenu"_s);
    m_addNoteAction
        = m_contextMenu->addAction(tr("Add Note"), this, &PdfWidgetImpl::addNoteContextSlot);
    m_addNoteAction->setObjectName(u"addNoteAction"_s);
    m_editNoteAction
        = m_contextMenu->addAction(tr("Edit Note"), this, &PdfWidgetImpl::editNoteContextSlot);
    m_editNoteAction->setObjectName(u"editNoteAction"_s);
    m_noteSeparator = m_contextMenu->addSeparator();
    m_removeNoteAction
        = m_contextMenu->addAction(tr("Remove Note"), this, &PdfWidgetImpl::removeNote);
    m_removeNoteAction->setObjectName(u"removeNoteAction"_s);
    m_removeHighlightAction
        = m_contextMenu->addAction(tr("Remove Highlight"), this, &PdfWidgetImpl::removeHighlight);
    m_removeHighlightAction->setObjectName(u"removeHighlightAction"_s);
    m_contextMenu->addSeparator();
    m_copyHighlightAction
        = m_contextMenu->addAction(tr("Copy Text"), this, &PdfWidgetImpl::copyHighlight);
    m_copyHighlightAction->setObjectName(u"copyHighlightAction"_s);
    m_copySeparator = m_contextMenu->addSeparator();
    m_copyTextAction = m_contextMenu->addAction(tr("Copy"), this, &PdfWidgetImpl::copy);
    m_copyTextAction->setShortcut(QKeySequence::Copy);
    m_copyTextAction->setObjectName(u"copyTextAction"_s);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actionBar->exploreAction());
    // Left to the end because it clears the selection and sets the cursor, for which the text
    // selector, the note tools and the action bar must be ready.
    setToolMode(ToolMode::PanMode);
}

PdfWidgetImpl::~PdfWidgetImpl()
{
    closeFile();
    // The note can outlive the widget and would go on calling an observer that no longer exists.
    if (m_editedNote)
        m_editedNote->removeObserver(this);
}

void PdfWidgetImpl::save()
{
    // A tab behind another hides the editor with it: the note is still open there.
    if (!m_noteEditor->isHidden())
        m_noteEditor->save();
}

// At most one note is observed at a time: the former one is released before the new one is
// registered, and null just releases. The early return keeps the same note from being registered
// twice.
void PdfWidgetImpl::followEditedNote(const Annotation::Pointer &note)
{
    if (m_editedNote == note)
        return;
    if (m_editedNote)
        m_editedNote->removeObserver(this);
    m_editedNote = note;
    if (m_editedNote)
        m_editedNote->addObserver(this);
}

void PdfWidgetImpl::annotationModified(const QString &uuid)
{
    Q_UNUSED(uuid);
    annotationsChanged();
}

void PdfWidgetImpl::annotationRemoved(const QString &uuid)
{
    // A new note left empty is unlinked by the editor's own closing; only a removal from
    // elsewhere (an undo, another tab) closes the editor, and the text is not applied to a note
    // that is gone.
    const Annotation::Pointer current = m_noteEditTool->currentNote();
    if (current && current->uuid() == uuid && !m_noteEditor->isHidden())
        m_noteEditor->hide();
    annotationsChanged();
}

bool PdfWidgetImpl::isChangeEnabled() const
{
    return !m_backend || m_backend->isChangeEnabled();
}

// A running search is told to stop before the file it reads is closed. The selection, the matches
// and the cached line boxes are given in the coordinates of this file's pages, so they go with it.
// The fresh text selector replaces the one made for the old contents.
void PdfWidgetImpl::closeFile()
{
    stopBackgroundSearch();
    m_backend->close();
    m_renderer->reset();
    m_textSelector.reset(m_backend->createTextSelector());
    m_fileName.clear();
    m_errorText.clear();
    m_selection = Selection();
    m_searchMatches.clear();
    m_currentMatch = -1;
    m_lineBoxCache.clear();
}

void PdfWidgetImpl::setFileName(const QString &name)
{
    closeFile();
    m_fileName = name;
    // The backend reports a failure through error(), shown as the message overlay; the reason
    // also stays over the empty view.
    QString reason;
    // The handler writes to a local variable, so the connection must not outlast this function; it
    // is cut as soon as the opening has been tried.
    const auto connection = connect(m_backend.get(), &PdfBackend::error, this,
        [&reason](const QString &message) { reason = message; });
    // A protected file asks for its password; Cancel leaves it closed with the reason shown.
    InputDialogPasswordProvider provider(this);
    // An empty name just closes the file before, without an error text.
    const bool opened = !name.isEmpty() && m_backend->openFile(name, &provider);
    disconnect(connection);
    if (!opened && !name.isEmpty())
        m_errorText = tr("\"%1\" could not be opened. %2").arg(QFileInfo(name).fileName(), reason);
    // The pages are laid out and zoomed before the view gets its size, so that the first
    // images asked for are the ones shown, not ones at the zoom of the file before.
    m_renderer->setViewSize(QSize());
    m_renderer->reset();
    m_textSelector.reset(m_backend->createTextSelector());
    // Zero stands for a file that did not open; painting, link lookup and page navigation test
    // this count before they ask for a page.
    m_pageCount = opened ? m_backend->pageCount() : 0;
    // The search of the file before applies to this one too.
    if (!m_searchString.isEmpty())
        runSearch();
    m_pageNumber = 1;
    updateZoom();
    // The scroll bars show or hide for the new pages at once, not on the next pass of the event
    // loop: a zoom that fits the view is then taken at the size the view keeps, and no image is
    // rendered at a zoom about to change.
    updateScrollBarRange();
    // Sent directly rather than posted, so the scroll area has laid itself out when sendEvent()
    // returns and the viewport size read next is the final one.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    m_renderer->setViewSize(viewport()->size());
    updateScrollBarRange();
    viewport()->update();
}

void PdfWidgetImpl::setToolMode(ToolMode mode)
{
    // Relies on the order of ToolMode: the values from HighlightRectangleMode up are the tools
    // that change annotations. Without permission the call ends here, and the present tool stays.
    const bool annotationTool = mode >= ToolMode::HighlightRectangleMode;
    if (annotationTool && !(m_annotator && m_annotator->canAnnotateDocument()))
        return;
    // The tools are told while the old mode is still in force, so they can finish under it;
    // receivers of the signal already read the new one.
    if (mode != m_toolMode) {
        if (m_noteEditTool)
            m_noteEditTool->aboutToChangeTool();
        if (m_rectangleHighlightTool)
            m_rectangleHighlightTool->aboutToChangeTool();
        m_toolMode = mode;
        Q_EMIT toolModeChanged(mode);
    }
    // Outside the test above on purpose of effect: choosing the current tool again also clears a
    // selection, unless the tool is one that selects text.
    if (mode != RectangleSelectionMode && mode != FlowSelectionMode)
        clearSelectedText();
    updateCursor();
}

void PdfWidgetImpl::updateCursor()
{
    viewport()->setCursor(cursorForToolMode());
}

QCursor PdfWidgetImpl::cursorForToolMode() const
{
    switch (m_toolMode) {
    case PanMode:
        // A null start point means that no drag is under way.
        return m_panStartPoint.isNull() ? Qt::OpenHandCursor : Qt::ClosedHandCursor;
    case RectangleSelectionMode:
    case HighlightRectangleMode:
        return Qt::CrossCursor;
    case FlowSelectionMode:
    case HighlightTextMode:
        return Qt::IBeamCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// What a click would do decides the cursor: a link comes first, then an annotation, then the tool.
QCursor PdfWidgetImpl::cursorAt(const QPoint &point) const
{
    if (linkAt(point).isValid())
        return Qt::PointingHandCursor;
    if (annotationAtPoint(point))
        return Qt::ArrowCursor;
    return cursorForToolMode();
}

void PdfWidgetImpl::setNoteCollection(const QSharedPointer<AnnotationCollection> &collection)
{
    // Without this a replaced collection would go on repainting this widget.
    if (m_noteCollection)
        m_noteCollection->disconnect(this);
    m_noteCollection = collection;
    if (m_noteCollection) {
        const auto changed = [this] { annotationsChanged(); };
        connect(m_noteCollection.get(), &AnnotationCollection::annotationAdded, this, changed);
        connect(m_noteCollection.get(),
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
            [this](const Annotation::Pointer &annotation) {
                // A removed annotation leaves the selection, and its outline the page.
                QList<Annotation::Pointer> selected = annotationSelection()->selectedAnnotations();
                // Selecting anew leads to annotationsSelected(), which replaces the search
                // matches; so it is done only if the removed annotation really was selected.
                if (selected.removeAll(annotation) > 0)
                    annotationSelection()->select(selected);
                annotationsChanged();
            });
        connect(m_noteCollection.get(),
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified), this,
            changed);
    }
    // Also for a null collection, so that the old annotations vanish from the page.
    annotationsChanged();
}

// An invalid area means the whole viewport.
void PdfWidgetImpl::annotationsChanged(const QRect &area)
{
    // The frosted editor shows the page beneath it.
    if (m_noteEditor)
        m_noteEditor->setBackgroundChanged();
    if (area.isValid())
        viewport()->update(area);
    else
        viewport()->update();
}

void PdfWidgetImpl::showMessage(const QString &text)
{
    m_messageText = text;
    m_messageOpacity = 100;
    m_messageTimer.stop();
    // Full strength for three seconds; a second message starts the time again.
    m_messageTimer.start(3000);
    viewport()->update();
}

// The strength falls by 5 at each call, 50 ms apart: 100, 95 and so on to 0 takes 20 calls, so a
// message is gone just under four seconds after it appeared. The timer stops at 0.
void PdfWidgetImpl::dimMessage()
{
    m_messageOpacity = std::max(0, m_messageOpacity - 5);
    viewport()->update();
    if (m_messageOpacity > 0)
        m_messageTimer.start(50);
    else
        m_messageTimer.stop();
}

void PdfWidgetImpl::rendererUpdateReady(int pageNumber)
{
    // An image that arrives repaints its own page, not the whole view.
    viewport()->update(m_renderer->pageRectInViewport(pageNumber));
}

// Geometry, zoom and navigation

void PdfWidgetImpl::updateScrollBarRange()
{
    const QSize view = viewport()->size();
    // The range is the part of the pages that does not fit: 5000 pixels of pages in a view of 800
    // give 0 to 4200. Pages smaller than the view give 0 to 0. It has to be renewed after each
    // change of zoom, rotation or size, because values outside it are cut off.
    verticalScrollBar()->setRange(0,
        std::max(0,
            m_renderer->convertCanvasToViewportUnits(m_renderer->canvasHeight()) - view.height()));
    horizontalScrollBar()->setRange(0,
        std::max(
            0, m_renderer->convertCanvasToViewportUnits(m_renderer->canvasWidth()) - view.width()));
}

void PdfWidgetImpl::resizeEvent(QResizeEvent *event)
{
    // Compared with the size the renderer last had, not the event's old size: setFileName()
    // empties it while a file is opened, so the first real size counts as a change.
    const QSize oldSize = m_renderer->viewSize();
    PdfWidget::resizeEvent(event);
    updateScrollBarRange();
    verticalScrollBar()->setPageStep(height());
    horizontalScrollBar()->setPageStep(width());
    const QSize size = viewport()->size();
    // The zoom that fits the new size comes first, so that the renderer asks for no image at the
    // zoom it replaces.
    if ((m_zoomMode == PdfViewState::ZoomFitWidth && size.width() != oldSize.width())
        || (m_zoomMode == PdfViewState::ZoomFitPage && size.height() != oldSize.height()))
        updateZoom();
    m_renderer->setViewSize(size);
    // The page in the middle of the view is the current one after a resize as after a scroll: a
    // paper reopened where it was left gets its place while its view is still small, and the
    // first page's number stood over the page shown. A widget without a file keeps its number.
    if (!m_jumpingToPage && size != oldSize) {
        const int page = pageInCenterOfViewport();
        if (page >= 1)
            setCurrentPage(page);
    }
}

void PdfWidgetImpl::scrollContentsBy(int dx, int dy)
{
    // setZoom() is copying the renderer's offsets to the bars; applying the difference to the
    // renderer again would move the view away from where the zoom put it.
    if (m_zooming)
        return;
    m_messageText.clear();
    const double z = m_renderer->zoomLevel();
    // dy is in pixels and negative when scrolling down, while offsets are in canvas units. Moving
    // the bar from 100 to 130 at zoom 2 gives dy = -30 and raises the offset by 15.
    m_renderer->setVerticalOffset(m_renderer->verticalOffset() - dy / z);
    m_renderer->setHorizontalOffset(m_renderer->horizontalOffset() - dx / z);
    // During a jump the caller reports the target page itself; pages passed on the way are not
    // signalled.
    if (!m_jumpingToPage) {
        const int page = pageInCenterOfViewport();
        if (page != m_pageNumber) {
            m_pageNumber = page;
            Q_EMIT currentPageChanged(page);
        }
    }
    // Shifts the pixels already painted, and the viewport's child widgets with them, so that just
    // the uncovered strip has to be drawn.
    viewport()->scroll(dx, dy);
}

// Takes the nearest page, so a middle that falls in the gap between two pages still yields a
// number. Callers treat a result below 1 as no page.
int PdfWidgetImpl::pageInCenterOfViewport() const
{
    const QPoint centre((viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2);
    return m_renderer->pageNearestCanvasPoint(m_renderer->mapViewportToCanvas(centre));
}

int PdfWidgetImpl::zoomStepIndex(double zoom)
{
    // Rounds to the nearest step. Zoom 1.5 lies at 2.22 on this scale and counts as step 2, so
    // zooming in from there leads to step 3, about 1.73.
    return static_cast<int>(std::floor(std::log(zoom) / std::log(zoomStepBase) + 0.5));
}

double PdfWidgetImpl::zoom() const
{
    return m_renderer->zoomLevel();
}

// Limits the zoom, then lets the scroll bars follow the offsets the renderer holds after the
// change. The ranges are renewed before the values are set, as a bar would cut a value beyond its
// old range.
void PdfWidgetImpl::setZoom(double zoom)
{
    // Written as "not greater than" so that a zoom that is not a number ends at the minimum as
    // well.
    if (zoom > maxZoom)
        zoom = maxZoom;
    else if (!(zoom > minZoom))
        zoom = minZoom;
    m_renderer->setZoomLevel(zoom);
    updateScrollBarRange();
    // Keeps scrollContentsBy() from treating the two assignments as scrolling by the user.
    m_zooming = true;
    verticalScrollBar()->setValue(
        m_renderer->convertCanvasToViewportUnits(m_renderer->verticalOffset()));
    horizontalScrollBar()->setValue(
        m_renderer->convertCanvasToViewportUnits(m_renderer->horizontalOffset()));
    m_zooming = false;
    // The zoom moves other pages into the middle of the view without a scroll: the current page
    // follows, as after a scroll. A view without its size yet, or a file being opened, keeps it.
    if (!m_jumpingToPage && m_pageCount > 0 && !m_renderer->viewSize().isEmpty()) {
        const int page = pageInCenterOfViewport();
        if (page >= 1)
            setCurrentPage(page);
    }
    viewport()->update();
}

void PdfWidgetImpl::zoomIn()
{
    const int index = zoomStepIndex(zoom());
    if (index == maxZoomStep)
        return;
    // Leaves a fitting mode, or the next resize would fit the pages again and undo the step.
    m_zoomMode = PdfViewState::ZoomCustom;
    setZoom(std::pow(zoomStepBase, index + 1));
}

void PdfWidgetImpl::zoomOut()
{
    const int index = zoomStepIndex(zoom());
    if (index == -maxZoomStep)
        return;
    m_zoomMode = PdfViewState::ZoomCustom;
    setZoom(std::pow(zoomStepBase, index - 1));
}

bool PdfWidgetImpl::maxZoomedIn() const
{
    return zoomStepIndex(zoom()) == maxZoomStep;
}

bool PdfWidgetImpl::maxZoomedOut() const
{
    return zoomStepIndex(zoom()) == -maxZoomStep;
}

// Computes the zoom for the two fitting modes and leaves a custom zoom alone. The 0.01 taken off
// the width fit keeps the pages a little narrower than the view: 600 pixels for a canvas of 612
// give 0.970, so about 594 pixels. Fitting a page looks at its height only. Without pages there is
// nothing to divide by and the zoom stays.
void PdfWidgetImpl::updateZoom()
{
    const QSize view = viewport()->size();
    if (m_zoomMode == PdfViewState::ZoomFitWidth && m_renderer->canvasWidth() > 0)
        setZoom(view.width() / m_renderer->canvasWidth() - 0.01);
    else if (m_zoomMode == PdfViewState::ZoomFitPage) {
        const double pageHeight = m_renderer->pageRectInCanvas(m_pageNumber).height();
        if (pageHeight > 0)
            setZoom(view.height() / pageHeight);
    }
}

// Going to a fitting mode first notes the zoom in force, and going back to the custom mode
// restores it: from 1.5 to fit width and back gives 1.5 again. With nothing noted yet, the custom
// mode keeps the present zoom.
void PdfWidgetImpl::setZoomMode(PdfViewState::ZoomMode mode)
{
    if (mode == m_zoomMode)
        return;
    m_zoomMode = mode;
    if (mode == PdfViewState::ZoomCustom && m_rememberedZoom > 0) {
        setZoom(m_rememberedZoom);
    } else {
        m_rememberedZoom = zoom();
        updateZoom();
    }
}

// The renderer counts in degrees, callers in quarter turns: 270 gives 3.
int PdfWidgetImpl::rotation() const
{
    switch (m_renderer->rotation()) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

void PdfWidgetImpl::rotateClockwise()
{
    rotateBy(90);
}

void PdfWidgetImpl::rotateAnticlockwise()
{
    rotateBy(-90);
}

void PdfWidgetImpl::rotateBy(int degrees)
{
    // The old scroll offsets would show another part of the turned pages, often another page:
    // what was in the middle of the view is brought back there.
    const QPoint middle((viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2);
    // Taken before the turn, because the same pixel shows another page point afterwards. It is
    // invalid when the middle lies beside a page, and then no jump follows.
    const PdfPoint kept = m_pageCount > 0 ? m_renderer->mapViewportToPage(middle) : PdfPoint();
    m_renderer->setRotation(m_renderer->rotation() + degrees);
    updateScrollBarRange();
    if (kept.isValid()) {
        const ScrollMode saved = scrollMode();
        // A turned page should be in place at once, not slide there; the user's mode is put back
        // after the jump.
        setScrollMode(ScrollMode::InstantScroll);
        jumpToPoint(kept);
        setScrollMode(saved);
    }
    viewport()->update();
}

QSizeF PdfWidgetImpl::pageSize(int page) const
{
    if (page < 1 || page > m_backend->pageCount())
        return QSizeF(0, 0);
    return m_renderer->pageRectInCanvas(page).size();
}

// The visible bar covers the top of the view, so jumps and visibility tests leave this much room;
// a hidden bar takes none.
int PdfWidgetImpl::searchBarHeight() const
{
    return searchBar()->isVisible() ? searchBar()->height() : 0;
}

// Brings a canvas point to the top left of the view, just below the search bar. Positions are held
// to the ends of the bars. Smooth scrolling moves only the vertical bar gradually; the horizontal
// one is set at once, and the function returns while the animation still runs.
void PdfWidgetImpl::jumpTo(const QPointF &canvasPoint)
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    const int x = std::min(
        m_renderer->convertCanvasToViewportUnits(canvasPoint.x()), horizontal->maximum());
    const int y
        = std::min(m_renderer->convertCanvasToViewportUnits(canvasPoint.y()) - searchBarHeight(),
            vertical->maximum());
    horizontal->setValue(x);
    if (scrollMode() == ScrollMode::InstantScroll) {
        vertical->setValue(y);
        return;
    }
    auto *animation = new QPropertyAnimation(vertical, "value", vertical);
    animation->setDuration(200);
    animation->setStartValue(vertical->value());
    // A target at the very top minus the height of the search bar is negative; the animation would
    // aim below the minimum and seem to stop early.
    animation->setEndValue(std::max(vertical->minimum(), y));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Puts the point at the given share of the view's height: with a view 800 canvas units high and a
// share of 0.5, a point at 1000 puts the top at 600. Near the start of the document the result
// stops at 0.
void PdfWidgetImpl::jumpToCenter(const QPointF &canvasPoint, double verticalFraction)
{
    const QSizeF view = m_renderer->convertViewportToCanvasUnits(viewport()->size());
    jumpTo(QPointF(std::max(0.0, canvasPoint.x() - view.width() / 2),
        std::max(0.0, canvasPoint.y() - verticalFraction * view.height())));
}

void PdfWidgetImpl::jumpToPoint(const PdfPoint &point)
{
    if (!point.isValid())
        return;
    jumpToCenter(m_renderer->mapPageToCanvas(point), 0.5);
}

void PdfWidgetImpl::jumpToRectIfNotInViewport(const PdfRect &rect)
{
    if (!rect.isValid())
        return;
    const QRectF r = PdfRect::pdfNormalized(rect.rect());
    const PdfPoint first(rect.pageNumber(), r.topLeft());
    const PdfPoint second(rect.pageNumber(), QPointF(r.x() + r.width(), r.y() + r.height()));
    // The rectangle counts as visible when both opposite corners keep 10 pixels from the edges and
    // from the search bar. Otherwise its first corner is brought to the middle.
    const QRect visible = viewport()->rect().adjusted(10, searchBarHeight() + 10, -10, -10);
    if (visible.contains(m_renderer->mapPageToViewport(first))
        && visible.contains(m_renderer->mapPageToViewport(second)))
        return;
    jumpToCenter(m_renderer->mapPageToCanvas(first), 0.5);
}

void PdfWidgetImpl::setPageNumber(int page)
{
    // Holds back the page numbers scrollContentsBy() would report on the way; setCurrentPage()
    // then reports the requested page, even if a short page does not reach the middle of the view.
    m_jumpingToPage = true;
    const QRectF target = m_renderer->pageRectInCanvas(page);
    // A page outside the file scrolls to the start of the document.
    jumpTo(page >= 1 && page <= m_pageCount ? target.topLeft() : QPointF());
    m_jumpingToPage = false;
    setCurrentPage(page < 0 ? pageInCenterOfViewport() : page);
}

// Signals a real change only, so setting the same page again cannot send listeners round in a
// circle.
void PdfWidgetImpl::setCurrentPage(int page)
{
    if (page != m_pageNumber) {
        m_pageNumber = page;
        Q_EMIT currentPageChanged(page);
    }
}

QRect PdfWidgetImpl::pageRectInViewport(int page) const
{
    if (page < 1 || page > m_pageCount)
        return QRect();
    return m_renderer->pageRectInViewport(page);
}

void PdfWidgetImpl::showGoToPageDialog()
{
    if (m_pageCount < 1)
        return;
    // Built at the first use and kept. The range, the label and the value below are set at each
    // opening, as another file may be shown by then.
    if (!m_goToPageDialog) {
        m_goToPageDialog = new QInputDialog(this); // owned by this
        m_goToPageDialog->setObjectName(u"goToPageDialog"_s);
        m_goToPageDialog->setWindowTitle(tr("Go To Page"));
        m_goToPageDialog->setInputMode(QInputDialog::IntInput);
        m_goToPageDialog->setIntStep(1);
        connect(m_goToPageDialog, &QInputDialog::intValueSelected, this,
            [this](int page) { goToPage(page); });
    }
    m_goToPageDialog->setLabelText(
        tr("Enter the page number (between %1 and %2):").arg(1).arg(m_pageCount));
    m_goToPageDialog->setIntRange(1, m_pageCount);
    m_goToPageDialog->setIntValue(m_pageNumber);
    // Returns at once; the number chosen arrives later through intValueSelected, and goToPage()
    // checks it against the pages open at that time.
    m_goToPageDialog->open();
}

void PdfWidgetImpl::openTarget(const PdfLinkTarget &target)
{
    switch (target.type()) {
    case PdfLinkTarget::UrlTarget:
        openUrlTarget(target.url());
        return;
    case PdfLinkTarget::PageTarget:
        goToPage(target.pageNumber());
        return;
    case PdfLinkTarget::PointTarget:
    case PdfLinkTarget::RectTarget: {
        // The target comes from the document's own data and may name a page that does not exist;
        // such a link does nothing.
        if (target.pageNumber() < 1 || target.pageNumber() > m_pageCount)
            return;
        m_jumpingToPage = true;
        const QRectF rect = PdfRect::pdfNormalized(target.rect());
        jumpTo(m_renderer->mapPageToCanvas(PdfPoint(target.pageNumber(), rect.topLeft())));
        m_jumpingToPage = false;
        setCurrentPage(target.pageNumber());
        return;
    }
    default:
        return;
    }
}

bool PdfWidgetImpl::opensOnDesktop(const QUrl &url)
{
    // A file could start a program, and our own scheme would drive the program from a document.
    const QString scheme = url.scheme().toLower();
    // Lists what is allowed, so a scheme not named here is refused, as is an address without a
    // scheme.
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s);
}

void PdfWidgetImpl::followLink(const PdfLinkTarget &target)
{
    openTarget(target);
}

void PdfWidgetImpl::openUrlTarget(const QUrl &url)
{
    if (!opensOnDesktop(url)) {
        LOG_STANDARD << "refused to open link '" << url.toString() << "' in file '" << m_fileName
                     << "'";
        showMessage(tr("The link to \"%1\" was not opened: only web and e-mail links are opened.")
                        .arg(url.toDisplayString()));
        return;
    }
    // The address stays at hand for a browser the user starts, or another computer.
    DesktopServices::openUrl(url, this, [this](const QUrl &notOpened) {
        QGuiApplication::clipboard()->setText(notOpened.toDisplayString());
        // Without the address, which may be longer than the message strip is wide.
        showMessage(tr("No program on this computer opens this link; its address was copied to "
                       "the clipboard."));
    });
}

// Looks at the links of the page nearest to the point and returns the first one whose area, mapped
// to pixels, holds it. An invalid target means no link.
PdfLinkTarget PdfWidgetImpl::linkAt(const QPoint &viewportPoint) const
{
    if (m_pageCount < 1)
        return {};
    const QPointF canvas = m_renderer->mapViewportToCanvas(viewportPoint);
    const int page = m_renderer->pageNearestCanvasPoint(canvas);
    if (page < 1)
        return {};
    for (const PdfLink &link : m_backend->linksOnPage(page)) {
        if (link.isValid() && m_renderer->mapPageToViewport(link.source()).contains(viewportPoint))
            return link.target();
    }
    return {};
}

// Text selection, copying and search

PdfPoint PdfWidgetImpl::pagePointNear(const QPoint &viewportPoint) const
{
    const QPointF canvas = m_renderer->mapViewportToCanvas(viewportPoint);
    const int page = m_renderer->pageNearestCanvasPoint(canvas);
    if (page < 1)
        return PdfPoint();
    const QRectF rect = m_renderer->pageRectInCanvas(page);
    // A pointer beside the page is moved to its nearest edge, so a stroke that runs into the
    // margin still selects up to it. The far edges are pulled in by 0.01 to stay on the page: on
    // one spanning 0 to 612, x = 700 becomes 611.99.
    const QPointF inside(std::clamp(canvas.x(), rect.left(), rect.right() - 0.01),
        std::clamp(canvas.y(), rect.top(), rect.bottom() - 0.01));
    return m_renderer->mapCanvasToPage(inside);
}

QString PdfWidgetImpl::selectText(const QRect &viewportRect, PdfTextSelector::SelectionMode mode)
{
    // Whatever the mode asked, a rectangle selects the words inside it.
    Q_UNUSED(mode);
    m_selectionRect = viewportRect;
    // The rectangle may have been drawn upwards or to the left; the selector is given its top-left
    // and bottom-right corners.
    const QRect rect = viewportRect.normalized();
    const PdfPoint from = pagePointNear(rect.topLeft());
    const PdfPoint to = pagePointNear(rect.bottomRight());
    // With no page to select on, or a null rectangle, the former selection is dropped as well.
    if (!from.isValid() || !to.isValid() || viewportRect.isNull()) {
        clearSelectedText();
        return QString();
    }
    m_textSelector->start(from, PdfTextSelector::RectangleSelection);
    m_textSelector->extendTo(to);
    updateSelection();
    m_selectionRect = QRect();
    return m_selection.selectedText();
}

// Makes the selector's present state the finished selection. The copy in m_selection is what Copy,
// the action bar and the painting use, so the selector can be cleared for the next stroke without
// losing it.
void PdfWidgetImpl::updateSelection()
{
    m_selection = m_textSelector->selection();
    // Whether notes may be placed can change while the file is open.
    m_actionBar->setAnnotationEnabled(m_annotator && m_annotator->canAnnotateDocument());
    m_actionBar->setSelection(
        m_selection.selectedText().isEmpty() ? QRect() : selectionViewportRect(), m_selection);
    Q_EMIT textSelected(m_selection.selectedText());
    Q_EMIT selectionChanged(m_selection);
    annotationsChanged();
}

// Drops both the stroke and the finished selection. Unlike updateSelection(), it sends neither
// textSelected() nor selectionChanged().
void PdfWidgetImpl::clearSelectedText()
{
    m_textSelector->clear();
    m_selection = Selection();
    if (m_actionBar)
        m_actionBar->setSelection(QRect(), {});
    annotationsChanged();
}

// The smallest rectangle around the selected lines, null when there are none. It has to be
// computed anew after a scroll or zoom.
QRect PdfWidgetImpl::selectionViewportRect() const
{
    QRect united;
    for (const PdfRect &rect : m_selection.lineRects)
        united |= m_renderer->mapPageToViewport(rect);
    return united;
}

void PdfWidgetImpl::updateActionBarSelectionRect()
{
    if (!m_selection.selectedText().isEmpty())
        m_actionBar->setSelectionRect(selectionViewportRect());
}

void PdfWidgetImpl::addNoteFromSelection()
{
    if (!m_annotator || !m_annotator->canAnnotateDocument() || m_selection.lineRects.isEmpty())
        return;
    // The lines and their place are read first, since clearing the selection empties both.
    const QList<PdfRect> rects = m_selection.lineRects;
    const QRect area = selectionViewportRect();
    clearSelectedText();
    // Null means that the highlight was not stored, and then no note is opened beside it.
    if (!m_annotator->createHighlight(rects))
        return;
    // The note's icon sits at the top-right corner of the highlighted text; the note is stored
    // once the editor is closed with a text.
    m_noteEditTool->addNote(QPoint(area.right(), area.top()));
}

bool PdfWidgetImpl::hasSelection() const
{
    return !m_selection.selectedText().isEmpty();
}

void PdfWidgetImpl::copy()
{
    const QString text = m_selection.selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void PdfWidgetImpl::setSearchString(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The same string again neither restarts the search nor moves the view, and is not signalled.
    if (trimmed == m_searchString)
        return;
    m_searchString = trimmed;
    if (!m_searchString.isEmpty())
        LOG_STANDARD << "searching for '" << text << "' in file '" << m_fileName << "'";
    runSearch();
    Q_EMIT searchStringChanged(m_searchString);
}

// Looks for the string at once, or in another thread if the selector offers a task for that.
// Either way the result ends in setSearchMatches(). An earlier search is stopped first, so that
// its late result cannot replace the new one.
void PdfWidgetImpl::runSearch()
{
    stopBackgroundSearch();
    if (m_searchString.isEmpty()) {
        setSearchMatches({}, Qt::yellow);
        return;
    }
    // Words are found one space apart, however the string was typed.
    const QString query = m_searchString.simplified();
    PdfTextSelector::FindTask find = m_textSelector->backgroundFind();
    if (!find) {
        setSearchMatches(m_textSelector->findText(query), Qt::yellow);
        return;
    }
    // The first search of a file of thousands of pages reads every page's words: the view
    // goes on meanwhile, and the bar says that the search runs.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_searchStop = stop;
    using Matches = QList<QList<PdfRect>>;
    auto *watcher = new QFutureWatcher<Matches>(this); // deleted once finished
    const QString searched = m_searchString;
    // Connected before the future is set, so that a search that ends quickly is not missed. The
    // handler runs in the widget's thread, where the matches may be changed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stop, searched] {
        // The watcher is still sending its signal here, so it is deleted later, from the event
        // loop.
        watcher->deleteLater();
        // A search that was stopped, or whose string has been replaced meanwhile, gives its result
        // to nobody.
        if (*stop || searched != m_searchString)
            return;
        m_searchStop.reset();
        setSearchMatches(watcher->result(), Qt::yellow);
    });
    watcher->setFuture(
        QtConcurrent::run([find = std::move(find), query, stop] { return find(query, *stop); }));
    // The matches of the former string go at once; until the new ones arrive there is nothing to
    // step through.
    m_searchMatches.clear();
    m_currentMatch = -1;
    searchBar()->setSearching(m_searchString);
    annotationsChanged();
}

// Sets the flag and does not wait. The worker may run on for a while, but its result is dropped
// when it finishes.
void PdfWidgetImpl::stopBackgroundSearch()
{
    if (m_searchStop)
        *m_searchStop = true;
    m_searchStop.reset();
}

// Takes the matches of a search and also the regions of selected annotations, so both are stepped
// through, drawn and counted in one way. The index of the current one is -1 exactly when the list
// is empty.
void PdfWidgetImpl::setSearchMatches(const QList<QList<PdfRect>> &matches, const QColor &colour)
{
    m_searchMatches = matches;
    m_matchColour = colour;
    m_currentMatch = -1;
    if (!m_searchMatches.isEmpty()) {
        // The first match below the top of the view, else the first of all.
        const QPointF top = m_renderer->mapViewportToCanvas(QPoint(0, 0));
        // Stays at 0 if nothing lies below the top of the view. With matches at heights 100, 900
        // and 2000 and the top at 1000, the third becomes current.
        m_currentMatch = 0;
        for (int i = 0; i < m_searchMatches.size(); ++i) {
            const QList<PdfRect> &match = m_searchMatches.at(i);
            // An annotation without a region has no place to compare; it keeps its number in the
            // list but is passed over here.
            if (match.isEmpty())
                continue;
            const QRectF r = match.first().rect();
            const PdfPoint corner(match.first().pageNumber(), r.topLeft());
            if (m_renderer->mapPageToCanvas(corner).y() > top.y()) {
                m_currentMatch = i;
                break;
            }
        }
        if (!m_searchMatches.at(m_currentMatch).isEmpty()) {
            jumpToRectIfNotInViewport(m_searchMatches.at(m_currentMatch).first());
            setCurrentPage(m_searchMatches.at(m_currentMatch).first().pageNumber());
        }
    }
    updateSearchBar();
    annotationsChanged();
}

void PdfWidgetImpl::updateSearchBar()
{
    searchBar()->setMatchState(m_currentMatch, int(m_searchMatches.size()), m_searchString);
}

void PdfWidgetImpl::updateSearchBarVisibility()
{
    // Down while searching, also when nothing is found, and while stepping through selected
    // annotations.
    FindPreviousNextWidget *bar = searchBar();
    // The count matters for selected annotations, which have no query: a single one leaves nothing
    // to step to, so the bar stays up.
    bar->setContentsVisible(bar->matchCount() >= 2 || !bar->query().isEmpty());
}
void PdfWidgetImpl::findMatch(FindDirection direction)
{
    const int count = int(m_searchMatches.size());
    if (count == 0)
        return;
    // Goes round at both ends: with three matches, the one after index 2 is 0 and the one before 0
    // is 2.
    int next = m_currentMatch + (direction == FindNext ? 1 : -1);
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    m_currentMatch = next;
    const QList<PdfRect> &match = m_searchMatches.at(next);
    if (!match.isEmpty()) {
        m_jumpingToPage = true;
        jumpToRectIfNotInViewport(match.first());
        m_jumpingToPage = false;
        // Reports the page of the match, which may be visible away from the middle of the view.
        setCurrentPage(match.first().pageNumber());
    }
    updateSearchBar();
    annotationsChanged();
}

// Empty when no match is current.
QList<QRect> PdfWidgetImpl::currentMatchRects() const
{
    QList<QRect> rects;
    if (m_currentMatch < 0 || m_currentMatch >= m_searchMatches.size())
        return rects;
    for (const PdfRect &rect : m_searchMatches.at(m_currentMatch))
        rects.append(m_renderer->mapPageToViewport(rect));
    return rects;
}

void PdfWidgetImpl::select(const QList<Annotation::Pointer> &annotations)
{
    // Goes through the selection model, whose signal comes back to annotationsSelected(); the view
    // is changed there.
    annotationSelection()->select(annotations);
}

void PdfWidgetImpl::annotationsSelected(const QList<Annotation::Pointer> &annotations)
{
    // The annotations take the place of a search's matches still to come.
    stopBackgroundSearch();
    QList<QList<PdfRect>> regions;
    for (const Annotation::Pointer &annotation : annotations) {
        if (annotation)
            regions.append(annotation->region());
    }
    // Multiplying with white leaves the page as it is, so the annotations keep their own colours
    // and just the current one gets a greyish border.
    setSearchMatches(regions, Qt::white);
    // A single sticky note is opened in the editor as soon as it is selected, wherever the
    // selection came from.
    if (annotations.size() == 1 && annotations.constFirst()
        && annotations.constFirst()->type() == Annotation::Note)
        m_noteEditTool->editNote(annotations.constFirst());
}

// Tool tips

QString PdfWidgetImpl::userPresentationName(const QString &author)
{
    return author.isEmpty() ? tr("You") : author;
}

QString PdfWidgetImpl::annotationToolTip(const QPoint &viewportPoint) const
{
    QString text;
    // Keeps the annotation whose source is named at the end. The note stays the source even when a
    // highlight beneath it supplies the text.
    Annotation::Pointer source = noteAtPoint(viewportPoint);
    if (source) {
        text = source->author().isEmpty() ? tr("Your Note") : tr("%1's Note").arg(source->author());
    }
    // Over a highlight its own text wins, also where a note icon lies on it.
    if (const Annotation::Pointer highlight = highlightAtPoint(viewportPoint)) {
        const QString date
            = DateUtils::autoRelativeDateString(highlight->creationTime().toLocalTime());
        text = highlight->author().isEmpty()
            ? tr("Highlighted by you (%1)").arg(date)
            : tr("Highlighted by %1 (%2)").arg(highlight->author(), date);
        if (!source)
            source = highlight;
    }
    if (text.isEmpty() || !m_noteCollection)
        return text;
    // A collection that cannot name the place adds nothing rather than empty quotes.
    QString place = m_noteCollection->sourceName(source);
    if (place.isEmpty())
        return text;
    constexpr int maxPlaceLength = 20;
    // The ellipsis counts towards the 20 characters: a name of 25 keeps its first 19.
    if (place.size() > maxPlaceLength)
        place = place.left(maxPlaceLength - 1) + u'\u2026';
    return text + tr(" in '%1'").arg(place);
}

bool PdfWidgetImpl::showAnnotationToolTip(const QPoint &viewportPoint)
{
    const QString text = annotationToolTip(viewportPoint);
    if (text.isEmpty())
        return false;
    QToolTip::showText(viewport()->mapToGlobal(viewportPoint), text, viewport());
    return true;
}

bool PdfWidgetImpl::viewportEvent(QEvent *event)
{
    // Over a place without an annotation the event goes on to the base class.
    if (event->type() == QEvent::ToolTip
        && showAnnotationToolTip(static_cast<QHelpEvent *>(event)->pos())) {
        event->accept();
        return true;
    }
    return PdfWidget::viewportEvent(event);
}

// The context menu

void PdfWidgetImpl::showContextMenu(const QPoint &viewportPoint)
{
    // The menu is opened without waiting and its slots run later, when the pointer is elsewhere.
    // They work on the place and the annotations remembered here.
    m_contextPoint = viewportPoint;
    m_contextAnnotation = annotationAtPoint(viewportPoint);
    m_contextHighlight = highlightAtPoint(viewportPoint);
    const bool canAnnotate = m_annotator && m_annotator->canAnnotateDocument();
    const bool note = m_contextAnnotation && m_contextAnnotation->type() == Annotation::Note;
    const bool highlight = m_contextHighlight && m_contextHighlight->isValid();
    m_addNoteAction->setVisible(!note);
    // A note needs a place on a page; in the gap between two pages the entry is shown but
    // disabled.
    m_addNoteAction->setEnabled(
        canAnnotate && m_renderer->mapViewportToPage(viewportPoint).isValid());
    m_editNoteAction->setVisible(note);
    const bool changeableNote = note && canChangeAnnotation(m_contextAnnotation);
    // A note that may not be changed can still be opened, and the entry says so.
    m_editNoteAction->setText(note && !changeableNote ? tr("View Note") : tr("Edit Note"));
    m_noteSeparator->setVisible(note || highlight);
    m_removeNoteAction->setVisible(note);
    m_removeNoteAction->setEnabled(changeableNote);
    m_removeHighlightAction->setVisible(highlight);
    m_removeHighlightAction->setEnabled(highlight && canChangeAnnotation(m_contextHighlight));
    m_copyHighlightAction->setVisible(highlight);
    bool nearSelection = false;
    for (const PdfRect &rect : std::as_const(m_selection.lineRects)) {
        // Three pixels of tolerance around each selected line, so that a click just beside the
        // text still offers Copy.
        if (m_renderer->mapPageToViewport(rect).adjusted(-3, -3, 3, 3).contains(viewportPoint))
            nearSelection = true;
    }
    m_copySeparator->setVisible(nearSelection);
    m_copyTextAction->setVisible(nearSelection);
    m_contextMenu->popup(viewport()->mapToGlobal(viewportPoint));
}

// Two conditions must hold: the annotation itself is not read-only, and the document may be
// annotated at this moment.
bool PdfWidgetImpl::canChangeAnnotation(const Annotation::Pointer &annotation) const
{
    return annotation && !annotation->isReadOnly() && m_annotator
        && m_annotator->canAnnotateDocument();
}

void PdfWidgetImpl::addNoteContextSlot()
{
    // Asked again, because the permission can change while the menu is open.
    if (m_annotator && m_annotator->canAnnotateDocument())
        m_noteEditTool->addNote(m_contextPoint);
}

void PdfWidgetImpl::editNoteContextSlot()
{
    if (m_contextAnnotation)
        m_noteEditTool->editNote(m_contextAnnotation);
}

void PdfWidgetImpl::removeNote()
{
    if (!m_contextAnnotation)
        return;
    if (!canChangeAnnotation(m_contextAnnotation))
        return;
    // The editor is closed while its note still exists; afterwards it would be open on a note that
    // is gone.
    if (m_noteEditTool->currentNote() == m_contextAnnotation)
        m_noteEditTool->closeAnnotation();
    m_annotator->removeAnnotation(m_contextAnnotation);
}

void PdfWidgetImpl::removeHighlight()
{
    if (canChangeAnnotation(m_contextHighlight))
        m_annotator->removeAnnotation(m_contextHighlight);
}

void PdfWidgetImpl::copyHighlight()
{
    if (!m_contextHighlight)
        return;
    QList<PdfRect> rects = m_contextHighlight->region();
    // Page by page, as a highlight across a page break reads; on a page, coordinates grow
    // upwards: the topmost line has the greatest y.
    std::stable_sort(rects.begin(), rects.end(), [](const PdfRect &a, const PdfRect &b) {
        if (a.pageNumber() != b.pageNumber())
            return a.pageNumber() < b.pageNumber();
        return a.rect().y() > b.rect().y();
    });
    QString text;
    for (const PdfRect &rect : std::as_const(rects)) {
        // A hyphenated line runs on into the next one.
        if (!text.endsWith(u'-'))
            text += u'\n';
        // Each rectangle is read by itself from corner to corner, so words between the rectangles
        // stay out. The hyphen at a line's end is kept: "exam-" followed by "ple" gives
        // "exam-ple".
        text += m_textSelector
                    ->extractText(PdfPoint(rect.pageNumber(), rect.rect().topLeft()),
                        PdfPoint(rect.pageNumber(), rect.rect().bottomRight()),
                        PdfTextSelector::RectangleSelection)
                    .selectedText();
    }
    QApplication::clipboard()->setText(text);
}

// Mouse, wheel and keys

void PdfWidgetImpl::mousePressEvent(QMouseEvent *event)
{
    // This tool does its work on moves and on the release.
    if (m_toolMode == RemoveAnnotationMode)
        return;
    // A press on a note icon, or one that closes the open note, is the note tools' alone.
    if (m_noteEditTool->mousePressEvent(event)) {
        // The press was taken by the note tools but no editor is open, so it may be the start of
        // dragging the icon.
        if (!m_noteEditTool->isInEditMode())
            m_noteMoveTool->mousePressEvent(event);
        return;
    }
    if (m_toolMode == HighlightRectangleMode)
        m_rectangleHighlightTool->mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        showContextMenu(point);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        PdfWidget::mousePressEvent(event);
        return;
    }
    // The annotation clicked becomes the selected one; a click beside the selection ends it,
    // and with it the dimming of the page around it.
    const QSharedPointer<AnnotationSelectionModel> selection = annotationSelection();
    if (const Annotation::Pointer hit = annotationAtPoint(point))
        selection->select({ hit });
    else if (!selection->selectedAnnotations().isEmpty())
        selection->clear();
    // A press on a link waits for the release: a click follows it. Only a selecting or
    // highlighting tool turns it into a stroke when the pointer moves on.
    if (handleLinkPress(point))
        return;
    if (m_toolMode == PanMode) {
        // Two copies of the press: the start point shifts when a drag runs past an end of the
        // document, while the press point stays and tells a click from a drag on release.
        m_panStartPoint = m_panPressPoint = point;
        m_panStartHorizontal = horizontalScrollBar()->value();
        m_panStartVertical = verticalScrollBar()->value();
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (m_toolMode >= RectangleSelectionMode && m_toolMode <= StickyNoteMode) {
        // Covers the modes from RectangleSelectionMode to StickyNoteMode by their order in the
        // enumeration.
        if (m_toolMode == FlowSelectionMode)
            clearSelectedText();
        m_pressPoint = point;
    }
}

// Remembers the link under the press and returns whether one is waiting. The release, or a stroke
// that begins on the link, clears it.
bool PdfWidgetImpl::handleLinkPress(const QPoint &viewportPoint)
{
    const PdfLinkTarget link = linkAt(viewportPoint);
    if (link.isValid()) {
        m_pendingLink = link;
        m_pendingLinkPoint = viewportPoint;
    }
    return m_pendingLink.isValid();
}

void PdfWidgetImpl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_toolMode == RemoveAnnotationMode) {
        m_annotationRemoveTool->mouseMoveEvent(event);
        return;
    }
    // While a note icon is being dragged, nothing else reacts to the pointer.
    if (m_noteMoveTool->mouseMoveEvent(event))
        return;
    if (m_toolMode == HighlightRectangleMode) {
        m_rectangleHighlightTool->mouseMoveEvent(event);
        if (m_rectangleHighlightTool->isActive())
            annotationsChanged();
    }
    const QPoint point = event->position().toPoint();
    if (m_pendingLink.isValid() && event->buttons().testFlag(Qt::LeftButton)
        && m_toolMode != NoToolMode && m_toolMode != PanMode && m_toolMode != StickyNoteMode
        && (point - m_pendingLinkPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // The stroke starts where the button went down, not where the pointer was recognised as
        // dragging, so the first letters are not lost.
        m_pressPoint = m_pendingLinkPoint;
        m_pendingLink = PdfLinkTarget();
        if (m_toolMode == FlowSelectionMode)
            clearSelectedText();
    }
    if (!m_panStartPoint.isNull()) {
        const QPoint moved = point - m_panStartPoint;
        QScrollBar *vertical = verticalScrollBar();
        QScrollBar *horizontal = horizontalScrollBar();
        // The page follows the pointer: with the bar at 500 when the drag began, pulling down by
        // 30 pixels sets 470. Counting from the start rather than from the last move lets no
        // rounding pile up.
        vertical->setValue(m_panStartVertical - moved.y());
        horizontal->setValue(m_panStartHorizontal - moved.x());
        // Pulled on past an end, the drag starts again from here: the pages follow as soon as
        // the pointer turns back.
        const auto atEnd = [](const QScrollBar *bar, int delta) {
            // Pulling down or right has a positive delta and leads to the minimum, pulling up or
            // left to the maximum.
            return (bar->value() == bar->minimum() && delta > 0)
                || (bar->value() == bar->maximum() && delta < 0);
        };
        if (atEnd(vertical, moved.y())) {
            m_panStartPoint.setY(point.y());
            m_panStartVertical = vertical->value();
        }
        if (atEnd(horizontal, moved.x())) {
            m_panStartPoint.setX(point.x());
            m_panStartHorizontal = horizontal->value();
        }
    } else if (!m_pressPoint.isNull()) {
        m_selectionRect = QRect(m_pressPoint, point).normalized();
        if (m_toolMode == FlowSelectionMode || m_toolMode == HighlightTextMode) {
            // The selector starts again from the press point at each move, so the selection also
            // shrinks when the pointer comes back.
            m_textSelector->start(pagePointNear(m_pressPoint), PdfTextSelector::TextSelection);
            m_textSelector->extendTo(pagePointNear(point));
        }
        annotationsChanged();
    }
    viewport()->setCursor(cursorAt(point));
}

void PdfWidgetImpl::mouseReleaseEvent(QMouseEvent *event)
{
    // What the stroke was is read out first, because the members are reset next; the early returns
    // below then leave no half-finished drag behind.
    const bool dragged = !m_pressPoint.isNull() && m_selectionRect.isValid();
    const bool panning = !m_panStartPoint.isNull();
    const QPoint panPress = m_panPressPoint;
    const PdfLinkTarget pendingLink = std::exchange(m_pendingLink, PdfLinkTarget());
    m_panStartPoint = QPoint();
    m_pressPoint = QPoint();
    if (m_toolMode == RemoveAnnotationMode) {
        // The tool acts once.
        if (m_noteEditTool->isInEditMode())
            m_noteEditTool->mouseReleaseEvent(event, m_toolMode);
        m_annotationRemoveTool->mouseReleaseEvent(event);
        // The annotation is removed by now, and the next press pans again instead of deleting
        // more.
        setToolMode(PanMode);
        return;
    }
    if (m_toolMode == HighlightRectangleMode) {
        m_rectangleHighlightTool->mouseReleaseEvent(event);
        annotationsChanged();
    }
    if (const Annotation::Pointer note = m_noteMoveTool->mouseReleaseEvent(event)) {
        // The icon already stands at its new place. The old position goes with the signal, so that
        // the move can be undone.
        Q_EMIT noteMoved(note, m_noteMoveTool->getStartPosition());
        return;
    }
    // The call below can open or close the editor, so its state is compared before and after.
    const bool editorWasOpen = m_noteEditTool->isInEditMode();
    m_noteEditTool->mouseReleaseEvent(event, m_toolMode);
    // The release that opened or closed a note does nothing else.
    if (editorWasOpen || m_noteEditTool->isInEditMode()) {
        m_selectionRect = QRect();
        updateCursor();
        return;
    }
    // A click on a link follows it in every tool.
    if (event->button() == Qt::LeftButton && pendingLink.isValid()
        && linkAt(event->position().toPoint()) == pendingLink) {
        m_selectionRect = QRect();
        followLink(pendingLink);
        return;
    }
    if (m_toolMode == PanMode) {
        updateCursor();
        // A click, not a drag, on a link follows it.
        const QPoint point = event->position().toPoint();
        // Reached when the press itself was not on a link. A release within the drag distance of
        // the press is still a click and follows a link lying under it.
        if (event->button() == Qt::LeftButton && panning
            && (point - panPress).manhattanLength() < QApplication::startDragDistance()) {
            const PdfLinkTarget target = linkAt(point);
            if (target.isValid())
                followLink(target);
        }
        return;
    }
    // Another button or a click without a stroke changes no text selection.
    if (event->button() != Qt::LeftButton || m_toolMode == NoToolMode || !dragged) {
        m_selectionRect = QRect();
        return;
    }
    // In this mode the moves draw just the frame; the words inside it are looked up once, here.
    if (m_toolMode == RectangleSelectionMode) {
        m_textSelector->start(
            pagePointNear(m_selectionRect.topLeft()), PdfTextSelector::RectangleSelection);
        m_textSelector->extendTo(pagePointNear(m_selectionRect.bottomRight()));
    }
    if (m_toolMode == RectangleSelectionMode || m_toolMode == FlowSelectionMode
        || m_toolMode == HighlightTextMode) {
        const QList<PdfRect> rects = m_textSelector->selection().lineRects;
        double area = 0;
        for (const PdfRect &rect : rects)
            area += rect.area();
        // Too little text for a highlight is an ordinary selection.
        if (m_toolMode == HighlightTextMode && area > 5 && m_annotator)
            m_annotator->createHighlight(rects);
        else
            updateSelection();
    }
    // updateSelection() has copied what it needs into m_selection, so the stroke can be forgotten.
    m_textSelector->clear();
    m_selectionRect = QRect();
    annotationsChanged();
}

// Qt sends this in place of the second press, so m_pressPoint stays null. The release that follows
// then counts as no stroke and leaves the selected word alone.
void PdfWidgetImpl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The edit tool is given the double click in the form of a release, with the tool in force.
    m_noteEditTool->mouseReleaseEvent(event, m_toolMode);
    if (m_toolMode != FlowSelectionMode)
        return;
    m_textSelector->start(
        pagePointNear(event->position().toPoint()), PdfTextSelector::WordSelection);
    updateSelection();
}

void PdfWidgetImpl::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier) {
        // Turns add up to whole notches in one direction; a turn the other way starts anew.
        const int delta = event->angleDelta().y();
        // Turning 50, 50 and 50 adds up to 150: one step is taken and 30 are kept. A turn of -40
        // after that drops the 30 and starts at -40.
        if ((delta > 0) != (m_wheelZoomDelta > 0))
            m_wheelZoomDelta = 0;
        m_wheelZoomDelta += delta;
        // 120 units are one notch of an ordinary wheel; fine wheels and touchpads send less at a
        // time. The division rounds towards zero, so it works the same in both directions.
        const int steps = m_wheelZoomDelta / 120;
        m_wheelZoomDelta -= steps * 120;
        if (steps != 0) {
            m_zoomMode = PdfViewState::ZoomCustom;
            // Counts from the nearest step, so a fitted zoom lands on the regular steps; setZoom()
            // holds the result within the limits.
            setZoom(std::pow(zoomStepBase, zoomStepIndex(zoom()) + steps));
        }
        event->accept();
        return;
    }
    PdfWidget::wheelEvent(event);
}

bool PdfWidgetImpl::event(QEvent *event)
{
    // Selected text is what Copy takes, before the window's Copy of the document's citation.
    if (event->type() == QEvent::ShortcutOverride && hasSelection()
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the keys to this widget as a key press instead
        // of triggering a shortcut, and keyPressEvent() then copies the text.
        event->accept();
        return true;
    }
    return PdfWidget::event(event);
}

void PdfWidgetImpl::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Tested as a flag because "+" needs Shift on some keyboards; an exact comparison would miss
    // Control with Shift.
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
    } else if (event->key() == Qt::Key_G && modifiers == Qt::ControlModifier) {
        showGoToPageDialog();
        event->accept();
    } else if (!control && event->key() == Qt::Key_ZoomIn) {
        zoomIn();
    } else if (!control && event->key() == Qt::Key_ZoomOut) {
        zoomOut();
    } else if (control && (event->key() == Qt::Key_Equal || event->key() == Qt::Key_Plus)) {
        // "+" from the keypad, from a key of its own (German and other keyboards) or as Shift
        // and "=": only the keypad's zoomed in, so Control and "+" did nothing on many keyboards.
        zoomIn();
    } else if (control && event->key() == Qt::Key_Minus) {
        zoomOut();
    }
    // Passed on in each case: the base class scrolls with the arrow and page keys.
    PdfWidget::keyPressEvent(event);
}

void PdfWidgetImpl::focusOutEvent(QFocusEvent *event)
{
    // Without the focus the release may go elsewhere, and the note would stay stuck to the
    // pointer.
    m_noteMoveTool->focusLost();
    PdfWidget::focusOutEvent(event);
}

void PdfWidgetImpl::goToPage(int page)
{
    // Numbers outside the file are ignored, so callers can pass on what a dialog or a link names.
    if (page >= 1 && page <= m_pageCount)
        setPageNumber(page);
}

void PdfWidgetImpl::goToPage(NavigationAction action)
{
    switch (action) {
    case NavigationAction::PreviousPage:
        // Covers a page number of 0 too, which stands when there are no pages.
        setPageNumber(m_pageNumber < 2 ? 1 : m_pageNumber - 1);
        return;
    case NavigationAction::NextPage:
        setPageNumber(std::min(m_pageNumber + 1, m_pageCount));
        return;
    case NavigationAction::FirstPage:
        setPageNumber(1);
        return;
    case NavigationAction::LastPage:
        setPageNumber(m_pageCount);
        return;
    case NavigationAction::PreviousScreen:
    case NavigationAction::NextScreen: {
        // Fifty pixels less than the view, so that some lines stay in sight for the reader. A very
        // small view still moves by one.
        const int step = std::max(1, viewport()->height() - 50);
        const int sign = action == NavigationAction::NextScreen ? 1 : -1;
        // jumpToPoint() centres what it is given, so the aim is the present middle moved by one
        // step: in a view 800 high the middle is 399 and the next aim 1149.
        QPoint target(
            (viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2 + sign * step);
        PdfPoint point = m_renderer->mapViewportToPage(target);
        // An aim between two pages goes on to the next page's edge: left where it is, the view
        // would aim at the same gap at every press and the key would do nothing for good. Past
        // the last page (or above the first) no page comes, and nothing happens.
        for (int further = 0; !point.isValid() && further < step; ++further) {
            target.ry() += sign;
            point = m_renderer->mapViewportToPage(target);
        }
        jumpToPoint(point);
        return;
    }
    }
}

void PdfWidgetImpl::goToStart()
{
    verticalScrollBar()->setValue(0);
}

void PdfWidgetImpl::goToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

PdfViewState PdfWidgetImpl::viewState() const
{
    // A file that did not open has no view to remember.
    if (m_pageCount < 1)
        return PdfViewState();
    // The position is the canvas point at the top left of the view, which does not depend on the
    // window's size.
    return PdfViewState(m_renderer->mapViewportToCanvas(QPoint(0, 0)), m_pageNumber, m_zoomMode,
        static_cast<float>(zoom()), static_cast<float>(m_renderer->rotation()));
}

// The order matters. Rotation and zoom settle how large the pages are and so how far the bars
// reach; the position comes last, because jumpTo() cuts it to that range. Scrolling is instant, so
// a view being restored does not slide into place.
void PdfWidgetImpl::setViewState(const PdfViewState &state)
{
    const ScrollMode saved = scrollMode();
    setScrollMode(ScrollMode::InstantScroll);
    m_renderer->setRotation(static_cast<int>(state.rotation));
    updateScrollBarRange();
    viewport()->update();
    setZoomMode(state.zoomMode);
    // The stored factor is set after the mode and so overrides the fit computed for the present
    // size, until a resize fits the page again.
    setZoom(state.zoomFactor);
    jumpTo(state.position);
    setScrollMode(saved);
}

// Painting

void PdfWidgetImpl::paintEvent(QPaintEvent *event)
{
    // With no file set there is nothing to draw.
    if (m_fileName.isEmpty())
        return;
    const QRect exposed = event->rect();
    QPainter painter(viewport());
    if (m_pageCount < 1) {
        // A file that did not open: its reason over an empty view.
        painter.fillRect(viewport()->rect(), palette().window());
        painter.setPen(palette().windowText().color());
        painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20),
            Qt::AlignCenter | Qt::TextWordWrap, m_errorText);
        drawMessage(&painter);
        return;
    }
    // Highlights are multiplied with the page so that the text shows through. A paint engine
    // without blend modes, such as some printers or remote displays have, gets a finished picture
    // composed in memory instead.
    if (painter.paintEngine()->hasFeature(QPaintEngine::BlendModes)) {
        m_renderer->drawCanvas(&painter, exposed);
        drawAnnotations(&painter);
    } else {
        QImage image(exposed.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter offscreen(&image);
        // Lets the drawing code go on using viewport coordinates although the image covers the
        // exposed part alone.
        offscreen.translate(-exposed.topLeft());
        m_renderer->drawCanvas(&offscreen, exposed);
        drawAnnotations(&offscreen);
        offscreen.end();
        painter.drawImage(exposed, image);
    }
    drawMessage(&painter);
    bool dim = m_actionBar->isInfoPopoverActive();
    if (!dim) {
        // Sticky notes alone have no area: selecting them leaves the view as it is.
        double area = 0;
        for (const Annotation::Pointer &annotation : annotationSelection()->selectedAnnotations()) {
            for (const PdfRect &rect : annotation->region())
                area += rect.area();
        }
        dim = area > 0;
    }
    // Comes last, as it leaves its clip on the painter.
    if (dim)
        dimViewOutsideSelection(&painter);
}

// Follows the palette of an active or inactive window, made lighter so that the text beneath stays
// readable.
QColor PdfWidgetImpl::textSelectionColour() const
{
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    return Quillery::StyleUtils::colorWithBrightness(
        palette().color(group, QPalette::Highlight), 0.8);
}

// Draws the layers from bottom to top: selections, highlights, note icons, search matches. They
// change the blend mode, the opacity and the pen, so each of these layers runs between a saved and
// a restored painter state; otherwise the icons' opacity would carry over to the matches.
void PdfWidgetImpl::drawAnnotations(QPainter *painter)
{
    if (m_toolMode == HighlightRectangleMode)
        m_rectangleHighlightTool->drawToolGui(painter);
    if (Settings::global()->value(Settings::Debug_ShowPdfPageStructure).toBool())
        drawTextLineBoxes(painter);
    {
        const SavedPainterState saved(painter);
        drawSelectionRect(painter);
    }
    {
        const SavedPainterState saved(painter);
        drawExistingSelection(painter);
    }
    // Worked out once per paint and used for both highlights and notes.
    const QSet<int> pages = pagesInView();
    {
        const SavedPainterState saved(painter);
        drawHighlights(painter, pages);
    }
    {
        const SavedPainterState saved(painter);
        drawNotes(painter, pages);
    }
    {
        const SavedPainterState saved(painter);
        drawSearchHighlights(painter);
    }
}

// Shows the text structure for debugging, with the line and paragraph number in each box. The
// boxes of a page are extracted once and kept until the file is closed, as a paint comes with
// nearly every scroll.
void PdfWidgetImpl::drawTextLineBoxes(QPainter *painter)
{
    for (const QPair<int, QRectF> &visible : m_renderer->visibleRegions()) {
        const int page = visible.first;
        auto cached = m_lineBoxCache.constFind(page);
        if (cached == m_lineBoxCache.constEnd())
            cached = m_lineBoxCache.insert(page, m_textSelector->extractLineBoxes(page));
        for (const PdfTextSelector::LineBox &box : *cached) {
            const QRect rect = m_renderer->mapPageToViewport(box.rect);
            painter->setPen(QPen(QColor(200, 255, 200, 255), 1));
            painter->setBrush(QColor(220, 255, 220, 200));
            painter->drawRect(rect);
            painter->setPen(Qt::black);
            painter->setBrush(Qt::NoBrush);
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                u"L:%1, P:%2"_s.arg(box.line).arg(box.paragraph));
        }
    }
}

void PdfWidgetImpl::drawSelectionRect(QPainter *painter)
{
    if (m_selectionRect.isNull())
        return;
    // The rectangle tool shows the frame itself; the tools for flowing text show the lines the
    // selector holds at the moment.
    if (m_toolMode == RectangleSelectionMode) {
        QColor fill = palette().highlight().color();
        QColor border = fill;
        fill.setAlphaF(0.3f);
        border.setAlphaF(0.4f);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(border, 1));
        painter->setBrush(fill);
        // The half pixel puts the one-pixel border on pixel centres, where antialiasing leaves it
        // sharp.
        painter->drawRoundedRect(QRectF(m_selectionRect.x() + 0.5, m_selectionRect.y() + 0.5,
                                     m_selectionRect.width(), m_selectionRect.height()),
            3, 3);
        return;
    }
    QList<QRect> rects;
    for (const PdfRect &rect : m_textSelector->selection().lineRects)
        rects.append(m_renderer->mapPageToViewport(rect));
    // Multiplying keeps black text black under the colour.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    fillUnion(painter, rects,
        m_toolMode == FlowSelectionMode ? textSelectionColour() : Annotation::defaultColor());
}

// Draws the finished selection, in whatever tool it is still shown.
void PdfWidgetImpl::drawExistingSelection(QPainter *painter)
{
    QList<QRect> rects;
    for (const PdfRect &rect : m_selection.lineRects)
        rects.append(m_renderer->mapPageToViewport(rect));
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    fillUnion(painter, rects, textSelectionColour());
}

void PdfWidgetImpl::drawSearchHighlights(QPainter *painter)
{
    if (m_searchMatches.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    const QRect view(0, 0, viewport()->width() - 1, viewport()->height() - 1);
    QList<QRect> shown;
    QList<QRect> current;
    for (int i = 0; i < m_searchMatches.size(); ++i) {
        for (const PdfRect &rect : m_searchMatches.at(i)) {
            const QRect r = m_renderer->mapPageToViewport(rect);
            // Skips rectangles out of view and those under 5 square pixels. QRect::right() is the
            // last column inside, hence the 1 added; the 64-bit product cannot overflow at a high
            // zoom.
            if (!r.intersects(view)
                || std::abs(qint64(r.right() + 1 - r.left()) * (r.bottom() + 1 - r.top())) < 5)
                continue;
            // A little larger than the text: a match at (100, 50), 40 wide and 10 high, becomes
            // one at (98, 49), 43 wide and 11 high, since both corners count as inside.
            const QRect widened(
                QPoint(r.left() - 2, r.top() - 1), QPoint(r.right() + 1, r.bottom()));
            shown.append(widened);
            if (i == m_currentMatch)
                current.append(widened);
        }
    }
    QColor matchBrush = m_matchColour;
    matchBrush.setAlphaF(0.2f);
    QColor currentBrush = m_matchColour;
    currentBrush.setAlphaF(0.4f);
    QColor currentBorder = currentBrush.darker(130);
    currentBorder.setAlphaF(0.9f);
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRect &r : std::as_const(shown)) {
        // Compared by place, so a rectangle that equals one of the current match is drawn as
        // current too.
        if (current.contains(r)) {
            painter->setPen(QPen(currentBorder, 2));
            painter->setBrush(currentBrush);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(matchBrush);
        }
        painter->drawRoundedRect(r.x(), r.y(), r.width(), r.height(), 3, 3);
    }
}

// Darkens the view except for the selected text and the selected annotations, by subtracting their
// rectangles from the area to fill. An alpha of 77 out of 255 is about 30 per cent black. The clip
// region is not reset, so nothing may be painted after this without restoring the painter.
void PdfWidgetImpl::dimViewOutsideSelection(QPainter *painter)
{
    const QRect whole(0, 0, viewport()->width() - 1, viewport()->height() - 1);
    QRegion outside(whole);
    for (const PdfRect &rect : m_selection.lineRects)
        outside -= m_renderer->mapPageToViewport(rect);
    for (const Annotation::Pointer &annotation : annotationSelection()->selectedAnnotations()) {
        for (const PdfRect &rect : annotation->region())
            outside -= m_renderer->mapPageToViewport(rect);
    }
    painter->setClipRegion(outside);
    painter->fillRect(whole, QColor(0, 0, 0, 77));
}

QSet<int> PdfWidgetImpl::pagesInView() const
{
    QSet<int> pages;
    for (const QPair<int, QRectF> &visible : m_renderer->visibleRegions())
        pages.insert(visible.first);
    return pages;
}

// True if at least one rectangle lies on a page in view; a highlight across a page break thus
// stays drawn while either page shows.
bool PdfWidgetImpl::touchesPages(const Annotation::Pointer &annotation, const QSet<int> &pages)
{
    const QList<PdfRect> region = annotation->region();
    return std::any_of(region.cbegin(), region.cend(),
        [&pages](const PdfRect &rect) { return pages.contains(rect.pageNumber()); });
}

// Annotations on pages out of view are skipped before anything is mapped or filled: a frame's
// overlay costs what is in view, however many annotations the document holds.
void PdfWidgetImpl::drawHighlights(QPainter *painter, const QSet<int> &pages)
{
    if (!m_noteCollection)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    const QSet<Annotation::Pointer> annotations = m_noteCollection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations) {
        if (!isAnnotationVisible(annotation) || !touchesPages(annotation, pages))
            continue;
        QList<QRect> rects;
        for (const PdfRect &rect : annotation->region())
            rects.append(m_renderer->mapPageToViewport(rect));
        // One fill per annotation: lines of the same highlight do not darken each other, but two
        // highlights on the same text do.
        fillUnion(painter, rects, annotation->color());
    }
}

// Drawing and hit testing share this test, so that what is not painted cannot be clicked either.
bool PdfWidgetImpl::isAnnotationVisible(const Annotation::Pointer &annotation)
{
    return annotation && !annotation->isUnlinked()
        && !dynamic_cast<const EntityAnnotation *>(annotation.get());
}

void PdfWidgetImpl::drawNotes(QPainter *painter, const QSet<int> &pages)
{
    if (!m_noteCollection)
        return;
    painter->setOpacity(0.8);
    const QSet<Annotation::Pointer> annotations = m_noteCollection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations) {
        // A note's icon sits at its first rectangle's corner, on that rectangle's page, and
        // stands above it: from the top of the page below those in view it reaches into view.
        const PdfPoint at = annotation->position();
        // With pages 3 and 4 in view, a note on page 5 is looked at as well, one on page 6 is not.
        if (!at.isValid()
            || !(pages.contains(at.pageNumber()) || pages.contains(at.pageNumber() - 1)))
            continue;
        // The box used for clicks is also the place of the picture, so the two cannot drift apart.
        const QRect box = noteHitBox(annotation);
        if (box.isNull())
            continue;
        painter->drawImage(box, noteIcon(annotation->color()));
    }
}

// Builds the icon for a colour once and keeps it. The returned reference points into the cache, so
// draw with it before the next call, which may insert another icon.
const QImage &PdfWidgetImpl::noteIcon(const QColor &color)
{
    const auto found = m_noteIconsByColour.constFind(color.rgba());
    if (found != m_noteIconsByColour.cend())
        return *found;
    QImage layer = m_noteIconColourLayer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter tint(&layer);
        // Replaces the layer's colours with the note's while keeping its transparency, and so its
        // shape. The inner blocks end each painter before its image is used further.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(layer.rect(), color);
    }
    QImage icon = m_noteIconBase.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter over(&icon);
        over.drawImage(0, 0, layer);
    }
    return *m_noteIconsByColour.insert(color.rgba(), icon);
}

// Hit testing

bool PdfWidgetImpl::preferAnnotation(
    const Annotation::Pointer &candidate, const Annotation::Pointer &current)
{
    // An annotation the user may change beats a read-only one at the same spot. Between two of the
    // same kind the one found first stays, and as sets have no fixed order, callers must not rely
    // on which that is.
    if (!candidate)
        return false;
    if (!current)
        return true;
    if (candidate->isReadOnly() == current->isReadOnly())
        return false;
    return !candidate->isReadOnly();
}

QRect PdfWidgetImpl::noteHitBox(const Annotation::Pointer &annotation) const
{
    // A highlight shows an icon for its note text; a sticky note is its icon, also when its text
    // was wiped out, or it could no longer be seen, opened or removed on the page.
    if (!isAnnotationVisible(annotation) || annotation->region().isEmpty()
        || (annotation->note().isEmpty() && annotation->type() != Annotation::Note))
        return QRect();
    const PdfRect first = annotation->region().constFirst();
    const QPoint corner
        = m_renderer->mapPageToViewport(PdfPoint(first.pageNumber(), first.rect().topLeft()));
    const QSize size = m_noteIconBase.size();
    // The icon stands on the corner with its bottom row: 20 pixels high at a corner in row 200, it
    // covers rows 181 to 200.
    return QRect(corner.x(), corner.y() - size.height() + 1, size.width(), size.height());
}

// Tests the icons in viewport pixels, as their size does not change with the zoom.
Annotation::Pointer PdfWidgetImpl::noteAtPoint(const QPoint &point) const
{
    Annotation::Pointer hit;
    if (!m_noteCollection)
        return hit;
    const QSet<Annotation::Pointer> annotations = m_noteCollection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations) {
        if (noteHitBox(annotation).contains(point) && preferAnnotation(annotation, hit))
            hit = annotation;
    }
    return hit;
}

Annotation::Pointer PdfWidgetImpl::highlightAtPoint(const QPoint &point) const
{
    Annotation::Pointer hit;
    if (!m_noteCollection)
        return hit;
    // Highlights are compared in page coordinates: one conversion of the point replaces mapping
    // each rectangle. Beside the pages there is nothing to hit.
    const PdfPoint onPage = m_renderer->mapViewportToPage(point);
    if (!onPage.isValid())
        return hit;
    const QSet<Annotation::Pointer> annotations = m_noteCollection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations) {
        if (!isAnnotationVisible(annotation) || annotation->type() != Annotation::Highlight)
            continue;
        const QList<PdfRect> region = annotation->region();
        const bool inside = std::any_of(region.cbegin(), region.cend(),
            [&onPage](const PdfRect &rect) { return rect.contains(onPage); });
        if (inside && preferAnnotation(annotation, hit))
            hit = annotation;
    }
    return hit;
}

// Icons are painted above the highlights, so they are hit first.
Annotation::Pointer PdfWidgetImpl::annotationAtPoint(const QPoint &point) const
{
    const Annotation::Pointer note = noteAtPoint(point);
    return note ? note : highlightAtPoint(point);
}

void PdfWidgetImpl::drawMessage(QPainter *painter)
{
    if (m_messageOpacity <= 0 || m_messageText.isEmpty())
        return;
    painter->setOpacity(m_messageOpacity / 100.0);
    painter->setFont(font());
    const QFontMetrics metrics(font());
    const int xHeight = metrics.xHeight();
    const int mWidth = metrics.horizontalAdvance(u'm');
    QRect text = metrics.boundingRect(m_messageText);
    // The advance replaces the width of the ink, which can be narrower than the space the text
    // takes.
    text.setWidth(metrics.horizontalAdvance(m_messageText));
    // The search bar slides down over the top of the view: the message stands below it.
    const int barBottom = searchBarHeight() > 0
        ? viewport()->mapFrom(this, searchBar()->geometry().bottomLeft() + QPoint(0, 1)).y()
        : 0;
    const int top
        = style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this) + std::max(0, barBottom);
    // Leaves the width of an "m" at either side and the height of an "x" above and below, so the
    // strip grows with the font.
    const QRectF box(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) + 0.5,
        top + 0.5, text.width() + 2 * mWidth, text.height() + 2 * xHeight);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().toolTipBase());
    painter->drawRoundedRect(box, xHeight, xHeight);
    painter->setPen(QPen(palette().toolTipText().color(), 1));
    text.moveTo(static_cast<int>(box.left()) + mWidth, static_cast<int>(box.top()) + xHeight);
    painter->drawText(text, Qt::AlignHCenter, m_messageText);
}
