#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <network/NetworkAccess.h>
#include <ui/dialogs/AboutDialog.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// Options from the menu: every page shown, a proxy typed into the Connection page and kept with
// OK, the page showing it again when the window is reopened; Help › About in its own box.
class TestPreferencesJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void proxyChangedAndKept();
    void aboutBox();

private:
    // Runs the journey's steps on the next modal dialog of the given class, once it shows.
    template <typename Dialog> static void whenShown(std::function<void(Dialog *)> steps)
    {
        auto *timer = new QTimer(qApp); // deletes itself once it ran the steps
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            steps(dialog);
        });
        timer->start();
    }
    static void clickTab(QTabWidget *tabs, int index)
    {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    static void save(QWidget *dialog, const QString &name)
    {
        QTest::qWait(200);
        dialog->grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
    }

    QTemporaryDir m_home;
};

void TestPreferencesJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestPreferencesJourneys::proxyChangedAndKept()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    QStringList pagesShown;
    QStringList screenshots;
    bool okEnabledWhileInvalid = true;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        QTabWidget *tabs = dialog->tabWidget();
        for (int index = 0; index < tabs->count(); ++index) {
            clickTab(tabs, index);
            pagesShown << tabs->tabText(tabs->currentIndex());
            const QString name = u"preferences-journey-%1-%2.png"_s.arg(index).arg(
                tabs->tabText(index).toLower().replace(u' ', u'-'));
            save(dialog, name);
            screenshots << name;
        }
        // Connection: an HTTP proxy, typed as the user types it.
        auto *type = dialog->findChild<QComboBox *>(u"proxyTypeField"_s);
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        auto *ok
            = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
        okEnabledWhileInvalid = ok->isEnabled();
        auto *server = dialog->findChild<QLineEdit *>(u"serverField"_s);
        QTest::mouseClick(server, Qt::LeftButton);
        QTest::keyClicks(server, u"proxy.journey.test"_s);
        auto *port = dialog->findChild<QSpinBox *>(u"portField"_s);
        port->setFocus();
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, u"8081"_s);
        QTest::keyClick(port, Qt::Key_Tab);
        auto *user = dialog->findChild<QLineEdit *>(u"usernameField"_s);
        QTest::mouseClick(user, Qt::LeftButton);
        QTest::keyClicks(user, u"ada"_s);
        // BibTeX: no escaping of LaTeX characters.
        clickTab(tabs, 4);
        auto *escape = dialog->findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s);
        QTest::mouseClick(escape, Qt::LeftButton, {}, QPoint(8, escape->height() / 2));
        clickTab(tabs, 6);
        save(dialog, u"preferences-journey-connection-edited.png"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QCOMPARE(pagesShown,
        QStringList({ u"General"_s, u"Document Details"_s, u"File Organizer"_s,
            u"Watched Folders"_s, u"BibTeX"_s, u"Zotero"_s, u"Connection"_s }));
    QVERIFY(!okEnabledWhileInvalid);

    Settings *settings = Settings::global();
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(), u"HttpProxy"_s);
    QCOMPARE(
        settings->value(Settings::QuilleryWeb_ProxyServer).toString(), u"proxy.journey.test"_s);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyPort).toInt(), 8081);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyUser).toString(), u"ada"_s);
    QCOMPARE(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool(), false);
    // The window put the proxy to use.
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(QNetworkProxy::applicationProxy().hostName(), u"proxy.journey.test"_s);

    // Reopened: the page shows what was kept; Cancel changes nothing.
    QString serverShown;
    int portShown = 0;
    bool escapeShown = true;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        serverShown = dialog->findChild<QLineEdit *>(u"serverField"_s)->text();
        portShown = dialog->findChild<QSpinBox *>(u"portField"_s)->value();
        escapeShown = dialog->findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s)->isChecked();
        save(dialog, u"preferences-journey-reopened.png"_s);
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QCOMPARE(serverShown, u"proxy.journey.test"_s);
    QCOMPARE(portShown, 8081);
    QVERIFY(!escapeShown);

    // Back to no proxy for what runs after.
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"NoProxy"_s);
    NetworkAccess::updateApplicationProxy(settings);
    for (const QString &name : std::as_const(screenshots))
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + u'/' + name).size() > 0);
}

void TestPreferencesJourneys::aboutBox()
{
    useDataDirectory(m_home.filePath(u"about"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QString version;
    whenShown<AboutDialog>([&](AboutDialog *dialog) {
        version = dialog->findChild<QLabel *>(u"versionLabel"_s)->toolTip();
        save(dialog, u"preferences-journey-about.png"_s);
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Close),
            Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->helpMenu, u"aboutAction"_s));
    QCOMPARE(version, AboutDialog::buildString());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPreferencesJourneys)
#include "tst_PreferencesJourneys.moc"
