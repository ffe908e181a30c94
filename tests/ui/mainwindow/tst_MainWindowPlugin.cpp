/*
 * Plays the word processor plug-in against a real main window and checks what the window shows and
 * what goes back as the answer. Some tests emit a request straight on the plug-in server, others
 * post JSON to the local HTTP server and follow the reply. Both take a connection id, and the
 * server's activeConnection() is expected to be -1 again once a request is answered, refused or
 * cancelled. openWindow() first writes a library of four documents, d0 to d3, then opens the
 * window on it and collects its warnings in m_warnings. A reply stays unfinished while the user
 * decides, so the tests act as that user before they wait for it.
 */
#include "FakeDataStore.h"
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <citationFormat/CslStyles.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <data/store/UnionDataStore.h>
#include <httpServer/HttpServerSecret.h>
#include <openapi/OpenApiQueryFactory.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/PluginServer.h>
#include <wordProcessorIntegration/widgets/CitationEditor.h>
#include <wordProcessorIntegration/widgets/DocumentListEdit.h>
#include <wordProcessorIntegration/widgets/ImportReferencesDialog.h>
#include <wordProcessorIntegration/widgets/PluginWidgetWindows.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

#include <shared/Notification.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These ids belong to styles in the test data directory that initTestCase() installs. Alpha serves
// as the window's own style, beta as the plug-in's and gamma as the one picked.
const QString alphaStyle = u"http://styles.example/alpha"_s;
const QString betaStyle = u"http://styles.example/beta"_s;
const QString gammaStyle = u"http://styles.example/gamma"_s;
// Well formed, but no document of the test library carries it.
const QString unknownUuid = u"{0badc0de-0000-4000-8000-000000000000}"_s;

// Fills the data location through a store of its own. The store is a local object, so it is gone
// before openWindow() opens the window on the same library.
void writeLibrary(int count)
{
    LocalDataStore store;
    // Wait() counts signals that arrive after it starts, so this relies on open() reporting back
    // from the event loop and not from within the call.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    store.libraryGroup()->addDocuments(titledDocuments(count));
    // Commits the added documents before the store is destroyed at the end of the function.
    store.commitAutoTransaction();
}

// One call to the window's warning handler, kept so that tests can check the words without a
// message box.
struct Warning
{
    // Tells the two kinds apart: a warning about a plug-in's request comes without a parent
    // widget, one about the user's click on Cite comes with one.
    bool withParent = false;
    QString title;
    QString text;
};

class TestMainWindowPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void documentRequestShowsTheCitationActions_data();
    void documentRequestShowsTheCitationActions();
    void citedDocumentsAreSelectedAndMissingOnesReported_data();
    void citedDocumentsAreSelectedAndMissingOnesReported();
    void documentsFromTwoGroupsAreRefused();
    void citeWaitsForASelection();
    void cancelAnswersWithAnEmptyCluster();
    void styleRequestPreviewsThenRestoresTheWindowStyle_data();
    void styleRequestPreviewsThenRestoresTheWindowStyle();
    void getMoreStylesWithoutTheServiceSaysSo();
    void requestsOverTheLocalServerReachTheWindow();
    void editorHandsTheRequestToTheWindowList();
    void pluginLeavingWithdrawsTheWindowListOffer();
    void newSearchEngineCancelsTheEditorAndBuildsANewOne();
    void closingTheWindowCancelsTheEditor();
    void importQuestionAnswersThroughTheServer_data();
    void importQuestionAnswersThroughTheServer();

private:
    MainWindow *openWindow();
    // The library documents titled d0, d1 ... by number.
    Document::Pointer document(int number) const;
    QList<Document::Pointer> selectedDocuments() const;
    void request(const QString &text);
    QNetworkReply *post(const QString &path, const QJsonObject &body);
    // Asks for a citation over the local server and waits for the citation editor.
    CitationEditor *chooseInEditor(std::unique_ptr<QNetworkReply> *reply);
    // The UUIDs, without braces, of the documents the answer to a citation request cites.
    static QStringList citedUuids(QNetworkReply *reply);

    // Turns null when the window is deleted, which is how the tests and cleanup() learn that
    // closing has finished.
    QPointer<MainWindow> m_window;
    // Set by the test with two groups alone. The window's union store refers to it without owning
    // it, so it must be taken out there before it is freed.
    std::unique_ptr<FakeDataStore> m_otherStore;
    // Built with a plain pointer to m_otherStore, hence declared after it and released before it.
    std::unique_ptr<Group> m_sharedGroup;
    QList<Warning> m_warnings;
    QNetworkAccessManager m_network;
};

} // namespace

