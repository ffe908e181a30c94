/*
 * Checks how the search fields take in text and field prefixes, when they emit searchUpdated, and
 * how the boxed SearchField_mac passes calls on to the field inside it. The cases act on the line
 * edit with keys, cursor positions and clicks, and count the emissions with QSignalSpy. The counts
 * are read straight after a call, so the reports they expect come at once or are pushed out
 * through the update timer.
 */
#include <shared/UpdateTimer.h>
#include <shared/widgets/SearchField_mac.h>
#include <shared/widgets/SearchField_qt.h>
#include <shared/widgets/SearchLineEdit.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSearchField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addSearchField_data();
    void addSearchField();
    void addSearchText_data();
    void addSearchText();
    void enablingReportsTheText();
    void setTextReportsAtOnceAndAfterTheDelay();
    void dropDownShowsTheMenu();
    void boxedFieldForwardsToTheInnerField();
};

void TestSearchField::addSearchField_data()
{
    QTest::addColumn<QString>("typedBetween");
    QTest::addColumn<QString>("text");
    QTest::newRow("second field replaces the first") << QString() << u"title:"_s;
    QTest::newRow("typing in between keeps both") << u"x"_s << u"author:x title:"_s;
}

void TestSearchField::addSearchField()
{
    QFETCH(QString, typedBetween);
    QFETCH(QString, text);
    SearchField_qt field(nullptr);
    field.addSearchField(u"author:"_s);
    QCOMPARE(field.text(), u"author:"_s);
    // A prefix just added does not count as a change, and the next one replaces it: "author:"
    // gives way to "title:". Once x has been typed, the next prefix is appended after a blank,
    // which gives "author:x title:".
    QVERIFY(!field.hasChanged());
    // A null text sends no key, so the first row goes straight on to the second prefix.
    QTest::keyClicks(field.lineEdit(), typedBetween);
    field.addSearchField(u"title:"_s);
    QCOMPARE(field.text(), text);
    QCOMPARE(field.previousChanges(), text);
}

void TestSearchField::addSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("result");
    QTest::newRow("after a word gets a blank") << u"cell"_s << 4 << u"cell year:"_s;
    QTest::newRow("after a blank gets none") << u"cell "_s << 5 << u"cell year:"_s;
    // No character stands before the cursor here, so no blank is needed, and none is put after the
    // inserted text either.
    QTest::newRow("at the start gets none") << u"cell"_s << 0 << u"year:cell"_s;
}

void TestSearchField::addSearchText()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, result);
    SearchField_qt field(nullptr);
    field.setText(text);
    // Has to follow setText(), which moves the cursor to the end.
    field.lineEdit()->setCursorPosition(cursor);
    field.addSearchText(u"year:"_s);
    QCOMPARE(field.text(), result);
}

void TestSearchField::enablingReportsTheText()
{
    SearchField_qt field(nullptr);
    field.setText(u"genome"_s);
    // Created after setText(), so the report of that call is not counted.
    QSignalSpy reports(&field, &SearchField::searchUpdated);
    field.setEnabled(false);
    // Disabling a second time must neither report again nor replace the remembered text with the
    // empty one. Two reports remain: the empty text on disabling and "genome" on enabling.
    field.setEnabled(false);
    QCOMPARE(field.text(), QString());
    field.setEnabled(true);
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).at(0).toString(), QString());
    QCOMPARE(reports.at(1).at(0).toString(), u"genome"_s);
}

void TestSearchField::setTextReportsAtOnceAndAfterTheDelay()
{
    SearchField_qt field(nullptr);
    QSignalSpy reports(&field, &SearchField::searchUpdated);
    field.setText(u"ocean"_s);
    QCOMPARE(reports.size(), 1);
    // Fires the waiting update now, so the test does not have to sit out the delay.
    field.lineEdit()->updateTimer()->emitPendingUpdate();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1).at(0).toString(), u"ocean"_s);
    // The same text again is reported at once, as the third report, but starts no delayed update.
    field.setText(u"ocean"_s);
    QVERIFY(!field.lineEdit()->updateTimer()->isUpdatePending());
    QCOMPARE(reports.size(), 3);
}

void TestSearchField::dropDownShowsTheMenu()
{
    SearchField_qt field(nullptr);
    QMenu menu;
    menu.addAction(u"Author"_s);
    field.setDropDownMenu(&menu);
    field.setDropDownEnabled(true);
    QVERIFY(field.isDropDownEnabled());
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // The point is in the line edit's own coordinates, close to its left edge, where the click has
    // to open the menu.
    QTest::mouseClick(field.lineEdit(), Qt::LeftButton, {}, QPoint(8, 10));
    // The menu may open only after the click has returned, so the check is repeated until it holds
    // or times out.
    QTRY_VERIFY(menu.isVisible());
    menu.close();
}

void TestSearchField::boxedFieldForwardsToTheInnerField()
{
    SearchField_mac field(nullptr);
    // The box adds 6 pixels to the width and 2 to the height. The maximum equals the hint, so a
    // layout cannot stretch it.
    QCOMPARE(field.sizeHint(), field.innerField()->sizeHint() + QSize(6, 2));
    QCOMPARE(field.maximumSize(), field.sizeHint());

    QSignalSpy reports(&field, &SearchField::searchUpdated);
    QSignalSpy returns(&field, &SearchField::returnPressed);
    field.setText(u"coral"_s);
    QCOMPARE(field.text(), u"coral"_s);
    // One report, although the text passes through two fields: the inner one's signal must not be
    // doubled on the way out.
    QCOMPARE(reports.size(), 1);
    QTest::keyClick(field.innerField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(returns.size(), 1);

    field.setText(QString());
    field.addSearchField(u"author:"_s);
    field.addSearchField(u"title:"_s);
    QCOMPARE(field.text(), u"title:"_s);

    QMenu menu;
    field.setDropDownMenu(&menu);
    // The boxed field keeps no menu of its own and hands it to the inner one, so its own getter
    // stays null.
    QCOMPARE(field.dropDownMenu(), nullptr);
    QCOMPARE(field.innerField()->dropDownMenu(), &menu);

    field.setEnabled(false);
    QVERIFY(!field.isEnabled());
    QCOMPARE(field.text(), QString());
}

QTEST_MAIN(TestSearchField)
#include "tst_SearchField.moc"
