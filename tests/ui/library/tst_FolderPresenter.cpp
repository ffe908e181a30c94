/*
 * Drives the folder presenter through a sidebar view and its models, and checks where a selection,
 * a new name, a removal or a drop ends up. Tests select entries through the view or the presenter,
 * then compare the presenter's current filter with what the document list, the search presenter
 * and the header hold. Questions to the user mostly go to functions in the Sidebar that answer
 * from its members and record what was asked. The stored selection is in the global settings,
 * which outlive a Sidebar, so it is cleared between tests. Name editors may open late, so tests
 * poll for them.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"
#include <common/SandboxedTestMain.h>

#include <ui/dialogs/MyPublicationsWarning.h>
#include <ui/dialogs/SearchFilterPresenter.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FiltersViewEditDelegate.h>
#include <ui/library/FilterNameEdit.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>

#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/FolderSortModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/Folder.h>
#include <data/sidebar/FilterCollection.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SpacerEntry.h>
#include <data/sidebar/TemplateFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A small library in the sidebar tree with its presenter: My Library with the folders Alpha
// and Beta (Beta holds Child), a shared group, and the header, search presenter and actions
// that the main window would hand over. Questions are answered from lists.
struct Sidebar
{
    Sidebar()
    {
        store.setGroups({ &library, &team });
        // Made on the heap because removing a folder deletes it; a folder held as a member would
        // be destroyed a second time with the Sidebar.
        alpha = new Folder(u"Alpha"_s, &library, &folders, nullptr); // owned by folders
        beta = new Folder(u"Beta"_s, &library, &folders, nullptr); // owned by folders
        child = new Folder(u"Child"_s, beta, &folders, nullptr); // owned by folders
        for (Folder *folder : { alpha, beta, child })
            folder->setUuid(Quillery::Uuid::createUuid());
        model = std::make_unique<FiltersModel>(&store, &policy, nullptr);
        sortModel = new FolderSortModel(&window); // owned by the window
        sortModel->setSourceModel(model.get());
        view = new FiltersView(&window); // owned by the window
        view->setModel(sortModel);
        // There is no action delegate here, so the rows have only the text painter and the name
        // editor.
        view->setItemDelegate(new FiltersViewEditDelegate(nullptr, &render, view)); // view's
        header = new GroupSettingsWidget(&window); // owned by the window
        // The list holds the addresses of the members, so the loop can fill all five. The
        // presenter below receives the pointers by value and needs the actions to exist first.
        for (QAction **action : { &newFolder, &newGroup, &remove, &rename, &editSettings })
            *action = new QAction(&window); // owned by the window
        menu = new QMenu(&window); // owned by the window
        presenter = std::make_unique<FolderPresenter>(model.get(), sortModel, &documents, view,
            header, nullptr, &search, newFolder, newGroup, remove, rename, editSettings, menu,
            nullptr, nullptr, nullptr);
        // Label and proposed text are recorded before the answer is looked up, so a cancelled
        // question is recorded too. Answers are used up in order, and once the list is empty each
        // further question counts as cancelled.
        presenter->setTextQuestion([this](QWidget *, const QString &, const QString &label,
                                       const QString &text) -> std::optional<QString> {
            asked.append(label);
            proposed.append(text);
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
        presenter->setConfirmation([this](QWidget *, const QString &, const QString &text) {
            confirmations.append(text);
            return confirmAnswer;
        });
        view->expandAll();
        window.resize(300, 600);
        window.show();
    }

    // The model gives source indexes, but the view and its selection model work with those of the
    // sort model, so each index is mapped.
    QModelIndex indexOf(const Filter *filter) const
    {
        return sortModel->mapFromSource(model->index(filter));
    }
    // Moves the cursor and the selection together, as a click does. Tests that call select() on
    // the selection model instead leave the cursor where it was.
    void select(const Filter *filter)
    {
        view->selectionModel()->setCurrentIndex(
            indexOf(filter), QItemSelectionModel::ClearAndSelect);
    }
    // The new-folder row is found as a QObject descendant of the library; the result is null if
    // there is none.
    TemplateFilter *createFolderRow() const { return library.findChild<TemplateFilter *>(); }
    // Looks only at direct children of the library and compares case exactly, so Child, which is
    // inside Beta, is not found. Returns null without a match.
    Folder *folderNamed(const QString &name) const
    {
        for (Filter *filter : library.childFilters()) {
            auto *folder = qobject_cast<Folder *>(filter);
            if (folder && folder->data(Qt::EditRole).toString() == name)
                return folder;
        }
        return nullptr;
    }

    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    SharedGroup team { u"Team"_s, &library, nullptr, nullptr };
    // Declared after the groups, so the folders it still owns are deleted while the library they
    // belong to exists.
    QObject folders;
    Folder *alpha = nullptr;
    Folder *beta = nullptr;
    Folder *child = nullptr;
    DocumentCopyMovePolicy policy { nullptr };
    std::unique_ptr<FiltersModel> model;
    FolderDocumentsFilter documents;
    SearchFilterPresenter search;
    RichTextDelegate render;
    QSplitter window;
    FolderSortModel *sortModel = nullptr;
    FiltersView *view = nullptr;
    GroupSettingsWidget *header = nullptr;
    QAction *newFolder = nullptr;
    QAction *newGroup = nullptr;
    QAction *remove = nullptr;
    QAction *rename = nullptr;
    QAction *editSettings = nullptr;
    QMenu *menu = nullptr;
    // Declared after the window and the model, so it is destroyed before the view, the header, the
    // actions and the models it works on.
    std::unique_ptr<FolderPresenter> presenter;
    QStringList asked;
    QStringList proposed;
    QStringList answers;
    QStringList confirmations;
    bool confirmAnswer = true;
};

using Pick = std::function<Filter *(Sidebar &)>;

} // namespace

// Lets a QVariant carry a Pick, which the test tables need for their columns. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Pick)

class tst_FolderPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void selectionReachesTheDocumentList();
    void spacerPutsOldSelectionBack();
    void topLevelRowSelectsItsFirstChild();
    void heldBackWhileHeaderHasUnsavedSettings();
    void storedSelection_data();
    void storedSelection();
    void restoredAfterRestart();
    void newFolderNamedInPlace();
    void duplicateNameAsksAgain();
    void groupPlaceholderOpensTheGroupPageNotAnEditor_data();
    void groupPlaceholderOpensTheGroupPageNotAnEditor();
    void newFolderInsideSelectedFolder();
    void renameActionRenamesTheSelectedEntry();
    void deleteKey_data();
    void deleteKey();
    void removalChoosesNextSelection_data();
    void removalChoosesNextSelection();
    void removalQuestionNamesTheFolderAsWritten();
    void actionTexts();
    void dropOntoMyPublicationsAsks();
    void documentsTarget();
};

void tst_FolderPresenter::initTestCase()
{
    registerRecordTypes();
}

void tst_FolderPresenter::init()
{
    // Qt Test calls init() for each data row as well, so a folder written by one row cannot be
    // read back in the next.
    Settings::global()->remove(Settings::View_SelectedFolder);
}

// The selected entry reaches the document list, the search field and the window.
void tst_FolderPresenter::selectionReachesTheDocumentList()
{
    Sidebar sidebar;
    // Made after the Sidebar, so a selection made during setup is not counted.
    QSignalSpy selected(sidebar.presenter.get(), &FolderPresenter::filterSelected);
    sidebar.select(sidebar.alpha);
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.alpha);
    QCOMPARE(sidebar.documents.filterObject(), sidebar.alpha);
    QCOMPARE(sidebar.search.filter(), sidebar.alpha);
    QCOMPARE(sidebar.header->filter(), sidebar.alpha);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<Filter *>(), sidebar.alpha);

    // The returned index belongs to the sort model, as the view needs it. A null filter clears the
    // selection and returns an invalid index.
    QCOMPARE(sidebar.presenter->selectFilter(sidebar.child), sidebar.indexOf(sidebar.child));
    QCOMPARE(sidebar.documents.filterObject(), sidebar.child);
    QVERIFY(!sidebar.presenter->selectFilter(nullptr).isValid());
    QCOMPARE(sidebar.presenter->currentFilter(), nullptr);
}

void tst_FolderPresenter::spacerPutsOldSelectionBack()
{
    Sidebar sidebar;
    SpacerEntry *spacer = nullptr;
    for (Filter *filter : sidebar.model->topLevelFilters()) {
        if ((spacer = qobject_cast<SpacerEntry *>(filter)))
            break;
    }
    QVERIFY(spacer);
    sidebar.select(sidebar.alpha);
    QSignalSpy selected(sidebar.presenter.get(), &FolderPresenter::filterSelected);
    // Changes the selection without the cursor, so the presenter is tested on the selection change
    // alone.
    sidebar.view->selectionModel()->select(
        sidebar.indexOf(spacer), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.alpha);
    QCOMPARE(sidebar.documents.filterObject(), sidebar.alpha);
    // Neither the spacer nor the return to Alpha is announced, so listeners see no change at all.
    QCOMPARE(selected.count(), 0);
}

void tst_FolderPresenter::topLevelRowSelectsItsFirstChild()
{
    Sidebar sidebar;
    const QModelIndex library = sidebar.indexOf(&sidebar.library);
    QVERIFY(!library.parent().isValid());
    sidebar.view->selectionModel()->select(library, QItemSelectionModel::ClearAndSelect);
    // Row 0 of the sort model is the first child in display order, which need not be the first in
    // the source model. FiltersModel::filter() accepts the sort model's index here.
    const QModelIndex first = sidebar.sortModel->index(0, 0, library);
    QCOMPARE(sidebar.presenter->currentFilter(), FiltersModel::filter(first));
    QCOMPARE(sidebar.documents.filterObject(), FiltersModel::filter(first));
}

// A click elsewhere while the header's page has unsaved settings waits for the header.
void tst_FolderPresenter::heldBackWhileHeaderHasUnsavedSettings()
{
    Sidebar sidebar;
    sidebar.select(sidebar.alpha);
    // The method is called by name through the meta-object. invokeMethod() returns false if it
    // finds no such method, so the result is checked too.
    QVERIFY(QMetaObject::invokeMethod(sidebar.header, "setOptionsChanged", Q_ARG(bool, true)));
    QSignalSpy selected(sidebar.presenter.get(), &FolderPresenter::filterSelected);
    sidebar.view->selectionModel()->select(
        sidebar.indexOf(sidebar.beta), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.alpha);
    QCOMPARE(sidebar.documents.filterObject(), sidebar.alpha);
    // The request for Beta is not lost: the presenter stays on Alpha and remembers that a
    // selection is waiting.
    QVERIFY(sidebar.presenter->isSelectionPending());
    QCOMPARE(selected.count(), 0);

    QVERIFY(QMetaObject::invokeMethod(sidebar.header, "setOptionsChanged", Q_ARG(bool, false)));
    // Carries out the waiting selection. Only now may filterSelected be sent, once for Beta, after
    // a count of 0 during the wait.
    sidebar.presenter->changeFolder();
    QVERIFY(!sidebar.presenter->isSelectionPending());
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.beta);
    QCOMPARE(sidebar.documents.filterObject(), sidebar.beta);
    QCOMPARE(selected.count(), 1);
    // Nothing pending: nothing changes.
    sidebar.presenter->changeFolder();
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.beta);
}

void tst_FolderPresenter::storedSelection_data()
{
    // The column holds functions rather than entries because the Sidebar with the entries is built
    // later, in the test itself.
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<QString>("stored");
    QTest::newRow("folder") << Pick([](Sidebar &s) -> Filter * { return s.child; })
                            << u"/My Library/Beta/Child"_s;
    QTest::newRow("all documents")
        << Pick([](Sidebar &s) -> Filter * { return s.library.allDocumentsFilter(); })
        << QString();
    QTest::newRow("new-folder row")
        << Pick([](Sidebar &s) -> Filter * { return s.createFolderRow(); }) << QString();
    QTest::newRow("nothing selected") << Pick([](Sidebar &) -> Filter * { return nullptr; })
                                      << QString();
}

// Which entries are remembered, and which remove the key so that the next start uses "/".
void tst_FolderPresenter::storedSelection()
{
    QFETCH(Pick, pick);
    QFETCH(QString, stored);
    Sidebar sidebar;
    Filter *entry = pick(sidebar);
    sidebar.presenter->selectFilter(entry);
    // Puts a value there that matches no expected result, so the test fails if writeSettings()
    // leaves the key untouched.
    Settings::global()->setValue(Settings::View_SelectedFolder, u"/stale"_s);
    sidebar.presenter->writeSettings(nullptr);
    const QString value = Settings::global()->value(Settings::View_SelectedFolder).toString();
    // An empty column covers two results: a NoOpFilter is expected under its own path, anything
    // else as "/". With nothing selected, qobject_cast of null gives null, so this branch is taken
    // and entry->path() is not called on a null pointer.
    if (stored.isEmpty() && !qobject_cast<NoOpFilter *>(entry)) {
        QCOMPARE(value, u"/"_s);
    } else {
        QCOMPARE(value, entry->path());
        // The table gives only the beginning of the path, so this compares a prefix, while the
        // line above compares the whole path.
        if (!stored.isEmpty())
            QVERIFY2(value.startsWith(stored), qPrintable(value));
    }
}

void tst_FolderPresenter::restoredAfterRestart()
{
    {
        // The block destroys the first Sidebar before the second is built, as a restart would.
        // Only the global settings carry the selection across.
        Sidebar before;
        before.select(before.child);
        before.presenter->writeSettings(nullptr);
    }
    Sidebar after;
    // Drops any selection made during setup, so that Child can only come from readSettings().
    after.presenter->selectFilter(nullptr);
    after.presenter->readSettings(QSettings());
    // The second Sidebar has new Folder objects with new uuids, so the stored selection has to be
    // found again without relying on either.
    QCOMPARE(after.presenter->currentFilter()->path(), after.child->path());
    QCOMPARE(after.documents.filterObject(), after.child);
}

// Clicking the new-folder row opens its editor; the typed name becomes the new folder's.
void tst_FolderPresenter::newFolderNamedInPlace()
{
    // The commit selects the new folder, which closes the editor before the delegate does.
    QTest::failOnWarning(
        "QAbstractItemView::closeEditor called with an editor that does not belong to this view");
    Sidebar sidebar;
    TemplateFilter *row = sidebar.createFolderRow();
    QVERIFY(row);
    const QModelIndex index = sidebar.indexOf(row);
    sidebar.view->setCurrentIndex(index);
    // Calls the presenter's click slot by name with the row's index, so the test does not depend
    // on a mouse position.
    QMetaObject::invokeMethod(sidebar.presenter.get(), "foldersViewClicked", Q_ARG(QModelIndex, index));
    FilterNameEdit *editor = nullptr;
    // The editor need not exist when the call returns, so the test polls for it and then for its
    // keyboard focus before typing.
    QTRY_VERIFY((editor = sidebar.view->findChild<FilterNameEdit *>()));
    QTRY_VERIFY(editor->lineEdit()->hasFocus());
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), u"  Reading list "_s);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    Folder *created = nullptr;
    // Spaces at both ends are dropped: "  Reading list " becomes "Reading list".
    QTRY_VERIFY((created = sidebar.folderNamed(u"Reading list"_s)));
    QCOMPARE(sidebar.presenter->currentFilter(), created);
    // The name was free, so no question was needed.
    QVERIFY(sidebar.asked.isEmpty());
}

void tst_FolderPresenter::duplicateNameAsksAgain()
{
    Sidebar sidebar;
    sidebar.answers = { u""_s, u"  beta  two "_s };
    // The name clashes with Alpha because case is ignored, which brings the first question. The
    // first answer is refused and brings the second question, with a different opening. The second
    // answer, "  beta  two ", is reduced to "beta two", which is free.
    Q_EMIT sidebar.model->newFilterRequested(&sidebar.library, u"alpha"_s);
    const QString prompt = u"Enter a unique name for the new folder:"_s;
    QCOMPARE(sidebar.asked,
        (QStringList { u"There is already a folder with that name. "_s + prompt,
            u"You did not enter an unused valid name. "_s + prompt }));
    // The refused name is offered again, so the user can edit it instead of typing it anew.
    QCOMPARE(sidebar.proposed.first(), u"alpha"_s);
    QVERIFY(sidebar.folderNamed(u"beta two"_s));

    // Cancel creates nothing.
    sidebar.asked.clear();
    const int before = sidebar.library.childFilters().size();
    // Both answers are used up by now, so the question caused by the clash with Beta is cancelled.
    Q_EMIT sidebar.model->newFilterRequested(&sidebar.library, u"BETA"_s);
    QCOMPARE(sidebar.asked.size(), 1);
    QCOMPARE(sidebar.library.childFilters().size(), before);
}

void tst_FolderPresenter::groupPlaceholderOpensTheGroupPageNotAnEditor_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("clicked") << false;
    QTest::newRow("Return pressed") << true;
}

// "New Group" leaves the cursor on the "Create Group..." row; clicking that row then, or
// pressing Return on it, shows the header's group page as a first click does: the row is never
// named in place, which would make a group the web service was never asked for.
void tst_FolderPresenter::groupPlaceholderOpensTheGroupPageNotAnEditor()
{
    QFETCH(bool, byKeyboard);
    Sidebar sidebar;
    sidebar.select(sidebar.alpha);
    FilterCollection *groups = nullptr;
    for (Filter *entry : sidebar.model->topLevelFilters()) {
        if ((groups = qobject_cast<FilterCollection *>(entry)))
            break;
    }
    QVERIFY(groups && groups->createCollectionFilter());
    const QModelIndex row = sidebar.indexOf(groups->createCollectionFilter());
    // Counted before the row is used, to show afterwards that no group was added.
    const int entries = groups->childFilters().size();

    sidebar.newGroup->trigger();
    QCOMPARE(sidebar.view->currentIndex(), row);
    // The page that the action opened is hidden, so the click or key press that follows is what
    // has to bring it back.
    sidebar.header->hideSettings();
    if (byKeyboard) {
        sidebar.view->setFocus();
        // Key events are sent to the view itself, while mouse events go to its viewport, whose
        // coordinates visualRect() uses.
        QTest::keyClick(sidebar.view, Qt::Key_Return);
    } else {
        QTest::mouseClick(
            sidebar.view->viewport(), Qt::LeftButton, {}, sidebar.view->visualRect(row).center());
    }
    QCOMPARE(sidebar.view->findChild<FilterNameEdit *>(), nullptr);
    QCOMPARE(sidebar.header->currentAction(), int(WebEnums::CreateGroup));
    QCOMPARE(groups->childFilters().size(), entries);
}

// "New Folder" on a folder makes a subfolder and opens its name for typing.
void tst_FolderPresenter::newFolderInsideSelectedFolder()
{
    Sidebar sidebar;
    sidebar.select(sidebar.alpha);
    sidebar.newFolder->trigger();
    // The subfolder exists and is selected as soon as trigger() returns; only its editor may
    // appear later.
    Filter *created = sidebar.presenter->currentFilter();
    QVERIFY(created && created != sidebar.alpha);
    QCOMPARE(created->parentFilter(), sidebar.alpha);
    QCOMPARE(created->data(Qt::EditRole).toString(), u"New Folder"_s);
    QTRY_VERIFY(sidebar.view->findChild<FilterNameEdit *>());
}

// The arrow keys may leave the cursor on a row that cannot be selected, the spacer below the
// folders: Rename still renames the folder that is selected and named in the menu.
void tst_FolderPresenter::renameActionRenamesTheSelectedEntry()
{
    Sidebar sidebar;
    sidebar.select(sidebar.child);
    sidebar.view->setFocus();
    QTest::keyClick(sidebar.view, Qt::Key_Down);
    // Confirms the starting point of the test: the Down key has moved the cursor off Child, while
    // the next check shows that the selection stayed.
    QVERIFY(sidebar.view->currentIndex() != sidebar.indexOf(sidebar.child));
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.child);
    // Brings the actions in line with the selected entry. This comes before trigger(), which does
    // nothing on a disabled action.
    sidebar.presenter->updateFilterContextMenuActions();
    QVERIFY(sidebar.rename->isEnabled());
    sidebar.rename->trigger();
    FilterNameEdit *editor = nullptr;
    QTRY_VERIFY((editor = sidebar.view->findChild<FilterNameEdit *>()));
    QTRY_VERIFY(editor->lineEdit()->hasFocus());
    QCOMPARE(editor->text(), u"Child"_s);
    // The editor opens with the present name, so it is selected as a whole for the typed text to
    // replace it.
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), u"Renamed"_s);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(sidebar.child->data(Qt::EditRole).toString(), u"Renamed"_s);
    QCOMPARE(sidebar.presenter->currentFilter(), sidebar.child);
}

// Removal takes both a removable entry and a yes. The "refused" row gets as far as the question;
// the "fixed entry" row would be confirmed but is never asked about.
void tst_FolderPresenter::deleteKey_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("removed");
    const Pick folder = [](Sidebar &s) -> Filter * { return s.alpha; };
    QTest::newRow("delete on folder") << folder << int(Qt::Key_Delete) << true << true;
    QTest::newRow("backspace on folder") << folder << int(Qt::Key_Backspace) << true << true;
    QTest::newRow("refused") << folder << int(Qt::Key_Delete) << false << false;
    QTest::newRow("fixed entry")
        << Pick([](Sidebar &s) -> Filter * { return s.library.allDocumentsFilter(); })
        << int(Qt::Key_Delete) << true << false;
}

void tst_FolderPresenter::deleteKey()
{
    QFETCH(Pick, pick);
    QFETCH(int, key);
    QFETCH(bool, confirmed);
    QFETCH(bool, removed);
    Sidebar sidebar;
    sidebar.confirmAnswer = confirmed;
    Filter *entry = pick(sidebar);
    sidebar.select(entry);
    sidebar.presenter->updateFilterContextMenuActions();
    const bool removable = sidebar.remove->isEnabled();
    QCOMPARE(removable, qobject_cast<Folder *>(entry) != nullptr);
    // The guard turns null when the entry is deleted, so it can be tested after the key press,
    // when the plain pointer may lead nowhere.
    QPointer<Filter> guard(entry);
    QTest::keyClick(sidebar.view, Qt::Key(key));
    QCOMPARE(guard.isNull(), removed);
    // Only a removable entry asks; a fixed entry leaves the key to the view.
    QCOMPARE(sidebar.confirmations.size(), removable ? 1 : 0);
    // The entry is compared only after a refusal, when it still exists.
    if (!confirmed)
        QCOMPARE(sidebar.presenter->currentFilter(), entry);
}

// The selection moves to the next sibling if that is a folder, otherwise to the library's
// all-documents entry. It does not move to the parent: removing Child does not select Beta.
void tst_FolderPresenter::removalChoosesNextSelection_data()
{
    QTest::addColumn<Pick>("pick");
    QTest::addColumn<Pick>("next");
    QTest::newRow("next sibling folder")
        << Pick([](Sidebar &s) -> Filter * { return s.alpha; })
        << Pick([](Sidebar &s) -> Filter * { return s.beta; });
    QTest::newRow("followed by the new-folder row")
        << Pick([](Sidebar &s) -> Filter * { return s.beta; })
        << Pick([](Sidebar &s) -> Filter * { return s.library.allDocumentsFilter(); });
    QTest::newRow("last among its siblings")
        << Pick([](Sidebar &s) -> Filter * { return s.child; })
        << Pick([](Sidebar &s) -> Filter * { return s.library.allDocumentsFilter(); });
}

// The removal question shows a name that looks like markup as it stands, and No keeps the
// folder.
void tst_FolderPresenter::removalQuestionNamesTheFolderAsWritten()
{
    Sidebar sidebar;
    sidebar.alpha->setName(u"<i>Nature</i>"_s);
    // An empty function takes out the Sidebar's prepared answer, so the presenter shows its
    // message box.
    sidebar.presenter->setConfirmation({});
    sidebar.select(sidebar.alpha);
    sidebar.presenter->updateFilterContextMenuActions();
    QVERIFY(sidebar.remove->isEnabled());
    QString shown;
    // Starts with a value other than the expected one, so PlainText can only come from the box.
    Qt::TextFormat format = Qt::AutoText;
    // trigger() does not return until the box is answered. The timer is therefore started
    // beforehand and fires in the event loop that the box runs.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::No)->click();
    });
    QPointer<Filter> guard(sidebar.alpha);
    sidebar.remove->trigger();
    // The answer was No, so the folder must still exist.
    QVERIFY(guard);
    QVERIFY2(shown.contains(u"'<i>Nature</i>'"_s), qPrintable(shown));
    QCOMPARE(format, Qt::PlainText);
}

void tst_FolderPresenter::removalChoosesNextSelection()
{
    QFETCH(Pick, pick);
    QFETCH(Pick, next);
    Sidebar sidebar;
    Filter *entry = pick(sidebar);
    // Fetched before the removal, while all of the Sidebar's entries still exist.
    Filter *expected = next(sidebar);
    sidebar.select(entry);
    sidebar.presenter->updateFilterContextMenuActions();
    QVERIFY(sidebar.remove->isEnabled());
    QPointer<Filter> guard(entry);
    sidebar.remove->trigger();
    // The folder is already deleted when trigger() returns, with no wait for the event loop.
    QVERIFY(guard.isNull());
    QCOMPARE(sidebar.confirmations.size(), 1);
    QVERIFY(sidebar.confirmations.first().startsWith(u"Remove folder '"_s));
    QCOMPARE(sidebar.presenter->currentFilter(), expected);
    QCOMPARE(sidebar.documents.filterObject(), expected);
}

void tst_FolderPresenter::actionTexts()
{
    Sidebar sidebar;
    sidebar.select(&sidebar.team);
    // Repeated after each select(), because the same action objects serve groups and folders, and
    // their texts and enabled states have to match the entry now selected.
    sidebar.presenter->updateFilterContextMenuActions();
    QCOMPARE(sidebar.remove->text(), u"Remove Group"_s);
    QCOMPARE(sidebar.rename->text(), u"Rename Group..."_s);
    QVERIFY(sidebar.remove->isEnabled());
    sidebar.select(sidebar.alpha);
    sidebar.presenter->updateFilterContextMenuActions();
    QCOMPARE(sidebar.remove->text(), u"Remove Folder"_s);
    QCOMPARE(sidebar.rename->toolTip(), u"Rename the current folder"_s);
    QVERIFY(sidebar.rename->isEnabled());
    sidebar.select(sidebar.library.allDocumentsFilter());
    sidebar.presenter->updateFilterContextMenuActions();
    // The all-documents entry is a fixed part of the library, so it can be neither removed nor
    // renamed.
    QVERIFY(!sidebar.remove->isEnabled());
    QVERIFY(!sidebar.rename->isEnabled());
}

void tst_FolderPresenter::dropOntoMyPublicationsAsks()
{
    Sidebar sidebar;
    int questions = 0;
    // Always answers no and counts its calls, so the test can tell a drop that was asked about
    // from one that was not.
    MyPublicationsWarning::setQuestion([&questions](const QList<Document::Pointer> &, QWidget *) {
        ++questions;
        return false;
    });
    const QList<Document::Pointer> documents { Document::create(u"d1"_s) };
    QVERIFY(!sidebar.presenter->confirmAddToFilter(
        sidebar.library.myPublicationsFilter(), documents));
    // Alpha is accepted without a question, which is why the count below stays at 1 after two
    // drops.
    QVERIFY(sidebar.presenter->confirmAddToFilter(sidebar.alpha, documents));
    QCOMPARE(questions, 1);
    // The question is set for the whole class and would outlive this test, while the counter it
    // refers to is a local variable, so it is taken out again.
    MyPublicationsWarning::setQuestion(nullptr);
}

void tst_FolderPresenter::documentsTarget()
{
    Sidebar sidebar;
    // Before the first selection there is no target, and the result is null.
    QCOMPARE(sidebar.presenter->currentDocumentsFilter(), nullptr);
    sidebar.select(sidebar.alpha);
    QCOMPARE(sidebar.presenter->currentDocumentsFilter(), sidebar.alpha);
    // The placeholder row is never selected: the documents stay where they were.
    sidebar.select(sidebar.createFolderRow());
    // The helper tried to move cursor and selection to the placeholder, yet the target is still
    // the last entry that was really selected.
    QCOMPARE(sidebar.presenter->currentDocumentsFilter(), sidebar.alpha);
}

QUILLERY_SANDBOXED_TEST_MAIN(tst_FolderPresenter)
#include "tst_FolderPresenter.moc"
