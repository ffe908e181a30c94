/*
 * Checks LibraryItemActionDelegate, which puts buttons and full-text previews for documents into a
 * table, together with the ItemInputDelegate that feeds it clicks and tooltips. Fixture builds
 * four documents with different sets of files, stores each in the items of its row and assigns
 * actions to columns. The click and tooltip tests go through the shown view, so they cover the
 * path from a viewport pixel to a changed document, an emitted signal or a tooltip. The layout,
 * text and painter tests call the delegate directly with rectangles and options of their own,
 * where exact coordinates can be compared.
 */
#include <ui/library/ItemInputDelegate.h>
#include <ui/library/LibraryItemActionDelegate.h>

#include <data/records/DocumentFile.h>
#include <shared/FormattedText.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

constexpr int RowHeight = 24;

// The values are the model's column numbers and also appear in the item tooltips, so FileColumn
// gives "column 2". ColumnCount must stay last.
enum Column { ReadColumn, FavouriteColumn, FileColumn, AddColumn, TitleColumn, ColumnCount };

// A distinct 40-character key per n: 0 gives forty times "a", 3 forty times "d". Previews are
// assigned to files by this key.
QString hashOf(int n)
{
    return QString(40, QLatin1Char('a' + n));
}

// Row 0: a local file; row 1: a remote file only; row 2: no file; row 3: local and remote.
struct Fixture
{
    Fixture()
        : model(0, ColumnCount)
    {
        // The running test program serves as the local file, because it is certain to exist.
        const QUrl local = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
        const QUrl remote(u"https://files.example.org/1"_s);
        // In row 3 the first file is remote only and the second has a local copy, so a delegate
        // that looked just at the first file would offer a download instead of opening.
        const QList<QList<DocumentFile>> files { { DocumentFile(hashOf(0), local, QUrl()) },
            { DocumentFile(hashOf(1), QUrl(), remote) }, {},
            { DocumentFile(hashOf(2), QUrl(), remote), DocumentFile(hashOf(3), local, remote) } };
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkGreen);
        for (int row = 0; row < files.size(); ++row) {
            Document::Pointer document = Document::create();
            document->setFiles(files.at(row));
            documents.append(document);
            QList<QStandardItem *> items;
            for (int column = 0; column < ColumnCount; ++column) {
                auto *item = new QStandardItem;
                // Each cell of a row carries the same shared document, so an action can find it
                // from whichever column it sits in.
                item->setData(QVariant::fromValue(document), Qt::UserRole);
                item->setToolTip(u"Row %1 column %2"_s.arg(row).arg(column));
                // The title column holds text and the others an icon, both in the display role.
                if (column == TitleColumn)
                    item->setText(u"Title %1"_s.arg(row));
                else
                    item->setData(QIcon(pixmap), Qt::DisplayRole);
                items.append(item);
            }
            model.appendRow(items);
        }
        actions.setActionColumn(LibraryItemActionDelegate::ReadAction, ReadColumn);
        actions.setActionColumn(LibraryItemActionDelegate::FavouriteAction, FavouriteColumn);
        // The file column has two entries: OpenFileAction, which also stands for the download when
        // there is no local file, and FileIconAction for the passive icon of a document without
        // files.
        actions.setActionColumn(LibraryItemActionDelegate::OpenFileAction, FileColumn);
        actions.setActionColumn(LibraryItemActionDelegate::FileIconAction, FileColumn);
        actions.setActionColumn(LibraryItemActionDelegate::AddToLibraryAction, AddColumn);

        input.setActionDelegate(&actions);
        view.setModel(&model);
        // Whole rows are selected, which lets the click test ask for isRowSelected() after a click
        // on a single cell.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(RowHeight);
        view.horizontalHeader()->setDefaultSectionSize(40);
        view.horizontalHeader()->resizeSection(TitleColumn, 200);
        view.setItemDelegate(&input);
        input.addView(&view);
        view.resize(300, 200);
    }

    // The centre of the first icon of a cell, where the layout puts it.
    QPoint iconAt(int row, int column) const
    {
        return view.visualRect(model.index(row, column)).topLeft() + QPoint(10, RowHeight / 2);
    }

    // The view is declared last and therefore destroyed first, before the delegates and the model
    // it uses.
    QStandardItemModel model;
    QList<Document::Pointer> documents;
    LibraryItemActionDelegate actions;
    ItemInputDelegate input;
    QTableView view;
};

bool isRead(const Document::Pointer &document)
{
    return document->fieldValue<QVariant>(Document::ReadField).toBool();
}

bool isFavourite(const Document::Pointer &document)
{
    return document->fieldValue<QVariant>(Document::FavouriteField).toBool();
}

} // namespace

