#include "OnBoardingSuggestedDocumentsStep.h"

#include "SuggestedDocumentsImportWidget.h"

// Placeholder until the suggested-documents step lands.

OnBoardingSuggestedDocumentsStep::OnBoardingSuggestedDocumentsStep(
    CanonicalDocumentsAdder *adder, CanonicalDocumentsFetcher *fetcher, QObject *parent)
    : OnBoardingStep(tr("Start building your library"), nullptr, true, parent)
    , m_adder(adder)
    , m_fetcher(fetcher)
    , m_importWidget(new SuggestedDocumentsImportWidget)
{
    setWidget(m_importWidget);
}

OnBoardingSuggestedDocumentsStep::~OnBoardingSuggestedDocumentsStep() = default;

void OnBoardingSuggestedDocumentsStep::setTextFromResource(const QString &) { }

void OnBoardingSuggestedDocumentsStep::setMessage(MessageType type, const QString &text)
{
    m_messages[type] = text;
}

void OnBoardingSuggestedDocumentsStep::enableSearchLine(const QString &) { }

void OnBoardingSuggestedDocumentsStep::setProfileUrl(const QString &) { }
