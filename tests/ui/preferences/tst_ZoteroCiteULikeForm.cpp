/*
 * Checks how ZoteroCiteULikeForm loads, edits and saves the path of a Zotero database and the
 * switch that turns its import on. The settings are global to the process, so init() puts both
 * keys back to known values before each test function and data row. makeDatabase() builds small
 * SQLite files in a temporary folder for the form to examine on saving. As saving can open a modal
 * warning, a WarningCatcher has to be alive around that call to answer it.
 */
#include <ui/preferences/ZoteroCiteULikeForm.h>

#include <shared/GlobalSettings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers the warnings shown while it lives and keeps their texts.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        // A modal message box runs its own event loop, and this timer keeps firing inside it. That
        // is what lets a blocked saveSettings() go on without a user. The timer is a member and
        // also the context of the connection, so the lambda cannot run after the catcher is gone.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // Other modal widgets are left alone, and with none open the cast gives null and the
            // tick does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->accept();
            }
        });
        // A box is answered within about 20 ms. Accepting it closes it, so its text is kept once.
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

class TestZoteroCiteULikeForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void saveChecksAnEnabledDatabase_data();
    void saveChecksAnEnabledDatabase();
    void showingTheTabAgainKeepsTheEdits();

private:
    QString makeDatabase(const QString &sql);
    QTemporaryDir m_dir;
};

void TestZoteroCiteULikeForm::init()
{
    // A path that does not exist, with the import off. Every path typed by the tests differs from
    // it, so an edit always counts as a change.
    Settings::global()->setValue(Settings::Zotero_SqliteFilePath, u"/nowhere/zotero.sqlite"_s);
    Settings::global()->setValue(Settings::Zotero_SyncEnabled, false);
}

QString TestZoteroCiteULikeForm::makeDatabase(const QString &sql)
{
    // Named after a hash of the SQL, so data rows with different statements get different files. A
    // file left by an earlier call is removed, as CREATE TABLE would fail on a table that is
    // already there. An empty result means that the file could not be made.
    const QString path = m_dir.filePath(QString::number(qHash(sql)) + u".sqlite"_s);
    QFile::remove(path);
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create))
        return {};
    // The split is made at every semicolon, so the SQL must not hold one inside a quoted text. The
    // supported row gives two statements, a CREATE and an INSERT.
    for (const QString &statement : sql.split(u';', Qt::SkipEmptyParts)) {
        if (!SqliteUtils::exec(&database, statement))
            return {};
    }
    return path;
}

void TestZoteroCiteULikeForm::saveChecksAnEnabledDatabase_data()
{
    QTest::addColumn<QString>("sql"); // empty: no file
    QTest::addColumn<bool>("enabled");
    // What saveSettings() must return. The warning column holds the start of the expected text, or
    // is empty when no box may appear.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("warning");

    const QString supported = u"CREATE TABLE version (schema TEXT, version INT);"
                              "INSERT INTO version VALUES ('userdata', 120)"_s;
    QTest::newRow("supported database") << supported << true << true << QString();
    QTest::newRow("missing file") << QString() << true << false
                                  << u"Selected Zotero file is not readable"_s;
    QTest::newRow("unsupported version")
        << u"CREATE TABLE version (schema TEXT, version INT);"
           "INSERT INTO version VALUES ('userdata', 50)"_s
        << true << false
        << u"The selected file was created by a version of Zotero which is not currently "
           "supported (Database version 50)."_s;
    // The table is there but empty, so the version cannot be read. This gives another warning than
    // a version that is read and found too old, such as 50 above.
    QTest::newRow("no version row")
        << u"CREATE TABLE version (schema TEXT, version INT)"_s << true << false
        << u"There was a problem reading the Zotero database file."_s;
    // Off: the file is not looked at.
    QTest::newRow("off with a missing file") << QString() << false << true << QString();
}

void TestZoteroCiteULikeForm::saveChecksAnEnabledDatabase()
{
    QFETCH(QString, sql);
    QFETCH(bool, enabled);
    QFETCH(bool, saved);
    QFETCH(QString, warning);

    // The name for the missing file is never created in the folder, so the form is given a path at
    // which there is nothing to read.
    const QString path = sql.isEmpty() ? m_dir.filePath(u"missing.sqlite"_s) : makeDatabase(sql);
    QVERIFY(!path.isEmpty());
    ZoteroCiteULikeForm form(nullptr, nullptr);
    form.initialise();
    auto *box = form.findChild<QGroupBox *>(u"zoteroSync"_s);
    form.findChild<QLineEdit *>(u"zoteroPath"_s)->setText(QDir::toNativeSeparators(path));
    // Space toggles a checkable group box as a user would. The key is sent only if the state
    // differs: after init() the import is off, so the row with enabled set to false leaves it
    // alone.
    if (box->isChecked() != enabled)
        QTest::keyClick(box, Qt::Key_Space);
    QVERIFY(form.isChanged());

    // Created after the edits, so it counts only what saving emits. One signal is expected in
    // every row, also when a refusal unchecks the box.
    QSignalSpy changed(&form, &ZoteroCiteULikeForm::formChanged);
    WarningCatcher warnings;
    QCOMPARE(form.saveSettings(), saved);
    QCOMPARE(warnings.texts.size(), warning.isEmpty() ? 0 : 1);
    // Only the start is compared, so the box may say more after it. The size check above ensures
    // that first() has an element.
    if (!warning.isEmpty())
        QVERIFY2(warnings.texts.first().startsWith(warning), qPrintable(warnings.texts.first()));
    // Both keys are stored either way; a refused file turns the import off.
    QCOMPARE(Settings::global()->value(Settings::Zotero_SqliteFilePath).toString(), path);
    QCOMPARE(Settings::global()->value(Settings::Zotero_SyncEnabled).toBool(), saved && enabled);
    QCOMPARE(box->isChecked(), saved && enabled);
    QVERIFY(!form.isChanged());
    QCOMPARE(changed.size(), 1);
}

void TestZoteroCiteULikeForm::showingTheTabAgainKeepsTheEdits()
{
    ZoteroCiteULikeForm form(nullptr, nullptr);
    auto *path = form.findChild<QLineEdit *>(u"zoteroPath"_s);
    // Before the first showing the widgets are not connected.
    path->setText(u"/elsewhere"_s);
    QVERIFY(!form.isChanged());
    // The first call loads the stored values, so the text typed before it is replaced.
    form.initialise();
    QCOMPARE(path->text(), QDir::toNativeSeparators(u"/nowhere/zotero.sqlite"_s));
    QVERIFY(!form.isChanged());
    path->setText(u"/elsewhere"_s);
    QVERIFY(form.isChanged());
    // Switching tabs shows the page again: the edit stays.
    form.initialise();
    QCOMPARE(path->text(), u"/elsewhere"_s);
    QVERIFY(form.isChanged());
    // Reloading, as before the dialog is shown again, drops it and leaves nothing to save.
    form.loadSettings();
    QCOMPARE(path->text(), QDir::toNativeSeparators(u"/nowhere/zotero.sqlite"_s));
    QVERIFY(!form.isChanged());
    // Neither typing nor reloading may write to the settings: only the value from init() is there.
    QCOMPARE(Settings::global()->value(Settings::Zotero_SqliteFilePath).toString(),
        u"/nowhere/zotero.sqlite"_s);
}

QTEST_MAIN(TestZoteroCiteULikeForm)
#include "tst_ZoteroCiteULikeForm.moc"
