// Commands the window shares between widgets, where they stand in the menus, and the
// word-processor plug-in menus.
#include "MainWindow.h"

#include "MainWindowForm.h"

#include <ui/dialogs/OpenOfficePluginMenus.h>
#include <ui/dialogs/SharedAction.h>
#include <ui/dialogs/WordMenus.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/MainToolBar.h>
#include <wordPluginInstaller/OpenOfficePluginInstaller.h>
#include <wordPluginInstaller/OpenOfficePluginInstallerThread.h>
#include <wordPluginInstaller/WordPluginInstaller.h>

#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;

QAction *MainWindow::createCommand(ActionFactory &factory, ActionFactory::Action id)
{
    // Commands the tool bar shows go with it; the others with the window.
    QObject *parent = this;
    switch (id) {
    case ActionFactory::NewDocument:
    case ActionFactory::EmptyTrash:
    case ActionFactory::NewFolder:
    case ActionFactory::NewGroup:
    case ActionFactory::RemoveCollection:
    case ActionFactory::RenameFolder:
    case ActionFactory::RemoveDocument:
    case ActionFactory::RemoveDocumentTrashContext:
    case ActionFactory::RestoreDocument:
    case ActionFactory::RemoveFromFolder:
        parent = m_toolBar;
        break;
    default:
        break;
    }
    switch (id) {
    case ActionFactory::RemoveDocument:
    case ActionFactory::RemoveDocumentTrashContext:
    case ActionFactory::RestoreDocument:
    case ActionFactory::RemoveFromFolder:
    case ActionFactory::SendEmailLibrary:
    case ActionFactory::Synchronize: {
        // Shown in several widgets at once, each through a proxy of its own.
        auto *shared = new SharedAction(parent); // owned by parent
        factory.initAction(id, shared);
        return shared;
    }
    default:
        return factory.createAction(id, parent);
    }
}

void MainWindow::placeCommands()
{
    QMenu *file = m_ui->menuFile;
    const auto proxyIn = [](QAction *command, QWidget *widget) {
        auto *shared = qobject_cast<SharedAction *>(command);
        return shared ? shared->actionForWidget(widget) : command;
    };
    // The two removal commands whose state differs per menu are proxies; the others are the
    // shared commands themselves.
    file->insertActions(m_ui->actionRenameDocumentFiles,
        { proxyIn(action(ActionFactory::RemoveDocument), file),
            proxyIn(action(ActionFactory::RemoveDocumentTrashContext), file),
            action(ActionFactory::RestoreDocument), action(ActionFactory::RemoveFromFolder) });

    // The same merge as the details pane's button, and undone the same way.
    connect(m_ui->actionManualMerge, &QAction::triggered, this, &MainWindow::mergeSelectedDocuments);

    QAction *synchronize = action(ActionFactory::Synchronize);
    // Until the account's store reports on its first synchronisation.
    synchronize->setEnabled(!hasValidLogin());
    file->insertAction(m_ui->actionSignOut, synchronize);
    file->insertSeparator(synchronize);
    file->insertSeparator(m_ui->actionSignOut);

    m_separatorNewFolderAction = new QAction(QIcon(), QString(), this);
    m_separatorNewFolderAction->setObjectName(u"separatorNewFolderAction"_s);
    m_separatorNewFolderAction->setSeparator(true);
    // Right after "Select All", wherever other commands of the Edit menu end up.
    QMenu *edit = m_ui->menuEdit;
    const QList<QAction *> editEntries = edit->actions();
    const qsizetype selectAll = editEntries.indexOf(action(ActionFactory::SelectAll));
    QAction *before = selectAll >= 0 ? editEntries.value(selectAll + 1) : nullptr;
    edit->insertActions(before,
        { m_separatorNewFolderAction, action(ActionFactory::NewFolder),
            action(ActionFactory::NewGroup), action(ActionFactory::RenameFolder),
            action(ActionFactory::RemoveCollection) });
    // The viewer tools follow; the action states show them only in viewer mode.
    m_editMenuSeparator = new QAction(QIcon(), QString(), this);
    m_editMenuSeparator->setObjectName(u"editMenuSeparator"_s);
    m_editMenuSeparator->setSeparator(true);
    edit->insertActions(before,
        { m_editMenuSeparator, action(ActionFactory::Pan), action(ActionFactory::Highlight),
            action(ActionFactory::AddNote), action(ActionFactory::RemoveAnnotation),
            action(ActionFactory::Select) });

    // The toolbar's and the document menu's entry ask for suggestions of type 1, the folder
    // menu's of type 0.
    QAction *recommend = action(ActionFactory::Recommend);
    disconnect(recommend, &QAction::triggered, this, nullptr);
    connect(recommend, &QAction::triggered, this, [this] { startRecommender(1); });
    ActionFactory factory;
    m_folderRecommendAction = factory.createAction(ActionFactory::Recommend, this);
    // Scripts tell the two apart by name.
    m_folderRecommendAction->setObjectName(u"folderRecommendAction"_s);
    connect(m_folderRecommendAction, &QAction::triggered, this, [this] { startRecommender(0); });

    // No menu or tool bar shows Literature Search (the sidebar's entry does); held by the window,
    // its shortcut works wherever the focus is.
    addAction(action(ActionFactory::CatalogSearch));

    auto *viewAs = new QActionGroup(this);
    viewAs->setExclusive(true);
    viewAs->addAction(m_ui->actionViewAsTable);
    viewAs->addAction(m_ui->actionViewAsCitations);
}

void MainWindow::setupWordProcessorPluginMenus()
{
    m_openOfficePluginInstallerThread = new OpenOfficePluginInstallerThread(this); // owned by this
    connect(m_openOfficePluginInstallerThread->installer(),
        &OpenOfficePluginInstaller::pluginInstalled, this,
        &MainWindow::showWordProcessorPluginInstalledDialog);
    m_openOfficePluginMenus = new OpenOfficePluginMenus(
        m_openOfficePluginInstallerThread, m_ui->menuSettings, m_ui->actionDeduplication, this);
    m_ui->menuSettings->insertSeparator(m_ui->actionDeduplication);

    m_wordMenus = new WordMenus(m_ui->actionInstallWordPlugin, m_ui->actionUninstallWordPlugin,
        m_ui->actionUpdateWordPlugin, this);
    if (WordPluginInstaller *installer = m_wordMenus->installer()) {
        connect(installer, &WordPluginInstaller::pluginInstalled, this,
            &MainWindow::showWordProcessorPluginInstalledDialog);
    }
}
