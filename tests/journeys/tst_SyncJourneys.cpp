#include "SyncJourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <sync/RemoteDataStore.h>
#include <shared/Notification.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FolderPresenter.h>
#include <ui/dialogs/sync/DocumentConflictResolutionDialog.h>

#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString account = u"reader@example.org"_s;
const QString passwordHash = u"0123abcd"_s;

const QString pollenTitle = u"Pollen Limitation in Alpine Meadows"_s;
const QString nestTitle = u"Nest Predation along Forest Edges"_s;
const QString riverTitle = u"Riverine Seed Transport after Floods"_s;

QJsonObject entry(const QString &title)
{
    return { { u"type"_s, u"JournalArticle"_s },
        { u"fields"_s, QJsonObject { { u"TitleField"_s, title } } } };
}

// The server's titles by document id.
QHash<quint64, QString> serverTitles(const SyncServiceStandIn &service)
{
    QHash<quint64, QString> titles;
    const QJsonArray documents = service.state(account).value(u"documents"_s).toArray();
    for (const QJsonValue &value : documents) {
        const QJsonObject document = value.toObject();
        titles.insert(document.value(u"id"_s).toVariant().toULongLong(),
            document.value(u"fields"_s).toObject().value(u"title"_s).toString());
    }
    return titles;
}

QStringList sortedServerTitles(const SyncServiceStandIn &service)
{
    QStringList titles = serverTitles(service).values();
    titles.sort();
    return titles;
}

// A click into the title's editor in the details pane, its text selected and replaced by typing.
void typeTitle(MainWindow *window, const QString &title)
{
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int details = tabs->indexOf(tabs->findChild<QWidget *>(u"metadataTab"_s));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(details).center());
    QWidget *field = editor->fieldEditor(Document::TitleField);
    QVERIFY(field);
    if (auto *scroll = qobject_cast<QScrollArea *>(
            field->parentWidget() ? field->parentWidget()->parentWidget() : nullptr))
        scroll->ensureWidgetVisible(field);
    auto *textEdit = qobject_cast<QTextEdit *>(field);
    QWidget *target = textEdit ? textEdit->viewport() : field;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, title);
}

// Selects the document by a click on its row and types its new title into the details pane;
// the edit is saved as the user clicks another row.
void retitle(Program &program, const QString &from, const QString &to, const QString &thenClick)
{
    MainWindow *window = program.window();
    const Document::Pointer document = libraryByTitle(window).value(from);
    QVERIFY(document);
    QVERIFY(clickTitle(program.table(), from));
    QTRY_COMPARE(window->detailsPane()->documentEditor()->document(), document);
    typeTitle(window, to);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(clickTitle(program.table(), thenClick));
    QTRY_COMPARE_WITH_TIMEOUT(document->fieldValue<QString>(Document::TitleField), to, 10000);
}

} // namespace

// The account's library synchronised from the window against the sync service's https
// stand-in: the first run fills the table, an edit in the details pane reaches the server, an
// edit made on both sides opens the conflict dialog, and a server nobody answers at leaves the
// library as it was with a notice in the notification bar.
class TestSyncJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void libraryIsSynchronised();
    void linksSelectWhatTheWebServiceNames();

private:
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_server;
    std::unique_ptr<SyncServiceStandIn> m_service;
};

void TestSyncJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(LoopbackTls::trustAuthority());
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
    m_service = std::make_unique<SyncServiceStandIn>(m_server.get());
    m_service->addAccount(account, passwordHash);
    m_service->acceptWithoutCredentials(account);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
    Settings::global()->setValue(Settings::QuilleryWeb_UserEmail, account, Settings::SessionOnly);
}

