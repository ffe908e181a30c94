/*
 * Checks the page that picks, creates, deletes and edits abbreviation lists, working on real list
 * files in a temporary folder. Before each test a new store and page are built over one built-in
 * and one user list. The tests then drive the page through child widgets found by object name, and
 * read the results back from the store, the files, the global settings and the event log that
 * store and page share. A modal dialog blocks the call that opens it, so its answer has to be
 * armed before the step that triggers it.
 */
#include <localData/AbbreviationsStore.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <ui/dialogs/PublicationAbbreviationsWidget.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Keeps the events of the page.
class AbbreviationsPageLog : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    // Returns int rather than the iterator difference type, so that QCOMPARE can compare it with
    // plain int literals.
    int countOf(Event::Type type) const
    {
        return int(std::count_if(events.cbegin(), events.cend(),
            [type](const Event &event) { return event.type() == type; }));
    }
    QList<Event> events;
};

namespace {

// Creates the parent folders first, since opening a file does not. An existing file is truncated,
// and the contents are flushed when the QFile goes out of scope, so callers can read the file at
// once. A failed QVERIFY leaves only this helper, not the test that called it.
void writeListFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Answers the next modal dialog of type T that comes up with handle, from the event loop.
template <typename T> void whenModal(std::function<void(T *)> handle)
{
    // Polls every 20 ms, because the dialog's own event loop is what runs while the caller is
    // blocked. The timer stays armed until a modal widget of type T is active, so arm it only
    // where such a dialog is expected; one of another type is ignored.
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopping before the call makes handle run once, even if it enters an event loop
            // itself. The timer owns the connection whose lambda is running here, so it is deleted
            // later and not on the spot.
            timer->stop();
            timer->deleteLater();
            handle(modal);
        }
    });
    timer->start();
}

// Enters each name in turn into the name dialog; a null name cancels it.
void answerNameDialog(QStringList names, QStringList *prompts)
{
    // The lambda is mutable because it takes names from its own copy of the list. prompts is
    // shared by the whole chain of dialogs and must outlive it; its size is the number of prompts
    // seen so far.
    whenModal<QInputDialog>([names, prompts](QInputDialog *dialog) mutable {
        prompts->append(dialog->labelText());
        // The second prompt, the one after a refused name, is also saved as a picture next to the
        // test program. The result of save is ignored, so a failure there does not fail the test,
        // and a later run of the same step overwrites the picture.
        if (prompts->size() == 2) {
            dialog->grab().save(
                QCoreApplication::applicationDirPath() + u"/abbreviations-new-list-again.png"_s);
        }
        const QString name = names.takeFirst();
        // Arms the answer to the following prompt before this one closes. With bad.name, Default,
        // Botany the first call enters bad.name and leaves Default and Botany to the next, which
        // leaves Botany to the last; then the list is empty and nothing more is armed.
        if (!names.isEmpty())
            answerNameDialog(names, prompts);
        if (name.isNull()) {
            dialog->reject();
        } else {
            dialog->setTextValue(name);
            dialog->accept();
        }
    });
}

// Stores the text before the click, as the box may be gone once it is answered. The box must offer
// the given standard button, because button() returns null for one it does not have. text is
// written from the event loop and must still exist then.
void answerMessageBox(QMessageBox::StandardButton button, QString *text)
{
    whenModal<QMessageBox>([button, text](QMessageBox *box) {
        *text = box->text();
        box->button(button)->click();
    });
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row. Lists created or deleted in one row are therefore not there in the next, while the
// global settings do carry over unless init sets them.
class TestPublicationAbbreviationsWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listNames_data();
    void listNames();
    void opensOnTheListInUse();
    void creatingAList_data();
    void creatingAList();
    void listThatCannotBeWrittenIsReported();
    void deletingAListUsesTheEntryAbove();
    void includePeriods();
    void contextMenu_data();
    void contextMenu();
    void editsReachTheFileOnSave();
    void editsThatCannotBeSavedAreReported();
    void copyPutsTheSelectedCellsOnTheClipboard();

private:
    QStringList comboTexts() const;
    // The members are destroyed in reverse order: page, store, log, then the folder. Each thus
    // outlives those declared after it that point to it or use its files.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_user;
    AbbreviationsPageLog m_log;
    std::unique_ptr<AbbreviationsStore> m_store;
    std::unique_ptr<PublicationAbbreviationsWidget> m_widget;
    // Owned by the page, so it is valid only between init and cleanup.
    QComboBox *m_citeUsing = nullptr;
};

