/*
 * Operates the preferences dialog through its own widgets, looked up by object name or type, and
 * checks the signals it sends, the values stored in the global settings and the state of its
 * buttons. Pages other than the first come into being when they are selected or some time after
 * the dialog is shown, so a test selects a page, or waits, before it looks for that page's
 * widgets. SignalRecorder turns the dialog's signals into a list that can be compared, and
 * WarningCatcher closes the message boxes that would block a click. The settings outlive each
 * dialog, which is why init() puts them back before every test.
 */
#include <ui/preferences/PreferencesDialog.h>

#include <ui/preferences/BibtexPreferences.h>
#include <ui/preferences/DirModelCheckable.h>
#include <ui/preferences/FieldsForm.h>
#include <ui/preferences/FieldsListModel.h>
#include <ui/preferences/FolderMonitorForm.h>
#include <ui/preferences/OrganizerForm.h>
#include <ui/web/WebView.h>

#include <data/records/FieldDescriptor.h>
#include <network/web/WebContentHandler.h>
#include <organizer/Organizer.h>
#include <shared/GlobalSettings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <common/EngineViewSupport.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The names of the dialog's own signals, in the order they came.
class SignalRecorder
{
public:
    // The dialog is the context object, so the connections last as long as it does and are not
    // undone when the recorder goes. The lambdas hold the recorder's address: it must stay in
    // place while the dialog can still send signals.
    explicit SignalRecorder(PreferencesDialog *dialog)
    {
        // Makes one slot for each signal, which appends a fixed short name. Only the pointer to
        // the name is captured, so string literals have to be passed.
        auto record = [this](const char *name) {
            return [this, name] { names << QString::fromLatin1(name); };
        };
        QObject::connect(
            dialog, &PreferencesDialog::documentDetailsFieldsChanged, dialog, record("fields"));
        QObject::connect(dialog, &PreferencesDialog::proxySettingsChanged, dialog, record("proxy"));
        QObject::connect(
            dialog, &PreferencesDialog::organizerSettingsChanged, dialog, record("organizer"));
        QObject::connect(
            dialog, &PreferencesDialog::zoteroSettingsChanged, dialog, record("zotero"));
        QObject::connect(dialog, &PreferencesDialog::changesSaved, dialog, record("saved"));
    }
    // Empties the list as it returns it, so the next call reports only what came in between. After
    // a first OK gave "zotero", for example, the second call does not show it again.
    QStringList take()
    {
        QStringList taken;
        taken.swap(names);
        return taken;
    }
    QStringList names;
};

// Answers the warnings shown while it lives.
class WarningCatcher
{
public:
    // A modal message box keeps the click() that caused it from returning, but its own event loop
    // still runs timers. The timer looks for such a box every 20 ms and accepts it, which lets the
    // click finish.
    WarningCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Accepting closes the box, so the next tick no longer finds it and each box is
                // counted once.
                ++count;
                box->accept();
            }
        });
        m_timer.start(20);
    }
    int count = 0;

private:
    QTimer m_timer;
};

// The share of nearly black pixels in what the screen shows of the window, sampled.
double blackShareOnScreen(QWidget &window)
{
    // Takes the pixels from the screen by window id, so it shows what was really painted.
    // windowHandle() is null until the native window exists, so the window has to have been shown.
    const QImage shown = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
    // A failed grab counts as entirely black, which makes a waiting caller try again instead of
    // passing.
    if (shown.isNull())
        return 1.0;
    int black = 0;
    int sampled = 0;
    // Looks at every fourth pixel both ways, one in sixteen: a window of 800 by 600 gives 200 *
    // 150 = 30000 samples.
    for (int y = 0; y < shown.height(); y += 4) {
        for (int x = 0; x < shown.width(); x += 4) {
            ++sampled;
            // Grey values run from 0 to 255; a pixel of (15, 15, 15) counts as black, one of (16,
            // 16, 16) does not.
            if (qGray(shown.pixel(x, y)) < 16)
                ++black;
        }
    }
    // An image without pixels gives no samples; it counts as black too, and the division by zero
    // is avoided.
    return sampled ? double(black) / sampled : 1.0;
}

} // namespace

