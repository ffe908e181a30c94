#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/logging.h>

#include <shared/Locations.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList handled;

void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    handled.append(message);
}

QString logPath(const QDate &date)
{
    return Locations::dataLocation() + u"/log-"_s + date.toString(u"yyyy-MM-dd"_s) + u".txt"_s;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestDebugDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void messagesReachTheConsoleAndTheHandlerBefore();
    void logTabShowsTheNewestDailyLog_data();
    void logTabShowsTheNewestDailyLog();
    // Last: capturing stays on for the rest of the run.
    void messagesFromBeforeTheConsoleAreShown();
};

void TestDebugDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDebugDialog::messagesReachTheConsoleAndTheHandlerBefore()
{
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    handled.clear();
    {
        auto dialog = std::make_unique<DebugDialog>();
        dialog->installMessageHandler();
        // A second installation must not make the console its own predecessor.
        dialog->installMessageHandler();
        qWarning("first");
        QCOMPARE(handled, QStringList { u"first"_s });
        QTRY_VERIFY(dialog->messages().contains(u"first"_s));
        QCOMPARE(dialog->messages().count(u"first"_s), 1);
    }
    // Gone with the console: the handler before it is back.
    qWarning("second");
    QCOMPARE(handled, QStringList({ u"first"_s, u"second"_s }));
    qInstallMessageHandler(original);
}

void TestDebugDialog::logTabShowsTheNewestDailyLog_data()
{
    QTest::addColumn<QStringList>("days"); // days before today of the files written
    QTest::addColumn<QString>("shown");
    QTest::newRow("today's among older days")
        << QStringList { u"3"_s, u"0"_s, u"1"_s } << u"entries of day 0"_s;
    QTest::newRow("only an older day") << QStringList { u"2"_s } << u"entries of day 2"_s;
    QTest::newRow("no log yet") << QStringList() << u"could not be read"_s;
}

void TestDebugDialog::logTabShowsTheNewestDailyLog()
{
    QFETCH(QStringList, days);
    QFETCH(QString, shown);
    const QDate today = QDateTime::currentDateTimeUtc().date();
    QStringList written;
    for (const QString &day : std::as_const(days)) {
        const QString path = logPath(today.addDays(-day.toInt()));
        QVERIFY(writeFile(path, "-- entries of day " + day.toUtf8() + "\n"));
        written.append(path);
    }
    const auto removeLogs = qScopeGuard([&written] {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
    });

    DebugDialog dialog;
    dialog.show();
    QVERIFY2(dialog.logText().contains(shown), qPrintable(dialog.logText()));
    if (!days.isEmpty())
        QCOMPARE(dialog.logText().count(u"entries of day"_s), 1);
}

void TestDebugDialog::messagesFromBeforeTheConsoleAreShown()
{
    qInstallMessageHandler(&recordingHandler);
    handled.clear();
    DebugDialog::captureMessages();
    qWarning("said at start-up");
    qCWarning(lcDialogs) << "a category's warning";
    QCOMPARE(handled.size(), 2);

    {
        auto dialog = std::make_unique<DebugDialog>();
        dialog->installMessageHandler();
        QVERIFY(dialog->messages().contains(u"said at start-up"_s));
        QVERIFY(dialog->messages().contains(u"a category's warning"_s));
        qCWarning(lcDialogs) << "said while open";
        QTRY_VERIFY(dialog->messages().contains(u"said while open"_s));
    }
    // The console going keeps the capture: the next console shows what came in between.
    qWarning("said after");
    QCOMPARE(handled.size(), 4);
    DebugDialog next;
    next.installMessageHandler();
    QVERIFY(next.messages().contains(u"said after"_s));
    QVERIFY(!next.messages().contains(u"said while open"_s));
}

QTEST_MAIN(TestDebugDialog)
#include "tst_DebugDialog.moc"
