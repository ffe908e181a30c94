/*
 * Runs the main window against a small library on disk and talks to its HTTP server in JSON
 * requests, while the same test thread plays the user at the keyboard and in message boxes. The
 * library is written and its store closed before the window opens the same location. Requests do
 * not block, so a test can work the editor or close a box between sending a request and reading
 * its reply. Clusters returned by the editor go back into the formatting request, whose reply
 * leads to the bibliography that is checked last.
 */
#include "MainWindowTestSupport.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <httpServer/HttpServer.h>
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/PluginServer.h>
#include <wordProcessorIntegration/widgets/CitationEditor.h>
#include <wordProcessorIntegration/widgets/DocumentListEdit.h>
#include <wordProcessorIntegration/widgets/PluginWidgetWindows.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <ui/mainwindow/MainWindow.h>

#include <common/SandboxedTestMain.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The author's given name is not kept here, as writeLibrary() calls each author Ann.
struct Work
{
    QString title;
    QString family;
    int year;
};

// Each query the tests type, such as "sea level" or "Moraines", has to match exactly one of these
// titles. The expected citations and bibliography entries repeat the names and years, so a change
// here needs the same change there.
const QList<Work> works { { u"Ice sheets & sea level"_s, u"Lee"_s, 2019 },
    { u"Moraines of the north"_s, u"Okafor"_s, 2007 },
    { u"Über Kristalle"_s, u"Åberg"_s, 2001 } };

void writeLibrary()
{
    LocalDataStore store;
    // Connected before open() so that the signal cannot be missed; wait() gives false if none
    // arrives within a minute.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    QList<Document::Pointer> documents;
    for (const Work &work : works) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TypeField, Document::JournalArticle);
        document->setFieldValue(Document::TitleField, work.title);
        document->setFieldValue(Document::PublicationField, u"Journal of Glaciology"_s);
        document->setFieldValue(Document::YearField, work.year);
        // A person is a string list with the given name first: { "Ann", "Lee" } is printed as
        // "Lee, A." by the style.
        document->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"Ann"_s, work.family } }));
        documents.append(document);
    }
    store.libraryGroup()->addDocuments(documents);
    store.commitAutoTransaction();
}

} // namespace

// A word processor's plug-in speaking to the running window over loopback: it inserts citations
// the user picks in the citation editor, then has the whole document formatted.
class TestMainWindowPluginFormatting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void insertedCitationsAreFormattedWithABibliography();
    void pluginGivingUpDuringAnErrorLeavesTheWindowServing();

private:
    // The caller owns the reply; the tests keep it in a unique_ptr.
    QNetworkReply *post(const QString &path, const QJsonObject &body);
    // Gives the HTTP status, or -1 when the reply does not finish within a minute, in which case
    // body stays untouched.
    static int waitForStatus(QNetworkReply *reply, QJsonObject *body);
    // Asks for a citation, types query in the editor and presses Return twice (choose, send).
    QJsonObject insertCitation(const QStringList &queries);

    QTemporaryDir m_styles;
    // The identifier read from the style itself, sent with the formatting request and expected
    // back unchanged.
    QString m_apa;
    QPointer<MainWindow> m_window;
    QNetworkAccessManager m_network;
};

void TestMainWindowPluginFormatting::initTestCase()
{
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(m_styles.isValid());
    // Style and locales come from the CSL files installed on the system. If the style cannot be
    // opened, the check below fails and no test of this class runs.
    const QString source = u"/usr/share/citation-style-language/styles/apa.csl"_s;
    QFile style(source);
    QVERIFY(style.open(QIODevice::ReadOnly));
    m_apa = CslStyles::parseStyleInfo(style.readAll())->id;
    QVERIFY(QFile::copy(source, m_styles.filePath(u"apa.csl"_s)));
    CslStyles::setSystemStylesDirectory(m_styles.path());
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowPluginFormatting::init()
{
    MainWindowTestSupport::emptyDataLocation();
}

void TestMainWindowPluginFormatting::cleanup()
{
    // A failed test also ends up here, with or without a window. The pointer turns null only when
    // the window is destroyed, and waiting for that keeps the next init() from emptying the data
    // location under a living window.
    if (m_window) {
        m_window->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    }
}

QNetworkReply *TestMainWindowPluginFormatting::post(const QString &path, const QJsonObject &body)
{
    // The port also picks the file the secret is read from, so both have to come from the same
    // setting.
    const int port = Settings::global()->value(Settings::General_HttpServerPort).toInt();
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(quint16(port))));
    return m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

