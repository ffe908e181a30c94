#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <shared/Locations.h>
#include <ui/dialogs/SharedAction.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeLibrary(int count)
{
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    store.libraryGroup()->addDocuments(titledDocuments(count));
    store.commitAutoTransaction();
}

// The menu's entries as object names, "-" for a separator.
QStringList entries(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        names << (action->isSeparator() && action->objectName().isEmpty() ? u"-"_s
                                                                          : action->objectName());
    return names;
}

} // namespace

class TestMainWindowCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { MainWindowTestSupport::emptyDataLocation(); }
    void cleanup() { MainWindowTestSupport::closeWindow(m_window); }
    void fileMenuHoldsTheSharedCommands();
    void fileMenuProxyCarriesOutTheCommand();
    void editMenuEndsWithTheFolderCommands();
    void toolsMenuOffersNoWordPluginHere();

private:
    MainWindow *openWindow();
    QPointer<MainWindow> m_window;
};

void TestMainWindowCommands::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

MainWindow *TestMainWindowCommands::openWindow()
{
    m_window = MainWindowTestSupport::openWindow();
    return m_window;
}

void TestMainWindowCommands::fileMenuHoldsTheSharedCommands()
{
    MainWindow *window = openWindow();
    QMenu *file = window->form()->menuFile;
    const QList<QAction *> actions = file->actions();
    const qsizetype rename = actions.indexOf(window->form()->actionRenameDocumentFiles);
    QVERIFY(rename >= 4);

    const auto shared = [window](ActionFactory::Action id) {
        return qobject_cast<SharedAction *>(window->action(id));
    };
    for (const auto id : { ActionFactory::RemoveDocument, ActionFactory::RemoveDocumentTrashContext,
             ActionFactory::RestoreDocument, ActionFactory::RemoveFromFolder,
             ActionFactory::SendEmailLibrary, ActionFactory::Synchronize })
        QVERIFY2(shared(id), qPrintable(window->action(id)->objectName()));
    QCOMPARE(actions.mid(rename - 4, 4),
        (QList<QAction *> { shared(ActionFactory::RemoveDocument)->actionForWidget(file),
            shared(ActionFactory::RemoveDocumentTrashContext)->actionForWidget(file),
            window->action(ActionFactory::RestoreDocument),
            window->action(ActionFactory::RemoveFromFolder) }));
    QVERIFY(actions.at(rename - 4) != window->action(ActionFactory::RemoveDocument));

    const QStringList names = entries(file);
    const qsizetype signOut = names.indexOf(u"actionSignOut"_s);
    QCOMPARE(names.mid(signOut - 3, 4),
        (QStringList { u"-"_s, window->action(ActionFactory::Synchronize)->objectName(), u"-"_s,
            u"actionSignOut"_s }));
}

void TestMainWindowCommands::fileMenuProxyCarriesOutTheCommand()
{
    writeLibrary(2);
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QTableView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    view->selectAll();
    auto *remove = qobject_cast<SharedAction *>(window->action(ActionFactory::RemoveDocument));
    QAction *proxy = remove->actionForWidget(window->form()->menuFile);
    QTRY_VERIFY(proxy->isEnabled());

    proxy->trigger();

    QTRY_COMPARE(view->model()->rowCount(), 0);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        QVERIFY(document->fieldValue<bool>(Document::DeletionPendingField));
}

void TestMainWindowCommands::editMenuEndsWithTheFolderCommands()
{
    MainWindow *window = openWindow();
    const QStringList names = entries(window->form()->menuEdit);
    const qsizetype selectAll
        = names.indexOf(window->action(ActionFactory::SelectAll)->objectName());
    QVERIFY(selectAll > 0);
    QCOMPARE(names.at(selectAll - 1), u"-"_s);
    QCOMPARE(names.mid(selectAll + 1, 5),
        (QStringList { u"separatorNewFolderAction"_s,
            window->action(ActionFactory::NewFolder)->objectName(),
            window->action(ActionFactory::NewGroup)->objectName(),
            window->action(ActionFactory::RenameFolder)->objectName(),
            window->action(ActionFactory::RemoveCollection)->objectName() }));
}

void TestMainWindowCommands::toolsMenuOffersNoWordPluginHere()
{
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    for (QAction *word : { form->actionInstallWordPlugin, form->actionUninstallWordPlugin,
             form->actionUpdateWordPlugin })
        QVERIFY2(!word->isVisible(), qPrintable(word->objectName()));
    const QList<QAction *> tools = form->menuSettings->actions();
    const qsizetype deduplication = tools.indexOf(form->actionDeduplication);
    QVERIFY(deduplication > 0);
    QVERIFY(tools.at(deduplication - 1)->isSeparator());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowCommands)
#include "tst_MainWindowCommands.moc"
