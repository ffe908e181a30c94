#include <ui/onboarding/OnBoardingSuggestedDocumentsStep.h>
#include <ui/onboarding/SuggestedDocumentsImportWidget.h>

#include <data/records/CanonicalDocumentsAdder.h>
#include <data/records/CanonicalDocumentsFetcher.h>
#include <localData/EventLog.h>
#include <openapi/OpenApiCanonicalDocumentsAdder.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/widgets/SearchLineEdit.h>
#include <shared/widgets/WebKitLabel.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Counts the fetches and keeps one configuration, but never answers by itself: a test emits
// documentsFetched() or documentsFetchFailed() when it wants the answer to come.
class SuggestedStepFakeFetcher final : public CanonicalDocumentsFetcher
{
    Q_OBJECT
public:
    int fetches = 0;
    // When false, configure() returns false and the earlier configuration stays as it was.
    bool acceptsConfiguration = true;
    QString currentConfiguration;

    bool configure(const QString &configuration) override
    {
        if (!acceptsConfiguration)
            return false;
        currentConfiguration = configuration;
        return true;
    }
    QString configuration() const override { return currentConfiguration; }

public Q_SLOTS:
    void fetchDocuments() override { ++fetches; }
    // Reports idle even between a fetch and its answer, so the step cannot learn from this call
    // that an answer is still due.
    bool isFetching() override { return false; }
};

// Records the batches it is given. Unless doneAtOnce is set, done() comes only when a test emits
// it, which leaves time to look at the step while an add is running.
class SuggestedStepFakeAdder final : public CanonicalDocumentsAdder
{
    Q_OBJECT
public:
    bool ready = true;
    // Makes done() fire inside addDocuments(), before the caller has control back.
    bool doneAtOnce = false;
    // One entry per addDocuments() call, empty batches included: the size tells how often the step
    // asked, an entry which documents it sent and in what order.
    QList<QList<CanonicalDocument>> calls;

public Q_SLOTS:
    void addDocuments(const QList<CanonicalDocument> &documents) override
    {
        calls.append(documents);
        if (doneAtOnce)
            Q_EMIT done();
    }
    bool isReady() override { return ready; }
    // Does nothing, so documents sent one by one would leave no trace in calls.
    void addDocument(const CanonicalDocument &) override { }
};

class SuggestedStepEventLog final : public EventLog
{
    Q_OBJECT
public:
    QList<Event> events;
    void recordEvent(const Event &event) override { events.append(event); }
};

namespace {

// Returns the first value stored under this attribute, or an invalid QVariant if there is none.
// After toInt() or toString() an absent attribute reads the same as a recorded 0 or empty string.
QVariant attribute(const Event &event, Event::Attribute name)
{
    const auto attributes = event.attributes();
    for (const Event::AttributeValue &value : attributes) {
        if (value.attribute == name)
            return value.value;
    }
    return QVariant();
}

// Numbers count from 0: catalogue("first", 2) gives first-0, titled "first paper 0", and first-1.
// A prefix of its own for each search keeps the ids apart, so a merged list shows which search a
// row came from.
QList<CanonicalDocument> catalogue(const QString &prefix, int count)
{
    QList<CanonicalDocument> documents;
    for (int i = 0; i < count; ++i) {
        CanonicalDocument document(u"%1-%2"_s.arg(prefix).arg(i));
        Document::Pointer metadata = Document::create();
        metadata->setFieldValue(Document::TitleField, u"%1 paper %2"_s.arg(prefix).arg(i));
        document.setMetadata(metadata);
        documents.append(document);
    }
    return documents;
}

// Keeps the order, so comparing two results also checks the order of the rows.
QStringList ids(const QList<CanonicalDocument> &documents)
{
    QStringList result;
    for (const CanonicalDocument &document : documents)
        result.append(document.id());
    return result;
}

} // namespace

