/*
 * Checks how the delegates measure, elide and paint rich text in lists, tables and completer
 * popups. The cases fill a small model with text and item roles, build a style option by hand and
 * call a delegate directly; only the hover case needs a window on screen. Expected sizes come from
 * the metrics of the font that unwrappedOption() sets, so delegate and test measure alike. Painted
 * results are judged by comparing whole images or by looking for pixels of a colour, and the
 * citation delegates are held against the plain RichTextDelegate.
 */
#include <shared/CitationNumbers.h>
#include <shared/FormattedText.h>
#include <shared/widgets/CitationSuggestionDelegate.h>
#include <shared/widgets/CitationTextDelegate.h>
#include <shared/widgets/CompleterDelegate.h>
#include <shared/widgets/ItemViewEditState.h>
#include <shared/widgets/RichTextDelegate.h>
#include <shared/widgets/TableView.h>

#include <QCompleter>
#include <QHoverEvent>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One row of unwrappedSizes(): a text with the settings that may change its size. An invalid
// QVariant leaves the role without a value.
struct SizeCase
{
    QString html;
    int hints = 0;
    // Given to the delegate and so valid for all its items, unlike the other members, which are
    // stored in the model.
    int linesPerItem = 1;
    QVariant fixedWidth = QVariant();
    QVariant extraSize = QVariant();
    // Stored under Qt::SizeHintRole; it wins over the line count, the fixed width and the extra
    // size.
    QVariant explicitSize = QVariant();
};

// A list view that edits one row in place.
class EditingListView final : public QListView, public ItemViewEditState
{
public:
    bool isEditingItem(const QModelIndex &index) const override
    {
        return index.row() == editingRow;
    }
    // No valid index has row -1, so nothing is being edited until a case sets a row.
    int editingRow = -1;
};

// The WrapText feature stays off and the rectangle empty; cases that need them set them on the
// copy they get. The font is named here so that the result does not hang on the application's
// default font.
QStyleOptionViewItem unwrappedOption()
{
    QStyleOptionViewItem option;
    option.font = QFont(u"DejaVu Sans"_s, 10);
    return option;
}

} // namespace

// Lets addColumn() and QFETCH carry a SizeCase in a QVariant. The macro has to stand outside any
// namespace and after the complete type.
Q_DECLARE_METATYPE(SizeCase)

class TestRichTextDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unwrappedSizes_data();
    void unwrappedSizes();
    void wrappedSizesFollowTheWidth();
    void itemsWithOneLineCountShareAHeight();
    void elidedOnlyWhenTooNarrow();
    void citationNumbersAreRowNumbers();
    void editedItemShowsNoText();
    void paintedLinesAndColours_data();
    void paintedLinesAndColours();
    void suggestionLinesTooLongEndInAnEllipsis();
    void completerBoldsTheTypedPrefix();
    void completerShowsValuesAsTheyAre_data();
    void completerShowsValuesAsTheyAre();
    void wholeRowHoverAndPosition_data();
    void wholeRowHoverAndPosition();
};

void TestRichTextDelegate::unwrappedSizes_data()
{
    QTest::addColumn<SizeCase>("item");
    QTest::addColumn<int>("expectedWidth"); // -1: measured text + 10

    QTest::newRow("plain text measured without tags")
        << SizeCase { u"<b>On Growth</b> and Form"_s } << -1;
    QTest::newRow("fixed width") << SizeCase { u"Folders"_s, 0, 1, 200 } << 200;
    QTest::newRow("fixed width below 1 measures") << SizeCase { u"Folders"_s, 0, 1, 0 } << -1;
    QTest::newRow("extra size added to fixed width")
        << SizeCase { u"Folders"_s, 0, 1, 200, QSize(0, 7) } << 200;
    QTest::newRow("extra size added to measured width")
        << SizeCase { u"Folders"_s, 0, 1, QVariant(), QSize(4, 3) } << -1;
    QTest::newRow("two lines per item") << SizeCase { u"Folders"_s, 0, 2 } << -1;
    // Two lines, a width of 200 and 7 extra pixels are all set as well, and none of them may show
    // in the result.
    QTest::newRow("explicit size wins")
        << SizeCase { u"Folders"_s, 0, 2, 200, QSize(0, 7), QSize(33, 44) } << 33;
}

