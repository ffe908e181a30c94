/*
 * Checks the sidebar rows that mostly show a page, a heading, a gap or an edit field instead of
 * documents of their own. A table of factory functions holds several such rows to the same checks,
 * and the later tests go into the pages of the services heading, the naming of new collections and
 * the forwarding of documents. NamedEntry plays the parent: it records what is handed to it, so a
 * test can tell whether a row forwarded a document or ignored it. Rows with a parent are declared
 * after it, so they are destroyed first.
 */
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/sidebar/SpacerEntry.h>
#include <data/sidebar/TemplateFilter.h>
#include <data/sidebar/WebViewFilter.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>
#include <shared/GlobalSettings.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using MakeEntry = std::function<Filter *(Filter *parent)>;
// Lets the factory be stored in a QVariant for the "make" column.
Q_DECLARE_METATYPE(MakeEntry)

namespace {

// An entry with a name that accepts the documents put into its set and takes dropped ones in.
class NamedEntry : public Filter
{
    Q_OBJECT
public:
    // The name also goes to Filter, whose objectName() is what childNames() reads.
    explicit NamedEntry(const QString &name, Filter *parent = nullptr)
        : Filter(name, parent)
        , m_name(name)
    {
        // The entry registers itself, so creating it with a parent is enough to make it appear
        // among that parent's children.
        if (parent)
            parent->addChildFilter(this);
    }
    bool accepts(const Document::Pointer &document) const override { return members.contains(document); }
    bool canAddDocuments() const override { return true; }
    // An arbitrary value that differs from the 0 of the plain rows, so a row that passes on its
    // parent's answer can be recognised.
    int documentRemovalType() const override { return 2; }
    void accept(const QList<Document::Pointer> &documents) override
    {
        for (const Document::Pointer &document : documents)
            members.insert(document);
    }
    void stopAccepting(const QList<Document::Pointer> &documents) override
    {
        for (const Document::Pointer &document : documents)
            members.remove(document);
    }
    QVariant data(int role) const override
    {
        // The edit role gives the bare name; other roles fall through to Filter.
        return role == Qt::EditRole ? QVariant(m_name) : Filter::data(role);
    }
    // Public so that a test can put documents in and look them up without going through accept().
    QSet<Document::Pointer> members;

private:
    QString m_name;
};

// Returns the object names in child order, so one comparison checks both which children exist and
// how they are arranged.
QStringList childNames(const Filter *filter)
{
    QStringList names;
    const QList<Filter *> children = filter->childFilters();
    for (const Filter *child : children)
        names.append(child->objectName());
    return names;
}

} // namespace

class TestWebViewFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void entriesWithoutDocuments_data();
    void entriesWithoutDocuments();
    void servicesHeadingBuildsItsPages();
    void whatsNewFollowsTheSetting();
    void recommendationsTakeTheirDetailViews();
    void templateProposesTheFirstFreeName_data();
    void templateProposesTheFirstFreeName();
    void templateAndPassThroughRowsHandDocumentsToTheirParent();
    void collectionWithAndWithoutCreateEntry();
};

void TestWebViewFilter::initTestCase()
{
    registerRecordTypes();
}

// The factories take a parent, but just the template row uses it; the others are built without
// one.
void TestWebViewFilter::entriesWithoutDocuments_data()
{
    QTest::addColumn<MakeEntry>("make");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("canSelect");
    QTest::addColumn<bool>("canRename");
    QTest::addColumn<int>("removalType");
    // A count of -1 sets the headings, the spacer and the template row apart from the quick-start
    // page, which reports 0.
    QTest::newRow("services heading")
        << MakeEntry([](Filter *) { return new ServicesFilter(nullptr); }) << u"ServicesFilter"_s
        << -1 << true << false << 3;
    QTest::newRow("quick-start page")
        << MakeEntry([](Filter *) { return new QuickstartFilter(nullptr); })
        << u"QuickstartFilter"_s << 0 << true << false << 0;
    QTest::newRow("spacer") << MakeEntry([](Filter *) { return new SpacerEntry(nullptr); })
                            << u"SpacerEntry"_s << -1 << false << false << 0;
    // The template row is the reverse of the headings: it cannot be selected, but it can be
    // renamed, since typing a name is how it is used.
    QTest::newRow("template row") << MakeEntry(
        [](Filter *parent) { return new TemplateFilter(u"Create..."_s, parent); })
                                  << u"TemplateFilter"_s << -1 << false << true << 0;
    QTest::newRow("collection heading")
        << MakeEntry([](Filter *) { return new FilterCollection(true, nullptr); })
        << u"FilterCollection"_s << -1 << true << false << 0;
}

