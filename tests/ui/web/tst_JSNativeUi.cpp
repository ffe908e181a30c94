/*
 * Checks the object that shows native menus and message boxes for a page and answers through
 * futures. A test first arranges what the user will do, then makes the call, and then lets the
 * event loop run until the future is finished. The simulated user finds the open widget through
 * the application's active popup or modal window and clicks or types into it. Other tests delete
 * the owner while a question is open, read enumerators as properties and copy text to the
 * clipboard.
 */
#include <ui/webScripts/JSNativeUi.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFuture>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// What the user does with a menu or prompt once it is up.
template <typename Widget>
void whenShown(const std::function<Widget *()> &find, const std::function<void(Widget *)> &act)
{
    // The function looks again every 20 ms, at most 250 times after the first look, which is about
    // five seconds. If nothing shows up it stops quietly, and the test fails at its own wait for
    // the answer.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [find, act, poll](int triesLeft) {
        if (Widget *widget = find(); widget && widget->isVisible()) {
            act(widget);
            return;
        }
        if (triesLeft > 0)
            QTimer::singleShot(20, [poll, triesLeft] { (*poll)(triesLeft - 1); });
    };
    // The first look waits for the event loop, so whenShown can be called before the menu or
    // prompt exists.
    QTimer::singleShot(0, [poll] { (*poll)(250); });
}

QMenu *activeMenu()
{
    // The cast gives null when no popup is open or the popup is no menu, so callers can poll on
    // the result.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QMessageBox *activePrompt()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

class WithEnums : public QObject
{
    Q_OBJECT
public:
    // The values have gaps, so a mapping that stored positions in place of values would be
    // noticed.
    enum Colour { Red = 3, Green = 7 };
    Q_ENUM(Colour)
};

} // namespace

class TestJSNativeUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. A fresh widget is needed because one test
    // deletes it.
    void init();
    void menuAnswersTheChosenItem_data();
    void menuAnswersTheChosenItem();
    void emptyMenuAnswersNone();
    void promptAnswersThePressedButton_data();
    void promptAnswersThePressedButton();
    void callReturnsWhileTheUserChooses();
    void unansweredWhenTheirOwnerGoes_data();
    void unansweredWhenTheirOwnerGoes();
    void enumeratorsAreProperties();
    void copiesToTheClipboard();

private:
    // Parent of the menus and prompts; positions passed to showMenu are relative to it.
    std::unique_ptr<QWidget> m_widget;
};