class TestOnBoardingSuggestedDocumentsStep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstActivationFetchesOnce();
    void resultsArriveOnlyWhileTheStepIsCurrent();
    void chosenDocumentsSurviveANewSearch();
    void failedFetchOffersToTryAgain();
    void emptyResultKeepsTheChosenRows();
    void answersToOtherSearchesAreNotListed();
    void configurationFillsTheSearchLine_data();
    void configurationFillsTheSearchLine();
    void searchTextConfiguresTheFetcher();
    void nextAddsTheChosenDocuments();
    void nextWithNothingChosenOrAnAdderNotReadyMovesOn_data();
    void nextWithNothingChosenOrAnAdderNotReadyMovesOn();
    void anAdderDoneAtOnceLeavesTheStepFree();
    void aSharedAdderEndsOnlyTheStepThatAdded();
    void failedAddsAreOfferedAgain_data();
    void failedAddsAreOfferedAgain();
    void skipIsRecorded();
    void profileLinkGoesIntoThePublicationsText();

private:
    void showRows(int count, const QList<int> &chosenRows = {});

    SuggestedStepFakeFetcher *m_fetcher = nullptr;
    SuggestedStepFakeAdder *m_adder = nullptr;
    SuggestedStepEventLog *m_log = nullptr;
    OnBoardingSuggestedDocumentsStep *m_step = nullptr;
    // Obtained from the step through importWidget(). It is not deleted in cleanup(), and must not
    // be used once the step is gone.
    SuggestedDocumentsImportWidget *m_page = nullptr;
};

// Qt Test runs this before each test function and again before each data row, so counts,
// configuration and choices start afresh.
void TestOnBoardingSuggestedDocumentsStep::init()
{
    m_fetcher = new SuggestedStepFakeFetcher;
    m_adder = new SuggestedStepFakeAdder;
    m_log = new SuggestedStepEventLog;
    m_step = new OnBoardingSuggestedDocumentsStep(m_adder, m_fetcher);
    m_step->setEventLog(m_log);
    m_page = m_step->importWidget();
}

void TestOnBoardingSuggestedDocumentsStep::cleanup()
{
    // The step goes first because it was given pointers to the other three objects.
    delete m_step;
    delete m_log;
    delete m_adder;
    delete m_fetcher;
}

// Activates the step and answers its first fetch with `count` documents, then chooses rows.
void TestOnBoardingSuggestedDocumentsStep::showRows(int count, const QList<int> &chosenRows)
{
    m_step->activated();
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"first"_s, count));
    // Rows exist only once the answer is in, so the toggles come last. They are made in the order
    // given, which matters to the selection history that the step records.
    for (const int row : chosenRows)
        m_page->model()->toggleImport(m_page->model()->index(row, 0));
}

void TestOnBoardingSuggestedDocumentsStep::firstActivationFetchesOnce()
{
    QSignalSpy waiting(m_step, &OnBoardingStep::setWaiting);
    m_step->activated();
    QCOMPARE(m_fetcher->fetches, 1);
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::ThrobberContent);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);

    Q_EMIT m_fetcher->documentsFetched(catalogue(u"first"_s, 3));
    QCOMPARE(m_page->model()->rowCount(), 3);
    QCOMPARE(m_page->documentsToImportIndexes(), QList<int>());
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::NoContent);
    QCOMPARE(waiting.last().at(0).toBool(), false);

    // Once a fetch has been answered, leaving the step and coming back does not start another: the
    // count stays at 1.
    m_step->deactivated();
    m_step->activated();
    QCOMPARE(m_fetcher->fetches, 1);
}

