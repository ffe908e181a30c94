#pragma once

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QString>

class QAction;
class QObject;

// The catalogue of the main window's named commands: icon, object name, texts, shortcut and
// checkability of each. The window makes one while it creates its actions and drops it after;
// the actions belong to their Qt parents and keep nothing of the factory.
class ActionFactory final
{
public:
    // The values are stable: toolbar layouts and the window's tables key on them.
    enum Action {
        NewDocument = 0,
        AddFiles = 1,
        AddFolder = 2,
        WatchFolder = 3,
        AddEntryManually = 4,
        EmptyTrash = 5,
        RemoveDocument = 6,
        RemoveDocumentTrashContext = 7,
        RestoreDocument = 8,
        RemoveFromFolder = 9,
        RenameDocument = 10,
        NewFolder = 11,
        NewGroup = 12,
        RemoveCollection = 13,
        EditSettings = 14,
        RenameFolder = 15,
        SendEmailLibrary = 16,
        Synchronize = 17,
        Recommend = 18,
        CatalogSearch = 19,
        Find = 20,
        FindNext = 21,
        FindPrevious = 22,
        SelectAll = 23,
        SendCitation = 24,
        CancelCitation = 25,
        FullScreen = 26,
        Zoom = 27,
        ZoomOut = 28,
        ZoomIn = 29,
        RotateAnticlockwise = 30,
        RotateClockwise = 31,
        Pan = 32,
        ZoomModeFitPage = 33,
        ZoomModeFitWidth = 34,
        ZoomModeCustom = 35,
        Select = 36,
        SelectRectangle = 37,
        SelectFlow = 38,
        Highlight = 39,
        HighlightText = 40,
        HighlightRectangle = 41,
        AddNote = 42,
        RemoveAnnotation = 43,
        Copy = 44,
        Paste = 45,
        ViewerSendEmail = 46,
    };

    // Every field is applied by initAction, empty ones included.
    struct ActionData
    {
        QIcon icon;
        QString objectName;
        QString text;
        QString iconText;
        QString toolTip;
        QKeySequence shortcut;
        Qt::ShortcutContext shortcutContext = Qt::WindowShortcut;
        bool checkable = false;
    };

    ActionFactory() = default;
    Q_DISABLE_COPY_MOVE(ActionFactory)

    void registerAction(Action action, const ActionData &data);
    // The built-in table: commands up to CancelCitation, then the viewer's.
    void registerActions();
    void registerViewerActions();

    // Gives action the identity of the command, resetting whatever it had before. The first
    // call on a factory with nothing registered loads the built-in table; an identifier without
    // a description resets the action to the defaults.
    void initAction(Action action, QAction *target);
    // The new action belongs to parent.
    QAction *createAction(Action action, QObject *parent);

    // The icon of a toolbar command: this platform's resource, else the common one, else the
    // desktop theme's icon of that name; null when there is none.
    static QIcon createToolBarIcon(const QString &name);

private:
    // What initAction gives the command: the built-in table's row while nothing was registered.
    ActionData actionData(Action action);

    QHash<Action, ActionData> m_registry;
    // Until something is registered, the built-in rows are taken from the table one by one.
    bool m_builtInsOnDemand = true;
};
