#include "MainTabBar.h"

#include <shared/DebugLog.h>

#include <QMouseEvent>

MainTabBar::MainTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setDocumentMode(true);
    setTabsClosable(true);
    setElideMode(Qt::ElideRight);
    setExpanding(false);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    updateVisibility();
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
    return index >= 0 && index < count() && m_closable.value(index, true);
}

void MainTabBar::setTabButtonsVisible(int index, bool visible, bool collapse)
{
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
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton) {
            const int index = tabAt(mouse->position().toPoint());
            if (showCloseButtonOnTab(index))
                Q_EMIT tabCloseRequested(index);
        }
    }
    return QTabBar::event(event);
}

void MainTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    updateVisibility();
    m_closable.insert(index, true);
    if (QWidget *button = tabButton(index, LeftSide))
        button->hide();
}

void MainTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    updateVisibility();
    if (index >= 0 && index < m_closable.size())
        m_closable.removeAt(index);
}