void TestOnBoardingSuggestedDocumentsStep::resultsArriveOnlyWhileTheStepIsCurrent()
{
    showRows(2, { 1 });
    m_step->deactivated();
    // Neither signal may have an effect now: the five late documents must not replace the two that
    // are listed.
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"late"_s, 5));
    Q_EMIT m_adder->done();
    QCOMPARE(ids(m_step->shownDocuments()), (QStringList { u"first-0"_s, u"first-1"_s }));
    QCOMPARE(m_page->model()->rowCount(), 2);

    // Shown again, the step listens again, once per signal.
    m_step->activated();
    QSignalSpy clickNext(m_step, &OnBoardingStep::clickNext);
    // Row 1 is still chosen after the step was left, which is why Next starts an add here and
    // returns false.
    QVERIFY(!m_step->nextButtonClicked());
    Q_EMIT m_adder->done();
    QCOMPARE(clickNext.size(), 1);
}

void TestOnBoardingSuggestedDocumentsStep::chosenDocumentsSurviveANewSearch()
{
    showRows(6, { 2, 5 });

    // The slot is called by name, so renaming it breaks no build, but invokeMethod() then returns
    // false and the check fails.
    QVERIFY(QMetaObject::invokeMethod(m_step, "refetchDocuments"));
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"new"_s, 10));

    // The two chosen rows are kept above the ten new ones, which makes 12. Old rows 2 and 5 become
    // 0 and 1, still chosen and in the same order, while the four rows that were not chosen are
    // dropped.
    QCOMPARE(m_page->model()->rowCount(), 12);
    QCOMPARE(m_page->documentsToImportIndexes(), (QList<int> { 0, 1 }));
    QStringList expected { u"first-2"_s, u"first-5"_s };
    expected += ids(catalogue(u"new"_s, 10));
    QCOMPARE(ids(m_step->shownDocuments()), expected);
    // The page's model and the step's list must stay in line: row 1 of one holds the metadata of
    // document 1 of the other.
    QCOMPARE(m_page->model()->documents().at(1), m_step->shownDocuments().at(1).metadata());
}

void TestOnBoardingSuggestedDocumentsStep::failedFetchOffersToTryAgain()
{
    m_step->activated();
    // Created after activated(), the spy misses the signal that turns waiting on and sees only the
    // one that the failure sends to turn it off.
    QSignalSpy waiting(m_step, &OnBoardingStep::setWaiting);
    Q_EMIT m_fetcher->documentsFetchFailed();

    QCOMPARE(m_page->model()->rowCount(), 0);
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::MessageContent);
    QLabel *message = m_page->messageLabel();
    QVERIFY(message->text().contains(u"Failed to fetch suggestions."_s));
    QVERIFY(message->text().contains(u"action://reload"_s));
    QVERIFY(message->text().contains(u"Try again"_s));
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    QCOMPARE(m_log->events.size(), 1);
    QCOMPARE(m_log->events.at(0).type(), Event::OnBoardingError);
    QCOMPARE(
        attribute(m_log->events.at(0), Event::ErrorType).toString(), u"DocumentsFetchFailed"_s);
    QCOMPARE(attribute(m_log->events.at(0), Event::Page).toString(),
        u"OnBoardingSuggestedDocumentsStep"_s);

    m_step->enableSearchLine(u"Your name"_s);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    // The picture is only for looking at; no check reads it.
    m_page->grab().save(
        QCoreApplication::applicationDirPath() + u"/suggested-documents-fetch-failed.png"_s);

    Q_EMIT message->linkActivated(u"https://www.example.org/"_s);
    QCOMPARE(m_fetcher->fetches, 1);

    Q_EMIT message->linkActivated(u"action://reload"_s);
    QCOMPARE(m_fetcher->fetches, 2);
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::ThrobberContent);
    QCOMPARE(m_log->events.size(), 2);
    // This refers to an element inside the list, so it holds only as long as no further event is
    // appended.
    const Event &retry = m_log->events.at(1);
    QCOMPARE(retry.type(), Event::OnBoardingProgress);
    QCOMPARE(attribute(retry, Event::Action).toString(), u"tryAgain"_s);
    QCOMPARE(attribute(retry, Event::DocumentsAddedCount).toInt(), 0);
    QCOMPARE(attribute(retry, Event::ListSelectionsHistory).toString(), QString());
}

