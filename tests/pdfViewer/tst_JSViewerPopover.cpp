/*
 * Checks JSViewerPopover, the object through which a web page learns of text selections, entity
 * searches and definitions. Values are read back by property name and announcements are caught
 * with signal spies, which together are what the page gets to see. The tests cover that selected
 * text passes through unchanged, that only web addresses are accepted as definitions, and that
 * lookups reach the event log with their attributes in a fixed order.
 */
#include <pdfViewer/JSViewerPopover.h>

#include <localData/EventLog.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class KeepingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// start and length are character positions within text, which is the whole page text and not just
// the selected part.
PdfTextSelector::Selection selectionOf(const QString &text, int start, int length)
{
    PdfTextSelector::Selection selection;
    selection.lineRects = { PdfRect(2, QRectF(72, 700, 120, -11)) };
    selection.text = text;
    selection.selectionStart = start;
    selection.selectionLength = length;
    return selection;
}

// Reads through the meta-object, as a web channel does, so the test depends on the property being
// declared under this name and not merely on a C++ getter. A misspelt name gives an invalid
// QVariant, which fails the comparison.
QVariant readAsThePageDoes(const QObject &object, const char *name)
{
    const QMetaObject *meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name)).read(&object);
}

} // namespace

class TestJSViewerPopover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyChangingPropertyTellsThePage();
    void searchPassesTheSelectionAsData();
    void definitionsOpenOnlyWebAddresses_data();
    void definitionsOpenOnlyWebAddresses();
    void lookupsAreRecorded();
};

void TestJSViewerPopover::everyChangingPropertyTellsThePage()
{
    // The page's web channel caches property values and refreshes them only on a change signal.
    const QMetaObject &meta = JSViewerPopover::staticMetaObject;
    // Starting at propertyOffset() leaves out the properties inherited from the base classes.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        QVERIFY2(property.isConstant() || property.hasNotifySignal(), property.name());
    }
    JSViewerPopover module(nullptr, nullptr);
    QCOMPARE(readAsThePageDoes(module, "enableCodeProjectFeatures"), QVariant(false));
    // -1 stands for "nothing selected yet", since 0 is a valid start position.
    QCOMPARE(readAsThePageDoes(module, "selectionStart"), QVariant(-1));
}

void TestJSViewerPopover::searchPassesTheSelectionAsData()
{
    JSViewerPopover module(nullptr, nullptr);
    QSignalSpy changed(&module, &JSViewerPopover::selectionChanged);
    QSignalSpy requested(&module, &JSViewerPopover::entitySearchRequested);
    const QString page = u"Cells divide by <script>alert(1)</script> mitosis."_s;
    // "Cells divide by " has 16 characters and the script element 25, so the selection covers
    // exactly the markup.
    module.searchForEntity(selectionOf(page, 16, 25));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(requested.count(), 1);
    // The markup arrives as plain text, neither escaped nor stripped. Whoever displays it has to
    // treat it as text.
    QCOMPARE(requested.at(0).at(0).toString(), u"<script>alert(1)</script>"_s);
    QCOMPARE(readAsThePageDoes(module, "pageText").toString(), page);
    QCOMPARE(readAsThePageDoes(module, "selectionStart").toInt(), 16);
    QCOMPARE(readAsThePageDoes(module, "selectionLength").toInt(), 25);
    QCOMPARE(module.lineRects().size(), 1);

    // A second lookup of another phrase is told to the page again.
    module.searchForEntity(selectionOf(page, 42, 7));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(requested.at(1).at(0).toString(), u"mitosis"_s);
}

void TestJSViewerPopover::definitionsOpenOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("taken");
    QTest::newRow("https") << u"https://en.wikipedia.org/wiki/Mitosis"_s << true;
    // The scheme is compared without regard to case, and the address is handed on as written,
    // still with "HTTP".
    QTest::newRow("http, upper-case scheme") << u"HTTP://example.org/entity/42"_s << true;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("our own scheme") << u"quillery://library/delete"_s << false;
    // The scheme alone is not enough: with three slashes the host is empty, and the address is
    // refused.
    QTest::newRow("no host") << u"https:///path"_s << false;
    QTest::newRow("relative") << u"/wiki/Mitosis"_s << false;
}

void TestJSViewerPopover::definitionsOpenOnlyWebAddresses()
{
    QFETCH(QString, uri);
    QFETCH(bool, taken);
    JSViewerPopover module(nullptr, nullptr);
    QSignalSpy requested(&module, &JSViewerPopover::definitionRequested);
    QSignalSpy changed(&module, &JSViewerPopover::entityUriChanged);
    module.showDefinition(uri);
    QCOMPARE(requested.count(), taken ? 1 : 0);
    // A refused address also leaves the property untouched, so the page is not told of a change.
    QCOMPARE(changed.count(), taken ? 1 : 0);
    QCOMPARE(readAsThePageDoes(module, "entityUri").toString(), taken ? uri : QString());
}

void TestJSViewerPopover::lookupsAreRecorded()
{
    KeepingLog log;
    JSViewerPopover module(&log, nullptr);
    const QString top = u"https://example.org/entity/mitosis"_s;
    module.logEntitySearchFinished(u"mitosis"_s, 4, top);
    module.logEntityBrowse(u"mitosis"_s, top, 1, 4);
    module.logEntityPageVisit(u"mitosis"_s, top, 2, 4);
    QCOMPARE(log.events.size(), 3);

    using A = Event::AttributeValue;
    // The attributes are compared as a list, so their order counts as well as their values.
    QCOMPARE(log.events.at(0).type(), Event::ViewerEntitySearch);
    QCOMPARE(log.events.at(0).attributes(),
        (QVector<A> {
            { Event::SearchQuery, u"mitosis"_s }, { Event::Count, 4 }, { Event::Url, top } }));
    QCOMPARE(log.events.at(1).type(), Event::ViewerEntityView);
    // The last two arguments arrive as rank 1 and count 4. Both are plain integers, so swapping
    // them would compile and show only here.
    QCOMPARE(log.events.at(1).attributes(),
        (QVector<A> { { Event::SearchQuery, u"mitosis"_s }, { Event::Url, top }, { Event::Rank, 1 },
            { Event::Count, 4 } }));
    QCOMPARE(log.events.at(2).type(), Event::ViewerEntityLinkClicked);
    QCOMPARE(log.events.at(2).attributes().at(2), (A { Event::Rank, 2 }));
    QVERIFY(log.events.at(2).timestamp() > 0);

    // Without a log nothing is recorded and nothing fails.
    JSViewerPopover unlogged(nullptr, nullptr);
    unlogged.logEntityBrowse(u"mitosis"_s, top, 1, 4);
}

QTEST_GUILESS_MAIN(TestJSViewerPopover)
#include "tst_JSViewerPopover.moc"
