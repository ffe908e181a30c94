#pragma once

#include "MainToolBarBase.h"

#include <QSizePolicy>
#include <QString>
#include <QVector>

class QMainWindow;
class QMenu;
class QPoint;
class QToolBar;

// The main window's one tool bar: viewer and library commands as icon buttons with optional
// text labels, paired commands as segmented entries, an expanding spacer and the search field.
// It carries its own per-platform style sheet; in full screen it hides and comes back while the
// pointer is at the top edge of the window. The QToolBar is a child of the window.
class MainToolBar final : public MainToolBarBase
{
    Q_OBJECT
public:
    // The command identifiers of the window (ActionFactory::Action values) that the bar uses.
    enum Command {
        NewDocument = 0,
        EmptyTrash = 5,
        RestoreDocument = 8,
        NewFolder = 11,
        RemoveCollection = 13,
        SendEmailLibrary = 16,
        Synchronize = 17,
        Recommend = 18,
        SendCitation = 24,
        CancelCitation = 25,
        FullScreen = 26,
        ZoomOut = 28,
        ZoomIn = 29,
        RotateAnticlockwise = 30,
        RotateClockwise = 31,
        Pan = 32,
        Select = 36,
        Highlight = 39,
        AddNote = 42,
        RemoveAnnotation = 43,
        ViewerSendEmail = 46,
    };

    // layoutMenu: the window's "Toolbar Layout" menu, which gets the "Show Text" entry.
    MainToolBar(QMenu *layoutMenu, SearchField *searchField, QMainWindow *window);

    void loadSettings() override;
    QList<QAction *> populateToolBar(const MainToolBarBase::ActionTable &actions) override;
    void setFullScreenMode(bool fullScreen) override;
    QWidget *qtWidget() const override;
    SearchField *searchField() const override { return m_searchField; }

    void addAction(QAction *action);
    void addCombinedActions(const QVector<QAction *> &actions, const QString &label);
    // A shared action shows through its own copy for the tool bar.
    QAction *widgetAction(QAction *action) const;
    QWidget *addSeparatorWidget(QSizePolicy::Policy policy);
    void populateToolBarMenu(QMenu *menu);
    bool isFullScreenMode() const { return m_fullScreen; }
    QAction *showTextAction() const { return m_showText; }
    QMenu *contextMenu() const { return m_contextMenu; }

    // The tool bar's style sheet for the look of a platform (icon prefix "linux", "windows", ...).
    static QString platformStyleSheet(const QString &iconPrefix);

    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void toggleToolbarText();
    void showToolbarContextMenu(const QPoint &position);

private:
    QList<QAction *> insertToolBarActions(const MainToolBarBase::ActionTable &actions);
    void insertSearchWidget();
    void applyPlatformStyling();

    QToolBar *m_toolBar = nullptr;
    QMenu *m_contextMenu = nullptr;
    QAction *m_showText = nullptr;
    bool m_fullScreen = false;
    SearchField *m_searchField = nullptr;
};