// The two suggestion steps share one fetcher: an answer this step did not ask for belongs to the
// other one, and a search of its own cut short by leaving is made again on return.
void TestOnBoardingSuggestedDocumentsStep::answersToOtherSearchesAreNotListed()
{
    showRows(3, { 1 });
    const QStringList shown = ids(m_step->shownDocuments());
    // The step's own fetch has been answered already, so neither this result nor this failure is
    // meant for it: rows and choice must stay as they are.
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"other"_s, 4));
    Q_EMIT m_fetcher->documentsFetchFailed();
    QCOMPARE(ids(m_step->shownDocuments()), shown);
    QCOMPARE(m_page->documentsToImportIndexes(), QList<int> { 1 });

    // This search is left without an answer, unlike the first one, so coming back has to fetch
    // once more.
    QVERIFY(QMetaObject::invokeMethod(m_step, "refetchDocuments"));
    const int fetches = m_fetcher->fetches;
    m_step->deactivated();
    m_step->activated();
    QCOMPARE(m_fetcher->fetches, fetches + 1);
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"own"_s, 2));
    QCOMPARE(m_step->shownDocuments().size(), 3); // the chosen one and the two new
}

void TestOnBoardingSuggestedDocumentsStep::emptyResultKeepsTheChosenRows()
{
    m_step->setMessage(OnBoardingSuggestedDocumentsStep::NoDocumentsFound,
        u"No publications matching that name were found."_s);
    showRows(4, { 3 });

    QVERIFY(QMetaObject::invokeMethod(m_step, "refetchDocuments"));
    // An empty result still removes the rows that were not chosen: of four, only first-3 is left,
    // now as row 0 and still chosen, and the message is shown along with it.
    Q_EMIT m_fetcher->documentsFetched({});

    QCOMPARE(ids(m_step->shownDocuments()), QStringList { u"first-3"_s });
    QCOMPARE(m_page->documentsToImportIndexes(), QList<int> { 0 });
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::MessageContent);
    QCOMPARE(m_page->messageLabel()->text(), u"No publications matching that name were found."_s);

    // The failure text replaces it when the next search fails, and the choice still stands.
    QVERIFY(QMetaObject::invokeMethod(m_step, "refetchDocuments"));
    Q_EMIT m_fetcher->documentsFetchFailed();
    QVERIFY(m_page->messageLabel()->text().contains(u"Try again"_s));
    QCOMPARE(ids(m_step->shownDocuments()), QStringList { u"first-3"_s });
}

void TestOnBoardingSuggestedDocumentsStep::configurationFillsTheSearchLine_data()
{
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("query");
    QTest::newRow("author name") << u"author-name:Ada Lovelace"_s << u"Ada Lovelace"_s;
    // Only the first colon separates the kind of search from its value, so "author-query:a:b"
    // gives "a:b". Without a colon the whole text is the query.
    QTest::newRow("colon in the value") << u"author-query:a:b"_s << u"a:b"_s;
    QTest::newRow("no colon") << u"popular"_s << u"popular"_s;
}

void TestOnBoardingSuggestedDocumentsStep::configurationFillsTheSearchLine()
{
    QFETCH(QString, configuration);
    QFETCH(QString, query);
    m_fetcher->currentConfiguration = configuration;

    m_step->activated();
    QCOMPARE(m_page->form().searchLine->text(), QString()); // no search line: left alone
    // Answering before the step is left keeps the second activation from fetching again; the count
    // of 1 at the end depends on that.
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"first"_s, 1));
    m_step->deactivated();

    m_step->enableSearchLine(u"Your name"_s);
    m_step->activated();
    QVERIFY(m_page->form().searchLine->isVisibleTo(m_page));
    QCOMPARE(m_page->form().searchLine->text(), query);

    // Filling in the line is no search: no second fetch once the typing delay has passed.
    QSignalSpy searched(m_page, &SuggestedDocumentsImportWidget::searchUpdated);
    QTest::qWait(600); // three times the typing delay
    QCOMPARE(searched.size(), 0);
    QCOMPARE(m_fetcher->fetches, 1);
    QCOMPARE(m_fetcher->currentConfiguration, configuration);
}

