/*
 * Checks that the editor widens with its text up to its parent's right edge and does not shrink
 * again.
 */
#include <shared/widgets/ExpandingLineEdit.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestExpandingLineEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void growsWithItsTextWithinItsParent();
};

void TestExpandingLineEdit::growsWithItsTextWithinItsParent()
{
    QWidget parent;
    parent.resize(400, 100);
    auto *edit = new Quillery::ExpandingLineEdit(&parent);
    edit->setGeometry(20, 10, 80, 24);
    parent.show();

    edit->setText(u"a"_s);
    // One letter fits, so the width set above stays.
    QCOMPARE(edit->width(), 80);
    edit->setText(u"a rather longer name for a folder"_s);
    const int grown = edit->width();
    QVERIFY(grown > 80);
    // The editor starts at x 20 in a parent 400 wide, which leaves 400 - 20 = 380.
    QVERIFY(grown <= 380);
    edit->setText(
        u"a name so long that it could never fit beside the sidebar's own edge "_s.repeated(3));
    QCOMPARE(edit->width(), 380);
    // Shortening the text keeps the width: the editor does not jump back while typing.
    edit->setText(u"ab"_s);
    QCOMPARE(edit->width(), 380);
}

QTEST_MAIN(TestExpandingLineEdit)
#include "tst_ExpandingLineEdit.moc"
