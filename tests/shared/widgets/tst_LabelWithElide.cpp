/*
 * Checks that a label shortens its text to the width it has and keeps the full string for later.
 * Here text() returns what is displayed, so the tests read the elision straight from it.
 * Shortening follows a resize: text given earlier stays whole, whatever width the unlaid label
 * starts with.
 */
#include <shared/widgets/LabelWithElide.h>

#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLabelWithElide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void elidesToItsWidth();
    void layoutCanSqueezeItToNothing();
    void textStaysWholeUntilResized_data();
    void textStaysWholeUntilResized();
};

void TestLabelWithElide::elidesToItsWidth()
{
    const QString text = u"Importing 120 documents from the watched folder"_s;
    LabelWithElide label;
    label.resize(2000, 20);
    label.show(); // resize events reach shown widgets at once
    label.setText(text);
    QCOMPARE(label.text(), text);

    // Half the text's own width forces elision in any font.
    label.resize(label.fontMetrics().horizontalAdvance(text) / 2, 20);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QVERIFY(label.text().size() < text.size());
    // Without its last character, the ellipsis, the rest must be a prefix: the cut is at the end.
    QVERIFY(text.startsWith(label.text().chopped(1)));

    label.resize(2000, 20); // the full text comes back
    QCOMPARE(label.text(), text);
}

void TestLabelWithElide::layoutCanSqueezeItToNothing()
{
    LabelWithElide label;
    label.setText(u"A rather long status text"_s);
    // Zero width lets a layout shrink the label freely, while the height still reserves a line.
    QCOMPARE(label.minimumSizeHint().width(), 0);
    QVERIFY(label.minimumSizeHint().height() > 0);
}

void TestLabelWithElide::textStaysWholeUntilResized_data()
{
    QTest::addColumn<bool>("bySetText");
    QTest::newRow("given at construction") << false;
    // A hidden label keeps the default width of a child until it is laid out.
    QTest::newRow("set before it is laid out") << true;
}

void TestLabelWithElide::textStaysWholeUntilResized()
{
    QFETCH(bool, bySetText);
    const QString text = u"Importing 120 documents from the watched folder"_s;
    QWidget parent;
    auto *label = bySetText ? new LabelWithElide(&parent) : new LabelWithElide(text, &parent);
    if (bySetText)
        label->setText(text);
    QCOMPARE(label->text(), text);
    parent.show();
    const int narrow = label->fontMetrics().horizontalAdvance(text) / 2;
    label->resize(narrow, 20);
    QCOMPARE(label->text(), label->elidedText(text));
    // Guards against elidedText() returning the text unchanged, which would satisfy the comparison
    // above.
    QVERIFY(label->text() != text);
}

QTEST_MAIN(TestLabelWithElide)
#include "tst_LabelWithElide.moc"
