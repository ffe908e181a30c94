#pragma once

#include <QList>
#include <QTabBar>

// The main window's tab bar: the library first, then one tab per open document file. A tab can
// be made not closable (the library's); a middle click closes a closable tab. The bar shows
// itself only with more than one tab and never in full-screen mode.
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
    QList<bool> m_closable;
    bool m_fullScreen = false;
};
