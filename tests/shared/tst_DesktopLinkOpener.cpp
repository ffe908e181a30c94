#include <shared/DesktopLinkOpener.h>
#include <shared/DesktopServices.h>

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Stands in for a test's own handler of links.
class UrlSink final : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// The desktop's opener is a stand-in script named xdg-open, found first in PATH, that answers as
// the real one does with a browser, without one, or cannot run at all.
class TestDesktopLinkOpener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void reportsWhenNoProgramOpensTheLink_data();
    void reportsWhenNoProgramOpensTheLink();
    void aTestHandlerStillTakesTheLink();
    void goingAwayGivesItsSchemesBack();

private:
    void writeOpener(const QByteArray &script, bool executable);

    QTemporaryDir m_bin;
    QByteArray m_path;
};

void TestDesktopLinkOpener::initTestCase()
{
    QVERIFY(m_bin.isValid());
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    writeOpener("exit 0\n", true);
    DesktopLinkOpener::install();
    QVERIFY(qApp->findChild<DesktopLinkOpener *>());
}

void TestDesktopLinkOpener::cleanupTestCase()
{
    qputenv("PATH", m_path);
    for (const QString &scheme : { u"http"_s, u"https"_s, u"mailto"_s })
        QDesktopServices::unsetUrlHandler(scheme);
}

// Last: it takes the installed opener away. The toolkit warned at every quit before.
void TestDesktopLinkOpener::goingAwayGivesItsSchemesBack()
{
    auto *opener = qApp->findChild<DesktopLinkOpener *>();
    QVERIFY(opener);
    QTest::failOnWarning(QRegularExpression(u"registered URL handler"_s));
    delete opener;
}

void TestDesktopLinkOpener::writeOpener(const QByteArray &script, bool executable)
{
    QFile opener(m_bin.filePath(u"xdg-open"_s));
    QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write("#!/bin/sh\n" + script);
    opener.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QVERIFY(opener.setPermissions(permissions));
}

void TestDesktopLinkOpener::reportsWhenNoProgramOpensTheLink_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("reported");
    QTest::newRow("a browser takes it") << QByteArray("exit 0\n") << true << false;
    // What xdg-open says on a computer without a browser, on its error output only.
    QTest::newRow("no browser") << QByteArray(
        "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
                                << true << true;
    QTest::newRow("opener cannot run") << QByteArray("exit 0\n") << false << true;
}

void TestDesktopLinkOpener::reportsWhenNoProgramOpensTheLink()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(bool, reported);
    writeOpener(script, executable);
    auto *opener = qApp->findChild<DesktopLinkOpener *>();
    QSignalSpy finished(opener, &DesktopLinkOpener::finished);
    QObject context;
    QList<QUrl> notOpened;
    QList<QUrl> fallback;
    DesktopLinkOpener::setFallbackReport([&fallback](const QUrl &url) { fallback.append(url); });
    const auto noFallback = qScopeGuard([] { DesktopLinkOpener::setFallbackReport({}); });
    const QUrl link(u"https://example.org/paper?id=7"_s);
    // The call returns at once; the outcome comes later.
    QVERIFY(DesktopServices::openUrl(
        link, &context, [&notOpened](const QUrl &url) { notOpened.append(url); }));
    QVERIFY(notOpened.isEmpty());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.at(0).at(0).toUrl(), link);
    QCOMPARE(finished.at(0).at(1).toBool(), !reported);
    QCOMPARE(notOpened, reported ? QList<QUrl> { link } : QList<QUrl>());
    QVERIFY(fallback.isEmpty());

    // A link opened without a report of its own, after one with a report, goes to the fallback.
    finished.clear();
    notOpened.clear();
    const QUrl mail(u"mailto:someone@example.org"_s);
    QVERIFY(DesktopServices::openUrl(mail));
    QVERIFY(finished.wait(10000));
    QVERIFY(notOpened.isEmpty());
    QCOMPARE(fallback, reported ? QList<QUrl> { mail } : QList<QUrl>());
}

// Tests catch links with a handler of their own, which takes the opener's place.
void TestDesktopLinkOpener::aTestHandlerStillTakesTheLink()
{
    writeOpener("exit 3\n", true);
    auto *opener = qApp->findChild<DesktopLinkOpener *>();
    QSignalSpy finished(opener, &DesktopLinkOpener::finished);
    UrlSink sink;
    QDesktopServices::setUrlHandler(u"https"_s, &sink, "open");
    QObject context;
    bool reported = false;
    const QUrl link(u"https://example.org/"_s);
    QVERIFY(
        DesktopServices::openUrl(link, &context, [&reported](const QUrl &) { reported = true; }));
    QCOMPARE(sink.urls, QList<QUrl> { link });
    QTest::qWait(300);
    QVERIFY(!reported);
    QCOMPARE(finished.count(), 0);
    QDesktopServices::setUrlHandler(u"https"_s, opener, "open");
}

QTEST_MAIN(TestDesktopLinkOpener)
#include "tst_DesktopLinkOpener.moc"