void TestMainWindowPlugin::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    // Points the style list at the test's own styles, so ids and names such as "Alpha Style" do
    // not depend on what the machine has installed.
    CslStyles::setSystemStylesDirectory(QFINDTESTDATA("data/styles"));
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowPlugin::init()
{
    MainWindowTestSupport::emptyDataLocation();
    m_warnings.clear();
}

// The order matters: take the extra store out of the window's union, let the window go, and then
// free the group and the store it points to. Freed earlier, they would leave the window with
// dangling pointers.
void TestMainWindowPlugin::cleanup()
{
    // Already null when the test closed the window itself.
    if (m_window) {
        if (m_otherStore)
            static_cast<UnionDataStore *>(m_window->dataStore())
                ->removeDataStore(m_otherStore.get());
        m_window->close();
        // The window is deleted some time after close(), so the event loop has to run until the
        // pointer is null.
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    }
    m_sharedGroup.reset();
    m_otherStore.reset();
}

// The library has to be on disk before the window opens, since the window loads it from there.
// Tests that post requests depend on the local server this window runs.
MainWindow *TestMainWindowPlugin::openWindow()
{
    writeLibrary(4);
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    // Takes the place of the message box, which would otherwise stop the test until somebody
    // closed it. The handler captures this object and keeps whether there was a parent, not the
    // pointer.
    window->setWarningHandler([this](QWidget *parent, const QString &title, const QString &text) {
        m_warnings.append({ parent != nullptr, title, text });
    });
    return window;
}

// Looks in the window's own store, so the result is the very object the window selects and cites
// and can be compared by pointer. A number outside the library gives a null pointer.
Document::Pointer TestMainWindowPlugin::document(int number) const
{
    const QList<Document::Pointer> documents = m_window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<QString>(Document::TitleField) == u"d%1"_s.arg(number))
            return document;
    }
    return {};
}

QList<Document::Pointer> TestMainWindowPlugin::selectedDocuments() const
{
    return m_window->selectedDocuments();
}

// Emits a request as if a plug-in had sent it, without HTTP, under a fresh connection id. The text
// is a list parted by semicolons: the Send text, the Cancel text, then the UUIDs already cited, as
// in "Cite;Cancel;{uuid}".
void TestMainWindowPlugin::request(const QString &text)
{
    m_window->pluginServer()->emitRequestCitation(
        text, m_window->pluginServer()->nextConnectionId());
}

// Sends a request as a plug-in would, with the secret read from the file that belongs to the port
// in the settings. The caller owns the reply, which makes progress only while the event loop runs,
// so checks on it have to wait with QTRY_VERIFY.
QNetworkReply *TestMainWindowPlugin::post(const QString &path, const QJsonObject &body)
{
    const int port = Settings::global()->value(Settings::General_HttpServerPort).toInt();
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(quint16(port))));
    return m_network.post(request, QJsonDocument(body).toJson());
}

// Hands the reply over through the pointer because it is still open on return: it finishes when
// the user cites or cancels. The editor stays the property of the plug-in's windows. A null result
// means that it did not appear in time, and callers check for that first.
CitationEditor *TestMainWindowPlugin::chooseInEditor(std::unique_ptr<QNetworkReply> *reply)
{
    reply->reset(post(u"/citation/choose/interactive"_s,
        { { u"citationEditorHint"_s, u"Choose"_s }, { u"sourceWindowId"_s, 7 } }));
    const auto *windows = dynamic_cast<PluginWidgetWindows *>(m_window->pluginServer()->windows());
    if (!windows)
        return nullptr;
    // QTest::qWaitFor() gives a result to act on, whereas the QTRY macros return without a value
    // on failure and so cannot be used in a function that returns a pointer.
    if (!QTest::qWaitFor(
            [windows] {
                return windows->citationEditor() && windows->citationEditor()->isVisible();
            },
            10000))
        return nullptr;
    return windows->citationEditor();
}

// Reading empties the reply, so this works once per answer. A body without the expected keys gives
// an empty list, just like an answer that cites nothing.
QStringList TestMainWindowPlugin::citedUuids(QNetworkReply *reply)
{
    const QJsonArray items = QJsonDocument::fromJson(reply->readAll())
                                 .object()
                                 .value(u"citationCluster"_s)
                                 .toObject()
                                 .value(u"citationItems"_s)
                                 .toArray();
    QStringList uuids;
    for (const QJsonValue &item : items) {
        const QString uri = item.toObject().value(u"uris"_s).toArray().first().toString();
        // Takes what follows the marker: a URI ending in "/documents/?uuid=12ab" gives "12ab", and
        // one without the marker gives an empty string.
        uuids << uri.section(u"/documents/?uuid="_s, 1);
    }
    return uuids;
}

