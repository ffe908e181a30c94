/*
 * Drives a SearchLineEdit with synthetic keys and clicks and checks when it reports its text and
 * how its clear button, drop-down area and hint react. Typed text passes through the edit's
 * UpdateTimer before searchTextChanged is emitted, while Return reports directly. The tests flush
 * or cancel that timer by hand instead of waiting for it, so they do not depend on the clock. Each
 * test builds its own edit, so no state carries over between them.
 */
#include <shared/UpdateTimer.h>
#include <shared/widgets/SearchLineEdit.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestSearchLineEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typingIsReportedOnceAfterAPause();
    void returnReportsAtOnceAndStaysInTheEdit();
    void withoutUpdateOnTextChangeOnlyReturnReports();
    void clearButton_data();
    void clearButton();
    void dropDown_data();
    void dropDown();
    void hintShowsOnlyWhenEmptyAndEnabled_data();
    void hintShowsOnlyWhenEmptyAndEnabled();
};

void TestSearchLineEdit::typingIsReportedOnceAfterAPause()
{
    SearchLineEdit edit(nullptr);
    UpdateTimer *timer = edit.updateTimer();
    QCOMPARE(timer->minimumDelay(), 100);
    QCOMPARE(timer->maximumDelay(), 500);
    QSignalSpy reports(&edit, &SearchLineEdit::searchTextChanged);

    QTest::keyClicks(&edit, u"curie"_s);
    QVERIFY(timer->isUpdatePending());
    QVERIFY(reports.isEmpty());
    // Fires the waiting report now. Five keystrokes must have collapsed into one report that
    // carries the whole word.
    timer->emitPendingUpdate();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).at(0).toString(), u"curie"_s);

    // One value sets both limits: the maximum becomes five times the minimum, so 40 gives 200, the
    // same ratio as the initial 100 and 500.
    edit.setUpdateTimerDelay(40);
    QCOMPARE(timer->minimumDelay(), 40);
    QCOMPARE(timer->maximumDelay(), 200);
}

