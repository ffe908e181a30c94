#include <citationFormat/CslStyles.h>
#include <common/HttpTestServer.h>
#include <common/webservice/WebServiceStandIn.h>
#include <shared/Locations.h>
#include <ui/dialogs/FetchStyleFromUrlWidget.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(StandInReply)

using namespace Qt::StringLiterals;

namespace {

// Builds a small style whose title is "Fetched " followed by the id, so that a test can work out
// the expected name from the id. A size of 0, or one not above the natural length, leaves the
// style as it is.
QByteArray styleFile(const QString &id, qsizetype size = 0)
{
    QByteArray csl
        = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
          "<info><title>Fetched %1</title><id>%1</id>"
          "<updated>2024-01-01T00:00:00+00:00</updated></info>"
          "<citation><layout><text variable=\"title\"/></layout></citation></style>\n"_s.arg(id)
              .toUtf8();
    // Padding goes in as an XML comment after the declaration, so the file stays well-formed. The
    // 7 are the characters of the comment marks: a style of 400 bytes and a size of 512001 give
    // 511594 times "x", and 400 + 7 + 511594 = 512001.
    if (size > csl.size())
        csl.insert(csl.indexOf("<style"), "<!--" + QByteArray(size - csl.size() - 7, 'x') + "-->");
    return csl;
}

} // namespace

// The way a data row hands the address to the widget. It stands outside the class and the unnamed
// namespace because Q_DECLARE_METATYPE is used at global scope.
enum class Start { Button, ReturnKey, Slot };
Q_DECLARE_METATYPE(Start)

class TestFetchStyleFromUrlWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void installsFromAnAddress_data();
    void installsFromAnAddress();
    void brokenAnswersInstallNothing_data();
    void brokenAnswersInstallNothing();
    void failuresAreReportedWithTheirText_data();
    void failuresAreReportedWithTheirText();
    void editingTheAddressClearsTheResult();

private:
    QTemporaryDir m_system;
    HttpTestServer m_server;
    std::unique_ptr<FetchStyleFromUrlWidget> m_widget;
    // These three point to children of m_widget, which owns them. They are valid until the widget
    // is replaced, so init looks them up again.
    QLineEdit *m_field = nullptr;
    QLabel *m_result = nullptr;
    QWidget *m_throbber = nullptr;
};

void TestFetchStyleFromUrlWidget::initTestCase()
{
    // Must come before the next line, which deletes a whole folder: a path taken from
    // QStandardPaths is then the test one and not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QDir(Locations::userCitationStyles()).removeRecursively();
    // An empty folder stands in for the styles of the system, so that the test does not depend on
    // what is installed there.
    CslStyles::setSystemStylesDirectory(m_system.path());
    QVERIFY(m_server.isListening());
    m_server.setResponse(u"/good.csl"_s,
        { styleFile(u"http://styles.example/good"_s), "application/vnd.citationstyles.style+xml",
            {} });
    m_server.setResponse(u"/page.csl"_s, { "<!DOCTYPE html><html></html>", "text/html", {} });
    // 512001 bytes is one more than 500 × 1024 = 512000, a valid style that is refused for its
    // size alone.
    m_server.setResponse(
        u"/big.csl"_s, { styleFile(u"http://styles.example/big"_s, 512001), "text/xml", {} });
}

void TestFetchStyleFromUrlWidget::cleanupTestCase()
{
    // The widget goes first, so that it does not outlive the instance deleted next.
    m_widget.reset();
    CslStyles::deleteInstance();
    CslStyles::setSystemStylesDirectory(QString());
}