int TestMainWindowPluginFormatting::waitForStatus(QNetworkReply *reply, QJsonObject *body)
{
    // No events run between making the spy and asking isFinished(), so a reply either has finished
    // already or is caught by wait().
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(60000))
        return -1;
    *body = QJsonDocument::fromJson(reply->readAll()).object();
    // A reply that failed before an HTTP answer came has no such attribute; toInt() then gives 0,
    // which the tests do not take for 200.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QJsonObject TestMainWindowPluginFormatting::insertCitation(const QStringList &queries)
{
    // The request stays open while the editor is used, and its answer is read only after the
    // citation is sent. A step that fails returns an empty object, which the caller notices by the
    // count of citationItems.
    std::unique_ptr<QNetworkReply> reply(post(u"/citation/choose/interactive"_s,
        { { u"citationEditorHint"_s, u"Choose"_s }, { u"sourceWindowId"_s, 7 } }));
    const auto *windows = dynamic_cast<PluginWidgetWindows *>(m_window->pluginServer()->windows());
    if (!windows
        || !QTest::qWaitFor(
            [windows] {
                return windows->citationEditor() && windows->citationEditor()->isVisible();
            },
            30000)) // the first editor of a run builds its web page: slow on a busy machine
        return {};
    CitationEditor *editor = windows->citationEditor();
    auto *edit = editor->findChild<DocumentListEdit *>(u"referencesEdit"_s);
    auto *suggestions = editor->findChild<QListView *>(u"searchResultsList"_s);
    // Each chosen work stays in the edit and the next query is typed after it, so two queries give
    // one cluster with two items.
    for (const QString &query : queries) {
        QTest::keyClicks(edit, query);
        if (!QTest::qWaitFor(
                [suggestions] {
                    return suggestions->isVisible() && suggestions->model()->rowCount() == 1;
                },
                30000)) {
            qWarning() << "no single suggestion for" << edit->text()
                       << suggestions->model()->rowCount() << suggestions->isVisible();
            return {};
        }
        QTest::keyClick(edit, Qt::Key_Return); // chooses the suggestion
    }
    QTest::keyClick(edit, Qt::Key_Return); // sends the citation
    QJsonObject answer;
    // The editor must be hidden as well, or the next call would take this still visible editor for
    // its own.
    if (waitForStatus(reply.get(), &answer) != 200
        || !QTest::qWaitFor([editor] { return editor->isHidden(); }, 10000))
        return {};
    return answer.value(u"citationCluster"_s).toObject();
}

