/*
 * Takes a LookupWidget through Idle, Retrieving, Succeeded and Failed and checks what shows in
 * each: button, icon, text, tool tip, throbber and timer. A data table feeds the state test, while
 * two further tests cover the timed return to Idle and the relay of button clicks. Each test
 * builds its own widget and button, so no state carries over from one to the next.
 */
#include <ui/details/LookupWidget.h>

#include <shared/widgets/Throbber.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Test data is stored by meta type, so addColumn and QFETCH need the enum declared as one.
Q_DECLARE_METATYPE(LookupWidget::State)

class TestLookupWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void states_data();
    void states();
    void resultReturnsToIdleAfterThreeSeconds();
    void buttonClicksAreRelayed();
};

void TestLookupWidget::states_data()
{
    QTest::addColumn<LookupWidget::State>("state");
    QTest::addColumn<bool>("showText");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("idle") << LookupWidget::Idle << true << true << false << QString() << QString();
    // The message goes to the tool tip here, so the text column is empty and the label must stay
    // hidden even though text labels are on.
    QTest::newRow("retrieving") << LookupWidget::Retrieving << true << false << false << QString()
                                << u"Retrieving"_s;
    QTest::newRow("succeeded") << LookupWidget::Succeeded << true << false << true
                               << u"Lookup Succeeded"_s << QString();
    QTest::newRow("failed") << LookupWidget::Failed << true << false << true << u"Lookup Failed"_s
                            << QString();
    // With text labels off the result shows by its icon alone.
    QTest::newRow("succeeded without text")
        << LookupWidget::Succeeded << false << false << true << QString() << QString();
}

void TestLookupWidget::states()
{
    QFETCH(LookupWidget::State, state);
    QFETCH(bool, showText);
    QFETCH(bool, button);
    QFETCH(bool, icon);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    LookupWidget widget;
    auto *lookupButton = new QPushButton(u"Look up"_s); // owned by the widget's layout
    widget.setLookupButton(lookupButton);
    widget.setShowTextLabel(showText);
    widget.show();
    // Passing through Retrieving first starts the throbber, so the check below proves that the
    // other states stop it.
    widget.setState(LookupWidget::Retrieving);
    widget.setState(state);

    QCOMPARE(widget.state(), state);
    QCOMPARE(lookupButton->isVisible(), button);
    QCOMPARE(widget.iconLabel()->isVisible(), icon);
    if (icon)
        QCOMPARE(widget.iconLabel()->pixmap().size(), QSize(16, 16));
    // An empty text column means a hidden label, whose own text is then not compared.
    QCOMPARE(widget.textLabel()->isVisible(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(widget.textLabel()->text(), text);
    QCOMPARE(widget.toolTip(), toolTip);
    QCOMPARE(widget.throbber()->isActive(), state == LookupWidget::Retrieving);
    if (state == LookupWidget::Retrieving)
        QCOMPARE(widget.minimumSizeHint(), QSize(16, 16));
    QCOMPARE(widget.timer()->isActive(),
        state == LookupWidget::Succeeded || state == LookupWidget::Failed);
}

// Nothing but the timer ends a result: a lookup started meanwhile is cut short too.
void TestLookupWidget::resultReturnsToIdleAfterThreeSeconds()
{
    LookupWidget widget;
    auto *lookupButton = new QPushButton(u"Look up"_s); // owned by the widget's layout
    widget.setLookupButton(lookupButton);
    widget.show();
    QElapsedTimer elapsed;
    elapsed.start();
    widget.setState(LookupWidget::Succeeded);
    QCOMPARE(widget.timer()->interval(), 3000);
    widget.setState(LookupWidget::Retrieving);
    // The wait runs the event loop, without which the timer could not fire. Had Retrieving stopped
    // the timer, the state would never reach Idle and this would time out.
    QTRY_COMPARE_WITH_TIMEOUT(widget.state(), LookupWidget::Idle, 5000);
    // The clock started before the timer did; the 100 ms of slack allow for a timer that fires a
    // little early.
    QVERIFY(elapsed.elapsed() >= 2900);
    QVERIFY(lookupButton->isVisible());
}

void TestLookupWidget::buttonClicksAreRelayed()
{
    LookupWidget widget;
    auto *lookupButton = new QPushButton(u"Look up"_s); // owned by the widget's layout
    widget.setLookupButton(lookupButton);
    QSignalSpy clicked(&widget, &LookupWidget::clicked);
    // The signal comes within click(), so the spy can be read without waiting.
    lookupButton->click();
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestLookupWidget)
#include "tst_LookupWidget.moc"
