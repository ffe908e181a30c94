#include <ui/dialogs/NotificationBar.h>
#include <ui/main/StartupManager.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/onboarding/OnBoardingAccountValidator.h>
#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/OnBoardingDialogFactory.h>
#include <ui/onboarding/OnBoardingStep.h>
#include <ui/startup/CommandLineOptions.h>
#include <ui/startup/SingleInstanceLock.h>

#include <citationFormat/CslStyles.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <sync/RemoteDataStore.h>

#include <quillery/Uuid.h>

#include <data/store/ApplicationOAuth2.h>

#include <localData/Event.h>
#include <localData/EventLog.h>
#include <localData/InMemoryEventLog.h>
#include <shared/Account.h>
#include <shared/DesktopLinkOpener.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/OAuth2Session.h>
#include <shared/SecretStore.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>

#include <common/SandboxedTestMain.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

static OnBoardingDialog *findWizard()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *wizard = qobject_cast<OnBoardingDialog *>(widget))
            return wizard;
    }
    return nullptr;
}

class TestStartupManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void showsTheMainWindow_data();
    void showsTheMainWindow();
    void startWithAWindowDoesNothing();
    void stylesAreReadOnceTheLibraryIsShown();
    void stylesAreReadWhileTheWizardWaits();
    void wizardsDocumentsReachTheLibrary();
    void linkHandedOverWhileTheWizardIsShownReachesTheWindow();
    void everyFileGivenReachesTheWindow();
    void wizardsFilesAlreadyInTheLibraryAreNotAddedAgain();
    void wizardsTokensAreKept();
    void linkThatNoProgramOpensIsShownAndCopied();

private:
    // Starts the program into its wizard, which has imported the documents, and lets it finish;
    // the window is then m_window, its library read.
    bool finishWizardWith(const QList<Document::Pointer> &documents);

    QPointer<MainWindow> m_window;
};

void TestStartupManager::initTestCase()
{
    // The tokens of a kept account go to the secrets file, never to a desktop keyring.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    Settings::global()->setValue(
        Settings::General_HttpServerPort, probe.serverPort(), Settings::SessionOnly);
}

void TestStartupManager::cleanup()
{
    if (m_window) {
        m_window->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    }
}

void TestStartupManager::showsTheMainWindow_data()
{
    QTest::addColumn<QString>("passwordHash");
    QTest::addColumn<bool>("forceSignIn");

    // Without credentials (or with a sign-in forced) the first-run wizard comes first, on its
    // sign-in step; once it is accepted the main window opens.
    QTest::newRow("no credentials: wizard first") << QString() << false;
    QTest::newRow("credentials: straight to the window") << u"0123abcd"_s << false;
    QTest::newRow("sign-in forced: wizard first") << u"0123abcd"_s << true;
}

void TestStartupManager::showsTheMainWindow()
{
    QFETCH(QString, passwordHash);
    QFETCH(bool, forceSignIn);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);

    StartupManager manager;
    manager.setForceSignIn(forceSignIn);
    QCOMPARE(manager.isOnBoardingNeeded(), passwordHash.isEmpty() || forceSignIn);
    bool shownAtDone = true;
    connect(&manager, &StartupManager::done, this,
        [&] { shownAtDone = manager.mainWindow() && manager.mainWindow()->isVisible(); });
    QSignalSpy done(&manager, &StartupManager::done);
    CommandLineOptions options;
    manager.start(options);
    if (passwordHash.isEmpty() || forceSignIn) {
        OnBoardingDialog *wizard = nullptr;
        QTRY_VERIFY((wizard = findWizard()) && wizard->isVisible());
        QVERIFY(!manager.mainWindow());
        QVERIFY(wizard->currentStep());
        QCOMPARE(wizard->currentStep()->objectName(), u"Login"_s);
        // Tokens of a sign-in that never confirmed its account (skipped half-way) stay out of
        // the application's session.
        Singleton<InMemoryOAuth2Session>::instance()->setAccessToken(u"stray-access"_s);
        Singleton<InMemoryOAuth2Session>::instance()->setRefreshToken(u"stray-refresh"_s);
        wizard->accept();
    }
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QTRY_VERIFY(m_window->isVisible());
    // done() comes before the window is shown.
    QVERIFY(!shownAtDone);
    QVERIFY(ApplicationOAuth2::session()->accessToken() != u"stray-access"_s);
    QVERIFY(ApplicationOAuth2::session()->refreshToken() != u"stray-refresh"_s);
}

