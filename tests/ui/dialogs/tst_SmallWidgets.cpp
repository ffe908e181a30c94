/*
 * Checks the size, links and styling of a rich-text label, and a tree view header that holds a
 * combo box. The label tests derive the expected sizes from the label's own document and font
 * metrics, so they don't depend on the font installed. The link test needs a shown window, because
 * it works through real pointer events.
 */
#include <ui/dialogs/ComboHeaderView.h>
#include <ui/dialogs/CompactLabel.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestSmallWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelAsksForRoomItsTextNeeds_data();
    void labelAsksForRoomItsTextNeeds();
    void labelHeightForWidth();
    void labelLinksFollowThePointer();
    void labelStyleSheetRestylesShownText();
    void headerShowsOnlyItsComboBox();
};

void TestSmallWidgets::labelAsksForRoomItsTextNeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("fullWidth");

    // Wrapped text gets a preferred width of 200 however short it is; the left and right margins
    // add 3 + 5 = 8.
    QTest::newRow("one word, wrapped: still the preferred width")
        << u"Word"_s << true << 1 << false;
    QTest::newRow("a long text unwrapped: one line, all of it")
        << u"many words in one long line of text"_s.repeated(4) << false << 1 << true;
}

// m: margins 3, 4, 5, 6.
void TestSmallWidgets::labelAsksForRoomItsTextNeeds()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, lines);
    QFETCH(bool, fullWidth);

    CompactLabel label;
    label.setContentsMargins(3, 4, 5, 6);
    label.setWordWrap(wrap);
    label.setText(text);
    // The text is laid out by the label's document, so its font is the one to measure with.
    const QFontMetrics metrics(label.document()->defaultFont());
    const QSize hint = label.sizeHint();
    QVERIFY(label.sizePolicy().hasHeightForWidth());
    if (fullWidth)
        QVERIFY2(hint.width() >= metrics.horizontalAdvance(text) + 8 - 2,
            qPrintable(QString::number(hint.width())));
    else
        QCOMPARE(hint.width(), 200 + 8);
    // At so large a width nothing wraps, which gives the height of one line. The top and bottom
    // margins add 4 + 6 = 10.
    const int lineHeight = label.documentSizeForSize(QSize(16777215, -1)).height();
    QCOMPARE(hint.height(), lines * lineHeight + 10);
}

// A paragraph of three words where one word fits a line: three lines plus the vertical margins.
void TestSmallWidgets::labelHeightForWidth()
{
    CompactLabel paragraph;
    paragraph.setContentsMargins(1, 2, 1, 2);
    paragraph.setText(u"aaaaaaa bbbbbbb ccccccc"_s);
    const int line = paragraph.documentSizeForSize(QSize(16777215, -1)).height();
    const QFontMetrics metrics(paragraph.document()->defaultFont());
    // Room for one word and its space, plus the side margins of 1 + 1 and 2 pixels to spare; a
    // second word can't fit.
    const int width = metrics.horizontalAdvance(u"bbbbbbb "_s) + 2 + 2;
    QCOMPARE(paragraph.heightForWidth(width), 3 * line + 4);
    // Without wrapping the width no longer matters: one line plus the margins of 2 + 2.
    paragraph.setWordWrap(false);
    QCOMPARE(paragraph.heightForWidth(width), line + 4);
}

void TestSmallWidgets::labelLinksFollowThePointer()
{
    CompactLabel label;
    label.setWordWrap(false);
    label.setText(u"<a href=\"#report\">Report Problem</a> and more plain words"_s);
    // The extra height makes the label taller than its text, so the points below have to come from
    // textRect().
    label.resize(label.sizeHint() + QSize(0, 20));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy activated(&label, &CompactLabel::linkActivated);

    const QRect text = label.textRect();
    const QPoint onLink(text.left() + 5, text.center().y());
    const QPoint offLink(label.width() - 5, text.center().y());
    QTest::mouseMove(&label, onLink);
    // The pointer move goes through the event loop, so the cursor is polled rather than read once.
    QTRY_COMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&label, Qt::LeftButton, {}, onLink);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toString(), u"#report"_s);

    QVERIFY(label.grab().save(QCoreApplication::applicationDirPath() + u"/compact-label.png"_s));
    QTest::mouseMove(&label, offLink);
    QTRY_COMPARE(label.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&label, Qt::LeftButton, {}, offLink);
    // The count is still the 1 from the click on the link; plain words activate nothing.
    QCOMPARE(activated.count(), 1);
}

void TestSmallWidgets::labelStyleSheetRestylesShownText()
{
    CompactLabel label;
    label.setWordWrap(false);
    label.setText(u"<a href=\"x\">Link</a>"_s);
    const int before = label.sizeHint().height();
    label.setTextStyleSheet(u"* { font-size:40pt; }"_s);
    QCOMPARE(label.textStyleSheet(), u"* { font-size:40pt; }"_s);
    QCOMPARE(label.text(), u"<a href=\"x\">Link</a>"_s);
    // The sheet is set after the text, so the growth shows that text already laid out is styled
    // again and the size hint recomputed.
    QVERIFY2(label.sizeHint().height() > 2 * before,
        qPrintable(u"%1 -> %2"_s.arg(before).arg(label.sizeHint().height())));
}

void TestSmallWidgets::headerShowsOnlyItsComboBox()
{
    QTreeView view;
    auto *header = new ComboHeaderView(&view);
    QCOMPARE(header->comboBox(), nullptr);

    auto *first = new QComboBox;
    first->addItem(u"Filter by Authors"_s);
    header->setComboBox(first);
    // The combo box was made without a parent; the header adopts it and so deletes it in the end.
    QCOMPARE(first->parent(), header);
    QCOMPARE(header->sizeHint(), first->sizeHint() + QSize(2, 2));

    auto *second = new QComboBox;
    header->setComboBox(second);
    QCOMPARE(header->comboBox(), second);
    // Out of the layout, still the header's child: the caller hides or deletes it.
    QCOMPARE(first->parent(), header);
    // indexOf() gives -1 for a widget that the layout doesn't hold.
    QCOMPARE(header->layout()->indexOf(first), -1);
    QVERIFY(header->layout()->indexOf(second) >= 0);
}

QTEST_MAIN(TestSmallWidgets)
#include "tst_SmallWidgets.moc"
