#pragma once

#include "AnnotationSelectionModel.h"

#include <localData/Annotation.h>
#include <localData/PdfLinkTarget.h>
#include <localData/PdfViewState.h>

#include <QAbstractScrollArea>
#include <QList>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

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
    void setSearchString(const QString &text);
    void findNextMatch();
    void findPreviousMatch();
    void findMatch(FindDirection direction);

    // The words inside the viewport rectangle, or in reading order from its top-left to its
    // bottom-right corner in FlowSelectionMode; emits textSelected() when text was selected.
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

private:
    QSharedPointer<AnnotationSelectionModel> m_selection;
    QString m_fileName;
    int m_pageNumber = 1;
    ToolMode m_toolMode = PanMode;
    PdfViewState::ZoomMode m_zoomMode = PdfViewState::ZoomFitWidth;
    int m_rotation = 0;
    ScrollMode m_scrollMode = SmoothScroll;
    QString m_searchString;
    QString m_selectedText;
    QString m_messageText;
};
