#pragma once

#include "PdfWidget.h"

#include <localData/Annotation.h>

#include <QPointer>
#include <QTimer>

#include <memory>

class Annotator;
class PdfBackend;
class PdfRenderer;
class PdfTextSelector;

// The page widget over the PDF backend: its renderer lays the pages out, keeps their images
// and maps points; this widget keeps the scroll bars, the zoom and the current page in step
// with it and paints the pages, the highlights and the message overlay.
class PdfWidgetImpl final : public PdfWidget
{
    Q_OBJECT
public:
    // annotator may be null: nothing may then be annotated.
    explicit PdfWidgetImpl(Annotator *annotator, QWidget *parent = nullptr);
    ~PdfWidgetImpl() override;

    PdfRenderer *renderer() const { return m_renderer; }

    bool isChangeEnabled() const override;
    int rotation() const override;
    void rotateClockwise() override;
    void rotateAnticlockwise() override;
    int pageNumber() const override { return m_pageNumber; }
    void setPageNumber(int page) override;
    int pageCount() const override { return m_pageCount; }
    QSizeF pageSize(int page) const override;
    void goToPage(NavigationAction action) override;
    void goToPage(int page) override;
    QString fileName() const override { return m_fileName; }
    void setFileName(const QString &name) override;
    ToolMode toolMode() const override { return m_toolMode; }
    void setToolMode(ToolMode mode) override;
    void setZoomMode(PdfViewState::ZoomMode mode) override;
    PdfViewState::ZoomMode zoomMode() const override { return m_zoomMode; }
    double zoom() const override;
    void setZoom(double zoom) override;
    bool maxZoomedIn() const override;
    bool maxZoomedOut() const override;
    void setNoteCollection(const QSharedPointer<AnnotationCollection> &collection) override;
    QSharedPointer<AnnotationCollection> noteCollection() const override
    {
        return m_noteCollection;
    }
    void jumpToPoint(const PdfPoint &point) override;
    void jumpToRectIfNotInViewport(const PdfRect &rect) override;
    PdfViewState viewState() const override;
    void setViewState(const PdfViewState &state) override;

    // The canvas point comes to the viewport's left edge, just below the search bar.
    void jumpTo(const QPointF &canvasPoint);
    // The canvas point comes to the horizontal centre, at verticalFraction of the height.
    void jumpToCenter(const QPointF &canvasPoint, double verticalFraction);
    QString messageText() const { return m_messageText; }
    int messageOpacity() const { return m_messageOpacity; }

    // Neither removed nor an enrichment of the file: drawn and hit.
    static bool isAnnotationVisible(const Annotation::Pointer &annotation);
    // The zoom step of a zoom: ln(zoom) / ln(1.2), rounded halves upwards.
    static int zoomStepIndex(double zoom);

public Q_SLOTS:
    void showMessage(const QString &text) override;
    void zoomIn() override;
    void zoomOut() override;
    void goToStart() override;
    void goToEnd() override;
    // Repaints the viewport, or only area when it is valid.
    void annotationsChanged(const QRect &area = QRect());

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rendererUpdateReady(int pageNumber);
    void dimMessage();
    void closeFile();
    void updateScrollBarRange();
    void updateZoom();
    int pageInCenterOfViewport() const;
    // A hidden search bar covers nothing.
    int searchBarHeight() const;
    void drawAnnotations(QPainter *painter);
    void drawHighlights(QPainter *painter);
    void drawMessage(QPainter *painter);

    Annotator *m_annotator;
    QString m_messageText;
    int m_messageOpacity = 0;
    QTimer m_messageTimer;
    std::unique_ptr<PdfTextSelector> m_textSelector;
    ToolMode m_toolMode = ToolMode::NoToolMode;
    bool m_zooming = false;
    bool m_jumpingToPage = false;
    QString m_fileName;
    std::unique_ptr<PdfBackend> m_backend;
    PdfRenderer *m_renderer = nullptr;
    PdfViewState::ZoomMode m_zoomMode = PdfViewState::ZoomFitWidth;
    int m_pageCount = 1;
    int m_pageNumber = 1;
    double m_rememberedZoom = -1.0;
    QSharedPointer<AnnotationCollection> m_noteCollection;
};
