/*
 * Hides the second pane by pushing its handle past the end, and shows it again by moving the
 * handle back to the remembered main pane width. Whether the pane is open is read from the
 * splitter's sizes on each call, so a drag by the user needs no bookkeeping here. Hiding and
 * showing do nothing until setPanes() has named both panes and the second one sits at index 1 or
 * later, since the handle moved is the one before it.
 */
#include "SplitterToggle.h"

#include "SplitterHandleToggle.h"

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

SplitterToggle::SplitterToggle(QWidget *parent)
    : SplitterToggle(Qt::Horizontal, parent)
{
}

SplitterToggle::SplitterToggle(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    const QVariant remembered = Settings::global()->value(Settings::View_SplitterBeforeHide);
    if (remembered.isValid())
        m_rememberedWidth = remembered.toInt();
}

SplitterToggle::~SplitterToggle()
{
    // With no width known this writes -1, which the next splitter reads back as no width.
    Settings::global()->setValue(Settings::View_SplitterBeforeHide, m_rememberedWidth);
}

void SplitterToggle::setPanes(QWidget *mainPane, QWidget *collapsiblePane)
{
    m_mainPane = mainPane;
    m_collapsiblePane = collapsiblePane;
}

int SplitterToggle::sizeOf(const QWidget *pane) const
{
    // A null pane, or one outside this splitter, counts as size 0 and so reads as hidden.
    const int index = pane ? indexOf(const_cast<QWidget *>(pane)) : -1;
    return index < 0 ? 0 : sizes().value(index);
}

bool SplitterToggle::isCollapsablePaneVisible() const
{
    return sizeOf(m_collapsiblePane) != 0;
}

void SplitterToggle::ensureCollapsablePaneIsNotVisible()
{
    if (!m_mainPane || !m_collapsiblePane || indexOf(m_collapsiblePane) < 1)
        return;
    m_rememberedWidth = sizeOf(m_mainPane);
    // Past the end: the splitter clamps it, leaving the pane no width.
    moveSplitter(m_rememberedWidth + sizeOf(m_collapsiblePane) + 2, indexOf(m_collapsiblePane));
    clearHandleHighlight();
}

void SplitterToggle::ensureCollapsablePaneIsVisible()
{
    if (!m_mainPane || !m_collapsiblePane || indexOf(m_collapsiblePane) < 1
        || isCollapsablePaneVisible())
        return;
    const int mainWidth = sizeOf(m_mainPane);
    const int hintWidth = m_collapsiblePane->sizeHint().width();
    // While the pane is hidden the main one has the whole width. At 800 with a hint of 300, a
    // remembered 600 would leave only 200, so 500 is used; a remembered 450 leaves 350 and stays.
    if (m_rememberedWidth == -1 || m_rememberedWidth + hintWidth > mainWidth)
        m_rememberedWidth = mainWidth - hintWidth;
    moveSplitter(m_rememberedWidth, indexOf(m_collapsiblePane));
    clearHandleHighlight();
}

// The pane moved under the pointer: the arrow it was on now points the other way.
void SplitterToggle::clearHandleHighlight()
{
    if (!m_handle)
        return;
    m_handle->setIsInsideArrowArea(false);
    m_handle->repaint();
}

QSplitterHandle *SplitterToggle::createHandle()
{
    auto *handle = new SplitterHandleToggle(orientation(), this);
    m_handle = handle;
    if (Platform::stylingOperatingSystem() != Platform::Mac)
        connect(
            handle, &SplitterHandleToggle::clicked, this, &SplitterToggle::togglePaneVisibility);
    return handle;
}

void SplitterToggle::togglePaneVisibility()
{
    if (isCollapsablePaneVisible())
        ensureCollapsablePaneIsNotVisible();
    else
        ensureCollapsablePaneIsVisible();
}