void TestOnBoardingSuggestedDocumentsStep::searchTextConfiguresTheFetcher()
{
    m_step->enableSearchLine(u"Your name"_s);
    showRows(3, { 0 });

    // Emitting the signal directly skips the typing delay. The step puts "author-name:" in front
    // of the text, configures the fetcher and then fetches.
    Q_EMIT m_page->searchUpdated(u"Lovelace"_s);
    QCOMPARE(m_fetcher->currentConfiguration, u"author-name:Lovelace"_s);
    QCOMPARE(m_fetcher->fetches, 2);
    QCOMPARE(m_page->centralWidgetContent(), SuggestedDocumentsImportWidget::ThrobberContent);

    // If the fetcher refuses the configuration, no fetch may follow, since it would repeat the
    // search for the earlier name. The three rows stay listed.
    m_fetcher->acceptsConfiguration = false;
    Q_EMIT m_page->searchUpdated(u"Babbage"_s);
    QCOMPARE(m_fetcher->currentConfiguration, u"author-name:Lovelace"_s);
    QCOMPARE(m_fetcher->fetches, 2);
    QCOMPARE(m_page->model()->rowCount(), 3);
}

void TestOnBoardingSuggestedDocumentsStep::nextAddsTheChosenDocuments()
{
    m_fetcher->currentConfiguration = u"discipline-id:19"_s;
    // Rows are chosen out of order and row 5 is then cleared again, so that the order of clicks
    // and the order of rows give different results below.
    showRows(6, { 4, 1, 3, 5 });
    m_page->model()->toggleImport(m_page->model()->index(5, 0));
    QSignalSpy waiting(m_step, &OnBoardingStep::setWaiting);
    QSignalSpy updated(m_step, &OnBoardingStep::updated);
    QSignalSpy clickNext(m_step, &OnBoardingStep::clickNext);

    QVERIFY(!m_step->nextButtonClicked());

    QCOMPARE(m_adder->calls.size(), 1);
    // The documents are sent in row order, 1, 3, 4, and not in the order of the clicks, 4, 1, 3.
    QCOMPARE(ids(m_adder->calls.at(0)), (QStringList { u"first-1"_s, u"first-3"_s, u"first-4"_s }));
    QVERIFY(!m_step->canContinue());
    QCOMPARE(updated.size(), 1);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    // A partially checked box marks a row that has been handed to the adder, as opposed to one
    // that is merely chosen.
    QCOMPARE(m_page->model()->data(m_page->model()->index(1, 0), Qt::CheckStateRole).toInt(),
        int(Qt::PartiallyChecked));
    QCOMPARE(m_log->events.size(), 1);
    const Event &next = m_log->events.at(0);
    QCOMPARE(attribute(next, Event::Action).toString(), u"next"_s);
    QCOMPARE(attribute(next, Event::DocumentsAddedCount).toInt(), 3);
    // The history counts rows from 1, in click order, and writes a cleared row as a negative
    // number: rows 4, 1, 3, 5 on and then 5 off give "5,2,4,6,-6,".
    QCOMPARE(attribute(next, Event::ListSelectionsHistory).toString(), u"5,2,4,6,-6,"_s);
    QCOMPARE(attribute(next, Event::SearchQuery).toString(), u"discipline-id:19"_s);

    // done() frees the step, and clickNext asks for the Next that was held back when
    // nextButtonClicked() returned false.
    Q_EMIT m_adder->done();
    QVERIFY(m_step->canContinue());
    QCOMPARE(updated.size(), 2);
    QCOMPARE(clickNext.size(), 1);

    // The repeated Next finds every chosen row imported and moves on.
    QVERIFY(m_step->nextButtonClicked());
    QCOMPARE(m_adder->calls.size(), 1);
    QCOMPARE(waiting.last().at(0).toBool(), false);
    // The second Next adds nothing, so it must not record a second "next" event either.
    QCOMPARE(m_log->events.size(), 1);
}

