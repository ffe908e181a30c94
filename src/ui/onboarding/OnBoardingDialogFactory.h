#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QList>
#include <QObject>

class ImportExportDialogProvider;
class InMemoryEventLog;

// What the first-run wizard collected for the main window.
class OnBoardingState : public QObject
{
    Q_OBJECT
public:
    explicit OnBoardingState(QObject *parent = nullptr);
    ~OnBoardingState() override;

    // The wizard's dialog provider; null when the wizard made none.
    ImportExportDialogProvider *importExportHandler() const { return m_importExportHandler; }
    InMemoryEventLog *eventLog() const { return m_eventLog; }
    QList<Document::Pointer> documentsToImport() const { return m_documentsToImport; }

private:
    ImportExportDialogProvider *m_importExportHandler = nullptr;
    InMemoryEventLog *m_eventLog;
    QList<Document::Pointer> m_documentsToImport;
};

// Builds the first-run wizard. Until the wizard exists the dialog asks nothing: shown, it
// accepts at once, so start-up goes on to the main window without an account.
class OnBoardingDialogFactory
{
public:
    enum Setup { CredentialsMissing = 0, SignInAgain = 1 };

    struct Result
    {
        QDialog *dialog = nullptr;
        OnBoardingState *state = nullptr;
    };

    // The caller owns both.
    static Result build(Setup setup);
};
