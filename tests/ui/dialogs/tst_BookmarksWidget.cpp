/*
 * Tests the pane that shows a file's outline, with a provider that answers only when told to and a
 * log that keeps its events. setFile() may start a fetch, finish() then delivers the outlines and
 * the status, and the pane fills its source box, its model and the shared status cache. Because
 * the answer comes in a separate step, a test can switch files or show the pane in between. Cache
 * entries and problem reports are looked up by the file's hash.
 */
#include <data/models/DocumentBookmarksModel.h>
#include <localData/EventLog.h>
#include <shared/Notification.h>
#include <ui/dialogs/BookmarksWidget.h>
#include <ui/dialogs/CompactLabel.h>
#include <ui/dialogs/NotificationBar.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Two different hashes, so that a status or report of one file cannot pass for the other's.
const QString hashA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString hashB = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;

// An outline of `entries` top-level entries leading to pages 1, 2, ...
QSharedPointer<DocumentBookmarkNode> outline(int entries)
{
    // The root has neither title nor target. The rows of the model are its children, so outline(3)
    // should give three rows.
    auto root = QSharedPointer<DocumentBookmarkNode>::create();
    QList<QSharedPointer<DocumentBookmarkNode>> children;
    for (int i = 0; i < entries; ++i) {
        auto node = QSharedPointer<DocumentBookmarkNode>::create();
        node->setTitle(u"Chapter %1"_s.arg(i + 1));
        // Pages count from 1 while rows count from 0: the entry with i = 1 is "Chapter 2" and
        // leads to page 2.
        node->setTarget(PdfLinkTarget(PdfLinkTarget::PageTarget, i + 1, QRectF()));
        children.append(node);
    }
    root->setChildren(children);
    return root;
}

// Hands out the outlines a test sets, and counts the fetches.
class FakeProvider final : public BookmarksProvider
{
public:
    int fetches = 0;
    QSet<QString> errors;

    // Only counts. No answer follows until the test calls finish().
    void fetch(const QString &, const QString &) override { ++fetches; }
    // The source type is ignored; one report per hash is enough here.
    void recordError(BookmarksProvider::SourceType, const QString &hash) override
    {
        errors.insert(hash);
    }
    // Answers from what recordError() stored, so a report outlives a change to another file and
    // back.
    bool hasRecordedError(BookmarksProvider::SourceType, const QString &hash) const override
    {
        return errors.contains(hash);
    }
    // Outlines of that many entries (0: none), then the status.
    void finish(int embedded, int service, Status status = FetchSuccess)
    {
        // Old outlines are cleared and new ones set while the status is Fetching. The final status
        // comes last, so whoever reacts to it finds the outlines in place.
        setFetchStatus(Fetching);
        clear();
        // For 0 the root stays unset after clear(), which means the source has no outline, not an
        // empty one.
        if (embedded > 0)
            setRoot(Embedded, outline(embedded));
        if (service > 0)
            setRoot(EnrichmentService, outline(service));
        setFetchStatus(status);
    }
};

// Keeps events in the order they were recorded, for comparison by the tests.
class RecordingLog final : public EventLog
{
public:
    QList<Event> events;
    void recordEvent(const Event &event) override { events.append(event); }
    // Gives the first value stored for the attribute, or an invalid QVariant if the event has
    // none. The index must be that of an existing event.
    QVariant attribute(int index, Event::Attribute attribute) const
    {
        for (const Event::AttributeValue &value : events.at(index).attributes()) {
            if (value.attribute == attribute)
                return value.value;
        }
        return {};
    }
};

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class TestBookmarksWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void richerSourceIsChosen_data();
    void richerSourceIsChosen();
    void fileStatusIsShared();
    void answerForThePreviousFileIsNotTaken();
    void reportHidesTheLinkForTheFile();
    void selectingAnEntryAsksForItsTarget();
};