// QTEST_MAIN calls initMain() before it creates the application object. Qt WebEngine needs custom
// URL schemes registered by then, so the call cannot move into an ordinary test function.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT
public:
    // The account page's offline page is shown as the program shows it.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void init();
    void pagesInOrder();
    void tabsSelectTheirPages_data();
    void tabsSelectTheirPages();
    void okWithoutChangesOnlyCloses();
    void pagesShownInAnyOrderSaveTheirEdits_data();
    void pagesShownInAnyOrderSaveTheirEdits();
    void pagesNotChosenAreReadOnceOnScreen();
    void saveOrderWithARefusingZoteroPage_data();
    void saveOrderWithARefusingZoteroPage();
    void applyNeverCloses();
    void reloadingWithAnOrganizerLeavesNothingToApply();
    void refusedOkDoesNotCloseALaterApply_data();
    void refusedOkDoesNotCloseALaterApply();
    void reopeningAfterCancelLeavesNothingToSave_data();
    void reopeningAfterCancelLeavesNothingToSave();
    void invalidProxyBlocksOkAndApply();
    void bibtexSyncTellsTheDetailsEditor();
    void fieldsSavedOnATypeSwitchReachTheDetailsEditor();
    void accountPageReloadsOnceShown();
    void firstShowingPaintsOnScreen();

private:
    // Finds the dialog's button box by its object name and uses it at once, so that name must stay
    // the same in the dialog.
    static QPushButton *button(PreferencesDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(which);
    }
    // One folder for the whole run, shared by the tests. The name missing.sqlite is used for a
    // database that cannot be opened, so no test may create a file of that name here.
    QTemporaryDir m_dir;
};

// Runs before every test function and every data row. Dialogs under test write to the same global
// settings, so without this a user name or proxy saved by one row would be the starting state of
// the next.
void TestPreferencesDialog::init()
{
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"NoProxy"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, QString());
    settings->setValue(Settings::QuilleryWeb_ProxyPort, 0);
    settings->setValue(Settings::QuilleryWeb_ProxyUser, QString());
    settings->setValue(Settings::Bibtex_EscapeSpecialChars, true);
    settings->setValue(Settings::BibtexSync_Enabled, false);
    settings->setValue(Settings::Zotero_SqliteFilePath, u"/nowhere/zotero.sqlite"_s);
    settings->setValue(Settings::Zotero_SyncEnabled, false);
    // The BibTeX test turns this field on for the document types, and it expects to find it off
    // when it starts.
    BibtexPreferences::setCitationKeyFieldVisible(false);
}

void TestPreferencesDialog::pagesInOrder()
{
    // The tests build the dialog with null for all it can be given, apart from one that passes an
    // organizer; every page has to cope with that.
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    QStringList titles;
    for (int i = 0; i < dialog.tabWidget()->count(); ++i)
        titles << dialog.tabWidget()->tabText(i);
    QCOMPARE(titles,
        QStringList({ u"General"_s, u"Document Details"_s, u"File Organizer"_s,
            u"Watched Folders"_s, u"BibTeX"_s, u"Zotero"_s, u"Connection"_s }));
    // The account's quota view has no tab of its own; asking for the account details leads to the
    // General page.
    QVERIFY(dialog.findChild<QWidget *>(u"quotaInformation"_s));
    QCOMPARE(dialog.windowTitle(), u"Options"_s);
}

void TestPreferencesDialog::tabsSelectTheirPages_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");

    // The Tab values are not page positions: two of them lead to the General page. Hence the rows
    // compare page titles and not numbers.
    QTest::newRow("general") << int(PreferencesDialog::GeneralTab) << u"General"_s;
    QTest::newRow("account details") << int(PreferencesDialog::AccountDetailsTab) << u"General"_s;
    QTest::newRow("proxy") << int(PreferencesDialog::ProxySettingsTab) << u"Connection"_s;
    QTest::newRow("folders") << int(PreferencesDialog::FolderMonitoringTab) << u"Watched Folders"_s;
    QTest::newRow("fields") << int(PreferencesDialog::MetadataFieldsTab) << u"Document Details"_s;
    QTest::newRow("zotero") << int(PreferencesDialog::ZoteroSettingsTab) << u"Zotero"_s;
    QTest::newRow("bibtex") << int(PreferencesDialog::BibtexSettingsTab) << u"BibTeX"_s;
    // Anything else leaves the page that was shown.
    QTest::newRow("unknown") << 7 << u"File Organizer"_s;
    QTest::newRow("negative") << -1 << u"File Organizer"_s;
}