void TestRichTextDelegate::unwrappedSizes()
{
    QFETCH(SizeCase, item);
    QFETCH(int, expectedWidth);

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), item.html);
    model.setData(model.index(0, 0), item.hints, RichTextDelegate::DisplayHintsRole);
    model.setData(model.index(0, 0), item.fixedWidth, RichTextDelegate::FixedWidthRole);
    model.setData(model.index(0, 0), item.extraSize, RichTextDelegate::ExtraSizeRole);
    model.setData(model.index(0, 0), item.explicitSize, Qt::SizeHintRole);
    RichTextDelegate delegate;
    delegate.setLinesPerItem(item.linesPerItem);
    const QStyleOptionViewItem option = unwrappedOption();
    const QSize size = delegate.sizeHint(option, model.index(0, 0));

    // An explicit size comes back as it stands, so the sums below do not apply to it.
    if (item.explicitSize.isValid()) {
        QCOMPARE(size, item.explicitSize.toSize());
        return;
    }
    const QFontMetrics metrics(option.font);
    // Every line counts its font height, every gap between lines a line spacing.
    const int lines = item.linesPerItem;
    // With a font height of 15 and a line spacing of 16, for instance, one line gives 15 and two
    // lines give 30 + 16 = 46.
    const int height = metrics.height() * lines + metrics.lineSpacing() * (lines - 1);
    // The 10 belongs to measured widths alone: a fixed width of 200 stays 200. The tags are taken
    // out first because they take no room when shown.
    const int width = expectedWidth >= 0
        ? expectedWidth
        : metrics.horizontalAdvance(QString(item.html).remove(u"<b>"_s).remove(u"</b>"_s)) + 10;
    // Added last, to fixed and measured widths alike: the size (4, 3) makes a measured item 4
    // wider and 3 higher.
    const QSize extra = item.extraSize.isValid() ? item.extraSize.toSize() : QSize(0, 0);
    QCOMPARE(size, QSize(width, height) + extra);
}

void TestRichTextDelegate::wrappedSizesFollowTheWidth()
{
    const QString title = u"A rather long title that cannot fit on one narrow line"_s;
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), title);
    // The trailing blank gives this row a text of its own, so a size cached by text and width for
    // the first row cannot answer for it.
    model.setData(model.index(1, 0), title + u" "_s);
    model.setData(
        model.index(1, 0), int(RichTextDelegate::NoWrap), RichTextDelegate::DisplayHintsRole);
    RichTextDelegate delegate;
    QStyleOptionViewItem option = unwrappedOption();
    option.features |= QStyleOptionViewItem::WrapText;
    const QFontMetrics metrics(option.font);

    // The width of 80 sets where lines break. The height of 10 is no limit: the result below has
    // to reach at least three font heights.
    option.rect = QRect(0, 0, 80, 10);
    const QSize narrow = delegate.sizeHint(option, model.index(0, 0));
    QCOMPARE(narrow.width(), 80);
    QVERIFY(narrow.height() >= 3 * metrics.height());
    // NoWrap on the item wins over the WrapText feature of the option, so the same narrow
    // rectangle gives a single line.
    const QSize unwrapped = delegate.sizeHint(option, model.index(1, 0));
    QVERIFY(unwrapped.height() < 2 * metrics.height());

    option.rect = QRect(0, 0, 2000, 10);
    const QSize wide = delegate.sizeHint(option, model.index(0, 0));
    // With wrapping on, the width given back is that of the rectangle, even where the text needs
    // far less.
    QCOMPARE(wide.width(), 2000);
    QVERIFY(wide.height() < 2 * metrics.height());

    // Laid-out sizes are cached by text and width: new indentation rebuilds the texts only.
    delegate.setIndentation(0, 30);
    option.rect = QRect(0, 0, 80, 10);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), narrow);
}

void TestRichTextDelegate::itemsWithOneLineCountShareAHeight()
{
    QStandardItemModel model(3, 1);
    model.setData(model.index(0, 0), u"Short<br>two"_s);
    model.setData(model.index(1, 0), QString(u"Much longer text "_s.repeated(20) + u"<br>x"_s));
    // This row gets no line count and is therefore measured by itself.
    model.setData(model.index(2, 0), u"Other"_s);
    for (int row = 0; row < 2; ++row)
        model.setData(model.index(row, 0), 2, RichTextDelegate::LineCountRole);
    RichTextDelegate delegate;
    delegate.setLinesPerItem(2);
    const QStyleOptionViewItem option = unwrappedOption();

    // Has to be asked for first: it is the first item with a line count of 2, and its height is
    // the one the next item takes over.
    const QSize first = delegate.sizeHint(option, model.index(0, 0));
    // Twenty repeats of the text would measure far wider than 100, so this result shows that the
    // second item was not measured.
    QCOMPARE(delegate.sizeHint(option, model.index(1, 0)), QSize(100, first.height()));
    QVERIFY(delegate.sizeHint(option, model.index(2, 0)).width() != 100);
}