void TestMainWindowPlugin::documentRequestShowsTheCitationActions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("sendText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<bool>("macLook");

    // The line separator character, expected in the action's text wherever the request has a line
    // break.
    const QString lineSeparator(QChar(0x2028));
    QTest::newRow("send and cancel texts")
        << u"Insert;Never mind"_s << true << u"Insert"_s << u"Never mind"_s << false;
    // The request carries a backslash and the letter n, two characters, and not a real line break.
    QTest::newRow("line breaks in both texts")
        << u"Send Citation to\\nOpenOffice Writer;Stop\\nnow"_s << true
        << u"Send Citation to"_s + lineSeparator + u"OpenOffice Writer"_s
        << u"Stop"_s + lineSeparator + u"now"_s << false;
    // In the Mac look this exact Send text brings the plain Cite and Cancel, so even the request's
    // own "Stop" gives way. The next row shows that other texts are kept.
    QTest::newRow("office suite's texts in the Mac look")
        << u"Send Citation to\\nOpenOffice Writer;Stop"_s << true << u"Cite"_s << u"Cancel"_s
        << true;
    QTest::newRow("other texts in the Mac look")
        << u"Insert\\nhere;Stop"_s << true << u"Insert"_s + lineSeparator + u"here"_s << u"Stop"_s
        << true;
    // Splits into two empty items. Two are enough for a request, so both actions appear, without a
    // text.
    QTest::newRow("empty texts kept") << u";"_s << true << QString() << QString() << false;
    // With no second item there is no Cancel text, so the actions stay hidden and keep their
    // default texts.
    QTest::newRow("one item is ignored")
        << u"Insert"_s << false << u"Cite"_s << u"Cancel"_s << false;
}

void TestMainWindowPlugin::documentRequestShowsTheCitationActions()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QFETCH(QString, sendText);
    QFETCH(QString, cancelText);
    QFETCH(bool, macLook);

    MainWindow *window = openWindow();
    const Platform::OperatingSystem look = Platform::stylingOperatingSystem();
    // The look is shared by the whole program. A failed check returns from the function at once,
    // and the guard puts the look back in that case too.
    const auto restoreLook = qScopeGuard([look] { Platform::setStylingOperatingSystem(look); });
    if (macLook)
        Platform::setStylingOperatingSystem(Platform::Mac);
    QAction *send = window->action(ActionFactory::SendCitation);
    QAction *cancel = window->action(ActionFactory::CancelCitation);
    QVERIFY(!send->isVisible());
    QVERIFY(!cancel->isVisible());
    // Minimised first to show that a request brings the window back, which the row with the
    // ignored text expects as well.
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());

    // Takes effect within the call, so the checks that follow need no waiting.
    request(text);
    QVERIFY(!window->isMinimized());
    QCOMPARE(send->isVisible(), shown);
    QCOMPARE(cancel->isVisible(), shown);
    QCOMPARE(send->text(), sendText);
    QCOMPARE(cancel->text(), cancelText);
    QVERIFY(selectedDocuments().isEmpty());
    QVERIFY(m_warnings.isEmpty());
}

// In the "cited" column "d1" stands for the UUID of document d1 as stored and "D2" for that of d2
// without braces and in upper case. Other entries go into the request as they are.
void TestMainWindowPlugin::citedDocumentsAreSelectedAndMissingOnesReported_data()
{
    QTest::addColumn<QStringList>("cited");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("missing");

    QTest::newRow("all found") << QStringList { u"d1"_s, u"d3"_s } << QList<int> { 1, 3 }
                               << QString();
    QTest::newRow("without braces, upper case")
        << QStringList { u"D2"_s } << QList<int> { 2 } << QString();
    QTest::newRow("one missing") << QStringList { u"d0"_s, unknownUuid } << QList<int> { 0 }
                                 << unknownUuid;
    // Asked for as 1111... and then 0bad..., the two are reported the other way round, one on a
    // line.
    QTest::newRow("missing in reverse order")
        << QStringList { u"{11111111-1111-4111-8111-111111111111}"_s, unknownUuid } << QList<int>()
        << unknownUuid + u"\n{11111111-1111-4111-8111-111111111111}"_s;
    // Text that is no UUID is reported word for word, and the document named after it is still
    // found and selected.
    QTest::newRow("not a UUID is only reported") << QStringList { u"<b>1 OR 1=1</b>"_s, u"d0"_s }
                                                 << QList<int> { 0 } << u"<b>1 OR 1=1</b>"_s;
}