void TestPublicationAbbreviationsWidget::initTestCase()
{
    // Sends the standard paths to test locations. This and the application names come before the
    // first use of the global settings, so that what the tests write stays apart from a user's own
    // data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_PublicationAbbreviationsWidget"_s);
}

// A built-in list "Default" and a user list "Zoology", with "Default" in use.
void TestPublicationAbbreviationsWidget::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_user = m_root->filePath(u"user/publicationAbbreviations"_s);
    const QString bundled = m_root->filePath(u"share/publicationAbbreviations"_s);
    writeListFile(bundled + u"/Default.txt"_s, "Journal of Physics\tJ. Phys.\n");
    writeListFile(m_user + u"/Zoology.txt"_s, "Journal of Zoology\tJ. Zool.\n");
    // The includePeriods test leaves this setting off, so it is put back before the store and page
    // are made.
    Settings::global()->setValue(Settings::View_CitationStyleIncludePeriods, true);
    m_store = std::make_unique<AbbreviationsStore>(&m_log);
    m_store->setListsDirectories(m_user, bundled);
    m_store->setCurrentList(u"Default"_s);
    // Drops what the setup recorded, so the counts in the tests start at zero. The page is built
    // after this, which lets a test see whether merely opening it records something.
    m_log.events.clear();
    m_widget
        = std::make_unique<PublicationAbbreviationsWidget>(m_store.get(), nullptr, &m_log, nullptr);
    m_citeUsing = m_widget->findChild<QComboBox *>(u"citeUsingCombo"_s);
    QVERIFY(m_citeUsing);
}

void TestPublicationAbbreviationsWidget::cleanup()
{
    // The page goes first because it was given a pointer to the store.
    m_widget.reset();
    m_store.reset();
}

QStringList TestPublicationAbbreviationsWidget::comboTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_citeUsing->count(); ++i)
        texts.append(m_citeUsing->itemText(i));
    return texts;
}

void TestPublicationAbbreviationsWidget::listNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters, digits, blank, hyphen, underscore") << u"My List-2_b"_s << true;
    // The two sides of the length limit: 128 characters pass, 129 do not.
    QTest::newRow("128 characters") << QString(128, u'a') << true;
    QTest::newRow("129 characters") << QString(129, u'a') << false;
    QTest::newRow("dot") << u"my.list"_s << false;
    QTest::newRow("non-ASCII letter") << u"Café"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u" "_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    // A name is taken only in its exact case: Default and Zoology are refused, DEFAULT and zoology
    // pass. The fixed entry Full Journal Name is no list, so its text is free.
    QTest::newRow("built-in list") << u"Default"_s << false;
    QTest::newRow("user list") << u"Zoology"_s << false;
    QTest::newRow("user list in other case") << u"zoology"_s << true;
    QTest::newRow("built-in list in other case") << u"DEFAULT"_s << true;
    QTest::newRow("the full names entry") << u"Full Journal Name"_s << true;
}

void TestPublicationAbbreviationsWidget::listNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(m_widget->validFilename(name), valid);
}

