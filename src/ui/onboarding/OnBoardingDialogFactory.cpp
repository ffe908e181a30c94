/*
 * Puts together the sign-in wizard and grows it to fit the user. The factory turns a setup into
 * panes and panes into steps, while OnBoardingState holds what the steps share, such as the
 * account validator, the document fetcher and adder and the event log. The start-up setup has
 * sign-in alone; once the account and profile are valid, the state saves the account and appends
 * further steps for a new user. Rejecting the dialog puts the earlier account settings back.
 */
#include "OnBoardingDialogFactory.h"

#include "OnBoardingAccountValidator.h"
#include "OnBoardingDialog.h"
#include "OnBoardingEventUtils.h"
#include "OnBoardingImportStep.h"
#include "OnBoardingLoginStep.h"
#include "OnBoardingResources.h"
#include "OnBoardingSuggestedDocumentsStep.h"
#include "ReferenceManagerDetector.h"

#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <openapi/OpenApiCanonicalDocumentsAdder.h>
#include <openapi/OpenApiCanonicalDocumentsFetcher.h>

#include <importExport/ImportExportManager.h>

#include <localData/InMemoryEventLog.h>

#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>
#include <shared/Singleton.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

OnBoardingState::OnBoardingState(QObject *parent)
    : QObject(parent)
    , m_accountValidator(
          new OnBoardingAccountValidator(Singleton<InMemoryOAuth2Session>::instance(), this))
    , m_adder(new OpenApiCanonicalDocumentsAdder(Singleton<InMemoryOAuth2Session>::instance()))
    , m_fetcher(
          new OpenApiCanonicalDocumentsFetcher(Singleton<InMemoryOAuth2Session>::instance()))
    , m_eventLog(new InMemoryEventLog)
    , m_appDetector(nullptr)
{
    // Before any step exists: the new steps are in place before sign-in asks to move on.
    connect(m_accountValidator, &OnBoardingAccountValidator::accountAndProfileValid, this,
        &OnBoardingState::accountValidated);
    // Tokens left in the process-wide session by an earlier wizard belong to nobody here.
    InMemoryOAuth2Session *session = Singleton<InMemoryOAuth2Session>::instance();
    session->setAccessToken(QString());
    session->setRefreshToken(QString());
    // Installed reference managers are looked for while the user signs in.
    m_appDetector = new ReferenceManagerDetector(this);
    m_appDetector->run();
}

OnBoardingState::~OnBoardingState()
{
    // Deleted by hand, while the validator and the detector are children and go with this object.
    delete m_adder;
    delete m_fetcher;
    delete m_eventLog;
}

// Made on first use. Manager and provider hang on the application object, so they can outlive this
// state and the wizard.
ImportExportDialogProvider *OnBoardingState::importExportHandler()
{
    if (!m_importExportHandler) {
        auto *manager = new ImportExportManager(QCoreApplication::instance());
        m_importExportHandler
            = new ImportExportDialogProvider(manager, QCoreApplication::instance());
    }
    return m_importExportHandler;
}

void OnBoardingState::setDialog(OnBoardingDialog *dialog)
{
    // One dialog is followed at a time. Accepting it needs no slot here, since the account was
    // already saved at sign-in.
    if (m_dialog)
        disconnect(m_dialog, nullptr, this, nullptr);
    m_dialog = dialog;
    if (m_dialog) {
        connect(m_dialog, &OnBoardingDialog::aboutToShowStep, this,
            &OnBoardingState::dialogAboutToShowStep);
        connect(m_dialog, &QDialog::rejected, this, &OnBoardingState::restorePreviousAccount);
    }
}

// Undoes the saving done by accountValidated(). Before an account was saved there is nothing to
// restore, and the reset() near the end makes a second call do nothing.
void OnBoardingState::restorePreviousAccount()
{
    if (!m_previousAccount)
        return;
    Settings *settings = Settings::global();
    const auto restore = [settings](Settings::Key key, const StoredValue &stored) {
        // A key that was not customized is removed rather than written back, or it would count as
        // customized from then on.
        if (stored.customized)
            settings->setValue(key, stored.value, Settings::StorageMode(stored.mode));
        else
            settings->remove(key);
    };
    restore(Settings::QuilleryWeb_UserEmail, m_previousAccount->first);
    restore(Settings::QuilleryWeb_PasswordHash, m_previousAccount->second);
    m_previousAccount.reset();
    m_accountConfirmed = false;
}

void OnBoardingState::accountValidated(const Account &account)
{
    Settings *settings = Settings::global();
    // Taken on the first sign-in alone. If A and then B sign in, the stored values are still those
    // from before A, and that is what a cancel restores.
    if (!m_previousAccount) {
        const auto stored = [settings](Settings::Key key) {
            return StoredValue { settings->isCustomized(key), settings->value(key),
                int(settings->storageMode(key)) };
        };
        m_previousAccount.emplace(
            stored(Settings::QuilleryWeb_UserEmail), stored(Settings::QuilleryWeb_PasswordHash));
    }
    account.saveToSettings(settings, m_accountValidator->accountDurability());
    m_accountConfirmed = true;

    // Read before m_profile is overwritten. An id of 0 means no profile has arrived yet, so the
    // extra steps are appended at the first sign-in only and a repeated one does not add them
    // twice.
    const bool hadProfile = m_profile.main().profileId() != 0;
    m_profile = m_accountValidator->profile();

    QStringList setups;
    if (!hadProfile && m_dialog) {
        // A last sync of -1 marks a new user; the debug setting forces the same path.
        const bool newUser = m_profile.main().lastSynced() == -1
            || Settings::global()->value(Settings::Debug_FirstSync).toBool();
        if (newUser) {
            OnBoardingDialogFactory::appendStepsToDialog(
                m_dialog, this, OnBoardingDialogFactory::NewUsers);
            setups.append(u"NewUsers"_s);
            // Appended after the new-user steps, so claiming publications comes last: the start-up
            // wizard then has four steps, and three without it.
            if (m_accountValidator->showClaimPublicationsStep()) {
                OnBoardingDialogFactory::appendStepsToDialog(
                    m_dialog, this, OnBoardingDialogFactory::LikelyToHavePublications);
                setups.append(u"LikelyToHavePublications"_s);
            }
        }
    }
    // After the appending, because the dialog passes the URL only to steps it already has.
    if (m_dialog)
        m_dialog->setProfileUrl(m_profile.main().url());
    OnBoardingEventUtils::recordSetupsUsed(m_eventLog, setups);
}

