/*
 * Runs a fetch, choose and add cycle between the suggestions page, a fetcher and an adder.
 * activated() connects both helpers and starts the fetch, whose answer fills the page; Next hands
 * the chosen rows to the adder, and the adder's end either clicks Next again or puts the failures
 * back for another try. Since the helpers may also answer other steps, m_fetchPending and
 * m_addsRunning tell this step's own answers from foreign ones. Row numbers of the page are used
 * as indexes into m_shownDocuments, so the two must change together.
 */
#include "OnBoardingSuggestedDocumentsStep.h"

#include "ImportDocumentsModel.h"
#include "OnBoardingEventUtils.h"
#include "OnBoardingResources.h"
#include "SuggestedDocumentsImportWidget.h"

#include <data/records/CanonicalDocumentsAdder.h>
#include <data/records/CanonicalDocumentsFetcher.h>


#include <QCoreApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The texts are static, so they are translated once, at the first call, and the returned reference
// stays valid. The link in the failure text carries reloadLink(), the string that linkActivated()
// compares with.
const QString &defaultMessage(OnBoardingSuggestedDocumentsStep::MessageType type)
{
    static const QString fetchFailed
        = QCoreApplication::translate("QObject", "Failed to fetch suggestions.")
        + u"<br /><a href='"_s + OnBoardingSuggestedDocumentsStep::reloadLink() + u"'>"_s
        + QCoreApplication::translate("QObject", "Try again") + u"</a>"_s;
    static const QString noDocuments = QCoreApplication::translate("QObject", "No documents found");
    return type == OnBoardingSuggestedDocumentsStep::FetchFailed ? fetchFailed : noDocuments;
}

} // namespace

OnBoardingSuggestedDocumentsStep::OnBoardingSuggestedDocumentsStep(
    CanonicalDocumentsAdder *adder, CanonicalDocumentsFetcher *fetcher, QObject *parent)
    : OnBoardingStep(tr("Start building your library"), nullptr, true, parent)
    , m_adder(adder)
    , m_fetcher(fetcher)
    , m_importWidget(new SuggestedDocumentsImportWidget) // see the destructor
{
    // The base constructor got a null widget because the page is created only after it, among the
    // members; it is handed over here.
    setWidget(m_importWidget);
    connect(m_importWidget->messageLabel(), &QLabel::linkActivated, this,
        &OnBoardingSuggestedDocumentsStep::linkActivated);
    m_messages[FetchFailed] = defaultMessage(FetchFailed);
    m_messages[NoDocumentsFound] = defaultMessage(NoDocumentsFound);
}

// The pointer is null when the wizard has already destroyed the page, and a page with a parent is
// left to that parent.
OnBoardingSuggestedDocumentsStep::~OnBoardingSuggestedDocumentsStep()
{
    // A step never shown in a wizard still owns its page.
    if (m_importWidget && !m_importWidget->parent())
        m_importWidget->deleteLater();
}

QString OnBoardingSuggestedDocumentsStep::reloadLink()
{
    return u"action://reload"_s;
}

void OnBoardingSuggestedDocumentsStep::setTextFromResource(const QString &resource)
{
    initOnBoardingResources();
    m_importWidget->setTextFromResource(resource, u":/uitext/onboarding/base.css"_s);
}

// Replaces the default text of one type. It is read when the next fetch fails or finds nothing, so
// a message already on the page keeps its old text.
void OnBoardingSuggestedDocumentsStep::setMessage(MessageType type, const QString &text)
{
    m_messages[type] = text;
}

void OnBoardingSuggestedDocumentsStep::enableSearchLine(const QString &hint)
{
    m_importWidget->enableSearchLine(hint);
    // A second call may change the hint but must not connect again, or one search would start two
    // fetches.
    if (!m_searchConnected) {
        connect(m_importWidget, &SuggestedDocumentsImportWidget::searchUpdated, this,
            &OnBoardingSuggestedDocumentsStep::searchLineUpdated);
        m_searchConnected = true;
    }
}

