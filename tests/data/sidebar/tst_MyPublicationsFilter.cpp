/*
 * Checks the sidebar entry that collects published documents, from its sync settings to the pages
 * it shows and the documents it takes in. The settings tests seed an in-memory store, build the
 * entry on it and compare its state and the log of writes. The other tests reach the entry through
 * a LibraryGroup, because publishing is a change to a document's privacy field and the library has
 * to hold the document for the entry to react. Signal spies are attached after the setup, so they
 * count just the steps under test.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <quillery/Uuid.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the library settings in memory and logs each write as "key=value".
class SettingsDataStore : public FakeDataStore
{
public:
    // A key that was never stored gives an invalid QVariant, which is how the entry meets the
    // "nothing stored" case.
    QVariant readSetting(Settings::Key key) override { return values.value(key); }
    void writeSetting(Settings::Key key, const QVariant &value) override
    {
        // A later write to the same key replaces the value here, but the log keeps both writes in
        // order.
        values.insert(key, value);
        writes.append(Settings::keyName(key) + u'=' + value.toString());
    }
    // Tests fill this directly, which leaves no trace in the log of writes.
    QHash<Settings::Key, QVariant> values;
    QStringList writes;
};

} // namespace

class TestMyPublicationsFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls the _data slot first, then runs the slot of the same name once for each row.
    void syncSettingsAreReadAtConstruction_data();
    void syncSettingsAreReadAtConstruction();
    void syncChangesAreWrittenBack();
    void emptyEntryShowsAPageBeforeTheList();
    void publishingAndUnpublishing();
};

void TestMyPublicationsFilter::initTestCase()
{
    registerRecordTypes();
}

void TestMyPublicationsFilter::syncSettingsAreReadAtConstruction_data()
{
    QTest::addColumn<QVariant>("download");
    QTest::addColumn<QVariant>("upload");
    QTest::addColumn<bool>("downloads");
    // The policy travels as an int, so both sides of the comparison are cast.
    QTest::addColumn<int>("policy");
    QTest::newRow("nothing stored")
        << QVariant() << QVariant() << true << int(SyncedFilter::SyncAllFiles);
    // With no download value stored, the flag still comes out false, because it goes with the
    // policy that the upload value selects.
    QTest::newRow("upload off") << QVariant() << QVariant(false) << false
                                << int(SyncedFilter::SyncFilesInSelectedCollections);
    // The stored download value of false does not win here: upload is true, so the policy is
    // SyncAllFiles and downloads are on.
    QTest::newRow("upload on") << QVariant(false) << QVariant(true) << true
                               << int(SyncedFilter::SyncAllFiles);
}

void TestMyPublicationsFilter::syncSettingsAreReadAtConstruction()
{
    QFETCH(QVariant, download);
    QFETCH(QVariant, upload);
    QFETCH(bool, downloads);
    QFETCH(int, policy);
    SettingsDataStore store;
    // A null variant stands for a key that is absent. QVariant(false) is not null, so it does get
    // stored.
    if (!download.isNull())
        store.values.insert(Settings::QuilleryWeb_MyPublicationsDownload, download);
    if (!upload.isNull())
        store.values.insert(Settings::QuilleryWeb_MyPublicationsUpload, upload);

    MyPublicationsFilter entry(nullptr, &store);
    QCOMPARE(entry.syncDownloadFiles(), downloads);
    QCOMPARE(int(entry.syncPolicy()), policy);
    // Reading the settings must not echo them back into the store.
    QVERIFY(store.writes.isEmpty());
}

void TestMyPublicationsFilter::syncChangesAreWrittenBack()
{
    SettingsDataStore store;
    // Upload has to start as false: with nothing stored the entry would already be at
    // SyncAllFiles, and setting that policy would be no change.
    store.values.insert(Settings::QuilleryWeb_MyPublicationsUpload, false);
    MyPublicationsFilter entry(nullptr, &store);

    entry.setSyncPolicy(SyncedFilter::SyncAllFiles);
    // One call sets the policy, yet both keys are written, download before upload. The list
    // comparison also fails on a repeated or extra write.
    QCOMPARE(store.writes,
        (QStringList { u"QuilleryWeb/myPublicationsDownload=true"_s,
            u"QuilleryWeb/myPublicationsUpload=true"_s }));

    // Without a store nothing is read or written.
    MyPublicationsFilter alone(nullptr, nullptr);
    alone.setSyncPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    QCOMPARE(alone.syncPolicy(), SyncedFilter::SyncFilesInSelectedCollections);
}

void TestMyPublicationsFilter::emptyEntryShowsAPageBeforeTheList()
{
    LibraryGroup library(nullptr, nullptr);
    MyPublicationsFilter *entry = library.myPublicationsFilter();
    QList<Filter::View> views = entry->views();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).title, u"My Publications"_s);
    QCOMPARE(views.at(0).url, QUrl(u"/clientcontent/emptyMyPublications/"_s));
    QCOMPARE(views.at(0).type, int(Filter::View::WebPageContent));
    QVERIFY(views.at(0).detailViews.isEmpty());
    // This pointer is still read after views has been assigned anew below, so the view it points
    // to must outlive the list it was taken from.
    const Filter::View *fallback = views.at(0).fallbackView;
    QVERIFY(fallback);
    QCOMPARE(fallback->title, u"Documents"_s);
    QCOMPARE(fallback->type, int(Filter::View::DocumentsContent));
    QCOMPARE(fallback->detailViews, Filter::View::defaultDetailViews());

    QSignalSpy viewsChanged(entry, &Filter::viewsChanged);
    const Document::Pointer document = Document::create();
    library.addDocument(document);
    document->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
    // Adding the document and publishing it give one signal between them, at the moment the entry
    // stops being empty.
    QCOMPARE(viewsChanged.count(), 1);
    views = entry->views();
    QCOMPARE(views.size(), 1);
    // The list view that was the fallback is now the entry's own view, compared by value.
    QCOMPARE(views.at(0), *fallback);
    QVERIFY(entry->hideHeaderView());

    // Unpublishing the last document brings the page back, along with the second signal.
    document->setFieldValue(Document::PrivacyField, Document::NormalDocument);
    QCOMPARE(viewsChanged.count(), 2);
    QCOMPARE(entry->views().at(0).url, QUrl(u"/clientcontent/emptyMyPublications/"_s));
    QVERIFY(!entry->hideHeaderView());
}

void TestMyPublicationsFilter::publishingAndUnpublishing()
{
    LibraryGroup library(nullptr, nullptr);
    MyPublicationsFilter *entry = library.myPublicationsFilter();
    const Document::Pointer document = Document::create();
    // Both flags are set beforehand so that accept() has something to clear; otherwise the checks
    // below would pass without it.
    document->setFieldValue(Document::DeletionPendingField, true);
    document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
    library.addDocument(document);
    QCOMPARE(entry->documentRemovalType(), 1);
    QVERIFY(entry->canAddDocuments());

    entry->accept({ document });
    // Comparing variants checks the stored type as well as the value, so a bare integer in the
    // field would not match.
    QCOMPARE(document->fieldValue<QVariant>(Document::PrivacyField),
        QVariant::fromValue(Document::PublishedDocument));
    QCOMPARE(document->fieldValue<bool>(Document::HideFromQuilleryWebIndexField), false);
    QCOMPARE(document->fieldValue<bool>(Document::DeletionPendingField), false);
    QCOMPARE(entry->count(), 1);

    // The spy starts after accept(), so it sees just the removal.
    QSignalSpy removed(entry, &Filter::documentsRemoved);
    entry->stopAccepting({ document });
    QCOMPARE(document->fieldValue<QVariant>(Document::PrivacyField),
        QVariant::fromValue(Document::NormalDocument));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(entry->count(), 0);
    // Unpublishing takes the document out of this entry but leaves it in the library.
    QVERIFY(library.allDocumentsFilter()->accepts(document));

    // A plain number is not a privacy value.
    document->setFieldValue(Document::PrivacyField, 1);
    QVERIFY(!entry->accepts(document));
}

// The guiless main runs without a GUI application. The moc file is included because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestMyPublicationsFilter)
#include "tst_MyPublicationsFilter.moc"
