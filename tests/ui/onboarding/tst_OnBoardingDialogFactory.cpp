/*
 * Checks the wizard that OnBoardingDialogFactory builds: the steps it starts with, those it
 * appends once a profile is known, and what it does to the global settings and the OAuth2 session.
 * Each test that builds a wizard gets a dialog and a state from build() and puts both in smart
 * pointers, as the caller has to delete them. validate() then feeds a profile straight into the
 * state's account validator, so no service is needed. The settings and the session are shared by
 * the whole program and outlive a test, so what one test leaves there can change the next.
 */
#include <ui/onboarding/OnBoardingAccountValidator.h>
#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/OnBoardingDialogFactory.h>
#include <ui/onboarding/OnBoardingStep.h>

#include <openapi/OpenApiCanonicalDocumentsAdder.h>
#include <openapi/OpenApiCanonicalDocumentsFetcher.h>

#include <localData/Event.h>
#include <localData/EventLog.h>
#include <localData/InMemoryEventLog.h>

#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Singleton.h>
#include <shared/Settings.h>

#include <common/SandboxedTestMain.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the events in the order they arrive, so that a test can read them back after the state has
// transferred its log.
class RecordingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// The tests look for these fixed values again: 42 as the profile's id, 19 and the name in what the
// fetcher is set to. The two parameters decide which steps are appended.
OApiProfile profileOf(int lastSynced, const QString &academicStatusId)
{
    OApiProfileMain main;
    main.setProfileId(42);
    main.setLastSynced(lastSynced);
    main.setAcademicStatusId(academicStatusId);
    main.setName(u"Ada Lovelace"_s);
    main.setDisciplineId(19);
    main.setUrl(u"https://www.quillery.org/profiles/ada/"_s);
    OApiProfile profile;
    profile.setMain(main);
    return profile;
}

// Gives the first value stored for the attribute, or an invalid QVariant if there is none. Read
// with toString() both a missing and an empty attribute come out as an empty string.
QVariant attributeOf(const Event &event, Event::Attribute attribute)
{
    for (const Event::AttributeValue &value : event.attributes()) {
        if (value.attribute == attribute)
            return value.value;
    }
    return {};
}

// The steps are direct children of the dialog, and children() lists them in the order they were
// added, so the names show the order of appending. Other children, such as the form's widgets,
// fail the cast and are left out.
QStringList stepNames(const OnBoardingDialog *dialog)
{
    QStringList names;
    for (QObject *child : dialog->children()) {
        if (auto *step = qobject_cast<OnBoardingStep *>(child))
            names << step->objectName();
    }
    return names;
}

// The validator answers as it does once the service accepted the account and sent the profile.
void validate(OnBoardingState *state, const OApiProfile &profile)
{
    // The direct connection runs the slot before invokeMethod() returns, so callers can check the
    // dialog on their next line. A failing QVERIFY leaves only this helper, not the test that
    // called it; the test then goes on to its own checks.
    QVERIFY(QMetaObject::invokeMethod(state->accountValidator(), "getProfileResult",
        Qt::DirectConnection, Q_ARG(OApiProfile, profile)));
}

} // namespace

class TestOnBoardingDialogFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void startsWithSignInAlone_data();
    void startsWithSignInAlone();
    void appendsTheStepsOfTheProfile_data();
    void appendsTheStepsOfTheProfile();
    void aSecondValidationAppendsNothing();
    void pointsTheFetcherAndAdderAtTheStepShown();
    void closingTheWizardPutsThePreviousAccountBack_data();
    void closingTheWizardPutsThePreviousAccountBack();
    void startsWithoutTokensOfAnEarlierWizard();
    void importHandlerOnlyForTheImportStep();
};

void TestOnBoardingDialogFactory::initTestCase()
{
    // validate() passes the profile by its type name, so that name is registered before any test
    // runs.
    qRegisterMetaType<OApiProfile>("OApiProfile");
}

void TestOnBoardingDialogFactory::cleanup()
{
    // Done here and not at the end of a test, since a failed check leaves the test early. A
    // Debug_FirstSync left behind would make the returning users of later rows look like new ones.
    Settings::global()->remove(Settings::Debug_FirstSync);
    Settings::global()->remove(Settings::Debug_AcademicStatusId);
}

void TestOnBoardingDialogFactory::startsWithSignInAlone_data()
{
    // The setup travels through the table as a plain int and is cast back to the enum in the test.
    QTest::addColumn<int>("setup");
    QTest::newRow("start-up") << int(OnBoardingDialogFactory::StartUp);
    QTest::newRow("sign in again") << int(OnBoardingDialogFactory::SignInAgain);
}