class tst_LibraryItemActionDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileActionFollowsTheFiles_data();
    void fileActionFollowsTheFiles();
    void clicksHitTheirRowAndButton_data();
    void clicksHitTheirRowAndButton();
    void toolTips_data();
    void toolTips();
    void previewBandUnderEveryRow();
    void previewPhrasesInBold_data();
    void previewPhrasesInBold();
    void paintedPreviewRemembersHighlight();
    void previewStartsAtTheFirstColumn();
};

// QTest calls this slot once before the test functions, so the types are registered before a
// fixture stores documents in a QVariant or a signal spy records them.
void tst_LibraryItemActionDelegate::initTestCase()
{
    Document::registerMetaTypes();
}

// The expected value is a set of action flags; in these rows it holds exactly one.
void tst_LibraryItemActionDelegate::fileActionFollowsTheFiles_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kinds");
    QTest::newRow("local file") << 0 << int(LibraryItemActionDelegate::OpenFileAction);
    QTest::newRow("remote file only") << 1 << int(LibraryItemActionDelegate::DownloadFileAction);
    QTest::newRow("no file") << 2 << int(LibraryItemActionDelegate::FileIconAction);
    QTest::newRow("local and remote") << 3 << int(LibraryItemActionDelegate::OpenFileAction);
}

void tst_LibraryItemActionDelegate::fileActionFollowsTheFiles()
{
    QFETCH(int, row);
    QFETCH(int, kinds);
    Fixture f;
    QCOMPARE(f.actions.actionsForIndex(f.model.index(row, FileColumn)), kinds);
    // No action was assigned to the title column, so the result is the empty set.
    QCOMPARE(f.actions.actionsForIndex(f.model.index(row, TitleColumn)), 0);

    // The passive icon needs its own column entry.
    f.actions.clearActions();
    // With OpenFileAction alone, rows 0, 1 and 3 keep their result, including the download in row
    // 1, while row 2 drops from FileIconAction to 0.
    f.actions.setActionColumn(LibraryItemActionDelegate::OpenFileAction, FileColumn);
    QCOMPARE(f.actions.actionsForIndex(f.model.index(row, FileColumn)),
        kinds & ~int(LibraryItemActionDelegate::FileIconAction));
}

void tst_LibraryItemActionDelegate::clicksHitTheirRowAndButton_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("effect"); // what became of which row's document
    QTest::addColumn<bool>("selects");

    QTest::newRow("read, row 0") << 0 << int(ReadColumn) << 1 << u"read 0"_s << false;
    // The button toggles, so the second click undoes the first and no effect remains.
    QTest::newRow("read twice, row 1") << 1 << int(ReadColumn) << 2 << u""_s << false;
    QTest::newRow("favourite, row 2")
        << 2 << int(FavouriteColumn) << 1 << u"favourite 2"_s << false;
    QTest::newRow("favourite twice, row 3") << 3 << int(FavouriteColumn) << 2 << u""_s << false;
    QTest::newRow("open local file, row 0") << 0 << int(FileColumn) << 1 << u"open 0"_s << false;
    QTest::newRow("download, row 1") << 1 << int(FileColumn) << 1 << u"open 1"_s << false;
    // A passive icon has no click of its own, so the click goes on to the view and selects the
    // row, as it does on the title.
    QTest::newRow("passive file icon, row 2") << 2 << int(FileColumn) << 1 << u""_s << true;
    QTest::newRow("open local and remote, row 3")
        << 3 << int(FileColumn) << 1 << u"open 3"_s << false;
    QTest::newRow("add to library, row 1") << 1 << int(AddColumn) << 1 << u"add 1"_s << false;
    QTest::newRow("title, row 3") << 3 << int(TitleColumn) << 1 << u""_s << true;
}

// The effects are gathered from all documents and from both signals, not just from the clicked
// row. An action that hit the wrong row or fired a second time would change the joined string and
// fail the comparison.
void tst_LibraryItemActionDelegate::clicksHitTheirRowAndButton()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QString, effect);
    QFETCH(bool, selects);

    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QSignalSpy opened(&f.actions, &LibraryItemActionDelegate::openFile);
    QSignalSpy added(&f.actions, &LibraryItemActionDelegate::addDocument);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.iconAt(row, column));

    QStringList effects;
    // Read and favourite are states of the document, so they are looked up afterwards; opening and
    // adding leave no trace there and are taken from the recorded signals.
    for (int i = 0; i < f.documents.size(); ++i) {
        if (isRead(f.documents.at(i)))
            effects.append(u"read %1"_s.arg(i));
        if (isFavourite(f.documents.at(i)))
            effects.append(u"favourite %1"_s.arg(i));
    }
    for (const QList<QVariant> &signal : std::as_const(opened))
        effects.append(
            u"open %1"_s.arg(f.documents.indexOf(signal.at(0).value<Document::Pointer>())));
    for (const QList<QVariant> &signal : std::as_const(added))
        effects.append(
            u"add %1"_s.arg(f.documents.indexOf(signal.at(0).value<Document::Pointer>())));
    QCOMPARE(effects.join(u", "_s), effect);
    // An action that takes the click must leave the row unselected.
    QCOMPARE(f.view.selectionModel()->isRowSelected(row, QModelIndex()), selects);
}