void TestMainWindowPlugin::citedDocumentsAreSelectedAndMissingOnesReported()
{
    QFETCH(QStringList, cited);
    QFETCH(QList<int>, selected);
    QFETCH(QString, missing);

    openWindow();
    QStringList items = { u"Cite"_s, u"Cancel"_s };
    for (const QString &item : std::as_const(cited)) {
        if (item.startsWith(u'd')) {
            items << document(item.mid(1).toInt())->uuid();
        } else if (item.startsWith(u'D')) {
            const QString uuid = document(item.mid(1).toInt())->uuid();
            // Drops the first and last character, the braces: 38 characters become 36.
            items << uuid.mid(1, uuid.size() - 2).toUpper();
        } else {
            items << item;
        }
    }
    request(items.join(u';'));

    QList<Document::Pointer> expected;
    for (const int number : std::as_const(selected))
        expected << document(number);
    QList<Document::Pointer> actual = selectedDocuments();
    const auto byUuid = [](const Document::Pointer &a, const Document::Pointer &b) {
        return a->uuid() < b->uuid();
    };
    // Both lists are sorted alike because the order of the selection is not part of what is
    // expected.
    std::sort(expected.begin(), expected.end(), byUuid);
    std::sort(actual.begin(), actual.end(), byUuid);
    QCOMPARE(actual, expected);
    // Expected in the row without a single match too: the user can still pick other documents and
    // cite them.
    QVERIFY(m_window->action(ActionFactory::SendCitation)->isVisible());

    if (missing.isEmpty()) {
        QVERIFY(m_warnings.isEmpty());
    } else {
        QCOMPARE(m_warnings.size(), 1);
        QCOMPARE(m_warnings.first().title, u"Documents not found"_s);
        QCOMPARE(m_warnings.first().text, u"Couldn't find documents: "_s + missing);
        QVERIFY(!m_warnings.first().withParent);
    }
}

// Document d0 is in the library alone, while d1 is also put into a group of a second store. Naming
// both must be refused, and naming d0 by itself must work.
void TestMainWindowPlugin::documentsFromTwoGroupsAreRefused()
{
    MainWindow *window = openWindow();
    // A second store whose group also holds d1, as a shared group would.
    m_otherStore = std::make_unique<FakeDataStore>(u"shared"_s);
    m_sharedGroup = std::make_unique<Group>(u"Lab"_s, nullptr, m_otherStore.get());
    m_sharedGroup->addDocuments({ document(1) });
    m_otherStore->setGroups({ m_sharedGroup.get() });
    // The window has to know the second store before the request arrives. cleanup() takes it out
    // again.
    static_cast<UnionDataStore *>(window->dataStore())->addDataStore(m_otherStore.get());

    QSignalSpy answers(window->pluginServer(), &PluginServer::citationClusterUpdated);
    request(u"Cite;Cancel;%1;%2"_s.arg(document(0)->uuid(), document(1)->uuid()));

    QCOMPARE(m_warnings.size(), 1);
    QCOMPARE(m_warnings.first().title, u"Documents in multiple groups"_s);
    QCOMPARE(answers.size(), 1);
    // The refusal still sends an answer, an empty cluster, so the plug-in is not left waiting.
    QVERIFY(answers.first().first().value<CitationCluster::Pointer>()->documents().isEmpty());
    QVERIFY(!window->action(ActionFactory::SendCitation)->isVisible());
    // With the connection freed, the next request can be taken.
    QCOMPARE(window->pluginServer()->activeConnection(), -1);

    // Documents of one group only still go through.
    m_warnings.clear();
    request(u"Cite;Cancel;%1"_s.arg(document(0)->uuid()));
    QVERIFY(m_warnings.isEmpty());
    QVERIFY(window->action(ActionFactory::SendCitation)->isVisible());
}

