#pragma once

#include "OnBoardingStep.h"

#include <data/records/CanonicalDocument.h>

#include <QList>
#include <QPointer>
#include <QString>

class CanonicalDocumentsAdder;
class CanonicalDocumentsFetcher;
class SuggestedDocumentsImportWidget;

// Offers catalogue documents for the new library (popular papers of the user's discipline, or
// the user's own publications) and adds the chosen ones. Listens to the fetcher and the adder
// (neither owned) only while it is the current step. The adder may serve several steps: a step
// answers only the end of adds it started itself, and holds the wizard (Next, Skip and Back)
// until they have ended, so that no step is left while its adds still run.
class OnBoardingSuggestedDocumentsStep : public OnBoardingStep
{
    Q_OBJECT
public:
    enum MessageType { FetchFailed = 0, NoDocumentsFound = 1 };

    OnBoardingSuggestedDocumentsStep(CanonicalDocumentsAdder *adder,
        CanonicalDocumentsFetcher *fetcher, QObject *parent = nullptr);
    ~OnBoardingSuggestedDocumentsStep() override;

    void setTextFromResource(const QString &resource);
    void setMessage(MessageType type, const QString &text);
    void enableSearchLine(const QString &hint);
    void setProfileUrl(const QString &url) override;
    SuggestedDocumentsImportWidget *importWidget() const { return m_importWidget; }
    // In the order of the page's rows.
    QList<CanonicalDocument> shownDocuments() const { return m_shownDocuments; }

    // The target of the "Try again" link of the failure text.
    static QString reloadLink();

public Q_SLOTS:
    bool skipButtonClicked() override;
    bool nextButtonClicked() override;
    void activated() override;
    void deactivated() override;

private Q_SLOTS:
    void documentsFetched(const QList<CanonicalDocument> &documents);
    void documentsFetchFailed();
    void documentsAdded();
    void refetchDocuments();
    void linkActivated(const QString &link);
    void searchLineUpdated(const QString &text);

private:
    void updateCanonicalDocuments(const QList<CanonicalDocument> &documents);
    QList<CanonicalDocument> failedAdds() const;
    void chooseAgain(const QList<CanonicalDocument> &failed);
    QString fetcherConfiguration() const;

    // The wizard's state owns them and may let them go first.
    QPointer<CanonicalDocumentsAdder> m_adder;
    QPointer<CanonicalDocumentsFetcher> m_fetcher;
    // Owned by the wizard once it shows the step, else by the step.
    QPointer<SuggestedDocumentsImportWidget> m_importWidget;
    QList<CanonicalDocument> m_shownDocuments;
    QString m_messages[2];
    bool m_searchConnected = false;
    // The documents handed to the adder by this step whose adds have not ended yet.
    QList<CanonicalDocument> m_adding;
    bool m_addsRunning = false;
    // A fetch this step started has not answered yet.
    bool m_fetchPending = false;
    bool m_couldGoBack = true;
};
