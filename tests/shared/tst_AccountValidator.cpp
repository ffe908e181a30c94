/*
 * Checks that an AccountValidator reports one result and then validateFinished, whichever way the
 * result arises. FixedValidator stands in for a real check: its validate() answers at once,
 * through the handlers of the base class or by emitting the result signal itself. The tests follow
 * the signals with direct lambdas, a queued connection and QSignalSpy.
 */
#include <shared/AccountValidator.h>

#include <QMetaType>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
enum class Outcome { Valid, Invalid, CannotValidate, EmittedWithoutHandler };

// Answers every check with the outcome it was given.
class FixedValidator final : public AccountValidator
{
public:
    // The reason and the message are used only for Outcome::CannotValidate; the other outcomes
    // ignore them.
    FixedValidator(
        Outcome outcome, AccountValidator::CannotValidateReason reason, const QString &message)
        : AccountValidator(nullptr)
        , m_outcome(outcome)
        , m_reason(reason)
        , m_message(message)
    {
    }

    // The result is emitted before this returns, so directly connected receivers have run by then
    // and a test can check them without waiting.
    void validate(const Account &account) override
    {
        switch (m_outcome) {
        case Outcome::Valid:
            handleAccountValid(account);
            break;
        case Outcome::Invalid:
            handleAccountInvalid(account);
            break;
        case Outcome::CannotValidate:
            handleCannotValidate(account, m_reason, m_message);
            break;
        case Outcome::EmittedWithoutHandler:
            // Goes past the handlers on purpose, so that validateFinished can't come from
            // handleAccountValid().
            Q_EMIT accountValid(account);
            break;
        }
    }

private:
    Outcome m_outcome;
    AccountValidator::CannotValidateReason m_reason;
    QString m_message;
};
} // namespace

class TestAccountValidator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneResultThenFinished_data();
    void oneResultThenFinished();
    void queuedReceiversGetTheResult();
    void resultWithoutHandlerStillFinishes();
};

// The expected text for a failure is "cannot", the number of the reason and the message. The rows
// therefore fix the enum values, ServerError as 1 and UnknownError as 5, and renumbering them
// breaks the test. An empty message leaves the trailing space in "cannot 5 ".
void TestAccountValidator::oneResultThenFinished_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expectedSignal");
    QTest::newRow("valid") << int(Outcome::Valid) << 0 << QString() << u"valid"_s;
    QTest::newRow("invalid") << int(Outcome::Invalid) << 0 << QString() << u"invalid"_s;
    QTest::newRow("server error") << int(Outcome::CannotValidate)
                                  << int(AccountValidator::ServerError) << u"Try later"_s
                                  << u"cannot 1 Try later"_s;
    QTest::newRow("unknown error, empty text")
        << int(Outcome::CannotValidate) << int(AccountValidator::UnknownError) << QString()
        << u"cannot 5 "_s;
}

// All four signals append to one list, so the final comparison catches a missing result, a second
// one and a validateFinished that comes too early. A QVERIFY that fails inside a lambda leaves
// only that lambda, but still marks the test as failed.
void TestAccountValidator::oneResultThenFinished()
{
    QFETCH(int, outcome);
    QFETCH(int, reason);
    QFETCH(QString, message);
    QFETCH(QString, expectedSignal);
    FixedValidator validator(
        Outcome(outcome), AccountValidator::CannotValidateReason(reason), message);
    const Account account(u"ada@example.org"_s, QString(), u"api.example.org"_s);
    QStringList emitted;
    connect(&validator, &AccountValidator::accountValid, this, [&](const Account &a) {
        QVERIFY(a.isSameAs(account));
        emitted << u"valid"_s;
    });
    connect(&validator, &AccountValidator::accountInvalid, this, [&](const Account &a) {
        QVERIFY(a.isSameAs(account));
        emitted << u"invalid"_s;
    });
    connect(&validator, &AccountValidator::cannotValidate, this,
        [&](const Account &a, AccountValidator::CannotValidateReason r, const QString &text) {
            QVERIFY(a.isSameAs(account));
            // The message is filled in last, so a percent sign in it isn't taken for a
            // placeholder.
            emitted << u"cannot %1 %2"_s.arg(int(r)).arg(text);
        });
    connect(
        &validator, &AccountValidator::validateFinished, this, [&] { emitted << u"finished"_s; });

    validator.validate(account);
    // The outer parentheses are needed because the comma inside the braces would otherwise split
    // the macro argument.
    QCOMPARE(emitted, (QStringList { expectedSignal, u"finished"_s }));
}

// A queued connection copies the arguments into an event, which works only if their types are
// known to the meta-type system.
void TestAccountValidator::queuedReceiversGetTheResult()
{
    FixedValidator first(Outcome::CannotValidate, AccountValidator::SslError, u"handshake"_s);
    // A second validator registers the same types again without harm.
    FixedValidator second(Outcome::Valid, AccountValidator::NoConnection, QString());
    // Looks the types up by name, which finds only registered ones; the reason is looked up
    // without its class name.
    QVERIFY(QMetaType::fromName("Account").isValid());
    QVERIFY(QMetaType::fromName("CannotValidateReason").isValid());

    QSignalSpy spy(&first, &AccountValidator::cannotValidate);
    QSignalSpy finished(&first, &AccountValidator::validateFinished);
    QString received;
    connect(
        &first, &AccountValidator::cannotValidate, this,
        [&](const Account &, AccountValidator::CannotValidateReason r, const QString &text) {
            received = u"%1 %2"_s.arg(int(r)).arg(text);
        },
        Qt::QueuedConnection);
    first.validate(Account());
    // Runs the event loop until the queued call has arrived; SslError is 4, hence "4 handshake".
    // The spies record at the time of emission and need no wait.
    QTRY_COMPARE(received, u"4 handshake"_s);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(1).value<AccountValidator::CannotValidateReason>(),
        AccountValidator::SslError);
    QCOMPARE(finished.count(), 1);
}

// Emitting a result signal is enough to finish a check, so a subclass that skips the handlers
// still ends with one validateFinished. The test above covers the handlers, where the count must
// be one as well.
void TestAccountValidator::resultWithoutHandlerStillFinishes()
{
    FixedValidator validator(
        Outcome::EmittedWithoutHandler, AccountValidator::NoConnection, QString());
    QSignalSpy valid(&validator, &AccountValidator::accountValid);
    QSignalSpy finished(&validator, &AccountValidator::validateFinished);
    validator.validate(Account());
    QCOMPARE(valid.count(), 1);
    QCOMPARE(finished.count(), 1);
}

QTEST_GUILESS_MAIN(TestAccountValidator)
#include "tst_AccountValidator.moc"