void OnBoardingSuggestedDocumentsStep::setProfileUrl(const QString &url)
{
    m_importWidget->setProfileUrl(url);
}

// Empty when the fetcher is already gone.
QString OnBoardingSuggestedDocumentsStep::fetcherConfiguration() const
{
    return m_fetcher ? m_fetcher->configuration() : QString();
}

void OnBoardingSuggestedDocumentsStep::activated()
{
    if (m_fetcher) {
        // The unique connections keep a repeated activation from doubling the slots, and
        // deactivated() removes them again.
        connect(m_fetcher, &CanonicalDocumentsFetcher::documentsFetched, this,
            &OnBoardingSuggestedDocumentsStep::documentsFetched, Qt::UniqueConnection);
        connect(m_fetcher, &CanonicalDocumentsFetcher::documentsFetchFailed, this,
            &OnBoardingSuggestedDocumentsStep::documentsFetchFailed, Qt::UniqueConnection);
    }
    if (m_adder) {
        connect(m_adder, &CanonicalDocumentsAdder::done, this,
            &OnBoardingSuggestedDocumentsStep::documentsAdded, Qt::UniqueConnection);
    }

    if (m_importWidget->isSearchLineEnabled() && m_fetcher) {
        // The search line shows what follows the first colon: "author-name:Smith" has its colon at
        // 11, so the text from 12 on, "Smith", is shown. A configuration without a colon is shown
        // whole.
        const QString configuration = m_fetcher->configuration();
        const qsizetype colon = configuration.indexOf(u':');
        m_importWidget->setSearchLineQuery(
            colon < 0 ? configuration : configuration.mid(colon + 1));
    }

    // Coming back does not fetch again, unless this step's own fetch was cut short when it was
    // left: its answer went nowhere.
    if ((m_importWidget->hasDocuments() && !m_fetchPending) || !m_fetcher)
        return;
    m_fetchPending = true;
    m_fetcher->fetchDocuments();
    m_importWidget->changeCentralWidget(SuggestedDocumentsImportWidget::ThrobberContent);
    Q_EMIT setWaiting(true);
}

// Leaves m_fetchPending as it is: a fetch cut off here is still marked as pending, which makes the
// next activated() start it again.
void OnBoardingSuggestedDocumentsStep::deactivated()
{
    if (m_fetcher)
        disconnect(m_fetcher, nullptr, this, nullptr);
    if (m_adder)
        disconnect(m_adder, nullptr, this, nullptr);
}

// Replaces the page's rows with the chosen ones followed by the given documents. With 3 rows
// chosen and 10 documents fetched the page gets 13 rows, the first 3 chosen. An empty list leaves
// just the chosen rows.
void OnBoardingSuggestedDocumentsStep::updateCanonicalDocuments(
    const QList<CanonicalDocument> &documents)
{
    // Chosen documents survive a new search at the top of the list, still chosen.
    QList<CanonicalDocument> merged;
    // Read before setDocuments() replaces the rows these numbers refer to.
    const QList<int> chosenRows = m_importWidget->documentsToImportIndexes();
    for (const int row : chosenRows) {
        if (row < m_shownDocuments.size())
            merged.append(m_shownDocuments.at(row));
    }
    const int kept = int(merged.size());
    merged.append(documents);

    QList<Document::Pointer> metadata;
    metadata.reserve(merged.size());
    for (const CanonicalDocument &document : std::as_const(merged))
        metadata.append(document.metadata());
    m_importWidget->setDocuments(metadata);
    m_importWidget->setTopNDocumentsToImport(kept);
    // Kept in the same order as the rows just set, because later row numbers are looked up in it.
    m_shownDocuments = merged;
}

void OnBoardingSuggestedDocumentsStep::documentsFetched(const QList<CanonicalDocument> &documents)
{
    // The fetcher is shared: an answer to another step's search is not this step's list.
    if (!m_fetchPending)
        return;
    m_fetchPending = false;
    m_importWidget->hideCentralWidget();
    m_importWidget->focusSearchLine();
    updateCanonicalDocuments(documents);
    // Decided by the answer alone: the message appears even when chosen rows were kept from the
    // earlier list.
    if (documents.isEmpty()) {
        m_importWidget->setMessage(m_messages[NoDocumentsFound]);
        m_importWidget->changeCentralWidget(SuggestedDocumentsImportWidget::MessageContent);
    }
    Q_EMIT setWaiting(false);
}