void TestPreferencesDialog::tabsSelectTheirPages()
{
    QFETCH(int, tab);
    QFETCH(QString, page);

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Position 2 is the File Organizer page. No valid row expects that page, so each of those has
    // to move, and the rows with unknown values show that nothing moved.
    dialog.tabWidget()->setCurrentIndex(2);
    dialog.selectTab(PreferencesDialog::Tab(tab));
    QCOMPARE(dialog.tabWidget()->tabText(dialog.tabWidget()->currentIndex()), page);
}

void TestPreferencesDialog::okWithoutChangesOnlyCloses()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    SignalRecorder signals_(&dialog);
    dialog.show();
    QVERIFY(!dialog.hasChanges());
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
    button(dialog, QDialogButtonBox::Ok)->click();
    // The "saved" signal comes even when there was nothing to store; it tells that the save went
    // through, not that a value changed.
    QCOMPARE(signals_.take(), QStringList { u"saved"_s });
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPreferencesDialog::pagesShownInAnyOrderSaveTheirEdits_data()
{
    // Each row lists the pages in the order in which they are visited and edited.
    QTest::addColumn<QList<int>>("tabs");

    QTest::newRow("in tab order") << QList<int> { PreferencesDialog::MetadataFieldsTab,
        PreferencesDialog::BibtexSettingsTab, PreferencesDialog::ZoteroSettingsTab,
        PreferencesDialog::ProxySettingsTab };
    QTest::newRow("backwards") << QList<int> { PreferencesDialog::ProxySettingsTab,
        PreferencesDialog::ZoteroSettingsTab, PreferencesDialog::BibtexSettingsTab,
        PreferencesDialog::MetadataFieldsTab };
    QTest::newRow("connection alone") << QList<int> { PreferencesDialog::ProxySettingsTab };
    QTest::newRow("bibtex, then details") << QList<int> { PreferencesDialog::BibtexSettingsTab,
        PreferencesDialog::MetadataFieldsTab };
}

// Each page is edited right after it is first shown; the pages never shown keep what is stored,
// and the save goes in its own order whatever the order of the pages.
void TestPreferencesDialog::pagesShownInAnyOrderSaveTheirEdits()
{
    QFETCH(QList<int>, tabs);

    Settings *settings = Settings::global();
    // The stored field list is not reset between rows, so a tick saved by an earlier row is still
    // there. The list before the edits is therefore the thing to compare with, not a fixed number.
    const QList<FieldDescriptor> fieldsBefore
        = FieldDescriptor::userFieldsForType(Document::Generic);
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.show();
    // Stays empty when the row does not visit the fields page, and so also decides which check is
    // made at the end.
    std::optional<Document::Field> ticked;
    for (int tab : std::as_const(tabs)) {
        dialog.selectTab(PreferencesDialog::Tab(tab));
        switch (tab) {
        case PreferencesDialog::MetadataFieldsTab: {
            FieldsListModel *model = dialog.findChild<FieldsForm *>()->fieldsModel();
            // Ticks the first field that is not ticked yet and stops there. The row's UserRole
            // data tells which field it is, to look for it in the stored list later.
            for (int row = 0; row < model->rowCount() && !ticked; ++row) {
                const QModelIndex index = model->index(row);
                if (index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked) {
                    ticked = index.data(Qt::UserRole).value<Document::Field>();
                    QVERIFY(model->setData(index, Qt::Checked, Qt::CheckStateRole));
                }
            }
            // Fails here if all fields were ticked already, since then there would be no edit to
            // save.
            QVERIFY(ticked);
            break;
        }
        case PreferencesDialog::BibtexSettingsTab:
            dialog.findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s)->setChecked(false);
            break;
        case PreferencesDialog::ZoteroSettingsTab:
            dialog.findChild<QLineEdit *>(u"zoteroPath"_s)->setText(u"/elsewhere/zotero.sqlite"_s);
            break;
        case PreferencesDialog::ProxySettingsTab:
            // Changes the user name while the proxy type stays at NoProxy, so the page has a
            // change to save without needing a server.
            dialog.findChild<QLineEdit *>(u"usernameField"_s)->setText(u"ada"_s);
            break;
        }
    }

    // Attached after the edits, so the list holds just what the save itself sends.
    SignalRecorder signals_(&dialog);
    button(dialog, QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
    // The expected order is fixed, whatever the visiting order: the row "backwards" goes to the
    // connection, Zotero, BibTeX and fields pages and still expects fields, zotero, proxy, saved.
    // The BibTeX edit adds no name of its own.
    QStringList expected;
    if (tabs.contains(PreferencesDialog::MetadataFieldsTab))
        expected << u"fields"_s;
    if (tabs.contains(PreferencesDialog::ZoteroSettingsTab))
        expected << u"zotero"_s;
    if (tabs.contains(PreferencesDialog::ProxySettingsTab))
        expected << u"proxy"_s;
    expected << u"saved"_s;
    QCOMPARE(signals_.take(), expected);

    // init() stored true and the edit unticks the box, so the value is false exactly when the row
    // visited the BibTeX page.
    QCOMPARE(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool(),
        !tabs.contains(PreferencesDialog::BibtexSettingsTab));
    QCOMPARE(settings->value(Settings::Zotero_SqliteFilePath).toString(),
        tabs.contains(PreferencesDialog::ZoteroSettingsTab) ? u"/elsewhere/zotero.sqlite"_s
                                                            : u"/nowhere/zotero.sqlite"_s);
    QVERIFY(!settings->value(Settings::Zotero_SyncEnabled).toBool());
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyUser).toString(),
        tabs.contains(PreferencesDialog::ProxySettingsTab) ? u"ada"_s : QString());
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(), u"NoProxy"_s);
    QList<Document::Field> fieldsAfter;
    for (const FieldDescriptor &descriptor : FieldDescriptor::userFieldsForType(Document::Generic))
        fieldsAfter << descriptor.field();
    // Without a tick the page was not edited, and the number of stored fields must be the same as
    // before.
    if (ticked) {
        QVERIFY(fieldsAfter.contains(*ticked));
    } else {
        QCOMPARE(fieldsAfter.size(), fieldsBefore.size());
    }
}

