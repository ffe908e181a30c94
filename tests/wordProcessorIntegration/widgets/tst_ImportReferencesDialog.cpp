/*
 * Checks the import dialog against a store on disk: its wording, its layout, the targets each
 * radio button offers, and the confirmation. initTestCase opens one store in a temporary directory
 * and adds folders and two shared groups, which all tests share; init then builds and shows a
 * fresh dialog before each test and cleanup drops it. A click on OK is answered by importConfirmed
 * with the chosen target, and the dialog stays busy until the test calls accept or presses Escape.
 * A test that adds a folder to the store has to remove it again.
 */
#include <wordProcessorIntegration/widgets/ImportReferencesDialog.h>

#include "LibraryTestSupport.h"

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/ProfileDataDir.h>

#include <common/SandboxedTestMain.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

class TestImportReferencesDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { m_dialog.reset(); }

    void explanation_data();
    void explanation();
    void everyLineIsShownWhole_data();
    void everyLineIsShownWhole();
    void targetsFollowTheMode();
    void okWaitsBusyUntilAccepted();
    void newFolderIsMadeOncePerConfirmation();
    void blankFolderNameCannotBeConfirmed();
    void noSharedGroupConfirmsNoTarget();
    void closeButtonLeavesDialogOpen();

private:
    // Finds a widget of the dialog by its objectName. The name must match to the letter, the
    // spelling of "exisitingFolderRadio" included, as findChild returns null for an unknown name.
    template <typename T> T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QString::fromLatin1(name));
    }
    QStringList comboTexts() const
    {
        QStringList texts;
        const auto *combo = child<QComboBox>("folderComboBox");
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
    // On the button's indicator: a press beside its text misses it.
    void choose(const char *radioName) const
    {
        auto *radio = child<QRadioButton>(radioName);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    }
    QPushButton *okButton() const
    {
        return child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    QList<Group *> allGroups() const
    {
        return { m_store->libraryGroup(), m_lab.get(), m_club.get() };
    }

    // Members are destroyed from last to first, so the dialog goes before the groups it lists, the
    // groups before their store, and the store before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalDataStore> m_store;
    std::unique_ptr<SharedGroup> m_lab;
    std::unique_ptr<SharedGroup> m_club;
    std::unique_ptr<ImportReferencesDialog> m_dialog;
};

void TestImportReferencesDialog::initTestCase()
{
    registerLibraryTypes();
    QVERIFY(m_dir.isValid());
    m_store = openLibraryStore(m_dir.filePath(u"library"_s));
    QVERIFY(m_store->isOpen());
    LibraryGroup *library = m_store->libraryGroup();
    {
        const DataStore::Transaction transaction(m_store.get());
        auto *growth = new Folder(u"Growth"_s, library, library, m_store.get()); // owned by library
        // Seeds sits below Growth, so the library has three folders but only two at the top level;
        // targetsFollowTheMode relies on this to show that nested folders aren't offered.
        new Folder(u"Seeds"_s, growth, growth, m_store.get()); // owned by growth
        new Folder(u"Form"_s, library, library, m_store.get()); // owned by library
    }
    QCOMPARE(library->topLevelFolders().size(), 2);
    m_lab = std::make_unique<SharedGroup>(u"Lab"_s, library, nullptr, m_store.get());
    m_club = std::make_unique<SharedGroup>(u"Club"_s, library, nullptr, m_store.get());
}

void TestImportReferencesDialog::cleanupTestCase()
{
    // The path is asked for while the store is still there, since ProfileDataDir is built from it;
    // the groups go before the store they were made with.
    const QString profileDir = ProfileDataDir(m_store.get()).dirPath();
    m_club.reset();
    m_lab.reset();
    m_store.reset();
    // An empty path would make QDir mean the current directory, and removeRecursively would delete
    // that.
    if (!profileDir.isEmpty())
        QDir(profileDir).removeRecursively();
}

// Runs before each data row as well. The dialog has to be shown because the tests click its
// widgets and check isVisible, which is false for children of a hidden window.
void TestImportReferencesDialog::init()
{
    m_dialog = std::make_unique<ImportReferencesDialog>();
    m_dialog->setNumberOfDocuments(3);
    m_dialog->setGroups(allGroups());
    m_dialog->show();
}

void TestImportReferencesDialog::explanation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1
                         << u"This document contains a reference which isn't in your library.\n\n"
                            "You must import it for Quillery to format your citations."_s;
    // Zero takes the plural wording too. This text ends with a line break that the singular text
    // lacks, and the comparison is exact.
    const QString plural = u"This document contains %1 references which aren't in your library."
                           "\n\nYou must import them for Quillery to format your citations.\n"_s;
    QTest::newRow("none") << 0 << plural.arg(0);
    QTest::newRow("two") << 2 << plural.arg(2);
}

