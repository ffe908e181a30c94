/*
 * Exercises the BibTeX preferences page by finding its widgets by name, changing them and saving,
 * then reading the global settings, the document types' extra fields, the event log and the
 * scheduler's count of pending changes. Edits only mark the page; saveSettings() is what carries
 * them out, and it can refuse the folder and leave the stored path and switch alone. The settings
 * are one shared object, so init() puts the mode, the two switches and the fields back before
 * every test and data row.
 */
#include <ui/preferences/BibtexPreferences.h>

#include <data/records/FieldDescriptor.h>
#include <data/store/ServiceScheduler.h>
#include <importExport/BibtexSyncService.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <shared/GlobalSettings.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps events in the order recorded, so a test can check both that one was written and that none
// was.
class RecordingEventLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Reads the fields back from FieldDescriptor in the order it gives them, which the comparisons
// depend on.
QList<Document::Field> extraFields(Document::Type type)
{
    QList<Document::Field> fields;
    const QList<FieldDescriptor> descriptors = FieldDescriptor::userFieldsForType(type);
    for (const FieldDescriptor &descriptor : descriptors)
        fields.append(descriptor.field());
    return fields;
}

} // namespace

class TestBibtexPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void citationKeyFieldFollowsSavedSync();
    void syncModeStoredExactly_data();
    void syncModeStoredExactly();
    void abbreviationChangeRecordedAndServiceTold();
    void reloadDropsTheEditAndItsMark();
    void syncFolderThatCannotTakeFilesIsRefused_data();
    void syncFolderThatCannotTakeFilesIsRefused();

private:
    // The name must equal the widget's object name and T must fit its type, since findChild()
    // returns null otherwise.
    template <typename T> static T *child(BibtexPreferences &page, const QString &name)
    {
        return page.findChild<T *>(name);
    }
};

void TestBibtexPreferences::init()
{
    Settings *settings = Settings::global();
    settings->setValue(Settings::BibtexSync_Enabled, false);
    settings->setValue(Settings::BibtexSync_SyncMode, u"SingleFile"_s);
    settings->setValue(Settings::Bibtex_UsePublicationAbbreviations, false);
    // Every type starts without the citation key field, so its arrival and removal can be seen.
    for (Document::Type type : Document::typeIds())
        FieldDescriptor::setUserFieldsForType(type, { Document::IsbnField, Document::IssnField });
}

void TestBibtexPreferences::citationKeyFieldFollowsSavedSync()
{
    BibtexPreferences page(nullptr, nullptr, nullptr);
    QSignalSpy fieldsChanged(&page, &BibtexPreferences::extraFieldsChanged);
    auto *enable = child<QCheckBox>(page, u"enableBibtexSyncingBox"_s);
    // Syncing is off after init(), which keeps the path field disabled.
    QVERIFY(!child<QLineEdit>(page, u"pathEdit"_s)->isEnabled());

    enable->setChecked(true);
    QVERIFY(page.isChanged());
    QVERIFY(child<QLineEdit>(page, u"pathEdit"_s)->isEnabled());
    QVERIFY(child<QRadioButton>(page, u"filePerDocumentOption"_s)->isEnabled());
    // Nothing reaches the document types before the page is saved: a Cancel keeps them.
    QCOMPARE(extraFields(Document::JournalArticle),
        QList<Document::Field>({ Document::IsbnField, Document::IssnField }));

    page.saveSettings();
    // The signal comes once for the save, not once for each document type.
    QCOMPARE(fieldsChanged.size(), 1);
    for (Document::Type type : Document::typeIds()) {
        // The citation key goes in front and the fields already there keep their order.
        QCOMPARE(extraFields(type),
            QList<Document::Field>(
                { Document::CitationKeyField, Document::IsbnField, Document::IssnField }));
    }

    // Saving again without touching the switch leaves the fields alone.
    child<QCheckBox>(page, u"escapeSpecialCharsBox"_s)->toggle();
    page.saveSettings();
    QCOMPARE(fieldsChanged.size(), 1);

    enable->setChecked(false);
    page.saveSettings();
    QCOMPARE(fieldsChanged.size(), 2);
    // Switching off removes just the added field.
    QCOMPARE(extraFields(Document::Book),
        QList<Document::Field>({ Document::IsbnField, Document::IssnField }));
    QCOMPARE(Settings::global()->value(Settings::BibtexSync_Enabled).toBool(), false);
}