// The pages not chosen yet are made one by one once the dialog is on screen, each showing what
// is stored, and are no change to save.
void TestPreferencesDialog::pagesNotChosenAreReadOnceOnScreen()
{
    // These values differ from those set by init(), so a page that failed to read the settings
    // would not match by chance.
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"proxy.example.org"_s);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, 3128);
    settings->setValue(Settings::Bibtex_EscapeSpecialChars, false);

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.show();
    // The server field is on the last page. Once it is found, the checks below expect the other
    // pages to be there as well, without waiting again.
    QTRY_VERIFY(dialog.findChild<QLineEdit *>(u"serverField"_s));
    // Making the pages in the background must not move the user away from the first one.
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    QCOMPARE(dialog.findChild<QLineEdit *>(u"serverField"_s)->text(), u"proxy.example.org"_s);
    QVERIFY(!dialog.findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s)->isChecked());
    QCOMPARE(dialog.findChild<QLineEdit *>(u"zoteroPath"_s)->text(), u"/nowhere/zotero.sqlite"_s);
    QVERIFY(dialog.findChild<FieldsForm *>());
    QVERIFY(dialog.findChild<FolderMonitorForm *>());
    QVERIFY(dialog.findChild<OrganizerForm *>(u"fileOrganizerForm"_s));
    // Filling the widgets from the settings sets off their change signals too; this must not count
    // as an edit.
    QVERIFY(!dialog.hasChanges());

    SignalRecorder signals_(&dialog);
    button(dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(signals_.take(), QStringList { u"saved"_s });
    // Saving with all pages made but none edited leaves the stored server as it was.
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyServer).toString(), u"proxy.example.org"_s);
}

void TestPreferencesDialog::saveOrderWithARefusingZoteroPage_data()
{
    QTest::addColumn<bool>("zoteroReadable");
    QTest::addColumn<QStringList>("firstOk");
    // Holds the signals of a second OK, which is clicked only in the refusing row; the other row
    // ends before it.
    QTest::addColumn<QStringList>("secondOk");

    // The refused page stored the import as off: the window is told, so that it stops following.
    QTest::newRow("zotero refuses: the rest waits for the next OK")
        << false << QStringList { u"zotero"_s } << QStringList { u"proxy"_s, u"saved"_s };
    QTest::newRow("zotero accepts: all in one")
        << true << QStringList { u"zotero"_s, u"proxy"_s, u"saved"_s } << QStringList();
}

