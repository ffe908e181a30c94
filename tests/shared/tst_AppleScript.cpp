/*
 * Checks that the AppleScript calls warn and return an invalid result here, and that run() still
 * emits finished().
 */
#include <shared/AppleScript.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// This platform has no AppleScript: every run says so and gives an empty result.
class TestAppleScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runStillFinishes();
    void synchronousFormsGiveNothing();
};

void TestAppleScript::runStillFinishes()
{
    AppleScript runner(nullptr);
    QSignalSpy finished(&runner, &AppleScript::finished);
    // The text must match exactly, down to the trailing space, and the test fails if the warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg,
        "void AppleScript::run(const QString&) is not implemented on this "
        "platform. ");
    runner.run(u"return true"_s);
    // Succeeds only if the signal arrives during the wait, so finished() must come after run() has
    // returned.
    QVERIFY(finished.wait());
    QVERIFY(!runner.result().isValid());
    QCOMPARE(runner.errorInfo().code, 0);
}

void TestAppleScript::synchronousFormsGiveNothing()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"AppleScript::run"_s));
    AppleScript::ApiError error;
    // Starts at 5 so that the 0 below proves that execute() reset it.
    error.code = 5;
    QVERIFY(!AppleScript::execute(u"return true"_s, &error, 10).isValid());
    QCOMPARE(error.code, 0);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"AppleScript::executeDetached"_s));
    QVERIFY(!AppleScript::executeDetached(u"return true"_s));
}

QTEST_GUILESS_MAIN(TestAppleScript)
#include "tst_AppleScript.moc"