void TestSearchLineEdit::returnReportsAtOnceAndStaysInTheEdit()
{
    QDialog dialog;
    auto *edit = new SearchLineEdit(&dialog);
    auto *button = new QPushButton(u"OK"_s, &dialog);
    // QDialog clicks its default button on a Return that the focused child leaves unhandled. A key
    // press that slipped through the edit would therefore show up in the clicked spy.
    button->setDefault(true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(button);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy reports(edit, &SearchLineEdit::searchTextChanged);
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    QStringList order;
    // Two separate spies cannot tell which signal came first, so both handlers append to one list.
    connect(edit, &SearchLineEdit::searchTextChanged, this, [&order] { order << u"report"_s; });
    connect(edit, &QLineEdit::returnPressed, this, [&order] { order << u"return"_s; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::keyClicks(edit, u"ab"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(order, (QStringList { u"report"_s, u"return"_s }));
    QCOMPARE(reports.at(0).at(0).toString(), u"ab"_s);
    // The report made by Return does not cancel the one that typing left waiting. The same text
    // "ab" is therefore reported a second time once the timer is flushed.
    QVERIFY(edit->updateTimer()->isUpdatePending());
    edit->updateTimer()->emitPendingUpdate();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1).at(0).toString(), u"ab"_s);

    // The keypad's Enter has to behave like Return: it raises returnPressed to two and still does
    // not reach the dialog's button.
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(returns.size(), 2);
    QVERIFY(clicked.isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestSearchLineEdit::withoutUpdateOnTextChangeOnlyReturnReports()
{
    SearchLineEdit edit(nullptr);
    edit.setUpdateOnTextChange(false);
    QSignalSpy reports(&edit, &SearchLineEdit::searchTextChanged);
    QTest::keyClicks(&edit, u"darwin"_s);
    // With the option off, typing does not even arm the timer, so nothing can arrive later. Return
    // still reports.
    QVERIFY(!edit.updateTimer()->isUpdatePending());
    QVERIFY(reports.isEmpty());
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(reports.size(), 1);

    // Switching the option on twice must not double the reports: Return gave one, the "s" adds one
    // more, and the total stays at 2.
    edit.setUpdateOnTextChange(true);
    edit.setUpdateOnTextChange(true);
    QTest::keyClick(&edit, u's');
    edit.updateTimer()->emitPendingUpdate();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1).at(0).toString(), u"darwins"_s);
}

void TestSearchLineEdit::clearButton_data()
{
    QTest::addColumn<bool>("releaseOnButton");
    QTest::addColumn<QString>("text");
    // The text column holds what must be left after the release: nothing when the click completes
    // on the button, the old query otherwise.
    QTest::newRow("press and release on the button clears") << true << QString();
    QTest::newRow("release elsewhere keeps the text") << false << u"query"_s;
}

void TestSearchLineEdit::clearButton()
{
    QFETCH(bool, releaseOnButton);
    QFETCH(QString, text);
    SearchLineEdit edit(nullptr);
    edit.resize(200, 23);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QVERIFY(edit.clearButtonRect().isEmpty());
    edit.setText(u"query"_s);
    // Repaints synchronously before the rectangle is read, so that a geometry worked out during
    // painting is up to date. The same is done before the last check.
    edit.repaint();
    const QRectF button = edit.clearButtonRect();
    QVERIFY(!button.isEmpty());
    QVERIFY(button.right() < edit.width());
    // Drops any update that setText() left waiting, so that one pending at the end can only come
    // from the clearing.
    edit.updateTimer()->cancelUpdate();

    QTest::mousePress(&edit, Qt::LeftButton, {}, button.center().toPoint());
    QTest::mouseRelease(
        &edit, Qt::LeftButton, {}, releaseOnButton ? button.center().toPoint() : QPoint(40, 10));
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.updateTimer()->isUpdatePending(), releaseOnButton);
    edit.repaint();
    QCOMPARE(edit.clearButtonRect().isEmpty(), releaseOnButton);
}

void TestSearchLineEdit::dropDown_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("activations");
    QTest::newRow("enabled: a click on the magnifier asks for the menu") << true << 1;
    QTest::newRow("disabled: the click only places the cursor") << false << 0;
}

void TestSearchLineEdit::dropDown()
{
    QFETCH(bool, enabled);
    QFETCH(int, activations);
    SearchLineEdit edit(nullptr);
    edit.setDropDownEnabled(enabled);
    edit.resize(200, 23);
    QSignalSpy activated(&edit, &SearchLineEdit::dropDownActivated);
    // The point (10, 10) lies over the icon at the left end of the edit.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(activated.size(), activations);
}

void TestSearchLineEdit::hintShowsOnlyWhenEmptyAndEnabled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hintShown");
    QTest::newRow("empty and enabled") << QString() << true << true;
    QTest::newRow("disabled") << QString() << false << false;
    QTest::newRow("with text") << u"x"_s << true << false;
}

void TestSearchLineEdit::hintShowsOnlyWhenEmptyAndEnabled()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, hintShown);
    SearchLineEdit edit(nullptr);
    QCOMPARE(edit.hint(), u"Search..."_s);
    // The drop-down artwork is 20 pixels wide: the resource is there.
    QCOMPARE(edit.iconAreaWidth(), 26);
    // The text starts one pixel past the icon area: 26 + 1 = 27.
    QCOMPARE(edit.leftTextEdge(), 27);
    edit.resize(200, 23);
    edit.setText(text);
    edit.setEnabled(enabled);
    const QImage withHint = edit.grab().toImage();
    edit.setHint(QString());
    const QImage withoutHint = edit.grab().toImage();
    // Both grabs show the same edit with only the hint changed, so a differing pixel means that
    // the hint was painted. For the disabled edit and the one holding "x" the images must be
    // identical.
    QCOMPARE(withHint != withoutHint, hintShown);
}

QTEST_MAIN(TestSearchLineEdit)
#include "tst_SearchLineEdit.moc"
