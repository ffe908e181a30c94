#include <ui/dialogs/SendEmailDialog.h>

#include <common/EngineViewSupport.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/WebServiceStandIn.h>

#include <data/records/Document.h>

#include <shared/GenericLinkHandler.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <ui/webScripts/JSSendEmail.h>
#include <ui/web/WebViewSendEmail.h>
#include <webSeam/widgets/SendEmailPageView.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The e-mail dialog of the toolbar and the document menu, against the web service's stand-in.
class TestSendEmailDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void titleCountsTheDocuments_data();
    void titleCountsTheDocuments();
    void showingPostsTheDocumentsAndWhereTheCommandCameFrom();
    void eachShowingPostsItsRecipientAndDocuments();
    void pageResizesAndClosesTheDialog();
    void pageAsksForTheSignUpFormOrASignIn_data();
    void pageAsksForTheSignUpFormOrASignIn();

private:
    // The bodies posted to the e-mail form's path so far, oldest first, from all tests that have
    // run.
    QList<QJsonObject> posted() const;

    std::unique_ptr<WebServiceStandIn> m_service;
};

void TestSendEmailDialog::initTestCase()
{
    // Comes first, so that paths asked of QStandardPaths from here on lie in its test locations
    // and not among the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    m_service = std::make_unique<WebServiceStandIn>();
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them waits for a
    // server that is not there.
    QVERIFY(m_service->isListening());
    // The port is known only once the service listens, so the address can be set only after the
    // service is made. It holds host and port without a scheme.
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"%1:%2"_s.arg(m_service->url().host()).arg(m_service->url().port()),
        Settings::SessionOnly);
    // The answer is the same page whatever is posted; it is there so that the view has something
    // to load and can report contentReady.
    m_service->reply("POST", u"/clientcontent/emailDocuments/"_s,
        StandInReply::ok("<html><head><title>form</title></head>"
                         "<body><h3>Send to a colleague</h3></body></html>",
            "text/html; charset=utf-8"));
}

void TestSendEmailDialog::cleanupTestCase()
{
    // Takes back both values set in initTestCase, so the settings do not go on naming a server
    // that ends with this test object.
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

void TestSendEmailDialog::titleCountsTheDocuments_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");
    // Only two or more documents give the plural; an empty list reads like a single document.
    QTest::newRow("none") << 0 << u"Send Document"_s;
    QTest::newRow("one") << 1 << u"Send Document"_s;
    QTest::newRow("two") << 2 << u"Send Documents"_s;
}

void TestSendEmailDialog::titleCountsTheDocuments()
{
    QFETCH(int, count);
    QFETCH(QString, title);
    SendEmailDialog dialog;
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i)
        documents.append(Document::create());
    dialog.setDocuments(documents);
    QCOMPARE(dialog.windowTitle(), title);
}

void TestSendEmailDialog::showingPostsTheDocumentsAndWhereTheCommandCameFrom()
{
    SendEmailDialog dialog;
    Document::Pointer growth = Document::create();
    growth->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    dialog.setDocuments({ growth });
    dialog.setReferrer(u"context-menu"_s);
    // The spy is set up before show, so a signal that comes early is still counted.
    QSignalSpy ready(dialog.sendEmailView(), &SendEmailPageView::contentReady);
    dialog.show();
    // The wait ends as soon as the signal arrives; the 30 seconds are only an upper limit for a
    // slow start of the web view.
    QVERIFY(ready.wait(30000));
    QCOMPARE(dialog.size(), SendEmailDialog::DefaultSize);
    // Gives the page a moment to paint before the picture is taken. The picture is for a person to
    // look at; no check depends on it.
    QTest::qWait(300);
    dialog.grab().save(QCoreApplication::applicationDirPath() + u"/send-email-dialog.png"_s);

    QList<QJsonObject> bodies;
    QStringList referrers;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path != "/clientcontent/emailDocuments/"_L1)
            continue;
        bodies.append(QJsonDocument::fromJson(request.body).object());
        // The referrer travels in the query of the address, while recipient and documents are in
        // the JSON body.
        for (const auto &[name, value] : request.queryItems) {
            if (name == "referrer"_L1)
                referrers.append(value);
        }
    }
    // Counts all requests since initTestCase, so it holds only while no earlier test shows a
    // dialog. Tests placed before this one must not post.
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.at(0)[u"recipient"_s].toString(), QString());
    // A missing key or index yields an undefined value at each step, which ends as an empty
    // string, so a wrong layout fails the comparison.
    QCOMPARE(bodies.at(0)[u"documents"_s][0][u"document"_s][u"title"_s].toString(),
        u"On Growth and Form"_s);
    QCOMPARE(referrers, QStringList { u"context-menu"_s });
}

