/*
 * Runs OrganizerPreferencesController against a page of real group boxes and forms, built by
 * OrganizerPage. The tests prepare an Organizer on an in-memory store, build the page, which loads
 * itself from that Organizer, change the widgets and call saveSettings(). Results are read from
 * the store's "Organiser/..." keys, from the controller's signals and modified state, and from the
 * questions and warnings the page collects. Both callbacks are replaced by lambdas, so no dialog
 * waits for a user.
 */
#include <ui/preferences/OrganizerFolderForm.h>
#include <ui/preferences/OrganizerForm.h>
#include <ui/preferences/OrganizerPreferencesController.h>

#include <organizer/Organizer.h>

#include <shared/Settings.h>

#include <common/MapSettingStore.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The File Organizer tab as the preferences dialog lays it out.
struct OrganizerPage
{
    // Comes first because the initialisers below use it as parent, and it is destroyed last for
    // the same reason.
    QWidget page;
    QGroupBox *storage = new QGroupBox(u"Organize my files"_s, &page); // owned by page
    QGroupBox *folderSort = new QGroupBox(u"Sort files into subfolders"_s, &page); // by page
    QGroupBox *rename = new QGroupBox(u"Rename document files"_s, &page); // owned by page
    OrganizerFolderForm *folderForm = new OrganizerFolderForm(storage); // owned by storage
    OrganizerForm *folderSortForm = new OrganizerForm(folderSort, {}); // owned by folderSort
    OrganizerForm *fileForm = new OrganizerForm(rename, {}); // owned by rename
    // The order of the arguments differs from that of the members: rename comes before folderSort,
    // and fileForm before folderSortForm. The types are the same, so a swap would still compile.
    // As the last of the objects declared here, the controller is destroyed before the widgets it
    // was given.
    OrganizerPreferencesController controller { storage, rename, folderSort, folderForm, fileForm,
        folderSortForm, &page };
    QStringList questions;
    QStringList warnings;
    // The reply to each confirmation; a test that does not set it declines.
    bool answer = false;

    explicit OrganizerPage(Organizer *organizer)
    {
        auto *layout = new QVBoxLayout(&page); // owned by page
        // A group box made checkable starts out checked, hence the explicit setChecked(false);
        // what the tests see checked then comes from loadSettings(). Qt disables the contents of
        // an unchecked box, so each form follows the box around it.
        for (QGroupBox *box : { storage, folderSort, rename }) {
            box->setCheckable(true);
            box->setChecked(false);
            box->setFlat(true);
            layout->addWidget(box);
        }
        (new QVBoxLayout(storage))->addWidget(folderForm); // owned by storage
        (new QVBoxLayout(folderSort))->addWidget(folderSortForm); // owned by folderSort
        (new QVBoxLayout(rename))->addWidget(fileForm); // owned by rename
        // Captures this, so the page has to stay at its address. It is built in place in each test
        // and cannot be copied, since it holds a QWidget by value.
        controller.setConfirmation([this](const QString &text) {
            questions.append(text);
            return answer;
        });
        controller.setWarning([this](const QString &text) { warnings.append(text); });
        // The organizer must be set before loading, as its stored values fill the page.
        controller.setOrganizer(organizer);
        controller.loadSettings();
    }
};

} // namespace

class TestOrganizerPreferencesController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void freshInstallation();
    void typingAFolderShowsItInTheFolderExample();
    void newFolderWithFilesNeedsConfirmation_data();
    void newFolderWithFilesNeedsConfirmation();
    void folderNoFileCanBeMadeInIsRefused_data();
    void folderNoFileCanBeMadeInIsRefused();
    void filingOffKeepsTheStepsChoices_data();
    void filingOffKeepsTheStepsChoices();
    void loadingAndSavingWithoutEditsWritesNothing();
    void folderStoredIsTheOneShown_data();
    void folderStoredIsTheOneShown();

private:
    // Shared by all the tests and kept until the test object goes. Whatever a data row creates in
    // it is still there for the rows after it, unlike the settings, which init() renews.
    QTemporaryDir m_dir;
    MapSettingStore m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Organizer> m_organizer;
};

void TestOrganizerPreferencesController::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failure in initTestCase() keeps the other tests from running, so they can rely on the
    // folder.
    QVERIFY(m_dir.isValid());
}

void TestOrganizerPreferencesController::init()
{
    // Goes first, because it points to the Settings object that the assignment below destroys.
    m_organizer.reset();
    m_store.values.clear();
    m_settings = std::make_unique<Settings>(&m_store);
    m_organizer = std::make_unique<Organizer>(m_settings.get());
}