void TestWebViewFilter::entriesWithoutDocuments()
{
    QFETCH(MakeEntry, make);
    QFETCH(QString, objectName);
    QFETCH(int, count);
    QFETCH(bool, canSelect);
    QFETCH(bool, canRename);
    QFETCH(int, removalType);
    // The parent already holds the document, so a row that asked its parent would wrongly accept
    // it.
    NamedEntry parent(u"parent"_s);
    // The unique_ptr is declared after the parent, so the row is deleted while its parent still
    // exists.
    const std::unique_ptr<Filter> entry(make(&parent));
    const Document::Pointer document = Document::create();
    parent.members.insert(document);
    // A document passed to adjustCount() must not move the count; both counts are compared with
    // the fixed value below.
    entry->adjustCount(QList<Document::Pointer> { document });

    QCOMPARE(entry->objectName(), objectName);
    QVERIFY(!entry->accepts(document));
    QCOMPARE(entry->count(), count);
    QCOMPARE(entry->unreadCount(), count);
    QVERIFY(!entry->canAddDocuments());
    QCOMPARE(entry->canSelect(), canSelect);
    QCOMPARE(entry->canRename(), canRename);
    QVERIFY(!entry->canRemove());
    QCOMPARE(entry->documentRemovalType(), removalType);

    // Removing from such a row must not reach the parent, in contrast to the pass-through row
    // tested further down.
    entry->stopAccepting({ document });
    QVERIFY(parent.members.contains(document));
}

void TestWebViewFilter::servicesHeadingBuildsItsPages()
{
    ServicesFilter services(nullptr);
    QCOMPARE(services.data(Qt::DisplayRole).toString(), u"Quillery"_s);
    // The order matters, because the tests fetch these children by index.
    QCOMPARE(childNames(&services),
        (QStringList { u"WhatsNew"_s, u"RecommendationsFilter"_s, u"QuickstartFilter"_s }));
    QCOMPARE(services.childFilters().at(1), services.recommendationsFilter());
    QCOMPARE(services.childFilters().at(2), services.quickstartFilter());

    // Both pages of their own show in the quick-start view, without the list header.
    const QList<Filter *> pages { services.childFilters().at(0), services.quickstartFilter() };
    // Matched to pages by index, so both lists must keep the same order.
    const QStringList urls { u"/clientcontent/WhatsNew/"_s, u"/clientcontent/quickstart/"_s };
    for (int i = 0; i < pages.size(); ++i) {
        const QList<Filter::View> views = pages.at(i)->views();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.at(0).title, u"Quickstart Guide"_s);
        QCOMPARE(views.at(0).url, QUrl(urls.at(i)));
        QCOMPARE(views.at(0).type, int(Filter::View::QuickstartContent));
        QVERIFY(views.at(0).detailViews.isEmpty());
        QVERIFY(pages.at(i)->hideHeaderView());
    }
    QCOMPARE(
        services.quickstartFilter()->data(Qt::DisplayRole).toString(), u"Welcome to Quillery"_s);

    // The suggestions entry waits, hidden and without a page, for its presenter.
    RecommendationsFilter *recommendations = services.recommendationsFilter();
    QVERIFY(recommendations->isOmitted());
    QVERIFY(recommendations->views().isEmpty());
    QVERIFY(!recommendations->hideHeaderView());
    QCOMPARE(recommendations->data(Qt::ToolTipRole).toString(),
        u"Discover papers with Quillery Suggest"_s);
}

