#pragma once

class QTabBar;

// Moves between the tabs of a tab bar; with no tab at all they do nothing.
namespace TabBarUtils {
void selectLastTab(QTabBar *tabBar);
// From the first tab to the last.
void selectPreviousTab(QTabBar *tabBar);
// From the last tab to the first.
void selectNextTab(QTabBar *tabBar);
} // namespace TabBarUtils
