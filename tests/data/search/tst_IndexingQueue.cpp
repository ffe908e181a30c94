/*
 * Emits the change signals of a fake data store by hand and checks what IndexingQueue collects
 * from them: ids of changed documents, ids of removed ones and paths of changed files, each in a
 * set of its own. The queueUpdated signal is counted alongside, to show which events are announced
 * and which pass silently.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/search/IndexingQueue.h>
#include <data/sidebar/SimpleGroup.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestIndexingQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void storeSignalsFillTheSets();
    void groupsAndFiles();
};

void TestIndexingQueue::storeSignalsFillTheSets()
{
    FakeDataStore store;
    IndexingQueue queue(&store);
    QSignalSpy updated(&queue, &IndexingQueue::queueUpdated);
    const QList<Document::Pointer> documents
        = { Document::create(u"{a}"_s), Document::create(u"{b}"_s), Document::create(u"{c}"_s) };

    Q_EMIT store.documentsChanged(documents);
    Q_EMIT store.documentsChanged(documents);
    QCOMPARE(queue.changedDocumentIds(), (QSet<QString> { u"{a}"_s, u"{b}"_s, u"{c}"_s }));
    // The repeated list adds no ids, since the sets hold each one once, but it is still announced.
    QCOMPARE(updated.count(), 2);

    // Changed, then removed: in both sets until the engine has taken them.
    Q_EMIT store.documentsRemoved({ documents.first() });
    QCOMPARE(queue.removedDocumentIds(), QSet<QString> { u"{a}"_s });
    QVERIFY(queue.changedDocumentIds().contains(u"{a}"_s));

    queue.queueFiles({ u"/x.pdf"_s });
    // Clearing an id takes it out of both document sets and leaves the queued files alone.
    queue.clearId(u"{a}"_s);
    QVERIFY(!queue.changedDocumentIds().contains(u"{a}"_s));
    QVERIFY(queue.removedDocumentIds().isEmpty());
    QCOMPARE(queue.changedDocumentFiles(), QSet<QString> { u"/x.pdf"_s });

    updated.clear();
    queue.clearQueue();
    queue.clearQueue();
    QVERIFY(queue.changedDocumentIds().isEmpty());
    QVERIFY(queue.changedDocumentFiles().isEmpty());
    // Emptying the queue is silent, also when it is already empty.
    QCOMPARE(updated.count(), 0);
}

void TestIndexingQueue::groupsAndFiles()
{
    FakeDataStore store;
    IndexingQueue queue(&store);
    QSignalSpy updated(&queue, &IndexingQueue::queueUpdated);

    Q_EMIT store.groupsAdded({});
    QCOMPARE(updated.count(), 0);
    SimpleGroup empty(nullptr);
    Q_EMIT store.groupsAdded({ &empty });
    // An empty list is ignored, but a group without documents is announced although it adds no id.
    QCOMPARE(updated.count(), 1);
    QVERIFY(queue.changedDocumentIds().isEmpty());

    const Document::Pointer document = Document::create(u"{a}"_s);
    Q_EMIT store.changedDocumentFiles(document,
        { DocumentFile(u"h1"_s, QUrl::fromLocalFile(u"/p/a.pdf"_s), {}),
            DocumentFile(u"h2"_s, QUrl(), QUrl(u"https://example.org/b.pdf"_s)) });
    // Only h1 has a local path; h2 is just a web address and is left out.
    QCOMPARE(queue.changedDocumentFiles(), QSet<QString> { u"/p/a.pdf"_s });
    QCOMPARE(updated.count(), 2);
}

QTEST_GUILESS_MAIN(TestIndexingQueue)
#include "tst_IndexingQueue.moc"
