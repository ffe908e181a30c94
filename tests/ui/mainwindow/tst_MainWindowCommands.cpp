/*
 * Checks the commands of the main window: where its menus place them, which widget, dialog or
 * document they act on, and what they leave in the library. Tests that need documents write them
 * first with a store of their own, then open a window on the same database and choose its "all
 * documents" filter. Commands are carried out by triggering the window's actions, while dialog
 * hooks and runners stand in for a user's answers. The review of duplicates takes the place of the
 * table, so several tests make sure that a command takes the row clicked there and not the
 * selection behind it. Much of the window follows the selection later, from the event loop, so
 * results are polled for; where nothing may happen, a fixed time is waited.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <LibraryTestSupport.h>

#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentBatchWriter.h>
#include <data/store/LocalDataStore.h>
#include <shared/Locations.h>
#include <ui/catalog/CatalogSearchViewPresenter.h>
#include <ui/catalog/RecommenderViewPresenter.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentForm.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SendEmailDialog.h>
#include <ui/dialogs/SharedAction.h>
#include <ui/dialogs/WordMenus.h>
#include <ui/duplicates/DeduplicationFilterPresenter.h>
#include <ui/duplicates/DeduplicationView.h>
#include <ui/mainwindow/EditAction.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/preferences/RenameDialog.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Fills the library before a window exists. The store is closed when the function returns, which
// leaves the database to the window.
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
    // A separator that has an object name is listed by that name, so tests can tell it from the
    // plain ones. "editMenuSeparator" appears as such, an unnamed separator as "-".
    QStringList names;
    for (const QAction *action : menu->actions())
        names << (action->isSeparator() && action->objectName().isEmpty() ? u"-"_s
                                                                          : action->objectName());
    return names;
}

// Two records of one paper, made without an importer, and a folder "Reading" beside them;
// with a key, both records carry it, and so does another paper when outsiderHasIt.
void writeDuplicatesAndFolder(const QString &citationKey = {}, bool outsiderHasIt = false)
{
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents;
    // The same title, author and year make the two records a set of duplicates.
    for (int i = 0; i < 2; ++i) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
        // Each author is a list of its own, first name before last name.
        document->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"D'Arcy"_s, u"Thompson"_s } }));
        document->setFieldValue(Document::YearField, 1917);
        if (!citationKey.isEmpty())
            document->setFieldValue(Document::CitationKeyField, citationKey);
        documents.append(document);
    }
    // Differs in title, author and year, so it stays out of the set and has just the key in common
    // with it.
    if (outsiderHasIt) {
        Document::Pointer outsider = Document::create();
        outsider->setFieldValue(Document::TitleField, u"The Structure of Scientific Revolutions"_s);
        outsider->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"Thomas"_s, u"Kuhn"_s } }));
        outsider->setFieldValue(Document::YearField, 1962);
        outsider->setFieldValue(Document::CitationKeyField, citationKey);
        documents.append(outsider);
    }
    LibraryGroup *library = store.libraryGroup();
    library->addDocuments(documents);
    library->addFolder(new Folder(u"Reading"_s, nullptr, &store, &store)); // owned by the store
    store.commitAutoTransaction();
}

// The details show the citation key, as the user asks for on the Document Details page, until
// the guard returned goes.
auto showCitationKeyInDetails()
{
    // The extra fields are kept per document type for the whole program and not per window, so a
    // test that changes them must put them back.
    const Document::Type type = Document::create()->type();
    QList<Document::Field> shownBefore;
    const QList<FieldDescriptor> extra = FieldDescriptor::userFieldsForType(type);
    for (const FieldDescriptor &descriptor : extra)
        shownBefore.append(descriptor.field());
    // Added to the fields already shown, so a test sees the usual details plus the key.
    FieldDescriptor::setUserFieldsForType(type, shownBefore + QList { Document::CitationKeyField });
    // Copies what it needs, because it runs after this function has returned. The caller has to
    // keep the guard in a variable: if the result were dropped, the fields would be put back at
    // once.
    return qScopeGuard([type, shownBefore] {
        FieldDescriptor::setUserFieldsForType(type, shownBefore);
    });
}

// Takes the first folder of that name and gives null when there is none, so callers check the
// result before using it. The folder remains the store's.
Folder *folderNamed(const MainWindow *window, const QString &name)
{
    const QList<Folder *> folders = window->dataStore()->libraryGroup()->allFolders();
    for (Folder *folder : folders) {
        if (folder->name() == name)
            return folder;
    }
    return nullptr;
}

} // namespace

// Each test gets an emptied data location and opens its own window. cleanup() closes that window
// after a failure as well, so tests need no closing code.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { MainWindowTestSupport::emptyDataLocation(); }
    void cleanup() { MainWindowTestSupport::closeWindow(m_window); }
    void fileMenuHoldsTheSharedCommands();
    void fileMenuProxyCarriesOutTheCommand();
    void editMenuPlacesFolderAndViewerCommands();
    void toolsMenuOffersNoWordPluginHere();
    void editActionGoesToEditorsThatHaveIt_data();
    void editActionGoesToEditorsThatHaveIt();
    void editCommandsReachTheFocusedWidget_data();
    void editCommandsReachTheFocusedWidget();
    void sendByEmailHandsThePageItsDocuments();
    void sendByEmailCommandsRunTheDialog_data();
    void sendByEmailCommandsRunTheDialog();
    void renameCommandsRunTheDialogOnTheSelection_data();
    void renameCommandsRunTheDialogOnTheSelection();
    void sendByEmailTakesTheContactsRecipient();
    void mergeCommandKeepsTheValuesAndUndoes();
    void reviewMenuDismissesADuplicateAndSearchWaitsForTheTable();
    void checkFindingNothingKeepsTheChosenDocumentInTheDetails();
    void reviewMenuActsOnTheClickedDuplicate();
    void relatedAfterAFruitlessLiteratureSearchAsksNothing();
    void reviewMenuShowsTheClickedDuplicatesFolder();
    void reviewCountsOnlyKeysOutsideTheSet_data();
    void reviewCountsOnlyKeysOutsideTheSet();
    void keyOfARecordInTheTrashIsFree();
    void documentsAreFiledWithoutDragging_data();
    void documentsAreFiledWithoutDragging();
    void manyDocumentsAreFiledAndTakenOutInSlices();
    void checkWithoutDuplicatesKeepsTheDetailsOfTheSelection();

private:
    MainWindow *openWindow();
    // Set by openWindow() and read by cleanup(); it turns null if the window is destroyed earlier.
    QPointer<MainWindow> m_window;
};

void TestMainWindowCommands::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    // When a check in initTestCase() fails, Qt Test runs none of the tests, so no window is opened
    // without the reserved port.
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

// Sets no dialog hooks. A test whose command opens a dialog installs its own before triggering it.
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
    // Keeps the slice below inside the list: with the rename entry at 10, it takes the entries 6
    // to 9.
    QVERIFY(rename >= 4);

    // Gives null for an action that is not a shared one, which the loop below reports by its name.
    const auto shared = [window](ActionFactory::Action id) {
        return qobject_cast<SharedAction *>(window->action(id));
    };
    for (const auto id : { ActionFactory::RemoveDocument, ActionFactory::RemoveDocumentTrashContext,
             ActionFactory::RestoreDocument, ActionFactory::RemoveFromFolder,
             ActionFactory::SendEmailLibrary, ActionFactory::Synchronize })
        QVERIFY2(shared(id), qPrintable(window->action(id)->objectName()));
    // The two remove commands appear as proxies made for this menu, the other two as the window's
    // own actions.
    QCOMPARE(actions.mid(rename - 4, 4),
        (QList<QAction *> { shared(ActionFactory::RemoveDocument)->actionForWidget(file),
            shared(ActionFactory::RemoveDocumentTrashContext)->actionForWidget(file),
            window->action(ActionFactory::RestoreDocument),
            window->action(ActionFactory::RemoveFromFolder) }));
    // The proxy must be an object of its own and not the shared action itself.
    QVERIFY(actions.at(rename - 4) != window->action(ActionFactory::RemoveDocument));

    const QStringList names = entries(file);
    const qsizetype signOut = names.indexOf(u"actionSignOut"_s);
    // If "actionSignOut" were missing, its index would be -1 and the slice empty, so the
    // comparison would fail.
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
    // Asking again for the same menu gives the entry that the menu shows, so triggering it stands
    // for choosing it there.
    QAction *proxy = remove->actionForWidget(window->form()->menuFile);
    // The proxy has to follow the shared command, which is enabled once the selection has been
    // taken in. Triggering a disabled action would do nothing.
    QTRY_VERIFY(proxy->isEnabled());

    proxy->trigger();

    // Documents in the trash leave this filter but stay in the library, which is why documents()
    // can still be asked for their flag.
    QTRY_COMPARE(view->model()->rowCount(), 0);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        QVERIFY(document->fieldValue<bool>(Document::DeletionPendingField));
}

void TestMainWindowCommands::editMenuPlacesFolderAndViewerCommands()
{
    MainWindow *window = openWindow();
    const QStringList names = entries(window->form()->menuEdit);
    const qsizetype selectAll
        = names.indexOf(window->action(ActionFactory::SelectAll)->objectName());
    // Rules out a missing entry, which would give -1, and makes sure there is an entry before it
    // to look at.
    QVERIFY(selectAll > 0);
    QCOMPARE(names.at(selectAll - 1), u"-"_s);
    // Positions count from Select All. If it stands at 8, the folder commands take 9 to 13, the
    // named separator 14 and the viewer's tools 15 to 19.
    QCOMPARE(names.mid(selectAll + 1, 5),
        (QStringList { u"separatorNewFolderAction"_s,
            window->action(ActionFactory::NewFolder)->objectName(),
            window->action(ActionFactory::NewGroup)->objectName(),
            window->action(ActionFactory::RenameFolder)->objectName(),
            window->action(ActionFactory::RemoveCollection)->objectName() }));
    // The viewer tools follow after a separator of their own.
    QCOMPARE(names.mid(selectAll + 6, 6),
        (QStringList { u"editMenuSeparator"_s, window->action(ActionFactory::Pan)->objectName(),
            window->action(ActionFactory::Highlight)->objectName(),
            window->action(ActionFactory::AddNote)->objectName(),
            window->action(ActionFactory::RemoveAnnotation)->objectName(),
            window->action(ActionFactory::Select)->objectName() }));
    // Only a viewer tab shows them.
    const QList<QAction *> edit = window->form()->menuEdit->actions();
    // names and edit list the same menu in the same order, so a position found in one holds for
    // the other.
    QVERIFY(!edit.at(selectAll + 6)->isVisible());
    QVERIFY(!window->action(ActionFactory::Pan)->isVisible());
}

// Without an installer for the word processor's plug-in, its three entries stay in the form but
// are hidden. The separator before the duplicates entry must remain in place all the same.
void TestMainWindowCommands::toolsMenuOffersNoWordPluginHere()
{
    MainWindow *window = openWindow();
    Ui_MainWindow *form = window->form();
    for (QAction *word : { form->actionInstallWordPlugin, form->actionUninstallWordPlugin,
             form->actionUpdateWordPlugin })
        QVERIFY2(!word->isVisible(), qPrintable(word->objectName()));
    QVERIFY(!window->wordMenus()->installer());
    const QList<QAction *> tools = form->menuSettings->actions();
    const qsizetype deduplication = tools.indexOf(form->actionDeduplication);
    QVERIFY(deduplication > 0);
    QVERIFY(tools.at(deduplication - 1)->isSeparator());
}

// "taken" is what performOnWidget() returns: whether the widget had the action and could carry it
// out. A clipboard of "before" means it was not touched. A cut leaves empty text; for the list,
// textAfter is empty because a list has no text to read.
void TestMainWindowCommands::editActionGoesToEditorsThatHaveIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("textAfter");
    const QString text = u"alpha beta"_s;
    QTest::newRow("line edit cuts")
        << u"line"_s << false << int(EditAction::Cut) << true << text << QString();
    QTest::newRow("read-only line edit keeps its text")
        << u"line"_s << true << int(EditAction::Cut) << false << u"before"_s << text;
    QTest::newRow("read-only text edit copies")
        << u"text"_s << true << int(EditAction::Copy) << true << text << text;
    QTest::newRow("plain text edit cuts")
        << u"plain"_s << false << int(EditAction::Cut) << true << text << QString();
    QTest::newRow("read-only plain text edit refuses a paste")
        << u"plain"_s << true << int(EditAction::Paste) << false << u"before"_s << text;
    QTest::newRow("editable combo box copies through its line edit")
        << u"combo"_s << false << int(EditAction::Copy) << true << text << text;
    QTest::newRow("list selects all")
        << u"list"_s << false << int(EditAction::SelectAll) << true << u"before"_s << QString();
    QTest::newRow("list has no copy")
        << u"list"_s << false << int(EditAction::Copy) << false << u"before"_s << QString();
}

void TestMainWindowCommands::editActionGoesToEditorsThatHaveIt()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(int, action);
    QFETCH(bool, taken);
    QFETCH(QString, clipboard);
    QFETCH(QString, textAfter);
    // A known text, so that a refused action can be told from one that wrote to the clipboard.
    QGuiApplication::clipboard()->setText(u"before"_s);
    const QString text = u"alpha beta"_s;
    // All five widgets are made for each row, and only the one named by "kind" is given the
    // action.
    QLineEdit line(text);
    line.setReadOnly(readOnly);
    line.selectAll();
    QTextEdit rich;
    rich.setPlainText(text);
    rich.setReadOnly(readOnly);
    rich.selectAll();
    QPlainTextEdit plain(text);
    plain.setReadOnly(readOnly);
    plain.selectAll();
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(text);
    // The selection of an editable combo box lives in its line edit, which is also where the copy
    // has to arrive.
    combo.lineEdit()->selectAll();
    QListWidget list;
    list.addItems({ u"one"_s, u"two"_s });
    // In the single selection a list starts with, Select All could not select both rows.
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QHash<QString, QWidget *> widgets = { { u"line"_s, &line }, { u"text"_s, &rich },
        { u"plain"_s, &plain }, { u"combo"_s, &combo }, { u"list"_s, &list } };
    const auto textOf = [&]() -> QString {
        if (kind == "line"_L1)
            return line.text();
        if (kind == "text"_L1)
            return rich.toPlainText();
        if (kind == "plain"_L1)
            return plain.toPlainText();
        if (kind == "combo"_L1)
            return combo.currentText();
        return QString();
    };

    // The action travels through the data table as an int and is turned back into the enum here.
    QCOMPARE(EditAction::performOnWidget(EditAction::Action(action), widgets.value(kind)), taken);

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(textOf(), textAfter);
    // Select All takes both entries. The copy, which a list does not offer, must leave the
    // selection empty.
    if (kind == "list"_L1)
        QCOMPARE(list.selectedItems().size(), taken ? 2 : 0);
}

// The cut empties the field and the copies leave it. The last row is the viewer's copy command, a
// different action from the Edit menu's, which has to reach the field as well.
void TestMainWindowCommands::editCommandsReachTheFocusedWidget_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("textAfter");
    QTest::newRow("cut") << u"actionCut"_s << u"growth"_s << QString();
    QTest::newRow("copy") << u"actionCopy"_s << u"growth"_s << u"growth"_s;
    QTest::newRow("copy command of the viewer") << u"copyAction"_s << u"growth"_s << u"growth"_s;
}

void TestMainWindowCommands::editCommandsReachTheFocusedWidget()
{
    QFETCH(QString, command);
    QFETCH(QString, clipboard);
    QFETCH(QString, textAfter);
    MainWindow *window = openWindow();
    // A widget gets the keyboard focus only in an active window, and the focus decides where these
    // commands go.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A child of the window's frame, so it is deleted together with the window.
    auto *field = new QLineEdit(u"growth"_s, window->form()->topMiddleFrame);
    field->show();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->selectAll();
    QGuiApplication::clipboard()->setText(u"before"_s);
    // The viewer's command is asked for by its id, the other two by their object names.
    QAction *action = command == "copyAction"_L1 ? window->action(ActionFactory::Copy)
                                                 : window->findChild<QAction *>(command);
    QVERIFY(action);
    // Enabled by hand because trigger() does nothing on a disabled action. What is tested here is
    // where the command goes and not when it is offered.
    action->setEnabled(true);

    action->trigger();

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(field->text(), textAfter);
    // That message would mean that the window had nothing to carry the command out with.
    QVERIFY(window->statusBar()->currentMessage() != u"This command is not available yet."_s);
}

void TestMainWindowCommands::sendByEmailHandsThePageItsDocuments()
{
    MainWindow *window = openWindow();
    QList<QUrl> opened;
    int runs = 0;
    // Everything after the "?" belongs to the recipient too: the dialog has to get the string
    // whole and not cut down to an address.
    QString recipient = u"ann@example.org?cc=eve@example.org"_s;
    MainWindow::DialogHooks hooks;
    // Accepts only a mail dialog that holds the expected recipient. It refers to the local
    // variable, so the second call can expect another value.
    hooks.exec = [&runs, &recipient](QDialog *dialog) {
        ++runs;
        auto *mail = qobject_cast<SendEmailDialog *>(dialog);
        return mail && mail->recipient() == recipient ? int(QDialog::Accepted)
                                                      : int(QDialog::Rejected);
    };
    // Notes each address the window wants opened, to show that an accepted dialog opens none.
    hooks.openUrl = [&opened](const QUrl &url, int) { opened.append(url); };
    window->setDialogHooks(hooks);
    QList<Document::Pointer> documents = titledDocuments(1);

    window->showSendByEmailDialog(recipient, documents, u"contacts"_s);

    QCOMPARE(runs, 1);
    // The web service's page sends the mail: nothing is handed to a mail program.
    QVERIFY(opened.isEmpty());
    SendEmailDialog *dialog = window->sendEmailDialog();
    QCOMPARE(dialog->referrer(), u"contacts"_s);
    QCOMPARE(dialog->documents(), documents);
    // One document gives the title in the singular; the two of the second call give "Send
    // Documents".
    QCOMPARE(dialog->windowTitle(), u"Send Document"_s);

    // The same dialog again, with nothing left of the first call.
    QList<Document::Pointer> two = titledDocuments(2);
    // The hook compares against this variable, so it now expects a dialog without a recipient.
    recipient.clear();
    window->showSendByEmailDialog(QString(), two, u"main-toolbar"_s);
    QCOMPARE(window->sendEmailDialog(), dialog);
    QCOMPARE(runs, 2);
    QCOMPARE(dialog->recipient(), QString());
    QCOMPARE(dialog->documents(), two);
    QCOMPARE(dialog->windowTitle(), u"Send Documents"_s);
}

// The entry of the File menu and the named command are two separate actions that must lead to the
// same dialog.
void TestMainWindowCommands::renameCommandsRunTheDialogOnTheSelection_data()
{
    QTest::addColumn<bool>("menuEntry");
    QTest::newRow("File menu") << true;
    QTest::newRow("named command of the document menus") << false;
}

void TestMainWindowCommands::renameCommandsRunTheDialogOnTheSelection()
{
    QFETCH(bool, menuEntry);
    writeLibrary(2);
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QTableView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // The first row's paper has a file, the second's none.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile pdf(dir.filePath(u"paper one.pdf"_s));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // Only the first row gets a file. With both rows selected, the paper without one must not keep
    // the dialog from opening.
    DocumentsModel::document(view->model()->index(0, 0))
        ->setFiles({ DocumentFile(u"5e7c0ffee1"_s, QUrl::fromLocalFile(pdf.fileName()), QUrl()) });
    view->selectAll();
    QList<RenameDialog *> runs;
    MainWindow::DialogHooks hooks;
    // A dialog of another kind would be noted as null, which the check after the trigger catches.
    hooks.exec = [&runs](QDialog *dialog) {
        runs.append(qobject_cast<RenameDialog *>(dialog));
        return int(QDialog::Rejected);
    };
    window->setDialogHooks(hooks);

    QAction *command = menuEntry ? window->form()->actionRenameDocumentFiles
                                 : window->action(ActionFactory::RenameDocument);
    command->setEnabled(true);
    command->trigger();
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.constFirst());
    QVERIFY(window->statusBar()->currentMessage() != u"This command is not available yet."_s);

    // Nothing selected: nothing to rename.
    view->clearSelection();
    // The count stays at 1 here: without a selection the command opens no dialog.
    command->trigger();
    QCOMPARE(runs.size(), 1);

    // A paper without files: the user is told why nothing opens.
    view->selectRow(1);
    // The change of selection may have switched the command off, and a disabled one would never
    // get as far as the message.
    command->setEnabled(true);
    command->trigger();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(window->statusBar()->currentMessage(),
        u"The selected documents have no files to rename."_s);
}

// The referrer is the place the dialog was opened from: both toolbar commands give the same one,
// the context menu its own.
void TestMainWindowCommands::sendByEmailCommandsRunTheDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("referrer");
    QTest::newRow("library command") << u"SendEmailLibrary"_s << u"main-toolbar"_s;
    QTest::newRow("viewer command") << u"ViewerSendEmail"_s << u"main-toolbar"_s;
    QTest::newRow("context menu entry") << u"actionSend_by_E_Mail"_s << u"context-menu"_s;
}

void TestMainWindowCommands::sendByEmailCommandsRunTheDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, referrer);
    MainWindow *window = openWindow();
    int runs = 0;
    MainWindow::DialogHooks hooks;
    hooks.exec = [&runs](QDialog *) {
        ++runs;
        return int(QDialog::Rejected);
    };
    // Fails the test at once, with the address, if a command hands the mail to another program.
    hooks.openUrl = [](const QUrl &url, int) { QFAIL(qPrintable(url.toString())); };
    window->setDialogHooks(hooks);
    // Two commands are found by their ids; the context menu entry belongs to the form.
    QAction *action = command == "SendEmailLibrary"_L1
        ? window->action(ActionFactory::SendEmailLibrary)
        : command == "ViewerSendEmail"_L1 ? window->action(ActionFactory::ViewerSendEmail)
                                          : window->form()->actionSend_by_E_Mail;
    action->setEnabled(true);

    action->trigger();

    QCOMPARE(runs, 1);
    QVERIFY(window->sendEmailDialog());
    QCOMPARE(window->sendEmailDialog()->referrer(), referrer);
    QVERIFY(window->statusBar()->currentMessage() != u"This command is not available yet."_s);
}

// Documents dropped on a contact: the same e-mail dialog as the commands', for that contact.
void TestMainWindowCommands::sendByEmailTakesTheContactsRecipient()
{
    MainWindow *window = openWindow();
    QList<SendEmailDialog *> runs;
    MainWindow::DialogHooks hooks;
    hooks.exec = [&runs](QDialog *dialog) {
        runs.append(qobject_cast<SendEmailDialog *>(dialog));
        return int(QDialog::Rejected);
    };
    window->setDialogHooks(hooks);
    QList<Document::Pointer> documents = titledDocuments(2);
    // The second document alone, so that the two calls differ in their documents as well as in
    // their recipients.
    QList<Document::Pointer> second = documents.mid(1);

    window->showSendByEmailDialog(u"zoe@example.org"_s, documents, u"contacts"_s);
    window->showSendByEmailDialog(u"ann@example.org"_s, second, u"contacts"_s);

    QCOMPARE(runs.size(), 2);
    QVERIFY(runs.at(0));
    QCOMPARE(runs.at(1), runs.at(0));
    QCOMPARE(runs.at(1)->recipient(), u"ann@example.org"_s);
    QCOMPARE(runs.at(1)->documents(), second);
    QCOMPARE(runs.at(1)->referrer(), u"contacts"_s);
    QCOMPARE(window->sendEmailDialog(), runs.at(0));
}

// Documents brought in without an importer weigh nothing in a merge; File > Merge Documents
// keeps their values all the same, and one undo brings both back.
void TestMainWindowCommands::mergeCommandKeepsTheValuesAndUndoes()
{
    writeDuplicatesAndFolder();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QTableView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // Kept from before the merge, because the originals leave the table and are looked at again
    // after it and after the undo.
    const QList<Document::Pointer> originals = window->dataStore()->libraryGroup()->documents();
    view->selectAll();
    QAction *merge = window->form()->actionManualMerge;
    QVERIFY(window->form()->menuFile->actions().contains(merge));
    QTRY_VERIFY(merge->isEnabled());
    // The merge takes the documents the details pane shows, which follow the selection.
    QTRY_COMPARE(window->propertiesContextMapper()->documents(-1).size(), 2);

    merge->trigger();

    // Two rows become one: the merged record takes the place of both originals, which go to the
    // trash.
    QTRY_COMPARE(view->model()->rowCount(), 1);
    const Document::Pointer merged
        = view->model()->index(0, 0).data(DocumentsModel::DocumentRole).value<Document::Pointer>();
    // The result is a new record and not one of the two with values filled in.
    QVERIFY(merged && !originals.contains(merged));
    QCOMPARE(merged->fieldValue<QString>(Document::TitleField), u"On Growth and Form"_s);
    QCOMPARE(merged->authors(), (QList<QStringList> { { u"D'Arcy"_s, u"Thompson"_s } }));
    QCOMPARE(merged->year(), 1917);
    for (const Document::Pointer &original : originals)
        QVERIFY(original->fieldValue<bool>(Document::DeletionPendingField));

    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    QVERIFY(undo && undo->isEnabled());
    // Triggered once: removing the merged record and bringing back both originals must be a single
    // step.
    undo->trigger();
    QTRY_COMPARE(view->model()->rowCount(), 2);
    for (const Document::Pointer &original : originals)
        QVERIFY(!original->fieldValue<bool>(Document::DeletionPendingField));
    // Out of the library, not in its trash.
    QVERIFY(!window->dataStore()->libraryGroup()->documents().contains(merged));
}

// A check that finds nothing leaves the table, and the details of the document chosen in it,
// as they were; also after a review was shown and left.
void TestMainWindowCommands::checkFindingNothingKeepsTheChosenDocumentInTheDetails()
{
    writeDuplicatesAndFolder();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    DeduplicationView *review = form->deduplicationView;
    DetailsNotesPane *pane = window->detailsPane();
    // The first check does find the two records, so the review is shown once and then left, before
    // the check that finds nothing.
    form->actionDeduplication->trigger();
    QTRY_VERIFY(review->isVisible());
    window->deduplicationPresenter()->hideDeduplication();
    QTRY_VERIFY(form->documentsView->isVisible());

    // The two copies are no longer duplicates of each other.
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(documents.size(), 2);
    // One new title is enough to break up the set, so the next check has nothing to show.
    documents.first()->setFieldValue(Document::TitleField, u"A Treatise on Probability"_s);
    form->documentsView->selectRow(0);
    // value(0) gives a null pointer when nothing is selected, which the next check reports.
    const Document::Pointer chosen = form->documentsView->selectedDocuments().value(0);
    QVERIFY(chosen);
    QTRY_COMPARE(pane->documentEditor()->document(), chosen);

    // Made after the first check, so it can only report the second one.
    QSignalSpy finished(review, &DeduplicationView::findDuplicatesFinished);
    form->actionDeduplication->trigger();
    QVERIFY(finished.wait());
    // A change of view could still follow the signal; after this time the table and the details
    // have to be as they were.
    QTest::qWait(100);
    QVERIFY(!review->isVisible());
    QCOMPARE(form->documentsView->selectedDocuments(), QList<Document::Pointer> { chosen });
    QCOMPARE(pane->documentEditor()->document(), chosen);
}

// The review's own menu dismisses the clicked document; the library search is off while the
// review stands in for the table.
void TestMainWindowCommands::reviewMenuDismissesADuplicateAndSearchWaitsForTheTable()
{
    writeDuplicatesAndFolder();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    // The search is available while the table is shown, which gives the later check that it is
    // switched off something to compare with.
    QAction *find = window->action(ActionFactory::Find);
    QVERIFY(find && find->isEnabled());

    form->actionDeduplication->trigger();
    DeduplicationView *review = form->deduplicationView;
    QTRY_VERIFY(review->isVisible());
    QVERIFY(!find->isEnabled());
    // One set of duplicates is shown open; its first document row is clicked.
    const QModelIndex cluster = review->model()->index(0, 0);
    QTRY_VERIFY(review->isExpanded(cluster));
    // The sets are the top rows of the model and their documents the rows below them. Row 0 is the
    // first document; column 2 is merely the cell that is clicked.
    const QModelIndex document = review->model()->index(0, 2, cluster);
    QVERIFY(document.isValid());
    // Sent by hand in place of a right click. The signal carries a position within the view, which
    // is what visualRect() gives. The set has to be expanded first, or its document rows have no
    // place on screen.
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    // The review's own notice stands in the details pane; the one asking for the details to be
    // reviewed waits for the table, also for a document that needs reviewing.
    DetailsNotesPane *pane = window->detailsPane();
    QTRY_COMPARE(pane->documentEditor()->document(), DeduplicationTreeModel::document(document));
    // The precondition for the check on the review panel: with the table in front, a document like
    // this one would bring the panel up.
    QVERIFY(!pane->documentEditor()->document()->fieldValue<bool>(Document::ConfirmedField));
    QVERIFY(pane->findChild<QWidget *>(u"deduplicationPane"_s)->isVisible());
    // The panel must stay away, which can only be seen after giving it time to appear.
    QTest::qWait(100);
    QVERIFY(!pane->detailsReviewPanel()->isVisible());
    QMenu *menu = window->duplicatesContextMenu();
    QTRY_VERIFY(menu->isVisible());
    // The review has a menu of its own; the table's document menu must not open in its place or
    // beside it.
    QVERIFY(!window->documentContextMenu()->isVisible());
    // The action may belong to the menu or to the window. Either will do as long as the menu lists
    // it.
    auto *dismiss = menu->findChild<QAction *>(u"actionNotDuplicates"_s);
    if (!dismiss)
        dismiss = window->findChild<QAction *>(u"actionNotDuplicates"_s);
    QVERIFY(dismiss && menu->actions().contains(dismiss));
    QCOMPARE(dismiss->text(), u"Not a Duplicate"_s);
    QVERIFY(dismiss->isEnabled());
    QCOMPARE(menu->actions().value(0), form->actionManualMerge);
    QAction *edit = window->editDocumentAction();
    QVERIFY(menu->actions().contains(edit));
    QCOMPARE(edit->text(), u"Edit..."_s);
    QVERIFY(edit->isVisible() && edit->isEnabled());
    menu->close();
    // Edit Document opens the clicked row's document, not the table's selection behind the
    // review.
    const Document::Pointer clicked = DeduplicationTreeModel::document(document);
    QVERIFY(clicked);
    QString edited;
    // Runs in place of the dialog: it notes which document the form was opened for and then
    // cancels, so nothing in the library changes.
    DocumentForm::setRunner([&edited](DocumentForm *dialog) {
        edited = dialog->workingCopy()->uuid();
        dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        return dialog->result();
    });
    edit->trigger();
    // The runner is set for the form class as a whole and refers to a local variable, so it is
    // taken back right after its use.
    DocumentForm::setRunner({});
    QCOMPARE(edited, clicked->uuid());

    // On the set's own row there is no single document to dismiss or edit.
    Q_EMIT review->customContextMenuRequested(review->visualRect(cluster).center());
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!dismiss->isEnabled());
    QVERIFY(!edit->isEnabled());
    menu->close();

    // The clicked row is the one dismissed; one of two left, the whole set goes.
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    // The menu is opened again on the document row, because the last click was on the set, where
    // dismissing is off.
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    QVERIFY(dismiss->isEnabled());
    // The menu is closed by now, so the command has to remember the clicked row. A set needs two
    // documents: with one of its two dismissed, no set is left and the model is empty.
    dismiss->trigger();
    QTRY_COMPARE(review->model()->rowCount(), 0);

    window->deduplicationPresenter()->hideDeduplication();
    QTRY_VERIFY(form->documentsView->isVisible());
    QVERIFY(find->isEnabled());
    // Back with the table, a document not yet reviewed asks for it again.
    QTRY_VERIFY(!pane->documentEditor()->document());
    // The details were empty after the review was left; selecting the same kind of unreviewed
    // document now does bring the panel up.
    form->documentsView->selectRow(0);
    QTRY_VERIFY(pane->detailsReviewPanel()->isVisible());
}

// Both rows use the key "Thompson1917" for the set. What changes is whether a third paper outside
// it has the same key.
void TestMainWindowCommands::reviewCountsOnlyKeysOutsideTheSet_data()
{
    QTest::addColumn<bool>("outsiderHasIt");
    QTest::addColumn<bool>("inUse");
    // The set's documents share the key the merge keeps: no other document uses it.
    QTest::newRow("only the set") << false << false;
    QTest::newRow("also another paper") << true << true;
}

// The merge view's citation key is in use only when a document outside the set has it.
void TestMainWindowCommands::reviewCountsOnlyKeysOutsideTheSet()
{
    QFETCH(bool, outsiderHasIt);
    QFETCH(bool, inUse);
    writeDuplicatesAndFolder(u"Thompson1917"_s, outsiderHasIt);
    // The library's details check the key only where they show it.
    const auto showAsBefore = showCitationKeyInDetails();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    // The outsider is an ordinary third row of the table, but it does not join the set in the
    // review.
    QTRY_COMPARE(form->documentsView->model()->rowCount(), outsiderHasIt ? 3 : 2);
    form->actionDeduplication->trigger();
    DeduplicationView *review = form->deduplicationView;
    QTRY_VERIFY(review->isVisible());
    const QModelIndex cluster = review->model()->index(0, 0);
    QTRY_VERIFY(review->isExpanded(cluster));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    // The label is checked as well as the editor's own answer, so that what the user sees is
    // tested too.
    const auto *indicator = editor->findChild<QWidget *>(u"documentEditorCitationKeyInUseLabel"_s);
    QVERIFY(indicator);
    // The set's own row shows the merge; each document row shows one of its records.
    for (const QModelIndex &row :
        { cluster, review->model()->index(0, 0, cluster), review->model()->index(1, 0, cluster) }) {
        QVERIFY(row.isValid());
        // Selects the whole row, as a click would, and makes it the current one.
        review->selectionModel()->setCurrentIndex(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_VERIFY(editor->document());
        QTRY_COMPARE(
            editor->editorFieldValue(Document::CitationKeyField).toString(), u"Thompson1917"_s);
        // A key in use can be waited for. A key that is free looks the same as one not yet looked
        // up, so that case gets a fixed time for the lookup.
        if (inUse)
            QTRY_VERIFY(editor->citationKeyInUse());
        else
            QTest::qWait(500);
        QCOMPARE(editor->citationKeyInUse(), inUse);
        QCOMPARE(indicator->isVisible(), inUse);
    }

    // Not merged, back in the library: the two records use one key.
    window->deduplicationPresenter()->hideDeduplication();
    QTRY_VERIFY(form->documentsView->isVisible());
    form->documentsView->selectRow(0);
    QTRY_COMPARE(
        editor->editorFieldValue(Document::CitationKeyField).toString(), u"Thompson1917"_s);
    // Outside the review each record is judged by itself, so the other copy's key now counts, with
    // or without the third paper.
    QTRY_VERIFY(editor->citationKeyInUse());
}

// Two records with one key, one put in the trash (as a merge puts its copies there): the key of
// the other is no longer in use.
void TestMainWindowCommands::keyOfARecordInTheTrashIsFree()
{
    writeDuplicatesAndFolder(u"Thompson1917"_s);
    const auto showAsBefore = showCitationKeyInDetails();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    DocumentsView *table = window->form()->documentsView;
    QTRY_COMPARE(table->model()->rowCount(), 2);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    table->selectRow(0);
    QTRY_VERIFY(editor->document());
    // Kept so that the record can still be checked, and told from the other one, after it has left
    // the table.
    const Document::Pointer trashed = editor->document();
    // Both records are in the library at this point, so the warning has to be there first for its
    // absence later to mean something.
    QTRY_VERIFY(editor->citationKeyInUse());

    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_VERIFY(trashed->fieldValue<bool>(Document::DeletionPendingField));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    table->selectRow(0);
    // The editor may still hold the deleted record for a moment, so this waits for a different
    // document and not just for one.
    QTRY_VERIFY(editor->document() && editor->document() != trashed);
    QTRY_COMPARE(
        editor->editorFieldValue(Document::CitationKeyField).toString(), u"Thompson1917"_s);
    QTest::qWait(500); // the library is searched for the key meanwhile
    QVERIFY(!editor->citationKeyInUse());
}

// Export..., Mark As and Related Documents of the review's menu take the clicked duplicate, not
// what the table behind the review had selected.
void TestMainWindowCommands::reviewMenuActsOnTheClickedDuplicate()
{
    writeDuplicatesAndFolder();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    // Both documents are selected in the table before the review covers it. A command that took
    // this selection would act on two documents.
    form->documentsView->selectAll();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(u"review.ris"_s);
    // Answers the question where to save with a fixed path and the RIS file type, so that no
    // dialog opens during the export.
    class SaveTo final : public ImportExportDialogProvider::Dialogs
    {
    public:
        explicit SaveTo(const QString &path)
            : m_path(path)
        {
        }
        Choice saveFile(QWidget *, const QString &, const QString &, const QString &) override
        {
            return { m_path, u"RIS - Research Information Systems (*.ris)"_s };
        }

    private:
        QString m_path;
    };
    window->importExportDialogProvider()->setDialogs(std::make_unique<SaveTo>(target));

    form->actionDeduplication->trigger();
    DeduplicationView *review = form->deduplicationView;
    QTRY_VERIFY(review->isVisible());
    const QModelIndex cluster = review->model()->index(0, 0);
    QTRY_VERIFY(review->isExpanded(cluster));
    const QModelIndex document = review->model()->index(0, 2, cluster);
    QVERIFY(document.isValid());
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    QMenu *menu = window->duplicatesContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions().contains(form->actionExport));
    menu->close();
    QVERIFY(form->actionExport->isEnabled());
    // The menu has been closed before the command runs, as when an entry is chosen, and the
    // clicked row must still count.
    form->actionExport->trigger();
    // The export goes on after the trigger returns; the file is complete once no job is left.
    QTRY_COMPARE_WITH_TIMEOUT(window->jobTracker()->activeJobs(), 0, 20000);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ris = file.readAll();
    // Each RIS record starts with a TY line, so the count is the number of documents exported: 1
    // for the clicked one, 2 if the table's selection had been taken.
    QCOMPARE(ris.count("TY  - "), 1);

    const Document::Pointer clicked = DeduplicationTreeModel::document(document);
    QVERIFY(clicked);
    auto *favourite = window->findChild<QAction *>(u"markAsFavouriteAction"_s);
    QVERIFY(favourite);
    // Clicked anew before each command, so that none of them depends on what the one before left
    // behind.
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    favourite->trigger();
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(documents.size(), 2);
    for (const Document::Pointer &each : documents) {
        // Tests both directions: the clicked record must be marked and the other must not.
        QCOMPARE(each->fieldValue<bool>(Document::FavouriteField), each->uuid() == clicked->uuid());
    }

    // Related Documents asks about the clicked duplicate alone.
    QVERIFY(window->recommenderPresenter());
    // The same action serves the table and the review, so it has to take its document from the
    // view in front.
    QAction *related = window->action(ActionFactory::Recommend);
    QVERIFY(menu->actions().contains(related));
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    QVERIFY(related->isEnabled());
    related->trigger();
    const QList<Document::Pointer> asked = window->recommenderPresenter()->inputDocuments();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst()->uuid(), clicked->uuid());
}

// A search that found nothing (here: no service to ask) leaves the view's last row, which stands
// for an action, not a document: Related Documents of the view is not offered and has nothing to
// ask about.
void TestMainWindowCommands::relatedAfterAFruitlessLiteratureSearchAsksNothing()
{
    MainWindow *window = openWindow();
    auto *search = window->findChild<CatalogSearchViewPresenter *>();
    QVERIFY(search);
    window->action(ActionFactory::CatalogSearch)->trigger();
    QTRY_VERIFY(search->isActive());
    auto *field = window->form()->centralSearchFieldFrame->findChild<QLineEdit *>();
    QVERIFY(field);
    QTest::keyClicks(field, u"graphene"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The row that stands for an action appears when the search has ended without results, so a
    // valid index also marks the end of the search.
    QTRY_VERIFY_WITH_TIMEOUT(search->findFakeDocIndex().isValid(), 30000);
    // The view holds no document, so Related Documents is not offered.
    QVERIFY(!window->action(ActionFactory::Recommend)->isEnabled());

    auto *folderRelated = window->findChild<QAction *>(u"folderRecommendAction"_s);
    QVERIFY(folderRelated);
    // Both commands are tried although they may be disabled, where trigger() does nothing. In
    // either case the recommender gets no documents and the literature search stays in front.
    for (QAction *related : { folderRelated, window->action(ActionFactory::Recommend) }) {
        related->trigger();
        QVERIFY(window->recommenderPresenter()->inputDocuments().isEmpty());
        QVERIFY(!window->recommenderPresenter()->isActive());
        QVERIFY(search->isActive());
    }
}

// Open Containing Folder of the review's menu shows the clicked duplicate's file, here to a
// stand-in for the file manager's message tool that notes each file it was asked for.
void TestMainWindowCommands::reviewMenuShowsTheClickedDuplicatesFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<DocumentFile> files;
    for (const QString &name : { u"first.pdf"_s, u"second.pdf"_s }) {
        QFile pdf(dir.filePath(name));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // The name goes into the content, so the two files are not copies of one another.
        pdf.write("%PDF-1.4\n% " + name.toUtf8() + "\n");
        pdf.close();
        files.append(DocumentFile(name == u"first.pdf"_s ? u"5e7c0ffee1"_s : u"5e7c0ffee2"_s,
            QUrl::fromLocalFile(pdf.fileName()), QUrl()));
    }
    QFile tool(dir.filePath(u"dbus-send"_s));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // A small script that adds its arguments, one to a line, to a file beside it named after
    // itself with ".out". It appends, so a second request would be kept too.
    tool.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.out\"\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    const QByteArray path0 = qgetenv("PATH");
    // The test's folder comes first in the search path, so the script is found before a real tool
    // of that name.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path0);
    // The environment belongs to the whole process. The guard puts the old path back even when a
    // check fails and the test returns early.
    const auto restorePath = qScopeGuard([&path0] { qputenv("PATH", path0); });
    {
        // The inner scope closes the store before the window opens the same library.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        QList<Document::Pointer> documents;
        // Two records alike in title, author and year, each with one file of its own, so the file
        // tells which record was used.
        for (const DocumentFile &file : std::as_const(files)) {
            Document::Pointer document = Document::create();
            document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
            document->setFieldValue(Document::AuthorsField,
                QVariant::fromValue(QList<QStringList> { { u"D'Arcy"_s, u"Thompson"_s } }));
            document->setFieldValue(Document::YearField, 1917);
            document->setFiles({ file });
            documents.append(document);
        }
        store.libraryGroup()->addDocuments(documents);
        store.commitAutoTransaction();
    }

    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    QTRY_COMPARE(form->documentsView->model()->rowCount(), 2);
    // Selects both records behind the review, so that a command taking the table's selection would
    // ask for both files.
    form->documentsView->selectAll();
    form->actionDeduplication->trigger();
    DeduplicationView *review = form->deduplicationView;
    QTRY_VERIFY(review->isVisible());
    const QModelIndex cluster = review->model()->index(0, 0);
    QTRY_VERIFY(review->isExpanded(cluster));
    const QModelIndex document = review->model()->index(0, 2, cluster);
    const Document::Pointer clicked = DeduplicationTreeModel::document(document);
    QVERIFY(clicked && clicked->files().size() == 1);
    Q_EMIT review->customContextMenuRequested(review->visualRect(document).center());
    QMenu *menu = window->duplicatesContextMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *openFolder = nullptr;
    // Looked for among the menu's own entries, which shows that the review's menu really offers
    // the command.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == u"openFolderAction"_s)
            openFolder = action;
    }
    QVERIFY(openFolder && openFolder->isEnabled());
    menu->close();
    openFolder->trigger();

    const QString asked = dir.filePath(u"dbus-send.out"_s);
    // The script runs as a process of its own, so its output turns up some time after the trigger.
    QTRY_VERIFY(QFile::exists(asked));
    // Time for a second request, had there been one.
    QTest::qWait(500);
    QFile answer(asked);
    QVERIFY(answer.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(answer.readAll());
    for (const DocumentFile &file : std::as_const(files)) {
        const QString shown
            = QString::fromUtf8(QUrl::fromLocalFile(file.localFilePath()).toEncoded());
        // Holds for both files: the clicked record's must be in the output and the other must not.
        // If second.pdf was clicked, its address has to appear and that of first.pdf has to be
        // absent.
        QCOMPARE(text.contains(shown), file.hash() == clicked->files().constFirst().hash());
    }
}

// Two ways to reach the same end, a filled folder, without the mouse dragging anything.
void TestMainWindowCommands::documentsAreFiledWithoutDragging_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Add to Folder menu") << true;
    QTest::newRow("copy, then paste on the folder") << false;
}

void TestMainWindowCommands::documentsAreFiledWithoutDragging()
{
    QFETCH(bool, byMenu);
    writeDuplicatesAndFolder();
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QTableView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 2);
    Folder *reading = folderNamed(window, u"Reading"_s);
    QVERIFY(reading);
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(reading->count(), 0);
    view->selectRow(0);
    // Compared later with what the folder took in, so it is not enough that some document was
    // filed.
    const Document::Pointer chosen = window->selectedDocuments().value(0);
    QVERIFY(chosen);

    if (byMenu) {
        // Listed as the user named it: "&" is no shortcut mark there.
        QVERIFY(reading->rename(u"Reading & Notes"_s));
        auto *menu = window->documentContextMenu()->findChild<QMenu *>(u"addToFolderMenu"_s);
        QVERIFY(menu);
        // The entries are looked up after this signal, which gives the menu the chance to list the
        // folder under its new name.
        Q_EMIT menu->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *candidate : menu->actions()) {
            // iconText() is the entry's text without shortcut marks. A name written with "&&"
            // comes back as "Reading & Notes"; with a single "&" the sign would be lost and no
            // entry would match.
            if (candidate->iconText() == u"Reading & Notes"_s)
                entry = candidate;
        }
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
    } else {
        window->activateWindow();
        // Copy goes to the widget that has the focus, so the table must have it for the document
        // to be copied.
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        window->form()->actionCopy->trigger();
        // The clipboard holds documents of this library, not text to import.
        window->selectFilter(reading);
        // The folder chosen just before is where the paste goes.
        window->form()->actionPaste->trigger();
    }

    // accepts() tells whether the document belongs to the folder. It is polled, as the filing may
    // end after the command has returned.
    QTRY_VERIFY(reading->accepts(chosen));
    QCOMPARE(reading->count(), 1);
    // Filed, not copied: the library still holds the same two records.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 2);
}

// Many documents filed into a folder with Add to Folder, then taken out of it with Remove from
// Folder, are written in the writer's slices, the window's loop turning between them: the
// folder counts them all at the end, the library keeps the links, and a filing that changes no
// field leaves no undo step.
void TestMainWindowCommands::manyDocumentsAreFiledAndTakenOutInSlices()
{
    const int count = 300;
    writeLibrary(count);
    {
        // The folder is added with a second store, opened after writeLibrary() has closed its own.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        store.libraryGroup()->addFolder(new Folder(u"Reading"_s, nullptr, &store, &store));
        store.commitAutoTransaction();
    }
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QTableView *view = window->form()->documentsView;
    QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), count, 30000);
    Folder *reading = folderNamed(window, u"Reading"_s);
    QVERIFY(reading);
    auto *writer = window->findChild<DocumentBatchWriter *>();
    QVERIFY(writer);
    // With no time allowed, a slice ends as soon as it can, so the writing is sure to spread over
    // several turns of the event loop even on a fast machine.
    writer->setSliceMilliseconds(0);
    const QUndoStack *undo = window->propertiesContextMapper()->undoStack();
    // Other steps may already be on the stack, so the later checks compare with this number and
    // not with zero.
    const int steps = undo->count();
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(documents.size(), count);

    // Returns while the writer is still at work. The next two checks depend on that: fewer than
    // 300 documents are in the folder at this point.
    QVERIFY(window->fileDocuments(documents, reading));
    QVERIFY(writer->isWriting());
    QVERIFY(reading->count() < count);
    // Waiting turns the event loop, and that is what lets the remaining slices run.
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QCOMPARE(reading->count(), count);
    QVERIFY(std::all_of(documents.cbegin(), documents.cend(),
        [reading](const Document::Pointer &document) { return reading->accepts(document); }));
    QCOMPARE(undo->count(), steps);
    auto *store = qobject_cast<LocalDataStore *>(window->remoteDataStore());
    QVERIFY(store);
    const QString links = u"SELECT COUNT(*) FROM DocumentFolders"_s;
    // Asks the database itself, one row for each document in a folder: 300 after the filing, 0
    // after the removal. The folder's own count would not show a link that was never written.
    QCOMPARE(queryCell(store, links).toInt(), count);

    window->selectFilter(reading);
    QTRY_COMPARE(view->model()->rowCount(), count);
    view->selectAll();
    // The command takes the window's selected documents, so it has to wait until these include all
    // 300.
    QTRY_COMPARE(window->selectedDocuments().size(), count);
    window->removeCurrentDocumentsFromFolder();
    QVERIFY(writer->isWriting());
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QTRY_COMPARE(view->model()->rowCount(), 0);
    QCOMPARE(reading->count(), 0);
    QCOMPARE(undo->count(), steps);
    QCOMPARE(queryCell(store, links).toInt(), 0);
    // Taking documents out of a folder removes their links and leaves the 300 records in the
    // library.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), count);
}

// A check that finds nothing leaves the table as it was: the selected row is still the one the
// details pane shows.
void TestMainWindowCommands::checkWithoutDuplicatesKeepsTheDetailsOfTheSelection()
{
    // Documents that are not duplicates of each other, so this is the check without a result in a
    // library that never showed a review.
    writeLibrary(3);
    MainWindow *window = openWindow();
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    Ui_MainWindow *form = window->form();
    QTableView *view = form->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 3);
    view->selectRow(1);
    const Document::Pointer chosen = window->selectedDocuments().value(0);
    QVERIFY(chosen);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_COMPARE(editor->document(), chosen);

    form->actionDeduplication->trigger();
    // The message marks the end of the check, which runs on after the trigger.
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"No duplicates found"_s));
    // Leaves time for a late change of view or selection, which the checks below would then find.
    QTest::qWait(200);

    QVERIFY(!form->deduplicationView->isVisible());
    QCOMPARE(window->selectedDocuments(), QList<Document::Pointer> { chosen });
    QCOMPARE(editor->document(), chosen);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowCommands)
#include "tst_MainWindowCommands.moc"
