#pragma once

#include <QList>
#include <QTabBar>

class TabCloseButton;

// The main window's tab bar: the library first, then one tab per open document file. A tab can
// be made not closable (the library's); a middle click closes a closable tab. The bar shows
// itself only with more than one tab and never in full-screen mode. Under the Mac look closable
// tabs show a close button of their own while the pointer is over them.
class MainTabBar final : public QTabBar
{
    Q_OBJECT
public:
    explicit MainTabBar(QWidget *parent = nullptr);

    void setFullScreenMode(bool fullScreen);
    void updateVisibility();
    // The index must be that of an existing tab.
    void setTabClosable(int index, bool closable);
    // False for an index without a tab.
    bool showCloseButtonOnTab(int index) const;
    // With collapse the buttons also give up their space.
    void setTabButtonsVisible(int index, bool visible, bool collapse);

protected:
    bool event(QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void closeButtonClicked(TabCloseButton *button);
    static bool isMacLook();

    QList<bool> m_closable;
    QList<TabCloseButton *> m_closeButtons;
    int m_hoveredTab = -1;
    bool m_fullScreen = false;
};
