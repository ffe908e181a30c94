#pragma once

#include "PdfWidget.h"

#include <localData/Annotation.h>
#include <localData/AnnotationObserver.h>

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>

namespace PdfViewerTools {
class AnnotationRemoveTool;
class NoteEditTool;
class NoteMoveTool;
class RectangleHighlightTool;
} // namespace PdfViewerTools

class Annotator;
class EventLog;
class NoteEditor;
class QAction;
class QMenu;
class PdfBackend;
class QInputDialog;
class ViewerSelectionActionBar;
class PdfRenderer;
class PdfTextSelector;

// The page widget over the PDF backend: its renderer lays the pages out, keeps their images
// and maps points; this widget keeps the scroll bars, the zoom and the current page in step
// with it and paints the pages, the highlights and the message overlay.
class PdfWidgetImpl final : public PdfWidget, public AnnotationObserver
{
    Q_OBJECT
public:
    // annotator may be null: nothing may then be annotated. eventLog is not owned.
    explicit PdfWidgetImpl(
        Annotator *annotator, EventLog *eventLog = nullptr, QWidget *parent = nullptr);
    ~PdfWidgetImpl() override;

    PdfRenderer *renderer() const { return m_renderer; }

    bool isChangeEnabled() const override;
    // The text of an open note editor is applied, as if the editor were closed.
    void save() override;
    int rotation() const override;
    void rotateClockwise() override;
    void rotateAnticlockwise() override;
    int pageNumber() const override { return m_pageNumber; }
    void setPageNumber(int page) override;
    int pageCount() const override { return m_pageCount; }
    QSizeF pageSize(int page) const override;
    void goToPage(NavigationAction action) override;
    void goToPage(int page) override;
    void showGoToPageDialog() override;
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
    QString searchString() const override { return m_searchString; }
    void setSearchString(const QString &text) override;
    void findPreviousMatch() override { findMatch(FindPrevious); }
    void findNextMatch() override { findMatch(FindNext); }
    void findMatch(FindDirection direction) override;
    void setNoteCollection(const QSharedPointer<AnnotationCollection> &collection) override;
    QSharedPointer<AnnotationCollection> noteCollection() const override
    {
        return m_noteCollection;
    }
    QString selectText(const QRect &viewportRect, PdfTextSelector::SelectionMode mode) override;
    Selection selection() const override { return m_selection; }
    void clearSelectedText() override;
    // A place in the file is shown; an address opens on the desktop only when it is a web or
    // e-mail link (http, https, mailto), anything else is refused with a message. The outline
    // and the bookmarks come here as well as the links on the pages.
    void openTarget(const PdfLinkTarget &target) override;
    void followLink(const PdfLinkTarget &target);
    static bool opensOnDesktop(const QUrl &url);
    // The target of the link under the viewport point; an invalid one where there is none.
    PdfLinkTarget linkAt(const QPoint &viewportPoint) const;
    // A link under the viewport point becomes the pending one, followed when the button comes
    // up on it again; true when a link is pending.
    bool handleLinkPress(const QPoint &viewportPoint);
    void select(const QList<Annotation::Pointer> &annotations) override;
    void jumpToPoint(const PdfPoint &point) override;
    void jumpToRectIfNotInViewport(const PdfRect &rect) override;
    PdfViewState viewState() const override;
    void setViewState(const PdfViewState &state) override;

    // The canvas point comes to the viewport's left edge, just below the search bar.
    void jumpTo(const QPointF &canvasPoint);
    // The canvas point comes to the horizontal centre, at verticalFraction of the height.
    void jumpToCenter(const QPointF &canvasPoint, double verticalFraction);
    QString messageText() const { return m_messageText; }
    // Why the open file could not be opened; empty when it could, or without a file.
    QString errorText() const { return m_errorText; }
    // Pixels of the viewport; an empty rectangle for a page outside the file.
    QRect pageRectInViewport(int page) const;
    // The rectangles of the current search match in viewport pixels; empty without one.
    QList<QRect> currentMatchRects() const;
    // Add Note, Copy and Define next to the committed text selection.
    ViewerSelectionActionBar *selectionActionBar() const { return m_actionBar; }
    bool hasMatch() const { return m_currentMatch >= 0; }
    // The index of the current match, -1 for none, and the number of matches.
    int currentMatch() const { return m_currentMatch; }
    int matchCount() const { return int(m_searchMatches.size()); }
    int messageOpacity() const { return m_messageOpacity; }