void TestJSNativeUi::init()
{
    m_widget = std::make_unique<QWidget>();
    m_widget->resize(300, 200);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

void TestJSNativeUi::menuAnswersTheChosenItem_data()
{
    QTest::addColumn<int>("checkedItemIndex");
    QTest::addColumn<int>("choice"); // -1: dismissed with Escape
    QTest::addColumn<int>("checkedSeen");

    // A checked index of -1 makes the test call showMenu without that argument.
    QTest::newRow("first, none checked") << -1 << 0 << -1;
    QTest::newRow("last, second checked") << 1 << 2 << 1;
    // With three items the valid indexes are 0 to 2, so 3 checks nothing, and the menu still
    // answers the chosen item.
    QTest::newRow("checked index beyond the items") << 3 << 1 << -1;
    QTest::newRow("dismissed") << 0 << -1 << 0;
}

void TestJSNativeUi::menuAnswersTheChosenItem()
{
    QFETCH(int, checkedItemIndex);
    QFETCH(int, choice);
    QFETCH(int, checkedSeen);
    JSNativeUi ui(m_widget.get(), nullptr);
    const QStringList items { u"Copy"_s, u"Open"_s, u"Remove"_s };

    QStringList texts;
    QList<int> checked;
    QPoint shownAt;
    // The lambda writes to locals by reference, so the test must not return before the menu has
    // been handled; the wait for the future sees to that.
    whenShown<QMenu>(activeMenu, [&](QMenu *menu) {
        shownAt = menu->pos();
        const QList<QAction *> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            texts.append(actions.at(i)->text());
            if (actions.at(i)->isChecked())
                checked.append(i);
            // Just the checked item is checkable, so the others are shown as plain entries without
            // a check mark.
            QCOMPARE(actions.at(i)->isCheckable(), actions.at(i)->isChecked());
        }
        if (choice < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        // The click goes to the middle of the item's own rectangle and so takes the same path as a
        // real mouse click.
        const QRect place = menu->actionGeometry(actions.at(choice));
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    });
    const QFuture<int> answer = checkedItemIndex == -1
        ? ui.showMenu(40, 30, items)
        : ui.showMenu(40, 30, items, checkedItemIndex);

    QTRY_VERIFY(answer.isFinished());
    QCOMPARE(answer.result(), choice);
    QCOMPARE(texts, items);
    QCOMPARE(checked, checkedSeen < 0 ? QList<int>() : QList<int> { checkedSeen });
    QCOMPARE(shownAt, m_widget->mapToGlobal(QPoint(40, 30)));
    // The menu goes once control is back in the event loop.
    QTRY_VERIFY(m_widget->findChildren<QMenu *>().isEmpty());
}

void TestJSNativeUi::emptyMenuAnswersNone()
{
    JSNativeUi ui(m_widget.get(), nullptr);
    // With no items nothing is shown and the future is finished on return, without a turn of the
    // event loop. The checked index 0 makes no difference.
    const QFuture<int> answer = ui.showMenu(10, 10, {}, 0);
    QVERIFY(answer.isFinished());
    QCOMPARE(answer.result(), -1);
}

void TestJSNativeUi::promptAnswersThePressedButton_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("press"); // 0: Escape
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttonsShown");
    QTest::addColumn<int>("defaultShown");

    // Buttons use the values of QMessageBox: 1024 is OK, 16384 Yes, 65536 No and 4194304 Cancel.
    // The page therefore gets the pressed button's value and not its position in the list.
    const int ok = JSNativeUi::OkButton, yes = JSNativeUi::YesButton, no = JSNativeUi::NoButton,
              cancel = JSNativeUi::CancelButton;
    QTest::newRow("no buttons: OK alone")
        << 0 << QVariantList() << ok << ok << 1024 << int(QMessageBox::Information) << ok << ok;
    // The buttons are combined with a bitwise or; 0 | 0 is 0, which is treated like an empty list
    // and shows OK alone.
    QTest::newRow("buttons that or to nothing") << 0 << QVariantList { 0, 0 } << ok << ok << 1024
                                                << int(QMessageBox::Information) << ok << ok;
    QTest::newRow("question, yes pressed") << 1 << QVariantList { yes, no } << yes << yes << 16384
                                           << int(QMessageBox::Question) << (yes | no) << yes;
    // Escape counts as pressing Cancel when that button is there, so the answer is 4194304.
    QTest::newRow("warning, escaped to cancel")
        << 2 << QVariantList { ok, cancel } << ok << 0 << 4194304 << int(QMessageBox::Warning)
        << (ok | cancel) << ok;
    QTest::newRow("unknown type shows information") << 7 << QVariantList { ok } << ok << ok << 1024
                                                    << int(QMessageBox::Information) << ok << ok;
    // A default of 0 picks No if it is among the buttons. In the next row No is missing, so the
    // prompt has no default button at all.
    QTest::newRow("default 0 makes No the default")
        << 1 << QVariantList { yes, no } << 0 << no << 65536 << int(QMessageBox::Question)
        << (yes | no) << no;
    QTest::newRow("default 0 without No: none")
        << 1 << QVariantList { yes, cancel } << 0 << yes << 16384 << int(QMessageBox::Question)
        << (yes | cancel) << 0;
}

