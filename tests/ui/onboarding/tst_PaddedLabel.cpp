/*
 * Checks, against a plain QLabel with the same text, that a padded label's size hint grows by the
 * sum of the paddings on each axis.
 */
#include <ui/onboarding/PaddedLabel.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestPaddedLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paddingsEnlargeTheSizeHint();
};

void TestPaddedLabel::paddingsEnlargeTheSizeHint()
{
    QLabel plain(u"Step 2 of 3"_s);
    PaddedLabel label(u"Step 2 of 3"_s);
    QCOMPARE(label.sizeHint(), plain.sizeHint());

    label.setPadding(1, 2, 3, 4);
    // Width grows by 1 + 2 = 3 and height by 3 + 4 = 7.
    QCOMPARE(label.sizeHint(), plain.sizeHint() + QSize(3, 7));
    label.setHorizontalPadding(10);
    QCOMPARE(label.sizeHint(), plain.sizeHint() + QSize(20, 7));
    label.setVerticalPadding(5);
    QCOMPARE(label.sizeHint(), plain.sizeHint() + QSize(20, 10));
}

QTEST_MAIN(TestPaddedLabel)
#include "tst_PaddedLabel.moc"