    // Neither removed nor an enrichment of the file: drawn and hit.
    static bool isAnnotationVisible(const Annotation::Pointer &annotation);
    // Whether a hit beats the one found before: the user's own wins over another's, else the
    // first found stays.
    static bool preferAnnotation(
        const Annotation::Pointer &candidate, const Annotation::Pointer &current);
    // The viewport rectangle of the note icon of a visible annotation with a note text, its
    // bottom-left corner at the region's first corner; a null rectangle otherwise.
    QRect noteHitBox(const Annotation::Pointer &annotation) const;
    QSize noteIconSize() const { return m_noteIconBase.size(); }
    // Null when nothing is hit. A note's icon wins over a highlight beneath it.
    Annotation::Pointer noteAtPoint(const QPoint &point) const;
    Annotation::Pointer highlightAtPoint(const QPoint &point) const;
    Annotation::Pointer annotationAtPoint(const QPoint &point) const;
    // Whether the user may write, move or remove the annotation: their own, on a document they
    // may annotate. Any other is only read.
    bool canChangeAnnotation(const Annotation::Pointer &annotation) const;
    // The zoom step of a zoom: ln(zoom) / ln(1.2), rounded halves upwards.
    static int zoomStepIndex(double zoom);
    // The sticky note in which notes are read and edited; hidden while no note is open.
    NoteEditor *noteEditor() const { return m_noteEditor; }
    PdfViewerTools::NoteEditTool *noteEditTool() const { return m_noteEditTool.get(); }
    // The page's context menu for the viewport point: its entries fit what lies there.
    void showContextMenu(const QPoint &viewportPoint);
    QMenu *contextMenu() const { return m_contextMenu; }
    // Who made the note or highlight under the viewport point, and for a highlight when, with
    // the place it comes from; empty over no annotation.
    QString annotationToolTip(const QPoint &viewportPoint) const;
    // The name shown for an annotation's author: the user's own have none.
    static QString userPresentationName(const QString &author);
    // The page follows the note open in the editor, also a new one not yet stored: its changes
    // repaint the page, and its removal elsewhere closes the editor without applying the text.
    void followEditedNote(const Annotation::Pointer &note);
    void annotationModified(const QString &uuid) override;
    void annotationRemoved(const QString &uuid) override;

public Q_SLOTS:
    void showMessage(const QString &text) override;
    void zoomIn() override;
    void zoomOut() override;
    void goToStart() override;
    void goToEnd() override;
    void copy() override;
    bool hasSelection() const override;
    // Repaints the viewport, or only area when it is valid.
    void annotationsChanged(const QRect &area = QRect());

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void annotationsSelected(const QList<Annotation::Pointer> &annotations);
    void updateSearchBarVisibility();
    void updateActionBarSelectionRect();
    void addNoteFromSelection();
    void addNoteContextSlot();
    void editNoteContextSlot();
    void removeNote();
    void removeHighlight();
    // The context highlight's text, its topmost line first, on the clipboard.
    void copyHighlight();

private:
    // Turns the pages, keeping the place in the middle of the view.
    void rotateBy(int degrees);
    void openUrlTarget(const QUrl &url);
    // Whether a tool tip was shown for the viewport point.
    bool showAnnotationToolTip(const QPoint &viewportPoint);
    // Commits the text selector's selection as the current one and tells of it.
    void updateSelection();
    // The committed selection's lines united, in viewport pixels.
    QRect selectionViewportRect() const;
    void setSearchMatches(const QList<QList<PdfRect>> &matches, const QColor &colour);
    // Finds the search string, on a thread when the text selector would hold the view for
    // long there; the matches come once it is done, unless the string or the file changed.
    void runSearch();
    // A search on a thread is not waited for any more.
    void stopBackgroundSearch();
    // The search bar shows the current match and the count.
    void updateSearchBar();
    // The page point under a viewport point; a point between pages or beside them is taken
    // to the nearest edge of the nearest page, so that drags from the margin still select.
    PdfPoint pagePointNear(const QPoint &viewportPoint) const;
    void setCurrentPage(int page);
    void updateCursor();
    void rendererUpdateReady(int pageNumber);
    void dimMessage();
    void closeFile();
    void updateScrollBarRange();
    void updateZoom();
    int pageInCenterOfViewport() const;
    // A hidden search bar covers nothing.
    int searchBarHeight() const;
    // The pointing hand over a link, the arrow over an annotation, else the tool's cursor.
    QCursor cursorAt(const QPoint &point) const;
    QCursor cursorForToolMode() const;
    QColor textSelectionColour() const;
    void drawAnnotations(QPainter *painter);
    void drawTextLineBoxes(QPainter *painter);
    void drawSelectionRect(QPainter *painter);
    void drawExistingSelection(QPainter *painter);
    // The pages with a part in view, found once a frame for the overlays.
    QSet<int> pagesInView() const;
    static bool touchesPages(const Annotation::Pointer &annotation, const QSet<int> &pages);
    void drawHighlights(QPainter *painter, const QSet<int> &pages);
    void drawNotes(QPainter *painter, const QSet<int> &pages);
    // The note icon in a note's colour, made once per colour.
    const QImage &noteIcon(const QColor &color);
    void drawSearchHighlights(QPainter *painter);
    void drawMessage(QPainter *painter);
    void dimViewOutsideSelection(QPainter *painter);