void TestMainWindowPluginFormatting::insertedCitationsAreFormattedWithABibliography()
{
    writeLibrary();
    m_window = MainWindowTestSupport::openWindow();

    const QJsonObject lee = insertCitation({ u"sea level"_s });
    QCOMPARE(lee.value(u"citationItems"_s).toArray().size(), 1);
    const QJsonObject both = insertCitation({ u"Moraines"_s, u"Kristalle"_s });
    QCOMPARE(both.value(u"citationItems"_s).toArray().size(), 2);

    // The document cites Lee twice; the plug-in sends the fields it read back, the last as a field
    // code copied from a document that names another citation schema.
    QJsonArray clusters;
    // The order here is the order of the expected texts: Lee, the pair, and the copied Lee added
    // below.
    for (const QJsonObject &cluster : { lee, both })
        clusters.append(QJsonObject {
            { u"citationCluster"_s, cluster }, { u"formattedText"_s, u""_s } });
    QJsonObject elsewhere = lee;
    elsewhere.insert(u"schema"_s, u"https://elsewhere.example/csl-citation.json"_s);
    clusters.append(QJsonObject { { u"fieldCode"_s,
                                      u"ADDIN Quillery Citation CSL_CITATION "_s
                                          + QString::fromUtf8(QJsonDocument(elsewhere).toJson(
                                              QJsonDocument::Compact)) },
        { u"formattedText"_s, u""_s } });

    // The schema warning is a modal box of its own, over the word processor; the user closes it
    // and formatting goes on.
    QStringList warnings;
    // The box opens while waitForStatus() runs the event loop, so a repeating timer can still
    // reach it. A tick that finds no message box does nothing.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&warnings] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // All properties are read before the click, since the box may not outlive it.
        warnings << u"%1|%2|%3|%4"_s.arg(box->windowTitle(), box->text(),
            box->parentWidget() ? u"parent"_s : u"no parent"_s,
            box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? u"on top"_s : u"below"_s);
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(50);
    std::unique_ptr<QNetworkReply> reply(
        post(u"/formattedCitationsAndBibliography/interactive"_s,
            { { u"citationStyleUrl"_s, m_apa }, { u"citationClusters"_s, clusters } }));
    QJsonObject answer;
    QCOMPARE(waitForStatus(reply.get(), &answer), 200);
    QCOMPARE(answer.value(u"citationStyleUrl"_s).toString(), m_apa);
    QStringList texts;
    for (const QJsonValue &cluster : answer.value(u"citationClusters"_s).toArray())
        texts.append(cluster[u"formattedText"_s].toString());
    // The pair was chosen as Okafor, then Åberg; the style sorts the works within a cluster, so
    // Åberg is printed first.
    QCOMPARE(texts,
        (QStringList { u"(Lee, 2019)"_s, u"(Åberg, 2001; Okafor, 2007)"_s, u"(Lee, 2019)"_s }));
    QVERIFY(!warnings.isEmpty());
    QCOMPARE(warnings.first(),
        u"Quillery Desktop|%1|no parent|on top"_s.arg(CitationCluster::schemaWarningText()));

    // The reply holds the path of a file with the bibliography, not its HTML.
    QFile bibliography(answer.value(u"bibliography"_s).toString());
    QVERIFY(bibliography.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(bibliography.readAll());
    // One entry a work, in the style's order, with the text escaped.
    const qsizetype aberg = html.indexOf(u"Åberg, A. (2001)"_s);
    const qsizetype leeEntry = html.indexOf(u"Lee, A. (2019)"_s);
    const qsizetype okafor = html.indexOf(u"Okafor, A. (2007)"_s);
    // indexOf() gives -1 for a missing entry. The first comparison rules that out for Åberg, and
    // the rising order then rules it out for the other two.
    QVERIFY2(aberg >= 0 && aberg < leeEntry && leeEntry < okafor, qPrintable(html));
    // Searching on from just behind the first hit shows that Lee, cited in two clusters, is listed
    // once.
    QVERIFY2(html.indexOf(u"Lee, A. (2019)"_s, leeEntry + 1) < 0, qPrintable(html));
    QVERIFY2(html.contains(u"Ice sheets &#38; sea level"_s), qPrintable(html));
    QCOMPARE(m_window->pluginServer()->activeConnection(), -1);
}

// The plug-in sends a field it cannot have read right; while the user reads the error box it
// stops waiting, and the user then closes the box: the window goes on serving the plug-in.
void TestMainWindowPluginFormatting::pluginGivingUpDuringAnErrorLeavesTheWindowServing()
{
    writeLibrary();
    m_window = MainWindowTestSupport::openWindow();
    HttpServer *server = m_window->httpServerController()->server();
    std::unique_ptr<QNetworkReply> gaveUp;
    bool letGo = false;
    bool closed = false;
    connect(server, &HttpServer::idle, this, [&letGo] { letGo = true; });
    QTimer user;
    // The work is spread over several ticks: with the box up, one aborts the request, later ones
    // wait for the server's idle signal, and a last one closes the box. Setting closed before the
    // click keeps further ticks from acting.
    connect(&user, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || closed)
            return;
        if (gaveUp && gaveUp->isRunning()) {
            gaveUp->abort();
            return;
        }
        // Closed once the server has let the plug-in's request go.
        if (!letGo)
            return;
        closed = true;
        box->button(QMessageBox::Ok)->click();
    });
    user.start(50);
    // Set up before the request, because the warning comes while the test waits. The test also
    // fails if the message never appears, so this checks that the server noticed the closed
    // connection.
    QTest::ignoreMessage(QtWarningMsg,
        "Connection closed before response could be delivered: "
        "\"/formattedCitationsAndBibliography/interactive\"");
    // No events run until the wait below, so the timer finds the reply already stored when the box
    // appears.
    gaveUp.reset(post(u"/formattedCitationsAndBibliography/interactive"_s,
        { { u"citationStyleUrl"_s, m_apa },
            { u"citationClusters"_s,
                QJsonArray { QJsonObject {
                    { u"fieldCode"_s, u"garbage"_s }, { u"formattedText"_s, u"(Lee)"_s } } } } }));
    QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The body is an empty object, so the checks ask only for a successful status and the presence
    // of the key, not for a cluster's content.
    std::unique_ptr<QNetworkReply> next(post(u"/citation/undoManualFormat"_s, {}));
    QJsonObject answer;
    QCOMPARE(waitForStatus(next.get(), &answer), 200);
    QVERIFY(answer.contains(u"citationCluster"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowPluginFormatting)
#include "tst_MainWindowPluginFormatting.moc"