void TestPreferencesDialog::saveOrderWithARefusingZoteroPage()
{
    QFETCH(bool, zoteroReadable);
    QFETCH(QStringList, firstOk);
    QFETCH(QStringList, secondOk);

    // The folder exists but this file does not, so following the library with this path must be
    // refused.
    QString zotero = m_dir.filePath(u"missing.sqlite"_s);
    if (zoteroReadable) {
        zotero = m_dir.filePath(u"zotero.sqlite"_s);
        SqliteDatabase database;
        QVERIFY(database.open(zotero, SqliteDatabase::ReadWrite | SqliteDatabase::Create));
        // A version table with a single row for "userdata" is all the database needs here for the
        // page to accept it.
        QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE version (schema TEXT, version INT)"_s));
        QVERIFY(SqliteUtils::exec(&database, u"INSERT INTO version VALUES ('userdata', 120)"_s));
    }

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.show();
    dialog.selectTab(PreferencesDialog::ZoteroSettingsTab);
    dialog.findChild<QLineEdit *>(u"zoteroPath"_s)->setText(zotero);
    // A key press switches the group box the way a user does and makes it send clicked(), which
    // setChecked() would not. The import was stored as off by init(), so one press turns it on.
    QTest::keyClick(dialog.findChild<QGroupBox *>(u"zoteroSync"_s), Qt::Key_Space);
    dialog.selectTab(PreferencesDialog::ProxySettingsTab);
    // Position 1 is the HTTP proxy, which needs a server; without the next line the dialog would
    // not allow OK.
    dialog.findChild<QComboBox *>(u"proxyTypeField"_s)->setCurrentIndex(1);
    dialog.findChild<QLineEdit *>(u"serverField"_s)->setText(u"proxy.example.org"_s);
    dialog.selectTab(PreferencesDialog::BibtexSettingsTab);
    dialog.findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s)->setChecked(false);
    QVERIFY(button(dialog, QDialogButtonBox::Apply)->isEnabled());

    SignalRecorder signals_(&dialog);
    Settings *settings = Settings::global();
    {
        // Lives for this one click. The second OK below runs without it, as no warning may appear
        // there.
        WarningCatcher warnings;
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(warnings.count, zoteroReadable ? 0 : 1);
    }
    // In the refusing row the list ends at "zotero": there is no "saved", as the save stopped
    // halfway.
    QCOMPARE(signals_.take(), firstOk);
    QCOMPARE(settings->value(Settings::Zotero_SyncEnabled).toBool(), zoteroReadable);
    // The path is stored in both rows. Only following the library is turned off when the file
    // cannot be used.
    QCOMPARE(settings->value(Settings::Zotero_SqliteFilePath).toString(), zotero);
    // The pages after the Zotero page are saved only once it let the save go on.
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(),
        zoteroReadable ? u"HttpProxy"_s : u"NoProxy"_s);
    // The box was unticked before OK, so a value that is still true shows that the BibTeX page was
    // not saved.
    QCOMPARE(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool(), !zoteroReadable);
    QCOMPARE(dialog.isVisible(), !zoteroReadable);
    if (zoteroReadable)
        return;

    // The refusal also took the tick out on the page. The next OK therefore no longer asks for the
    // missing file and can save the remaining pages.
    QVERIFY(!dialog.findChild<QGroupBox *>(u"zoteroSync"_s)->isChecked());
    button(dialog, QDialogButtonBox::Ok)->click();
    // "zotero" does not come again: that page was stored by the first OK and has no change left.
    QCOMPARE(signals_.take(), secondOk);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(), u"HttpProxy"_s);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyServer).toString(), u"proxy.example.org"_s);
    QCOMPARE(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool(), false);
    QVERIFY(!dialog.isVisible());
}

void TestPreferencesDialog::applyNeverCloses()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    SignalRecorder signals_(&dialog);
    dialog.show();
    dialog.selectTab(PreferencesDialog::ProxySettingsTab);
    dialog.findChild<QLineEdit *>(u"usernameField"_s)->setText(u"ada"_s);
    // Selecting a page is no change; the edit of the user name is what makes Apply available.
    QVERIFY(button(dialog, QDialogButtonBox::Apply)->isEnabled());
    button(dialog, QDialogButtonBox::Apply)->click();
    QCOMPARE(signals_.take(), QStringList({ u"proxy"_s, u"saved"_s }));
    QVERIFY(dialog.isVisible());
    // What was applied is now stored, so nothing is left and the button goes off again.
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
    QCOMPARE(Settings::global()->value(Settings::QuilleryWeb_ProxyUser).toString(), u"ada"_s);
}

