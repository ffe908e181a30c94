#pragma once

#include <openapi/OApiProfile.h>

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class ImportExportDialogProvider;
class InMemoryEventLog;
class OnBoardingAccountValidator;
class OnBoardingDialog;
class OnBoardingStep;
class OpenApiCanonicalDocumentsAdder;
class OpenApiCanonicalDocumentsFetcher;
class ReferenceManagerDetector;

// What the first-run wizard's steps share while it runs, and what start-up takes over when it is
// accepted: the import handler, the wizard's events, the chosen documents. The sign-in tokens
// stay in the process-wide in-memory session.
class OnBoardingState : public QObject
{
    Q_OBJECT
public:
    explicit OnBoardingState(QObject *parent = nullptr);
    ~OnBoardingState() override;

    OnBoardingAccountValidator *accountValidator() const { return m_accountValidator; }
    OpenApiCanonicalDocumentsAdder *canonicalDocumentsAdder() const { return m_adder; }
    OpenApiCanonicalDocumentsFetcher *canonicalDocumentsFetcher() const { return m_fetcher; }
    InMemoryEventLog *eventLog() const { return m_eventLog; }
    // Made on first use (only the import step needs one), as a child of the application
    // object: the main window takes it over. Null until then.
    ImportExportDialogProvider *importExportHandler();
    ImportExportDialogProvider *existingImportExportHandler() const { return m_importExportHandler; }
    QList<Document::Pointer> &documentsToImport() { return m_documentsToImport; }
    ReferenceManagerDetector *appDetector() const { return m_appDetector; }
    OApiProfile profile() const { return m_profile; }

    void setDialog(OnBoardingDialog *dialog);

    // Whether an account and its profile were accepted during this wizard. Only then do the
    // sign-in tokens of the in-memory session belong to the account in the settings.
    bool accountConfirmed() const { return m_accountConfirmed; }
    // Puts back the account the settings held before this wizard saved one: a wizard closed
    // without finishing keeps nothing of its sign-in.
    void restorePreviousAccount();

public Q_SLOTS:
    void accountValidated(const Account &account);
    void dialogAboutToShowStep(const QString &stepName);

private:
    OApiProfile m_profile;
    OnBoardingAccountValidator *m_accountValidator;
    OpenApiCanonicalDocumentsAdder *m_adder;
    OpenApiCanonicalDocumentsFetcher *m_fetcher;
    InMemoryEventLog *m_eventLog;
    OnBoardingDialog *m_dialog = nullptr;
    ImportExportDialogProvider *m_importExportHandler = nullptr;
    QList<Document::Pointer> m_documentsToImport;
    ReferenceManagerDetector *m_appDetector;
    bool m_accountConfirmed = false;
    struct StoredValue
    {
        bool customized = false;
        QVariant value;
        int mode = 0;
    };
    // What the settings held before the first save, e-mail then password hash.
    std::optional<QPair<StoredValue, StoredValue>> m_previousAccount;
};

// Builds the first-run wizard for the reason it is shown. It always opens with sign-in alone;
// the state appends the later steps once the account is known.
class OnBoardingDialogFactory
{
public:
    enum Setup { StartUp = 0, SignInAgain = 1, NewUsers = 2, LikelyToHavePublications = 3 };
    enum Pane {
        LoginPane = 0,
        ImportPane = 1,
        SuggestPapersFromDisciplinePane = 2,
        SuggestPublicationsPane = 3,
    };

    // The caller owns both.
    using Result = QPair<OnBoardingDialog *, OnBoardingState *>;

    static Result build(Setup setup);
    static Result build(const QList<Pane> &panes);
    static QList<Pane> panesFromSetup(Setup setup);
    static QList<OnBoardingStep *> generateSteps(const QList<Pane> &panes, OnBoardingState *state);
    static void appendStepsToDialog(OnBoardingDialog *dialog, OnBoardingState *state, Setup setup);
    // False for the academic statuses of users unlikely to have published ("9" to "12").
    static bool likelyToHavePublications(const QString &academicStatusId);
};