    Annotator *m_annotator;
    EventLog *m_eventLog;
    QImage m_noteIconBase;
    QImage m_noteIconColourLayer;
    QHash<QRgb, QImage> m_noteIconsByColour;
    QString m_messageText;
    int m_messageOpacity = 0;
    QTimer m_messageTimer;
    QPoint m_pressPoint;
    QRect m_selectionRect;
    ViewerSelectionActionBar *m_actionBar = nullptr;
    Selection m_selection;
    std::unique_ptr<PdfTextSelector> m_textSelector;
    QString m_searchString;
    QList<QList<PdfRect>> m_searchMatches;
    // Set to end the search running on a thread, if one runs.
    std::shared_ptr<std::atomic<bool>> m_searchStop;
    int m_currentMatch = -1;
    QColor m_matchColour;
    ToolMode m_toolMode = ToolMode::NoToolMode;
    bool m_zooming = false;
    bool m_jumpingToPage = false;
    QString m_fileName;
    QString m_errorText;
    QPoint m_panStartPoint;
    // Where the pan drag was pressed; the start point moves on at the ends of the file.
    QPoint m_panPressPoint;
    int m_panStartHorizontal = 0;
    int m_panStartVertical = 0;
    // The link under a left press of a selecting or highlighting tool, and where it was pressed:
    // a release on it follows it, a drag from it becomes the tool's stroke.
    PdfLinkTarget m_pendingLink;
    QPoint m_pendingLinkPoint;
    std::unique_ptr<PdfBackend> m_backend;
    PdfRenderer *m_renderer = nullptr;
    PdfViewState::ZoomMode m_zoomMode = PdfViewState::ZoomFitWidth;
    int m_pageCount = 1;
    int m_pageNumber = 1;
    double m_rememberedZoom = -1.0;
    // Control+wheel turns not yet a whole notch (120 units): a touchpad or a fine wheel turns by
    // a fraction of one at a time.
    int m_wheelZoomDelta = 0;
    QSharedPointer<AnnotationCollection> m_noteCollection;
    // Line boxes of the page-structure overlay, read once per page.
    QHash<int, QVector<PdfTextSelector::LineBox>> m_lineBoxCache;
    QInputDialog *m_goToPageDialog = nullptr;
    std::unique_ptr<PdfViewerTools::RectangleHighlightTool> m_rectangleHighlightTool;
    std::unique_ptr<PdfViewerTools::AnnotationRemoveTool> m_annotationRemoveTool;
    NoteEditor *m_noteEditor = nullptr;
    Annotation::Pointer m_editedNote;
    std::unique_ptr<PdfViewerTools::NoteEditTool> m_noteEditTool;
    std::unique_ptr<PdfViewerTools::NoteMoveTool> m_noteMoveTool;
    QMenu *m_contextMenu = nullptr;
    QAction *m_addNoteAction = nullptr;
    QAction *m_editNoteAction = nullptr;
    QAction *m_noteSeparator = nullptr;
    QAction *m_removeNoteAction = nullptr;
    QAction *m_removeHighlightAction = nullptr;
    QAction *m_copyHighlightAction = nullptr;
    QAction *m_copySeparator = nullptr;
    QAction *m_copyTextAction = nullptr;
    QPoint m_contextPoint;
    Annotation::Pointer m_contextAnnotation;
    Annotation::Pointer m_contextHighlight;
};