void TestJSNativeUi::promptAnswersThePressedButton()
{
    QFETCH(int, type);
    QFETCH(QVariantList, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(int, icon);
    QFETCH(int, buttonsShown);
    QFETCH(int, defaultShown);
    JSNativeUi ui(m_widget.get(), nullptr);

    // The -1 marks a value the lambda never stored; 0 would not do, since it is a valid result for
    // "no default button".
    int iconSeen = -1;
    int buttonsSeen = -1;
    int defaultSeen = -1;
    QString texts;
    QWidget *parentSeen = nullptr;
    whenShown<QMessageBox>(activePrompt, [&](QMessageBox *prompt) {
        iconSeen = prompt->icon();
        buttonsSeen = prompt->standardButtons();
        defaultSeen = prompt->defaultButton() ? prompt->standardButton(prompt->defaultButton()) : 0;
        // The three texts are joined with a bar, so one comparison also notices a text that landed
        // in the wrong field.
        texts = prompt->windowTitle() + u'|' + prompt->text() + u'|' + prompt->informativeText();
        parentSeen = prompt->parentWidget();
        if (press == 0)
            QTest::keyClick(prompt, Qt::Key_Escape);
        else
            prompt->button(QMessageBox::StandardButton(press))->click();
    });
    const QFuture<int> answered
        = ui.showPrompt(type, u"Title"_s, u"Text"_s, u"More"_s, buttons, defaultButton);
    QTRY_VERIFY(answered.isFinished());
    QCOMPARE(answered.result(), answer);
    QCOMPARE(iconSeen, icon);
    QCOMPARE(buttonsSeen, buttonsShown);
    QCOMPARE(defaultSeen, defaultShown);
    QCOMPARE(texts, u"Title|Text|More"_s);
    QCOMPARE(parentSeen, m_widget.get());
    QTRY_VERIFY(m_widget->findChildren<QMessageBox *>().isEmpty());
}

void TestJSNativeUi::callReturnsWhileTheUserChooses()
{
    // Nothing waits for the user: the menu and the prompt are up when the calls return.
    JSNativeUi ui(m_widget.get(), nullptr);
    const QFuture<int> menu = ui.showMenu(10, 10, { u"Copy"_s });
    // An unfinished future right after the call proves that showMenu did not run an event loop of
    // its own until the choice was made.
    QVERIFY(!menu.isFinished());
    QTRY_VERIFY(activeMenu() && activeMenu()->isVisible());
    QTest::keyClick(activeMenu(), Qt::Key_Escape);
    QTRY_VERIFY(menu.isFinished());
    QCOMPARE(menu.result(), -1);

    const QFuture<int> prompt = ui.showPrompt(0, u"Title"_s, u"Text"_s, {}, {}, 0);
    QVERIFY(!prompt.isFinished());
    QTRY_VERIFY(activePrompt() && activePrompt()->isVisible());
    activePrompt()->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(prompt.isFinished());
    QCOMPARE(prompt.result(), int(QMessageBox::Ok));
}

void TestJSNativeUi::unansweredWhenTheirOwnerGoes_data()
{
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("moduleGoes"); // else the widget goes
    QTest::addColumn<int>("answer");

    QTest::newRow("menu, widget deleted") << false << false << -1;
    QTest::newRow("menu, module deleted") << false << true << -1;
    // QMessageBox::NoButton is 0 and means that no button was pressed. It differs from the
    // module's NoButton, 65536, which stands for a pressed No.
    QTest::newRow("prompt, widget deleted") << true << false << int(QMessageBox::NoButton);
    QTest::newRow("prompt, module deleted") << true << true << int(QMessageBox::NoButton);
}

void TestJSNativeUi::unansweredWhenTheirOwnerGoes()
{
    // The page's view, or the module, may go while a menu or prompt is up.
    QFETCH(bool, prompt);
    QFETCH(bool, moduleGoes);
    QFETCH(int, answer);
    // Held by pointer so that the module can be deleted before the end of the test.
    auto ui = std::make_unique<JSNativeUi>(m_widget.get(), nullptr);
    const QFuture<int> answered = prompt ? ui->showPrompt(0, u"Title"_s, u"Text"_s, {}, {}, 0)
                                         : ui->showMenu(10, 10, { u"Copy"_s, u"Open"_s });
    if (prompt)
        QTRY_VERIFY(activePrompt() && activePrompt()->isVisible());
    else
        QTRY_VERIFY(activeMenu() && activeMenu()->isVisible());
    // The guarded pointer turns null once the menu or prompt is deleted, which the test waits for
    // at the end.
    const QPointer<QWidget> shown = prompt ? static_cast<QWidget *>(activePrompt()) : activeMenu();
    // Either owner may go first: the module while its widget lives on, or the widget that is
    // parent to the open window.
    if (moduleGoes)
        ui.reset();
    else
        m_widget.reset();
    // Not from inside the deletion: from the event loop.
    QVERIFY(!answered.isFinished());
    QTRY_VERIFY(answered.isFinished());
    QCOMPARE(answered.result(), answer);
    QTRY_VERIFY(!shown);
    // When the widget went first the module lives on and must report no widget, not a stale
    // pointer.
    if (ui)
        QVERIFY(!ui->widget());
}

void TestJSNativeUi::enumeratorsAreProperties()
{
    JSNativeUi ui(m_widget.get(), nullptr);
    QCOMPARE(ui.property("CancelButton"), QVariant(4194304));
    QCOMPARE(ui.property("NoButton"), QVariant(65536));
    QCOMPARE(ui.property("WarningMessage"), QVariant(2));
    // The enumerators are declared properties of the class, and marked constant, which spares them
    // a change signal.
    const int cancel = ui.metaObject()->indexOfProperty("CancelButton");
    QVERIFY(cancel >= 0);
    QVERIFY(ui.metaObject()->property(cancel).isConstant());

    WithEnums other;
    // For an object without such declarations the helper adds dynamic properties, one per
    // enumerator and in the order of the enum.
    mapEnumsToProperties(&other);
    QCOMPARE(other.property("Red"), QVariant(3));
    QCOMPARE(other.property("Green"), QVariant(7));
    QCOMPARE(other.dynamicPropertyNames(), QList<QByteArray>({ "Red", "Green" }));
}

void TestJSNativeUi::copiesToTheClipboard()
{
    JSNativeUi ui(m_widget.get(), nullptr);
    ui.copyToClipboard(u"10.1000/xyz123"_s);
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), u"10.1000/xyz123"_s);
}

QTEST_MAIN(TestJSNativeUi)
#include "tst_JSNativeUi.moc"