void TestBibtexPreferences::syncModeStoredExactly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("saved");

    QTest::newRow("one file") << u"SingleFile"_s << u"singleFileOption"_s << u"SingleFile"_s;
    QTest::newRow("per collection")
        << u"FilePerFolder"_s << u"filePerFolderOption"_s << u"FilePerFolder"_s;
    QTest::newRow("per document") << u"FilePerDocument"_s << u"filePerDocumentOption"_s
                                  << u"FilePerDocument"_s;
    // Compared with its case: nothing checked, and an empty mode is saved.
    QTest::newRow("other case") << u"filePerFolder"_s << QString() << QString();
}

void TestBibtexPreferences::syncModeStoredExactly()
{
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    QFETCH(QString, saved);

    Settings::global()->setValue(Settings::BibtexSync_SyncMode, stored);
    BibtexPreferences page(nullptr, nullptr, nullptr);
    QStringList checkedNames;
    const QList<QRadioButton *> buttons = page.findChildren<QRadioButton *>();
    for (QRadioButton *button : buttons) {
        if (button->isChecked())
            checkedNames << button->objectName();
    }
    QCOMPARE(checkedNames, checked.isEmpty() ? QStringList() : QStringList { checked });
    QVERIFY(!page.isChanged());
    // The page is unmarked, yet saving still writes the mode of the checked button: the stored
    // "filePerFolder" checks none and becomes an empty string.
    page.saveSettings();
    QCOMPARE(Settings::global()->value(Settings::BibtexSync_SyncMode).toString(), saved);

    // A click chooses another mode and marks the page.
    child<QRadioButton>(page, u"filePerDocumentOption"_s)->setEnabled(true);
    // init() left syncing off, so the option was enabled by hand first: a disabled button ignores
    // clicks. In the "per document" row it is already checked, and the click must still mark the
    // page.
    QTest::mouseClick(child<QRadioButton>(page, u"filePerDocumentOption"_s), Qt::LeftButton);
    QVERIFY(page.isChanged());
    page.saveSettings();
    QCOMPARE(
        Settings::global()->value(Settings::BibtexSync_SyncMode).toString(), u"FilePerDocument"_s);
}

void TestBibtexPreferences::abbreviationChangeRecordedAndServiceTold()
{
    RecordingEventLog log;
    ServiceScheduler scheduler;
    scheduler.addService(new BibtexSyncService);
    BibtexPreferences page(&scheduler, &log, nullptr);
    auto *abbreviations = child<QCheckBox>(page, u"usePublicationAbbreviationsBox"_s);

    // Back to the stored value: no event, but the service still hears of the save.
    abbreviations->toggle();
    // The event depends on the value differing from the stored one, while the service is told even
    // of an edit that was undone.
    abbreviations->toggle();
    page.saveSettings();
    QVERIFY(log.events.isEmpty());
    QCOMPARE(scheduler.pendingChangeCount(), 1);

    abbreviations->toggle();
    page.saveSettings();
    QCOMPARE(log.events.size(), 1);
    QCOMPARE(log.events.first().type(), Event::SettingChanged);
    QCOMPARE(
        Settings::global()->value(Settings::Bibtex_UsePublicationAbbreviations).toBool(), true);
    // The count adds up over saves: 1 from the undone edit and 1 from this one.
    QCOMPARE(scheduler.pendingChangeCount(), 2);

    // Nothing changed: nobody is told.
    page.saveSettings();
    QCOMPARE(scheduler.pendingChangeCount(), 2);
}