QList<QJsonObject> TestSendEmailDialog::posted() const
{
    QList<QJsonObject> bodies;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path == "/clientcontent/emailDocuments/"_L1)
            bodies.append(QJsonDocument::fromJson(request.body).object());
    }
    return bodies;
}

void TestSendEmailDialog::eachShowingPostsItsRecipientAndDocuments()
{
    // Documents dropped on a contact come with the contact; the dialog is kept for the next time.
    SendEmailDialog dialog;
    // Other tests may have posted already; skipping their bodies with mid(before) leaves index 0
    // for the first showing and 1 for the second.
    const qsizetype before = posted().size();
    Document::Pointer growth = Document::create();
    growth->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    dialog.setDocuments({ growth });
    dialog.setRecipient(u"zoe@example.org"_s);
    dialog.setReferrer(u"viewContacts"_s);
    QSignalSpy ready(dialog.sendEmailView(), &SendEmailPageView::contentReady);
    dialog.show();
    QVERIFY(ready.wait(30000));
    QList<QJsonObject> bodies = posted().mid(before);
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.at(0)[u"recipient"_s].toString(), u"zoe@example.org"_s);

    dialog.hide();
    Document::Pointer form = Document::create();
    form->setFieldValue(Document::TitleField, u"Form"_s);
    dialog.setDocuments({ growth, form });
    // The dialog is the same one, so the recipient of the first showing has to be taken back by
    // its user.
    dialog.setRecipient(QString());
    dialog.show();
    // QSignalSpy::wait needs a further emission, so the signal of the first showing does not
    // satisfy it.
    QVERIFY(ready.wait(30000));
    bodies = posted().mid(before);
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies.at(1)[u"documents"_s].toArray().size(), 2);
    QCOMPARE(bodies.at(1)[u"recipient"_s].toString(), QString());
}

void TestSendEmailDialog::pageResizesAndClosesTheDialog()
{
    SendEmailDialog dialog;
    QSignalSpy ready(dialog.sendEmailView(), &SendEmailPageView::contentReady);
    dialog.show();
    QVERIFY(ready.wait(30000));

    // The object that the page's script talks to; calling it directly stands in for the script.
    JSSendEmail *page = engineView<WebViewSendEmail>(dialog.sendEmailView())->sendEmailObject();
    QVERIFY(page->canResize());
    QVERIFY(page->resize(420, 300));
    QCOMPARE(dialog.size(), QSize(420, 300));
    page->closeView();
    // Polled, since the dialog may close only after closeView has returned.
    QTRY_VERIFY(!dialog.isVisible());
}

void TestSendEmailDialog::pageAsksForTheSignUpFormOrASignIn_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("referrer"); // null: a sign-in is asked for
    QTest::newRow("join link") << u"quillery://join/?referrer=emailDocuments"_s
                               << u"emailDocuments"_s;
    QTest::newRow("sign-in link") << u"quillery://login"_s << QString();
    // Both spellings, login and signin, must lead to the same signal.
    QTest::newRow("sign-in host of the program's addresses") << u"quillery://signin"_s << QString();
}

// A link of the page, offered to the view's link handlers as a click does, reaches the dialog's
// owner as the dialog's signal.
void TestSendEmailDialog::pageAsksForTheSignUpFormOrASignIn()
{
    QFETCH(QString, link);
    QFETCH(QString, referrer);
    SendEmailDialog dialog;
    QSignalSpy join(&dialog, &SendEmailDialog::showJoinQuilleryForm);
    QSignalSpy signIn(&dialog, &SendEmailDialog::showSignIn);

    QCOMPARE(GenericLinkHandler::tryHandlers(
                 QUrl(link), engineView<WebViewSendEmail>(dialog.sendEmailView())->linkHandlers()),
        int(GenericLinkHandler::Handled));
    if (referrer.isNull()) {
        // The expected signal may arrive after the handlers have returned, hence the polling. The
        // other one is checked afterwards, so a link that set off both would fail.
        QTRY_COMPARE(signIn.size(), 1);
        QVERIFY(join.isEmpty());
    } else {
        QTRY_COMPARE(join.size(), 1);
        QCOMPARE(join.first().first().toString(), referrer);
        QVERIFY(signIn.isEmpty());
    }
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSendEmailDialog)
#include "tst_SendEmailDialog.moc"
