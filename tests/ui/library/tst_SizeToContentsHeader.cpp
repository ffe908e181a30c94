/*
 * Checks a table header that sets row heights from a delegate's size hints, using one chosen
 * column, a fixed width and a margin. The delegate here returns heights that are easy to work out
 * and records the widths it is asked about, so a test can check both the result and how it was
 * measured. The header has to be set on the view and given its delegate before
 * resizeRowsToContents is called.
 */
#include <ui/library/SizeToContentsHeader.h>

#include <shared/widgets/StyledItemDelegate.h>

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Wants one line of 10 pixels per 10 characters of the item's text, at any width.
class LinesDelegate final : public StyledItemDelegate
{
public:
    using StyledItemDelegate::StyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        widths.append(option.rect.width());
        // Whole division, so 5 characters give 1 line, 35 give 4 and 95 would give 10.
        const int lines = 1 + int(index.data().toString().size()) / 10;
        return QSize(option.rect.width(), 10 * lines);
    }
    // Mutable because sizeHint is const and still has to note each call.
    mutable QList<int> widths;
};

} // namespace

class TestSizeToContentsHeader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsTakeTheirContentsHeight();
    void withoutRowsNothingChanges();
};

void TestSizeToContentsHeader::rowsTakeTheirContentsHeight()
{
    QStandardItemModel model(3, 2);
    model.setItem(0, 1, new QStandardItem(u"short"_s));
    model.setItem(1, 1, new QStandardItem(u"x"_s.repeated(35)));
    // Placed in column 0 to show that it is ignored. Measured, it would make row 2 112 pixels
    // high, but column 1 is empty there, so the row gets one line plus the margin, 22.
    model.setItem(2, 0, new QStandardItem(u"x"_s.repeated(95)));
    QTableView view;
    auto *header = new SizeToContentsHeader(&view);
    view.setVerticalHeader(header);
    view.setModel(&model);
    LinesDelegate delegate;
    header->setSizeHintDelegate(&delegate);
    header->setSizeHintColumn(1);
    header->setSizeHintWidth(300);
    header->setSizeHintMargin(12);
    header->resizeRowsToContents();
    // Measured on column 1 only, at the given width, plus the margin.
    QCOMPARE(view.rowHeight(0), 10 + 12);
    QCOMPARE(view.rowHeight(1), 40 + 12);
    QCOMPARE(view.rowHeight(2), 10 + 12);
    // Without a recorded call the loop below would have nothing to compare and would pass.
    QVERIFY(!delegate.widths.isEmpty());
    for (int width : std::as_const(delegate.widths))
        QCOMPARE(width, 300);
}

void TestSizeToContentsHeader::withoutRowsNothingChanges()
{
    QStandardItemModel model(0, 2);
    QTableView view;
    auto *header = new SizeToContentsHeader(&view);
    view.setVerticalHeader(header);
    view.setModel(&model);
    LinesDelegate delegate;
    header->setSizeHintDelegate(&delegate);
    header->resizeRowsToContents();
    // With no rows the delegate must not be asked at all, as there is no index to measure.
    QVERIFY(delegate.widths.isEmpty());
    QCOMPARE(header->count(), 0);
}

QTEST_MAIN(TestSizeToContentsHeader)
#include "tst_SizeToContentsHeader.moc"
