/*
 * Keeps two lists in step with the tabs: which are closable and, under the Mac look, their close
 * buttons. tabInserted and tabRemoved update the lists and the hovered index, event shows and
 * hides the buttons as the pointer moves, and a middle click or a close button ends in
 * tabCloseRequested. The tab itself stays until the receiver of that signal removes it.
 */
#include "MainTabBar.h"

#include "TabCloseButton.h"

#include <shared/DebugLog.h>
#include <shared/Platform.h>

#include <QCursor>
#include <QMouseEvent>

MainTabBar::MainTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setDocumentMode(true);
    if (isMacLook())
        setUsesScrollButtons(true);
    else
        setTabsClosable(true);
    setElideMode(Qt::ElideRight);
    setExpanding(false);
    // Without tracking, mouse moves would arrive only while a button is held.
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    updateVisibility();
}

bool MainTabBar::isMacLook()
{
    return Platform::stylingOperatingSystem() == Platform::Mac;
}

void MainTabBar::setFullScreenMode(bool fullScreen)
{
    m_fullScreen = fullScreen;
    updateVisibility();
}

void MainTabBar::updateVisibility()
{
    setVisible(!m_fullScreen && count() > 1);
}

void MainTabBar::setTabClosable(int index, bool closable)
{
    LOG_ASSERT(index >= 0 && index < m_closable.size(), return );
    m_closable[index] = closable;
    if (!closable)
        setTabButtonsVisible(index, false, true);
}

bool MainTabBar::showCloseButtonOnTab(int index) const
{
    // The default of true covers a new tab that is already counted while tabInserted has not yet
    // added its entry.
    return index >= 0 && index < count() && m_closable.value(index, true);
}

void MainTabBar::setTabButtonsVisible(int index, bool visible, bool collapse)
{
    // Which side holds the button depends on the style, so both are tried.
    for (const ButtonPosition side : { LeftSide, RightSide }) {
        QWidget *button = tabButton(index, side);
        if (!button)
            continue;
        if (collapse)
            button->setMaximumSize(0, 0);
        button->setVisible(visible);
    }
}

bool MainTabBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        // Outside the tabs this is -1, so leaving the bar hides the last button and clears the
        // hovered index.
        const int tab = tabAt(mapFromGlobal(QCursor::pos()));
        if (isMacLook()) {
            if (tab != m_hoveredTab && showCloseButtonOnTab(m_hoveredTab))
                setTabButtonsVisible(m_hoveredTab, false, false);
            if (tab != -1 && showCloseButtonOnTab(tab))
                setTabButtonsVisible(tab, true, false);
        }
        m_hoveredTab = tab;
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton) {
            const int index = tabAt(mouse->position().toPoint());
            if (showCloseButtonOnTab(index))
                Q_EMIT tabCloseRequested(index);
        }
        break;
    }
    default:
        break;
    }
    return QTabBar::event(event);
}

void MainTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    updateVisibility();
    m_closable.insert(index, true);
    // The hovered index keeps naming the same tab.
    if (m_hoveredTab >= index)
        ++m_hoveredTab;
    if (!isMacLook()) {
        if (QWidget *button = tabButton(index, LeftSide))
            button->hide();
        return;
    }
    auto *button = new TabCloseButton(this);
    connect(
        button, &QAbstractButton::clicked, this, [this, button] { closeButtonClicked(button); });
    m_closeButtons.insert(index, button);
    setTabButton(index, LeftSide, button);
    // setTabButton shows the widget it is given, so hiding has to come last.
    button->hide();
}

void MainTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    updateVisibility();
    if (index < 0)
        return;
    // With tab 3 hovered, removing tab 1 leaves the same tab hovered at index 2; removing tab 3
    // clears the index.
    if (m_hoveredTab == index)
        m_hoveredTab = -1;
    else if (m_hoveredTab > index)
        --m_hoveredTab;
    // This list stays empty without the Mac look, hence the size check.
    if (index < m_closeButtons.size())
        m_closeButtons.removeAt(index);
    if (index < m_closable.size())
        m_closable.removeAt(index);
}

void MainTabBar::closeButtonClicked(TabCloseButton *button)
{
    // The position of the button, not the tab it was made for: tabs before it may have gone.
    const int index = m_closeButtons.indexOf(button);
    if (index >= 0)
        Q_EMIT tabCloseRequested(index);
}