void TestFetchStyleFromUrlWidget::init()
{
    // Runs before each data row, so no result or address is carried over from the row before.
    m_widget = std::make_unique<FetchStyleFromUrlWidget>();
    // Needed for the checks with isVisible(), which is false for any child of a window that is not
    // shown.
    m_widget->show();
    m_field = m_widget->findChild<QLineEdit *>(u"styleUrl"_s);
    m_result = m_widget->findChild<QLabel *>(u"result"_s);
    m_throbber = m_widget->findChild<QWidget *>(u"throbber"_s);
    QVERIFY(m_field && m_result && m_throbber);
    QVERIFY(!m_result->isVisible());
    QVERIFY(!m_throbber->isVisible());
}

void TestFetchStyleFromUrlWidget::installsFromAnAddress_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<bool>("localFile");
    QTest::newRow("button") << Start::Button << false;
    QTest::newRow("Return key") << Start::ReturnKey << false;
    QTest::newRow("dropped address") << Start::Slot << false;
    QTest::newRow("local file") << Start::Button << true;
}

// The button, the Return key and a dropped address all install the style; the busy indicator
// runs meanwhile and a tick shows the end.
void TestFetchStyleFromUrlWidget::installsFromAnAddress()
{
    QFETCH(Start, start);
    QFETCH(bool, localFile);
    QTemporaryDir local;
    QUrl url = m_server.url(u"/good.csl"_s);
    const QString id
        = localFile ? u"http://styles.example/local"_s : u"http://styles.example/good"_s;
    if (localFile) {
        // The file is closed at the end of this block, so its content is written out before the
        // widget opens it.
        QFile file(local.filePath(u"local.csl"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(styleFile(id));
        url = QUrl::fromLocalFile(file.fileName());
    }
    // The spies are in place before the download starts, or a signal sent at once would be missed.
    QSignalSpy finished(m_widget.get(), &FetchStyleFromUrlWidget::downloadFinished);
    QSignalSpy failed(m_widget.get(), &FetchStyleFromUrlWidget::downloadFailed);
    QSignalSpy changed(m_widget.get(), &FetchStyleFromUrlWidget::urlChanged);
    if (start == Start::Slot) {
        m_widget->downloadStyleFromUrl(url);
    } else {
        m_field->setText(url.toString());
        if (start == Start::Button)
            m_widget->findChild<QPushButton *>(u"download"_s)->click();
        else
            QTest::keyClick(m_field, Qt::Key_Return);
    }
    // The slot takes the address directly and leaves the field alone, hence no change signal and,
    // below, an empty field. setText counts as one change.
    QCOMPARE(changed.size(), start == Start::Slot ? 0 : 1);
    // The count is looked at first because the signal may have come already; wait() would then sit
    // out its 10 seconds waiting for another.
    QVERIFY(finished.size() == 1 || finished.wait(10000));
    // The message is worked out with care for an empty list, on which first() must not be called.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().at(0).toString()));
    QVERIFY(m_result->isVisible());
    QCOMPARE(m_result->property("succeeded").toBool(), true);
    QVERIFY(!m_throbber->isVisible());
    // Polled, so that the style list may take in the new file a little after the finished signal.
    QTRY_COMPARE(CslStyles::instance()->nameFromStyleId(id), u"Fetched "_s + id);
    QCOMPARE(m_field->text(), start == Start::Slot ? QString() : url.toString());
}

void TestFetchStyleFromUrlWidget::failuresAreReportedWithTheirText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    // No response was set for this path, so the server has nothing to give for it.
    QTest::newRow("page not found")
        << m_server.url(u"/missing.csl"_s).toString() << u"Page not found."_s;
    QTest::newRow("not a style") << m_server.url(u"/page.csl"_s).toString()
                                 << u"The downloaded file doesn't seem to be a CSL file."_s;
    QTest::newRow("over the size limit")
        << m_server.url(u"/big.csl"_s).toString() << u"File is larger than the limit of 500 KB."_s;
    // A port on this machine where no server is expected to listen, so the connection itself
    // fails.
    QTest::newRow("no server") << u"http://127.0.0.1:1/style.csl"_s
                               << u"Cannot connect to the server."_s;
    QTest::newRow("other scheme")
        << u"ftp://styles.example/style.csl"_s
        << u"Make sure that the address starts with http:// or https://"_s;
    QTest::newRow("missing local file")
        << QUrl::fromLocalFile(u"/nonexistent/style.csl"_s).toString() << u"Cannot open file."_s;
}

void TestFetchStyleFromUrlWidget::failuresAreReportedWithTheirText()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    QSignalSpy finished(m_widget.get(), &FetchStyleFromUrlWidget::downloadFinished);
    QSignalSpy failed(m_widget.get(), &FetchStyleFromUrlWidget::downloadFailed);
    m_field->setText(address);
    QTest::keyClick(m_field, Qt::Key_Return);
    QVERIFY(failed.size() == 1 || failed.wait(10000));
    QCOMPARE(failed.first().at(0).toString(), text);
    QVERIFY(finished.isEmpty());
    QVERIFY(m_result->isVisible());
    QCOMPARE(m_result->property("succeeded").toBool(), false);
    QVERIFY(!m_throbber->isVisible());
}