void TestOnBoardingSuggestedDocumentsStep::nextWithNothingChosenOrAnAdderNotReadyMovesOn_data()
{
    QTest::addColumn<QList<int>>("chosenRows");
    QTest::addColumn<bool>("ready");
    QTest::newRow("nothing chosen") << QList<int>() << true;
    // An adder that is not ready must not hold up the wizard: Next passes even with two documents
    // chosen, without an add or an event.
    QTest::newRow("adder not ready") << QList<int> { 0, 2 } << false;
}

void TestOnBoardingSuggestedDocumentsStep::nextWithNothingChosenOrAnAdderNotReadyMovesOn()
{
    QFETCH(QList<int>, chosenRows);
    QFETCH(bool, ready);
    m_adder->ready = ready;
    showRows(3, chosenRows);
    QSignalSpy waiting(m_step, &OnBoardingStep::setWaiting);

    QVERIFY(m_step->nextButtonClicked());

    QCOMPARE(m_adder->calls.size(), 0);
    QCOMPARE(m_log->events.size(), 0);
    QVERIFY(m_step->canContinue());
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    // The choice is not used up by moving on: rows 0 and 2 are still chosen, not marked as added.
    QCOMPARE(m_page->documentsToImportIndexes(), chosenRows);
}

void TestOnBoardingSuggestedDocumentsStep::anAdderDoneAtOnceLeavesTheStepFree()
{
    m_adder->doneAtOnce = true;
    showRows(2, { 1 });
    QSignalSpy clickNext(m_step, &OnBoardingStep::clickNext);

    // done() arrives while this call is still running, so the step must count itself as adding
    // before it calls the adder. Were it to do so afterwards, it would miss the end and stay
    // blocked. The call still returns false, and moving on is left to the single clickNext.
    QVERIFY(!m_step->nextButtonClicked());

    QCOMPARE(clickNext.size(), 1);
    QVERIFY(m_step->canContinue());
}

// Popular papers are being added when the next step, which shares the adder, is shown.
void TestOnBoardingSuggestedDocumentsStep::aSharedAdderEndsOnlyTheStepThatAdded()
{
    showRows(3, { 1 });
    QSignalSpy updated(m_step, &OnBoardingStep::updated);
    QVERIFY(!m_step->nextButtonClicked());

    // The wizard stays while the adds run: Next, Skip and Back are held.
    QVERIFY(!m_step->canGoBack());
    QVERIFY(!m_step->skipButtonClicked());
    QVERIFY(!m_step->nextButtonClicked());
    QCOMPARE(m_adder->calls.size(), 1);
    QCOMPARE(m_log->events.size(), 1); // the "next" alone

    // m_step is not deactivated, so both steps are listening to the same adder and the same
    // fetcher from here on.
    OnBoardingSuggestedDocumentsStep publications(m_adder, m_fetcher);
    publications.activated();
    // This answer reaches both steps, but only the new one has a fetch open.
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"mine"_s, 2));
    publications.importWidget()->model()->toggleImport(
        publications.importWidget()->model()->index(0, 0));
    QSignalSpy publicationsNext(&publications, &OnBoardingStep::clickNext);
    QSignalSpy popularNext(m_step, &OnBoardingStep::clickNext);

    // done() does not say whose documents were added, so each step has to remember whether it
    // asked. The new step has a row chosen but has not sent it, and must neither move on nor lose
    // the choice.
    Q_EMIT m_adder->done();

    QCOMPARE(publicationsNext.size(), 0);
    QVERIFY(publications.canContinue());
    QCOMPARE(publications.importWidget()->documentsToImportIndexes(), QList<int> { 0 });
    QCOMPARE(popularNext.size(), 1);
    QVERIFY(m_step->canContinue());
    QVERIFY(m_step->canGoBack());
    // Once when the adds started and once when they ended.
    QCOMPARE(updated.size(), 2);
    QVERIFY(m_step->skipButtonClicked());
    publications.deactivated();
}