// The last two rows expect the model's own tooltip: neither the passive icon nor the read button
// brings a text, so the help event falls through to the view.
void tst_LibraryItemActionDelegate::toolTips_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("open") << 0 << int(FileColumn) << u"Open File"_s;
    QTest::newRow("download") << 1 << int(FileColumn) << u"Download and open file"_s;
    QTest::newRow("add") << 1 << int(AddColumn) << u"Add to library"_s;
    QTest::newRow("passive file icon: the model's") << 2 << int(FileColumn) << u"Row 2 column 2"_s;
    QTest::newRow("read: the model's") << 3 << int(ReadColumn) << u"Row 3 column 0"_s;
}

void tst_LibraryItemActionDelegate::toolTips()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    Fixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // Another tooltip is showing beforehand, so a help event without effect would leave "stale"
    // and fail.
    QToolTip::showText(QPoint(10, 10), u"stale"_s, &f.view);
    const QPoint pos = f.iconAt(row, column);
    QHelpEvent event(QEvent::ToolTip, pos, f.view.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(f.view.viewport(), &event);
    QTRY_COMPARE(QToolTip::text(), expected);
    QToolTip::hideText();
}

// Any preview turns the band on for every row; it sits under the content, icons stay centred
// in the row above it.
void tst_LibraryItemActionDelegate::previewBandUnderEveryRow()
{
    Fixture f;
    // The document in row 2 has no files and so can never have a preview itself, yet its layout
    // must make room for the band.
    const QModelIndex noPreview = f.model.index(2, ReadColumn);
    // The cell lies away from the origin to show that action rectangles are relative to the cell:
    // the icon below comes out at x = 2, not 102.
    const QRect cell(100, 40, 40, 40);
    // Without previews the cell has the read button and the content.
    QCOMPARE(f.actions.layoutActions(noPreview, QSize(30, 16), cell).size(), 2);

    f.actions.setFullTextPreviews({ { hashOf(0), u"text"_s } });
    f.actions.setFullTextPreviewHeight(14);
    const QList<ViewAction> actions = f.actions.layoutActions(noPreview, QSize(30, 16), cell);
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0).type, int(LibraryItemActionDelegate::ReadAction));
    // The band takes 14 of the cell's 40 pixels, which leaves 26 for the icon: (26 - 16) / 2 = 5.
    QCOMPARE(actions.at(0).rect, QRect(2, 5, 16, 16));
    QCOMPARE(actions.at(1).type, 0);
    // The content starts after the icon at 2 + 16 + 2 = 20 and ends 2 pixels before the right
    // edge, 40 - 2 - 20 = 18. The suggested width of 30 is not used.
    QCOMPARE(actions.at(1).rect, QRect(20, 0, 18, 26));
    QCOMPARE(actions.at(2).type, int(LibraryItemActionDelegate::FullTextPreviewAction));
    QCOMPARE(actions.at(2).rect, QRect(0, 18, 40, 14));
    QVERIFY(!actions.at(2).interactive);
    QVERIFY(f.actions.fullTextPreview(f.documents.at(2), QStyleOptionViewItem()).text().isEmpty());
}

// The starts are positions in the cleaned text "a quick brown fox": "quick" begins at 2, "brown"
// at 8 and "fox" at 14.
void tst_LibraryItemActionDelegate::previewPhrasesInBold_data()
{
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QList<int>>("boldStarts");

    QTest::newRow("one phrase") << QStringList { u"brown"_s } << false << QList<int> { 8 };
    QTest::newRow("two phrases, selected row")
        << QStringList { u"quick"_s, u"fox"_s } << true << QList<int> { 2, 14 };
    QTest::newRow("inside a word is no match")
        << QStringList { u"rown"_s } << false << QList<int> {};
}

