#include "PdfWidgetImpl.h"

#include "Annotator.h"
#include "FindPreviousNextWidget.h"

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <pdfnet/PdfBackend.h>
#include <pdfnet/PdfRenderer.h>
#include <pdfnet/PdfTextSelector.h>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxZoomStep = 7;
constexpr double zoomStepBase = 1.2;
constexpr double minZoom = 0.2;
constexpr double maxZoom = 4.0;

// All rectangles in one path, so that where they overlap they are not darkened twice.
void fillUnion(QPainter *painter, const QList<QRect> &rects, const QColor &color)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRect &rect : rects)
        path.addRect(rect.x(), rect.y(), rect.width(), rect.height());
    painter->fillPath(path, color);
}

} // namespace

PdfWidgetImpl::PdfWidgetImpl(Annotator *annotator, QWidget *parent)
    : PdfWidget(parent)
    , m_annotator(annotator)
    , m_backend(PdfBackend::createBackend())
{
    setObjectName(u"pdfWidget"_s);
    m_renderer = new PdfRenderer(m_backend.get(), this);
    m_textSelector.reset(m_backend->createTextSelector());
    connect(m_backend.get(), &PdfBackend::error, this, &PdfWidgetImpl::showMessage);
    setMouseTracking(true);
    connect(&m_messageTimer, &QTimer::timeout, this, &PdfWidgetImpl::dimMessage);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    connect(m_renderer, &PdfRenderer::updateReady, this, &PdfWidgetImpl::rendererUpdateReady);
    setToolMode(ToolMode::PanMode);
}

PdfWidgetImpl::~PdfWidgetImpl()
{
    closeFile();
}

bool PdfWidgetImpl::isChangeEnabled() const
{
    return !m_backend || m_backend->isChangeEnabled();
}

void PdfWidgetImpl::closeFile()
{
    m_backend->close();
    m_renderer->reset();
    m_textSelector.reset(m_backend->createTextSelector());
    m_fileName.clear();
}

void PdfWidgetImpl::setFileName(const QString &name)
{
    closeFile();
    m_fileName = name;
    // The backend reports a failure through error(), shown as the message overlay.
    (void)m_backend->openFile(name, nullptr);
    m_renderer->reset();
    m_textSelector.reset(m_backend->createTextSelector());
    m_pageCount = m_backend->pageCount();
    m_pageNumber = 1;
    m_renderer->setViewSize(viewport()->size());
    updateZoom();
    updateScrollBarRange();
    viewport()->update();
}

void PdfWidgetImpl::setToolMode(ToolMode mode)
{
    const bool annotationTool = mode >= ToolMode::HighlightRectangleMode;
    if (annotationTool && !(m_annotator && m_annotator->canAnnotateDocument()))
        return;
    if (mode != m_toolMode) {
        m_toolMode = mode;
        Q_EMIT toolModeChanged(mode);
    }
}

void PdfWidgetImpl::setNoteCollection(const QSharedPointer<AnnotationCollection> &collection)
{
    if (m_noteCollection)
        m_noteCollection->disconnect(this);
    m_noteCollection = collection;
    if (m_noteCollection) {
        const auto changed = [this] { annotationsChanged(); };
        connect(m_noteCollection.get(), &AnnotationCollection::annotationAdded, this, changed);
        connect(m_noteCollection.get(),
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
            changed);
        connect(m_noteCollection.get(),
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified), this,
            changed);
    }
    annotationsChanged();
}

void PdfWidgetImpl::annotationsChanged(const QRect &area)
{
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
    m_messageTimer.start(3000);
    viewport()->update();
}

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
    viewport()->update(m_renderer->pageRectInViewport(pageNumber));
}

// Geometry, zoom and navigation

void PdfWidgetImpl::updateScrollBarRange()
{
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0,
        std::max(0,
            m_renderer->convertCanvasToViewportUnits(m_renderer->canvasHeight()) - view.height()));
    horizontalScrollBar()->setRange(0,
        std::max(
            0, m_renderer->convertCanvasToViewportUnits(m_renderer->canvasWidth()) - view.width()));
}