void TestStartupManager::startWithAWindowDoesNothing()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    StartupManager manager;
    CommandLineOptions options;
    manager.start(options);
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QSignalSpy done(&manager, &StartupManager::done);
    manager.start(options);
    QCOMPARE(done.count(), 0);
    QCOMPARE(manager.mainWindow(), m_window.data());
}

// The program's start holds the reading of the installed styles back while the library is
// read; the window's showing of the library starts it.
void TestStartupManager::stylesAreReadOnceTheLibraryIsShown()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    QTemporaryDir styleFolder;
    QVERIFY(styleFolder.isValid());
    CslStyles::setSystemStylesDirectory(styleFolder.path());
    const auto restore = qScopeGuard([this] {
        if (m_window) {
            m_window->close();
            QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
        }
        CslStyles::deleteInstance();
        CslStyles::setSystemStylesDirectory(QString());
    });
    // As at the program's start, where nothing has made the registry before.
    CslStyles::deleteInstance();
    CslStyles::readInBackground(CslStyles::BackgroundRead::WhenStarted);
    StartupManager manager;
    manager.start(CommandLineOptions());
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QVERIFY(!CslStyles::instance()->isRead());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isLibraryLoaded(), 30000);
    QTRY_VERIFY(CslStyles::instance()->isRead());
}

// Behind the first-run wizard no library is read: the styles held back for it are read while
// the wizard waits, not only once the user is through it.
void TestStartupManager::stylesAreReadWhileTheWizardWaits()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, QString(), Settings::SessionOnly);
    QTemporaryDir styleFolder;
    QVERIFY(styleFolder.isValid());
    CslStyles::setSystemStylesDirectory(styleFolder.path());
    const auto restore = qScopeGuard([this] {
        if (m_window) {
            m_window->close();
            QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
        }
        CslStyles::deleteInstance();
        CslStyles::setSystemStylesDirectory(QString());
    });
    CslStyles::deleteInstance();
    CslStyles::readInBackground(CslStyles::BackgroundRead::WhenStarted);
    StartupManager manager;
    manager.start(CommandLineOptions());
    OnBoardingDialog *wizard = nullptr;
    QTRY_VERIFY((wizard = findWizard()) && wizard->isVisible());
    QTRY_VERIFY(CslStyles::instance()->isRead());
    QVERIFY(wizard->isVisible());
    QSignalSpy done(&manager, &StartupManager::done);
    wizard->accept();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isLibraryLoaded(), 30000);
}

// The window reads its library in the background after the wizard is accepted: the documents
// chosen in the wizard must wait for it, not be dropped.
void TestStartupManager::wizardsDocumentsReachTheLibrary()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, QString(), Settings::SessionOnly);
    StartupManager manager;
    manager.start(CommandLineOptions());
    OnBoardingDialog *wizard = nullptr;
    QTRY_VERIFY((wizard = findWizard()) && wizard->isVisible());
    OnBoardingState *state = manager.onBoardingState();
    QVERIFY(state);
    const QString title = u"Chosen in the wizard"_s;
    const Document::Pointer chosen = Document::create();
    chosen->setFieldValue(Document::TitleField, title);
    state->documentsToImport().append(chosen);
    Event setups(Event::OnBoardingSetups);
    setups.addAttribute(Event::Name, u"NewUsers"_s);
    state->eventLog()->recordEvent(setups);

    QSignalSpy done(&manager, &StartupManager::done);
    wizard->accept();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QVERIFY(!manager.onBoardingState());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isLibraryLoaded(), 30000);
    QTRY_VERIFY(m_window->dataStore()->libraryGroup()
        && m_window->dataStore()->libraryGroup()->documents().contains(chosen));
    // The library's log records from the application's start on, the wizard's events after it.
    EventLog *log = m_window->eventLog();
    QTRY_VERIFY(log->count() >= 2);
    QList<Event::Type> types;
    for (int i = 0; i < log->count(); ++i)
        types << log->fetchEvent(i).type();
    QCOMPARE(types.first(), Event::StartApplication);
    QVERIFY(types.contains(Event::OnBoardingSetups));
}