void tst_LibraryItemActionDelegate::previewPhrasesInBold()
{
    QFETCH(QStringList, phrases);
    QFETCH(bool, selected);
    QFETCH(QList<int>, boldStarts);

    Fixture f;
    // The preview of row 3 is that of its second file.
    f.actions.setFullTextPreviews({ { hashOf(3), u"a  quick\n brown <i>fox</i>"_s } });
    f.actions.setHighlightedPhrases(phrases);
    QStyleOptionViewItem option;
    // Yellow serves as a marker: characters in this colour were given the palette's colour for
    // selected text.
    option.palette.setBrush(QPalette::HighlightedText, Qt::yellow);
    if (selected)
        option.state |= QStyle::State_Selected;

    const FormattedText text = f.actions.fullTextPreview(f.documents.at(3), option);
    // The raw preview has a double space, a line break and tags. They must be gone before phrases
    // are searched, or the starts would be off.
    QCOMPARE(text.text(), u"a quick brown fox"_s);
    QList<int> starts;
    // Ranges may split the text around the bold phrases, so the colour is tallied per character.
    // In a selected row all 17 characters must have it, otherwise none.
    QList<bool> inSelectionColour(text.text().size(), false);
    for (const QTextLayout::FormatRange &range : text.formatRanges()) {
        if (range.format.fontWeight() >= QFont::Bold)
            starts.append(range.start);
        if (range.format.foreground().color() == QColor(Qt::yellow)) {
            for (int i = range.start; i < range.start + range.length; ++i)
                inSelectionColour[i] = true;
        }
    }
    QCOMPARE(starts, boldStarts);
    QCOMPARE(inSelectionColour.count(true), selected ? text.text().size() : 0);
    // Building the text also records whether a phrase was found, which is what this call returns.
    QCOMPARE(f.actions.fullTextPreviewHighlighted(f.documents.at(3)), !boldStarts.isEmpty());
}

// The answer is a by-product of building the preview: it is false until the row has been painted,
// and new phrases reset it until the next painting.
void tst_LibraryItemActionDelegate::paintedPreviewRemembersHighlight()
{
    Fixture f;
    f.actions.setFullTextPreviews(
        { { hashOf(0), u"a quick brown fox"_s }, { hashOf(1), u"lazy dog"_s } });
    f.actions.setFullTextPreviewHeight(14);
    // Adds the band's height to the rows, so the band has room to be painted.
    f.view.verticalHeader()->setDefaultSectionSize(RowHeight + 14);
    f.actions.setHighlightedPhrases({ u"fox"_s });
    QVERIFY(!f.actions.fullTextPreviewHighlighted(f.documents.at(0)));

    // grab() paints the view at once although it was never shown.
    f.view.grab();
    QVERIFY(f.actions.fullTextPreviewHighlighted(f.documents.at(0)));
    QVERIFY(!f.actions.fullTextPreviewHighlighted(f.documents.at(1)));
    f.actions.setHighlightedPhrases({ u"dog"_s });
    QVERIFY(!f.actions.fullTextPreviewHighlighted(f.documents.at(0)));
}

// The band's text runs from the table's first column, whichever cell paints it, and is elided
// to the viewport's width less 15 pixels.
void tst_LibraryItemActionDelegate::previewStartsAtTheFirstColumn()
{
    Fixture f;
    // The columns now add up to 4 * 40 + 600 = 760 pixels, more than the view's 300, so there is
    // something to scroll.
    f.view.horizontalHeader()->resizeSection(TitleColumn, 600);
    // Scrolling by pixel makes the scroll bar's value a distance; by item, 30 would mean columns.
    f.view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    f.view.horizontalScrollBar()->setValue(30);
    QCOMPARE(f.view.horizontalHeader()->offset(), 30);

    QImage device(300, 100, QImage::Format_ARGB32);
    QPainter painter(&device);
    // This clip lies outside the cell. If the delegate intersected it with its own instead of
    // replacing it, nothing would be left to paint.
    painter.setClipRect(0, 0, 10, 10);
    painter.translate(120, 20); // the painting cell's top-left corner
    QStyleOptionViewItem option;
    // The table is reached through the option's widget; its horizontal header supplies the offset
    // of 30.
    option.widget = &f.view;
    // The cell is in the second column, so the start of the text differs from the start of the
    // cell.
    ViewAction band(QRect(0, 18, 40, 14), f.model.index(0, FavouriteColumn),
        LibraryItemActionDelegate::FullTextPreviewAction, ViewAction::NonInteractive);

    const QRect text = f.actions.preparePaintWholeRowAction(&painter, option, band);
    // The rectangle is in the moved coordinates, and its width is 300 - 15 = 285.
    QCOMPARE(text, QRect(16, 18, 285, 14));
    // The origin moves from the cell to the table's first column, which lies at -30 after
    // scrolling by 30.
    QCOMPARE(painter.deviceTransform().dx(), -30.0);
    // In the moved coordinates the cell begins at 150, since 150 - 30 = 120 is where it was on the
    // device. The clip is just the cell's own 40 pixels, so each cell paints its section of the
    // common text.
    QCOMPARE(painter.clipBoundingRect(), QRectF(150, 18, 40, 14));
}

QTEST_MAIN(tst_LibraryItemActionDelegate)
#include "tst_LibraryItemActionDelegate.moc"
