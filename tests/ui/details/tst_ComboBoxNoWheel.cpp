/*
 * Sends one wheel notch to a combo box at the top of a long scrolling form. The box must keep its
 * current entry in every row, and the form scrolls or stays put according to the kind of box. Form
 * builds the scene, turnWheel() sends the event and scrolled() tells how far the form has moved.
 */
#include <ui/details/ComboBoxNoWheel.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// A tall form in a scroll area, with the combo box (or a plain one with the filter) at its top.
struct Form
{
    QScrollArea area;
    // setWidget() hands this to the scroll area, which deletes it along with the combo box laid
    // out in it.
    QWidget *form = new QWidget;
    QComboBox *combo = nullptr;

    explicit Form(QComboBox *box)
        : combo(box)
    {
        auto *layout = new QVBoxLayout(form);
        layout->addWidget(combo);
        // Much taller than the area's 200 pixels, so there is room to scroll.
        layout->addSpacing(2000);
        for (int i = 0; i < 5; ++i)
            combo->addItem(u"Item %1"_s.arg(i));
        // Neither the first nor the last entry, so a step either way would show.
        combo->setCurrentIndex(2);
        area.setWidget(form);
        area.resize(300, 200);
        area.show();
    }
    // One notch down over the middle of the box.
    void turnWheel()
    {
        const QPointF at = QRectF(combo->rect()).center();
        // A negative delta turns the page down, the one direction in which a bar at 0 can move.
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // QApplication passes a wheel event that the box ignores on to its parents, which is how
        // it reaches the scroll area.
        QApplication::sendEvent(combo, &wheel);
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }
};

} // namespace

class TestComboBoxNoWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wheelScrollsTheFormNotTheBox_data();
    void wheelScrollsTheFormNotTheBox();
};

void TestComboBoxNoWheel::wheelScrollsTheFormNotTheBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("no-wheel box") << 0 << true;
    QTest::newRow("no-wheel box, not passing on") << 1 << false;
    QTest::newRow("plain box with the filter") << 2 << true;
}

void TestComboBoxNoWheel::wheelScrollsTheFormNotTheBox()
{
    QFETCH(int, kind);
    QFETCH(bool, scrolls);

    QComboBox *box = nullptr;
    if (kind == 2) {
        box = new QComboBox;
        box->installEventFilter(new ComboBoxWheelFilter(box));
    } else {
        auto *noWheel = new ComboBoxNoWheel;
        // Passing on is the default, checked before the row's own value replaces it.
        QVERIFY(noWheel->passToParent());
        noWheel->setPassToParent(kind == 0);
        box = noWheel;
    }
    Form form(box);
    QVERIFY(QTest::qWaitForWindowExposed(&form.area));
    QCOMPARE(form.scrolled(), 0);
    form.turnWheel();
    QCOMPARE(form.combo->currentIndex(), 2);
    QCOMPARE(form.scrolled() > 0, scrolls);
}

QTEST_MAIN(TestComboBoxNoWheel)
#include "tst_ComboBoxNoWheel.moc"