void TestOrganizerPreferencesController::freshInstallation()
{
    OrganizerPage page(m_organizer.get());
    QVERIFY(!page.storage->isChecked());
    QVERIFY(!page.rename->isEnabled());
    // The form shows the folder without a trailing "/", so the default is cleaned before
    // comparing.
    QCOMPARE(
        page.folderForm->currentPath(), QDir::cleanPath(Organizer::defaultOrganizerLocation()));
    QVERIFY(!page.folderForm->tidyButton()->isEnabled());
    QCOMPARE(page.fileForm->scheme(), u"%a - %y - %t"_s);
    QCOMPARE(page.folderSortForm->scheme(), u"%a/%p"_s);
    // Showing the defaults on an empty store must not look like an edit.
    QVERIFY(!page.controller.isChanged());
    // A disabled form shows the open-folder words without a link.
    QVERIFY(page.folderForm->findChild<QLabel *>(u"openFolderLink"_s)->text().startsWith(u"<u>"_s));
    // Turning filing on enables the folder form, which makes the words a real link, and it counts
    // as a change to be saved.
    page.storage->setChecked(true);
    QVERIFY(page.folderForm->findChild<QLabel *>(u"openFolderLink"_s)->text().startsWith(u"<a "_s));
    QVERIFY(page.rename->isEnabled());
    QVERIFY(page.controller.isChanged());
    page.page.resize(640, 420);
    page.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.page));
    // Leaves a picture of the page beside the test program. The result of save() is not checked,
    // so a folder that cannot be written to does not fail the test.
    page.page.grab().save(QCoreApplication::applicationDirPath() + u"/organizer-page.png"_s);
}

void TestOrganizerPreferencesController::typingAFolderShowsItInTheFolderExample()
{
    OrganizerPage page(m_organizer.get());
    QSignalSpy modified(&page.controller, &OrganizerPreferencesController::isModifiedChanged);
    // The example follows the text at once, before anything is saved.
    page.folderForm->locationEdit()->setText(u"/data/lib"_s);
    QCOMPARE(
        page.folderSortForm->exampleLabel()->text(), u"/data/lib/<b>Author</b>/<b>Journal</b>/"_s);
    QVERIFY(page.controller.isChanged());
    QVERIFY(!modified.isEmpty());
    // The same folder with a trailing "/" must give the same example, not
    // "/data/lib//<b>Author</b>".
    page.folderForm->locationEdit()->setText(u"/data/lib/"_s);
    QCOMPARE(
        page.folderSortForm->exampleLabel()->text(), u"/data/lib/<b>Author</b>/<b>Journal</b>/"_s);
}

void TestOrganizerPreferencesController::newFolderWithFilesNeedsConfirmation_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");

    // content: what the chosen folder holds ("" nothing there, "dir" an empty folder, else the
    // entry made in it; "=file" makes the chosen path a file itself).
    QTest::newRow("nothing there") << QString() << false << false << true;
    QTest::newRow("empty folder") << u"dir"_s << false << false << true;
    // Hidden entries do not count as content, so no question is asked.
    QTest::newRow("only hidden files") << u".hidden"_s << false << false << true;
    QTest::newRow("a file at the path") << u"=file"_s << false << false << true;
    QTest::newRow("a file in it, refused") << u"paper.pdf"_s << false << true << false;
    // The trailing "/" makes the test create a folder instead of a file. A subfolder alone is
    // enough to raise the question.
    QTest::newRow("a folder in it, confirmed") << u"sub/"_s << true << true << true;
}