void PdfWidgetImpl::resizeEvent(QResizeEvent *event)
{
    const QSize oldSize = m_renderer->viewSize();
    PdfWidget::resizeEvent(event);
    updateScrollBarRange();
    verticalScrollBar()->setPageStep(height());
    horizontalScrollBar()->setPageStep(width());
    const QSize size = viewport()->size();
    m_renderer->setViewSize(size);
    if ((m_zoomMode == PdfViewState::ZoomFitWidth && size.width() != oldSize.width())
        || (m_zoomMode == PdfViewState::ZoomFitPage && size.height() != oldSize.height()))
        updateZoom();
}

void PdfWidgetImpl::scrollContentsBy(int dx, int dy)
{
    if (m_zooming)
        return;
    m_messageText.clear();
    const double z = m_renderer->zoomLevel();
    m_renderer->setVerticalOffset(m_renderer->verticalOffset() - dy / z);
    m_renderer->setHorizontalOffset(m_renderer->horizontalOffset() - dx / z);
    if (!m_jumpingToPage) {
        const int page = pageInCenterOfViewport();
        if (page != m_pageNumber) {
            m_pageNumber = page;
            Q_EMIT currentPageChanged(page);
        }
    }
    viewport()->scroll(dx, dy);
}

int PdfWidgetImpl::pageInCenterOfViewport() const
{
    const QPoint centre((viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2);
    return m_renderer->pageNearestCanvasPoint(m_renderer->mapViewportToCanvas(centre));
}

int PdfWidgetImpl::zoomStepIndex(double zoom)
{
    return static_cast<int>(std::floor(std::log(zoom) / std::log(zoomStepBase) + 0.5));
}

double PdfWidgetImpl::zoom() const
{
    return m_renderer->zoomLevel();
}

void PdfWidgetImpl::setZoom(double zoom)
{
    if (zoom > maxZoom)
        zoom = maxZoom;
    else if (!(zoom > minZoom))
        zoom = minZoom;
    m_renderer->setZoomLevel(zoom);
    updateScrollBarRange();
    m_zooming = true;
    verticalScrollBar()->setValue(
        m_renderer->convertCanvasToViewportUnits(m_renderer->verticalOffset()));
    horizontalScrollBar()->setValue(
        m_renderer->convertCanvasToViewportUnits(m_renderer->horizontalOffset()));
    m_zooming = false;
    viewport()->update();
}

void PdfWidgetImpl::zoomIn()
{
    const int index = zoomStepIndex(zoom());
    if (index == maxZoomStep)
        return;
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
    m_renderer->setRotation(m_renderer->rotation() + 90);
    updateScrollBarRange();
    viewport()->update();
}

void PdfWidgetImpl::rotateAnticlockwise()
{
    m_renderer->setRotation(m_renderer->rotation() - 90);
    updateScrollBarRange();
    viewport()->update();
}

QSizeF PdfWidgetImpl::pageSize(int page) const
{
    if (page < 1 || page > m_backend->pageCount())
        return QSizeF(0, 0);
    return m_renderer->pageRectInCanvas(page).size();
}

int PdfWidgetImpl::searchBarHeight() const
{
    return searchBar()->isVisible() ? searchBar()->height() : 0;
}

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
    animation->setEndValue(std::max(vertical->minimum(), y));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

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
    const QRect visible = viewport()->rect().adjusted(10, searchBarHeight() + 10, -10, -10);
    if (visible.contains(m_renderer->mapPageToViewport(first))
        && visible.contains(m_renderer->mapPageToViewport(second)))
        return;
    jumpToCenter(m_renderer->mapPageToCanvas(first), 0.5);
}

