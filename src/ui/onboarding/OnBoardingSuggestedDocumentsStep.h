#pragma once

#include "OnBoardingStep.h"

#include <data/records/CanonicalDocument.h>

#include <QList>
#include <QString>

class CanonicalDocumentsAdder;
class CanonicalDocumentsFetcher;
class SuggestedDocumentsImportWidget;

// Offers catalogue documents for the new library (popular papers of the user's discipline, or
// the user's own publications) and adds the chosen ones.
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

private:
    CanonicalDocumentsAdder *m_adder;
    CanonicalDocumentsFetcher *m_fetcher;
    SuggestedDocumentsImportWidget *m_importWidget;
    QList<CanonicalDocument> m_shownDocuments;
    QString m_messages[2];
};
