#include <ui/preferences/DirModelCheckable.h>
#include <ui/preferences/FolderMonitorForm.h>

#include <common/SandboxedTestMain.h>
#include <importExport/FolderManagerImport.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <ui/dialogs/NotificationBar.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// The check map of the watched-folders tree over a small temporary tree
//   root/a/b, root/a/c, root/d
// Map entries and folders in the table are written relative to root ("." for root itself) as
// "folder=state" lists; states are Qt::CheckState numbers.
class TestFolderMonitorForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checkMap_data();
    void checkMap();
    void tickedFolderIsBoldAndItsSubtreeGreyed();
    void pageBuildsItsTreeOnce();
    void documentsFolderIsShown();
    void savingStoresTheTicksAndHandsThemToTheImporter();
    void ticksTheStoreRefusesStayToSave();
    void disabledMonitoringIsSwitchedOnByTheNotification();

private:
    QString folder(const QString &relative) const;
    QMap<QString, QVariant> parseMap(const QString &text) const;

    QTemporaryDir m_tree;
};

void TestFolderMonitorForm::initTestCase()
{
    QVERIFY(m_tree.isValid());
    for (const QString &sub : { u"a/b"_s, u"a/c"_s, u"d"_s, u"d/e f ü"_s })
        QVERIFY(QDir(m_tree.path()).mkpath(sub));
}

QString TestFolderMonitorForm::folder(const QString &relative) const
{
    if (relative.startsWith(u'/'))
        return relative; // a folder outside the tree, as given
    const QString path = relative == u"."_s ? m_tree.path() : m_tree.path() + u'/' + relative;
    return QDir::fromNativeSeparators(QDir::cleanPath(path)) + u'/';
}

QMap<QString, QVariant> TestFolderMonitorForm::parseMap(const QString &text) const
{
    QMap<QString, QVariant> map;
    const QStringList entries = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(u'=');
        QString path = parts.at(0);
        if (path.endsWith(u'!'))
            path = folder(path.chopped(1)).chopped(1);
        else
            path = folder(path);
        map.insert(path, parts.at(1).toInt());
    }
    return map;
}

void TestFolderMonitorForm::checkMap_data()
{
    QTest::addColumn<QString>("loaded"); // handed to setCheckedStatuses
    QTest::addColumn<QString>("click"); // one check-box change, "folder=value"; empty: none
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("expected"); // the map afterwards
    QTest::addColumn<QString>("shown"); // check states the tree shows

    QTest::newRow("nothing ticked") << u""_s << u""_s << true << u""_s << u".=0,a=0,a/b=0,d=0"_s;
    QTest::newRow("tick a folder")
        << u""_s << u"a=2"_s << true << u"a=2"_s << u".=1,a=2,a/b=2,a/c=2,d=0"_s;
    QTest::newRow("partial is stored as checked")
        << u""_s << u"a=1"_s << true << u"a=2"_s << u".=1,a=2,a/b=2"_s;
    QTest::newRow("ticking clears the ticks below")
        << u"a/b=2,a/c=2"_s << u"a=2"_s << true << u"a=2"_s << u"a=2,a/b=2,a/c=2"_s;
    QTest::newRow("unticking the only tick leaves nothing")
        << u"a=2"_s << u"a=0"_s << true << u""_s << u".=0,a=0,a/b=0"_s;
    QTest::newRow("an unticked folder under a tick")
        << u"a=2,a/b=0"_s << u""_s << true << u"a=2,a/b=0"_s << u"a=1,a/b=0,a/c=2"_s;
    QTest::newRow("below a tick nothing can change")
        << u"a=2,a/b=0"_s << u"a/b=2"_s << false << u"a=2,a/b=0"_s << u"a=1,a/b=0"_s;
    QTest::newRow("loading drops what is inherited anyway")
        << u"a=2,a/b=2,d=0"_s << u""_s << true << u"a=2"_s << u"a/b=2,d=0"_s;
    QTest::newRow("a vanished ticked folder stays, an unticked one goes")
        << u"/nonexistent-quillery/x/=2,/nonexistent-quillery/y/=0"_s << u""_s << true
        << u"/nonexistent-quillery/x/=2"_s << u".=0"_s;
    // "!" marks a folder named without its trailing separator, as File › Watch Folder names it.
    QTest::newRow("folders watched through the folder dialog")
        << u"a!=2,a/b!=0"_s << u""_s << true << u"a=2,a/b=0"_s << u"a=1,a/b=0,a/c=2"_s;
    QTest::newRow("a name with blanks and accents")
        << u""_s << u"d/e f ü=2"_s << true << u"d/e f ü=2"_s << u"d=1,d/e f ü=2,a=0"_s;
}