void PdfWidgetImpl::setPageNumber(int page)
{
    m_jumpingToPage = true;
    const QRectF target = m_renderer->pageRectInCanvas(page);
    jumpTo(page >= 1 && page <= m_pageCount ? target.topLeft() : QPointF());
    m_jumpingToPage = false;
    const int number = page < 0 ? pageInCenterOfViewport() : page;
    if (number != m_pageNumber) {
        m_pageNumber = number;
        Q_EMIT currentPageChanged(number);
    }
}

void PdfWidgetImpl::goToPage(int page)
{
    if (page >= 1 && page <= m_pageCount)
        setPageNumber(page);
}

void PdfWidgetImpl::goToPage(NavigationAction action)
{
    switch (action) {
    case NavigationAction::PreviousPage:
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
        const int step = std::max(1, viewport()->height() - 50);
        const int sign = action == NavigationAction::NextScreen ? 1 : -1;
        const QPoint target(
            (viewport()->width() - 1) / 2, (viewport()->height() - 1) / 2 + sign * step);
        jumpToPoint(m_renderer->mapViewportToPage(target));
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
    return PdfViewState(m_renderer->mapViewportToCanvas(QPoint(0, 0)),
        static_cast<quint16>(std::clamp(m_pageNumber, 0, 65535)), m_zoomMode,
        static_cast<float>(zoom()), static_cast<float>(m_renderer->rotation()));
}

void PdfWidgetImpl::setViewState(const PdfViewState &state)
{
    const ScrollMode saved = scrollMode();
    setScrollMode(ScrollMode::InstantScroll);
    m_renderer->setRotation(static_cast<int>(state.rotation));
    updateScrollBarRange();
    viewport()->update();
    setZoomMode(state.zoomMode);
    setZoom(state.zoomFactor);
    jumpTo(state.position);
    setScrollMode(saved);
}

// Painting

void PdfWidgetImpl::paintEvent(QPaintEvent *event)
{
    if (m_fileName.isEmpty())
        return;
    const QRect exposed = event->rect();
    QPainter painter(viewport());
    if (painter.paintEngine()->hasFeature(QPaintEngine::BlendModes)) {
        m_renderer->drawCanvas(&painter, exposed);
        drawAnnotations(&painter);
    } else {
        QImage image(exposed.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter offscreen(&image);
        offscreen.translate(-exposed.topLeft());
        m_renderer->drawCanvas(&offscreen, exposed);
        drawAnnotations(&offscreen);
        offscreen.end();
        painter.drawImage(exposed, image);
    }
    drawMessage(&painter);
}

void PdfWidgetImpl::drawAnnotations(QPainter *painter)
{
    painter->save();
    drawHighlights(painter);
    painter->restore();
}

void PdfWidgetImpl::drawHighlights(QPainter *painter)
{
    if (!m_noteCollection)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    const QSet<Annotation::Pointer> annotations = m_noteCollection->allAnnotations();
    for (const Annotation::Pointer &annotation : annotations) {
        if (!isAnnotationVisible(annotation))
            continue;
        QList<QRect> rects;
        for (const PdfRect &rect : annotation->region())
            rects.append(m_renderer->mapPageToViewport(rect));
        fillUnion(painter, rects, annotation->color());
    }
}

bool PdfWidgetImpl::isAnnotationVisible(const Annotation::Pointer &annotation)
{
    return annotation && !annotation->isUnlinked()
        && !dynamic_cast<const EntityAnnotation *>(annotation.get());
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
    text.setWidth(metrics.horizontalAdvance(m_messageText));
    const QRectF box(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this) + 0.5,
        style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this) + 0.5,
        text.width() + 2 * mWidth, text.height() + 2 * xHeight);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().toolTipBase());
    painter->drawRoundedRect(box, xHeight, xHeight);
    painter->setPen(QPen(palette().toolTipText().color(), 1));
    text.moveTo(static_cast<int>(box.left()) + mWidth, static_cast<int>(box.top()) + xHeight);
    painter->drawText(text, Qt::AlignHCenter, m_messageText);
}