void TestSyncJourneys::libraryIsSynchronised()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    QStringList library;
    {
        Program program;
        QVERIFY(program.start());
        MainWindow *window = program.window();
        DocumentsView *table = program.table();
        QVERIFY(window->remoteDataStore());
        QVERIFY(clickSidebarEntry(window, u"All Documents"_s));

        // The server holds three documents: Synchronize Library brings them into the table.
        const quint64 pollen = m_service->addDocument(account, entry(pollenTitle));
        const quint64 nest = m_service->addDocument(account, entry(nestTitle));
        QVERIFY(pollen && nest && m_service->addDocument(account, entry(riverTitle)));
        QVERIFY(synchronizeLibrary(window));
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, 10000);
        QCOMPARE(shownTitles(table), sortedServerTitles(*m_service));
        QVERIFY(screenshot(window, u"sync-journey-filled.png"_s));

        // A title edited in the details pane reaches the server with the next run.
        const QString pollenEdited = u"Pollen Limitation in Subalpine Meadows"_s;
        retitle(program, pollenTitle, pollenEdited, riverTitle);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(synchronizeLibrary(window));
        QTRY_COMPARE_WITH_TIMEOUT(serverTitles(*m_service).value(pollen), pollenEdited, 10000);

        // Another client retitles the nest paper on the server while the window retitles it
        // too: the next run asks which version to keep, and the local one is kept.
        const QString nestServer = u"Nest Predation at Forest Edges"_s;
        const QString nestLocal = u"Nest Predation along Fragmented Forest Edges"_s;
        QVERIFY(m_service->editDocument(account, nest, { { u"TitleField"_s, nestServer } }));
        retitle(program, nestTitle, nestLocal, riverTitle);
        if (QTest::currentTestFailed())
            return;
        bool dialogShown = false;
        bool shotSaved = false;
        QTimer keepLocal;
        keepLocal.setInterval(100);
        connect(&keepLocal, &QTimer::timeout, this, [&] {
            auto *dialog
                = qobject_cast<DocumentConflictResolutionDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            auto *button = dialog->findChild<QPushButton *>(u"keepLocalVersionButton"_s);
            if (!button || !button->isEnabled())
                return;
            keepLocal.stop();
            dialogShown = true;
            QTest::qWait(300);
            shotSaved = dialog->grab().save(
                QCoreApplication::applicationDirPath() + u"/sync-journey-conflict.png"_s);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        keepLocal.start();
        QVERIFY(synchronizeLibrary(window));
        keepLocal.stop();
        QVERIFY(dialogShown);
        QVERIFY(shotSaved);
        QVERIFY(synchronizeLibrary(window));
        QTRY_COMPARE_WITH_TIMEOUT(serverTitles(*m_service).value(nest), nestLocal, 10000);
        QVERIFY(libraryByTitle(window).contains(nestLocal));
        QCOMPARE(shownTitles(table), sortedServerTitles(*m_service));
        QVERIFY(screenshot(window, u"sync-journey-resolved.png"_s));
        QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));
        library = shownTitles(table);
    }

    // The next start's server is a port nobody listens at: the notification bar tells the
    // user, and the library stays as it was.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 unused = probe.serverPort();
    probe.close();
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(unused), Settings::SessionOnly);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 3, 10000);
    QVERIFY(synchronizeLibrary(window));
    auto *bar = window->findChild<NotificationBar *>();
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification()
            && bar->currentNotification()->text().contains(u"Unable to connect"_s),
        20000);
    QVERIFY(screenshot(window, u"sync-journey-unreachable.png"_s));
    QCOMPARE(shownTitles(program.table()), library);
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
}

// Links from the web site name groups, folders and documents by the web service's ids: each
// selects what it names, and a document the library does not hold yet is fetched first.
void TestSyncJourneys::linksSelectWhatTheWebServiceNames()
{
    useDataDirectory(m_home.filePath(u"linked"_s));
    const quint64 team = m_service->addGroup(account, u"Field Team"_s);
    const quint64 transects = m_service->addFolder(account, team, u"Transects"_s);
    const quint64 inFolder
        = m_service->addDocument(account, entry(u"Transect Counts of Moths"_s), team, { transects });
    const quint64 own = m_service->addDocument(account, entry(u"Seed Banks of Fallow Fields"_s));
    QVERIFY(team && transects && inFolder && own);

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    RemoteDataStore *store = window->remoteDataStore();
    QVERIFY(store);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(synchronizeLibrary(window));
    QTRY_VERIFY_WITH_TIMEOUT(store->groupFromRemoteId(team) && store->folderFromRemoteId(transects)
            && store->documentFromRemoteId(own) && store->documentFromRemoteId(inFolder),
        10000);
    const auto shown = [window] { return window->folderPresenter()->currentFilter(); };

    window->handleLink(u"quillery://group/%1"_s.arg(team));
    QTRY_COMPARE(shown(), static_cast<Filter *>(store->groupFromRemoteId(team)));
    window->handleLink(u"quillery://library/folder/%1"_s.arg(transects));
    QTRY_COMPARE(shown(), static_cast<Filter *>(store->folderFromRemoteId(transects)));
    window->handleLink(u"quillery://library/document/%1"_s.arg(own));
    QTRY_COMPARE(window->selectedDocuments(),
        QList<Document::Pointer> { store->documentFromRemoteId(own) });
    window->handleLink(u"quillery://group/%1/document/%2"_s.arg(team).arg(inFolder));
    QTRY_COMPARE(window->selectedDocuments(),
        QList<Document::Pointer> { store->documentFromRemoteId(inFolder) });
    QCOMPARE(shown(), static_cast<Filter *>(store->groupFromRemoteId(team)));

    // Added on the server since the run: the link has it fetched, then selected.
    const quint64 later = m_service->addDocument(account, entry(u"Moth Flight at Dusk"_s));
    QVERIFY(later);
    window->handleLink(u"quillery://library/document/%1"_s.arg(later));
    QTRY_VERIFY_WITH_TIMEOUT(store->documentFromRemoteId(later), 20000);
    QTRY_COMPARE(window->selectedDocuments(),
        QList<Document::Pointer> { store->documentFromRemoteId(later) });
    QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSyncJourneys)
#include "tst_SyncJourneys.moc"