void TestRichTextDelegate::elidedOnlyWhenTooNarrow()
{
    QStringListModel model({ u"Proceedings of the conference on growth and form"_s });
    RichTextDelegate delegate;
    QStyleOptionViewItem option = unwrappedOption();
    option.textElideMode = Qt::ElideRight;
    const QModelIndex index = model.index(0, 0);
    // High enough for one line, so that the width alone decides in the first two checks.
    const int lineHeight = QFontMetrics(option.font).height() + 2;

    QVERIFY(delegate.isElided(option, index, QRect(0, 0, 60, lineHeight)));
    QVERIFY(!delegate.isElided(option, index, QRect(0, 0, 2000, lineHeight)));
    // A null rectangle gives no width to compare with, and the answer is then no.
    QVERIFY(!delegate.isElided(option, index, QRect()));
}

void TestRichTextDelegate::citationNumbersAreRowNumbers()
{
    const QString number = CitationNumbers::placeholder();
    // One arg() call fills both places of the first text. The delegate then puts the row plus one
    // in each of them, so row 0 reads "[1] Smith, 1" and row 1, which is nothing but the
    // placeholder, reads "2".
    QStringListModel model({ u"[%1] Smith, %1"_s.arg(number), number,
        u"[%1] Smith, The citation-number problem"_s.arg(number) });
    CitationTextDelegate citations;
    QCOMPARE(citations.richTextForIndex(model.index(0, 0)), u"[1] Smith, 1"_s);
    QCOMPARE(citations.richTextForIndex(model.index(1, 0)), u"2"_s);
    // A title's own words are no placeholder.
    QCOMPARE(
        citations.richTextForIndex(model.index(2, 0)), u"[3] Smith, The citation-number problem"_s);

    // A number in its margin block stays apart from the reference it numbers.
    QStringListModel numbered({ u"<div class=\"csl-entry\"><div class=\"csl-left-margin\">[1]</div>"
                                u"<div class=\"csl-right-inline\">J. Smith</div></div>"_s });
    // The two blocks have to be parted by a blank once the markup is gone; run together they would
    // read "[1]J. Smith".
    QCOMPARE(FormattedText::fromHtml(citations.richTextForIndex(numbered.index(0, 0))).text(),
        u"[1] J. Smith"_s);

    // Sizes measure the placeholder as it stands.
    RichTextDelegate plain;
    const QStyleOptionViewItem option = unwrappedOption();
    QCOMPARE(
        citations.sizeHint(option, model.index(0, 0)), plain.sizeHint(option, model.index(0, 0)));
    CitationSuggestionDelegate suggestions;
    // A suggestion is 6 pixels higher than the plain item and no wider.
    QCOMPARE(suggestions.sizeHint(option, model.index(0, 0)),
        plain.sizeHint(option, model.index(0, 0)) + QSize(0, 6));
}

void TestRichTextDelegate::editedItemShowsNoText()
{
    // The second item is empty and supplies the picture of an item without text.
    QStringListModel model({ u"<b>Wide black text WWWW</b>"_s, u""_s });
    EditingListView view;
    view.setModel(&model);
    RichTextDelegate delegate;
    auto render = [&](int row) {
        QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option = unwrappedOption();
        // The option's widget ties the painting to the view, and through it to the row being
        // edited.
        option.widget = &view;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        delegate.paint(&painter, option, model.index(row, 0));
        return image;
    };

    const QImage empty = render(1);
    // Guards the last comparison: if the text were not painted at all, the edited item would equal
    // the empty one for the wrong reason.
    QVERIFY(render(0) != empty);
    view.editingRow = 0;
    QCOMPARE(render(0), empty);
}

void TestRichTextDelegate::paintedLinesAndColours_data()
{
    QTest::addColumn<int>("hints");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("secondLine");
    QTest::addColumn<QColor>("textColour");

    QTest::newRow("two lines") << 0 << false << true << QColor(Qt::blue);
    // The item stays two lines high, so the second line is missing because of the hint and not for
    // want of room.
    QTest::newRow("single line") << int(RichTextDelegate::SingleLine) << false << false
                                 << QColor(Qt::blue);
    QTest::newRow("selected: highlighted text colour") << 0 << true << true << QColor(Qt::green);
}

