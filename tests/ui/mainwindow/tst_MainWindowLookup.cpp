/*
 * Runs whole imports through a real main window: a PDF with a DOI in its text is written, handed
 * to the window, looked up in a local catalogue, and the resulting library record is compared. One
 * test expects catalogue values to be merged in; the other expects a catalogue that is down,
 * failing or not trusted to leave the imported values alone and to show no message. Both
 * catalogues live for the whole run, while each data row starts with an empty data location and
 * opens its own window. The server setting has to be written before that window is made.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>

#include <importExport/WebMetadataFetcher.h>

#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>

#include <ui/dialogs/NotificationBar.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>

#include <remote/RemoteDocumentsProxy.h>

#include <common/CatalogueStandIn.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using People = QList<QStringList>;

// A one-page article as Qt writes it: the title large at the top, the authors, a paragraph and
// the DOI in the text.
bool writeArticle(const QString &path, const QString &title, const QString &doi)
{
    // Declared before the painter and so destroyed after it; a painter must not outlive the device
    // it paints on.
    QPdfWriter writer(path);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font = painter.font();
    // Draws one line and returns the height for the next, one and a half line heights further
    // down. The font is shared between calls, so size and weight are set each time. Multiplying
    // before dividing matters in whole numbers: a height of 101 gives 151, whereas 3 / 2 on its
    // own would be 1.
    const auto line = [&painter, &font](int pointSize, bool bold, int y, const QString &text) {
        font.setPointSize(pointSize);
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(600, y, text);
        return y + painter.fontMetrics().height() * 3 / 2;
    };
    // Positions are in the writer's own units, 1200 to the inch by default, so the text starts an
    // inch down and half an inch in.
    int y = 1200;
    y = line(20, true, y, title);
    y = line(12, false, y, u"Ada Draftwriter and Ben Proofreader"_s);
    y = line(10, false, y, u"Department of Examples, University of Nowhere"_s);
    y = line(10, false, y, u"We write a paper so that the import has something to read."_s);
    y = line(10, false, y, u"Its text names its identifier below."_s);
    line(10, false, y, u"DOI: %1"_s.arg(doi));
    // The document is completed when painting ends, so a failure at that point is reported too.
    return painter.end();
}

} // namespace

// The main window's imports are completed from the web service's catalogue: the account points
// at an https stand-in on the loopback address, trusted through a certificate authority that
// only this test adds.
class TestMainWindowLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void importTakesTheCatalogueFields_data();
    void importTakesTheCatalogueFields();
    void importWithoutTheCatalogueStaysQuiet_data();
    void importWithoutTheCatalogueStaysQuiet();

private:
    MainWindow *openWindow(quint16 cataloguePort);
    // Hands a new article to the open window; false when it could not be written.
    bool importArticle(const QString &title, const QString &doi);
    // Returns a null pointer when no document matches, which lets callers poll it with
    // QTRY_VERIFY.
    Document::Pointer libraryDocument(const QString &doi) const;

    // Turns null by itself when the window is deleted.
    QPointer<MainWindow> m_window;
    QTemporaryDir m_files;
    // Both are made in initTestCase(), since they need the TLS configurations built there.
    std::unique_ptr<CatalogueStandIn> m_catalogue;
    std::unique_ptr<CatalogueStandIn> m_untrusted;
    // Titles and texts the window wanted to show. It is cleared before each row, not when a window
    // is reopened within one.
    QStringList m_notices;
};

void TestMainWindowLookup::initTestCase()
{
    registerRecordTypes();
    // Qt's test mode would move the standard paths to separate test folders; with it off they are
    // resolved as in a normal run.
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    QVERIFY(m_files.isValid());
    QVERIFY2(QSslSocket::supportsSsl(), "no TLS backend");

    // Every connection of the process trusts the test's authority, as the program's own
    // authorities would be trusted; certificates are checked as always.
    QVERIFY(LoopbackTls::trustAuthority());
    const QSslConfiguration tls = LoopbackTls::serverConfiguration();
    const QSslConfiguration untrusted = LoopbackTls::serverConfiguration(u"untrusted"_s);
    // Without a certificate or key each handshake would fail, and the row for the untrusted server
    // would then pass for the wrong reason.
    QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());
    QVERIFY(!untrusted.localCertificate().isNull() && !untrusted.privateKey().isNull());
    m_catalogue = std::make_unique<CatalogueStandIn>(tls);
    m_untrusted = std::make_unique<CatalogueStandIn>(untrusted);
    QVERIFY(m_catalogue->isListening());
    QVERIFY(m_untrusted->isListening());
    QCOMPARE(m_catalogue->url().scheme(), u"https"_s);

    // These names differ from the ones printed in the article, so a comparison shows which source
    // the authors came from.
    const QJsonArray authors { QJsonArray { u"Helen"_s, u"Carter"_s },
        QJsonArray { u"David"_s, u"Olsen"_s } };
    // Both servers get the same entries. When the untrusted one contributes nothing, that is due
    // to its certificate and not to a missing record.
    const QList<CatalogueStandIn *> stores { m_catalogue.get(), m_untrusted.get() };
    for (CatalogueStandIn *catalogue : stores) {
        // The journal name is in small letters on purpose: the import test expects "Journal of
        // Applied Ecology" in the library.
        catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
            { { u"TitleField"_s, u"Seed Dispersal by Birds in Fragmented Woodland"_s },
                { u"DoiField"_s, u"10.1000/loopback.1"_s }, { u"AuthorsField"_s, authors },
                { u"PublicationField"_s, u"journal of applied ecology"_s },
                { u"YearField"_s, 2010 } }));
        catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
            { { u"TitleField"_s, QString() }, { u"DoiField"_s, u"10.1000/loopback.2"_s },
                { u"AuthorsField"_s, authors }, { u"PublicationField"_s, u"Loopback Letters"_s },
                { u"YearField"_s, 1999 } }));
    }
}

void TestMainWindowLookup::init()
{
    MainWindowTestSupport::emptyDataLocation();
    m_notices.clear();
    // The catalogue outlives the rows, so a failing state set by one row has to be undone before
    // the next.
    m_catalogue->setFailing(false);
}

// Runs after failed rows too, so neither the window nor the server setting carries over to the
// next row.
void TestMainWindowLookup::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

MainWindow *TestMainWindowLookup::openWindow(quint16 cataloguePort)
{
    // The account is read when the window is made: a server of its own, over https.
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(cataloguePort), Settings::SessionOnly);
    m_window = MainWindowTestSupport::openWindow();
    MainWindow::DialogHooks hooks;
    // Messages are collected here, so a test can assert that none came.
    hooks.notify = [this](QMessageBox::Icon, const QString &title, const QString &text) {
        m_notices.append(title + u": "_s + text);
    };
    m_window->setDialogHooks(hooks);
    return m_window;
}

// True means only that the file was written and handed over. The import goes on afterwards, so
// callers wait for the jobs to end.
bool TestMainWindowLookup::importArticle(const QString &title, const QString &doi)
{
    // Named after the data row, for example "catalogue down.pdf". The rows of both tests have
    // different names, so no article overwrites another in the shared folder.
    const QString path = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    if (!writeArticle(path, title, doi))
        return false;
    m_window->importUrls({ QUrl::fromLocalFile(path) }, u"DragAndDrop"_s, false);
    return true;
}

Document::Pointer TestMainWindowLookup::libraryDocument(const QString &doi) const
{
    const QList<Document::Pointer> documents = m_window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        // Documents waiting to be deleted are skipped, although they still sit in the group with
        // their DOI.
        if (document->fieldValue<QString>(Document::DoiField) == doi
            && !document->fieldValue<bool>(Document::DeletionPendingField))
            return document;
    }
    return {};
}

void TestMainWindowLookup::importTakesTheCatalogueFields_data()
{
    QTest::addColumn<QString>("doi");
    // Left empty, it stands for the title read from the PDF.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<int>("year");
    // Whether the catalogue's authors replace those read from the page. They do when the catalogue
    // has no title to contradict the page, and do not when its title names another work.
    QTest::addColumn<bool>("catalogueAuthors");

    // A record found by the DOI read from the page, under another title, is another work's:
    // the title and authors the import read stay.
    QTest::newRow("catalogue title of another work") << u"10.1000/loopback.1"_s << QString()
                                                     << u"Journal of Applied Ecology"_s << 2010
                                                     << false;
    // An empty catalogue value never replaces what the import found.
    QTest::newRow("empty catalogue title")
        << u"10.1000/loopback.2"_s << QString() << u"Loopback Letters"_s << 1999 << true;
}

void TestMainWindowLookup::importTakesTheCatalogueFields()
{
    QFETCH(QString, doi);
    QFETCH(QString, title);
    QFETCH(QString, publication);
    QFETCH(int, year);
    QFETCH(bool, catalogueAuthors);
    const QString extractedTitle = u"Notes Drafted Before Publication"_s;
    if (title.isEmpty())
        title = extractedTitle;
    const People authors { { u"Helen"_s, u"Carter"_s }, { u"David"_s, u"Olsen"_s } };

    openWindow(m_catalogue->port());
    QVERIFY(m_window->metadataFetcher());
    // Connected before the import starts, so a quick answer cannot be missed.
    QSignalSpy confirmed(m_window->metadataFetcher(), &WebMetadataFetcher::documentConfirmed);
    // The catalogue keeps its requests across rows; counting from here leaves only those made by
    // this import.
    const qsizetype before = m_catalogue->recordedRequests().size();
    QVERIFY(importArticle(extractedTitle, doi));
    // The waits follow the order of the work: the import jobs end, the record appears under its
    // DOI, and the catalogue's answer is applied. Reading the fields earlier could catch the
    // record half done.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobTracker()->activeJobs(), 0, 30000);
    QTRY_VERIFY(libraryDocument(doi));
    QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), 1, 20000);
    // One lookup of the documents object, naming the DOI read from the page.
    const QList<RecordedRequest> requests = m_catalogue->recordedRequests().mid(before);
    const auto lookup
        = std::find_if(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
              return request.path == u"/api/documents/lookup.xml"_s;
          });
    QVERIFY(lookup != requests.cend());
    // The text includes the line break and indentation between the two elements, so a change in
    // how the request is laid out fails here. The body is printed when that happens.
    QVERIFY2(
        lookup->body.contains("<m:nid>doi</m:nid>\n          <m:nss>" + doi.toUtf8() + "</m:nss>"),
        lookup->body.constData());

    // What the library keeps: reopened from its database.
    MainWindowTestSupport::closeWindow(m_window);
    // The data location is emptied only between rows, so this second window finds what the first
    // one stored.
    openWindow(m_catalogue->port());
    const Document::Pointer document = libraryDocument(doi);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    if (catalogueAuthors)
        QCOMPARE(document->fieldValue<People>(Document::AuthorsField), authors);
    else
        QVERIFY(document->fieldValue<People>(Document::AuthorsField) != authors);
    QCOMPARE(document->fieldValue<QString>(Document::PublicationField), publication);
    QCOMPARE(document->year(), year);
    // Set in both rows, even where the catalogue's title was turned down.
    QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
    QCOMPARE(document->files().size(), 1);
    // Covers both windows, since the list was not cleared when the window was reopened.
    QVERIFY(m_notices.isEmpty());
}

void TestMainWindowLookup::importWithoutTheCatalogueStaysQuiet_data()
{
    QTest::addColumn<QString>("catalogue");

    QTest::newRow("catalogue down") << u"down"_s;
    QTest::newRow("catalogue failing") << u"failing"_s;
    // A server whose certificate nobody trusted is not asked, whatever it would answer.
    QTest::newRow("certificate not trusted") << u"untrusted"_s;
}

void TestMainWindowLookup::importWithoutTheCatalogueStaysQuiet()
{
    QFETCH(QString, catalogue);
    quint16 port = m_catalogue->port();
    if (catalogue == u"down"_s) {
        // Listening without a port number lets the system pick a free one. The server is destroyed
        // at the end of this block, so the number stays but nothing answers there.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    } else if (catalogue == u"untrusted"_s) {
        port = m_untrusted->port();
    }
    m_catalogue->setFailing(catalogue == u"failing"_s);
    const QString title = u"Seed Dispersal Measured Offline"_s;
    // Both catalogues hold a record for this DOI, so a lookup that got through would have
    // something to find.
    const QString doi = u"10.1000/loopback.1"_s;

    openWindow(port);
    RemoteDocumentsProxy *proxy = m_window->metadataFetcher()->lookupProxy();
    QVERIFY(proxy);
    // Both outcomes are watched from before the import, so the test can tell a failed lookup from
    // one that was never made.
    QSignalSpy failed(proxy, &RemoteDocumentsProxy::lookupFailed);
    // lookedUp is overloaded, so the wanted signature has to be named.
    QSignalSpy answered(proxy, qOverload<QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp));
    const qsizetype untrustedBefore = m_untrusted->requests().size();
    QVERIFY(importArticle(title, doi));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->jobTracker()->activeJobs(), 0, 30000);
    QTRY_VERIFY(libraryDocument(doi));
    const Document::Pointer document = libraryDocument(doi);
    // Waiting for the failure first gives the checks below their meaning: before it, an absent
    // answer or message could simply be late.
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(answered.size(), 0);
    // The handshake fails before a request is sent, so the untrusted server sees none. In the
    // other rows it is not addressed at all.
    QCOMPARE(m_untrusted->requests().size(), untrustedBefore);
    QCOMPARE(m_window->metadataFetcher()->queriesInProgress(), 0);

    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), doi);
    // This flag tells an unconfirmed record from a looked-up one; the successful import above ends
    // with it set.
    QVERIFY(!document->fieldValue<bool>(Document::ConfirmedField));
    QVERIFY(m_notices.isEmpty());
    // A complaint could also appear in the notification bar or as a message box, so both are
    // checked besides the hook. A message box that exists but is hidden is allowed.
    QVERIFY(!m_window->form()->notificationBar->currentNotification());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        QVERIFY2(!qobject_cast<const QMessageBox *>(window) || !window->isVisible(),
            qPrintable(window->windowTitle()));
    // The user sees the ordinary success message, as the import itself did not fail.
    QCOMPARE(m_window->statusBar()->currentMessage(), u"1 file successfully imported"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowLookup)
#include "tst_MainWindowLookup.moc"