void TestFolderMonitorForm::checkMap()
{
    QFETCH(QString, loaded);
    QFETCH(QString, click);
    QFETCH(bool, accepted);
    QFETCH(QString, expected);
    QFETCH(QString, shown);

    DirModelCheckable model;
    model.setRootPath(m_tree.path());
    model.setCheckedStatuses(parseMap(loaded));
    QSignalSpy changes(&model, &DirModelCheckable::checkedStatusChanged);
    if (!click.isEmpty()) {
        const QStringList parts = click.split(u'=');
        const QModelIndex index = model.index(folder(parts.at(0)));
        QVERIFY(index.isValid());
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(u"^Cannot check \".*\" because a parent folder is already "
                                   "checked$"_s));
        QCOMPARE(model.setData(index, parts.at(1).toInt(), Qt::CheckStateRole), accepted);
        QCOMPARE(changes.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(changes.constFirst().at(1).toBool(), parts.at(1).toInt() != 0);
    }
    QCOMPARE(model.checkedStatuses(), parseMap(expected));
    const QMap<QString, QVariant> states = parseMap(shown);
    for (auto entry = states.constBegin(); entry != states.constEnd(); ++entry) {
        const QModelIndex index = model.index(entry.key());
        QVERIFY2(index.isValid(), qPrintable(entry.key()));
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), entry.value().toInt());
    }
}

void TestFolderMonitorForm::tickedFolderIsBoldAndItsSubtreeGreyed()
{
    DirModelCheckable model;
    model.setRootPath(m_tree.path());
    const QBrush greyed = QApplication::palette().brush(QPalette::Disabled, QPalette::WindowText);
    const QModelIndex a = model.index(folder(u"a"_s));
    QVERIFY(!a.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(model.setData(a, Qt::Checked, Qt::CheckStateRole));

    struct Expected
    {
        QString folder;
        bool bold;
        bool greyed;
    };
    const QList<Expected> rows = { { u"."_s, true, false }, { u"a"_s, true, false },
        { u"a/b"_s, true, true }, { u"d"_s, false, false } };
    for (const Expected &row : rows) {
        const QModelIndex index = model.index(folder(row.folder));
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().bold(), row.bold);
        QCOMPARE(index.data(Qt::ForegroundRole) == QVariant(greyed), row.greyed);
    }
    QVERIFY(model.flags(a) & Qt::ItemIsUserCheckable);
    QCOMPARE(model.selectedFolders(QModelIndex()).value(0), folder(u"a"_s));
}

void TestFolderMonitorForm::pageBuildsItsTreeOnce()
{
    FolderMonitorForm page(nullptr, nullptr);
    page.loadSettings(); // nothing to load into before the tree exists
    QVERIFY(!page.folderModel());
    page.initialise();
    DirModelCheckable *model = page.folderModel();
    QVERIFY(model);
    // Switching back to the page keeps the tree and its unsaved ticks.
    QVERIFY(model->setData(model->index(folder(u"d"_s)), Qt::Checked, Qt::CheckStateRole));
    page.initialise();
    QCOMPARE(page.folderModel(), model);
    QCOMPARE(model->checkedStatuses(), parseMap(u"d=2"_s));
    QVERIFY(page.isChanged());
}

