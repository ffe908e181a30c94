#include <sync/RemoteDataStoreDocumentFeeder.h>
#include <sync/SynchronizeJob.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One piece of a listing: unchanged documents first, then those that need work.
struct ListingPiece
{
    int unchanged = 0;
    int changed = 0;
};

QList<RemoteDocument> listedDocuments(const ListingPiece &piece)
{
    QList<RemoteDocument> documents;
    quint64 id = 1;
    for (int i = 0; i < piece.unchanged; ++i) {
        RemoteDocument document;
        document.remoteId = id++;
        documents.append(document);
    }
    for (int i = 0; i < piece.changed; ++i) {
        RemoteDocument document;
        document.remoteId = id++;
        document.status = RemoteEnums::ObjectModified;
        documents.append(document);
    }
    return documents;
}

struct FeederCase
{
    QList<ListingPiece> pieces;
    // Whether the end of the listing comes before the pieces instead of after them.
    bool endFirst = false;
    QList<int> batchSizes;
    // Batches handed on within the calls that deliver the listing, before any timer ran.
    int batchesAtOnce = 0;
    bool finished = true;
};

} // namespace

Q_DECLARE_METATYPE(FeederCase)

class TestRemoteDataStoreDocumentFeeder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The batch shapes below are those of batches that are not held to a duration.
    void init() { RemoteDataStoreDocumentFeeder::setBatchDuration(0); }
    void cleanup() { RemoteDataStoreDocumentFeeder::setBatchDuration(m_batchDuration); }

    void batchesAndEnd_data();
    void batchesAndEnd();
    void progressReachesTheJob();
    void abortFromABatchStopsTheListing();
    void listingEndedWithoutTokenStillFinishes();
    void batchesAreCutToTheDuration_data();
    void batchesAreCutToTheDuration();
    void firstBatchAfterAHoldIsHalved();
    void firstBatchOfALaterPieceIsHalved();

private:
    const int m_batchDuration = RemoteDataStoreDocumentFeeder::batchDuration();
};

void TestRemoteDataStoreDocumentFeeder::batchesAndEnd_data()
{
    QTest::addColumn<FeederCase>("feederCase");
    QTest::newRow("600 created: three batches")
        << FeederCase { { { 0, 600 } }, false, { 250, 250, 100 }, 1, true };
    QTest::newRow("unchanged documents ride along")
        << FeederCase { { { 1000, 10 } }, false, { 1010 }, 1, true };
    QTest::newRow("end while documents wait")
        << FeederCase { { { 0, 300 } }, false, { 250, 50 }, 1, true };
    QTest::newRow("unchanged documents ride along 20,000 at most")
        << FeederCase { { { 45000, 10 } }, false, { 20000, 20000, 5010 }, 1, true };
    QTest::newRow("two pieces join")
        << FeederCase { { { 0, 100 }, { 0, 200 } }, false, { 100, 200 }, 2, true };
    QTest::newRow("empty listing") << FeederCase { { { 0, 0 } }, false, { 0 }, 1, true };
    QTest::newRow("end before any piece")
        << FeederCase { { { 0, 10 } }, true, { 10 }, 1, false };
}

void TestRemoteDataStoreDocumentFeeder::batchesAndEnd()
{
    QFETCH(FeederCase, feederCase);
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    QList<int> batchSizes;
    QStringList events;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        [&](const QList<RemoteDocument> &documents) {
            batchSizes.append(int(documents.size()));
            events.append(u"batch"_s);
        });
    connect(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished, this,
        [&](const QString &token) { events.append(u"end "_s + token); });

    if (feederCase.endFirst)
        feeder.getDocumentsFromServerFinished(u"T"_s);
    for (const ListingPiece &piece : std::as_const(feederCase.pieces))
        feeder.gotDocumentsFromServer(listedDocuments(piece));
    if (!feederCase.endFirst)
        feeder.getDocumentsFromServerFinished(u"T"_s);
    QCOMPARE(batchSizes.size(), feederCase.batchesAtOnce);

    QTRY_COMPARE(batchSizes, feederCase.batchSizes);
    if (feederCase.finished) {
        QTRY_COMPARE(events.size(), feederCase.batchSizes.size() + 1);
        QCOMPARE(events.last(), u"end T"_s);
    } else {
        QTest::qWait(100);
        QCOMPARE(events.size(), feederCase.batchSizes.size());
    }
}

