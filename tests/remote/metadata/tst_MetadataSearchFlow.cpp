/*
 * Runs MetadataSearchFlow over scripted providers and checks how it combines their outcomes. A
 * Step describes what one provider finds or how it fails; ScriptedProvider hands it to a
 * ScriptedJob, which ends either inside run() or later from the event loop. The flow asks the
 * providers in list order, and each table row fixes the final error, source, result, number of
 * updates and state of the input document.
 */
#include <remote/metadata/MetadataProvider.h>
#include <remote/metadata/MetadataSearchFlow.h>

#include <common/TestMain.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What one provider's job does: find a document with the given volume (and issue), or fail.
struct Step
{
    QString sourceName;
    QString error; // empty: success
    QString volume;
    QString issue;
};

// Ends inside run() when synchronous, else from the event loop.
class ScriptedJob final : public MetadataSearchJob
{
public:
    ScriptedJob(
        const Step &step, bool synchronous, const Document::Pointer &document, QObject *parent)
        : MetadataSearchJob(document, parent)
        , m_step(step)
        , m_synchronous(synchronous)
    {
    }

    // The synchronous way makes the flow go on to its next provider while its own run() is still
    // on the stack. The timer has the job as its context, so it does not fire once the job is
    // deleted.
    void run() override
    {
        if (m_synchronous)
            conclude();
        else
            QTimer::singleShot(0, this, &ScriptedJob::conclude);
    }

private:
    void conclude()
    {
        // Set before the outcome is known, so a failed job reports its source too, as in "ID
        // search|No ID match found".
        setSourceName(m_step.sourceName);
        if (!m_step.error.isEmpty()) {
            failWithError(m_step.error);
            return;
        }
        const Document::Pointer found = Document::create();
        found->setFieldValue(Document::VolumeField, m_step.volume);
        // An issue is left unset rather than set to an empty text. That way a later result without
        // an issue leaves the earlier one in the input document.
        if (!m_step.issue.isEmpty())
            found->setFieldValue(Document::IssueField, m_step.issue);
        // The result is in place before finish(), so whoever reacts to the end of the job can read
        // it.
        setResult(found);
        finish();
    }

    Step m_step;
    bool m_synchronous;
};

class ScriptedProvider final : public MetadataProvider
{
public:
    ScriptedProvider(const Step &step, bool synchronous)
        : m_step(step)
        , m_synchronous(synchronous)
    {
    }

    MetadataSearchJob *search(const Document::Pointer &document, QObject *parent) override
    {
        // The text is copied at this moment because the document may be updated afterwards, and
        // the test needs to know what it held when the search was requested.
        askedWithVolume.append(document->fieldValue<QString>(Document::VolumeField));
        auto *job = new ScriptedJob(m_step, m_synchronous, document, parent);
        // The parent owns the job. A QPointer turns null when the job is deleted, which lets the
        // test see that it is gone.
        jobs.append(job);
        return job;
    }

    QStringList askedWithVolume; // as the document was when the provider was asked
    QList<QPointer<MetadataSearchJob>> jobs;

private:
    Step m_step;
    bool m_synchronous;
};

} // namespace

// The macro must stand in the global namespace, so it follows the end of the anonymous one.
Q_DECLARE_METATYPE(Step)

class TestMetadataSearchFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsAsItsProvidersDid_data();
    void endsAsItsProvidersDid();
};

