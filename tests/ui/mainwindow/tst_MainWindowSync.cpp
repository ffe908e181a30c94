/*
 * Drives a real main window and checks what it shows and does around synchronisation: notices,
 * warnings, sign-in and sign-out, and the status line. Tests that need documents write a library
 * to disk first and then open the window on it, so that the window loads it as it would at a
 * normal start. Runs and messages are mostly played by emitting the remote store's signals by
 * hand, after which the test looks at the notification bar, the actions or the status bar. Dialogs
 * and restarts are replaced once for the whole run by hooks that record their calls in members,
 * which init() empties before the next test.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/LocalDataStore.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <sync/SynchronizeJob.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SecretStore.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/ErrorDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/ResetApplication.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/FolderPresenter.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/MainWindowLinkHandler.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/FakeKeyring.h>
#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A library of count documents of which the first `read` are read.
void writeLibrary(int count, int read)
{
    LocalDataStore store;
    // The spy has to exist before open() is called, or a signal sent early would be missed and the
    // wait below would run into its timeout.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents = titledDocuments(count);
    // Read documents come first in the list: with count 5 and read 3, documents 0 to 2 are read
    // and 3 and 4 stay unread, which gives the "2 unread" the status line tests expect. The index
    // is not checked, so read must not exceed count.
    for (int i = 0; i < read; ++i)
        documents.at(i)->setFieldValue(Document::ReadField, true);
    store.libraryGroup()->addDocuments(documents);
    // Commits while the store still exists: it is a local object and goes away on return, before
    // the caller opens a window on the same library.
    store.commitAutoTransaction();
}

// A job that never runs: it only has to be counted while the tracker follows it.
class IdleJob final : public WorkerJob
{
public:
    using WorkerJob::WorkerJob;
    // Does nothing, so the test decides when the job ends by emitting finished() itself.
    void run() override { }
};

} // namespace

class TestMainWindowSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstUserSyncShowsTheSettingsNoticeOnce();
    void requestsDuringARunGiveOneMoreRun();
    void synchronizeTakesTheDetailsPaneEditAlong();
    // Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same name
    // once per row, with init() and cleanup() around each row.
    void notificationsGoWhereTheirSeverityWants_data();
    void notificationsGoWhereTheirSeverityWants();
    void warningAnswers_data();
    void warningAnswers();
    void validLogin_data();
    void validLogin();
    void statusTexts_data();
    void statusTexts();
    void statusLineFollowsSelectionAndJobs();
    void editOfSeveralDocumentsReachesTheLibraryFile();
    void webServiceMessagesAndTheNextRun_data();
    void webServiceMessagesAndTheNextRun();
    void signInLinkOfAWebServiceMessageSignsIn();
    void signOutOnlyWithAnAccount_data();
    void signOutOnlyWithAnAccount();
    void webServiceMessageLinksReachTheWindowOnlyInItsScheme_data();
    void webServiceMessageLinksReachTheWindowOnlyInItsScheme();

private:
    MainWindow *openWindow();
    // Like undoStack(), this goes through m_window and may be called only after openWindow(),
    // while the window lives.
    NotificationBar *bar() const { return m_window->form()->notificationBar; }
    QUndoStack *undoStack() const { return m_window->findChild<QUndoStack *>(); }

    // Turns null by itself when the window is deleted. The sign-out test relies on that to tell
    // whether the window has gone.
    QPointer<MainWindow> m_window;
    // What the error dialogs would have shown, in order, as "title: message".
    QStringList m_dialogTexts;
    // The windows for which a sign-in was requested, one entry per request.
    QList<QObject *> m_signIns;
    // How often a restart with sign-in was requested; signing out is expected to ask for one.
    int m_restarts = 0;
};

void TestMainWindowSync::initTestCase()
{
    registerRecordTypes();
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    // The runner takes the place of showing the dialog. It records the text and answers as if the
    // dialog had been rejected, so no test hangs on a modal dialog waiting for a click.
    ErrorDialog::setRunner([this](ErrorDialog *dialog) {
        m_dialogTexts << dialog->windowTitle() + u": "_s + dialog->message();
        return int(QDialog::Rejected);
    });
    // Signing in or out would otherwise replace the window or restart the program in the middle of
    // the test run. These functions just note that they were called.
    ResetApplication::Startup startup;
    startup.signInAndReplace = [this](QObject *window) { m_signIns << window; };
    startup.restartWithSignIn = [this] { ++m_restarts; };
    ResetApplication::setStartup(startup);
}

void TestMainWindowSync::init()
{
    // Every row starts from an empty library folder; documents left by an earlier test would spoil
    // the exact counts that later ones compare.
    MainWindowTestSupport::emptyDataLocation();
    // With the key gone, the next synchronize() counts as the user's first again.
    QSettings().remove(u"FirstSync"_s);
    // The hooks stay installed for the whole run, so their records have to be reset here.
    // Otherwise a comparison with a list of exactly one window would also see the requests of
    // earlier tests.
    m_dialogTexts.clear();
    m_signIns.clear();
    m_restarts = 0;
}

// Qt Test calls this after a failed test too, so a check that returns early does not leave its
// window open for the next test.
void TestMainWindowSync::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

MainWindow *TestMainWindowSync::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    // Without a valid account key, synchronize() answers with the notice that the library belongs
    // to no account. Tests of that case switch the key off again themselves.
    window->remoteDataStore()->setAccountKeyValid(true);
    return window;
}

void TestMainWindowSync::firstUserSyncShowsTheSettingsNoticeOnce()
{
    MainWindow *window = openWindow();
    window->synchronize();
    const Notification::Pointer notice = bar()->currentNotification();
    QVERIFY(notice);
    QCOMPARE(notice->text(),
        u"For each collection, you can sync the files or just the document details."_s);
    QCOMPARE(notice->actions(), (QList<QPair<int, QString>> { { 0, u"Edit Settings"_s } }));
    // The default is true, so reading false proves that the key was written and not merely left
    // unset.
    QCOMPARE(QSettings().value(u"FirstSync"_s, true).toBool(), false);

    bar()->dismissNotification();
    window->synchronize();
    QVERIFY(!bar()->currentNotification());

    // Without an accepted account key the settings notice waits, even the first time; the
    // user learns why nothing is synchronised, and can sign in from there.
    QSettings().remove(u"FirstSync"_s);
    window->remoteDataStore()->setAccountKeyValid(false);
    window->synchronize();
    const Notification::Pointer why = bar()->currentNotification();
    QVERIFY(why);
    QVERIFY2(
        why->text().startsWith(u"This library belongs to no account"_s), qPrintable(why->text()));
    // The key is still unset and falls back to true: the account notice has not used up the
    // first-time notice, which can appear once the key is accepted.
    QVERIFY(QSettings().value(u"FirstSync"_s, true).toBool());
    why->trigger(0);
    QTRY_COMPARE(m_signIns, QList<QObject *> { window });
}

// What the user just typed in the details pane is written before the run starts, so that the
// run takes it along.
void TestMainWindowSync::synchronizeTakesTheDetailsPaneEditAlong()
{
    writeLibrary(2, 0);
    MainWindow *window = openWindow();
    QTableView *documents = window->form()->documentsView;
    // The window fills its list some time after opening, so the test waits for the rows before
    // selecting one.
    QTRY_COMPARE(documents->model()->rowCount(), 2);
    documents->selectRow(0);
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    // The mapper follows the selection with a delay. Editing before it holds the document would
    // not reach that document.
    QTRY_COMPARE(mapper->documents(0).size(), 1);
    const Document::Pointer document = mapper->documents(0).first();
    DocumentEditor *editor = window->form()->detailsNotesPane->documentEditor();
    editor->setEditorFieldValue(
        Document::PublisherField, u"Loopback Press"_s, DocumentEditor::ManualReason);
    // The edit still sits in the editor alone. Checking this first makes sure that the value found
    // below was written by synchronize().
    QCOMPARE(document->fieldValue<QString>(Document::PublisherField), QString());
    window->synchronize();
    // A plain comparison without waiting: the value must be in the document by the time
    // synchronize() returns, as a run that started earlier would miss it.
    QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"Loopback Press"_s);
}

void TestMainWindowSync::requestsDuringARunGiveOneMoreRun()
{
    MainWindow *window = openWindow();
    RemoteDataStore *store = window->remoteDataStore();
    QAction *action = window->action(ActionFactory::Synchronize);
    Filter *library = store->libraryGroup();
    const FolderItemActionDelegate *delegate = window->folderItemDelegate();

    // Emitting the signal by hand plays the start of a run, and emitting it with false plays the
    // end, so the test controls exactly when requests arrive in between.
    Q_EMIT store->synchronising(true, nullptr);
    QVERIFY(!action->isEnabled());
    QCOMPARE(delegate->activityCount(library), 1);
    // A run clears the undo history: it shows whether, and when, a run was started.
    undoStack()->push(new QUndoCommand(u"edit"_s)); // the stack owns it
    // The disabled command cannot be triggered; links and scripts still ask.
    for (int i = 0; i < 3; ++i)
        window->synchronize();
    // The entry is still there, so none of the three requests started a run while the first was
    // going on.
    QCOMPARE(undoStack()->count(), 1);

    Q_EMIT store->synchronising(false, nullptr);
    QVERIFY(action->isEnabled());
    QCOMPARE(delegate->activityCount(library), 0);
    // The end of the run started the postponed one, which emptied the stack.
    QCOMPARE(undoStack()->count(), 0);

    // The request was used up: the next run ends without another one.
    Q_EMIT store->synchronising(true, nullptr);
    undoStack()->push(new QUndoCommand(u"edit"_s)); // the stack owns it
    Q_EMIT store->synchronising(false, nullptr);
    // Had the request not been cleared when it was served, this end would have started yet another
    // run and the count would be 0.
    QCOMPARE(undoStack()->count(), 1);
}

void TestMainWindowSync::notificationsGoWhereTheirSeverityWants_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<bool>("inBar");
    QTest::newRow("0: cannot be turned into advice") << 0 << false;
    QTest::newRow("1: stops the run") << 1 << true;
    QTest::newRow("2: minor") << 2 << true;
}

void TestMainWindowSync::notificationsGoWhereTheirSeverityWants()
{
    QFETCH(int, severity);
    QFETCH(bool, inBar);
    MainWindow *window = openWindow();
    // Handed over to the window, which owns it from here.
    QPointer<SyncNotification> notice = new SyncNotification(
        SyncNotification::WrongLogin, u"Wrong password"_s, u"HTTP 401"_s, severity);
    // The notice is handled before the emit returns, so the checks below need no waiting.
    Q_EMIT window->remoteDataStore()->firstError(notice);

    if (!inBar) {
        QCOMPARE(m_dialogTexts, QStringList { u"An Error Has Occurred: Wrong password"_s });
        QVERIFY(!bar()->currentNotification());
        // A notice that does not go to the bar must still be deleted by the window; the QPointer
        // shows that it was.
        QVERIFY(notice.isNull());
        return;
    }
    QVERIFY(m_dialogTexts.isEmpty());
    // The bar holds the very object that was emitted, not a copy, so triggering actions on it
    // below tests the window's own connections.
    QCOMPARE(bar()->currentNotification().data(), notice.data());
    // Its actions reach the window: details in a dialog, sign-in through a restart.
    notice->trigger(2);
    QCOMPARE(m_dialogTexts, QStringList { u"A Problem Occurred: HTTP 401"_s });
    notice->trigger(0);
    QCOMPARE(m_signIns, QList<QObject *> { window });
}

void TestMainWindowSync::warningAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("abort");
    QTest::newRow("yes") << int(QMessageBox::Yes) << false;
    QTest::newRow("no") << int(QMessageBox::No) << true;
    // NoButton stands for a box closed without an answer, which must count as a refusal.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << true;
}

void TestMainWindowSync::warningAnswers()
{
    QFETCH(int, button);
    QFETCH(bool, abort);
    MainWindow *window = openWindow();
    QStringList shown;
    // Stands in for running the box: it notes what the user would see and returns the row's button
    // as the answer. The default button is noted as well, because pressing Enter by mistake must
    // not continue the run.
    window->setMessageBoxRunner([&shown, button](QMessageBox *box) {
        shown << box->windowTitle() << box->text() << box->informativeText()
              << (box->defaultButton() == box->button(QMessageBox::No) ? u"No"_s : u"?"_s);
        return button;
    });
    // Starts as the opposite of what is expected, so a handler that never writes the answer fails
    // in every row. For "yes", abort is false, answer starts as true and has to become false.
    bool answer = !abort;
    // The signal passes a pointer to a local variable, and the next line reads it. This works only
    // because the handler runs to its end, box included, before the emit returns.
    Q_EMIT window->remoteDataStore()->syncWarning(u"Many files will be removed."_s, &answer);
    QCOMPARE(answer, abort);
    QCOMPARE(shown,
        (QStringList {
            u"Sync Warning"_s, u"Many files will be removed."_s, u"Continue anyway?"_s, u"No"_s }));
}

// One row has both parts of a login; each of the others spoils one of them, so a check that looks
// at just one part fails somewhere.
void TestMainWindowSync::validLogin_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QVariant>("passwordHash");
    QTest::addColumn<bool>("valid");
    const QVariant hash(u"5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8"_s);
    QTest::newRow("address and hash") << u"ada@example.org"_s << hash << true;
    QTest::newRow("no @ in the address") << u"ada.example.org"_s << hash << false;
    QTest::newRow("no hash") << u"ada@example.org"_s << QVariant() << false;
    QTest::newRow("no address") << QString() << hash << false;
}

void TestMainWindowSync::validLogin()
{
    QFETCH(QString, email);
    QFETCH(QVariant, passwordHash);
    QFETCH(bool, valid);
    MainWindow *window = openWindow();
    Settings *settings = Settings::global();
    // Clears both values first, so that a row sees nothing but what it sets itself.
    settings->remove(Settings::QuilleryWeb_UserEmail);
    settings->remove(Settings::QuilleryWeb_PasswordHash);
    // An empty address is left unset instead of being stored as an empty string, so the row tests
    // a missing setting.
    if (!email.isEmpty())
        settings->setValue(Settings::QuilleryWeb_UserEmail, email, Settings::SessionOnly);
    if (passwordHash.isValid())
        settings->setValue(Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);
    QCOMPARE(window->hasValidLogin(), valid);
    settings->remove(Settings::QuilleryWeb_UserEmail);
    settings->remove(Settings::QuilleryWeb_PasswordHash);
}

void TestMainWindowSync::statusTexts_data()
{
    // Of a library of five documents, three of them read, unless the row names another size.
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("jobsRunning");
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("text");
    // With a collection the text names the total as well; without one, as in the next row, only
    // the number selected is known.
    QTest::newRow("selection in a collection")
        << 5 << 3 << false << u"documents"_s << u"3 of 5 documents selected"_s;
    QTest::newRow("selection without a collection")
        << 5 << 3 << false << QString() << u"3 documents selected"_s;
    // Three of the five documents are read, which leaves 5 - 3 = 2 unread.
    QTest::newRow("nothing selected")
        << 5 << 0 << false << u"documents"_s << u"5 documents in collection (2 unread)"_s;
    QTest::newRow("one selected without a collection")
        << 5 << 1 << false << QString() << u"1 document selected"_s;
    QTest::newRow("nothing selected, no collection") << 5 << 0 << false << QString() << QString();
    QTest::newRow("first view a web page") << 5 << 0 << false << u"web page"_s << QString();
    // The library has one document and min(1, 3) = 1 of them is read, hence the singular and 0
    // unread.
    QTest::newRow("the one document of a collection")
        << 1 << 0 << false << u"documents"_s << u"1 document in collection (0 unread)"_s;
    // The noun follows the total, not the number selected: "1 of 1 document", but "3 of 5
    // documents".
    QTest::newRow("the one document of a collection selected")
        << 1 << 1 << false << u"documents"_s << u"1 of 1 document selected"_s;
    // Running jobs win over any selection: the text is empty although three documents are
    // selected.
    QTest::newRow("jobs running") << 5 << 3 << true << u"documents"_s << QString();
}

void TestMainWindowSync::statusTexts()
{
    QFETCH(int, documents);
    QFETCH(int, selected);
    QFETCH(bool, jobsRunning);
    QFETCH(QString, collection);
    QFETCH(QString, text);
    // The minimum keeps the number of read documents within the library; writeLibrary() would
    // otherwise index past the end of its list for the one-document rows.
    writeLibrary(documents, std::min(documents, 3));
    MainWindow *window = openWindow();
    // Stays null for rows without a collection, which libraryStatusText() has to cope with.
    Filter *filter = nullptr;
    if (!collection.isEmpty())
        filter = window->filtersModel()->allDocumentsFilter();
    if (collection == u"web page"_s) {
        Filter::View page;
        page.type = Filter::View::WebPageContent;
        page.url = QUrl(u"https://www.example.org/"_s);
        filter->setViews({ page });
    }
    // The function is static and gets the selection as a number, so nothing is selected in the
    // window here. statusLineFollowsSelectionAndJobs() covers the way from a real selection to the
    // status bar.
    QCOMPARE(MainWindow::libraryStatusText(selected, jobsRunning, filter), text);
}

void TestMainWindowSync::statusLineFollowsSelectionAndJobs()
{
    writeLibrary(5, 3);
    MainWindow *window = openWindow();
    QTableView *documents = window->form()->documentsView;
    QTRY_COMPARE(documents->model()->rowCount(), 5);
    QCOMPARE(window->statusBar()->currentMessage(), u"5 documents in collection (2 unread)"_s);

    // Select without Clear adds each row to those already selected, so three rows are selected at
    // the end.
    for (const int row : { 0, 2, 4 }) {
        documents->selectionModel()->select(documents->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCOMPARE(window->statusBar()->currentMessage(), u"3 of 5 documents selected"_s);

    // A menu's action takes the line for its tip, and gives it back as the pointer leaves it.
    QStatusTipEvent tip(u"Copies the selection"_s);
    QApplication::sendEvent(window, &tip);
    QCOMPARE(window->statusBar()->currentMessage(), u"Copies the selection"_s);
    // An empty tip is what Qt sends when the pointer leaves an action. The window must then
    // restore its own text instead of showing an empty line.
    QStatusTipEvent left { QString() };
    QApplication::sendEvent(window, &left);
    QCOMPARE(window->statusBar()->currentMessage(), u"3 of 5 documents selected"_s);

    // While a job runs, the line gives way to the job tracker.
    JobTracker *tracker = window->jobTracker();
    QVERIFY(tracker);
    // The tracker takes the job and deletes it once finished.
    auto *job = new IdleJob;
    job->setAutoDelete(true);
    tracker->addJobs({ job }, u"Working"_s);
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    // A change of selection during the job must not bring the text back. Row 1 joins rows 0, 2 and
    // 4, which is why the line reads "4 of 5" once the job has ended.
    documents->selectionModel()->select(
        documents->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    // The line comes back as the last job ends, with no change of selection to prompt it.
    Q_EMIT job->finished();
    QTRY_COMPARE(tracker->activeJobs(), 0);
    QCOMPARE(window->statusBar()->currentMessage(), u"4 of 5 documents selected"_s);

    // A document added to the shown collection, as an entry made by hand is, counts at once.
    documents->selectionModel()->clear();
    QCOMPARE(window->statusBar()->currentMessage(), u"5 documents in collection (2 unread)"_s);
    const Document::Pointer added = Document::create();
    added->setFieldValue(Document::TitleField, u"Added by hand"_s);
    window->dataStore()->libraryGroup()->addDocument(added);
    // The new document was never marked as read, so both numbers go up by one: 5 to 6 documents, 2
    // to 3 unread.
    QTRY_COMPARE(window->statusBar()->currentMessage(), u"6 documents in collection (3 unread)"_s);

    // The Literature Search has a line of its own, which stays behind when All Documents is
    // chosen again.
    auto *literatureSearch = window->findChild<QAction *>(u"catalogSearchAction"_s);
    QVERIFY(literatureSearch);
    literatureSearch->trigger();
    QCOMPARE(window->statusBar()->currentMessage(), u"No search results."_s);
    window->folderPresenter()->selectFilter(window->filtersModel()->allDocumentsFilter());
    // Compared without waiting: choosing the collection must replace the search's text at once.
    QCOMPARE(window->statusBar()->currentMessage(), u"6 documents in collection (3 unread)"_s);
}

// An edit in the details pane with several documents selected is written into each of them in
// one batch: the values are in the library file when it is opened again, and the status line
// still tells the selection.
void TestMainWindowSync::editOfSeveralDocumentsReachesTheLibraryFile()
{
    writeLibrary(5, 0);
    MainWindow *window = openWindow();
    QTableView *documents = window->form()->documentsView;
    QTRY_COMPARE(documents->model()->rowCount(), 5);
    // Remembers the edited documents by uuid, since the library is later loaded into new objects
    // and perhaps in another order.
    QStringList edited;
    for (const int row : { 0, 2, 4 }) {
        documents->selectionModel()->select(documents->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    QTRY_COMPARE(mapper->documents(0).size(), 3);
    for (const Document::Pointer &document : mapper->documents(0))
        edited.append(document->uuid());
    DocumentEditor *editor = window->form()->detailsNotesPane->documentEditor();
    editor->setEditorFieldValue(
        Document::PublisherField, u"Loopback Press"_s, DocumentEditor::ManualReason);
    // Writes the pending edit directly, where the test above leaves that to synchronize().
    mapper->saveChanges();
    QCOMPARE(window->statusBar()->currentMessage(), u"3 of 5 documents selected"_s);
    // The window is closed before the library is opened a second time, so the values checked below
    // come from the file and not from the window's memory.
    MainWindowTestSupport::closeWindow(m_window);

    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    const QList<Document::Pointer> stored = store.libraryGroup()->documents();
    QCOMPARE(stored.size(), 5);
    // Checks both sides: the three edited documents carry the publisher, and the two that were not
    // selected still have none.
    for (const Document::Pointer &document : stored) {
        QCOMPARE(document->fieldValue<QString>(Document::PublisherField),
            edited.contains(document->uuid()) ? u"Loopback Press"_s : QString());
    }
}

void TestMainWindowSync::webServiceMessagesAndTheNextRun_data()
{
    QTest::addColumn<bool>("dismissWhenSync");
    QTest::newRow("dismissed by the next run") << true;
    QTest::newRow("stays") << false;
}

void TestMainWindowSync::webServiceMessagesAndTheNextRun()
{
    QFETCH(bool, dismissWhenSync);
    MainWindow *window = openWindow();
    NotificationTemplateMap::NotificationTemplate message;
    message.text = u"Your library is almost full."_s;
    message.dismissWhenSync = dismissWhenSync;
    Q_EMIT window->remoteDataStore()->showMessage(message);
    QCOMPARE(bar()->currentNotification()->text(), message.text);

    // The start of a run alone decides whether the message goes; the bar is checked before the run
    // ends.
    Q_EMIT window->remoteDataStore()->synchronising(true, nullptr);
    QCOMPARE(bar()->currentNotification().isNull(), dismissWhenSync);
    // Ends the run again, so that the window is not closed in the middle of one.
    Q_EMIT window->remoteDataStore()->synchronising(false, nullptr);
}

void TestMainWindowSync::signInLinkOfAWebServiceMessageSignsIn()
{
    MainWindow *window = openWindow();
    // Until then the window holds back every link it is given.
    if (!window->isReady())
        QVERIFY(QSignalSpy(window, &MainWindow::becameReady).wait());
    NotificationTemplateMap::NotificationTemplate message;
    message.text = u"Your session ended. <a href=\"quillery://login\">Sign in again</a>"_s;
    window->showMessage(message);
    // Activates the link on the notification directly, as a click on it would; the text itself is
    // not clicked.
    bar()->currentNotification()->linkActivated(u"quillery://login"_s);
    QTRY_COMPARE(m_signIns, QList<QObject *> { window });
}

void TestMainWindowSync::signOutOnlyWithAnAccount_data()
{
    QTest::addColumn<QString>("email");
    QTest::newRow("no account") << QString();
    QTest::newRow("account") << u"ada@example.org"_s;
}

void TestMainWindowSync::signOutOnlyWithAnAccount()
{
    QFETCH(QString, email);
    // Declared before the secret store, and so removed after it: locals are destroyed in reverse
    // order, and the store's file path lies in this folder.
    QTemporaryDir keyringDir;
    // Shared between the test and the fake keyring, which the secret store takes over. Through it
    // the test can still count the requests made.
    auto keyring = std::make_shared<FakeKeyring::Control>();
    SecretStore secrets(u"tst_MainWindowSync"_s, keyringDir.filePath(u"secrets"_s),
        SecretStore::Backend::Keyring, std::make_unique<FakeKeyring>(keyring));
    Settings *settings = Settings::global();
    // The global settings now point to a local object, so they must let go of it before this
    // function returns.
    settings->setSecretStore(&secrets);
    // Declared after the secret store, so it runs before the store is destroyed, and also when a
    // failed check returns early. It takes away the address too, which would make the next row
    // look signed in.
    const auto restore = qScopeGuard([settings] {
        settings->remove(Settings::QuilleryWeb_UserEmail);
        settings->setSecretStore(nullptr);
    });
    if (!email.isEmpty())
        settings->setValue(Settings::QuilleryWeb_UserEmail, email, Settings::SessionOnly);

    // Opened after the address is set, so the window finds the account, or none, from the start.
    MainWindow *window = openWindow();
    QAction *signOut = window->form()->actionSignOut;
    QCOMPARE(signOut->isVisible(), !email.isEmpty());
    if (!email.isEmpty())
        QCOMPARE(signOut->text(), u"Sign Out (%1)"_s.arg(email));
    // Opening the window may already have asked the keyring, so the count is compared with this
    // value and not with zero.
    const int requestsBefore = keyring->requests();
    signOut->trigger();
    // The store may still be working on the request when trigger() returns; counting earlier could
    // miss it.
    QVERIFY(secrets.waitForPendingWork(QDeadlineTimer(10000)));
    // Delivers pending deletions now. Without this, a window wrongly scheduled for deletion in the
    // row without an account would still look alive to the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (email.isEmpty()) {
        // Nothing to forget: the window stays and the keyring is not asked.
        QVERIFY(m_window);
        QCOMPARE(m_restarts, 0);
        QCOMPARE(keyring->requests(), requestsBefore);
    } else {
        // The window may take some more turns of the event loop to close, hence the retry.
        QTRY_VERIFY(!m_window);
        QCOMPARE(m_restarts, 1);
        QVERIFY(keyring->requests() > requestsBefore);
    }
}

void TestMainWindowSync::webServiceMessageLinksReachTheWindowOnlyInItsScheme_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("reachesWindow");
    QTest::newRow("the program's own link") << u"quillery://library/all-documents"_s << true;
    // Links in a message come from the web service, so a file link must not make the window open
    // or import something from the user's disk.
    QTest::newRow("a local folder, never imported") << u"file:///tmp/"_s << false;
    QTest::newRow("a local BibTeX file") << u"file:///tmp/refs.bib"_s << false;
}

void TestMainWindowSync::webServiceMessageLinksReachTheWindowOnlyInItsScheme()
{
    QFETCH(QString, link);
    QFETCH(bool, reachesWindow);
    MainWindow *window = openWindow();
    // Before it is ready the window keeps what its chain takes in a queue, so it shows here.
    QVERIFY(!window->isReady());
    NotificationTemplateMap::NotificationTemplate message;
    message.text = u"<a href=\"%1\">Look</a>"_s.arg(link);
    window->showMessage(message);
    bar()->currentNotification()->linkActivated(link);
    // The queue shows whether the window took the link: the quillery link must be in it, and the
    // file links must not.
    QCOMPARE(window->linkHandler()->queuedUrls().contains(QUrl(link)), reachesWindow);
}

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowSync)

#include "tst_MainWindowSync.moc"