void TestBookmarksWidget::richerSourceIsChosen_data()
{
    QTest::addColumn<int>("embedded");
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("offered");
    // An index into the offered list, not a source: 0 is the embedded outline where both are
    // offered, but the extracted one where it stands alone.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("choosable");
    QTest::addColumn<bool>("reportLink");

    const QString embedded = u"Embedded"_s;
    const QString extracted = u"Automatically Extracted (Experimental)"_s;
    // 3 entries against 3: a tie goes to the outline in the file, and the report link stays away
    // because it belongs to the extracted one.
    QTest::newRow("equal: the file's own")
        << 3 << 3 << int(BookmarksProvider::FetchSuccess) << QStringList { embedded, extracted }
        << 0 << true << false;
    // 5 entries beat 2, so the second item is selected and the report link appears.
    QTest::newRow("extracted richer") << 2 << 5 << int(BookmarksProvider::FetchSuccess)
                                      << QStringList { embedded, extracted } << 1 << true << true;
    // A single source leaves nothing to choose, so the box is disabled.
    QTest::newRow("only extracted") << 0 << 2 << int(BookmarksProvider::FetchSuccess)
                                    << QStringList { extracted } << 0 << false << true;
    // Without an outline the box holds one disabled item that describes the status.
    QTest::newRow("nothing yet") << 0 << 0 << int(BookmarksProvider::Fetching)
                                 << QStringList { u"Fetching..."_s } << 0 << false << false;
    QTest::newRow("nothing at all")
        << 0 << 0 << int(BookmarksProvider::FetchError)
        << QStringList { u"No Table of Contents Available"_s } << 0 << false << false;
}

void TestBookmarksWidget::richerSourceIsChosen()
{
    QFETCH(int, embedded);
    QFETCH(int, service);
    QFETCH(int, status);
    QFETCH(QStringList, offered);
    QFETCH(int, current);
    QFETCH(bool, choosable);
    QFETCH(bool, reportLink);

    auto *provider = new FakeProvider;
    BookmarksWidget pane(provider, QSharedPointer<EnrichmentStatusCache>::create());
    QCOMPARE(items(pane.sourceBox()), QStringList { u"No Table of Contents Available"_s });
    // Shown before the checks, because isVisible() is false for a child of a hidden widget,
    // whatever the pane decided about its link.
    pane.show();
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    provider->finish(embedded, service, BookmarksProvider::Status(status));

    QCOMPARE(items(pane.sourceBox()), offered);
    QCOMPARE(pane.sourceBox()->currentIndex(), current);
    QCOMPARE(pane.sourceBox()->isEnabled(), choosable);
    QCOMPARE(pane.reportLink()->isVisible(), reportLink);
    // The expected row count follows from the source the pane reports: with 2 embedded and 5
    // extracted entries and the extracted source chosen it is 5, and without a source it is 0.
    const int shown = pane.currentSource() == BookmarksProvider::Embedded ? embedded
        : pane.currentSource() == BookmarksProvider::EnrichmentService    ? service
                                                                          : 0;
    QCOMPARE(pane.model()->rowCount(), shown);

    // The user's choice of the other source shows its outline; the link is the extracted one's.
    if (choosable) {
        // Both sources are offered here, so 1 - current is the other index. In the row with 2 and
        // 5 entries this goes from 1 to 0, the rows from 5 to 2, and the link disappears.
        pane.sourceBox()->setCurrentIndex(1 - current);
        QCOMPARE(pane.model()->rowCount(), current == 0 ? service : embedded);
        QCOMPARE(pane.reportLink()->isVisible(), current == 0);
    }
}

