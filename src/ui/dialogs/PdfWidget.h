#pragma once

#include "AnnotationSelectionModel.h"

#include <localData/Annotation.h>
#include <localData/PdfLinkTarget.h>
#include <localData/PdfViewState.h>

#include <pdfViewer/PdfPageRenderer.h>

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <memory>

class PdfPageDocument;
class QInputDialog;
class QTimer;
class QVariantAnimation;

// The page view of one PDF file: pages one below the other, zoom, rotation, page navigation,
// search and text selection. The annotation selection is shared with the notes of the viewer's
// tab. Without a file it shows nothing; a file that cannot be opened shows why.
class PdfWidget : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum ToolMode {
        NoToolMode = 0,
        PanMode = 1,
        RectangleSelectionMode = 2,
        FlowSelectionMode = 3,
        HighlightRectangleMode = 4,
        HighlightTextMode = 5,
        StickyNoteMode = 6,
        RemoveAnnotationMode = 7,
    };
    Q_ENUM(ToolMode)

    enum ScrollMode {
        InstantScroll = 0,
        SmoothScroll = 1,
    };
    Q_ENUM(ScrollMode)

    enum NavigationAction {
        PreviousScreen = 0,
        NextScreen = 1,
        PreviousPage = 2,
        NextPage = 3,
        FirstPage = 4,
        LastPage = 5,
    };
    Q_ENUM(NavigationAction)

    enum FindDirection {
        FindPrevious = 0,
        FindNext = 1,
    };
    Q_ENUM(FindDirection)

    explicit PdfWidget(QWidget *parent = nullptr);
    ~PdfWidget() override;

    QSharedPointer<AnnotationSelectionModel> annotationSelection() const { return m_selection; }

    // Opens the file; a failure is shown in the view, and pageCount() is then 0.
    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }
    // Why the file could not be opened; empty when it could.
    QString errorText() const { return m_errorText; }
    // Whether the file may be changed (annotated); true without a file.
    bool isChangeEnabled() const;
    // Writes what the view holds unsaved; the view keeps nothing unsaved yet.
    void save();

    // Pages count from 1.
    int pageCount() const;
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);
    // Points, as the page is shown (its own rotation applied, not the view's).
    QSizeF pageSize(int page) const;
    void goToPage(NavigationAction action);
    void goToPage(int page);
    // Not modal: the page changes when the user confirms.
    void showGoToPageDialog();

    // Tools 4 to 7 are kept and reported; they do nothing on the page yet.
    ToolMode toolMode() const { return m_toolMode; }
    void setToolMode(ToolMode mode);

    // The zoom is the scale from points to pixels; custom zoom moves in steps of 1.2 between
    // 1.2^-7 and 1.2^7.
    PdfViewState::ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(PdfViewState::ZoomMode mode);
    double zoom() const;
    void setZoom(double zoom);
    bool maxZoomedIn() const;
    bool maxZoomedOut() const;

    // Degrees clockwise: 0, 90, 180 or 270.
    int rotation() const { return m_rotation; }
    void rotateClockwise();
    void rotateAnticlockwise();

    QString searchString() const { return m_searchString; }
    // Clears the current match; findNextMatch() then starts on the current page.
    void setSearchString(const QString &text);
    bool hasMatch() const { return m_matchPage >= 1; }
    void findNextMatch();
    void findPreviousMatch();
    void findMatch(FindDirection direction);

    // The words inside the viewport rectangle; in FlowSelectionMode the words in reading order
    // from the rectangle's first corner to its last, as given (a drag up and left is a
    // rectangle of negative size). Emits textSelected() when text was selected.
    QString selectText(const QRect &viewportRect, ToolMode mode);
    QString selectedText() const { return m_selectedText; }
    void clearSelectedText();

    // Shown over the pages for 3 seconds, then fading out.
    void showMessage(const QString &text);
    // The message shown now; empty when none.
    QString message() const { return m_messageText; }

    void openTarget(const PdfLinkTarget &target);
    void select(const QList<Annotation::Pointer> &annotations);

    ScrollMode scrollMode() const { return m_scrollMode; }
    void setScrollMode(ScrollMode mode) { m_scrollMode = mode; }

    // Pixels of the viewport; an empty rectangle for a page outside the file.
    QRect pageRectInViewport(int page) const;
    // The boxes of the current match, in viewport pixels; empty when there is none.
    QList<QRect> currentMatchRects() const;

    PdfViewState viewState() const;
    void setViewState(const PdfViewState &state);

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    void goToStart();
    void goToEnd();
    // Puts the selected text on the clipboard.
    void copy();
    bool hasSelection() const { return !m_selectedText.isEmpty(); }

Q_SIGNALS:
    void currentPageChanged(int page);
    void textSelected(const QString &text);
    void searchStringChanged(const QString &searchString);
    void toolModeChanged(PdfWidget::ToolMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct RenderedPage
    {
        QImage image;
        double scale = 0;
        int rotation = 0;
    };
    // A place in the pages that stays in the viewport's top-left corner when the layout changes:
    // a page and where on it, as fractions of its shown size with the gap before it.
    struct Anchor
    {
        int page = 1;
        QPointF fraction;
    };

    void closeFile();
    double fittingZoom() const;
    void layOutPages();
    QSizeF shownPageSize(int page) const;
    QPointF scrollOffset() const;
    // From the page's points (its own rotation applied) to the canvas, and back.
    QTransform pageToCanvas(int page) const;
    int pageAtCanvasPoint(const QPointF &point) const;
    // jumping: the page is set by the caller, not taken from where the view ends.
    void scrollToCanvasY(double y, bool animate, bool jumping);
    QRectF anchorRect(int page) const;
    void restoreAnchor();
    void updateAnchor();
    void updatePageFromScroll();
    void setCurrentPage(int page);
    void requestVisiblePages();
    void pageRendered(const PdfPageRenderer::Request &request, const QImage &image);
    void showMatch(int page, const QList<QRectF> &boxes);
    void dimMessage();
    void paintPage(QPainter &painter, int page, const QRectF &rect) const;

    QSharedPointer<AnnotationSelectionModel> m_selection;
    QString m_fileName;
    QString m_errorText;
    std::shared_ptr<PdfPageDocument> m_document;
    PdfPageRenderer *m_renderer;
    QHash<int, RenderedPage> m_rendered;
    // Points, as shown: the view's rotation applied.
    QList<QSizeF> m_pageSizes;
    // Canvas pixels.
    QList<QRectF> m_pageRects;
    QSizeF m_canvasSize;
    double m_zoom = 1.0;
    double m_customZoom = 1.0;
    Anchor m_anchor;
    // Set while the view moves by itself, so that the page and anchor are not taken from it.
    bool m_layingOut = false;
    bool m_jumping = false;
    int m_pageNumber = 1;
    ToolMode m_toolMode = PanMode;
    PdfViewState::ZoomMode m_zoomMode = PdfViewState::ZoomFitWidth;
    int m_rotation = 0;
    ScrollMode m_scrollMode = SmoothScroll;
    QVariantAnimation *m_scrollAnimation;
    QString m_searchString;
    int m_matchPage = 0;
    int m_matchIndex = -1;
    // Page points of the current match.
    QList<QRectF> m_matchBoxes;
    QString m_selectedText;
    // Page points of the selected words, per page.
    QHash<int, QList<QRectF>> m_selectionBoxes;
    QPoint m_pressPoint;
    QRect m_dragRect;
    QPoint m_panValues;
    QString m_messageText;
    int m_messageOpacity = 0;
    QTimer *m_messageTimer;
    QInputDialog *m_goToPageDialog = nullptr;
};