// The page opens on the library's publications, with the list in use chosen; only user lists
// can be deleted.
void TestPublicationAbbreviationsWidget::opensOnTheListInUse()
{
    auto *filter = m_widget->findChild<QComboBox *>(u"filterCombo"_s);
    auto *remove = m_widget->findChild<QPushButton *>(u"deleteListButton"_s);
    QVERIFY(filter && remove);
    QCOMPARE(filter->currentText(), u"Only Publications in My Library"_s);
    QCOMPARE(m_store->filter(), AbbreviationsStore::OnlyUsedInLibrary);
    QCOMPARE(comboTexts(),
        (QStringList { u"Full Journal Name"_s, u"Default"_s, u"Zoology"_s, u"New List..."_s }));
    QCOMPARE(m_citeUsing->currentText(), u"Default"_s);
    QVERIFY(!remove->isEnabled());

    // The entries are 0 Full Journal Name, 1 Default, 2 Zoology and 3 New List..., so this picks
    // the user list. The choice must reach both the store and the saved setting.
    m_citeUsing->setCurrentIndex(2);
    QCOMPARE(m_store->currentList(), u"Zoology"_s);
    QCOMPARE(Settings::global()->value(Settings::View_PublicationAbbreviationsList).toString(),
        u"Zoology"_s);
    QVERIFY(remove->isEnabled());
    // Full Journal Name means that no list is in use, so the store's current list becomes empty
    // and there is nothing to delete.
    m_citeUsing->setCurrentIndex(0);
    QCOMPARE(m_store->currentList(), QString());
    QVERIFY(!remove->isEnabled());

    // A stored list that no longer exists: no entry, full journal names.
    m_store->setCurrentList(u"Gone"_s);
    // A second page on the same store, because the check for a missing list is made while a page
    // is being built. It also clears the store's current list.
    PublicationAbbreviationsWidget other(m_store.get(), nullptr, &m_log, nullptr);
    QCOMPARE(other.findChild<QComboBox *>(u"citeUsingCombo"_s)->currentIndex(), -1);
    QCOMPARE(m_store->currentList(), QString());
}

void TestPublicationAbbreviationsWidget::creatingAList_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("inUse");
    // Number of times the name dialog has to come up, one for each answer.
    QTest::addColumn<int>("prompts");
    QTest::newRow("trimmed name") << QStringList { u"  Botany  "_s } << u"Botany"_s << 1;
    // The dot makes bad.name invalid and Default is already taken, so only the third answer
    // creates a list.
    QTest::newRow("invalid, then valid")
        << QStringList { u"bad.name"_s, u"Default"_s, u"Botany"_s } << u"Botany"_s << 3;
    QTest::newRow("a name with a blank")
        << QStringList { u"Plant Ecology"_s } << u"Plant Ecology"_s << 1;
    // The null string cancels the dialog, so Default stays in use after one prompt.
    QTest::newRow("cancelled") << QStringList { QString() } << u"Default"_s << 1;
    QTest::newRow("invalid, then cancelled")
        << QStringList { u"bad.name"_s, QString() } << u"Default"_s << 2;
}

// "New List..." asks for a name until it is valid; the new list is written and used at once,
// a cancelled one leaves the list in use.
void TestPublicationAbbreviationsWidget::creatingAList()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, inUse);
    QFETCH(int, prompts);
    QStringList shown;
    answerNameDialog(answers, &shown);
    // Choosing the last entry, New List..., opens the dialog inside this call. It returns once all
    // the prompts are answered, so the checks below need no waiting.
    m_citeUsing->setCurrentIndex(m_citeUsing->count() - 1);

    QCOMPARE(shown.size(), prompts);
    QCOMPARE(shown.first(), u"Enter a name for your list:"_s);
    // The first prompt only asks for a name; the one after a refused name also states the rules.
    if (prompts > 1)
        QVERIFY(shown.at(1).contains(u"maximum of 128 characters"_s));
    QCOMPARE(m_store->currentList(), inUse);
    QCOMPARE(m_citeUsing->currentText(), inUse);
    const bool created = inUse != u"Default"_s;
    // Holds for the cancelled rows too: inUse is then Default, whose file lies in the built-in
    // folder and not in the user's.
    QCOMPARE(QFile::exists(m_user + u'/' + inUse + u".txt"_s), created);
    QCOMPARE(m_log.countOf(Event::PublicationAbbreviationsListCreated), created ? 1 : 0);
    if (created) {
        // The new list goes after the existing user lists, not in alphabetical order: Botany comes
        // after Zoology.
        QCOMPARE(comboTexts(),
            (QStringList {
                u"Full Journal Name"_s, u"Default"_s, u"Zoology"_s, inUse, u"New List..."_s }));
        QVERIFY(m_widget->findChild<QPushButton *>(u"deleteListButton"_s)->isEnabled());
    }
}