void OnBoardingSuggestedDocumentsStep::documentsFetchFailed()
{
    if (!m_fetchPending)
        return;
    m_fetchPending = false;
    // The rows not chosen go, so the failure text does not stand beside results of an earlier
    // search.
    updateCanonicalDocuments({});
    m_importWidget->setMessage(m_messages[FetchFailed]);
    m_importWidget->changeCentralWidget(SuggestedDocumentsImportWidget::MessageContent);
    m_importWidget->focusSearchLine();
    Q_EMIT setWaiting(false);
    recordError(u"DocumentsFetchFailed"_s, QString());
}

void OnBoardingSuggestedDocumentsStep::refetchDocuments()
{
    if (!m_fetcher)
        return;
    m_importWidget->changeCentralWidget(SuggestedDocumentsImportWidget::ThrobberContent);
    // Set before the call, because an answer that arrives while the flag is false is dropped, even
    // one delivered during fetchDocuments().
    m_fetchPending = true;
    m_fetcher->fetchDocuments();
    if (eventLog()) {
        OnBoardingEventUtils::recordSuggestedDocumentsStepProgress(
            eventLog(), 0, u"tryAgain"_s, {}, QString());
    }
}

// Acts on the retry link alone; other links in the message are ignored here.
void OnBoardingSuggestedDocumentsStep::linkActivated(const QString &link)
{
    if (link == reloadLink())
        refetchDocuments();
}

// Turns the typed text into an author search, "Smith" becoming "author-name:Smith". If configure()
// returns false, nothing is fetched and the present list stays.
void OnBoardingSuggestedDocumentsStep::searchLineUpdated(const QString &text)
{
    if (!m_fetcher)
        return;
    if (!m_fetcher->configure(u"author-name:"_s + text))
        return;
    refetchDocuments();
    m_importWidget->focusSearchLine();
}

// Returns true when the wizard may move on at once, and false while adds are running or have just
// been started. In that case documentsAdded() carries on.
bool OnBoardingSuggestedDocumentsStep::nextButtonClicked()
{
    // The end of the adds moves the wizard on, or shows why it does not.
    if (m_addsRunning)
        return false;

    QList<CanonicalDocument> chosen;
    const QList<int> chosenRows = m_importWidget->documentsToImportIndexes();
    for (const int row : chosenRows) {
        if (row < m_shownDocuments.size())
            chosen.append(m_shownDocuments.at(row));
    }
    // With nothing chosen, or with an adder that is gone or not ready, the step is passed without
    // adding anything.
    if (chosen.isEmpty() || !m_adder || !m_adder->isReady()) {
        Q_EMIT setWaiting(false);
        return true;
    }

    Q_EMIT setWaiting(true);
    // Takes away the message of an earlier failed try before the new one starts.
    if (m_importWidget->centralWidgetContent() == SuggestedDocumentsImportWidget::MessageContent)
        m_importWidget->hideCentralWidget();
    m_importWidget->markAsImported();
    m_adding = chosen;
    m_addsRunning = true;
    // Remembered before Back is switched off, so that documentsAdded() restores the earlier state
    // instead of allowing Back in every case.
    m_couldGoBack = canGoBack();
    setCanGoBack(false);
    setCanContinue(false);
    Q_EMIT updated();
    if (eventLog()) {
        OnBoardingEventUtils::recordSuggestedDocumentsStepProgress(eventLog(), int(chosen.size()),
            u"next"_s, m_importWidget->selectionHistory(), fetcherConfiguration());
    }
    // Last: an adder may be done at once, and its done() lets the wizard move on.
    m_adder->addDocuments(chosen);
    return false;
}