void TestOrganizerPreferencesController::newFolderWithFilesNeedsConfirmation()
{
    QFETCH(QString, content);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);

    // Named after the data row, so each row has a path of its own in the shared folder, such as
    // ".../empty folder". For "nothing there" the path is not created.
    const QString path = m_dir.path() + u'/' + QString::fromLatin1(QTest::currentDataTag());
    if (content == u"=file"_s) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(path));
        if (content.endsWith(u'/')) {
            QVERIFY(QDir(path).mkdir(content));
        } else if (content != u"dir"_s) {
            QFile file(path + u'/' + content);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    // An earlier location makes the typed path a new one, and gives the refused save a value that
    // must survive.
    m_organizer->setOrganizerLocation(m_dir.path() + u"/old"_s);
    m_organizer->setCopyToCollectionEnabled(true);
    OrganizerPage page(m_organizer.get());
    page.answer = answer;
    QSignalSpy savedSignal(&page.controller, &OrganizerPreferencesController::savedSettings);
    page.folderForm->locationEdit()->setText(QDir::toNativeSeparators(path));
    // Makes the refusal visible in a second setting: had the page been written in part,
    // RenameEnabled would read true although the folder was declined.
    page.rename->setChecked(true);

    page.controller.saveSettings();
    QCOMPARE(page.questions.size(), asked ? 1 : 0);
    // The question names the folder in single quotes, without the "/" that the stored location
    // ends in.
    if (asked)
        QVERIFY(page.questions.constFirst().contains(u"'%1'"_s.arg(path)));
    // Locations are stored with a trailing "/", whether or not they were set with one: ".../old"
    // reads back as ".../old/".
    QCOMPARE(m_store.values.value(u"Organiser/OrganiserLocation"_s).toString(),
        saved ? path + u'/' : m_dir.path() + u"/old/"_s);
    QCOMPARE(m_store.values.value(u"Organiser/RenameEnabled"_s).toBool(), saved);
    // After a refusal the page still holds the edits, so it stays modified and savedSettings is
    // not emitted.
    QCOMPARE(page.controller.isChanged(), !saved);
    QCOMPARE(savedSignal.size(), saved ? 1 : 0);

    // Refused, the question comes again on the next save.
    if (!saved) {
        // The refusal is not remembered: the second save asks again, which makes two questions,
        // and the yes now stores the folder.
        page.answer = true;
        page.controller.saveSettings();
        QCOMPARE(page.questions.size(), 2);
        QCOMPARE(m_store.values.value(u"Organiser/OrganiserLocation"_s).toString(), path + u'/');
    }
}

void TestOrganizerPreferencesController::folderNoFileCanBeMadeInIsRefused_data()
{
    QTest::addColumn<bool>("filing");
    QTest::addColumn<bool>("refused");
    QTest::newRow("filing on") << true << true;
    // With filing off no file would go there, so the same folder is stored without a warning.
    QTest::newRow("filing off") << false << false;
}

void TestOrganizerPreferencesController::folderNoFileCanBeMadeInIsRefused()
{
    QFETCH(bool, filing);
    QFETCH(bool, refused);
    // Written with its trailing "/", so it can be compared directly with the stored value after a
    // refusal.
    const QString old = m_dir.path() + u"/old/"_s;
    m_organizer->setOrganizerLocation(old);
    m_organizer->setCopyToCollectionEnabled(true);
    OrganizerPage page(m_organizer.get());
    page.storage->setChecked(filing);
    // Not even root may make files there.
    const QString path = u"/proc/quillery-organised"_s;
    page.folderForm->locationEdit()->setText(path);

    page.controller.saveSettings();
    QCOMPARE(page.warnings.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY2(page.warnings.constFirst().contains(u"'%1'"_s.arg(path)),
            qPrintable(page.warnings.constFirst()));
    // A folder that cannot be used is refused outright; the user is not asked to confirm it.
    QVERIFY(page.questions.isEmpty());
    QCOMPARE(m_store.values.value(u"Organiser/OrganiserLocation"_s).toString(),
        refused ? old : path + u'/');
    QCOMPARE(page.controller.isChanged(), refused);

    // Another folder, and the page is saved.
    if (refused) {
        const QString other = m_dir.path() + u"/other"_s;
        page.folderForm->locationEdit()->setText(other);
        page.controller.saveSettings();
        // Still the one warning from the first attempt: the second folder is accepted, and the
        // page counts as unchanged again.
        QCOMPARE(page.warnings.size(), 1);
        QCOMPARE(m_store.values.value(u"Organiser/OrganiserLocation"_s).toString(), other + u'/');
        QVERIFY(!page.controller.isChanged());
    }
}

void TestOrganizerPreferencesController::filingOffKeepsTheStepsChoices_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("sort");

    QTest::newRow("both steps on") << true << true;
    QTest::newRow("only sorting") << false << true;
    QTest::newRow("only renaming") << true << false;
}

