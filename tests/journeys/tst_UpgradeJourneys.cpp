#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// A library left by an old version of the program: starting over it, the user sees the
// database being upgraded in a waiting dialog, then the library's documents in the table.
class TestUpgradeJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oldLibraryOpensWithTheUpgradeNotice();

private:
    QTemporaryDir m_home;
};

namespace {

// Writes the database with the sqlite3 tool from the script; empty, or what went wrong.
QString writeDatabase(const QString &path, const QString &scriptPath)
{
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly))
        return u"no script at "_s + scriptPath;
    QProcess process;
    process.start(u"sqlite3"_s, { u"-batch"_s, path });
    if (!process.waitForStarted())
        return u"sqlite3 not started"_s;
    process.write(script.readAll());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 || !errors.isEmpty())
        return errors.isEmpty() ? u"sqlite3 failed"_s : errors;
    return {};
}

// Notes the waiting dialog's text as it appears and as it goes, with a picture of each.
class WaitingDialogWatcher final : public QObject
{
public:
    QStringList shown;
    QStringList hidden;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *dialog = qobject_cast<QDialog *>(object);
        if (!dialog || dialog->objectName() != u"notificationDialog"_s)
            return false;
        auto *label = dialog->findChild<QLabel *>(u"notificationText"_s);
        const QString text = label ? label->text() : QString();
        const bool showing = event->type() == QEvent::Show;
        (showing ? shown : hidden).append(text);
        dialog->grab().save(QCoreApplication::applicationDirPath()
            + (showing ? u"/upgrade-journey-notice-shown.png"_s
                       : u"/upgrade-journey-notice-done.png"_s));
        return false;
    }
};

} // namespace

void TestUpgradeJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestUpgradeJourneys::oldLibraryOpensWithTheUpgradeNotice()
{
    const QString data = m_home.filePath(u"library"_s);
    useDataDirectory(data);
    const QString script = QFINDTESTDATA("../data/maintenance/data/schema-40.sql");
    QVERIFY(!script.isEmpty());
    QCOMPARE(writeDatabase(data + u"/online.sqlite"_s, script), QString());

    WaitingDialogWatcher watcher;
    qApp->installEventFilter(&watcher);
    Program program;
    const bool started = program.start();
    qApp->removeEventFilter(&watcher);
    QVERIFY(started);
    QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));

    // It appears for the check and is gone, no longer busy, once the upgrade is done.
    QCOMPARE(watcher.shown, QStringList { u"Checking local database..."_s });
    QCOMPARE(watcher.hidden,
        QStringList { u"Upgrading local database... this may take a few moments"_s });
    QVERIFY(!program.window()->findChild<QDialog *>(u"notificationDialog"_s));

    MainWindow *window = program.window();
    QVERIFY(window->isLibraryLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 2, 10000);
    QStringList titles = shownTitles(program.table());
    titles.sort();
    QCOMPARE(titles, (QStringList { u"First paper"_s, u"Second paper"_s }));
    // The first tip covers the table: the user skips the tips to look at it.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisible() && button->text() == u"Skip tips"_s) {
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
    }
    QVERIFY(screenshot(window, u"upgrade-journey-library.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestUpgradeJourneys)
#include "tst_UpgradeJourneys.moc"