// Cite with nothing selected warns and keeps the request open, so the same request can be answered
// once documents are selected.
void TestMainWindowPlugin::citeWaitsForASelection()
{
    MainWindow *window = openWindow();
    QSignalSpy answers(window->pluginServer(), &PluginServer::citationClusterUpdated);
    request(u"Cite;Cancel"_s);
    QAction *send = window->action(ActionFactory::SendCitation);

    send->trigger();
    QCOMPARE(m_warnings.size(), 1);
    QCOMPARE(m_warnings.first().text, u"Please select the documents you wish to cite."_s);
    QVERIFY(m_warnings.first().withParent);
    // No answer has gone out and the action is still there, which makes the second trigger below
    // possible.
    QCOMPARE(answers.size(), 0);
    QVERIFY(send->isVisible());

    // Stands in for the user's selection of two rows.
    QVERIFY(window->highlightAndScrollTo({ document(2), document(0) }));
    send->trigger();
    QCOMPARE(answers.size(), 1);
    const auto cluster = answers.first().first().value<CitationCluster::Pointer>();
    const QList<Document::Pointer> cited = cluster->documents(); // a copy: one list to walk
    // Compared as sets, since the order in which the documents are cited is left open.
    QCOMPARE(QSet<Document::Pointer>(cited.cbegin(), cited.cend()),
        QSet<Document::Pointer>({ document(0), document(2) }));
    QVERIFY(!send->isVisible());
    QVERIFY(!window->action(ActionFactory::CancelCitation)->isVisible());
}

// The request names d1, so d1 is selected. The answer to Cancel must be empty all the same and not
// carry that selection.
void TestMainWindowPlugin::cancelAnswersWithAnEmptyCluster()
{
    MainWindow *window = openWindow();
    QSignalSpy answers(window->pluginServer(), &PluginServer::citationClusterUpdated);
    request(u"Cite;Cancel;%1"_s.arg(document(1)->uuid()));
    QCOMPARE(selectedDocuments(), QList<Document::Pointer>({ document(1) }));

    window->action(ActionFactory::CancelCitation)->trigger();
    QCOMPARE(answers.size(), 1);
    QVERIFY(answers.first().first().value<CitationCluster::Pointer>()->documents().isEmpty());
    QVERIFY(!window->action(ActionFactory::CancelCitation)->isVisible());
    QCOMPARE(window->pluginServer()->activeConnection(), -1);

    // A request still waiting when the window goes is cancelled, not left hanging.
    request(u"Cite;Cancel"_s);
    // The server goes with the window, but the spy is a local that keeps what it recorded. The
    // second answer, after the one from Cancel, can therefore be read once the window is gone.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    QCOMPARE(answers.size(), 2);
    QVERIFY(answers.last().first().value<CitationCluster::Pointer>()->documents().isEmpty());
}

// "previewed" is the style in force while the dialog is open, "answer" the one sent to the plug-in
// when it closes. An empty "picked" means that the dialog is closed without a choice.
void TestMainWindowPlugin::styleRequestPreviewsThenRestoresTheWindowStyle_data()
{
    QTest::addColumn<QString>("pluginStyle");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("previewed");
    QTest::addColumn<QString>("answer");

    QTest::newRow("closed as opened") << betaStyle << QString() << betaStyle << betaStyle;
    QTest::newRow("another style picked") << betaStyle << gammaStyle << betaStyle << gammaStyle;
    QTest::newRow("the window's own style") << alphaStyle << QString() << alphaStyle << alphaStyle;
    // A style that is not installed cannot be previewed: the window's alpha stays in force and is
    // sent as the answer.
    QTest::newRow("style not installed")
        << u"http://styles.example/not-installed"_s << QString() << alphaStyle << alphaStyle;
}

void TestMainWindowPlugin::styleRequestPreviewsThenRestoresTheWindowStyle()
{
    QFETCH(QString, pluginStyle);
    QFETCH(QString, picked);
    QFETCH(QString, previewed);
    QFETCH(QString, answer);

    MainWindow *window = openWindow();
    CslStyles *styles = CslStyles::instance();
    // Gives the window a style of its own, which must be back in force once the dialog is closed.
    QVERIFY(styles->setSelectedStyleId(alphaStyle, true, true));
    QSignalSpy answers(window->pluginServer(), &PluginServer::citationStyleSelected);

    window->pluginServer()->emitRequestCitationStyle(
        pluginStyle, window->pluginServer()->nextConnectionId());
    CitationStyleDialog *dialog = window->citationStyleDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(styles->selectedStyleId(), previewed);
    // The dialog remembers the window's style while another one is previewed.
    QCOMPARE(dialog->previousStyleId(), alphaStyle);

    if (!picked.isEmpty()) {
        auto *list = dialog->findChild<QListView *>(u"styleNameList"_s);
        // Finds the row by the style's id, not by its name or place in the list. It starts at the
        // first row and asks for one exact match.
        const QModelIndexList rows = list->model()->match(
            list->model()->index(0, 0), CslStyles::StyleIdRole, picked, 1, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        // An item view gets its mouse events through its viewport, and visualRect() is given in
        // the viewport's coordinates.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
        QCOMPARE(styles->selectedStyleId(), picked);
        // Picking changes the preview at once, while the answer waits for Done.
        QCOMPARE(answers.size(), 0);
    }
    dialog->findChild<QPushButton *>(u"doneButton"_s)->click();

    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.first().first().toString(), answer);
    // Both the style in force and the stored setting are the window's again, even in the row that
    // sends gamma to the plug-in.
    QCOMPARE(styles->selectedStyleId(), alphaStyle);
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), alphaStyle);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(window->documentsModel()->citationHeader(), u"Formatted Citation - Alpha Style"_s);

    // Closing the dialog from the menu later sends nothing to the plug-in.
    window->showCitationStyleDialog(CitationStyleDialog::InstalledTab);
    // The same dialog object is used again, so a request still remembered from the first run would
    // show up here as a second answer.
    dialog->findChild<QPushButton *>(u"doneButton"_s)->click();
    QCOMPARE(answers.size(), 1);
}

