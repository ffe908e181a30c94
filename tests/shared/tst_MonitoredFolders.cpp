/*
 * Checks that the list of watched folders and their check states survives being written to the
 * database "monitor" and read back by another object. The setup moves HOME to a temporary
 * directory and removes the database, so the test starts from an empty list.
 */
#include <shared/LocalDatabaseHandler.h>
#include <shared/MonitoredFolders.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMonitoredFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void folderListRoundTrip();

private:
    QTemporaryDir m_home;
};

void TestMonitoredFolders::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LocalDatabaseHandler::removeDatabase(u"monitor"_s));
}

void TestMonitoredFolders::folderListRoundTrip()
{
    {
        MonitoredFolders folders(u"monitor"_s);
        // Replaced as a whole by the next call, so "/stale" must not be read back.
        QVERIFY(folders.setFolderStatusList({ { u"/stale"_s, 2 } }));
        // Qt::Checked is 2 and Qt::Unchecked is 0. The text "1" is read as 1, a text that is no
        // number as 0, and the entry with an empty path is dropped.
        QVERIFY(folders.setFolderStatusList({
            { u"/papers"_s, int(Qt::Checked) },
            { u"/papers/drafts"_s, int(Qt::Unchecked) },
            { u"/books"_s, u"1"_s },
            { u"/odd"_s, u"not a number"_s },
            { QString(), 2 },
        }));
    }
    const MonitoredFolders reopened(u"monitor"_s);
    const QMap<QString, QVariant> read = reopened.folderStatusList();
    // QMap sorts its keys, so they come in this order and not in the order written.
    QCOMPARE(
        read.keys(), (QStringList { u"/books"_s, u"/odd"_s, u"/papers"_s, u"/papers/drafts"_s }));
    QCOMPARE(read.value(u"/papers"_s).toInt(), 2);
    QCOMPARE(read.value(u"/papers/drafts"_s).toInt(), 0);
    QCOMPARE(read.value(u"/books"_s).toInt(), 1);
    QCOMPARE(read.value(u"/odd"_s).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestMonitoredFolders)
#include "tst_MonitoredFolders.moc"