// A list file that cannot be written: a warning names the list, and the list in use stays.
void TestPublicationAbbreviationsWidget::listThatCannotBeWrittenIsReported()
{
    // A folder with the name of the list's file makes writing fail whatever the user's file
    // permissions are.
    QVERIFY(QDir().mkpath(m_user + u"/Botany.txt"_s));
    QStringList shown;
    QString warning;
    // Both answers are armed together. They do not get in each other's way, since each waits for
    // its own type of dialog: the name dialog comes first, then the warning.
    answerNameDialog({ u"Botany"_s }, &shown);
    answerMessageBox(QMessageBox::Ok, &warning);
    m_citeUsing->setCurrentIndex(m_citeUsing->count() - 1);
    QVERIFY(warning.startsWith(u"There was a problem creating the list 'Botany'<p>"_s));
    QVERIFY(warning.contains(u"support"_s));
    QCOMPARE(m_store->currentList(), u"Default"_s);
    QCOMPARE(m_citeUsing->currentText(), u"Default"_s);
    QCOMPARE(m_citeUsing->findText(u"Botany"_s), -1);
    QCOMPARE(m_log.countOf(Event::PublicationAbbreviationsListCreated), 0);
}

void TestPublicationAbbreviationsWidget::deletingAListUsesTheEntryAbove()
{
    auto *remove = m_widget->findChild<QPushButton *>(u"deleteListButton"_s);
    // Entry 2 is Zoology, the only user list and so the only one with the delete button enabled.
    m_citeUsing->setCurrentIndex(2);
    QString question;

    answerMessageBox(QMessageBox::Cancel, &question);
    remove->click();
    QCOMPARE(question, u"Are you sure you want to delete 'Zoology'?"_s);
    QVERIFY(QFile::exists(m_user + u"/Zoology.txt"_s));
    QCOMPARE(m_store->currentList(), u"Zoology"_s);

    // The same click again, now confirmed. Entry 2 is gone, so the page falls back to entry 1,
    // Default.
    answerMessageBox(QMessageBox::Ok, &question);
    remove->click();
    QVERIFY(!QFile::exists(m_user + u"/Zoology.txt"_s));
    QCOMPARE(
        comboTexts(), (QStringList { u"Full Journal Name"_s, u"Default"_s, u"New List..."_s }));
    QCOMPARE(m_citeUsing->currentText(), u"Default"_s);
    QCOMPARE(m_store->currentList(), u"Default"_s);
    QCOMPARE(m_log.countOf(Event::PublicationAbbreviationsListDeleted), 1);
}

void TestPublicationAbbreviationsWidget::includePeriods()
{
    auto *periods = m_widget->findChild<QCheckBox *>(u"includePeriodsCheckBox"_s);
    QVERIFY(periods && periods->isChecked());
    QCOMPARE(m_log.countOf(Event::SettingChanged), 0); // opening records nothing
    periods->click();
    QVERIFY(!m_store->includePeriods());
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyleIncludePeriods).toBool(), false);
    QCOMPARE(m_log.countOf(Event::SettingChanged), 1);
    // The periods are dropped when the abbreviation is read: the file has J. Phys. and the store
    // returns J Phys.
    QCOMPARE(m_store->abbreviation(u"Journal of Physics"_s, u"Default"_s), u"J Phys"_s);
}

void TestPublicationAbbreviationsWidget::contextMenu_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("editable");
    // Column 0 holds the journal name and column 1 an abbreviation; -1 stands for a point under
    // the last row, where no menu may open.
    QTest::newRow("journal name") << 0 << true << false;
    QTest::newRow("abbreviation") << 1 << true << true;
    QTest::newRow("below the rows") << -1 << false << false;
}

void TestPublicationAbbreviationsWidget::contextMenu()
{
    QFETCH(int, column);
    QFETCH(bool, shown);
    QFETCH(bool, editable);
    m_widget->findChild<QComboBox *>(u"filterCombo"_s)->setCurrentIndex(0);
    m_widget->resize(642, 428);
    m_widget->show();
    // Cell rectangles and the viewport height are only dependable once the window is up and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    auto *table = m_widget->findChild<QTableView *>(u"publicationAbbreviationsTableView"_s);
    auto *menu = m_widget->findChild<QMenu *>(u"abbreviationsContextMenu"_s);
    QVERIFY(table && menu);
    QVERIFY(table->model()->rowCount() > 0);
    // Both points are in viewport coordinates, which is what the signal carries for a scroll area.
    // The point without a cell is 3 pixels above the bottom edge, so the rows must not fill the
    // table at the size set above.
    const QPoint at = column < 0 ? QPoint(5, table->viewport()->height() - 3)
                                 : table->visualRect(table->model()->index(0, column)).center();
    // Emitted directly in place of a right click. The menu is checked straight afterwards, so it
    // has to open without blocking.
    Q_EMIT table->customContextMenuRequested(at);
    QCOMPARE(menu->isVisible(), shown);
    if (shown) {
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.at(0)->isVisible());
        // The second action is for editable cells, so it is hidden on a journal name.
        QCOMPARE(actions.at(1)->isVisible(), editable);
        menu->close();
    }
}

