#include <shared/widgets/QuilleryApplication.h>

#include <common/TestMain.h>

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

// On a bare X display, with no window manager to move the keyboard, as a new user's session
// under Xvfb has it.
class TestDialogFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void closedDialogGivesTheKeyboardBack_data();
    void closedDialogGivesTheKeyboardBack();
};

void TestDialogFocus::closedDialogGivesTheKeyboardBack_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void TestDialogFocus::closedDialogGivesTheKeyboardBack()
{
    QFETCH(bool, accepted);
    QMainWindow window;
    auto *edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    edit->setFocus();
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QDialog dialog(&window);
    dialog.resize(200, 100);
    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());

    if (accepted)
        dialog.accept();
    else
        dialog.reject();
    // The keys go where the user expects them: to the window's own widget.
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
    QTRY_VERIFY(edit->hasFocus());
}

int QUILLERY_TEST_MAIN_FUNCTION(int argc, char *argv[])
{
    QuilleryApplication app(argc, argv);
    TestDialogFocus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DialogFocus.moc"