// The status cache is shared with the other views of the file: the pane fills it and follows it.
void TestBookmarksWidget::fileStatusIsShared()
{
    auto *provider = new FakeProvider;
    const auto cache = QSharedPointer<EnrichmentStatusCache>::create();
    BookmarksWidget pane(provider, cache);
    QSignalSpy available(&pane, &BookmarksWidget::bookmarksAvailableChanged);
    QSignalSpy answers(cache.data(), &EnrichmentStatusCache::statusUpdate);

    // A file never seen: fetched although the pane is hidden, and not available yet.
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    // The cache knows nothing about this hash, so the pane has to ask the provider even while it
    // is hidden.
    QCOMPARE(provider->fetches, 1);
    QCOMPARE(available.count(), 1);
    QCOMPARE(available.takeFirst().first().toBool(), false);

    provider->finish(0, 0, BookmarksProvider::Fetching);
    QCOMPARE(items(pane.sourceBox()), QStringList { u"Fetching..."_s });
    // A running fetch is shown in the box but not written to the cache; other views must not take
    // it for an answer.
    QCOMPARE(cache->entry(hashA).status(EnrichmentStatusCache::Bookmarks),
        EnrichmentStatusCache::Unknown);
    // The fetch succeeded but found no outline, and that is stored as NotAvailable rather than
    // left unknown.
    provider->finish(0, 0, BookmarksProvider::FetchSuccess);
    QCOMPARE(items(pane.sourceBox()), QStringList { u"No Table of Contents Available"_s });
    QCOMPARE(cache->entry(hashA).status(EnrichmentStatusCache::Bookmarks),
        EnrichmentStatusCache::NotAvailable);

    // The same file again: no fetch and no question to the cache.
    const int asked = answers.count();
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    QCOMPARE(provider->fetches, 1);
    // Compared with the count before the call, since earlier steps may have caused updates of
    // their own.
    QCOMPARE(answers.count(), asked);

    // Another file whose outline is known: no fetch while hidden, and it is offered.
    cache->recordStatus(hashB, EnrichmentStatusCache::Bookmarks, EnrichmentStatusCache::Available);
    // Cleared after the status is recorded, so that the signal counted below comes from setFile()
    // alone.
    available.clear();
    pane.setFile(u"/tmp/b.pdf"_s, hashB);
    QCOMPARE(provider->fetches, 1);
    QCOMPARE(available.count(), 1);
    QCOMPARE(available.first().first().toBool(), true);
    // Showing the pane fetches it.
    pane.show();
    // The fetch put off while the pane was hidden is made up for now: the count goes from 1 to 2.
    QCOMPARE(provider->fetches, 2);
}

// While hidden, a file whose status is known is not fetched: the answer still on its way for
// the file before is not shown for it nor written under its hash.
void TestBookmarksWidget::answerForThePreviousFileIsNotTaken()
{
    auto *provider = new FakeProvider;
    const auto cache = QSharedPointer<EnrichmentStatusCache>::create();
    // With a known status for the second file, switching to it while hidden starts no fetch. The
    // only open request is then the one for the first file.
    cache->recordStatus(
        hashB, EnrichmentStatusCache::Bookmarks, EnrichmentStatusCache::NotAvailable);
    BookmarksWidget pane(provider, cache);
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    pane.setFile(u"/tmp/b.pdf"_s, hashB);
    QCOMPARE(provider->fetches, 1);

    // The late answer for the first file, with three entries. Taking it would show a foreign
    // outline and turn the second file's NotAvailable into Available.
    provider->finish(3, 0);
    QCOMPARE(pane.model()->rowCount(), 0);
    QCOMPARE(items(pane.sourceBox()), QStringList { u"No Table of Contents Available"_s });
    QCOMPARE(cache->entry(hashB).status(EnrichmentStatusCache::Bookmarks),
        EnrichmentStatusCache::NotAvailable);

    // Shown, the pane fetches its own file, whose answer is taken.
    pane.show();
    QCOMPARE(provider->fetches, 2);
    // This answer belongs to the current file, so its two entries are shown and replace the
    // NotAvailable in the cache.
    provider->finish(2, 0);
    QCOMPARE(pane.model()->rowCount(), 2);
    QCOMPARE(cache->entry(hashB).status(EnrichmentStatusCache::Bookmarks),
        EnrichmentStatusCache::Available);
}

