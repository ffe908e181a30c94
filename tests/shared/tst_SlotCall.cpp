/*
 * Checks a stored call, made of a slot name, a target and arguments, that is invoked later through
 * Qt's meta-object system, and an invoker that holds several such calls. Receivers write down what
 * reached them, so the tests can compare both the arguments and the number of calls.
 */
#include <shared/SlotCall.h>
#include <shared/SlotCallInvoker.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Receiver : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void show(const QString &text, int page) { calls.append(u"%1@%2"_s.arg(text).arg(page)); }
    void seven(int a, int b, int c, int d, int e, int f, int g)
    {
        calls.append(QString::number(a + b + c + d + e + f + g));
    }

public:
    QStringList calls;
};

} // namespace

class TestSlotCall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callsTargetOrReceiver();
    void destroyedTargetFails();
    void onlySevenArgumentsArePassed();
    void invokerRepeatsItsCalls();
};

void TestSlotCall::callsTargetOrReceiver()
{
    Receiver target;
    Receiver other;
    SlotCall call("show", &target);
    call.addArgument(u"note"_s).addArgument(3);
    QVERIFY(call.invoke());
    // A receiver given to invoke() replaces the stored target for that call only, which is why
    // each object records one call.
    QVERIFY(call.invoke(&other));
    QCOMPARE(target.calls, QStringList { u"note@3"_s });
    QCOMPARE(other.calls, QStringList { u"note@3"_s });

    SlotCall wrongArguments("show", &target);
    // A lone int doesn't match show(QString, int), so the lookup by name and argument types finds
    // nothing to call.
    wrongArguments.addArgument(3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Invoking show on .* failed$"_s));
    QVERIFY(!wrongArguments.invoke());
}

void TestSlotCall::destroyedTargetFails()
{
    auto *target = new Receiver; // deleted below
    SlotCall call("show", target);
    call.addArgument(u"x"_s).addArgument(1);
    // The call notices that its target is gone: the warning shows a null object, and invoke()
    // returns false.
    delete target;
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^Invoking show on QObject\\(0x0\\) failed$"_s));
    QVERIFY(!call.invoke());
}

void TestSlotCall::onlySevenArgumentsArePassed()
{
    Receiver target;
    SlotCall call("seven", &target);
    // Eight arguments go in and 1 + 2 + ... + 7 = 28 comes out; the eighth is dropped, and
    // invoke() still reports success.
    for (int i = 1; i <= 8; ++i)
        call.addArgument(i);
    QVERIFY(call.invoke());
    QCOMPARE(target.calls, QStringList { u"28"_s });
}

void TestSlotCall::invokerRepeatsItsCalls()
{
    Receiver first;
    Receiver second;
    SlotCallInvoker invoker;
    invoker.addCall(SlotCall("show", &first).addArgument(u"a"_s).addArgument(1));
    invoker.addCall(SlotCall("show", &second).addArgument(u"b"_s).addArgument(2));
    // Invoking doesn't use the calls up, so the second round repeats both with the same arguments.
    invoker.invoke();
    invoker.invoke();
    QCOMPARE(first.calls, (QStringList { u"a@1"_s, u"a@1"_s }));
    QCOMPARE(second.calls, (QStringList { u"b@2"_s, u"b@2"_s }));
}

QTEST_GUILESS_MAIN(TestSlotCall)
#include "tst_SlotCall.moc"