void TestOnBoardingDialogFactory::startsWithSignInAlone()
{
    QFETCH(int, setup);
    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::Setup(setup));
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    // Declared after the dialog's pointer and therefore destroyed before it; the state goes first,
    // then the dialog.
    std::unique_ptr<OnBoardingState> ownedState(state);
    QCOMPARE(stepNames(dialog), QStringList { u"Login"_s });
    QCOMPARE(dialog->currentStepIndex(), 0);
    QCOMPARE(dialog->progressToDisplay().first, 0);
    // A value cast from 7 stands for a setup without panes: the result is an empty list, not a
    // failure.
    QVERIFY(OnBoardingDialogFactory::panesFromSetup(OnBoardingDialogFactory::Setup(7)).isEmpty());
}

void TestOnBoardingDialogFactory::appendsTheStepsOfTheProfile_data()
{
    QTest::addColumn<int>("lastSynced");
    QTest::addColumn<QString>("academicStatusId");
    QTest::addColumn<bool>("debugFirstSync");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("setups");

    // The names are in the order the wizard shows them. mid(0, 3) keeps the first three, so
    // newUser lacks just the step that suggests the user's own publications.
    const QStringList all = { u"Login"_s, u"Import"_s, u"SuggestPapersFromDiscipline"_s,
        u"SuggestPublications"_s };
    const QStringList newUser = all.mid(0, 3);
    QTest::newRow("new, likely to have publications")
        << -1 << u"3"_s << false << all << u"NewUsers,LikelyToHavePublications"_s;
    // A missing academic status is treated like one that makes publications likely, so the user
    // gets the full list.
    QTest::newRow("new, no academic status") << -1 << QString() << false << all
                                             << u"NewUsers,LikelyToHavePublications"_s;
    // These statuses drop the publications step, and the recorded setups then name NewUsers alone.
    for (const char *status : { "9", "10", "11", "12" }) {
        QTest::addRow("new, status %s", status)
            << -1 << QString::fromLatin1(status) << false << newUser << u"NewUsers"_s;
    }
    // A profile that has been synced before adds no steps. The event is still recorded, with an
    // empty list of setups.
    QTest::newRow("returning user") << 1700000000 << u"3"_s << false
                                    << QStringList { u"Login"_s } << QString();
    // The debug setting overrules the sync time, so the user counts as new. The academic status is
    // still looked at: 10 leaves out the publications step.
    QTest::newRow("returning user, first sync forced")
        << 1700000000 << u"10"_s << true << newUser << u"NewUsers"_s;
}

void TestOnBoardingDialogFactory::appendsTheStepsOfTheProfile()
{
    QFETCH(int, lastSynced);
    QFETCH(QString, academicStatusId);
    QFETCH(bool, debugFirstSync);
    QFETCH(QStringList, steps);
    QFETCH(QString, setups);
    if (debugFirstSync)
        Settings::global()->setValue(Settings::Debug_FirstSync, true, Settings::SessionOnly);

    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::StartUp);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    validate(state, profileOf(lastSynced, academicStatusId));

    // The steps have been appended by the time validate() returns, so there is nothing to wait
    // for.
    QCOMPARE(stepNames(dialog), steps);
    QCOMPARE(dialog->stepsCount(), steps.size());
    QCOMPARE(state->profile().main().profileId(), 42u);
    // Sign-in is still shown and not counted.
    QCOMPARE(dialog->currentStepIndex(), 0);
    // The total is one less than the number of steps, as sign-in is not counted: four steps give 0
    // of 3, sign-in alone gives 0 of 0.
    QCOMPARE(dialog->progressToDisplay(), qMakePair(0, int(steps.size() - 1)));

    RecordingLog log;
    // The state collects events in a log of its own. They are moved to the recording log here to
    // be read, and there is one event for every row, even where no steps were added.
    state->eventLog()->transferTo(&log);
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::OnBoardingSetups);
    QCOMPARE(attributeOf(log.events.first(), Event::Name).toString(), setups);
}

void TestOnBoardingDialogFactory::aSecondValidationAppendsNothing()
{
    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::StartUp);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    validate(state, profileOf(-1, u"3"_s));
    QCOMPARE(dialog->stepsCount(), 4);
    // The same new-user profile comes in again. Appending its steps twice would give seven steps
    // where four are expected.
    validate(state, profileOf(-1, u"3"_s));
    QCOMPARE(dialog->stepsCount(), 4);

    RecordingLog log;
    state->eventLog()->transferTo(&log);
    QCOMPARE(log.events.size(), 2);
    // The second validation is recorded as well, but with no setups, because it added none.
    QCOMPARE(attributeOf(log.events.at(1), Event::Name).toString(), QString());
}

