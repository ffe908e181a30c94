#include <shared/widgets/StretchHeaderView.h>

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

using Header = Quillery::StretchHeaderView;

namespace {

// A shown table of four columns: an icon column of fixed width and three interactive ones.
struct Fixture
{
    Fixture()
        : model(2, 4)
    {
        header = new Header(Qt::Horizontal, &view);
        header->setMainAbstractItemView(&view);
        header->setMinimumSectionSize(10);
        view.setHorizontalHeader(header);
        view.setModel(&model);
        view.resize(640, 200);
        view.show();
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, 24);
    }

    int interactiveWidth() const
    {
        return header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
    }

    QTableView view;
    QStandardItemModel model;
    Header *header = nullptr;
};

// Counts the questions about item flags, which a header painting against the view's selection
// asks for every selected row.
class CountingModel final : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        ++flagsAsked;
        return QStandardItemModel::flags(index);
    }
    mutable int flagsAsked = 0;
};

} // namespace

class TestStretchHeaderView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paintingIgnoresTheViewsSelection();
    void fittingSharesByFactors();
    void fittingKeepsMinimums();
    void userCannotGoBelowMinimum();
    void namedStates();
    void dynamicResizeKeepsProportions();
    void widthsComeBackAfterANarrowView_data();
    void widthsComeBackAfterANarrowView();
    void defaultSizeHoldsUntilTheUserResizes();
};

