#pragma once

#include <pdfnet/PdfTextSelector.h>

#include <QObject>
#include <QPointer>
#include <QRect>

class ActionBarPopover;
class EntityLookupPopover;
class EventLog;
class JSViewerPopover;
class QAction;
class QWidget;

// The bar of "Add Note", "Copy" and "Define" that pops up next to a text selection on the page
// widget's viewport, and the lookup popover that "Define" opens. Rectangles are in viewport
// coordinates. Without a lookup popover handed in at start-up, "Define" stays disabled. The
// lookup popover holds a web view: it is made when first needed, not with every viewer tab.
class ViewerSelectionActionBar final : public QObject
{
    Q_OBJECT
public:
    // parent is the page widget's viewport; both popovers point at it. The log may be null.
    ViewerSelectionActionBar(EventLog *eventLog, QWidget *parent);
    ~ViewerSelectionActionBar() override;

    QAction *copyAction() const { return m_copyAction; }
    QAction *exploreAction() const { return m_defineAction; }
    QAction *addNoteAction() const { return m_addNoteAction; }
    ActionBarPopover *actionBar() const { return m_actionBar; }
    // Made on first use; null without a lookup popover.
    EntityLookupPopover *infoPopover();
    JSViewerPopover *scriptModule() const { return m_scriptModule; }

    // A new selection always closes the lookup popover; an invalid rectangle hides the bar.
    void setSelection(const QRect &rect, const PdfTextSelector::Selection &selection);
    // The page moved under the selection: shown popovers follow, hidden ones stay hidden.
    void setSelectionRect(const QRect &rect);
    QRect selectionRect() const { return m_selectionRect; }
    bool isInfoPopoverActive() const;
    void setAnnotationEnabled(bool enabled);

Q_SIGNALS:
    void infoPopoverActiveChanged();
    void addNoteClicked();
    void copyRequested();

private Q_SLOTS:
    void showEntityLookupView();
    void createNoteFromSelection();

private:
    static bool isValidRect(const QRect &rect);
    void dismissInfoPopover();

    ActionBarPopover *m_actionBar;
    EntityLookupPopover *m_infoPopover = nullptr;
    bool m_lookupAvailable = false;
    QRect m_selectionRect;
    PdfTextSelector::Selection m_selection;
    QPointer<QWidget> m_targetWidget;
    JSViewerPopover *m_scriptModule;
    QAction *m_defineAction;
    QAction *m_addNoteAction;
    QAction *m_copyAction;
    EventLog *m_eventLog;
};
