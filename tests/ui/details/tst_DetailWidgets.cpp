/*
 * Tries out three small widgets with synthetic mouse and key events: a line edit that knows
 * whether its text was changed, a file label that tells a click from a drag, and a check box with
 * a separate label widget. Results are read from signal spies or from the state of the widget
 * after the event. Tests that depend on focus or on the window being on screen wait for that
 * first.
 */
#include <ui/details/CustomLabelCheckBox.h>
#include <ui/details/DetailsLineEdit.h>
#include <ui/details/FileDisplay.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class TestDetailWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedTextIsWhatTheEditHolds();
    void fileDisplayClicks_data();
    void fileDisplayClicks();
    void fileDisplayDoubleClickSelectsNothing();
    void fileDisplayDeleteKey();
    void labelClickTogglesTheBox();
    void tabStopsOnceAtTheBoxShown_data();
    void tabStopsOnceAtTheBoxShown();
};

void TestDetailWidgets::savedTextIsWhatTheEditHolds()
{
    DetailsLineEdit edit;
    // The limit comes before the text, so "abcdefgh" is cut to "abcde". The cut text has to count
    // as the saved one; measured against the eight letters passed in, the edit would look changed
    // from the start.
    edit.setMaxLength(5);
    edit.setText(u"abcdefgh"_s);
    QCOMPARE(edit.text(), u"abcde"_s);
    QVERIFY(!edit.hasUnsavedChanges());
    // Full: typing adds nothing.
    edit.insert(u"x"_s);
    QVERIFY(!edit.hasUnsavedChanges());
    // This leaves "abcd", which differs from the saved "abcde".
    edit.backspace();
    QVERIFY(edit.hasUnsavedChanges());
}

void TestDetailWidgets::fileDisplayClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<bool>("clicked");
    // Read at run time, as the limits depend on the platform. With a distance of 10, a move of 9
    // is still a click and a move of 10 is a drag.
    const int drag = QApplication::startDragDistance();
    QTest::newRow("left click") << Qt::LeftButton << 0 << 0 << true;
    QTest::newRow("small move") << Qt::LeftButton << drag - 1 << 0 << true;
    QTest::newRow("a drag") << Qt::LeftButton << drag << 0 << false;
    // The 50 milliseconds on top put the release clearly past the limit.
    QTest::newRow("held too long")
        << Qt::LeftButton << 0 << QApplication::startDragTime() + 50 << false;
    QTest::newRow("right button") << Qt::RightButton << 0 << 0 << false;
}

void TestDetailWidgets::fileDisplayClicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, distance);
    QFETCH(int, heldFor);
    QFETCH(bool, clicked);
    FileDisplay display;
    display.setText(u"paper.pdf"_s);
    display.resize(200, 24);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    QSignalSpy spy(&display, &FileDisplay::clicked);
    QTest::mousePress(&display, button, {}, QPoint(10, 10));
    // The last argument makes QTest wait that many milliseconds before it sends the release.
    QTest::mouseRelease(&display, button, {}, QPoint(10 + distance, 10), heldFor);
    QCOMPARE(spy.count(), clicked ? 1 : 0);
}

// A label with selectable text marks the word under a double click; this one has to report the
// double click once and be left without a selection.
void TestDetailWidgets::fileDisplayDoubleClickSelectsNothing()
{
    FileDisplay display;
    display.setText(u"paper.pdf"_s);
    display.show();
    QSignalSpy doubleClicked(&display, &FileDisplay::doubleClicked);
    QTest::mouseDClick(&display, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(doubleClicked.count(), 1);
    QVERIFY(!display.hasSelectedText());
}

// The signal belongs to the release of the key: the press leaves the count at 0, and the release
// of another key leaves it at 1.
void TestDetailWidgets::fileDisplayDeleteKey()
{
    FileDisplay display;
    QSignalSpy deleted(&display, &FileDisplay::deletePressed);
    QTest::keyPress(&display, Qt::Key_Delete);
    QCOMPARE(deleted.count(), 0);
    QTest::keyRelease(&display, Qt::Key_Delete);
    QCOMPARE(deleted.count(), 1);
    QTest::keyRelease(&display, Qt::Key_A);
    QCOMPARE(deleted.count(), 1);
}

// There are two checked states, that of the outer widget and that of the box inside it. They have
// to agree whichever of label and box is clicked, so both are read after each click.
void TestDetailWidgets::labelClickTogglesTheBox()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(u"Merge this field"_s);
    auto *box = new CustomLabelCheckBox(label, &window);
    layout->addWidget(box);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->labelWidget(), label);
    QVERIFY(!box->isChecked());

    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QVERIFY(box->checkBox()->isChecked());

    QTest::mouseClick(box->checkBox(), Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QVERIFY(!box->checkBox()->isChecked());

    // Set on the outer widget, it has to reach the inner box.
    box->setCheckable(false);
    QVERIFY(!box->checkBox()->isCheckable());
}

void TestDetailWidgets::tabStopsOnceAtTheBoxShown_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

// Tab from the field above reaches the box the user sees, Space ticks it, and the next Tab goes
// on to the field below; a read-only box is passed over. The button around the box, which draws
// nothing, took a Tab of its own, where the focus showed nowhere.
void TestDetailWidgets::tabStopsOnceAtTheBoxShown()
{
    QFETCH(bool, readOnly);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *above = new DetailsLineEdit(&window);
    auto *box = new CustomLabelCheckBox(new QLabel(u"Unpublished work"_s), &window);
    auto *below = new DetailsLineEdit(&window);
    layout->addWidget(above);
    layout->addWidget(box);
    layout->addWidget(below);
    box->setReadOnly(readOnly);
    window.show();
    // Keyboard focus needs an active window, hence the wait before the first field is focused.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    above->setFocus();
    QTRY_VERIFY(above->hasFocus());

    // Keys go to whichever widget has the focus, as they would for a user, so a stop at the wrong
    // widget makes the following checks fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // In the read-only row the first Tab has already landed on the field below, so there is
    // nothing to tick or to leave.
    if (!readOnly) {
        QCOMPARE(QApplication::focusWidget(), box->checkBox());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(box->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), below);
    // Ticked by Space in the editable row, untouched in the other.
    QCOMPARE(box->isChecked(), !readOnly);
}

QTEST_MAIN(TestDetailWidgets)
#include "tst_DetailWidgets.moc"
