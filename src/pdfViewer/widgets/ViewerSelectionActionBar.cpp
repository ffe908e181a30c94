/*
 * Offers actions beside a text selection and leads from one of them to a lookup popover.
 * setSelection stores the text with its rectangle and shows or hides the bar, while
 * setSelectionRect only moves what is already shown. A first lookup takes two passes through
 * showEntityLookupView: one makes the popover and starts loading its page, and the popover's
 * contentReady signal then brings the second, which searches and pops up. Both passes read the
 * stored selection, so the lookup uses the text current when the page is ready.
 */
#include "ViewerSelectionActionBar.h"

#include "ActionBarPopover.h"
#include "EntityLookupPopover.h"

#include <pdfViewer/JSViewerPopover.h>

#include <QAction>

using namespace Qt::StringLiterals;

ViewerSelectionActionBar::ViewerSelectionActionBar(EventLog *eventLog, QWidget *parent)
    : QObject(parent)
    , m_actionBar(new ActionBarPopover(PopoverWidget::WidgetContainer, parent))
    , m_lookupAvailable(EntityLookupPopover::isAvailable())
    , m_targetWidget(parent)
    , m_scriptModule(new JSViewerPopover(eventLog, this))
    , m_eventLog(eventLog)
{
    setObjectName(u"viewerSelectionActionBar"_s);
    m_actionBar->setObjectName(u"selectionActionBar"_s);

    m_addNoteAction = new QAction(tr("Add Note"), this);
    m_addNoteAction->setObjectName(u"addNoteAction"_s);
    m_addNoteAction->setToolTip(tr("Highlight this text and add a note"));
    connect(m_addNoteAction, &QAction::triggered, this,
        &ViewerSelectionActionBar::createNoteFromSelection);

    m_copyAction = new QAction(tr("Copy"), this);
    m_copyAction->setObjectName(u"copyAction"_s);
    m_copyAction->setToolTip(tr("Copy the selected text to the clipboard"));
    connect(m_copyAction, &QAction::triggered, this, &ViewerSelectionActionBar::copyRequested);

    m_defineAction = new QAction(tr("Define"), this);
    m_defineAction->setObjectName(u"defineAction"_s);
    m_defineAction->setToolTip(tr("Look up an explanation for this phrase"));
    connect(
        m_defineAction, &QAction::triggered, this, &ViewerSelectionActionBar::showEntityLookupView);

    m_actionBar->addAction(m_addNoteAction);
    m_actionBar->addAction(m_copyAction);
    m_actionBar->addAction(m_defineAction);

    // Starts without a selection, so the bar is dismissed and Define disabled. This has to follow
    // the creation of the actions, since setSelection uses m_defineAction.
    setSelection(QRect(), PdfTextSelector::Selection());
}

ViewerSelectionActionBar::~ViewerSelectionActionBar() = default;

EntityLookupPopover *ViewerSelectionActionBar::infoPopover()
{
    // An existing popover is returned at once, so the connections below are made a single time and
    // one signal does not run its slot twice.
    if (m_infoPopover || !m_lookupAvailable || !m_targetWidget)
        return m_infoPopover;
    m_infoPopover = EntityLookupPopover::create(m_targetWidget, this);
    // The member stays null after a failed creation, so the next call tries again.
    if (!m_infoPopover)
        return nullptr;
    connect(m_infoPopover->popover(), &PopoverWidget::activeChanged, this,
        &ViewerSelectionActionBar::infoPopoverActiveChanged);
    // Resumes the lookup that stopped to load the page.
    connect(m_infoPopover, &EntityLookupPopover::contentReady, this,
        &ViewerSelectionActionBar::showEntityLookupView);
    // Saving from within the popover takes the same path as the Add Note action.
    connect(m_scriptModule, &JSViewerPopover::saveEntityToNotes, this,
        &ViewerSelectionActionBar::createNoteFromSelection);
    connect(m_scriptModule, &JSViewerPopover::shrinkToContents, m_infoPopover,
        &EntityLookupPopover::resizeToContent);
    m_infoPopover->addScriptModule(u"selectedTextPopover"_s, m_scriptModule);
    return m_infoPopover;
}

bool ViewerSelectionActionBar::isValidRect(const QRect &rect)
{
    // QRect's right() is left() + width() - 1, so a one-pixel rectangle passes with both equal,
    // while a default QRect fails with right() = -1 and left() = 0.
    return rect.right() >= rect.left() && rect.bottom() >= rect.top();
}

void ViewerSelectionActionBar::setSelection(
    const QRect &rect, const PdfTextSelector::Selection &selection)
{
    m_selection = selection;
    m_selectionRect = rect;
    dismissInfoPopover();
    if (!isValidRect(rect) || !m_targetWidget) {
        m_actionBar->dismiss();
        m_defineAction->setEnabled(false);
        return;
    }
    m_actionBar->popup(m_targetWidget, rect, Qt::UpArrow);
    m_defineAction->setEnabled(m_lookupAvailable);
}

void ViewerSelectionActionBar::setSelectionRect(const QRect &rect)
{
    // Stored even while both popovers are hidden, so that a later Define opens at the place the
    // text has moved to.
    m_selectionRect = rect;
    if (!isValidRect(rect) || !m_targetWidget) {
        m_actionBar->dismiss();
        dismissInfoPopover();
        return;
    }
    if (m_actionBar->isActive())
        m_actionBar->popup(m_targetWidget, rect, Qt::UpArrow);
    if (isInfoPopoverActive())
        m_infoPopover->popover()->popup(m_targetWidget, rect, Qt::UpArrow);
}

bool ViewerSelectionActionBar::isInfoPopoverActive() const
{
    return m_infoPopover && m_infoPopover->popover()->isActive();
}

void ViewerSelectionActionBar::setAnnotationEnabled(bool enabled)
{
    m_addNoteAction->setEnabled(enabled);
}

void ViewerSelectionActionBar::showEntityLookupView()
{
    if (!infoPopover() || !m_targetWidget)
        return;
    // Searching has to wait for the page; returning here is enough, because contentReady calls
    // this slot again.
    if (!m_infoPopover->hasPage()) {
        m_infoPopover->loadPage();
        return;
    }
    // Checked after loading, as the selection may have been cleared in the meantime; the popover
    // then stays closed.
    if (m_selection.selectedText().isEmpty() || !isValidRect(m_selectionRect))
        return;
    m_scriptModule->searchForEntity(m_selection);
    m_infoPopover->popover()->popup(m_targetWidget, m_selectionRect, Qt::UpArrow);
}

void ViewerSelectionActionBar::createNoteFromSelection()
{
    // Closes the lookup before the signal goes out, so directly connected receivers run with it
    // already dismissed.
    dismissInfoPopover();
    Q_EMIT addNoteClicked();
}

void ViewerSelectionActionBar::dismissInfoPopover()
{
    // Tests the member instead of calling infoPopover(), which would create the popover merely to
    // close it.
    if (m_infoPopover)
        m_infoPopover->popover()->dismiss();
}