void TestFetchStyleFromUrlWidget::brokenAnswersInstallNothing_data()
{
    QTest::addColumn<StandInReply>("reply");
    StandInReply cut = StandInReply::ok(styleFile(u"http://styles.example/cut"_s), "text/xml");
    // Half of the body's length, so the answer breaks off in the middle of the style.
    cut.cutAfter = cut.body.size() / 2;
    QTest::newRow("body cut short") << cut;
    StandInReply unavailable = StandInReply::ok("unavailable", "text/plain");
    unavailable.status = 503;
    QTest::newRow("503") << unavailable;
    QTest::newRow("connection dropped") << StandInReply::failing(StandInReply::Fault::Drop);
}

// A style server that breaks off, is unavailable or hangs up: the failure is reported, no
// style file is left behind and the widget is ready again.
void TestFetchStyleFromUrlWidget::brokenAnswersInstallNothing()
{
    QFETCH(StandInReply, reply);
    WebServiceStandIn service;
    service.reply("GET", u"/broken.csl"_s, reply);
    // Compared as before and after, because the folder need not be empty: the tests above install
    // styles into it.
    const QStringList before = QDir(Locations::userCitationStyles()).entryList(QDir::Files);
    QSignalSpy finished(m_widget.get(), &FetchStyleFromUrlWidget::downloadFinished);
    QSignalSpy failed(m_widget.get(), &FetchStyleFromUrlWidget::downloadFailed);
    m_field->setText(service.url(u"/broken.csl"_s).toString());
    QTest::keyClick(m_field, Qt::Key_Return);
    QVERIFY(failed.size() == 1 || failed.wait(15000));
    // The rows fail in different ways, so some text is asked for but no particular wording.
    QVERIFY(!failed.first().at(0).toString().isEmpty());
    QVERIFY(finished.isEmpty());
    QCOMPARE(QDir(Locations::userCitationStyles()).entryList(QDir::Files), before);
    QVERIFY(!m_throbber->isVisible());
}

void TestFetchStyleFromUrlWidget::editingTheAddressClearsTheResult()
{
    QSignalSpy failed(m_widget.get(), &FetchStyleFromUrlWidget::downloadFailed);
    m_field->setText(m_server.url(u"/missing.csl"_s).toString());
    QTest::keyClick(m_field, Qt::Key_Return);
    QVERIFY(failed.size() == 1 || failed.wait(10000));
    QVERIFY(m_result->isVisible());
    // Made after setText, which would have counted as a change itself, so the 1 expected below
    // stands for the single Backspace.
    QSignalSpy changed(m_widget.get(), &FetchStyleFromUrlWidget::urlChanged);
    QTest::keyClick(m_field, Qt::Key_Backspace);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!m_result->isVisible());
    QVERIFY(!m_throbber->isVisible());
}

QTEST_MAIN(TestFetchStyleFromUrlWidget)
#include "tst_FetchStyleFromUrlWidget.moc"