// Both suggestion steps work with the one fetcher and the one adder, so these are pointed at the
// right search and folder each time a step is about to show, also when the user comes back to it.
// The names compared are the object names given in generateSteps(); change them together.
void OnBoardingState::dialogAboutToShowStep(const QString &stepName)
{
    if (stepName == u"SuggestPapersFromDiscipline"_s) {
        m_fetcher->setSearchByDisciplineId(m_profile.main().disciplineId());
        m_adder->setDestinationFolder(OpenApiCanonicalDocumentsAdder::Library);
    } else if (stepName == u"SuggestPublications"_s) {
        m_fetcher->setSearchByAuthorNames(m_profile.main().name());
        m_adder->setDestinationFolder(OpenApiCanonicalDocumentsAdder::MyPublications);
    }
}

OnBoardingDialogFactory::Result OnBoardingDialogFactory::build(Setup setup)
{
    return build(panesFromSetup(setup));
}

OnBoardingDialogFactory::Result OnBoardingDialogFactory::build(const QList<Pane> &panes)
{
    auto *state = new OnBoardingState;
    auto *dialog = new OnBoardingDialog(generateSteps(panes, state));
    state->setDialog(dialog);
    return { dialog, state };
}

// StartUp and SignInAgain begin a wizard; the other two setups are additions that
// accountValidated() appends to a running one.
QList<OnBoardingDialogFactory::Pane> OnBoardingDialogFactory::panesFromSetup(Setup setup)
{
    switch (setup) {
    case StartUp:
    case SignInAgain:
        return { LoginPane };
    case NewUsers:
        return { ImportPane, SuggestPapersFromDisciplinePane };
    case LikelyToHavePublications:
        return { SuggestPublicationsPane };
    }
    return {};
}

QList<OnBoardingStep *> OnBoardingDialogFactory::generateSteps(
    const QList<Pane> &panes, OnBoardingState *state)
{
    // The steps are made before the dialog, whose constructor makes the same call, and some of
    // them take their text from resources right here.
    initOnBoardingResources();
    QList<OnBoardingStep *> steps;
    for (const Pane pane : panes) {
        OnBoardingStep *step = nullptr;
        switch (pane) {
        case LoginPane:
            step = new OnBoardingLoginStep(state->accountValidator());
            step->setObjectName(u"Login"_s);
            break;
        case ImportPane:
            step = new OnBoardingImportStep(
                state->importExportHandler(), state->documentsToImport(), state->appDetector());
            step->setObjectName(u"Import"_s);
            break;
        case SuggestPapersFromDisciplinePane: {
            auto *suggested = new OnBoardingSuggestedDocumentsStep(
                state->canonicalDocumentsAdder(), state->canonicalDocumentsFetcher());
            suggested->setObjectName(u"SuggestPapersFromDiscipline"_s);
            suggested->setTitle(QObject::tr("Popular papers"));
            suggested->setTextFromResource(u":/uitext/onboarding/PopularDocumentList.html"_s);
            step = suggested;
            break;
        }
        case SuggestPublicationsPane: {
            auto *suggested = new OnBoardingSuggestedDocumentsStep(
                state->canonicalDocumentsAdder(), state->canonicalDocumentsFetcher());
            suggested->setObjectName(u"SuggestPublications"_s);
            suggested->setTitle(QObject::tr("Claim your publications"));
            suggested->setTextFromResource(u":/uitext/onboarding/YourPublicationsList.html"_s);
            suggested->setMessage(OnBoardingSuggestedDocumentsStep::NoDocumentsFound,
                QObject::tr("No publications matching that name were found. Try another name "
                            "or click Finish."));
            suggested->enableSearchLine(QObject::tr("Enter your name..."));
            step = suggested;
            break;
        }
        }
        if (!step)
            continue;
        step->setEventLog(state->eventLog());
        steps.append(step);
    }
    return steps;
}

void OnBoardingDialogFactory::appendStepsToDialog(
    OnBoardingDialog *dialog, OnBoardingState *state, Setup setup)
{
    dialog->appendSteps(generateSteps(panesFromSetup(setup), state));
}

bool OnBoardingDialogFactory::likelyToHavePublications(const QString &academicStatusId)
{
    // Matched as text against the ids counted as unlikely: "10" gives false, while "3" and an
    // empty id give true, so an unknown status still offers the claim step.
    static const QStringList unlikely = { u"9"_s, u"10"_s, u"11"_s, u"12"_s };
    return !unlikely.contains(academicStatusId);
}