void TestWebViewFilter::whatsNewFollowsTheSetting()
{
    // These settings are shared by the whole process, so the key is removed before the test and
    // again after use to keep the tests independent.
    Settings *settings = Settings::global();
    settings->remove(Settings::Feature_WhatsNew);
    ServicesFilter services(nullptr);
    Filter *whatsNew = services.childFilters().at(0);
    // With no value stored the page starts out hidden.
    QVERIFY(whatsNew->isOmitted());

    // The spy is attached after construction, so it counts the two switches of the setting and not
    // the initial state.
    QSignalSpy visibility(whatsNew, &Filter::visibilityChanged);
    settings->setValue(Settings::Feature_WhatsNew, true, Settings::SessionOnly);
    QVERIFY(!whatsNew->isOmitted());
    settings->setValue(Settings::Feature_WhatsNew, false, Settings::SessionOnly);
    QVERIFY(whatsNew->isOmitted());
    QCOMPARE(visibility.count(), 2);
    settings->remove(Settings::Feature_WhatsNew);

    // Setting the flag it already has is announced too.
    auto *page = qobject_cast<WebViewFilter *>(whatsNew);
    page->setOmitted(true);
    // Two signals came from switching on and off. Removing the key while the page was already
    // hidden added none, so the third is from setOmitted().
    QCOMPARE(visibility.count(), 3);
}

void TestWebViewFilter::recommendationsTakeTheirDetailViews()
{
    RecommendationsFilter recommendations(nullptr);
    const QList<Filter::DetailView> details {
        { 0, u"Related"_s, QUrl(u"/clientcontent/related/"_s) },
        { 1, u"Details"_s, QUrl() },
    };
    recommendations.setDetailViews(details); // no view yet: nothing to change
    QVERIFY(recommendations.views().isEmpty());

    QSignalSpy viewsChanged(&recommendations, &Filter::viewsChanged);
    // Setting the address is what creates the view; after that the same detail views take effect.
    recommendations.setUrl(QUrl(u"/clientcontent/ArticleRecommendations/"_s));
    recommendations.setDetailViews(details);
    // value(0) gives a default view if the list is empty, so a missing view fails the comparison
    // instead of reading out of range.
    QCOMPARE(recommendations.views().value(0).detailViews, QVector<Filter::DetailView>(details));
    // Neither the address nor the detail views announce a change here.
    QCOMPARE(viewsChanged.count(), 0);
}

void TestWebViewFilter::templateProposesTheFirstFreeName_data()
{
    QTest::addColumn<QStringList>("siblings");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("no siblings") << QStringList {} << u"Untitled"_s;
    // "Untitled" counts as number 1, so with 1 and 2 taken the proposal is 3. The siblings are
    // listed out of order to show that their position does not matter.
    QTest::newRow("first two taken")
        << QStringList { u"Untitled 2"_s, u"Untitled"_s } << u"Untitled 3"_s;
    // The lowest free number wins: number 1 is free, so the proposal is the bare name and not
    // "Untitled 3".
    QTest::newRow("only the second taken") << QStringList { u"Untitled 2"_s } << u"Untitled"_s;
    // Names are compared with case, so "untitled" does not block "Untitled".
    QTest::newRow("case differs") << QStringList { u"untitled"_s } << u"Untitled"_s;
    QTest::newRow("empty names") << QStringList { QString(), QString() } << u"Untitled"_s;
}