// Text colour blue, highlighted text green; the item is two lines high.
void TestRichTextDelegate::paintedLinesAndColours()
{
    QFETCH(int, hints);
    QFETCH(bool, selected);
    QFETCH(bool, secondLine);
    QFETCH(QColor, textColour);

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), u"<b>WWWW WWWW</b><br><b>MMMM MMMM</b>"_s);
    // If the model refused the role, the item would be painted with default hints, so the result
    // is checked.
    QVERIFY(model.setData(model.index(0, 0), hints, RichTextDelegate::DisplayHintsRole));
    QListView view;
    view.setModel(&model);
    RichTextDelegate delegate;
    // Keeps the fill of a selected item out of the image, so that coloured pixels come from the
    // text.
    delegate.setDrawBackground(false);
    QStyleOptionViewItem option = unwrappedOption();
    const int lineHeight = QFontMetrics(option.font).height();
    // Room for two lines of any fractional height.
    QImage image(300, 2 * lineHeight + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    option.widget = &view;
    option.rect = image.rect();
    option.palette.setColor(QPalette::Text, Qt::blue);
    option.palette.setColor(QPalette::HighlightedText, Qt::green);
    if (selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    // Finishes the painting, so that the image is complete before its pixels are read.
    painter.end();

    // True if at least one pixel in the rows from top up to but not including bottom is near the
    // colour, less than 60 away in red, green and blue. For blue (0, 0, 255), a pixel of (40, 40,
    // 255) counts and white does not. The margin lets in the slightly paler pixels that smoothed
    // glyphs have.
    auto inked = [&](int top, int bottom, const QColor &colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (qAbs(pixel.red() - colour.red()) < 60
                    && qAbs(pixel.green() - colour.green()) < 60
                    && qAbs(pixel.blue() - colour.blue()) < 60)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(inked(0, lineHeight, textColour));
    // Three rows are skipped so that a first line of fractional height cannot pass for the second.
    // With a line height of 15 the image has 34 rows, and rows 18 to 33 are searched.
    QCOMPARE(inked(lineHeight + 3, image.height(), textColour), secondLine);
}

// A citation suggestion's lines do not wrap: one wider than the list ends in an ellipsis, as the
// plain delegate draws it when told to elide, and is not cut off in the middle of a word.
void TestRichTextDelegate::suggestionLinesTooLongEndInAnEllipsis()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0),
        u"<b>Towards regional triangulation of hospital readmissions</b><br>Rossi, 2006"_s);
    QVERIFY(model.setData(
        model.index(0, 0), int(RichTextDelegate::NoWrap), RichTextDelegate::DisplayHintsRole));
    QListView view;
    view.setModel(&model);
    QStyleOptionViewItem option = unwrappedOption();
    option.widget = &view;
    // 160 pixels are too narrow for the title, while three font heights leave room for both lines,
    // so only the width can cut the text.
    option.rect = QRect(0, 0, 160, 3 * QFontMetrics(option.font).height());
    option.state |= QStyle::State_Active;
    option.palette.setColor(QPalette::Text, Qt::black);
    const auto render = [&](const RichTextDelegate &delegate, Qt::TextElideMode mode) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Works on a copy, so that the elide mode of one rendering does not reach the next.
        QStyleOptionViewItem drawn(option);
        drawn.textElideMode = mode;
        delegate.paint(&painter, drawn, model.index(0, 0));
        return image;
    };
    CitationSuggestionDelegate suggestions;
    RichTextDelegate plain;
    // The suggestion delegate is told not to elide and still has to draw what the plain one draws
    // with ElideRight.
    const QImage shown = render(suggestions, Qt::ElideNone);
    QCOMPARE(shown, render(plain, Qt::ElideRight));
    // Shows that eliding changes the picture at this width; otherwise the comparison above would
    // prove nothing.
    QVERIFY(shown != render(plain, Qt::ElideNone));
}

void TestRichTextDelegate::completerBoldsTheTypedPrefix()
{
    QStringListModel words({ u"Smith, John"_s });
    QCompleter completer(&words);
    CompleterDelegate delegate(&completer);
    // Constructing the delegate is enough: it puts itself on the completer's popup.
    QCOMPARE(completer.popup()->itemDelegate(), &delegate);
    // Typed in lower case while the word starts with a capital, so the match has to ignore case.
    completer.setCompletionPrefix(u"smi"_s);

    FormattedText text;
    text.setText(u"Smith, John"_s);
    delegate.highlight(&text);
    // A single range that starts at 0 and is 3 long covers "Smi" and leaves the rest of the name
    // as it was.
    QCOMPARE(text.formatRanges().size(), 1);
    QCOMPARE(text.formatRanges().first().start, 0);
    QCOMPARE(text.formatRanges().first().length, 3);
    QCOMPARE(text.formatRanges().first().format.fontWeight(), int(QFont::Bold));
}

