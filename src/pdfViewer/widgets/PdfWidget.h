/*
 * Defines what the viewer tab, the tools and the menus can ask of the page view, apart from how
 * pages are rendered. Commands go in through the virtual functions, and page, selection, search
 * and note changes come back as signals. Note signals report a change already made, so a receiver
 * records it rather than carrying it out. The scroll mode is shared state: jumps read it when they
 * start.
 */
#pragma once

#include <pdfViewer/AnnotationSelectionModel.h>

#include <localData/Annotation.h>
#include <localData/PdfLinkTarget.h>
#include <localData/PdfNote.h>
#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>
#include <localData/PdfViewState.h>
#include <pdfnet/PdfTextSelector.h>

#include <QAbstractScrollArea>
#include <QList>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class AnnotationCollection;
class FindPreviousNextWidget;

// The pages of one open PDF file in a scroll area, with the user's annotations drawn on them.
// Owns the search bar, the scroll mode and the annotation selection; everything else is up to
// the implementation.
class PdfWidget : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The order carries meaning, as PdfWidgetImpl compares modes by value. Modes from
    // HighlightRectangleMode on need a document that may be annotated, and those from
    // RectangleSelectionMode to StickyNoteMode remember the press point as the start of a stroke.
    // A new mode has to be placed accordingly.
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
    enum ScrollMode { InstantScroll = 0, SmoothScroll = 1 };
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
    enum FindDirection { FindPrevious = 0, FindNext = 1 };
    Q_ENUM(FindDirection)

    // A committed text selection, as the text selector makes it.
    using Selection = PdfTextSelector::Selection;

    explicit PdfWidget(QWidget *parent = nullptr);

    FindPreviousNextWidget *searchBar() const { return m_searchBar; }
    QSharedPointer<AnnotationSelectionModel> annotationSelection() const { return m_selection; }
    // Applies to jumps that start afterwards. Code that must land at once sets InstantScroll,
    // jumps and then restores the former mode.
    void setScrollMode(ScrollMode mode) { m_scrollMode = mode; }
    ScrollMode scrollMode() const { return m_scrollMode; }

    virtual bool isChangeEnabled() const = 0;
    virtual void save() = 0;
    // Quarter turns, 0 to 3.
    virtual int rotation() const = 0;
    virtual void rotateClockwise() = 0;
    virtual void rotateAnticlockwise() = 0;
    virtual int pageNumber() const = 0;
    // Pages count from 1. PdfWidgetImpl scrolls to the start of the document for a number outside
    // the file, whereas goToPage(int) ignores such a number.
    virtual void setPageNumber(int page) = 0;
    virtual int pageCount() const = 0;
    // An empty size for a page the file does not have.
    virtual QSizeF pageSize(int page) const = 0;
    virtual void goToPage(NavigationAction action) = 0;
    virtual void goToPage(int page) = 0;
    virtual void showGoToPageDialog() = 0;
    virtual QString fileName() const = 0;
    virtual void setFileName(const QString &name) = 0;
    virtual ToolMode toolMode() const = 0;
    virtual void setToolMode(ToolMode mode) = 0;
    virtual void setZoomMode(PdfViewState::ZoomMode mode) = 0;
    virtual PdfViewState::ZoomMode zoomMode() const = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual bool maxZoomedIn() const = 0;
    virtual bool maxZoomedOut() const = 0;
    virtual QString searchString() const = 0;
    // Spaces around the text are dropped and an unchanged string starts no new search. An empty
    // string ends the search.
    virtual void setSearchString(const QString &text) = 0;
    virtual void findPreviousMatch() = 0;
    virtual void findNextMatch() = 0;
    virtual void setNoteCollection(const QSharedPointer<AnnotationCollection> &collection) = 0;
    virtual QSharedPointer<AnnotationCollection> noteCollection() const = 0;
    // The rectangle is in viewport pixels and may be drawn in any direction. Returns the selected
    // text, which is empty when the rectangle is null.
    virtual QString selectText(const QRect &viewportRect, PdfTextSelector::SelectionMode mode) = 0;
    virtual Selection selection() const = 0;
    virtual void clearSelectedText() = 0;
    virtual void openTarget(const PdfLinkTarget &target) = 0;
    virtual void jumpToPoint(const PdfPoint &point) = 0;
    virtual void jumpToRectIfNotInViewport(const PdfRect &rect) = 0;
    virtual void select(const QList<Annotation::Pointer> &annotations) = 0;
    virtual void findMatch(FindDirection direction) = 0;
    // Null while no pages are open, which tells the caller to store nothing.
    virtual PdfViewState viewState() const = 0;
    virtual void setViewState(const PdfViewState &state) = 0;

public Q_SLOTS:
    virtual void showMessage(const QString &text) = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void goToStart() = 0;
    virtual void goToEnd() = 0;
    // Puts the selected text on the clipboard.
    virtual void copy() = 0;
    virtual bool hasSelection() const = 0;

Q_SIGNALS:
    void currentPageChanged(int page);
    void textSelected(const QString &text);
    void selectionChanged(const PdfWidget::Selection &selection);
    // The note already stands at its new place, or holds its new text.
    void noteMoved(PdfNote::Pointer note, PdfPoint oldPosition);
    void noteTextChanged(Annotation::Pointer note, const QString &oldText);
    void searchStringChanged(const QString &searchString);
    void toolModeChanged(PdfWidget::ToolMode mode);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    // Connected to the search bar's closing; it sets an empty search string.
    void clearSearch();

private:
    FindPreviousNextWidget *m_searchBar;
    ScrollMode m_scrollMode = SmoothScroll;
    QSharedPointer<AnnotationSelectionModel> m_selection;
};