// The file organizer's forms report changes while they are filled in: reading the settings again,
// as each opening does, must not leave Apply on with nothing to save.
void TestPreferencesDialog::reloadingWithAnOrganizerLeavesNothingToApply()
{
    // Declared before the dialog, so that it is destroyed after it; the dialog is handed a pointer
    // to it.
    Organizer organizer(Settings::global());
    PreferencesDialog dialog(nullptr, nullptr, &organizer, nullptr, nullptr);
    dialog.show();
    // The form has to exist before the buttons are checked, as it is the one that reports changes
    // while being filled.
    QTRY_VERIFY(dialog.findChild<OrganizerForm *>(u"fileOrganizerForm"_s));
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
    dialog.reject();
    // Reads the settings into forms that already exist, unlike the first showing, which creates
    // them.
    dialog.reloadSettings();
    dialog.show();
    QVERIFY(!dialog.hasChanges());
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
}

void TestPreferencesDialog::refusedOkDoesNotCloseALaterApply_data()
{
    // The two ways to move on after a refused OK: closing the dialog with Cancel, or reading the
    // settings again while it stays open.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("reload");

    QTest::newRow("cancelled") << true << false;
    QTest::newRow("reloaded") << false << true;
}

// An OK means "save, then close". When the save is refused, the wish to close must be dropped, or
// the next Apply that succeeds would close the dialog in its place.
void TestPreferencesDialog::refusedOkDoesNotCloseALaterApply()
{
    QFETCH(bool, cancel);
    QFETCH(bool, reload);

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.show();
    dialog.selectTab(PreferencesDialog::ZoteroSettingsTab);
    // The missing file together with the ticked import makes the Zotero page refuse the save.
    dialog.findChild<QLineEdit *>(u"zoteroPath"_s)->setText(m_dir.filePath(u"missing.sqlite"_s));
    QTest::keyClick(dialog.findChild<QGroupBox *>(u"zoteroSync"_s), Qt::Key_Space);
    {
        WarningCatcher warnings;
        button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(warnings.count, 1);
    }
    QVERIFY(dialog.isVisible());

    if (cancel)
        button(dialog, QDialogButtonBox::Cancel)->click();
    if (reload)
        dialog.reloadSettings();
    // Brings the dialog back after Cancel. In the other row it is still open and this changes
    // nothing.
    dialog.show();
    dialog.selectTab(PreferencesDialog::ProxySettingsTab);
    dialog.findChild<QLineEdit *>(u"usernameField"_s)->setText(u"ada"_s);
    QVERIFY(button(dialog, QDialogButtonBox::Apply)->isEnabled());
    // No catcher is needed: the refusal has unticked the import, so this save does not warn again.
    button(dialog, QDialogButtonBox::Apply)->click();
    QCOMPARE(Settings::global()->value(Settings::QuilleryWeb_ProxyUser).toString(), u"ada"_s);
    // The point of the test: the save went through this time, and the dialog still stays open.
    QVERIFY(dialog.isVisible());
}

void TestPreferencesDialog::reopeningAfterCancelLeavesNothingToSave_data()
{
    // The page that is edited and then abandoned; each of the three has its own way of being
    // changed in the test.
    QTest::addColumn<int>("tab");

    QTest::newRow("bibtex") << int(PreferencesDialog::BibtexSettingsTab);
    QTest::newRow("zotero") << int(PreferencesDialog::ZoteroSettingsTab);
    QTest::newRow("watched folders") << int(PreferencesDialog::FolderMonitoringTab);
}

void TestPreferencesDialog::reopeningAfterCancelLeavesNothingToSave()
{
    QFETCH(int, tab);

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.show();
    dialog.selectTab(PreferencesDialog::Tab(tab));
    switch (tab) {
    case PreferencesDialog::BibtexSettingsTab:
        dialog.findChild<QLineEdit *>(u"pathEdit"_s)->setText(u"/tmp/elsewhere"_s);
        break;
    case PreferencesDialog::ZoteroSettingsTab:
        dialog.findChild<QLineEdit *>(u"zoteroPath"_s)->setText(u"/elsewhere"_s);
        break;
    default: {
        DirModelCheckable *model = dialog.findChild<FolderMonitorForm *>()->folderModel();
        // Ticks the temporary folder because the model can have an index only for a folder that
        // exists.
        QVERIFY(model->setData(model->index(m_dir.path()), Qt::Checked, Qt::CheckStateRole));
        break;
    }
    }
    // Leaves the edited page first: Apply has to stay on, since changes on any page count and not
    // just those on the page in view.
    dialog.selectTab(PreferencesDialog::GeneralTab);
    QVERIFY(button(dialog, QDialogButtonBox::Apply)->isEnabled());

    // Escape, then open again the way the main window does: reload, then show.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    dialog.reloadSettings();
    dialog.show();
    QVERIFY(!dialog.hasChanges());
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
    SignalRecorder signals_(&dialog);
    button(dialog, QDialogButtonBox::Ok)->click();
    // If the abandoned edit were still pending, OK would store it now, after the user had given it
    // up.
    QCOMPARE(signals_.take(), QStringList { u"saved"_s });
}