void TestWebViewFilter::templateProposesTheFirstFreeName()
{
    QFETCH(QStringList, siblings);
    QFETCH(QString, proposal);
    NamedEntry parent(u"parent"_s);
    TemplateFilter row(u"Create Folder..."_s, &parent);
    row.setDefaultName(u"Untitled"_s);
    // This second template row has the same default name, but it must not count as taken;
    // otherwise the row without siblings would propose "Untitled 2".
    auto *other = new TemplateFilter(u"Create Group..."_s, &parent); // names no collection
    other->setDefaultName(u"Untitled"_s);
    for (const QString &name : std::as_const(siblings))
        new NamedEntry(name, &parent); // owned by parent

    // Number 1 gives the name without a suffix; higher numbers are appended after a space.
    QCOMPARE(row.editName(1), u"Untitled"_s);
    QCOMPARE(row.editName(12), u"Untitled 12"_s);
    QCOMPARE(row.data(Qt::DisplayRole).toString(), u"Create Folder..."_s);
    // The label shown and the text offered for editing differ: the display role keeps the caption,
    // the edit role gives the first free name.
    QCOMPARE(row.data(Qt::EditRole).toString(), proposal);
    // A factor of 200 halves the brightness of the gray.
    QCOMPARE(row.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray).darker(200));
}

void TestWebViewFilter::templateAndPassThroughRowsHandDocumentsToTheirParent()
{
    NamedEntry parent(u"parent"_s);
    TemplateFilter row(u"Create Folder..."_s, &parent);
    NoOpFilter all(u"All Documents"_s, &parent);
    // Both constructors add the row to the parent, in order of creation. The pass-through row
    // carries its name in its object name, which keeps several of them apart.
    QCOMPARE(
        childNames(&parent), (QStringList { u"TemplateFilter"_s, u"NoOpFilter:All Documents"_s }));
    // Both answers come from the parent: NamedEntry allows adding and reports removal type 2.
    QVERIFY(all.canAddDocuments());
    QCOMPARE(all.documentRemovalType(), 2);

    const Document::Pointer first = Document::create();
    const Document::Pointer second = Document::create();
    // The template row passes the document up but does not accept it itself, so a dropped document
    // lands in the parent alone.
    row.accept({ first });
    QVERIFY(parent.members.contains(first));
    QVERIFY(!row.accepts(first));
    all.accept({ second });
    QVERIFY(all.accepts(second));
    // This document came in through the template row, yet it can be removed here, because both
    // rows work on the same parent.
    all.stopAccepting({ first });
    QVERIFY(!parent.members.contains(first));
    QVERIFY(!all.accepts(first));

    // A spacer only takes room.
    SpacerEntry spacer(nullptr);
    // QSize(-1, -1) is an invalid size, which means that no size has been set yet.
    QCOMPARE(spacer.data(Qt::SizeHintRole).toSize(), QSize(-1, -1));
    spacer.setSizeHint(QSize(200, 10));
    QCOMPARE(spacer.data(Qt::SizeHintRole).toSize(), QSize(200, 10));
}

void TestWebViewFilter::collectionWithAndWithoutCreateEntry()
{
    // The first argument decides whether the collection gets a row for creating new entries;
    // without it the accessor gives null.
    FilterCollection plain(false, nullptr);
    QVERIFY(plain.childFilters().isEmpty());
    QCOMPARE(plain.createCollectionFilter(), nullptr);

    FilterCollection groups(true, nullptr);
    TemplateFilter *create = groups.createCollectionFilter();
    QVERIFY(create);
    // The create row is the sole child at first, and the accessor returns that same object.
    QCOMPARE(groups.childFilters(), QList<Filter *> { create });
    QCOMPARE(create->data(Qt::DisplayRole).toString(), u"Create Group..."_s);
    // No group exists yet, so the default name is offered without a number.
    QCOMPARE(create->data(Qt::EditRole).toString(), u"Untitled Group"_s);
}

// QColor is a plain value type, so the colour check works without a GUI application. The moc file
// covers both NamedEntry and the test class.
QTEST_GUILESS_MAIN(TestWebViewFilter)
#include "tst_WebViewFilter.moc"