void TestImportReferencesDialog::explanation()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    m_dialog->setNumberOfDocuments(count);
    QCOMPARE(child<QLabel>("label")->text(), text);
}

// The explanation wraps at the dialog's fixed width; the dialog is as tall as the wrapped text
// needs, and no line below it is squeezed: the radio buttons' texts were cut at their feet.
void TestImportReferencesDialog::everyLineIsShownWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("busy");
    QTest::newRow("one") << 1 << false;
    QTest::newRow("many") << 7 << false;
    QTest::newRow("many, busy") << 7 << true;
}

void TestImportReferencesDialog::everyLineIsShownWhole()
{
    QFETCH(int, count);
    QFETCH(bool, busy);
    m_dialog->setNumberOfDocuments(count);
    m_dialog->setGroups(allGroups());
    // The click on OK shows the progress bar, which takes room in the layout; this row checks that
    // the other lines keep theirs.
    if (busy)
        QTest::mouseClick(okButton(), Qt::LeftButton);
    // Layout changes are applied through posted events, so the heights are only final once those
    // have run.
    QCoreApplication::processEvents();
    auto *label = child<QLabel>("label");
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
        qPrintable(u"%1 < %2"_s.arg(label->height()).arg(label->heightForWidth(label->width()))));
    for (const char *name : { "exisitingFolderRadio", "newFolderRadio", "sharedGroupRadio" }) {
        auto *radio = child<QRadioButton>(name);
        QVERIFY2(radio->height() >= radio->sizeHint().height(),
            qPrintable(u"%1: %2 < %3"_s.arg(QString::fromLatin1(name))
                           .arg(radio->height())
                           .arg(radio->sizeHint().height())));
    }
    for (const char *name : { "folderComboBox", "buttonBox" }) {
        auto *widget = child<QWidget>(name);
        QVERIFY2(widget->height() >= widget->sizeHint().height(), name);
    }
    m_dialog->grab().save(QDir::current().filePath(
        u"import-references-dialog-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))
            .replace(u", "_s, u"-"_s)));
}

// Only the library's top-level folders are offered; the combo box starts at its first item
// whenever the mode changes.
void TestImportReferencesDialog::targetsFollowTheMode()
{
    QVERIFY(child<QRadioButton>("exisitingFolderRadio")->isChecked());
    QCOMPARE(child<QLabel>("importLabel")->text(), u"Import to:"_s);
    QCOMPARE(comboTexts(), (QStringList { u"My Library"_s, u"Growth"_s, u"Form"_s }));
    QCOMPARE(m_dialog->chosenFilter(), m_store->libraryGroup());

    choose("sharedGroupRadio");
    QCOMPARE(child<QLabel>("importLabel")->text(), u"Import to shared group:"_s);
    QCOMPARE(comboTexts(), (QStringList { u"Lab"_s, u"Club"_s }));
    child<QComboBox>("folderComboBox")->setCurrentIndex(1);
    QCOMPARE(m_dialog->chosenFilter(), m_club.get());

    // A click on the radio button that is already checked changes no mode, so the test goes by way
    // of another one. The choice of Club is forgotten and Lab, the first item, is chosen again.
    choose("exisitingFolderRadio");
    choose("sharedGroupRadio");
    QCOMPARE(m_dialog->chosenFilter(), m_lab.get());

    choose("newFolderRadio");
    QVERIFY(child<QComboBox>("folderComboBox")->isHidden());
    QVERIFY(child<QLineEdit>("folderLineEdit")->isVisible());
    // The proposed name is selected, so typing replaces it; blankFolderNameCannotBeConfirmed
    // builds on this.
    QCOMPARE(child<QLineEdit>("folderLineEdit")->selectedText(), u"New Folder"_s);

    // Asked again while the library is chosen, the combo box is built anew.
    choose("exisitingFolderRadio");
    child<QComboBox>("folderComboBox")->setCurrentIndex(2);
    m_dialog->setGroups(allGroups());
    QCOMPARE(child<QComboBox>("folderComboBox")->currentText(), u"My Library"_s);
}