// Without a style service to reach, the first visit of Get More Styles, its field empty, says
// so rather than show an empty list without a word.
void TestMainWindowPlugin::getMoreStylesWithoutTheServiceSaysSo()
{
    quint16 closedPort = 0;
    {
        // Listening without naming a port lets the system choose a free one. The socket closes at
        // the end of the block, which leaves a port where connections are refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(closedPort);
    // Server and port are shared by the whole program and are put back to empty and 0 even if a
    // check fails.
    const auto restore = qScopeGuard([] {
        OpenApiQueryFactory::setOpenApiServer(QString());
        OpenApiQueryFactory::setOpenApiPort(0);
    });
    MainWindow *window = openWindow();
    window->showCitationStyleDialog(CitationStyleDialog::GetMoreStylesTab);
    CitationStyleDialog *dialog = window->citationStyleDialog();
    QVERIFY(dialog);
    auto *bar = dialog->findChild<NotificationBar *>(u"moreStyles_notificationBar"_s);
    QVERIFY(bar);
    // The bar holds no notification until the request has failed, so the test waits for one before
    // it reads the text.
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification(), 20000);
    QCOMPARE(bar->currentNotification()->text(),
        u"Unable to connect to Quillery. Please check your network connection."_s);
    // The failed search must not be left counted as running.
    QCOMPARE(dialog->pendingSearches(), 0);
    dialog->findChild<QPushButton *>(u"doneButton"_s)->click();
}