void TestMetadataSearchFlow::endsAsItsProvidersDid_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("synchronous");
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QStringList>("results"); // "source|error" per provider that ran
    QTest::addColumn<QString>("resultVolume"); // the result document's; "-" for the input
    QTest::addColumn<int>("updates");
    QTest::addColumn<QString>("inputVolumeAndIssue"); // after the flow
    QTest::addColumn<QStringList>("askedWithVolume"); // the volume each provider was asked with

    const Step idMiss { u"ID search"_s, u"No ID match found"_s, {}, {} };
    const Step idFound { u"ID search"_s, {}, u"1"_s, u"5"_s };
    const Step catalogFound { u"Catalog"_s, {}, u"2"_s, {} };
    const Step catalogMiss { u"Catalog"_s, u"No catalog match found"_s, {}, {} };

    // With nothing to ask, the flow ends inside run() without an error, and the input document is
    // the result.
    QTest::newRow("no providers") << QList<Step> {} << true << true << QString() << QString()
                                  << QStringList {} << u"-"_s << 0 << u"0|"_s << QStringList {};
    // The first provider fails and copies nothing, so the second still sees volume 0.
    QTest::newRow("first fails, second succeeds")
        << QList<Step> { idMiss, catalogFound } << false << true << QString() << u"Catalog"_s
        << QStringList { u"ID search|No ID match found"_s, u"Catalog|"_s } << u"2"_s << 1 << u"2|"_s
        << QStringList { u"0"_s, u"0"_s };
    // A later failure does not hide an earlier success: error and source stay those of the
    // successful search. The second provider is asked with volume 1, because the first result has
    // already been copied.
    QTest::newRow("first succeeds, second fails")
        << QList<Step> { idFound, catalogMiss } << false << true << QString() << u"ID search"_s
        << QStringList { u"ID search|"_s, u"Catalog|No catalog match found"_s } << u"1"_s << 1
        << u"1|5"_s << QStringList { u"0"_s, u"1"_s };
    // When no provider succeeds, the error and source of the last one are reported.
    QTest::newRow("both fail") << QList<Step> { idMiss, catalogMiss } << false << true
                               << u"No catalog match found"_s << u"Catalog"_s
                               << QStringList { u"ID search|No ID match found"_s,
                                      u"Catalog|No catalog match found"_s }
                               << u"-"_s << 0 << u"0|"_s << QStringList { u"0"_s, u"0"_s };
    // The later result wins where both have a value, so the volume goes from 0 to 1 to 2. The
    // second result has no issue, so the 5 from the first one stays and the input ends as "2|5".
    QTest::newRow("both succeed") << QList<Step> { idFound, catalogFound } << false << true
                                  << QString() << u"Catalog"_s
                                  << QStringList { u"ID search|"_s, u"Catalog|"_s } << u"2"_s << 2
                                  << u"2|5"_s << QStringList { u"0"_s, u"1"_s };
    QTest::newRow("both succeed inside run()")
        << QList<Step> { idFound, catalogFound } << true << true << QString() << u"Catalog"_s
        << QStringList { u"ID search|"_s, u"Catalog|"_s } << u"2"_s << 2 << u"2|5"_s
        << QStringList { u"0"_s, u"1"_s };
    // The input keeps volume 0, yet the second provider is asked with 1: it receives the first
    // result instead of the untouched input. Updates are still signalled twice.
    QTest::newRow("no copy without auto update")
        << QList<Step> { idFound, catalogFound } << false << false << QString() << u"Catalog"_s
        << QStringList { u"ID search|"_s, u"Catalog|"_s } << u"2"_s << 2 << u"0|"_s
        << QStringList { u"0"_s, u"1"_s };
    QTest::newRow("without auto update nothing found is the input")
        << QList<Step> { idMiss } << true << false << u"No ID match found"_s << u"ID search"_s
        << QStringList { u"ID search|No ID match found"_s } << u"-"_s << 0 << u"0|"_s
        << QStringList { u"0"_s };
}

void TestMetadataSearchFlow::endsAsItsProvidersDid()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, synchronous);
    QFETCH(bool, autoUpdate);
    QFETCH(QString, error);
    QFETCH(QString, sourceName);
    QFETCH(QStringList, results);
    QFETCH(QString, resultVolume);
    QFETCH(int, updates);
    QFETCH(QString, inputVolumeAndIssue);
    QFETCH(QStringList, askedWithVolume);

    // The providers are declared before the flow and so are destroyed after it; the list holds
    // plain pointers to them.
    std::vector<std::unique_ptr<ScriptedProvider>> providers;
    QList<MetadataProvider *> list;
    for (const Step &step : std::as_const(steps)) {
        providers.push_back(std::make_unique<ScriptedProvider>(step, synchronous));
        list.append(providers.back().get());
    }
    const Document::Pointer input = Document::create();
    input->setFieldValue(Document::VolumeField, u"0"_s);
    MetadataSearchFlow flow(list, input, nullptr);
    flow.setAutoUpdateInputDocument(autoUpdate);
    // The spies must exist before run(), because a synchronous flow emits its signals inside that
    // call.
    QSignalSpy finished(&flow, &MetadataSearchJob::finished);
    QSignalSpy updated(&flow, &MetadataSearchJob::updated);
    flow.run();
    // wait() looks for a further signal, so it would time out on a flow that has already ended.
    if (synchronous)
        QCOMPARE(finished.count(), 1);
    else
        QVERIFY(finished.wait(5000));
    // Gives the event loop a moment in which a second, unwanted finished() could arrive.
    QTest::qWait(10);
    QCOMPARE(finished.count(), 1);

    QCOMPARE(flow.errorString(), error);
    QCOMPARE(flow.sourceName(), sourceName);
    QStringList recorded;
    const auto flowResults = flow.results();
    for (int i = 0; i < flowResults.size(); ++i) {
        QCOMPARE(flowResults.at(i).provider, list.at(i));
        recorded.append(flowResults.at(i).sourceName + u'|' + flowResults.at(i).errorString);
    }
    QCOMPARE(recorded, results);
    if (resultVolume == u"-"_s) {
        // Compares the pointers: the result must be the input document itself, not an equal copy.
        QCOMPARE(flow.resultDocument(), input);
    } else {
        QVERIFY(flow.resultDocument() != input);
        QCOMPARE(flow.resultDocument()->fieldValue<QString>(Document::VolumeField), resultVolume);
    }
    QCOMPARE(flow.inputDocument(), input);
    QCOMPARE(updated.count(), updates);
    QCOMPARE(input->fieldValue<QString>(Document::VolumeField) + u'|'
            + input->fieldValue<QString>(Document::IssueField),
        inputVolumeAndIssue);

    QStringList asked;
    for (const auto &provider : providers) {
        // A provider is asked exactly once, also when an earlier one has already succeeded.
        QCOMPARE(provider->askedWithVolume.size(), 1);
        asked.append(provider->askedWithVolume.first());
        // Each job is gone once it has finished.
        QTRY_VERIFY(!provider->jobs.first());
    }
    QCOMPARE(asked, askedWithVolume);
}

QTEST_GUILESS_MAIN(TestMetadataSearchFlow)
#include "tst_MetadataSearchFlow.moc"