// The values offered for completion (tags, keywords, publishers) are plain text, not markup.
void TestRichTextDelegate::completerShowsValuesAsTheyAre_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("less-than sign") << u"p<0.05"_s;
    QTest::newRow("tag-like value") << u"<draft>"_s;
    QTest::newRow("bold-like value") << u"<b>x</b> & y"_s;
    QTest::newRow("ampersand") << u"R&D"_s;
    // Has to appear letter for letter. Read as markup, the entity would shrink to a bare
    // ampersand.
    QTest::newRow("entity-like text") << u"a &amp; b"_s;
    QTest::newRow("quotation marks and a tag") << u"\"<i>\" vs. <"_s;
}

void TestRichTextDelegate::completerShowsValuesAsTheyAre()
{
    QFETCH(QString, value);
    QStringListModel words({ value });
    QCompleter completer(&words);
    CompleterDelegate delegate(&completer);
    completer.setCompletionPrefix(value.left(1));
    const QStyleOptionViewItem option = unwrappedOption();
    QRect box;
    const FormattedText *shown
        = delegate.getTextItem(option, words.index(0, 0), QRect(0, 0, 400, 20), box);
    QCOMPARE(shown->text(), value);
    // A bold or italic range would mean that a tag in the value was read as markup. Ranges of
    // length 0 style no character and are passed over.
    for (const QTextLayout::FormatRange &range : shown->formatRanges()) {
        if (range.length == 0)
            continue;
        QVERIFY(range.format.fontWeight() != QFont::Bold);
        QVERIFY(!range.format.fontItalic());
    }
}

void TestRichTextDelegate::wholeRowHoverAndPosition_data()
{
    QTest::addColumn<bool>("tableView");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<int>("position");

    QTest::newRow("first column of the hovered row")
        << true << 3 << 0 << 1 << true << int(QStyleOptionViewItem::Beginning);
    QTest::newRow("middle column")
        << true << 3 << 1 << 1 << true << int(QStyleOptionViewItem::Middle);
    // Hover goes by the row and position by the column, so this cell is an End without being
    // hovered.
    QTest::newRow("last column, other row")
        << true << 3 << 2 << 0 << false << int(QStyleOptionViewItem::End);
    QTest::newRow("single column")
        << true << 1 << 0 << 1 << true << int(QStyleOptionViewItem::OnlyOne);
    // Same cell as in the first row of the table, but in a plain QTableView: no hover is passed on
    // to it, and the position keeps the option's default, Invalid.
    QTest::newRow("plain table view")
        << false << 3 << 0 << 1 << false << int(QStyleOptionViewItem::Invalid);
}

// The mouse rests over column 0 of row 1.
void TestRichTextDelegate::wholeRowHoverAndPosition()
{
    QFETCH(bool, tableView);
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, hovered);
    QFETCH(int, position);

    QStandardItemModel model(3, columns);
    // Declared after the model, so the view is destroyed first and never outlives what it shows.
    std::unique_ptr<QTableView> view(tableView ? new Quillery::TableView : new QTableView);
    view->setObjectName(u"documentsTable"_s);
    // Set for both kinds of view, which leaves the class of the view as the difference between the
    // plain row and the first one.
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setModel(&model);
    view->resize(400, 300);
    view->show();
    // The view has to be on screen and laid out before visualRect() is asked where a cell lies.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QPointF over = view->visualRect(model.index(1, 0)).center();
    // Sent to the viewport because visualRect() answers in its coordinates. Making the event by
    // hand spares the test from moving the real pointer.
    QHoverEvent move(QEvent::HoverMove, over, view->viewport()->mapToGlobal(over), QPointF());
    QCoreApplication::sendEvent(view->viewport(), &move);

    QStyleOptionViewItem option;
    // The option is fresh, without hover and with position Invalid, so whatever the checks below
    // find was set by this call.
    StyledItemDelegate::updateOptionForWholeRowSelection(
        &option, view.get(), model.index(row, column));
    QCOMPARE(option.state.testFlag(QStyle::State_MouseOver), hovered);
    QCOMPARE(int(option.viewItemPosition), position);
}

QTEST_MAIN(TestRichTextDelegate)
#include "tst_RichTextDelegate.moc"