void TestRemoteDataStoreDocumentFeeder::progressReachesTheJob()
{
    SynchronizeJob job;
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    feeder.setSynchronizeJob(&job);
    QList<QPair<int, int>> progress;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        [&] { progress.append({ job.currentActionCompleted(), job.currentActionTotal() }); });
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);

    feeder.gotDocumentsFromServer(listedDocuments({ 0, 600 }));
    feeder.getDocumentsFromServerFinished(u"T"_s);
    QVERIFY(finished.wait());
    const QList<QPair<int, int>> expected { { 250, 600 }, { 500, 600 }, { 600, 600 } };
    QCOMPARE(progress, expected);
}

void TestRemoteDataStoreDocumentFeeder::abortFromABatchStopsTheListing()
{
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    int batches = 0;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this, [&] {
        ++batches;
        feeder.abort();
    });
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);
    feeder.gotDocumentsFromServer(listedDocuments({ 0, 600 }));
    feeder.getDocumentsFromServerFinished(u"T"_s);
    QTest::qWait(100);
    QCOMPARE(batches, 1);
    QCOMPARE(finished.count(), 0);

    // A later listing starts afresh.
    feeder.gotDocumentsFromServer(listedDocuments({ 0, 10 }));
    feeder.getDocumentsFromServerFinished(u"U"_s);
    QCOMPARE(batches, 2);
}

void TestRemoteDataStoreDocumentFeeder::listingEndedWithoutTokenStillFinishes()
{
    // A listing that ends without a token must still end, or the run would wait forever.
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    QSignalSpy batches(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch);
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);
    feeder.gotDocumentsFromServer(listedDocuments({ 0, 300 }));
    feeder.getDocumentsFromServerFinished(QString());
    QVERIFY(finished.wait());
    QCOMPARE(batches.count(), 2);
    QCOMPARE(finished.first().first().toString(), QString());
}

void TestRemoteDataStoreDocumentFeeder::batchesAreCutToTheDuration_data()
{
    QTest::addColumn<int>("unchanged");
    QTest::addColumn<int>("changed");
    QTest::addColumn<qint64>("nsPerDocument");
    QTest::addColumn<int>("firstBatch");
    QTest::addColumn<int>("laterBatchesAtMost");
    // A receiver that takes at least 2 ms a document: at 20 ms a batch, ten documents fit. The
    // first batch holds twenty that need work, after the thirty unchanged ones that ride along.
    QTest::newRow("slow receiver") << 30 << 100 << qint64(2000000) << 30 + 20 << 10;
    // Unchanged documents only, as the first listing of a large account into an empty library
    // is, at 20 us a document: a thousand fit in 20 ms, far fewer than the 20,000 unchanged
    // documents a batch may carry.
    QTest::newRow("unchanged documents alone") << 6000 << 0 << qint64(20000) << 2000 << 1000;
}