void TestBibtexPreferences::reloadDropsTheEditAndItsMark()
{
    ServiceScheduler scheduler;
    scheduler.addService(new BibtexSyncService);
    BibtexPreferences page(&scheduler, nullptr, nullptr);
    // Neither edit is saved, so loadSettings() has to undo both the path and the switch.
    child<QLineEdit>(page, u"pathEdit"_s)->setText(u"/tmp/elsewhere"_s);
    child<QCheckBox>(page, u"enableBibtexSyncingBox"_s)->toggle();
    QVERIFY(page.isChanged());
    // As after Cancel: the page shows the stored values again and has nothing to save.
    page.loadSettings();
    QCOMPARE(child<QLineEdit>(page, u"pathEdit"_s)->text(),
        Settings::global()->value(Settings::BibtexSync_Path).toString());
    // Loading sets the widgets by program, which must not count as an edit.
    QVERIFY(!page.isChanged());
    // With nothing marked, the save must not reach the service.
    page.saveSettings();
    QCOMPARE(scheduler.pendingChangeCount(), 0);
}

void TestBibtexPreferences::syncFolderThatCannotTakeFilesIsRefused_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("path"); // "new" stands for a folder still to be made
    QTest::addColumn<QString>("warning"); // empty when the page is saved

    const QString none = u"Please choose a folder for your BibTeX files."_s;
    const QString closed = u"/proc/quillery-bibtex"_s; // no one may make files there
    QTest::newRow("no folder") << true << QString() << none;
    // Blanks count as no folder, hence the same warning as for an empty path.
    QTest::newRow("only blanks") << true << u"   "_s << none;
    QTest::newRow("no rights") << true << closed
                               << u"Quillery cannot create files in the folder '%1'. Please "
                                  "choose another folder for your BibTeX files."_s.arg(closed);
    // Becomes bibtex/files inside the temporary directory, two levels that do not exist yet; this
    // must be accepted.
    QTest::newRow("folder to be made") << true << u"new"_s << QString();
    // With syncing off no folder is demanded, so an empty path can be saved.
    QTest::newRow("syncing off") << false << QString() << QString();
}

void TestBibtexPreferences::syncFolderThatCannotTakeFilesIsRefused()
{
    QFETCH(bool, sync);
    QFETCH(QString, path);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path == u"new"_s)
        path = dir.filePath(u"bibtex/files"_s);
    // A stored path that differs from the one typed in each row, so the check below can tell a
    // refused save from a completed one.
    Settings::global()->setValue(Settings::BibtexSync_Path, dir.path());
    ServiceScheduler scheduler;
    scheduler.addService(new BibtexSyncService);
    BibtexPreferences page(&scheduler, nullptr, nullptr);
    QStringList warnings;
    // Receives the warning text, so the test can compare it word for word.
    page.setWarning([&warnings](const QString &text) { warnings.append(text); });
    child<QCheckBox>(page, u"enableBibtexSyncingBox"_s)->setChecked(sync);
    child<QLineEdit>(page, u"pathEdit"_s)->setText(path);

    page.saveSettings();
    const bool refused = !warning.isEmpty();
    QCOMPARE(warnings, refused ? QStringList { warning } : QStringList());
    // A refused page keeps its mark, so it can be corrected and saved again.
    QCOMPARE(page.isChanged(), refused);
    QCOMPARE(Settings::global()->value(Settings::BibtexSync_Enabled).toBool(), sync && !refused);
    QCOMPARE(Settings::global()->value(Settings::BibtexSync_Path).toString(),
        refused ? dir.path() : path);
    // In the "syncing off" row the switch does not move; clearing the path alone makes the one
    // pending change.
    QCOMPARE(scheduler.pendingChangeCount(), refused ? 0 : 1);

    // A folder that takes files, and the page is saved.
    if (refused) {
        child<QLineEdit>(page, u"pathEdit"_s)->setText(dir.path());
        page.saveSettings();
        // Still the one warning from the refused save.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!page.isChanged());
        QCOMPARE(Settings::global()->value(Settings::BibtexSync_Enabled).toBool(), true);
    }
}

QTEST_MAIN(TestBibtexPreferences)
#include "tst_BibtexPreferences.moc"