// Edits stay in memory until the page saves, which the dialog does when it closes.
void TestPublicationAbbreviationsWidget::editsReachTheFileOnSave()
{
    m_widget->findChild<QComboBox *>(u"filterCombo"_s)->setCurrentIndex(0);
    auto *table = m_widget->findChild<QTableView *>(u"publicationAbbreviationsTableView"_s);
    QAbstractItemModel *model = table->model();
    int zoology = -1;
    // Finds the list's column by its header, so the test does not depend on the order of the
    // lists. Column 0 is the journal name and is skipped.
    for (int column = 1; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == u"Zoology"_s)
            zoology = column;
    }
    QVERIFY(zoology > 0);
    QVERIFY(model->setData(model->index(0, zoology), u"Abbr."_s));
    QFile file(m_user + u"/Zoology.txt"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Abbr."));
    // An open QFile cannot be opened again; closing it lets the second open read the saved
    // contents from the start.
    file.close();
    m_widget->saveChanges();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Abbr."));
}

// The list's file cannot be replaced (a folder stands in its place): closing the dialog says so,
// and the edit is still there for the next save.
void TestPublicationAbbreviationsWidget::editsThatCannotBeSavedAreReported()
{
    m_widget->findChild<QComboBox *>(u"filterCombo"_s)->setCurrentIndex(0);
    QAbstractItemModel *model
        = m_widget->findChild<QTableView *>(u"publicationAbbreviationsTableView"_s)->model();
    int zoology = -1;
    for (int column = 1; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == u"Zoology"_s)
            zoology = column;
    }
    QVERIFY(zoology > 0);
    QVERIFY(model->setData(model->index(0, zoology), u"Abbr."_s));
    const QString path = m_user + u"/Zoology.txt"_s;
    // Replaces the file by a folder only after the edit, so it is the save that fails and not the
    // loading or the edit.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));

    QString warning;
    answerMessageBox(QMessageBox::Ok, &warning);
    m_widget->saveChanges();
    QVERIFY2(warning.contains(u"could not be saved"_s), qPrintable(warning));

    // Once the file can be written, the next save writes the edit (and shows nothing, which
    // would hold the test here).
    QVERIFY(QDir(path).removeRecursively());
    // The file is restored with its old contents, so finding the edit in it afterwards proves that
    // the page had kept it and wrote it now.
    writeListFile(path, "Journal of Zoology\tJ. Zool.\n");
    m_widget->saveChanges();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Abbr."));
}

void TestPublicationAbbreviationsWidget::copyPutsTheSelectedCellsOnTheClipboard()
{
    m_widget->findChild<QComboBox *>(u"filterCombo"_s)->setCurrentIndex(0);
    auto *table = m_widget->findChild<QTableView *>(u"publicationAbbreviationsTableView"_s);
    QAbstractItemModel *model = table->model();
    int physics = -1;
    // Looks the row up by journal name, as the order of the rows is not part of this test.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == u"Journal of Physics"_s)
            physics = row;
    }
    QVERIFY(physics >= 0);
    // Selects two neighbouring cells of one row, the name and its abbreviation in Default. Copying
    // joins them with a tab, like a line of a list file.
    table->selectionModel()->select(
        QItemSelection(model->index(physics, 0), model->index(physics, 1)),
        QItemSelectionModel::ClearAndSelect);
    m_widget->findChild<QAction *>(u"copyAbbreviationAction"_s)->trigger();
    QCOMPARE(QApplication::clipboard()->text(), u"Journal of Physics\tJ. Phys."_s);
}

// Supplies main with a QApplication, which the widgets, the clipboard and the dialog timers need.
// The moc file is included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestPublicationAbbreviationsWidget)
#include "tst_PublicationAbbreviationsWidget.moc"