void TestStretchHeaderView::paintingIgnoresTheViewsSelection()
{
    CountingModel model(5000, 4);
    QTableView view;
    auto *header = new Header(Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(640, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectAll();
    QCOMPARE(view.selectionModel()->selectedRows().size(), 5000);

    model.flagsAsked = 0;
    header->viewport()->repaint();
    QVERIFY2(model.flagsAsked < 1000, qPrintable(QString::number(model.flagsAsked)));
    // A new model still gives the header one of its own.
    CountingModel other(3, 4);
    view.setModel(&other);
    QVERIFY(header->selectionModel());
    QVERIFY(header->selectionModel() != view.selectionModel());
}

void TestStretchHeaderView::fittingSharesByFactors()
{
    Fixture fixture;
    fixture.header->setStretchFactor(1, 1);
    fixture.header->setStretchFactor(2, 3);
    // Section 3 has no factor and counts as 1.
    fixture.header->smartResizeColumns();
    const int available = fixture.view.viewport()->width() - 24;
    QCOMPARE(fixture.interactiveWidth(), available);
    QCOMPARE(fixture.header->sectionSize(0), 24);
    QVERIFY(qAbs(fixture.header->sectionSize(2) - 3 * fixture.header->sectionSize(1)) <= 3);
    QVERIFY(qAbs(fixture.header->sectionSize(3) - fixture.header->sectionSize(1)) <= 2);
}

void TestStretchHeaderView::fittingKeepsMinimums()
{
    Fixture fixture;
    fixture.header->setStretchFactor(1, 1);
    fixture.header->setStretchFactor(2, 10);
    fixture.header->setStretchFactor(3, 10);
    fixture.header->setMinimumSectionSize(1, 250);
    fixture.header->smartResizeColumns();
    QCOMPARE(fixture.header->sectionSize(1), 250);
    QCOMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    QVERIFY(qAbs(fixture.header->sectionSize(2) - fixture.header->sectionSize(3)) <= 1);

    // Too little room for all minimums: each keeps its own.
    fixture.header->setMinimumSectionSize(2, 500);
    fixture.header->smartResizeColumns();
    QCOMPARE(fixture.header->sectionSize(1), 250);
    QCOMPARE(fixture.header->sectionSize(2), 500);
}

void TestStretchHeaderView::userCannotGoBelowMinimum()
{
    Fixture fixture;
    fixture.header->setMinimumSectionSize(2, 120);
    QVERIFY(fixture.header->sectionSize(2) >= 120);
    fixture.header->resizeSection(2, 40);
    QCOMPARE(fixture.header->sectionSize(2), 120);
    fixture.header->resizeSection(2, 160);
    QCOMPARE(fixture.header->sectionSize(2), 160);
    // A fixed section is not held back by a minimum.
    fixture.header->setMinimumSectionSize(0, 100);
    fixture.header->resizeSection(0, 24);
    QCOMPARE(fixture.header->sectionSize(0), 24);
}

void TestStretchHeaderView::namedStates()
{
    Fixture fixture;
    Header *header = fixture.header;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(2, Qt::DescendingOrder);
    header->resizeSection(1, 111);
    header->setStretchFactor(3, 4);
    header->moveSection(3, 1);
    header->saveState(u"four"_s);

    header->moveSection(1, 3);
    header->resizeSection(1, 50);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSortIndicator(1, Qt::AscendingOrder);
    header->setStretchFactor(3, 1);

    QCOMPARE(header->restoreState(u"unknown"_s), Header::RestoreFlags(Header::NothingRestored));
    const Header::RestoreFlags restored = header->restoreState(u"four"_s);
    QVERIFY(restored.testFlag(Header::SectionSizesRestored));
    QVERIFY(restored.testFlag(Header::SortIndicatorRestored));
    QCOMPARE(header->sectionSize(1), 111);
    QCOMPARE(header->logicalIndex(1), 3);
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(header->stretchFactor(3), 4.0);

    // A state of another column count does not fit.
    fixture.model.setColumnCount(5);
    QCOMPARE(header->restoreState(u"four"_s), Header::RestoreFlags(Header::NothingRestored));
}

void TestStretchHeaderView::dynamicResizeKeepsProportions()
{
    Fixture fixture;
    Header *header = fixture.header;
    header->setDynamicResize(true);
    header->resizeSection(1, 100);
    header->resizeSection(2, 300);
    header->resizeSection(3, 100);
    fixture.view.resize(1200, 200);
    QTRY_COMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    QVERIFY(qAbs(header->sectionSize(2) - 3 * header->sectionSize(1)) <= 3);
    QCOMPARE(header->sectionSize(0), 24);
}

void TestStretchHeaderView::widthsComeBackAfterANarrowView_data()
{
    QTest::addColumn<int>("narrow");
    QTest::addColumn<bool>("userResizesWhileNarrow");
    QTest::addColumn<bool>("lastStretched");
    // Too narrow for the sections' shares: two of them stop at their minimums.
    QTest::newRow("below the minimums") << 300 << false << false;
    QTest::newRow("far below the minimums") << 120 << false << false;
    // The header's own stretch of the last section is no width the user chose.
    QTest::newRow("last section stretched") << 300 << false << true;
    // What the user chose while narrow is what the sections grow from.
    QTest::newRow("user resized while narrow") << 300 << true << false;
}

// A view made narrow and wide again gives its sections the widths they had, not widths grown
// from the ones the minimums held them at.
void TestStretchHeaderView::widthsComeBackAfterANarrowView()
{
    QFETCH(int, narrow);
    QFETCH(bool, userResizesWhileNarrow);
    QFETCH(bool, lastStretched);
    Fixture fixture;
    Header *header = fixture.header;
    header->setStretchLastSection(lastStretched);
    for (int section = 1; section < 4; ++section)
        header->setMinimumSectionSize(section, 80);
    header->setDynamicResize(true);
    header->resizeSection(1, 100);
    header->resizeSection(2, 300);
    header->resizeSection(3, 200);
    fixture.view.resize(1000, 200);
    QTRY_COMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    const QList<int> wide { header->sectionSize(1), header->sectionSize(2),
        header->sectionSize(3) };

    fixture.view.resize(narrow, 200);
    QTRY_COMPARE(header->sectionSize(1), 80);
    if (userResizesWhileNarrow)
        header->resizeSection(2, 240);
    const QList<int> chosen { header->sectionSize(1), header->sectionSize(2),
        header->sectionSize(3) };
    fixture.view.resize(1000, 200);
    QTRY_COMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    const QList<int> back { header->sectionSize(1), header->sectionSize(2),
        header->sectionSize(3) };
    if (userResizesWhileNarrow) {
        // 80, 240 and 80 scaled up: the middle section three times the others.
        QVERIFY2(qAbs(back.at(1) - 3 * back.at(0)) <= 3, qPrintable(QDebug::toString(back)));
        QVERIFY(qAbs(back.at(2) - back.at(0)) <= 2);
        QCOMPARE(chosen.at(1), 240);
    } else {
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(back.at(i) - wide.at(i)) <= 2,
                qPrintable(QDebug::toString(back) + u" after "_s + QDebug::toString(wide)));
    }
}

void TestStretchHeaderView::defaultSizeHoldsUntilTheUserResizes()
{
    Fixture fixture;
    Header *header = fixture.header;
    QCOMPARE(header->columnDefaultSize(1), -1);
    header->setColumnDefaultSize(1, 180);
    QCOMPARE(header->sectionSize(1), 180);
    QVERIFY(!header->isUserResized(1));

    // Fitting and a change of width share out what the default leaves.
    header->smartResizeColumns();
    QCOMPARE(header->sectionSize(1), 180);
    QCOMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    header->setDynamicResize(true);
    fixture.view.resize(900, 200);
    QTRY_COMPARE(fixture.interactiveWidth(), fixture.view.viewport()->width() - 24);
    QCOMPARE(header->sectionSize(1), 180);

    // A width the user chose is fitted like any other, and a later default does not undo it.
    header->resizeSection(1, 60);
    QVERIFY(header->isUserResized(1));
    header->setColumnDefaultSize(1, 200);
    QCOMPARE(header->sectionSize(1), 60);
    header->smartResizeColumns();
    QVERIFY(header->sectionSize(1) != 200);

    header->resetUserResizedState();
    QVERIFY(!header->isUserResized(1));
    header->setColumnDefaultSize(1, 200);
    QCOMPARE(header->sectionSize(1), 200);
    header->smartResizeColumns();
    QCOMPARE(header->sectionSize(1), 200);

    // A new model starts without defaults.
    fixture.model.setColumnCount(5);
    fixture.view.setModel(nullptr);
    fixture.view.setModel(&fixture.model);
    QCOMPARE(header->columnDefaultSize(1), -1);
}

QTEST_MAIN(TestStretchHeaderView)
#include "tst_StretchHeaderView.moc"
