#include "PdfWidget.h"

#include <pdfViewer/PdfPageDocument.h>

#include <shared/DebugLog.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Canvas pixels around and between pages.
constexpr int PageGap = 10;
constexpr double ZoomStep = 1.2;
constexpr int MaxZoomSteps = 7;
// Pages kept drawn beyond those in view, before and after.
constexpr int KeptPages = 1;

double minZoom()
{
    return std::pow(ZoomStep, -MaxZoomSteps);
}

double maxZoom()
{
    return std::pow(ZoomStep, MaxZoomSteps);
}

double zoomSteps(double zoom)
{
    return std::log(zoom) / std::log(ZoomStep);
}

int normalisedRotation(int degrees)
{
    return ((degrees / 90 * 90) % 360 + 360) % 360;
}

} // namespace

PdfWidget::PdfWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_selection(new AnnotationSelectionModel)
    , m_renderer(new PdfPageRenderer(this))
    , m_scrollAnimation(new QVariantAnimation(this))
    , m_messageTimer(new QTimer(this))
{
    setObjectName(u"pdfWidget"_s);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setTracking(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    connect(m_renderer, &PdfPageRenderer::pageRendered, this, &PdfWidget::pageRendered);
    m_scrollAnimation->setDuration(150);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    connect(m_scrollAnimation, &QAbstractAnimation::stateChanged, this,
        [this](QAbstractAnimation::State state) {
            if (state == QAbstractAnimation::Stopped)
                m_jumping = false;
        });
    m_messageTimer->setSingleShot(true);
    connect(m_messageTimer, &QTimer::timeout, this, &PdfWidget::dimMessage);
}

PdfWidget::~PdfWidget() = default;

void PdfWidget::closeFile()
{
    m_scrollAnimation->stop();
    m_jumping = false;
    m_document.reset();
    m_renderer->setDocument(nullptr);
    m_rendered.clear();
    m_errorText.clear();
    m_fileName.clear();
    m_pageSizes.clear();
    m_pageRects.clear();
    m_matchPage = 0;
    m_matchIndex = -1;
    m_matchBoxes.clear();
    m_selectedText.clear();
    m_selectionBoxes.clear();
    m_pageNumber = 1;
    m_anchor = {};
}

void PdfWidget::setFileName(const QString &fileName)
{
    closeFile();
    m_fileName = fileName;
    auto document = std::make_shared<PdfPageDocument>();
    QString reason;
    if (document->open(fileName, &reason)) {
        m_document = std::move(document);
        m_renderer->setDocument(m_document);
    } else {
        m_errorText
            = tr("\"%1\" could not be opened. %2").arg(QFileInfo(fileName).fileName(), reason);
    }
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
    viewport()->update();
}

bool PdfWidget::isChangeEnabled() const
{
    return true;
}

void PdfWidget::save() { }

int PdfWidget::pageCount() const
{
    return int(m_pageSizes.size());
}

QSizeF PdfWidget::pageSize(int page) const
{
    return m_document ? m_document->pageSize(page) : QSizeF();
}

QSizeF PdfWidget::shownPageSize(int page) const
{
    return page >= 1 && page <= m_pageSizes.size() ? m_pageSizes.at(page - 1) : QSizeF();
}

double PdfWidget::fittingZoom() const
{
    double widest = 0;
    double tallest = 0;
    for (const QSizeF &size : m_pageSizes) {
        widest = std::max(widest, size.width());
        tallest = std::max(tallest, size.height());
    }
    if (widest <= 0 || tallest <= 0)
        return 1.0;
    const QSize room = viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
    const double toWidth = std::max(room.width(), 1) / widest;
    if (m_zoomMode == PdfViewState::ZoomFitWidth)
        return toWidth;
    return std::min(toWidth, std::max(room.height(), 1) / tallest);
}

void PdfWidget::layOutPages()
{
    m_pageSizes.clear();
    const int pages = m_document ? m_document->pageCount() : 0;
    m_pageSizes.reserve(pages);
    for (int page = 1; page <= pages; ++page) {
        QSizeF size = m_document->pageSize(page);
        if (m_rotation % 180 != 0)
            size.transpose();
        m_pageSizes.append(size);
    }
    const double zoom = m_zoomMode == PdfViewState::ZoomCustom ? m_customZoom : fittingZoom();
    m_zoom = std::clamp(zoom, minZoom(), maxZoom());

    // Whole pixels, so that a page's edge does not blur and scrolls to an exact place.
    int widest = 0;
    for (const QSizeF &size : std::as_const(m_pageSizes))
        widest = std::max(widest, qRound(size.width() * m_zoom));
    const int canvasWidth = std::max(widest + 2 * PageGap, viewport()->width());
    m_pageRects.clear();
    m_pageRects.reserve(pages);
    int y = PageGap;
    for (const QSizeF &size : std::as_const(m_pageSizes)) {
        const QSize shown = (size * m_zoom).toSize();
        m_pageRects.append(QRectF(QPointF((canvasWidth - shown.width()) / 2, y), shown));
        y += shown.height() + PageGap;
    }
    m_canvasSize = QSizeF(canvasWidth, pages > 0 ? y : 0);

    const QSize view = viewport()->size();
    m_layingOut = true;
    horizontalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(m_canvasSize.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(m_canvasSize.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_layingOut = false;
}

QPointF PdfWidget::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QTransform PdfWidget::pageToCanvas(int page) const
{
    if (page < 1 || page > m_pageRects.size())
        return {};
    const QRectF rect = m_pageRects.at(page - 1);
    // The page's own size in points, before the view's rotation.
    QSizeF size = shownPageSize(page);
    if (m_rotation % 180 != 0)
        size.transpose();
    QTransform transform;
    transform.translate(rect.left(), rect.top());
    transform.scale(m_zoom, m_zoom);
    switch (m_rotation) {
    case 90:
        transform.translate(size.height(), 0);
        break;
    case 180:
        transform.translate(size.width(), size.height());
        break;
    case 270:
        transform.translate(0, size.width());
        break;
    default:
        break;
    }
    transform.rotate(m_rotation);
    return transform;
}

int PdfWidget::pageAtCanvasPoint(const QPointF &point) const
{
    if (m_pageRects.isEmpty())
        return 0;
    // The first page whose bottom (with the gap below it) lies below the point.
    const auto it = std::lower_bound(m_pageRects.cbegin(), m_pageRects.cend(), point.y(),
        [](const QRectF &rect, double y) { return rect.bottom() + PageGap < y; });
    return it == m_pageRects.cend() ? int(m_pageRects.size()) : int(it - m_pageRects.cbegin()) + 1;
}

QRect PdfWidget::pageRectInViewport(int page) const
{
    if (page < 1 || page > m_pageRects.size())
        return {};
    return m_pageRects.at(page - 1).translated(-scrollOffset()).toAlignedRect();
}

QList<QRect> PdfWidget::currentMatchRects() const
{
    QList<QRect> rects;
    const QTransform transform = pageToCanvas(m_matchPage);
    for (const QRectF &box : m_matchBoxes)
        rects.append(transform.mapRect(box).translated(-scrollOffset()).toAlignedRect());
    return rects;
}

void PdfWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
}

void PdfWidget::scrollContentsBy(int, int)
{
    viewport()->update();
    if (!m_layingOut) {
        updateAnchor();
        if (!m_jumping)
            updatePageFromScroll();
        if (!m_jumping && m_messageOpacity > 0) {
            m_messageTimer->stop();
            m_messageOpacity = 0;
            m_messageText.clear();
        }
    }
    requestVisiblePages();
}

QRectF PdfWidget::anchorRect(int page) const
{
    // From the gap above and left of the page, so that the anchor's origin is where a page
    // jump puts the view.
    return m_pageRects.at(page - 1).adjusted(-PageGap, -PageGap, 0, 0);
}

void PdfWidget::updateAnchor()
{
    const QPointF top = scrollOffset();
    const int page = pageAtCanvasPoint(top);
    if (page < 1)
        return;
    const QRectF rect = anchorRect(page);
    m_anchor.page = page;
    m_anchor.fraction = QPointF(rect.width() > 0 ? (top.x() - rect.left()) / rect.width() : 0,
        rect.height() > 0 ? (top.y() - rect.top()) / rect.height() : 0);
}

void PdfWidget::restoreAnchor()
{
    if (m_pageRects.isEmpty())
        return;
    const int page = std::clamp(m_anchor.page, 1, int(m_pageRects.size()));
    const QRectF rect = anchorRect(page);
    m_layingOut = true;
    horizontalScrollBar()->setValue(qRound(rect.left() + m_anchor.fraction.x() * rect.width()));
    verticalScrollBar()->setValue(qRound(rect.top() + m_anchor.fraction.y() * rect.height()));
    m_layingOut = false;
}

void PdfWidget::updatePageFromScroll()
{
    // The page a third down the viewport is the one being read.
    const QPointF reading = scrollOffset() + QPointF(0, viewport()->height() / 3.0);
    const int page = pageAtCanvasPoint(reading);
    if (page >= 1)
        setCurrentPage(page);
}

void PdfWidget::setCurrentPage(int page)
{
    if (page == m_pageNumber)
        return;
    m_pageNumber = page;
    Q_EMIT currentPageChanged(page);
}

void PdfWidget::scrollToCanvasY(double y, bool animate, bool jumping)
{
    const int target = std::clamp(qRound(y), 0, verticalScrollBar()->maximum());
    m_scrollAnimation->stop();
    m_jumping = jumping;
    if (animate && m_scrollMode == SmoothScroll && isVisible()) {
        m_scrollAnimation->setStartValue(verticalScrollBar()->value());
        m_scrollAnimation->setEndValue(target);
        m_scrollAnimation->start();
    } else {
        verticalScrollBar()->setValue(target);
        m_jumping = false;
    }
}

void PdfWidget::setPageNumber(int page)
{
    if (m_pageRects.isEmpty())
        return;
    page = std::clamp(page, 1, int(m_pageRects.size()));
    scrollToCanvasY(m_pageRects.at(page - 1).top() - PageGap, true, true);
    setCurrentPage(page);
}

void PdfWidget::goToPage(int page)
{
    setPageNumber(page);
}

void PdfWidget::goToPage(NavigationAction action)
{
    const int screen = std::max(viewport()->height() - 50, 1);
    switch (action) {
    case PreviousScreen:
        scrollToCanvasY(verticalScrollBar()->value() - screen, true, false);
        break;
    case NextScreen:
        scrollToCanvasY(verticalScrollBar()->value() + screen, true, false);
        break;
    case PreviousPage:
        setPageNumber(m_pageNumber - 1);
        break;
    case NextPage:
        setPageNumber(m_pageNumber + 1);
        break;
    case FirstPage:
        setPageNumber(1);
        break;
    case LastPage:
        setPageNumber(pageCount());
        break;
    }
}

void PdfWidget::goToStart()
{
    scrollToCanvasY(0, true, false);
}

void PdfWidget::goToEnd()
{
    scrollToCanvasY(verticalScrollBar()->maximum(), true, false);
}

void PdfWidget::showGoToPageDialog()
{
    if (pageCount() < 1)
        return;
    if (!m_goToPageDialog) {
        m_goToPageDialog = new QInputDialog(this); // owned by this
        m_goToPageDialog->setObjectName(u"goToPageDialog"_s);
        m_goToPageDialog->setWindowTitle(tr("Go To Page"));
        m_goToPageDialog->setInputMode(QInputDialog::IntInput);
        m_goToPageDialog->setIntStep(1);
        connect(m_goToPageDialog, &QInputDialog::intValueSelected, this,
            [this](int page) { setPageNumber(page); });
    }
    m_goToPageDialog->setLabelText(
        tr("Enter the page number (between %1 and %2):").arg(1).arg(pageCount()));
    m_goToPageDialog->setIntRange(1, pageCount());
    m_goToPageDialog->setIntValue(m_pageNumber);
    m_goToPageDialog->open();
}

void PdfWidget::setToolMode(ToolMode mode)
{
    if (mode != m_toolMode) {
        m_toolMode = mode;
        Q_EMIT toolModeChanged(mode);
    }
    if (mode != RectangleSelectionMode && mode != FlowSelectionMode)
        clearSelectedText();
    viewport()->setCursor(mode == PanMode    ? Qt::OpenHandCursor
            : mode == RectangleSelectionMode ? Qt::CrossCursor
            : mode == FlowSelectionMode      ? Qt::IBeamCursor
                                             : Qt::ArrowCursor);
}

void PdfWidget::setZoomMode(PdfViewState::ZoomMode mode)
{
    if (mode == PdfViewState::ZoomCustom && m_zoomMode != PdfViewState::ZoomCustom)
        m_customZoom = m_zoom;
    m_zoomMode = mode;
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
    viewport()->update();
}

double PdfWidget::zoom() const
{
    return m_zoom;
}

void PdfWidget::setZoom(double zoom)
{
    if (!(zoom > 0))
        return;
    m_customZoom = std::clamp(zoom, minZoom(), maxZoom());
    m_zoomMode = PdfViewState::ZoomCustom;
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
    viewport()->update();
}

bool PdfWidget::maxZoomedIn() const
{
    return zoomSteps(m_zoom) > MaxZoomSteps - 1e-6;
}

bool PdfWidget::maxZoomedOut() const
{
    return zoomSteps(m_zoom) < -MaxZoomSteps + 1e-6;
}

void PdfWidget::zoomIn()
{
    const int step = std::min(int(std::floor(zoomSteps(m_zoom) + 1e-6)) + 1, MaxZoomSteps);
    setZoom(std::pow(ZoomStep, step));
}

void PdfWidget::zoomOut()
{
    const int step = std::max(int(std::ceil(zoomSteps(m_zoom) - 1e-6)) - 1, -MaxZoomSteps);
    setZoom(std::pow(ZoomStep, step));
}

void PdfWidget::rotateClockwise()
{
    m_rotation = normalisedRotation(m_rotation + 90);
    m_rendered.clear();
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
    viewport()->update();
}

void PdfWidget::rotateAnticlockwise()
{
    m_rotation = normalisedRotation(m_rotation + 270);
    m_rendered.clear();
    layOutPages();
    restoreAnchor();
    requestVisiblePages();
    viewport()->update();
}

void PdfWidget::setSearchString(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchString)
        return;
    m_searchString = trimmed;
    m_matchPage = 0;
    m_matchIndex = -1;
    m_matchBoxes.clear();
    viewport()->update();
    Q_EMIT searchStringChanged(m_searchString);
}

void PdfWidget::findNextMatch()
{
    findMatch(FindNext);
}

void PdfWidget::findPreviousMatch()
{
    findMatch(FindPrevious);
}

void PdfWidget::findMatch(FindDirection direction)
{
    const int pages = pageCount();
    if (m_searchString.isEmpty() || pages < 1)
        return;
    const bool forward = direction == FindNext;
    // Without a current match the search starts on the current page, before its first match.
    int page = m_matchPage >= 1 ? m_matchPage : m_pageNumber;
    int index = m_matchPage >= 1 ? m_matchIndex : (forward ? -1 : INT_MAX);
    // Every page once, and the starting page a second time for the matches before the start.
    for (int visited = 0; visited <= pages; ++visited) {
        const PdfPageText text = m_document->pageText(page);
        const QList<QList<int>> matches = text.find(m_searchString);
        const int next = forward ? index + 1 : std::min(index, int(matches.size())) - 1;
        if (next >= 0 && next < matches.size()) {
            QList<QRectF> boxes;
            for (int word : matches.at(next))
                boxes.append(text.words.at(word).box);
            m_matchIndex = next;
            showMatch(page, boxes);
            return;
        }
        page = forward ? page % pages + 1 : (page + pages - 2) % pages + 1;
        index = forward ? -1 : INT_MAX;
    }
    showMessage(tr("\"%1\" was not found.").arg(m_searchString));
}

void PdfWidget::showMatch(int page, const QList<QRectF> &boxes)
{
    m_matchPage = page;
    m_matchBoxes = boxes;
    const QTransform transform = pageToCanvas(page);
    QRectF shown;
    for (const QRectF &box : boxes)
        shown |= transform.mapRect(box);
    const QRectF view(scrollOffset(), QSizeF(viewport()->size()));
    if (!view.contains(shown)) {
        m_layingOut = true;
        horizontalScrollBar()->setValue(qRound(shown.center().x() - viewport()->width() / 2.0));
        m_layingOut = false;
        scrollToCanvasY(shown.center().y() - viewport()->height() / 3.0, false, true);
    }
    setCurrentPage(page);
    viewport()->update();
}

QString PdfWidget::selectText(const QRect &viewportRect, ToolMode mode)
{
    m_selectedText.clear();
    m_selectionBoxes.clear();
    if (!m_document || viewportRect.isNull()) {
        viewport()->update();
        return {};
    }
    const QRectF canvasRect = QRectF(viewportRect.normalized()).translated(scrollOffset());
    // A flow runs from the rectangle's first corner to its last, whichever way it was drawn.
    QPointF from = QPointF(viewportRect.topLeft()) + scrollOffset();
    QPointF to = QPointF(viewportRect.bottomRight()) + scrollOffset();
    if (mode != FlowSelectionMode) {
        from = canvasRect.topLeft();
        to = canvasRect.bottomRight();
    } else if (pageAtCanvasPoint(to) < pageAtCanvasPoint(from)
        || (pageAtCanvasPoint(to) == pageAtCanvasPoint(from) && to.y() < from.y())) {
        std::swap(from, to);
    }
    const int firstPage = pageAtCanvasPoint(from);
    const int lastPage = pageAtCanvasPoint(to);
    QStringList parts;
    for (int page = firstPage; page >= 1 && page <= lastPage; ++page) {
        const QTransform toPage = pageToCanvas(page).inverted();
        const PdfPageText text = m_document->pageText(page);
        QList<int> words;
        if (mode == FlowSelectionMode) {
            int first = page == firstPage ? text.nearestWord(toPage.map(from)) : 0;
            int last
                = page == lastPage ? text.nearestWord(toPage.map(to)) : int(text.words.size()) - 1;
            if (first > last)
                std::swap(first, last);
            for (int word = std::max(first, 0); word <= last; ++word)
                words.append(word);
        } else {
            const QRectF onPage = canvasRect & m_pageRects.at(page - 1);
            if (!onPage.isEmpty())
                words = text.wordsIn(toPage.mapRect(onPage));
        }
        if (words.isEmpty())
            continue;
        QList<QRectF> &boxes = m_selectionBoxes[page];
        for (int word : std::as_const(words))
            boxes.append(text.words.at(word).box);
        parts.append(text.textOf(words));
    }
    m_selectedText = parts.join(u'\n');
    viewport()->update();
    if (!m_selectedText.isEmpty())
        Q_EMIT textSelected(m_selectedText);
    return m_selectedText;
}

void PdfWidget::clearSelectedText()
{
    if (m_selectedText.isEmpty() && m_selectionBoxes.isEmpty())
        return;
    m_selectedText.clear();
    m_selectionBoxes.clear();
    viewport()->update();
}

void PdfWidget::copy()
{
    if (!m_selectedText.isEmpty())
        QApplication::clipboard()->setText(m_selectedText);
}

void PdfWidget::showMessage(const QString &text)
{
    m_messageText = text;
    m_messageOpacity = 100;
    m_messageTimer->start(3000);
    viewport()->update();
}

void PdfWidget::dimMessage()
{
    m_messageOpacity = std::max(m_messageOpacity - 5, 0);
    if (m_messageOpacity > 0)
        m_messageTimer->start(50);
    else
        m_messageText.clear();
    viewport()->update();
}

void PdfWidget::openTarget(const PdfLinkTarget &target)
{
    if (target.type() == PdfLinkTarget::PageTarget || target.type() == PdfLinkTarget::PointTarget
        || target.type() == PdfLinkTarget::RectTarget)
        setPageNumber(target.pageNumber());
}

void PdfWidget::select(const QList<Annotation::Pointer> &annotations)
{
    m_selection->select(annotations);
}

PdfViewState PdfWidget::viewState() const
{
    const QSizeF size = shownPageSize(m_anchor.page);
    PdfViewState state(
        QPointF(m_anchor.fraction.x() * size.width(), m_anchor.fraction.y() * size.height()),
        quint16(std::clamp(m_pageNumber, 1, 65535)), m_zoomMode, float(m_zoom), float(m_rotation));
    state.valid = pageCount() > 0;
    return state;
}

void PdfWidget::setViewState(const PdfViewState &state)
{
    if (state.isNull() || pageCount() < 1)
        return;
    m_rotation = normalisedRotation(qRound(state.rotation));
    m_zoomMode = state.zoomMode;
    if (state.zoomFactor > 0)
        m_customZoom = std::clamp(double(state.zoomFactor), minZoom(), maxZoom());
    m_rendered.clear();
    layOutPages();
    const int page = std::clamp(int(state.pageNumber), 1, pageCount());
    const QSizeF size = shownPageSize(page);
    m_anchor = { page,
        QPointF(size.width() > 0 ? state.position.x() / size.width() : 0,
            size.height() > 0 ? state.position.y() / size.height() : 0) };
    restoreAnchor();
    setCurrentPage(page);
    requestVisiblePages();
    viewport()->update();
}

void PdfWidget::requestVisiblePages()
{
    if (!m_document || m_pageRects.isEmpty())
        return;
    const QRectF view(scrollOffset(), QSizeF(viewport()->size()));
    const int first = pageAtCanvasPoint(view.topLeft());
    const int last = pageAtCanvasPoint(view.bottomLeft());
    const double scale = m_zoom * devicePixelRatioF();
    QList<PdfPageRenderer::Request> wanted;
    // Pages in view first, then one on either side for the next scroll.
    const QList<int> order = [&] {
        QList<int> pages;
        for (int page = first; page <= last; ++page)
            pages.append(page);
        pages.append(last + 1);
        pages.append(first - 1);
        return pages;
    }();
    for (int page : order) {
        if (page < 1 || page > pageCount())
            continue;
        const RenderedPage rendered = m_rendered.value(page);
        if (rendered.image.isNull() || rendered.scale != scale || rendered.rotation != m_rotation)
            wanted.append({ page, scale, m_rotation });
    }
    m_renderer->setWanted(wanted);
    for (auto it = m_rendered.begin(); it != m_rendered.end();) {
        if (it.key() < first - KeptPages || it.key() > last + KeptPages)
            it = m_rendered.erase(it);
        else
            ++it;
    }
}

void PdfWidget::pageRendered(const PdfPageRenderer::Request &request, const QImage &image)
{
    if (image.isNull() || request.rotation != m_rotation || request.page > pageCount())
        return;
    RenderedPage &rendered = m_rendered[request.page];
    rendered.image = image;
    rendered.image.setDevicePixelRatio(devicePixelRatioF());
    rendered.scale = request.scale;
    rendered.rotation = request.rotation;
    viewport()->update(pageRectInViewport(request.page));
}

void PdfWidget::paintPage(QPainter &painter, int page, const QRectF &rect) const
{
    painter.fillRect(rect, Qt::white);
    const RenderedPage rendered = m_rendered.value(page);
    // A page drawn at another zoom stands in, scaled, until its new drawing arrives.
    if (!rendered.image.isNull() && rendered.rotation == m_rotation)
        painter.drawImage(rect, rendered.image);
    const QTransform transform = pageToCanvas(page);
    if (page == m_matchPage) {
        for (const QRectF &box : m_matchBoxes)
            painter.fillRect(transform.mapRect(box), QColor(255, 140, 0, 110));
    }
    const auto selected = m_selectionBoxes.constFind(page);
    if (selected != m_selectionBoxes.cend()) {
        for (const QRectF &box : *selected)
            painter.fillRect(transform.mapRect(box), QColor(40, 110, 220, 80));
    }
}

void PdfWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!m_errorText.isEmpty()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20),
            Qt::AlignCenter | Qt::TextWordWrap, m_errorText);
    }
    const QRectF view(scrollOffset(), QSizeF(viewport()->size()));
    painter.save();
    painter.translate(-view.topLeft());
    for (int page = pageAtCanvasPoint(view.topLeft()); page >= 1 && page <= pageCount(); ++page) {
        const QRectF rect = m_pageRects.at(page - 1);
        if (rect.top() > view.bottom())
            break;
        paintPage(painter, page, rect);
    }
    if (!m_dragRect.isNull()) {
        painter.setPen(QPen(QColor(40, 110, 220), 1, Qt::DashLine));
        painter.drawRect(QRectF(m_dragRect).translated(view.topLeft()));
    }
    painter.restore();
    if (!m_messageText.isEmpty() && m_messageOpacity > 0) {
        painter.setOpacity(m_messageOpacity / 100.0);
        const QRect box = painter.fontMetrics()
                              .boundingRect(viewport()->rect().adjusted(40, 0, -40, 0),
                                  Qt::AlignCenter | Qt::TextWordWrap, m_messageText)
                              .adjusted(-16, -10, 16, 10);
        const QRect placed(QPoint((viewport()->width() - box.width()) / 2,
                               viewport()->height() - box.height() - 40),
            box.size());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 180));
        painter.drawRoundedRect(placed, 8, 8);
        painter.setPen(Qt::white);
        painter.drawText(placed, Qt::AlignCenter | Qt::TextWordWrap, m_messageText);
    }
}

void PdfWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressPoint = event->position().toPoint();
    if (m_toolMode == PanMode) {
        m_panValues = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (m_toolMode == RectangleSelectionMode || m_toolMode == FlowSelectionMode) {
        clearSelectedText();
    }
}

void PdfWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    if (m_toolMode == PanMode) {
        m_scrollAnimation->stop();
        const QPoint moved = point - m_pressPoint;
        horizontalScrollBar()->setValue(m_panValues.x() - moved.x());
        verticalScrollBar()->setValue(m_panValues.y() - moved.y());
    } else if (m_toolMode == RectangleSelectionMode || m_toolMode == FlowSelectionMode) {
        m_dragRect = QRect(m_pressPoint, point).normalized();
        viewport()->update();
    }
}

void PdfWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    if (m_toolMode == PanMode) {
        viewport()->setCursor(Qt::OpenHandCursor);
    } else if ((m_toolMode == RectangleSelectionMode || m_toolMode == FlowSelectionMode)
        && !m_dragRect.isNull()) {
        // A flow runs from where the drag began to where it ended.
        const QRect span = m_toolMode == FlowSelectionMode
            ? QRect(m_pressPoint, event->position().toPoint())
            : m_dragRect;
        m_dragRect = {};
        selectText(span, m_toolMode);
    }
}

void PdfWidget::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PdfWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->key() == Qt::Key_G && event->modifiers() == Qt::ControlModifier) {
        showGoToPageDialog();
    } else if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        goToStart();
    } else if (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier) {
        goToEnd();
    } else if (event->matches(QKeySequence::FindNext)) {
        findNextMatch();
    } else if (event->matches(QKeySequence::FindPrevious)) {
        findPreviousMatch();
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}