// A second start while the first run's wizard is open: its file waits for the main window
// instead of being dropped after the wait for an answer.
void TestStartupManager::linkHandedOverWhileTheWizardIsShownReachesTheWindow()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, QString(), Settings::SessionOnly);
    StartupManager manager;
    manager.start(CommandLineOptions());
    OnBoardingDialog *wizard = nullptr;
    QTRY_VERIFY((wizard = findWizard()) && wizard->isVisible());
    const QString missing = QDir::temp().filePath(u"handed-over-during-the-wizard.pdf"_s);
    QCOMPARE(SingleInstanceLock().handOverToExistingInstance(missing),
        SingleInstanceLock::HandOver::Done);
    QTest::qWait(50);
    QVERIFY(wizard->isVisible());
    QVERIFY(!manager.mainWindow());

    QSignalSpy done(&manager, &StartupManager::done);
    wizard->accept();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    auto *label
        = m_window->form()->notificationBar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(label);
    QTRY_VERIFY2(label->isVisible() && label->text().contains(u"could not be found"_s)
            && label->text().contains(u"handed-over-during-the-wizard.pdf"_s),
        qPrintable(label->text()));
    // The window's own server took the port over: later starts reach the window.
    QCOMPARE(SingleInstanceLock().handOverToExistingInstance(QString()),
        SingleInstanceLock::HandOver::Done);
}

// A file manager opens several files with the program: none of them is left behind.
void TestStartupManager::everyFileGivenReachesTheWindow()
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    const QString first = QDir::temp().filePath(u"given-first.pdf"_s);
    const QString second = QDir::temp().filePath(u"given-second.pdf"_s);
    CommandLineOptions options;
    QVERIFY(!options.handleOptions({ u"quillery"_s, first, second }));
    StartupManager manager;
    manager.start(options);
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    auto *label
        = m_window->form()->notificationBar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(label);
    // The bar shows the latest notice.
    QTRY_VERIFY2(label->isVisible() && label->text().contains(u"could not be found"_s)
            && label->text().contains(u"given-second.pdf"_s),
        qPrintable(label->text()));
}

bool TestStartupManager::finishWizardWith(const QList<Document::Pointer> &documents)
{
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, QString(), Settings::SessionOnly);
    StartupManager manager;
    manager.start(CommandLineOptions());
    OnBoardingDialog *wizard = nullptr;
    QDeadlineTimer shown(10000);
    while (!((wizard = findWizard()) && wizard->isVisible()) && !shown.hasExpired())
        QTest::qWait(20);
    if (!wizard || !manager.onBoardingState())
        return false;
    manager.onBoardingState()->documentsToImport().append(documents);
    QSignalSpy done(&manager, &StartupManager::done);
    wizard->accept();
    if (done.isEmpty() && !done.wait(10000))
        return false;
    m_window = manager.mainWindow();
    QDeadlineTimer loaded(30000);
    while (m_window && !m_window->isLibraryLoaded() && !loaded.hasExpired())
        QTest::qWait(20);
    // The hand-over follows the library's reading on a turn of its own.
    QTest::qWait(100);
    return m_window && m_window->isLibraryLoaded();
}

// The wizard imports its files before the library is read: a paper the library holds already
// (kept without an account, signed in to later) would otherwise become a second document of the
// same file. Two records of a library file that share a file are two documents.
void TestStartupManager::wizardsFilesAlreadyInTheLibraryAreNotAddedAgain()
{
    const auto paper = [](const QString &title, const QString &hash, const QString &path) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        if (!hash.isEmpty())
            document->setFiles({ DocumentFile(hash, QUrl::fromLocalFile(path), QUrl()) });
        return document;
    };
    const QString kept = QString(40, u'a');
    const QString shared = QString(40, u'b');
    const Document::Pointer first = paper(u"Kept from before"_s, kept, u"/papers/kept.pdf"_s);
    QVERIFY(finishWizardWith({ first }));
    QTRY_VERIFY(m_window->dataStore()->libraryGroup()->documents().contains(first));
    cleanup();

    const Document::Pointer again = paper(u"Kept from before"_s, kept, u"/new/kept.pdf"_s);
    const Document::Pointer book = paper(u"The book"_s, shared, u"/new/book.pdf"_s);
    const Document::Pointer chapter = paper(u"A chapter of it"_s, shared, u"/new/book.pdf"_s);
    const Document::Pointer entry = paper(u"An entry without a file"_s, QString(), QString());
    QVERIFY(finishWizardWith({ again, book, chapter, entry }));
    LibraryGroup *library = m_window->dataStore()->libraryGroup();
    QTRY_VERIFY(library->documents().contains(book) && library->documents().contains(chapter)
        && library->documents().contains(entry));
    QTest::qWait(200);
    QVERIFY(!library->documents().contains(again));
    QTRY_COMPARE(m_window->dataStore()->documentsFromContentHash(kept).size(), 1);
    const Notification::Pointer told = m_window->form()->notificationBar->currentNotification();
    QVERIFY(told);
    QVERIFY2(told->text().contains(u"\"Kept from before\"."_s), qPrintable(told->text()));
}

