/*
 * Drives the window's manual entry and edit actions with a scripted runner answering the document
 * dialog in place of a person. A test installs a callable through DocumentForm::setRunner() and
 * then triggers the action; the callable receives the form, acts on it and returns its result
 * code. Tests that need existing records write them to the data location with a LocalDataStore
 * before the window opens on that same location. The runner and the window outlive the test
 * function, so cleanup() resets the one and closes the other.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentForm.h>
#include <ui/details/FileListEdit.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

// The window's "Add Entry Manually..." and "Edit..." run the document dialog.
class TestMainWindowDocumentForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function and, for the data-driven ones,
    // around each row, so every row starts from an emptied data location.
    void init();
    void cleanup();
    void manualEntryAddsTheDocument();
    void manualEntryGoesIntoTheShownFolder();
    void editDocumentChangesTheLibraryOnSaveOnly_data();
    void editDocumentChangesTheLibraryOnSaveOnly();
    void attachedScriptIsNotStartedFromTheDialog();
    void dialogCompletesFromTheWholeLibrary_data();
    void dialogCompletesFromTheWholeLibrary();

private:
    // Opens the window on what the data location holds at that moment, so records must be written
    // before this call.
    MainWindow *openWindow();
    // A library of the given documents where the window will find it.
    static void writeLibrary(const QList<Document::Pointer> &documents);

    // Kept as a member so that cleanup() can reach the window even when a failed check returns
    // early from the test. It turns null by itself if the window is deleted first.
    QPointer<MainWindow> m_window;
};

namespace {

// The dialog's user: types a title into the dialog's copy and presses a button.
DocumentForm::Runner typeTitleAndPress(const QString &title, QDialogButtonBox::StandardButton which)
{
    // Captured by value, because the callable runs long after this function has returned and a
    // reference to the title could dangle.
    return [title, which](DocumentForm *form) {
        form->workingCopy()->setFieldValue(Document::TitleField, title);
        QPushButton *button = form->buttonBox()->button(which);
        // click() does nothing on a disabled button, so the button is enabled first, whatever
        // state the form has left it in.
        button->setEnabled(true);
        button->click();
        return form->result();
    };
}

} // namespace

void TestMainWindowDocumentForm::initTestCase()
{
    registerRecordTypes();
    // With test mode off, QStandardPaths resolves paths from the environment instead of Qt's own
    // test directories.
    QStandardPaths::setTestModeEnabled(false);
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // reserved port.
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowDocumentForm::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowDocumentForm::cleanup()
{
    // Some runners capture locals of their test by reference. Those are gone by now, so the runner
    // must not stay installed for the next test.
    DocumentForm::setRunner({});
    MainWindowTestSupport::closeWindow(m_window);
}

MainWindow *TestMainWindowDocumentForm::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    // With all documents selected, the row counts the tests compare start out covering the whole
    // library, not one collection.
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    // The dialogs' editors would ask the web service for its search providers.
    DocumentForm::setLookupProxy(nullptr);
    return window;
}

void TestMainWindowDocumentForm::writeLibrary(const QList<Document::Pointer> &documents)
{
    LocalDataStore store;
    // The spy is connected before open() so that the signal cannot be missed; wait() returns at
    // the first emission, or false after a minute.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    store.libraryGroup()->addDocuments(documents);
    // The additions are committed before the store goes out of scope, as the window later reads
    // the same location through its own data store.
    store.commitAutoTransaction();
}

void TestMainWindowDocumentForm::manualEntryAddsTheDocument()
{
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QCOMPARE(view->model()->rowCount(), 0);
    DocumentForm::setRunner(typeTitleAndPress(u"Typed by hand"_s, QDialogButtonBox::Save));
    window->form()->actionManualEntry->trigger();
    // The row may arrive after trigger() returns, so the count is polled.
    QTRY_COMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    const QList<Document::Pointer> documents = window->selectedDocuments();
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), u"Typed by hand"_s);
    QCOMPARE(documents.first()->fieldValue<Document::Importer>(Document::ImporterField),
        Document::ManualImporter);

    // A cancelled entry adds nothing.
    DocumentForm::setRunner(typeTitleAndPress(u"Dropped"_s, QDialogButtonBox::Cancel));
    window->form()->actionManualEntry->trigger();
    // There is no event to wait for when nothing should happen, so a short pause gives a wrongly
    // added row time to appear before the count is compared.
    QTest::qWait(100);
    QCOMPARE(view->model()->rowCount(), 1);
}

// The entry typed with a folder shown lands in that folder, selected.
void TestMainWindowDocumentForm::manualEntryGoesIntoTheShownFolder()
{
    {
        // The block destroys this store before the window opens the same location.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        QVERIFY(opened.wait(60000));
        // These two documents stay outside the folder: they tell the folder's count from the
        // library's.
        store.libraryGroup()->addDocuments(titledDocuments(2));
        store.libraryGroup()->addFolder(new Folder(u"Reading"_s, nullptr, &store, &store));
        store.commitAutoTransaction();
    }
    MainWindow *window = openWindow();
    // The folder is fetched again from the window's store, since the object created above belonged
    // to a store that no longer exists.
    const QList<Folder *> folders = window->dataStore()->libraryGroup()->allFolders();
    QCOMPARE(folders.size(), 1);
    window->selectFilter(folders.first());
    DocumentsView *view = window->form()->documentsView;
    // The view goes from two rows to none, which shows that the folder filter has taken effect
    // before the entry is typed.
    QTRY_COMPARE(view->model()->rowCount(), 0);

    DocumentForm::setRunner(typeTitleAndPress(u"Typed in a folder"_s, QDialogButtonBox::Save));
    window->form()->actionManualEntry->trigger();
    QTRY_COMPARE(view->model()->rowCount(), 1);
    // No selectRow() call comes before this, so the selection has to be made by the window itself.
    QTRY_COMPARE(window->selectedDocuments().size(), 1);
    QCOMPARE(window->selectedDocuments().first()->fieldValue<QString>(Document::TitleField),
        u"Typed in a folder"_s);
    // Two documents written beforehand plus the typed one make three.
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 3);
}

// The title column is what the library's document must hold after the button is pressed: the
// original "d0" for Cancel, the typed text for Save.
void TestMainWindowDocumentForm::editDocumentChangesTheLibraryOnSaveOnly_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancel") << QDialogButtonBox::Cancel << u"d0"_s;
    QTest::newRow("save") << QDialogButtonBox::Save << u"Edited"_s;
}

void TestMainWindowDocumentForm::editDocumentChangesTheLibraryOnSaveOnly()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, title);
    writeLibrary(titledDocuments(1));
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    // value(0) gives a null pointer for an empty selection, so the next check fails cleanly where
    // first() would be undefined.
    const Document::Pointer document = window->selectedDocuments().value(0);
    QVERIFY(document);
    DocumentForm::setRunner(typeTitleAndPress(u"Edited"_s, button));
    window->editDocumentAction()->trigger();
    // This is the library's document, not the dialog's working copy. It is compared without
    // polling, so a saved edit must be applied by the time trigger() returns.
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);

    // What Save changed is one step to undo; a cancelled dialog leaves none.
    QUndoStack *stack = window->propertiesContextMapper()->undoStack();
    QCOMPARE(stack->count(), button == QDialogButtonBox::Save ? 1 : 0);
    if (button != QDialogButtonBox::Save)
        return;
    window->undo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"d0"_s);
    window->redo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Edited"_s);
}

// An attachment opened from the dialog goes through the window's file opener, which refuses
// what could start a program and says so.
void TestMainWindowDocumentForm::attachedScriptIsNotStartedFromTheDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"setup.sh"_s);
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    // Closing flushes the script to disk, so the attachment's URL names a real file and a refusal
    // cannot be put down to a missing one.
    script.close();
    const DocumentFile file(u"5e7c0ffee"_s, QUrl::fromLocalFile(path), QUrl());
    const QList<Document::Pointer> documents = titledDocuments(1);
    // The attachment is set before the library is written, so the window loads it with the
    // document.
    documents.first()->setFiles({ file });
    writeLibrary(documents);
    MainWindow *window = openWindow();
    DocumentsView *view = window->form()->documentsView;
    QTRY_COMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);

    DocumentForm::setRunner([&file](DocumentForm *form) {
        // The signal is emitted directly, standing in for a user opening the entry. Without a file
        // list nothing is emitted, and the wait for a notification below fails.
        if (FileListEdit *files = form->editor()->filesEdit())
            Q_EMIT files->fileOpenRequested(file);
        form->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        return form->result();
    });
    window->editDocumentAction()->trigger();

    NotificationBar *bar = window->form()->notificationBar;
    // The notification is waited for first because the next check dereferences it.
    QTRY_VERIFY(bar->currentNotification());
    QVERIFY2(bar->currentNotification()->text().contains(
                 u"\"setup.sh\" was not opened because opening it could start a program"_s),
        qPrintable(bar->currentNotification()->text()));
}

void TestMainWindowDocumentForm::dialogCompletesFromTheWholeLibrary_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("offered");
    // The typed text is lower case and the offer is family name first, so the row covers matching
    // that ignores case as well as the displayed form of a name.
    QTest::newRow("author") << Document::AuthorsField << u"zimm"_s << u"Zimmermann, Anna"_s;
    QTest::newRow("journal") << Document::PublicationField << u"Quarterly"_s
                             << u"Quarterly Review of Elsewhere"_s;
}

// A new document's editor offers the values of the whole library while the sidebar shows an
// empty collection.
void TestMainWindowDocumentForm::dialogCompletesFromTheWholeLibrary()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, offered);
    const Document::Pointer elsewhere = Document::create();
    elsewhere->setType(Document::JournalArticle);
    elsewhere->setFieldValue(Document::TitleField, u"Elsewhere"_s);
    // Authors are a list of names, each a string list with the given name first: { "Anna",
    // "Zimmermann" } is offered as "Zimmermann, Anna".
    elsewhere->setFieldValue(Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Anna"_s, u"Zimmermann"_s } }));
    elsewhere->setFieldValue(Document::PublicationField, u"Quarterly Review of Elsewhere"_s);
    writeLibrary({ elsewhere });
    MainWindow *window = openWindow();
    // The document was never marked as a favourite, so the view is empty while the library holds
    // one record.
    window->selectFilter(window->dataStore()->libraryGroup()->favouritesFilter());
    QTRY_COMPARE(window->form()->documentsView->model()->rowCount(), 0);

    // Declared outside the runner so that the last completions read survive the dialog for the
    // final check.
    QStringList shown;
    DocumentForm::setRunner([&](DocumentForm *form) {
        // Unlike the other runners, this one needs the form visible and active, because the editor
        // must take keyboard focus before keys are sent to it.
        form->show();
        form->activateWindow();
        QWidget *editor = form->editor()->fieldEditor(field);
        editor->setFocus(Qt::MouseFocusReason);
        // Without focus nothing is typed and the list stays empty, so the final check fails. The
        // cast gives both return statements the type int, which the lambda's deduced return type
        // requires.
        if (!QTest::qWaitFor([editor] { return editor->hasFocus(); }))
            return int(QDialog::Rejected);
        QTest::keyClicks(editor, typed);
        // The check after the dialog says what was offered when the wait gave up.
        (void)QTest::qWaitFor([&] {
            shown = MainWindowTestSupport::offeredCompletions(editor);
            return shown.contains(offered);
        });
        form->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        return form->result();
    });
    window->form()->actionManualEntry->trigger();
    QVERIFY2(shown.contains(offered), qPrintable(shown.join(u" | "_s)));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowDocumentForm)
#include "tst_MainWindowDocumentForm.moc"
