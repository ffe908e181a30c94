/*
 * Drives a ProxySettingsDialog through its widgets and checks how it closes, what the global
 * settings hold afterwards and how many change signals named the server. The single test method
 * runs once per data row. Settings are shared by the whole process, so init() puts the same stored
 * proxy back before each row, and a row that saves can't affect the next.
 */
#include <ui/preferences/ProxySettingsDialog.h>

#include <ui/preferences/ProxySettingsForm.h>

#include <shared/GlobalSettings.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProxySettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void okSavesOnlyAChange_data();
    void okSavesOnlyAChange();
};

void TestProxySettingsDialog::init()
{
    // These values have to be stored before a dialog is built: the test expects the server field
    // to be filled as soon as the constructor returns, with no separate load call.
    Settings::global()->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s);
    Settings::global()->setValue(Settings::QuilleryWeb_ProxyServer, u"old.example.org"_s);
    Settings::global()->setValue(Settings::QuilleryWeb_ProxyPort, 3128);
}

void TestProxySettingsDialog::okSavesOnlyAChange_data()
{
    QTest::addColumn<QString>("server"); // empty: left as loaded
    QTest::addColumn<bool>("ok"); // false: closed with Escape
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("writes");

    QTest::newRow("edited and OK") << u"new.example.org"_s << true << u"new.example.org"_s << 1;
    QTest::newRow("edited and Escape")
        << u"new.example.org"_s << false << u"old.example.org"_s << 0;
    QTest::newRow("untouched and OK") << QString() << true << u"old.example.org"_s << 0;
}

void TestProxySettingsDialog::okSavesOnlyAChange()
{
    QFETCH(QString, server);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    QFETCH(int, writes);

    ProxySettingsDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), u"Proxy Settings"_s);
    QCOMPARE(dialog.form()->findChild<QLineEdit *>(u"serverField"_s)->text(), u"old.example.org"_s);
    dialog.setAccountEmail(u"ada@example.org"_s);
    QCOMPARE(dialog.form()->accountEmail(), u"ada@example.org"_s);
    // Created after construction and after the account email is set, so the spy records only what
    // editing and closing cause.
    QSignalSpy changes(Settings::global(), &Settings::settingChanged);
    dialog.show();
    if (!server.isEmpty())
        dialog.form()->findChild<QLineEdit *>(u"serverField"_s)->setText(server);
    if (ok)
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(Settings::global()->value(Settings::QuilleryWeb_ProxyServer).toString(), stored);
    int serverWrites = 0;
    // The first signal argument is the key, and each match adds 1. The stored text alone couldn't
    // tell an untouched server from one written again with the same value, hence the expected
    // count of 0 for "untouched and OK".
    for (const QList<QVariant> &change : std::as_const(changes))
        serverWrites += change.at(0).value<Settings::Key>() == Settings::QuilleryWeb_ProxyServer;
    QCOMPARE(serverWrites, writes);
}

QTEST_MAIN(TestProxySettingsDialog)
#include "tst_ProxySettingsDialog.moc"