void TestBookmarksWidget::reportHidesTheLinkForTheFile()
{
    auto *provider = new FakeProvider;
    BookmarksWidget pane(provider, QSharedPointer<EnrichmentStatusCache>::create());
    RecordingLog log;
    pane.setEventLog(&log);
    pane.show();
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    provider->finish(0, 4);
    QVERIFY(pane.reportLink()->isVisible());
    // Drops what was logged while the outline was loaded, so that the single event expected below
    // is the report.
    log.events.clear();

    pane.resize(320, 360);
    QVERIFY(pane.grab().save(
        QCoreApplication::applicationDirPath() + u"/outline-pane-extracted.png"_s));
    // Emitted directly, which spares the test from finding the link's position inside the label.
    Q_EMIT pane.reportLink()->linkActivated(u"#report-problem"_s);
    QVERIFY(!pane.reportLink()->isVisible());
    // The report goes two ways: to the provider under the file's hash, and to the event log with
    // hash and source.
    QVERIFY(provider->errors.contains(hashA));
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::TableOfContentsErrorReport);
    QCOMPARE(log.attribute(0, Event::FileHash).toString(), hashA);
    QCOMPARE(log.attribute(0, Event::DataSource).toString(), u"EnrichmentService"_s);
    // Checked first, as the next line reads the notification's text through this pointer.
    QVERIFY(pane.notificationBar()->currentNotification());
    QCOMPARE(pane.notificationBar()->currentNotification()->text(),
        u"Thank you for reporting a problem with this table of contents"_s);
    // Only the screenshot needs this wait; the checks above do not depend on it.
    QTest::qWait(400); // the bar slides in
    QVERIFY(
        pane.grab().save(QCoreApplication::applicationDirPath() + u"/outline-pane-reported.png"_s));

    // Another file: the thanks go; back to the reported file: the link stays hidden.
    pane.setFile(u"/tmp/b.pdf"_s, hashB);
    QVERIFY(!pane.notificationBar()->currentNotification());
    // The same kind of outline for a file without a report: the link is back, so hiding it was not
    // a lasting state of the pane.
    provider->finish(0, 4);
    QVERIFY(pane.reportLink()->isVisible());
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    provider->finish(0, 4);
    // The provider still holds the error for this hash, which keeps the link hidden even after a
    // new fetch.
    QVERIFY(!pane.reportLink()->isVisible());
}

void TestBookmarksWidget::selectingAnEntryAsksForItsTarget()
{
    auto *provider = new FakeProvider;
    BookmarksWidget pane(provider, QSharedPointer<EnrichmentStatusCache>::create());
    RecordingLog log;
    pane.setEventLog(&log);
    pane.resize(300, 400);
    pane.show();
    // The click below needs a tree that is laid out on screen, or the entry's rectangle would be
    // of no use.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.setFile(u"/tmp/a.pdf"_s, hashA);
    provider->finish(3, 0);
    // The view of the settled outline was recorded with its size.
    QVERIFY(!log.events.isEmpty());
    QCOMPARE(log.events.last().type(), Event::TableOfContentsViewed);
    // The count is the number of entries in the outline, here 3.
    QCOMPARE(log.attribute(log.events.size() - 1, Event::Count).toInt(), 3);
    log.events.clear();

    QSignalSpy selected(&pane, &BookmarksWidget::bookmarkSelected);
    // The signal is overloaded, so the variant that carries the target has to be named.
    QSignalSpy opened(
        &pane, qOverload<const PdfLinkTarget &>(&BookmarksWidget::bookmarkDoubleClicked));
    QTreeView *tree = pane.treeView();
    // Row 1 is the second entry: "Chapter 2", leading to page 2.
    const QModelIndex second = pane.model()->index(1, 0);
    const QPoint where = tree->visualRect(second).center();
    // visualRect() is in viewport coordinates, so the mouse events go to the viewport and not to
    // the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<PdfLinkTarget>().pageNumber(), 2);
    // One click gives one signal and one event, and the event names page, title and source of the
    // entry.
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::TableOfContentsItemSelected);
    QCOMPARE(log.attribute(0, Event::Page).toInt(), 2);
    QCOMPARE(log.attribute(0, Event::Name).toString(), u"Chapter 2"_s);
    QCOMPARE(log.attribute(0, Event::DataSource).toString(), u"Embedded"_s);

    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().value<PdfLinkTarget>().pageNumber(), 2);
    // Called by the test itself while the clicked entry is still selected; the event recorded has
    // the type passed in.
    pane.recordItemSelection(Event::TableOfContentsItemOpened);
    QCOMPARE(log.events.last().type(), Event::TableOfContentsItemOpened);
}

QTEST_MAIN(TestBookmarksWidget)
#include "tst_BookmarksWidget.moc"