void TestRemoteDataStoreDocumentFeeder::batchesAreCutToTheDuration()
{
    QFETCH(int, unchanged);
    QFETCH(int, changed);
    QFETCH(qint64, nsPerDocument);
    QFETCH(int, firstBatch);
    QFETCH(int, laterBatchesAtMost);
    RemoteDataStoreDocumentFeeder::setBatchDuration(20);
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    QList<int> batchSizes;
    QList<quint64> handedOn;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        [&](const QList<RemoteDocument> &documents) {
            batchSizes.append(int(documents.size()));
            QElapsedTimer busy;
            busy.start();
            for (const RemoteDocument &document : documents)
                handedOn.append(document.remoteId);
            while (busy.nsecsElapsed() < nsPerDocument * documents.size()) { }
        });
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);

    const QList<RemoteDocument> listing = listedDocuments({ unchanged, changed });
    feeder.gotDocumentsFromServer(listing);
    feeder.getDocumentsFromServerFinished(u"T"_s);
    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 1);

    QCOMPARE(batchSizes.first(), firstBatch);
    for (qsizetype i = 1; i < batchSizes.size(); ++i) {
        QVERIFY2(batchSizes.at(i) <= laterBatchesAtMost,
            qPrintable(QString::number(batchSizes.at(i))));
    }
    QList<quint64> expected;
    for (const RemoteDocument &document : listing)
        expected.append(document.remoteId);
    QCOMPARE(handedOn, expected);
}

void TestRemoteDataStoreDocumentFeeder::firstBatchAfterAHoldIsHalved()
{
    // The library's checkpoint holds the first batch once; the batch after the wait holds half
    // the first timed batch's twenty documents, and nothing is lost or reordered.
    RemoteDataStoreDocumentFeeder::setBatchDuration(20);
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    int holds = 1;
    feeder.setHold([&] { return holds-- > 0; });
    QList<int> batchSizes;
    QList<quint64> handedOn;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        [&](const QList<RemoteDocument> &documents) {
            batchSizes.append(int(documents.size()));
            for (const RemoteDocument &document : documents)
                handedOn.append(document.remoteId);
        });
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);

    const QList<RemoteDocument> listing = listedDocuments({ 0, 100 });
    feeder.gotDocumentsFromServer(listing);
    feeder.getDocumentsFromServerFinished(u"T"_s);
    QCOMPARE(batchSizes.size(), 0);
    QVERIFY(finished.wait());
    QCOMPARE(batchSizes.first(), 10);
    QList<quint64> expected;
    for (const RemoteDocument &document : listing)
        expected.append(document.remoteId);
    QCOMPARE(handedOn, expected);
}

void TestRemoteDataStoreDocumentFeeder::firstBatchOfALaterPieceIsHalved()
{
    // A quick receiver lets the batches grow by a quarter from twenty: 20, 25, 31, then the
    // rest, after which the pace allows 47 at most. The next answer's first batch holds half
    // of that at most, and nothing is lost or reordered.
    RemoteDataStoreDocumentFeeder::setBatchDuration(20);
    RemoteDataStoreDocumentFeeder feeder(nullptr);
    QList<int> batchSizes;
    QList<quint64> handedOn;
    connect(&feeder, &RemoteDataStoreDocumentFeeder::gotDocumentsBatch, this,
        [&](const QList<RemoteDocument> &documents) {
            batchSizes.append(int(documents.size()));
            for (const RemoteDocument &document : documents)
                handedOn.append(document.remoteId);
        });
    QSignalSpy finished(&feeder, &RemoteDataStoreDocumentFeeder::getDocumentsFinished);

    feeder.gotDocumentsFromServer(listedDocuments({ 0, 100 }));
    feeder.getDocumentsFromServerFinished(QString());
    QVERIFY(finished.wait());
    const qsizetype firstAnswer = batchSizes.size();
    QCOMPARE(batchSizes.first(), 20);

    QList<RemoteDocument> second = listedDocuments({ 0, 100 });
    for (RemoteDocument &document : second)
        document.remoteId += 1000;
    feeder.gotDocumentsFromServer(second);
    feeder.getDocumentsFromServerFinished(QString());
    QVERIFY(finished.wait());
    QVERIFY2(batchSizes.at(firstAnswer) <= 23, qPrintable(QString::number(batchSizes.at(firstAnswer))));
    QCOMPARE(handedOn.size(), 200);
    QCOMPARE(handedOn.at(100), quint64(1001));
    QCOMPARE(handedOn.last(), quint64(1100));
}

QTEST_GUILESS_MAIN(TestRemoteDataStoreDocumentFeeder)

#include "tst_RemoteDataStoreDocumentFeeder.moc"