// Of this step's adds, those the adder reports as failed; an adder that reports nothing has
// added everything.
QList<CanonicalDocument> OnBoardingSuggestedDocumentsStep::failedAdds() const
{
    QList<CanonicalDocument> failed;
    if (!m_adder)
        return failed;
    // The adder's list may also name documents of other steps, so it is matched against m_adding.
    const QList<CanonicalDocument> refused = m_adder->failedDocuments();
    for (const CanonicalDocument &document : std::as_const(m_adding)) {
        if (refused.contains(document))
            failed.append(document);
    }
    return failed;
}

// Puts the documents whose adds failed back at the top of the list, chosen, for another Next.
// Below them come the rows chosen while the adds ran, still chosen, then the documents added
// (checked for good), then the rest.
void OnBoardingSuggestedDocumentsStep::chooseAgain(const QList<CanonicalDocument> &failed)
{
    QList<CanonicalDocument> again;
    QList<CanonicalDocument> chosen;
    QList<CanonicalDocument> added;
    QList<CanonicalDocument> rest;
    const ImportDocumentsModel *model = m_importWidget->model();
    for (int row = 0; row < m_shownDocuments.size(); ++row) {
        const CanonicalDocument &document = m_shownDocuments.at(row);
        // Rows handed to the adder were marked as imported and read as partially checked here; a
        // fully checked row was chosen afterwards. The failures therefore have to be picked out of
        // the partially checked rows.
        const int state = model->data(model->index(row, 0), Qt::CheckStateRole).toInt();
        if (state == Qt::PartiallyChecked && failed.contains(document))
            again.append(document);
        else if (state == Qt::PartiallyChecked)
            added.append(document);
        else if (state == Qt::Checked)
            chosen.append(document);
        else
            rest.append(document);
    }
    const QList<CanonicalDocument> merged = again + chosen + added + rest;
    QList<Document::Pointer> metadata;
    metadata.reserve(merged.size());
    for (const CanonicalDocument &document : merged)
        metadata.append(document.metadata());
    m_importWidget->setDocuments(metadata);
    // Every row above the rest is marked imported, and then the top ones chosen once more.
    m_importWidget->setTopNDocumentsToImport(int(again.size() + chosen.size() + added.size()));
    m_importWidget->markAsImported();
    // With 1 failed, 1 newly chosen and 2 added rows, the first 4 are marked as imported and then
    // the first 2 are chosen again.
    m_importWidget->setTopNDocumentsToImport(int(again.size() + chosen.size()));
    m_shownDocuments = merged;
}

void OnBoardingSuggestedDocumentsStep::documentsAdded()
{
    // The end of adds that another step started.
    if (!m_addsRunning)
        return;
    // Cleared before clickNext(), since nextButtonClicked() returns false as long as it is set.
    m_addsRunning = false;
    // Asked before m_adding is cleared, because failedAdds() looks for failures among those
    // documents.
    const QList<CanonicalDocument> failed = failedAdds();
    m_adding.clear();
    // The buttons are given back on both paths, since after a failure the user needs them to try
    // again or to skip.
    setCanGoBack(m_couldGoBack);
    setCanContinue(true);
    if (failed.isEmpty()) {
        Q_EMIT updated();
        Q_EMIT clickNext();
        return;
    }
    chooseAgain(failed);
    m_importWidget->setMessage(
        tr("The chosen documents could not be added. Try again or click Skip."));
    m_importWidget->changeCentralWidget(SuggestedDocumentsImportWidget::MessageContent);
    Q_EMIT setWaiting(false);
    Q_EMIT updated();
}

bool OnBoardingSuggestedDocumentsStep::skipButtonClicked()
{
    // Refused while this step's adds run; their end moves the wizard on.
    if (m_addsRunning)
        return false;
    // The event log is optional; a skip is recorded with a count of 0 and no selection history.
    if (eventLog()) {
        OnBoardingEventUtils::recordSuggestedDocumentsStepProgress(
            eventLog(), 0, u"skip"_s, {}, fetcherConfiguration());
    }
    return true;
}
