#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QWidget;
class SearchField;

// What the main window drives its tool bar through. The commands come keyed by the window's
// command identifiers (the values of ActionFactory::Action, which lives in a higher layer).
class MainToolBarBase : public QObject
{
    Q_OBJECT
public:
    using ActionTable = QHash<int, QAction *>;

    explicit MainToolBarBase(QObject *parent);

    virtual void loadSettings() = 0;
    // Returns the further tool-bar actions that belong to the viewer.
    virtual QList<QAction *> populateToolBar(const MainToolBarBase::ActionTable &actions) = 0;
    virtual void setFullScreenMode(bool fullScreen) = 0;
    virtual QWidget *qtWidget() const = 0;
    virtual void restoreToolBar() { }
    virtual SearchField *searchField() const = 0;
};
