/*
 * Tests the row order and change signals that FolderSortModel gives on top of a FiltersModel
 * filled from a fake store. Each test, and each data row of order(), builds its own SortedSidebar,
 * so changes made in one case don't reach another. A data row supplies a function that alters that
 * sidebar and returns a parent entry, whose child labels are then compared in proxy order. The
 * remaining tests follow single folders as they are hidden, shown and recounted. Label order
 * depends on the default locale, so initTestCase() sets it before any sidebar exists.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/models/FiltersModel.h>
#include <data/models/FolderSortModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/WebViewFilter.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>
#include <shared/UpdateTimer.h>

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A library with two folders and four shared groups of every access, shown through the
// sorting proxy as the main window sets it up.
struct SortedSidebar
{
    SortedSidebar()
    {
        for (SharedGroup *group : { &alpha, &beta, &gamma })
            group->setPrivacy(Group::Public);
        gamma.setPermissions(Group::ReadOnly);
        // The groups go in unsorted, so a proxy that merely passed source rows through would fail.
        store.setGroups({ &library, &gamma, &beta, &zeta, &alpha });
        model = std::make_unique<FiltersModel>(&store, &policy, nullptr);
        proxy.setDynamicSortFilter(true);
        // QSortFilterProxyModel keeps source order until sort() names a column; set this early,
        // the column takes effect once the source model arrives.
        proxy.sort(0, Qt::AscendingOrder);
        proxy.setSourceModel(model.get());
        // Lets a hidden entry come back: the filter and the sort run again whenever an entry's
        // visibility changes.
        QObject::connect(model.get(), &FiltersModel::filterVisibilityChanged, &proxy,
            &QSortFilterProxyModel::invalidate);
        tester = std::make_unique<QAbstractItemModelTester>(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Gives an invalid index when the proxy filters the entry out, which is how the tests tell
    // hidden from shown.
    QModelIndex proxyIndex(const Filter *entry) const
    {
        return proxy.mapFromSource(model->index(entry));
    }

    QStringList labelsUnder(const Filter *parent) const
    {
        return childLabels(proxy, parent ? proxyIndex(parent) : QModelIndex());
    }

    // Members are destroyed in reverse order: tester, proxy, model, and only then the policy,
    // filters and store beneath them. Keep this order when adding members.
    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    SharedGroup zeta { u"zeta"_s, &library, nullptr, nullptr };
    SharedGroup alpha { u"Alpha"_s, &library, nullptr, nullptr };
    SharedGroup beta { u"beta"_s, &library, nullptr, nullptr };
    SharedGroup gamma { u"Gamma"_s, &library, nullptr, nullptr };
    Folder betaFolder { u"beta"_s, &library, nullptr, nullptr };
    Folder alphaFolder { u"Alpha"_s, &library, nullptr, nullptr };
    DocumentCopyMovePolicy policy { nullptr };
    std::unique_ptr<FiltersModel> model;
    FolderSortModel proxy { nullptr };
    std::unique_ptr<QAbstractItemModelTester> tester;
};

using Prepare = std::function<Filter *(SortedSidebar &)>;

} // namespace

// Test data columns go through Qt's meta-type system. The macro specialises a global template, so
// it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(Prepare)

class TestFolderSortModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void order_data();
    void order();
    void hiddenEntryReturnsInItsPlace();
    void countChangeReachesTheViewAsDataChange();
};

void TestFolderSortModel::initTestCase()
{
    // Labels sort as the user's language reads them; the C locale compares code points.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerRecordTypes();
}

// The functions are only stored here; order() runs them later. A null result selects the top
// level, and an empty string in an expected list is a spacer's label.
void TestFolderSortModel::order_data()
{
    // Each case prepares the sidebar and names the entry whose rows are compared.
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("top level keeps the spacers in place")
        << Prepare([](SortedSidebar &) -> Filter * { return nullptr; })
        << QStringList { u"Quillery"_s, QString(), u"My Library"_s, QString(), u"Groups"_s,
               QString(), QString(), u"Trash"_s };

    QTest::newRow("services heading goes with its last page")
        << Prepare([](SortedSidebar &s) -> Filter * {
               const QList<Filter *> pages = s.model->servicesFilter()->childFilters();
               for (Filter *page : pages)
                   qobject_cast<WebViewFilter *>(page)->setOmitted(true);
               return nullptr;
           })
        << QStringList { QString(), u"My Library"_s, QString(), u"Groups"_s, QString(),
               QString(), u"Trash"_s };

    QTest::newRow("library entries by kind, folders by label, placeholder last")
        << Prepare([](SortedSidebar &s) -> Filter * {
               // These two documents bring in three rows that the cases without documents lack:
               // CiteULike, Needs Review and Unsorted.
               const Document::Pointer unsorted = Document::create();
               const Document::Pointer imported = Document::create();
               s.library.addDocuments({ unsorted, imported });
               imported->setFieldValue(Document::ConfirmedField, true);
               imported->setFieldValue(Document::ImporterField, Document::CiteULikeImporter);
               return &s.library;
           })
        << QStringList { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s, u"CiteULike"_s,
               u"Needs Review"_s, u"My Publications"_s, u"Unsorted"_s, u"Alpha"_s, u"beta"_s,
               u"Create Folder..."_s };

    // The group's own pass-through row keeps its place; another one ranks by its label only.
    QTest::newRow("pass-through row under another label")
        << Prepare([](SortedSidebar &s) -> Filter * {
               // By label alone this row would follow "All Documents"; it is expected even after
               // the placeholder.
               new NoOpFilter(u"Alle Dokumente"_s, &s.library); // owned by the library
               return &s.library;
           })
        << QStringList { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s,
               u"My Publications"_s, u"Alpha"_s, u"beta"_s, u"Create Folder..."_s,
               u"Alle Dokumente"_s };

    QTest::newRow("folder named like a fixed entry stays among the folders")
        << Prepare([](SortedSidebar &s) -> Filter * {
               new Folder(u"Literature Search"_s, &s.library, nullptr, nullptr); // library owns it
               return &s.library;
           })
        << QStringList { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s,
               u"My Publications"_s, u"Alpha"_s, u"beta"_s, u"Literature Search"_s,
               u"Create Folder..."_s };

    QTest::newRow("folders by label as read: numbers by value, accents by their letter")
        << Prepare([](SortedSidebar &s) -> Filter * {
               for (const QString &name : { u"Vol. 10"_s, u"Zola"_s, u"Vol. 9"_s, u"\u00c9mile"_s })
                   new Folder(name, &s.library, nullptr, nullptr); // library owns it
               return &s.library;
           })
        << QStringList { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s,
               u"My Publications"_s, u"Alpha"_s, u"beta"_s, u"\u00c9mile"_s, u"Vol. 9"_s,
               u"Vol. 10"_s, u"Zola"_s, u"Create Folder..."_s };

    QTest::newRow("unranked kind after the placeholder")
        << Prepare([](SortedSidebar &s) -> Filter * {
               auto *page = new WebViewFilter(u"Aardvark"_s, QString(), u"Aardvark"_s, &s.library);
               // Unlike the folders above, which are only constructed with the library, this page
               // is added by an explicit call.
               s.library.addChildFilter(page);
               return &s.library;
           })
        << QStringList { u"All Documents"_s, u"Recently Added"_s, u"Favorites"_s,
               u"My Publications"_s, u"Alpha"_s, u"beta"_s, u"Create Folder..."_s, u"Aardvark"_s };

    // Access outweighs the label: zeta, the one group not made public by the fixture, comes first.
    // Position 4, counted from zero, must remain the Groups heading among the source's top-level
    // entries.
    QTest::newRow("shared groups by access, then label")
        << Prepare([](SortedSidebar &s) -> Filter * { return s.model->topLevelFilters().at(4); })
        << QStringList { u"zeta"_s, u"Alpha"_s, u"beta"_s, u"Gamma"_s, u"Create Group..."_s };

    QTest::newRow("web pages under the services heading") << Prepare(
        [](SortedSidebar &s) -> Filter * {
            ServicesFilter *services = s.model->servicesFilter();
            const QList<Filter *> pages = services->childFilters();
            // Showing every page makes the three expected rows independent of their initial state.
            // Their order is not alphabetical, or "Quillery Suggest" would lead.
            for (Filter *page : pages)
                qobject_cast<WebViewFilter *>(page)->setOmitted(false);
            return services;
        }) << QStringList { u"Welcome to Quillery"_s, u"What's New"_s, u"Quillery Suggest"_s };
}

void TestFolderSortModel::order()
{
    QFETCH(Prepare, prepare);
    QFETCH(QStringList, labels);
    // The proxy is already sorted and connected when prepare runs, so the cases also cover rows
    // that arrive or vanish later.
    SortedSidebar sidebar;
    const Filter *parent = prepare(sidebar);
    QCOMPARE(sidebar.labelsUnder(parent), labels);
}

void TestFolderSortModel::hiddenEntryReturnsInItsPlace()
{
    SortedSidebar sidebar;
    sidebar.alphaFolder.setHideWhenEmpty(true);
    // Runs the filter again by hand, so the check below doesn't depend on the setter announcing
    // anything.
    sidebar.proxy.invalidate();
    QVERIFY(!sidebar.proxyIndex(&sidebar.alphaFolder).isValid());

    const Document::Pointer document = Document::create();
    sidebar.library.addDocument(document);
    document->addToFolder(&sidebar.alphaFolder); // announces visibilityChanged
    const QModelIndex shown = sidebar.proxyIndex(&sidebar.alphaFolder);
    QVERIFY(shown.isValid());
    // Being visible is not enough: if Alpha returns at row 5, beta must be at row 6.
    QCOMPARE(sidebar.proxyIndex(&sidebar.betaFolder).row(), shown.row() + 1);
}

void TestFolderSortModel::countChangeReachesTheViewAsDataChange()
{
    SortedSidebar sidebar;
    auto *timer = sidebar.model->findChild<UpdateTimer *>(u"countUpdateTimer"_s);
    QVERIFY(timer);
    QSignalSpy changed(&sidebar.proxy, &QAbstractItemModel::dataChanged);

    const Document::Pointer document = Document::create();
    sidebar.library.addDocument(document);
    document->addToFolder(&sidebar.betaFolder);
    // Delivers the pending count update at once instead of waiting for the timer to fire.
    timer->emitPendingUpdate();

    QModelIndexList indexes;
    // The first argument of dataChanged is the top-left index, so each signal is represented by
    // its first row.
    for (const QList<QVariant> &arguments : std::as_const(changed))
        indexes.append(arguments.at(0).value<QModelIndex>());
    QVERIFY(indexes.contains(sidebar.proxyIndex(&sidebar.betaFolder)));
    QVERIFY(!indexes.contains(sidebar.proxyIndex(&sidebar.alphaFolder)));

    // The importer entry is hidden while empty: a refresh of it has no row to reach.
    Filter *importer = sidebar.model->indexFromPath(u"/My Library/CiteULike/"_s)
                           .data(FiltersModel::FilterRole)
                           .value<Filter *>();
    // Without this check, a missing or visible entry would make the zero count below meaningless.
    QVERIFY(importer && importer->isOmitted());
    changed.clear();
    // Emitted directly with a valid source index; the slots run before the next line, so the count
    // can be compared immediately.
    Q_EMIT sidebar.model->extraDataChanged(sidebar.model->index(importer), FiltersModel::CountRole);
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(TestFolderSortModel)
#include "tst_FolderSortModel.moc"
