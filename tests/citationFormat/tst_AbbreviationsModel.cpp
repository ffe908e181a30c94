/*
 * Checks the table model for journal abbreviations against a real store that reads tab-separated
 * list files from a user and a shared directory. The first column holds the journal names, and
 * each list adds a column with its abbreviations. The tests go from a store without lists, through
 * what the display and edit roles give, to an edit that must reach both the user's file and the
 * event log. Each test has its own temporary directory and store, so their order does not matter.
 */
#include <citationFormat/AbbreviationsModel.h>
#include <localData/Event.h>
#include <localData/EventLog.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the events in the order they were recorded, so that a test can search them afterwards.
class RecordingEventLog : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

} // namespace

class TestAbbreviationsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storeWithoutLists();
    void displayAndEditValues();
    void editRecordsDisplayedOldValue();
};

void TestAbbreviationsModel::initTestCase()
{
    // Test mode moves QStandardPaths' writable locations away from the user's real settings and
    // data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAbbreviationsModel::storeWithoutLists()
{
    QTemporaryDir root;
    AbbreviationsStore store;
    // Neither directory is created, so there is no list to find and only the name column is left.
    store.setListsDirectories(root.filePath(u"user"_s), root.filePath(u"share"_s));
    AbbreviationsModel model(&store, nullptr);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Journal Name"_s);
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void TestAbbreviationsModel::displayAndEditValues()
{
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(u"share"_s)));
    QFile file(root.filePath(u"share/Default.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Journal of Physics\tJ. Phys.\n");
    file.close();
    AbbreviationsStore store;
    store.setListsDirectories(root.filePath(u"user"_s), root.filePath(u"share"_s));
    AbbreviationsModel model(&store, nullptr);
    // Leaving out periods affects only what is shown: "J. Phys." displays as "J Phys", while the
    // edit role keeps the stored text.
    model.setIncludePeriods(false);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Default"_s);
    const QModelIndex cell = model.index(0, 1);
    QCOMPARE(model.data(model.index(0, 0)).toString(), u"Journal of Physics"_s);
    QCOMPARE(model.data(cell, Qt::DisplayRole).toString(), u"J Phys"_s);
    QCOMPARE(model.data(cell, Qt::EditRole).toString(), u"J. Phys."_s);
    QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    std::unique_ptr<QMimeData> mime(model.mimeData({ cell }));
    // A copy carries the text as displayed, not as stored.
    QCOMPARE(mime->text(), u"J Phys"_s);
    std::unique_ptr<QMimeData> none(model.mimeData({}));
    QVERIFY(!none->hasText());
}

void TestAbbreviationsModel::editRecordsDisplayedOldValue()
{
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(u"share"_s)));
    QFile file(root.filePath(u"share/Default.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Journal of Physics\tJ. Phys.\n");
    file.close();
    RecordingEventLog log;
    AbbreviationsStore store(&log);
    store.setListsDirectories(root.filePath(u"user"_s), root.filePath(u"share"_s));
    store.setIncludePeriods(false);
    AbbreviationsModel model(&store, &log);
    // Drops whatever the set-up recorded, so that the search below can find only the edit's event.
    log.events.clear();
    const QModelIndex cell = model.index(0, 1);
    // Any role but the edit role must be refused.
    QVERIFY(!model.setData(cell, u"X"_s, Qt::DisplayRole));
    QVERIFY(model.setData(cell, u"J.P."_s, Qt::EditRole));
    // The edit writes "Default.txt" to the user directory beside the shared file of that name.
    // Both count as one list, so no third column may appear.
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.data(cell, Qt::EditRole).toString(), u"J.P."_s);
    QVERIFY(QFile::exists(root.filePath(u"user/Default.txt"_s)));
    const auto changed = std::find_if(log.events.cbegin(), log.events.cend(),
        [](const Event &e) { return e.type() == Event::PublicationAbbreviationChanged; });
    QVERIFY(changed != log.events.cend());
    // Attribute 2 is the old value as the user saw it, without periods; attribute 3 is the new
    // value exactly as typed.
    QCOMPARE(changed->attributes().value(2).value.toString(), u"J Phys"_s);
    QCOMPARE(changed->attributes().value(3).value.toString(), u"J.P."_s);
}

QTEST_GUILESS_MAIN(TestAbbreviationsModel)
#include "tst_AbbreviationsModel.moc"
