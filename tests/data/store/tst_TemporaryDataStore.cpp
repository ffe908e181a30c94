/*
 * Checks how a TemporaryDataStore follows one Group: it records documents the group announces
 * after the store was built, and keeps a snapshot of each that outlasts its removal from the
 * group. Lookup by uuid, by content hash and by modification time are tested separately because
 * they do not cover the same documents.
 */
#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/store/TemporaryDataStore.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Document::Pointer documentWithFile(const QString &title, const QString &hash)
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setFiles({ DocumentFile(hash, QUrl(), QUrl()) });
    return document;
}

} // namespace

class TestTemporaryDataStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void takesOnlyWhatTheGroupGainsLater();
    void removedDocumentKeepsItsSnapshot();
    void addingTwiceKeepsOneEntry();
};

void TestTemporaryDataStore::initTestCase()
{
    DataStore::registerMetaTypes();
}

void TestTemporaryDataStore::takesOnlyWhatTheGroupGainsLater()
{
    // The group is declared before the store that points to it, so it is destroyed after it.
    Group group(u"Results"_s, nullptr, nullptr);
    const Document::Pointer earlier = documentWithFile(u"Earlier"_s, u"aaaa"_s);
    group.addDocuments({ earlier });
    TemporaryDataStore store(u"temp"_s, &group);
    QCOMPARE(store.key(), u"temp"_s);
    QCOMPARE(store.groups(), QList<Group *>({ &group }));
    QSignalSpy changed(&store, &DataStore::documentsChanged);

    // The store was built after this document joined, so the uuid is unknown to it, yet the hash
    // lookup still finds the document.
    QVERIFY(!store.documentFromUuid(earlier->uuid()));
    QCOMPARE(store.documentsFromContentHash(u"aaaa"_s), QStringList({ earlier->uuid() }));

    // One second of slack on either side keeps the comparison independent of how fast the test
    // runs.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Document::Pointer later = documentWithFile(u"Later"_s, u"bbbb"_s);
    group.addDocuments({ later });
    QCOMPARE(store.documentFromUuid(later->uuid()), later);
    QCOMPARE(store.documentsModifiedSince(before, {}), QStringList({ later->uuid() }));
    QVERIFY(store.documentsModifiedSince(QDateTime::currentDateTimeUtc().addSecs(1), {}).isEmpty());
    QCOMPARE(changed.size(), 0);

    const Document::Pointer unknown = Document::create();
    unknown->setFieldValue(Document::TitleField, u"Stays?"_s);
    // A failed fetch also clears the target: the title set above is gone afterwards.
    QVERIFY(!store.fetchDocument(earlier->uuid(), unknown));
    QVERIFY(unknown->fields().isEmpty());
}

void TestTemporaryDataStore::removedDocumentKeepsItsSnapshot()
{
    Group group(u"Results"_s, nullptr, nullptr);
    TemporaryDataStore store(u"temp"_s, &group);
    const Document::Pointer document = documentWithFile(u"Gone"_s, u"cccc"_s);
    group.addDocuments({ document });
    group.removeDocuments({ document });

    QVERIFY(!store.documentFromUuid(document->uuid()));
    const Document::Pointer copy = Document::create();
    // The document can no longer be looked up, but its snapshot still fills the copy, including
    // the uuid and a modification time that the test never set.
    QVERIFY(store.fetchDocument(document->uuid(), copy));
    QCOMPARE(copy->fieldValue<QString>(Document::TitleField), u"Gone"_s);
    QCOMPARE(copy->uuid(), document->uuid());
    QVERIFY(copy->fieldValue<QDateTime>(Document::ModifiedField).isValid());
}

void TestTemporaryDataStore::addingTwiceKeepsOneEntry()
{
    Group group(u"Results"_s, nullptr, nullptr);
    TemporaryDataStore store(u"temp"_s, &group);
    const Document::Pointer document = documentWithFile(u"Twice"_s, u"dddd"_s);
    // Emitting the signal directly delivers the same document twice, whatever the group itself
    // does with duplicates.
    Q_EMIT group.documentsAdded({ document });
    Q_EMIT group.documentsAdded({ document });
    QCOMPARE(store.documentsModifiedSince(QDateTime::fromSecsSinceEpoch(0), {}),
        QStringList({ document->uuid() }));
    const QList<DocumentObserver *> observers = document->observers();
    // Only the entries are free of duplicates; the store is registered as an observer once per
    // signal.
    QCOMPARE(observers.count(static_cast<DocumentObserver *>(&store)), 2);
}

QTEST_GUILESS_MAIN(TestTemporaryDataStore)
#include "tst_TemporaryDataStore.moc"