void TestImportReferencesDialog::okWaitsBusyUntilAccepted()
{
    QSignalSpy confirmed(m_dialog.get(), &ImportReferencesDialog::importConfirmed);
    QSignalSpy rejected(m_dialog.get(), &QDialog::rejected);
    // Index 0 is the library itself, so index 1 is its first top-level folder, Growth.
    child<QComboBox>("folderComboBox")->setCurrentIndex(1);
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.first().at(0).value<Filter *>(),
        m_store->libraryGroup()->topLevelFolders().first());
    // OK doesn't close the dialog: it shows progress and disables the buttons, so a second click
    // can't confirm again until accept or a rejection ends the busy state.
    QVERIFY(m_dialog->isVisible());
    QVERIFY(child<QWidget>("progressBar")->isVisible());
    QVERIFY(!child<QDialogButtonBox>("buttonBox")->isEnabled());
    m_dialog->grab().save(QDir::current().filePath(u"import-references-dialog.png"_s));

    m_dialog->accept();
    QVERIFY(m_dialog->isHidden());
    QVERIFY(child<QWidget>("progressBar")->isHidden());
    QVERIFY(child<QDialogButtonBox>("buttonBox")->isEnabled());
    QVERIFY(rejected.isEmpty());

    // Escape rejects, also while busy.
    m_dialog->show();
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(m_dialog->isHidden());
    QVERIFY(child<QDialogButtonBox>("buttonBox")->isEnabled());
}

void TestImportReferencesDialog::newFolderIsMadeOncePerConfirmation()
{
    LibraryGroup *library = m_store->libraryGroup();
    const QList<Folder *> before = library->topLevelFolders();
    choose("newFolderRadio");
    // Choosing the mode makes no folder yet.
    QCOMPARE(library->topLevelFolders().size(), before.size());
    child<QLineEdit>("folderLineEdit")->clear();

    QTest::keyClicks(child<QLineEdit>("folderLineEdit"), u"Cited"_s);
    QSignalSpy confirmed(m_dialog.get(), &ImportReferencesDialog::importConfirmed);
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    auto *folder = qobject_cast<Folder *>(confirmed.first().at(0).value<Filter *>());
    QVERIFY(folder);
    QCOMPARE(folder->name(), u"Cited"_s);
    // Asked before the folders are counted: were chosenFilter to make a folder on each call, the
    // count would be one too high.
    QCOMPARE(m_dialog->chosenFilter(), folder);
    QCOMPARE(library->topLevelFolders().size(), before.size() + 1);
    QVERIFY(library->topLevelFolders().contains(folder));
    m_dialog->accept();
    // The store is shared with the other tests, which expect just Growth and Form at the top
    // level. The dialog is done with the folder by now.
    delete folder;
}

void TestImportReferencesDialog::blankFolderNameCannotBeConfirmed()
{
    const int before = int(m_store->libraryGroup()->topLevelFolders().size());
    choose("newFolderRadio");
    QVERIFY(okButton()->isEnabled());
    // The blank replaces the selected "New Folder", so the name consists of one blank and not of
    // the proposal with a blank added.
    QTest::keyClick(child<QLineEdit>("folderLineEdit"), Qt::Key_Space);
    QVERIFY(!okButton()->isEnabled());
    QCOMPARE(m_dialog->chosenFilter(), nullptr);
    QCOMPARE(int(m_store->libraryGroup()->topLevelFolders().size()), before);
}

void TestImportReferencesDialog::noSharedGroupConfirmsNoTarget()
{
    m_dialog->setGroups({ m_store->libraryGroup() });
    choose("sharedGroupRadio");
    QVERIFY(comboTexts().isEmpty());
    QSignalSpy confirmed(m_dialog.get(), &ImportReferencesDialog::importConfirmed);
    // OK stays available with an empty combo box and confirms with a null target, so receivers of
    // importConfirmed have to expect null.
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.first().at(0).value<Filter *>(), nullptr);
}

void TestImportReferencesDialog::closeButtonLeavesDialogOpen()
{
    // QWidget::close returns false when the close event is refused. Escape still ends the dialog,
    // as okWaitsBusyUntilAccepted shows.
    QVERIFY(!m_dialog->close());
    QVERIFY(m_dialog->isVisible());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestImportReferencesDialog)
#include "tst_ImportReferencesDialog.moc"
