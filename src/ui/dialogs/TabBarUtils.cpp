#include "TabBarUtils.h"

#include <QTabBar>

namespace TabBarUtils {

void selectLastTab(QTabBar *tabBar)
{
    if (tabBar->count() > 0)
        tabBar->setCurrentIndex(tabBar->count() - 1);
}

void selectPreviousTab(QTabBar *tabBar)
{
    const int count = tabBar->count();
    if (count > 0)
        tabBar->setCurrentIndex(
            tabBar->currentIndex() > 0 ? tabBar->currentIndex() - 1 : count - 1);
}

void selectNextTab(QTabBar *tabBar)
{
    const int count = tabBar->count();
    if (count > 0)
        tabBar->setCurrentIndex((tabBar->currentIndex() + 1) % count);
}

} // namespace TabBarUtils