// The wizard's sign-in leaves its tokens in its own session; at Finish they go to the account's
// library, which the window is still reading, and must be there then and at the next start.
void TestStartupManager::wizardsTokensAreKept()
{
    Settings *settings = Settings::global();
    settings->remove(Settings::QuilleryWeb_PasswordHash);
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // Nothing listens there: the window's synchronisation stays on this machine.
    settings->setValue(Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(probe.serverPort()),
        Settings::SessionOnly);
    probe.close();
    const auto forget = qScopeGuard([settings] {
        settings->remove(Settings::QuilleryWeb_UserEmail);
        settings->remove(Settings::QuilleryWeb_PasswordHash);
        settings->remove(Settings::QuilleryWeb_Server);
    });
    {
        StartupManager manager;
        manager.start(CommandLineOptions());
        OnBoardingDialog *wizard = nullptr;
        QTRY_VERIFY((wizard = findWizard()) && wizard->isVisible());
        OnBoardingState *state = manager.onBoardingState();
        QVERIFY(state);
        // Signed in, with "Stay signed in" ticked.
        state->accountValidator()->setAccountDurability(Account::Persistent);
        state->accountValidated(Account(u"ada@example.org"_s, Account::hashPassword(u"pw"_s),
            settings->value(Settings::QuilleryWeb_Server).toString()));
        InMemoryOAuth2Session *wizardSession = Singleton<InMemoryOAuth2Session>::instance();
        wizardSession->setAccessToken(u"wizard-access"_s);
        wizardSession->setRefreshToken(u"wizard-refresh"_s);

        QSignalSpy done(&manager, &StartupManager::done);
        wizard->accept();
        if (done.isEmpty())
            QVERIFY(done.wait(10000));
        m_window = manager.mainWindow();
        QVERIFY(m_window);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isLibraryLoaded(), 30000);
        OAuth2Session *session = ApplicationOAuth2::session();
        QTRY_COMPARE(session->accessToken(), u"wizard-access"_s);
        QCOMPARE(session->refreshToken(), u"wizard-refresh"_s);
        // On disk, where another run of the program reads them.
        QVERIFY(SecretStore::global()->waitForPendingWork(QDeadlineTimer(10000)));
        SecretStore onDisk(
            u"Quillery"_s, SecretStore::global()->filePath(), SecretStore::Backend::File);
        const QString key = m_window->remoteDataStore()->key();
        QCOMPARE(
            onDisk.value(key + u'/' + Settings::keyName(Settings::QuilleryWeb_OAuth2AccessToken)),
            u"wizard-access"_s);
        wizardSession->setAccessToken(QString());
        wizardSession->setRefreshToken(QString());
        cleanup();
    }

    // The next start: the account is kept, and its library holds the tokens.
    StartupManager manager;
    manager.start(CommandLineOptions());
    m_window = manager.mainWindow();
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isLibraryLoaded(), 30000);
    OAuth2Session *session = ApplicationOAuth2::session();
    QTRY_COMPARE(session->accessToken(), u"wizard-access"_s);
    QCOMPARE(session->refreshToken(), u"wizard-refresh"_s);
}

// A computer without a browser: the desktop's opener (a stand-in named xdg-open, first in PATH)
// answers as the real one does then. A link clicked anywhere, here one without a report of its
// own, is not lost without a word.
void TestStartupManager::linkThatNoProgramOpensIsShownAndCopied()
{
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile opener(bin.filePath(u"xdg-open"_s));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto restore = qScopeGuard([path] {
        qputenv("PATH", path);
        DesktopLinkOpener::setFallbackReport({});
        for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
            QDesktopServices::unsetUrlHandler(scheme);
        delete qApp->findChild<DesktopLinkOpener *>();
    });
    DesktopLinkOpener::install();
    StartupManager::reportLinksNoProgramOpens();

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QUrl link(u"https://example.org/register?from=desktop"_s);
    QVERIFY(DesktopServices::openUrl(link));
    QMessageBox *notice = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((notice = window.findChild<QMessageBox *>()) != nullptr, 10000);
    QTRY_VERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(link.toDisplayString()));
    QCOMPARE(QGuiApplication::clipboard()->text(), link.toDisplayString());
    QPointer<QMessageBox> closing(notice);
    QTest::keyClick(notice, Qt::Key_Return);
    QTRY_VERIFY(closing.isNull());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestStartupManager)

#include "tst_StartupManager.moc"