void TestPreferencesDialog::invalidProxyBlocksOkAndApply()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.selectTab(PreferencesDialog::ProxySettingsTab);
    auto *type = dialog.findChild<QComboBox *>(u"proxyTypeField"_s);
    // The server was emptied by init(), so choosing a proxy type makes the settings incomplete at
    // once. Both saving buttons go off, but the user can still cancel.
    type->setCurrentIndex(1);
    QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
    QVERIFY(button(dialog, QDialogButtonBox::Cancel)->isEnabled());
    dialog.findChild<QLineEdit *>(u"serverField"_s)->setText(u"proxy.example.org"_s);
    QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(button(dialog, QDialogButtonBox::Apply)->isEnabled());
    dialog.findChild<QLineEdit *>(u"serverField"_s)->clear();
    QVERIFY(!button(dialog, QDialogButtonBox::Ok)->isEnabled());
    // The server is still empty here. Without a proxy none is needed, so the settings are valid
    // again.
    type->setCurrentIndex(0);
    QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
}

void TestPreferencesDialog::bibtexSyncTellsTheDetailsEditor()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    SignalRecorder signals_(&dialog);
    dialog.selectTab(PreferencesDialog::BibtexSettingsTab);
    dialog.findChild<QCheckBox *>(u"enableBibtexSyncingBox"_s)->setChecked(true);
    // Cancel keeps the document types' fields as they were.
    dialog.reject();
    // value(0) gives a default descriptor when the list is empty, so the check also works for a
    // type without stored fields.
    QVERIFY(FieldDescriptor::userFieldsForType(Document::Book).value(0).field()
        != Document::CitationKeyField);
    // The dialog was rejected but its settings were not read again, so the tick is still on the
    // page and is saved now.
    dialog.saveSettings();
    // The BibTeX page has no signal of its own. Turning the syncing on puts the citation key first
    // in the document types' fields, so the editor is told through "fields".
    QCOMPARE(signals_.take(), QStringList({ u"fields"_s, u"saved"_s }));
    QCOMPARE(FieldDescriptor::userFieldsForType(Document::Book).value(0).field(),
        Document::CitationKeyField);
}

// Ticks kept by answering Save when the page's type changes are stored at once: the details
// editor is told then, as the page has nothing left to save on OK.
void TestPreferencesDialog::fieldsSavedOnATypeSwitchReachTheDetailsEditor()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.selectTab(PreferencesDialog::MetadataFieldsTab);
    auto *form = dialog.findChild<FieldsForm *>();
    QVERIFY(form);
    FieldsListModel *model = form->fieldsModel();
    // Remembered now, because the model moves on to another type when the combo box changes.
    const Document::Type type = model->type();
    std::optional<Document::Field> ticked;
    for (int row = 0; row < model->rowCount() && !ticked; ++row) {
        const QModelIndex index = model->index(row);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked) {
            ticked = index.data(Qt::UserRole).value<Document::Field>();
            QVERIFY(model->setData(index, Qt::Checked, Qt::CheckStateRole));
        }
    }
    QVERIFY(ticked);
    SignalRecorder signals_(&dialog);
    // Has to be queued before the combo box is changed: setCurrentIndex() does not return while
    // the question is open. The timer then fires in the event loop of the box and clicks Save
    // there.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Save)->click();
    });
    auto *combo = dialog.findChild<QComboBox *>(u"typeCombo"_s);
    // Picks a position that differs from the current one, 1 when it is 0 and otherwise 0, so the
    // type is sure to change.
    combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
    QVERIFY(form->fieldsModel()->type() != type);
    QList<Document::Field> stored;
    // Asks for the old type, since the tick belongs to it and not to the type now shown.
    for (const FieldDescriptor &descriptor : FieldDescriptor::userFieldsForType(type))
        stored << descriptor.field();
    QVERIFY(stored.contains(*ticked));
    // There is no "saved", as neither OK nor Apply was used.
    QCOMPARE(signals_.take(), QStringList({ u"fields"_s }));
    // Stores an empty list for the type, so that the tick does not carry over into later tests.
    FieldDescriptor::setUserFieldsForType(type, {});
}