// The page opens at the documents folder, and keeps it in view while the folders above it and
// their siblings are read.
void TestFolderMonitorForm::documentsFolderIsShown()
{
    const QString documents = QDir::cleanPath(Locations::documentsLocation());
    QVERIFY(QDir().mkpath(documents));
    FolderMonitorForm page(nullptr, nullptr);
    page.resize(600, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.initialise();
    auto *tree = page.findChild<QTreeView *>(u"folderListView"_s);
    const auto shown = [&] {
        const QRect rect = tree->visualRect(page.folderModel()->index(documents));
        return rect.isValid() && tree->viewport()->rect().contains(rect.center());
    };
    QTRY_VERIFY(shown());
    QTest::qWait(500);
    QVERIFY(shown());
}

void TestFolderMonitorForm::savingStoresTheTicksAndHandsThemToTheImporter()
{
    QVERIFY(MonitoredFolders(u"monitor"_s).setFolderStatusList({}));
    FolderManagerImport importer({}, nullptr, nullptr, nullptr);
    FolderMonitorForm page(&importer, nullptr);
    page.initialise();
    QSignalSpy formChanged(&page, &FolderMonitorForm::formChanged);
    QVERIFY(page.folderModel()->setData(
        page.folderModel()->index(folder(u"a"_s)), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(page.isChanged());
    QCOMPARE(formChanged.size(), 1);

    // Reloading drops the unsaved tick and leaves nothing to save.
    page.loadSettings();
    QVERIFY(page.folderModel()->checkedStatuses().isEmpty());
    QVERIFY(!page.isChanged());

    QVERIFY(page.folderModel()->setData(
        page.folderModel()->index(folder(u"a"_s)), Qt::Checked, Qt::CheckStateRole));
    page.saveSettings();
    QVERIFY(!page.isChanged());
    QCOMPARE(formChanged.size(), 3);
    QCOMPARE(MonitoredFolders(u"monitor"_s).folderStatusList(), parseMap(u"a=2"_s));
    QCOMPARE(importer.checkedFolders(), parseMap(u"a=2"_s));
    QCOMPARE(importer.watchedFolders().size(), 1);

    // A new page shows what was stored.
    FolderMonitorForm reopened(nullptr, nullptr);
    reopened.initialise();
    QCOMPARE(reopened.folderModel()->checkedStatuses(), parseMap(u"a=2"_s));
}

void TestFolderMonitorForm::ticksTheStoreRefusesStayToSave()
{
    QVERIFY(MonitoredFolders(u"monitor"_s).setFolderStatusList({}));
    const QString databasePath
        = Locations::localDatabaseFilePath(Locations::dataLocation(), u"monitor"_s);
    const auto refuse = [&databasePath](const QString &statement) {
        SqliteDatabase database;
        return database.open(databasePath, SqliteDatabase::ReadWrite)
            && SqliteUtils::exec(&database, statement) && database.close();
    };
    QVERIFY(refuse(u"CREATE TRIGGER refuse BEFORE INSERT ON MonitoredFolders "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    FolderManagerImport importer({}, nullptr, nullptr, nullptr);
    FolderMonitorForm page(&importer, nullptr);
    page.initialise();
    QVERIFY(page.folderModel()->setData(
        page.folderModel()->index(folder(u"a"_s)), Qt::Checked, Qt::CheckStateRole));
    page.saveSettings();
    QVERIFY(refuse(u"DROP TRIGGER refuse"_s));

    QVERIFY(page.isChanged());
    const auto *bar = page.findChild<NotificationBar *>(u"notificationBar"_s);
    QVERIFY(bar && bar->currentNotification());
    QCOMPARE(bar->currentNotification()->objectName(), u"watchedFoldersNotSavedNotification"_s);
    QVERIFY(MonitoredFolders(u"monitor"_s).folderStatusList().isEmpty());
    // Watched for this session all the same.
    QCOMPARE(importer.checkedFolders(), parseMap(u"a=2"_s));

    page.saveSettings();
    QVERIFY(!page.isChanged());
    QVERIFY(!bar->currentNotification());
    QCOMPARE(MonitoredFolders(u"monitor"_s).folderStatusList(), parseMap(u"a=2"_s));
}

void TestFolderMonitorForm::disabledMonitoringIsSwitchedOnByTheNotification()
{
    for (bool enabled : { true, false }) {
        Settings::global()->setValue(Settings::FolderMonitoring_Enabled, enabled);
        FolderMonitorForm page(nullptr, nullptr);
        page.show();
        auto *tree = page.findChild<QTreeView *>(u"folderListView"_s);
        QCOMPARE(tree->isEnabled(), enabled);
        QPushButton *enable = nullptr;
        const QList<QPushButton *> buttons = page.findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->text() == u"Enable"_s && button->isVisible())
                enable = button;
        }
        QCOMPARE(enable != nullptr, !enabled);
        if (enabled)
            continue;
        page.resize(673, 389);
        QTest::qWait(400); // the bar slides in
        page.grab().save(QDir::current().filePath(u"FolderMonitorForm-monitoring-off.png"_s));
        QTest::mouseClick(enable, Qt::LeftButton);
        QVERIFY(tree->isEnabled());
        QVERIFY(Settings::global()->value(Settings::FolderMonitoring_Enabled).toBool());
    }
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFolderMonitorForm)
#include "tst_FolderMonitorForm.moc"