// Takes one window through several requests in turn: a citation, a style request refused in the
// meantime, the same style request once the citation is sent, and a style's name.
void TestMainWindowPlugin::requestsOverTheLocalServerReachTheWindow()
{
    MainWindow *window = openWindow();
    // The plug-ins' side shares the window's duplicate finder.
    QVERIFY(window->pluginServer()->duplicateDocumentsFinder());
    QVERIFY(CslStyles::instance()->setSelectedStyleId(alphaStyle, true, true));

    // The request opens the citation editor over the word processor, not the window's list.
    std::unique_ptr<QNetworkReply> choose;
    CitationEditor *editor = chooseInEditor(&choose);
    QVERIFY(editor);
    // The editor has no parent and stays on top, so it can stand over the word processor, another
    // program's window.
    QVERIFY(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!editor->parentWidget());
    QVERIFY(!window->action(ActionFactory::SendCitation)->isVisible());
    // The reply has to wait for the user. An early finish would mean an answer that nobody gave.
    QVERIFY(!choose->isFinished());

    // One interactive request at a time.
    std::unique_ptr<QNetworkReply> busy(
        post(u"/citationStyle/choose/interactive"_s, { { u"currentStyleUrl"_s, betaStyle } }));
    // The refusal arrives without any action by the user, while the citation request stays open.
    QTRY_VERIFY(busy->isFinished());
    QCOMPARE(busy->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    QCOMPARE(QJsonDocument::fromJson(busy->readAll()).object().value(u"error"_s).toString(),
        u"Quillery is busy"_s);
    // The dialog may not exist yet or may be hidden. Either shows that the refused request opened
    // nothing.
    QVERIFY(!window->citationStyleDialog() || !window->citationStyleDialog()->isVisible());

    // The user types a word of a title; the window's search engine suggests the document.
    auto *edit = editor->findChild<DocumentListEdit *>(u"referencesEdit"_s);
    auto *suggestions = editor->findChild<QListView *>(u"searchResultsList"_s);
    QTest::keyClicks(edit, u"d3"_s);
    // Return is pressed only after the single suggestion is listed, because the first press is
    // meant to take it.
    QTRY_VERIFY_WITH_TIMEOUT(
        suggestions->isVisible() && suggestions->model()->rowCount() == 1, 30000);
    // Leaves a picture of the editor in the current directory. The result of save() is not
    // checked, so a failure there does not fail the test.
    editor->grab().save(QDir::current().filePath(u"main-window-citation-editor.png"_s));
    QTest::keyClick(edit, Qt::Key_Return); // chooses the suggestion
    QVERIFY(!choose->isFinished());
    QTest::keyClick(edit, Qt::Key_Return); // sends the citation
    QTRY_VERIFY(choose->isFinished());
    QCOMPARE(choose->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The URIs in the answer carry bare UUIDs, so the braces are taken off the expected one as
    // well.
    QCOMPARE(citedUuids(choose.get()),
        QStringList { CitationCluster::stripUuidBrackets(document(3)->uuid()) });
    QTRY_VERIFY(editor->isHidden());
    QCOMPARE(window->pluginServer()->activeConnection(), -1);

    // The same request that got 503 before is taken now that the connection is free.
    std::unique_ptr<QNetworkReply> style(
        post(u"/citationStyle/choose/interactive"_s, { { u"currentStyleUrl"_s, betaStyle } }));
    QTRY_VERIFY(window->citationStyleDialog() && window->citationStyleDialog()->isVisible());
    window->citationStyleDialog()->findChild<QPushButton *>(u"doneButton"_s)->click();
    QTRY_VERIFY(style->isFinished());
    QCOMPARE(style->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Done without picking a style sends back the one the request named.
    QCOMPARE(QJsonDocument::fromJson(style->readAll()).object(),
        QJsonObject({ { u"citationStyleUrl"_s, betaStyle } }));
    QCOMPARE(CslStyles::instance()->selectedStyleId(), alphaStyle);

    // This is answered from the installed styles and needs no dialog, so no user action comes
    // before the wait.
    std::unique_ptr<QNetworkReply> name(
        post(u"/citationStyle/getNameFromUrl"_s, { { u"citationStyleUrl"_s, gammaStyle } }));
    QTRY_VERIFY(name->isFinished());
    QCOMPARE(QJsonDocument::fromJson(name->readAll()).object(),
        QJsonObject({ { u"citationStyleName"_s, u"Gamma Style"_s } }));
}

// The button in the editor moves a request to the window's list without answering it. Cite in the
// window then completes the reply to the very same request.
void TestMainWindowPlugin::editorHandsTheRequestToTheWindowList()
{
    MainWindow *window = openWindow();
    std::unique_ptr<QNetworkReply> choose;
    CitationEditor *editor = chooseInEditor(&choose);
    QVERIFY(editor);

    editor->findChild<QPushButton *>(u"gotoQuilleryButton"_s)->click();
    QAction *send = window->action(ActionFactory::SendCitation);
    QVERIFY(send->isVisible());
    QTRY_VERIFY(editor->isHidden());
    // The editor hides because the request was handed over, not cancelled, so the reply must still
    // be open.
    QVERIFY(!choose->isFinished());

    QVERIFY(window->highlightAndScrollTo({ document(1) }));
    // Works on the window's selection, which the line above has just set to d1.
    send->trigger();
    QTRY_VERIFY(choose->isFinished());
    QCOMPARE(choose->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(citedUuids(choose.get()),
        QStringList { CitationCluster::stripUuidBrackets(document(1)->uuid()) });
    QCOMPARE(window->pluginServer()->activeConnection(), -1);
}

// The word processor stops waiting while the user picks references in the window: Cite and
// Cancel go with it, or Cite would answer nobody, or a later request with these references.
void TestMainWindowPlugin::pluginLeavingWithdrawsTheWindowListOffer()
{
    MainWindow *window = openWindow();
    std::unique_ptr<QNetworkReply> left;
    CitationEditor *editor = chooseInEditor(&left);
    QVERIFY(editor);
    editor->findChild<QPushButton *>(u"gotoQuilleryButton"_s)->click();
    QAction *send = window->action(ActionFactory::SendCitation);
    QAction *cancel = window->action(ActionFactory::CancelCitation);
    QVERIFY(send->isVisible());

    // Has to be announced before abort(), as the message comes while the server handles the closed
    // connection. The test also fails if the message does not appear.
    QTest::ignoreMessage(QtWarningMsg,
        "Connection closed before response could be delivered: "
        "\"/citation/choose/interactive\"");
    left->abort();
    // The server learns of the closed connection through the event loop, so the action disappears
    // a little later.
    QTRY_VERIFY(!send->isVisible());
    QVERIFY(!cancel->isVisible());
    QCOMPARE(window->pluginServer()->activeConnection(), -1);

    // The next request opens the editor over the word processor again.
    std::unique_ptr<QNetworkReply> next;
    // Shows that the withdrawn request left nothing behind: the editor opens again and the new
    // reply waits for the user.
    QVERIFY(chooseInEditor(&next));
    QVERIFY(!send->isVisible());
    QVERIFY(!next->isFinished());
}

// The editor searches with the window's engine, so setting one, even the same one, drops the
// editor. The open request gets an ordinary 200 reply with nothing cited, and the next request
// gets a new editor.
void TestMainWindowPlugin::newSearchEngineCancelsTheEditorAndBuildsANewOne()
{
    MainWindow *window = openWindow();
    std::unique_ptr<QNetworkReply> first;
    // A guarded pointer, since the test waits for this editor to be deleted.
    QPointer<CitationEditor> editor = chooseInEditor(&first);
    QVERIFY(editor);

    window->setSearchEngine(window->searchEngine());
    QTRY_VERIFY(first->isFinished());
    QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(citedUuids(first.get()).isEmpty());
    QCOMPARE(window->pluginServer()->activeConnection(), -1);
    // Deletion comes later than the answer, hence the wait. A plain pointer would be left dangling
    // here.
    QTRY_VERIFY(editor.isNull());

    std::unique_ptr<QNetworkReply> second;
    QVERIFY(chooseInEditor(&second));
    QVERIFY(!second->isFinished());
}

// Closing the window while the editor is open must answer the request once, with an empty cluster.
void TestMainWindowPlugin::closingTheWindowCancelsTheEditor()
{
    openWindow();
    std::unique_ptr<QNetworkReply> choose;
    QVERIFY(chooseInEditor(&choose));
    // Created after the editor is up and before close(), so it records what closing sends and can
    // be read after the server is gone.
    QSignalSpy answers(m_window->pluginServer(), &PluginServer::citationClusterUpdated);
    m_window->close();
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    QCOMPARE(answers.size(), 1);
    QVERIFY(answers.first().first().value<CitationCluster::Pointer>()->citations().isEmpty());
}

void TestMainWindowPlugin::importQuestionAnswersThroughTheServer_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed into the library") << true;
    QTest::newRow("refused") << false;
}

// Asks the question on the server directly. Ok must emit importAccepted once and Cancel
// importRejected once, and the connection is free afterwards in both cases.
void TestMainWindowPlugin::importQuestionAnswersThroughTheServer()
{
    QFETCH(bool, confirm);

    MainWindow *window = openWindow();
    PluginServer *server = window->pluginServer();
    QSignalSpy accepted(server, &PluginServer::importAccepted);
    QSignalSpy rejected(server, &PluginServer::importRejected);
    server->promptToImportReferences(titledDocuments(2), server->nextConnectionId());
    const auto *windows = dynamic_cast<PluginWidgetWindows *>(server->windows());
    // The cast gives null if the server works with some other kind of windows, and the dialog
    // could not be reached then.
    QVERIFY(windows);
    ImportReferencesDialog *dialog = windows->importReferencesDialog();
    QVERIFY(dialog && dialog->isVisible());
    // Like the citation editor, it stands on its own and not over the main window.
    QVERIFY(!dialog->parentWidget());
    // The groups offered are those of the window's library.
    QCOMPARE(dialog->findChild<QComboBox *>(u"folderComboBox"_s)->itemText(0), u"My Library"_s);

    dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)
        ->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
    // The click is handled within the call, so the counts can be checked without waiting.
    QCOMPARE(accepted.size(), confirm ? 1 : 0);
    QCOMPARE(rejected.size(), confirm ? 0 : 1);
    if (confirm) {
        // The signal carries a Filter pointer, so the library group is converted to the same type
        // before the two are compared. The combo box was left on its first entry, the library.
        QCOMPARE(accepted.first().first().value<Filter *>(),
            static_cast<Filter *>(window->dataStore()->libraryGroup()));
    }
    QCOMPARE(server->activeConnection(), -1);

    // Closed once the run is over, it answers nothing more.
    server->closeImportReferencesDialog();
    QVERIFY(dialog->isHidden());
    // Still one answer in total. Closing the dialog after it has answered must not count as a
    // refusal.
    QCOMPARE(accepted.size() + rejected.size(), 1);
}

// Supplies main() for this test program. The moc file follows because the Q_OBJECT class is
// declared in this source.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowPlugin)
#include "tst_MainWindowPlugin.moc"