// The adder of the web service refuses some of the chosen documents: the step stays, says so,
// and offers those again, above the documents that were added.
void TestOnBoardingSuggestedDocumentsStep::failedAddsAreOfferedAgain_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::addColumn<QList<int>>("chosenAfter");
    QTest::newRow("every add refused")
        << QStringList { u"first-1"_s, u"first-3"_s }
        << QStringList { u"first-1"_s, u"first-3"_s, u"first-0"_s, u"first-2"_s }
        << QList<int> { 0, 1 };
    // The order afterwards is refused, then added, then never chosen: first-3 failed, first-1 went
    // through, and first-0 and first-2 follow. Only the refused rows are chosen again.
    QTest::newRow("one of two refused")
        << QStringList { u"first-3"_s }
        << QStringList { u"first-3"_s, u"first-1"_s, u"first-0"_s, u"first-2"_s }
        << QList<int> { 0 };
}

void TestOnBoardingSuggestedDocumentsStep::failedAddsAreOfferedAgain()
{
    QFETCH(QStringList, refused);
    QFETCH(QStringList, shownAfter);
    QFETCH(QList<int>, chosenAfter);

    OpenApiStandIn service;
    OpenApiQueryFactory::setOpenApiScheme(service.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(service.port());
    // These settings are static and would outlive the test. The guard resets them on every way
    // out, including the early return of a failed check.
    const auto restoreServer = qScopeGuard([] {
        OpenApiQueryFactory::setOpenApiScheme(QString());
        OpenApiQueryFactory::setOpenApiServer(QString());
        OpenApiQueryFactory::setOpenApiPort(0);
    });
    InMemoryOAuth2Session session;
    const QPair<QString, QString> tokens = service.issueTokens();
    session.setAccessToken(tokens.first);
    session.setRefreshToken(tokens.second);
    // The list is captured by value because the handler is kept by the service and runs later,
    // when a request comes in.
    service.service().route(
        "POST", u"/oapi/library/documents/"_s, [refused](const RecordedRequest &request) {
            for (const QString &id : refused) {
                // An id is looked for anywhere in the body. That is unambiguous with first-0 to
                // first-3, but first-1 would also match first-10 in a longer catalogue.
                if (request.body.contains(id.toUtf8()))
                    return OpenApiStandIn::error(500, "down");
            }
            return OpenApiStandIn::json(R"({"document_id": "d-1", "version": 1})", 201);
        });
    OpenApiCanonicalDocumentsAdder adder(&session);
    // Declared after the session and the adder, so that it is destroyed before them.
    OnBoardingSuggestedDocumentsStep step(&adder, m_fetcher);
    SuggestedDocumentsImportWidget *page = step.importWidget();
    step.activated();
    Q_EMIT m_fetcher->documentsFetched(catalogue(u"first"_s, 4));
    page->model()->toggleImport(page->model()->index(1, 0));
    page->model()->toggleImport(page->model()->index(3, 0));
    QSignalSpy clickNext(&step, &OnBoardingStep::clickNext);
    QSignalSpy waiting(&step, &OnBoardingStep::setWaiting);
    // The spy must exist before Next is clicked, or it could miss the signal that it is to wait
    // for.
    QSignalSpy done(&adder, &CanonicalDocumentsAdder::done);

    QVERIFY(!step.nextButtonClicked());
    QVERIFY(done.wait(5000));

    // The batch ended with refusals, so the step must not move on, yet Next and Back are free
    // again.
    QCOMPARE(clickNext.size(), 0);
    QVERIFY(step.canContinue());
    QVERIFY(step.canGoBack());
    QCOMPARE(waiting.last().at(0).toBool(), false);
    QCOMPARE(page->centralWidgetContent(), SuggestedDocumentsImportWidget::MessageContent);
    QVERIFY(page->messageLabel()->text().contains(u"could not be added"_s));
    QCOMPARE(ids(step.shownDocuments()), shownAfter);
    QCOMPARE(page->documentsToImportIndexes(), chosenAfter);
    // The rows below the refused ones, up to the two that were sent, are the added ones. With one
    // refusal this checks row 1; with two there is nothing left to check.
    for (int row = int(chosenAfter.size()); row < 2; ++row) {
        QCOMPARE(page->model()->data(page->model()->index(row, 0), Qt::CheckStateRole).toInt(),
            int(Qt::PartiallyChecked));
    }

    // Next tries the refused ones again, and their success moves the wizard on.
    service.service().route("POST", u"/oapi/library/documents/"_s, [](const RecordedRequest &) {
        return OpenApiStandIn::json(R"({"document_id": "d-2", "version": 1})", 201);
    });
    // The service has already counted the requests of the first round, so only the difference
    // tells what the second one sent. It must equal the number of refused documents: those already
    // added are not sent twice.
    const qsizetype sentBefore = service.apiRequests().size();
    QVERIFY(!step.nextButtonClicked());
    QCOMPARE(page->centralWidgetContent(), SuggestedDocumentsImportWidget::NoContent);
    // wait() needs a further emission, so the done() of the first round does not satisfy it.
    QVERIFY(done.wait(5000));
    QCOMPARE(service.apiRequests().size() - sentBefore, refused.size());
    QCOMPARE(clickNext.size(), 1);
    QVERIFY(step.nextButtonClicked());
    step.deactivated();
}

void TestOnBoardingSuggestedDocumentsStep::skipIsRecorded()
{
    m_fetcher->currentConfiguration = u"author-name:Ada"_s;
    showRows(3, { 0 });

    QVERIFY(m_step->skipButtonClicked());

    QCOMPARE(m_adder->calls.size(), 0);
    QCOMPARE(m_log->events.size(), 1);
    const Event &skip = m_log->events.at(0);
    QCOMPARE(skip.type(), Event::OnBoardingProgress);
    QCOMPARE(attribute(skip, Event::Action).toString(), u"skip"_s);
    // Row 0 was chosen, but Skip adds nothing, so the event reports 0 documents and an empty
    // history. The search is recorded all the same.
    QCOMPARE(attribute(skip, Event::DocumentsAddedCount).toInt(), 0);
    QCOMPARE(attribute(skip, Event::ListSelectionsHistory).toString(), QString());
    QCOMPARE(attribute(skip, Event::SearchQuery).toString(), u"author-name:Ada"_s);
}

void TestOnBoardingSuggestedDocumentsStep::profileLinkGoesIntoThePublicationsText()
{
    m_step->setTextFromResource(u":/uitext/onboarding/YourPublicationsList.html"_s);
    const QString before = m_page->form().topLabel->text();
    // Until a profile address is set, the placeholder stays in the text. setProfileUrl() must
    // therefore also replace it in a text that is already on the page.
    QVERIFY(before.contains(u"$link-my-profile$"_s));

    m_step->setProfileUrl(u"https://www.example.org/profiles/ada/"_s);
    const QString after = m_page->form().topLabel->text();
    QVERIFY(!after.contains(u"$link-my-profile$"_s));
    QVERIFY(after.contains(u"https://www.example.org/profiles/ada/"_s));
}

// The classes with Q_OBJECT are defined in this source file and not in a header, so the moc output
// has to be included after them, or their meta-object code would be missing when linking.
QTEST_MAIN(TestOnBoardingSuggestedDocumentsStep)
#include "tst_OnBoardingSuggestedDocumentsStep.moc"
