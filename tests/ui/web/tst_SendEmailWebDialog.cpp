/*
 * Shows the e-mail dialog against a local web service and checks both directions of its traffic.
 * Outward, showing the dialog posts the recipient and the documents as JSON, which the service
 * records and the test reads back. Inward, the object offered to the page resizes and closes the
 * dialog. The service lives through all tests and its record keeps growing, so the counts of
 * posted bodies depend on the test that counts them running first.
 */
#include <common/SandboxedTestMain.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/records/Document.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/web/JSSendEmail.h>
#include <ui/web/SendEmailWebDialog.h>
#include <ui/web/WebViewSendEmail.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The send-by-e-mail dialog around the e-mail page, against the stand-in.
class TestSendEmailWebDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eachShowingPostsTheRecipientAndTheDocuments();
    void pageResizesAndClosesTheDialog();

private:
    QList<QJsonObject> posted() const;

    std::unique_ptr<WebServiceStandIn> m_service;
};

void TestSendEmailWebDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    // The service here is created without a TLS configuration, so unencrypted connections have to
    // be allowed. The value is set for the session and removed again in cleanupTestCase.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    m_service = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_service->isListening());
    m_service->reply("POST", u"/clientcontent/emailDocuments/"_s,
        StandInReply::ok("<html><head><title>form</title></head>"
                         "<body style='background:#e8f0ff'><h3>Send to a colleague</h3></body>"
                         "</html>",
            "text/html; charset=utf-8"));
}

void TestSendEmailWebDialog::cleanupTestCase()
{
    Settings::global()->remove(Settings::General_UnencryptedConnection);
}

// Returns the bodies in the order the requests were recorded. A body that is not a JSON object
// still adds an empty object, so the size of the list counts posts, whatever they held.
QList<QJsonObject> TestSendEmailWebDialog::posted() const
{
    QList<QJsonObject> bodies;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path == "/clientcontent/emailDocuments/"_L1)
            bodies.append(QJsonDocument::fromJson(request.body).object());
    }
    return bodies;
}

void TestSendEmailWebDialog::eachShowingPostsTheRecipientAndTheDocuments()
{
    SendEmailWebDialog dialog(Account(QString(), QString(), m_service->url()));
    Document::Pointer growth = Document::create();
    growth->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    dialog.setDocuments({ growth });
    dialog.setRecipient(u"zoe@example.org"_s);
    dialog.setReferrer(u"contacts"_s);
    // Recipient, documents and referrer are set before show(), because showing is what sends them.
    QSignalSpy ready(dialog.sendEmailView(), &WebView::contentReady);
    dialog.show();
    QVERIFY(ready.wait(30000));
    QCOMPARE(dialog.size(), SendEmailWebDialog::DefaultSize);
    QCOMPARE(dialog.sendEmailView()->title(), u"form"_s);
    // Gives the page time to paint before the picture is taken. The picture is for people to look
    // at; its saving is not checked.
    QTest::qWait(300);
    dialog.grab().save(u"send-email-dialog.png"_s);

    QList<QJsonObject> bodies = posted();
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.at(0)[u"recipient"_s].toString(), u"zoe@example.org"_s);
    QCOMPARE(bodies.at(0)[u"documents"_s][0][u"document"_s][u"title"_s].toString(),
        u"On Growth and Form"_s);

    // Shown again for other documents, it posts those.
    dialog.hide();
    Document::Pointer form = Document::create();
    form->setFieldValue(Document::TitleField, u"Form"_s);
    dialog.setDocuments({ growth, form });
    // The recipient is cleared to show that the one from the first showing does not linger in the
    // second post.
    dialog.setRecipient(QString());
    dialog.show();
    // The spy still holds the first signal, but wait() returns true just for a new one, so this
    // waits for the second load.
    QVERIFY(ready.wait(30000));
    bodies = posted();
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies.at(1)[u"documents"_s].toArray().size(), 2);
    QCOMPARE(bodies.at(1)[u"recipient"_s].toString(), QString());
}

void TestSendEmailWebDialog::pageResizesAndClosesTheDialog()
{
    SendEmailWebDialog dialog(Account(QString(), QString(), m_service->url()));
    QSignalSpy ready(dialog.sendEmailView(), &WebView::contentReady);
    dialog.show();
    QVERIFY(ready.wait(30000));

    JSSendEmail *page = dialog.sendEmailView()->sendEmailObject();
    QVERIFY(page->canResize());
    QVERIFY(page->resize(420, 300));
    // The size is compared without waiting, so the resize must take effect before the call
    // returns.
    QCOMPARE(dialog.size(), QSize(420, 300));
    page->closeView();
    // Closing may happen after closeView() has returned, so the visibility is polled.
    QTRY_VERIFY(!dialog.isVisible());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSendEmailWebDialog)
#include "tst_SendEmailWebDialog.moc"