void TestOrganizerPreferencesController::filingOffKeepsTheStepsChoices()
{
    QFETCH(bool, rename);
    QFETCH(bool, sort);

    m_organizer->setOrganizerLocation(m_dir.path() + u"/lib"_s);
    m_organizer->setCopyToCollectionEnabled(true);
    // Neither pattern is the default, so a fall back to "%a - %y - %t" would show in the stored
    // value below.
    m_organizer->setOrganizeFileFormat(u"%t"_s);
    m_organizer->setOrganizeFolderFormat(u"%y"_s);
    OrganizerPage page(m_organizer.get());
    // Both steps must start checked, otherwise the rows that switch one off would not test a
    // change.
    QVERIFY(page.storage->isChecked() && page.rename->isChecked() && page.folderSort->isChecked());
    QVERIFY(page.folderForm->tidyButton()->isEnabled());
    QSignalSpy savedSignal(&page.controller, &OrganizerPreferencesController::savedSettings);
    page.rename->setChecked(rename);
    page.folderSort->setChecked(sort);

    // Filing off greys the steps out but keeps their own choices for when it is back on.
    page.storage->setChecked(false);
    // The step boxes are siblings of the storage box, not its children, so Qt does not disable
    // them along with it; the controller has to. Only isEnabled() changes, and isChecked() keeps
    // the choice.
    QVERIFY(!page.rename->isEnabled() && !page.folderSort->isEnabled());
    page.controller.saveSettings();
    QCOMPARE(m_store.values.value(u"Organiser/Enabled"_s).toBool(), false);
    QCOMPARE(m_store.values.value(u"Organiser/RenameEnabled"_s).toBool(), rename);
    QCOMPARE(m_store.values.value(u"Organiser/MoveEnabled"_s).toBool(), sort);
    QCOMPARE(m_store.values.value(u"Organiser/OrganiseFilesFormat"_s).toString(), u"%t"_s);
    // The settings were written, yet savedSettings is not emitted while filing is off. It comes
    // once further down, when the page is saved with filing on.
    QCOMPARE(savedSignal.size(), 0);

    // Loads the page again from the store, so the two checks below show that the choices survived
    // there and not just in the widgets.
    page.controller.loadSettings();
    QCOMPARE(page.rename->isChecked(), rename);
    QCOMPARE(page.folderSort->isChecked(), sort);
    page.storage->setChecked(true);
    page.controller.saveSettings();
    QCOMPARE(m_store.values.value(u"Organiser/Enabled"_s).toBool(), true);
    QCOMPARE(m_store.values.value(u"Organiser/RenameEnabled"_s).toBool(), rename);
    QCOMPARE(m_store.values.value(u"Organiser/MoveEnabled"_s).toBool(), sort);
    QCOMPARE(savedSignal.size(), 1);
}

void TestOrganizerPreferencesController::loadingAndSavingWithoutEditsWritesNothing()
{
    m_organizer->setOrganizerLocation(m_dir.path() + u"/lib"_s);
    OrganizerPage page(m_organizer.get());
    // A copy, not a reference, so any key added or changed by the save would show as a difference.
    // This includes defaults: a save without edits must not write them out.
    const auto before = m_store.values;
    page.controller.saveSettings();
    QCOMPARE(m_store.values, before);
    QVERIFY(page.questions.isEmpty());
}

void TestOrganizerPreferencesController::folderStoredIsTheOneShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // without the trailing "/"

    // Needs the application object, which exists by the time data functions run. m_dir has been
    // checked by then too.
    const QString applicationFolder = QCoreApplication::applicationDirPath();
    QTest::newRow("absolute") << m_dir.filePath(u"lib"_s) << m_dir.filePath(u"lib"_s);
    // A relative folder is taken from the application's folder, not from the current directory of
    // the process.
    QTest::newRow("relative") << u"papers/filed"_s << applicationFolder + u"/papers/filed"_s;
    // An emptied field means the default location, not an empty one.
    QTest::newRow("emptied") << QString() << QDir::cleanPath(Organizer::defaultOrganizerLocation());
}

// What the page stores, the organiser files into, and the page shows when opened again are one
// folder.
void TestOrganizerPreferencesController::folderStoredIsTheOneShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    m_organizer->setOrganizerLocation(m_dir.filePath(u"old"_s));
    m_organizer->setCopyToCollectionEnabled(true);
    OrganizerPage page(m_organizer.get());
    // Typed the way the platform writes paths, while the store and the comparisons use "/".
    page.folderForm->locationEdit()->setText(QDir::toNativeSeparators(typed));
    page.controller.saveSettings();
    QVERIFY(!page.controller.isChanged());
    QCOMPARE(m_organizer->organizerLocation(), stored + u'/');

    // A second page on the same organizer stands for reopening the dialog. It has only the stored
    // value to go by, so a typed "papers/filed" must now appear as the full path.
    OrganizerPage reopened(m_organizer.get());
    QCOMPARE(reopened.folderForm->currentPath(), stored);
    QCOMPARE(reopened.folderForm->locationEdit()->text(), QDir::toNativeSeparators(stored));
}

QTEST_MAIN(TestOrganizerPreferencesController)
#include "tst_OrganizerPreferencesController.moc"