void TestOnBoardingDialogFactory::pointsTheFetcherAndAdderAtTheStepShown()
{
    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::StartUp);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    validate(state, profileOf(-1, u"3"_s));

    // Both suggestion steps work with the same fetcher and adder, so each has to point them at its
    // own source and folder when it is shown. Here the author's name is used to search, and papers
    // go to My Publications.
    QVERIFY(dialog->setCurrentStepIndex(3)); // claim your publications
    QCOMPARE(state->canonicalDocumentsFetcher()->configuration(), u"author-name:Ada Lovelace"_s);
    QCOMPARE(state->canonicalDocumentsAdder()->destinationFolder(),
        OpenApiCanonicalDocumentsAdder::MyPublications);
    // Going back has to set both again. Without that, popular papers would still be searched by
    // author and land in My Publications.
    QVERIFY(dialog->setCurrentStepIndex(2)); // popular papers
    QCOMPARE(state->canonicalDocumentsFetcher()->configuration(), u"discipline-id:19"_s);
    QCOMPARE(state->canonicalDocumentsAdder()->destinationFolder(),
        OpenApiCanonicalDocumentsAdder::Library);
}

void TestOnBoardingDialogFactory::closingTheWizardPutsThePreviousAccountBack_data()
{
    QTest::addColumn<bool>("hadAccount");
    QTest::newRow("another account was signed in") << true;
    QTest::newRow("no account before") << false;
}

// Signing in as someone else from the running window, then closing the wizard half-way, must
// leave the window's own account in the settings.
void TestOnBoardingDialogFactory::closingTheWizardPutsThePreviousAccountBack()
{
    QFETCH(bool, hadAccount);
    Settings *settings = Settings::global();
    // Both rows set the keys explicitly, since the settings are shared and may still hold an
    // account from an earlier test. It is done before the wizard is built, because this is the
    // state that closing must bring back.
    if (hadAccount) {
        settings->setValue(Settings::QuilleryWeb_UserEmail, u"first@example.org"_s);
        settings->setValue(Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s);
    } else {
        settings->remove(Settings::QuilleryWeb_UserEmail);
        settings->remove(Settings::QuilleryWeb_PasswordHash);
    }

    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::SignInAgain);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    const Account second(u"second@example.org"_s, u"4567cdef"_s, u"www.quillery.org"_s);
    // The validator's signal is emitted by hand in place of a finished check. The state confirms
    // the account and writes it to the settings at once, while the wizard is still open.
    Q_EMIT state->accountValidator()->accountAndProfileValid(second);
    QVERIFY(state->accountConfirmed());
    QCOMPARE(settings->value(Settings::QuilleryWeb_UserEmail).toString(), second.email());

    // Rejecting the dialog, as closing it does, withdraws the confirmation and restores the
    // earlier settings.
    dialog->reject();
    QVERIFY(!state->accountConfirmed());
    QCOMPARE(settings->value(Settings::QuilleryWeb_UserEmail).toString(),
        hadAccount ? u"first@example.org"_s : QString());
    QCOMPARE(settings->value(Settings::QuilleryWeb_PasswordHash).toString(),
        hadAccount ? u"0123abcd"_s : QString());
    // An empty string read back could mean a missing key or one stored as empty. This tells them
    // apart: without an earlier account the key must be gone, not written back with an empty
    // value.
    QCOMPARE(settings->isCustomized(Settings::QuilleryWeb_PasswordHash), hadAccount);
}

void TestOnBoardingDialogFactory::startsWithoutTokensOfAnEarlierWizard()
{
    // The session is one object for the whole program, so tokens from a sign-in that was given up
    // would still be there when the next wizard starts.
    InMemoryOAuth2Session *session = Singleton<InMemoryOAuth2Session>::instance();
    session->setAccessToken(u"left-over"_s);
    session->setRefreshToken(u"left-over-refresh"_s);
    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::StartUp);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    // build() itself clears both tokens, before any step has been used.
    QCOMPARE(session->accessToken(), QString());
    QCOMPARE(session->refreshToken(), QString());
    QVERIFY(!state->accountConfirmed());
}

void TestOnBoardingDialogFactory::importHandlerOnlyForTheImportStep()
{
    const auto [dialog, state] = OnBoardingDialogFactory::build(OnBoardingDialogFactory::StartUp);
    std::unique_ptr<OnBoardingDialog> ownedDialog(dialog);
    std::unique_ptr<OnBoardingState> ownedState(state);
    // The handler comes with the import step: there is none while the wizard holds sign-in alone,
    // and it exists once the new user's steps are appended.
    QVERIFY(!state->existingImportExportHandler());
    validate(state, profileOf(-1, u"3"_s));
    QVERIFY(state->existingImportExportHandler());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOnBoardingDialogFactory)

#include "tst_OnBoardingDialogFactory.moc"