// The account page loads with the dialog; when the dialog is opened again its page loads again
// only once the dialog is on screen.
void TestPreferencesDialog::accountPageReloadsOnceShown()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    auto *view = engineView(dialog.findChild<QWidget *>(u"quotaInformation"_s));
    QVERIFY(view);
    // The failed load gives way to the offline page: only the account page's loads count. The
    // view has settled once a page, the account's or the offline one, has come in.
    int started = 0;
    bool settled = false;
    connect(view->page(), &QWebEnginePage::loadingChanged, this,
        [&started, &settled](const QWebEngineLoadingInfo &info) {
            // Worked out anew at each report: a start or a failure sets it to false and a
            // successful load to true. It is therefore true only while the latest report is a
            // success.
            settled = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus
                && info.url().path().contains(u"quotaInformation"_s))
                ++started;
        });
    QTRY_COMPARE_WITH_TIMEOUT(started, 1, 30000); // the web engine starts its processes first
    dialog.show();
    // Gives a second, unwanted load time to start; comparing at once would pass before it could be
    // noticed.
    QTest::qWait(200);
    QCOMPARE(started, 1);

    // The engine reports no start of its own for a load that begins while another still runs,
    // as the first does for seconds on a busy machine: the next one is counted after it.
    QTRY_VERIFY_WITH_TIMEOUT(settled, 30000);
    dialog.hide();
    // Asked for while the dialog is hidden, so the load has to be put off: the count stays at 1
    // until the dialog is shown.
    dialog.reloadSettings();
    QTest::qWait(200);
    QCOMPARE(started, 1);
    // The account view is on the General page. Selecting another page shows that the reload
    // depends on the dialog being on screen, not on that page being in view.
    dialog.selectTab(PreferencesDialog::ProxySettingsTab);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(started, 2, 30000);
    QTest::qWait(200);
    // The postponed reload must run once and not again.
    QCOMPARE(started, 2);
}

// What the X server shows, not a rendering of the widgets: the first showing must paint without
// waiting for input, and keep its native window while the account page's web view swaps its
// render widget for the loaded page.
void TestPreferencesDialog::firstShowingPaintsOnScreen()
{
    // The test reads pixels back from the X server, which the other platform plugins do not offer.
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs a real display");
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    auto *view = engineView(dialog.findChild<QWidget *>(u"quotaInformation"_s));
    // Attached before the dialog is shown. The test does not rely on which outcome comes; it waits
    // for either a failure or ready content.
    QSignalSpy failed(view, &WebView::pageLoadingFailed);
    QSignalSpy ready(view, &WebView::contentReady);
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Kept for the end: if Qt had to create the native window again, the id would be different.
    const WId shownWith = dialog.winId();
    // An unpainted window comes out black on screen, so less than half black is taken as painted.
    // Nothing is clicked or typed meanwhile, as input could set off the painting that is being
    // tested.
    QTRY_VERIFY_WITH_TIMEOUT(blackShareOnScreen(dialog) < 0.5, 5000);
    // No service here: the page fails and gives way to its offline page, from another process.
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() + ready.count() > 0, 25000);
    // After a failure the offline page is a load of its own. Its end is awaited, so that the next
    // look at the screen comes after the view has changed pages.
    if (!failed.isEmpty()) {
        const qsizetype before = finished.count();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > before, 10000);
    }
    // The same check after the page has come in, as the swap inside the view could leave the
    // window black again.
    QTRY_VERIFY_WITH_TIMEOUT(blackShareOnScreen(dialog) < 0.5, 5000);
    QCOMPARE(dialog.winId(), shownWith);
    // Keeps a picture of the final state beside the test program; the test does not depend on it
    // being written.
    dialog.windowHandle()->screen()->grabWindow(dialog.winId()).save(
        QCoreApplication::applicationDirPath() + u"/preferences-first-showing.png"_s);
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_PreferencesDialog.moc"
