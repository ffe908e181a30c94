#include "JourneySupport.h"

#include <data/models/FiltersModel.h>
#include <data/records/Folder.h>
#include <ui/dialogs/NotificationBar.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <ui/library/FilterNameEdit.h>

#include <common/SandboxedTestMain.h>

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

bool sidebarHas(MainWindow *window, const QString &label)
{
    return findEntry(window->form()->foldersView->model(), label).isValid();
}

// A folder's entry by its name as typed, which the sidebar shows as plain text.
QModelIndex folderEntry(
    const QAbstractItemModel *model, const QString &name, const QModelIndex &parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data(Qt::EditRole).toString() == name)
            return index;
        if (const QModelIndex inner = folderEntry(model, name, index); inner.isValid())
            return inner;
    }
    return {};
}

// The wheel turned over the list, notch by notch, until it reaches the list's end.
bool wheelToTheEnd(DocumentsView *table)
{
    QScrollBar *bar = table->verticalScrollBar();
    QWidget *viewport = table->viewport();
    const QPointF at = viewport->rect().center();
    for (int notch = 0; notch < 1000 && bar->value() < bar->maximum(); ++notch) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

// Whether the list shows its first row at its top.
bool showsItsStart(DocumentsView *table)
{
    const QRect first = table->visualRect(table->model()->index(0, 0));
    return table->model()->rowCount() > 0 && first.top() == 0;
}

// What is wrong with the table's columns as the user sees them, or nothing: every column lies
// within the table, and the title, which holds the most, is the widest column.
QString columnsProblem(const DocumentsView *table)
{
    const QHeaderView *header = table->horizontalHeader();
    int used = 0;
    int titleWidth = 0;
    int widest = 0;
    QString widestName;
    int last = header->count() - 1;
    while (last > 0 && header->isSectionHidden(header->logicalIndex(last)))
        --last;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int width = header->sectionSize(section);
        const QString name = header->model()->headerData(section, Qt::Horizontal).toString();
        used += width;
        if (name == u"Title"_s)
            titleWidth = width;
        // The last column stretches over what the window gives the table beyond the fitted
        // widths.
        if (width > widest && header->visualIndex(section) != last) {
            widest = width;
            widestName = name;
        }
    }
    if (used > table->viewport()->width())
        return u"the columns take %1 pixels of %2"_s.arg(used).arg(table->viewport()->width());
    if (titleWidth < widest)
        return u"\"%1\" is wider than the title"_s.arg(widestName);
    return {};
}

// Edit › New Folder… by its keys, the name typed into the sidebar's editor and Return.
bool newFolderByKeys(MainWindow *window, const QString &name)
{
    FiltersView *sidebar = window->form()->foldersView;
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    const auto nameEditor = [sidebar] {
        auto *editor = sidebar->findChild<FilterNameEdit *>();
        return editor && editor->isVisible() ? editor->lineEdit() : nullptr;
    };
    if (!QTest::qWaitFor([&] { return nameEditor() && nameEditor()->hasFocus(); }, 5000))
        return false;
    QTest::keyClick(nameEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nameEditor(), name);
    QTest::keyClick(nameEditor(), Qt::Key_Return);
    return QTest::qWaitFor(
        [&] { return folderEntry(sidebar->model(), name).isValid() && !nameEditor(); }, 5000);
}

// The folders of the sidebar's entry, as it lists them from the top, each level after its
// folder and indented by four blanks a level, as the Add to Folder menu writes them.
QStringList sidebarFolders(
    const QAbstractItemModel *model, const QModelIndex &parent, int depth = 0)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!qobject_cast<Folder *>(FiltersModel::filter(index)))
            continue;
        names << QString(depth * 4, u' ') + index.data(Qt::EditRole).toString();
        names << sidebarFolders(model, index, depth + 1);
    }
    return names;
}

} // namespace

class TestFilingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileTrashRestoreAndMerge();
    void emptiedTrashLeavesNothingToRedo();
    void trashShowsItsColumnsWithinTheTable();
    void fullTrashEmptiedTakesTheSelectionAwayOnce();
    void addToFolderListsTheFoldersAsTheSidebarDoes();
    void deletingForGoodDeclinedKeepsTheSelection();
    void anotherCollectionOpensAtItsStart();

private:
    QTemporaryDir m_home;
};

void TestFilingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestFilingJourneys::fileTrashRestoreAndMerge()
{
    useDataDirectory(m_home.filePath(u"library-5"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-5"_s))));
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();
    const int all = table->model()->rowCount();

    // Edit › New Folder opens its name for typing.
    QVERIFY(chooseMenuEntry(window, form->menuEdit, u"newFolderAction"_s));
    QTRY_VERIFY(QApplication::focusWidget()
        && form->foldersView->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"Seminar"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(sidebarHas(window, u"Seminar"_s));

    // Two papers copied in All Documents and pasted into the folder.
    const QString nested = bibtexTitles().at(0);
    const QString corridors = bibtexTitles().at(6);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), all);
    QVERIFY(clickTitle(table, nested));
    QVERIFY(clickTitle(table, corridors, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);
    QVERIFY(chooseMenuEntry(window, form->menuEdit, form->actionCopy));
    QVERIFY(clickSidebarEntry(window, u"Seminar"_s));
    QVERIFY(chooseMenuEntry(window, form->menuEdit, form->actionPaste));
    QTRY_COMPARE(shownTitles(table), (QStringList { corridors, nested }));
    QVERIFY(screenshot(window, u"journey-5-filed.png"_s));
    // Pasted once more where they are now, they stay as they are, and the user is told.
    QVERIFY(chooseMenuEntry(window, form->menuEdit, form->actionPaste));
    auto *notice = form->notificationBar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(notice);
    QTRY_VERIFY(notice->isVisible()
        && notice->text().contains(u"The copied documents are already in Seminar."_s));
    QCOMPARE(shownTitles(table), (QStringList { corridors, nested }));
    QVERIFY(screenshot(window, u"journey-5-pasted-again.png"_s));

    // The Delete key puts one into the trash; File › Restore brings it back.
    const QString review = bibtexTitles().at(5);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    // Filed, not copied: the library holds as many documents as before.
    const int listed = table->model()->rowCount();
    QCOMPARE(listed, all);
    QVERIFY(clickTitle(table, review));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(table->model()->rowCount(), listed - 1);
    QCOMPARE(rowOfTitle(table, review), -1);
    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(shownTitles(table), QStringList { review });
    // The tool bar's Empty and File › Empty Trash offer themselves while the trash holds it.
    QAction *empty = window->findChild<QAction *>(u"emptyTrashAction"_s);
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible() && empty->isEnabled());
    QVERIFY(form->actionEmptyTrash->isEnabled());
    QVERIFY(clickTitle(table, review));
    QVERIFY(chooseMenuEntry(window, form->menuFile, u"restoreDocumentAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QVERIFY(screenshot(window, u"journey-5-trash-empty.png"_s));
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), listed);

    // File › Merge Documents makes one of two; Edit › Undo makes them two again.
    const QString paper = paperTitles().at(0);
    const QString book = bibtexTitles().at(4);
    QVERIFY(clickTitle(table, paper));
    QVERIFY(clickTitle(table, book, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);
    const bool merged = chooseMenuEntry(window, form->menuFile, form->actionManualMerge)
        && QTest::qWaitFor([&] { return table->model()->rowCount() == listed - 1; }, 5000);
    QVERIFY(screenshot(window, u"journey-5-merged.png"_s));
    QVERIFY(merged);
    QVERIFY(chooseMenuEntry(window, form->menuEdit, window->findChild<QAction *>(u"undoAction"_s)));
    QTRY_COMPARE(table->model()->rowCount(), listed);
    QVERIFY(rowOfTitle(table, paper) >= 0 && rowOfTitle(table, book) >= 0);
    QVERIFY(screenshot(window, u"journey-5-merge-undone.png"_s));

    QVERIFY(program.restart());
    window = program.window();
    table = program.table();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), all);
    // By the rows: the merged document, gone with the undo, may share the book's title.
    for (const QString &title : { review, paper, book })
        QVERIFY2(rowOfTitle(table, title) >= 0, qPrintable(title));
    QVERIFY(clickSidebarEntry(window, u"Seminar"_s));
    QTRY_COMPARE(shownTitles(table), (QStringList { corridors, nested }));

    // With the folder selected, the keys of the Edit menu: New Folder makes a subfolder and
    // opens its name, F2 renames the folder the menu names, Delete removes it with its
    // subfolder once confirmed; the papers filed there stay in the library.
    form = program.form();
    FiltersView *sidebar = form->foldersView;
    QTest::keyClick(sidebar, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QApplication::focusWidget() && sidebar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"Week <1>"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(folderEntry(sidebar->model(), u"Week <1>"_s).parent()
        == folderEntry(sidebar->model(), u"Seminar"_s));
    QVERIFY(clickSidebarEntry(window, u"Seminar"_s));
    QTest::keyClick(sidebar, Qt::Key_F2);
    QTRY_VERIFY(QApplication::focusWidget() && sidebar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"Theory/Practice"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(folderEntry(sidebar->model(), u"Theory/Practice"_s).isValid());
    QVERIFY(!folderEntry(sidebar->model(), u"Seminar"_s).isValid());
    QTRY_COMPARE(shownTitles(table), (QStringList { corridors, nested }));
    QVERIFY(screenshot(window, u"journey-5-renamed.png"_s));
    answerNextMessageBox(QMessageBox::Yes);
    QTest::keyClick(sidebar, Qt::Key_Delete);
    QTRY_VERIFY(!folderEntry(sidebar->model(), u"Theory/Practice"_s).isValid());
    QVERIFY(!folderEntry(sidebar->model(), u"Week <1>"_s).isValid());
    QTRY_COMPARE(entryLabel(sidebar->currentIndex()), u"All Documents"_s);
    QTRY_COMPARE(table->model()->rowCount(), all);
    QVERIFY(screenshot(window, u"journey-5-folder-removed.png"_s));
}

// A paper restored from the trash, the restore undone, the trash emptied: Edit › Redo no longer
// offers to restore a paper that is gone.
void TestFilingJourneys::emptiedTrashLeavesNothingToRedo()
{
    useDataDirectory(m_home.filePath(u"library-5-emptied"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-5-emptied"_s))));
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();
    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    auto *redo = window->findChild<QAction *>(u"redoAction"_s);
    QVERIFY(undo && redo);

    const QString review = bibtexTitles().at(5);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    const int listed = table->model()->rowCount();
    QVERIFY(clickTitle(table, review));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(table->model()->rowCount(), listed - 1);
    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(shownTitles(table), QStringList { review });
    QVERIFY(clickTitle(table, review));
    QVERIFY(chooseMenuEntry(window, form->menuFile, u"restoreDocumentAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QVERIFY(chooseMenuEntry(window, form->menuEdit, undo));
    QTRY_COMPARE(shownTitles(table), QStringList { review });

    // Offered again as the window takes in the trash's new count.
    QTRY_VERIFY(form->actionEmptyTrash->isEnabled());
    answerNextMessageBox(QMessageBox::Ok);
    QVERIFY(chooseMenuEntry(window, form->menuFile, form->actionEmptyTrash));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QVERIFY(openMenu(window, form->menuEdit));
    QVERIFY(screenshot(window, u"journey-5-trash-emptied-edit-menu.png"_s));
    const bool redoOffered = redo->isEnabled();
    const bool undoOffered = undo->isEnabled();
    form->menuEdit->close();
    QVERIFY(!redoOffered);
    QVERIFY(!undoOffered);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), listed - 1);
    QCOMPARE(rowOfTitle(table, review), -1);
}

// The trash shows fewer columns than the library (no star, no read mark): each of its columns
// gets a width of its own, not the width the library's column at its place had.
void TestFilingJourneys::trashShowsItsColumnsWithinTheTable()
{
    useDataDirectory(m_home.filePath(u"library-5-trash-columns"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-5-trash-columns"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();

    const QString review = bibtexTitles().at(5);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(columnsProblem(table), QString());
    const int listed = table->model()->rowCount();
    QVERIFY(clickTitle(table, review));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(table->model()->rowCount(), listed - 1);
    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(shownTitles(table), QStringList { review });
    QVERIFY(screenshot(window, u"journey-5-trash-columns.png"_s));
    QCOMPARE(columnsProblem(table), QString());

    // Back in the library, its columns are as they were.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), listed - 1);
    QCOMPARE(columnsProblem(table), QString());
}

// A whole reading list moved to the trash and the trash emptied, which selects all it holds
// before it asks: the rows go without the selection being taken away a run of rows at a time.
// Each change of the selection made the window read all that was still selected; with
// thousands of documents in the trash the window stood still for seconds with the question
// still drawn over it.
void TestFilingJourneys::fullTrashEmptiedTakesTheSelectionAwayOnce()
{
    useDataDirectory(m_home.filePath(u"library-5-full-trash"_s));
    const QString list = m_home.filePath(u"field-5-full-trash.bib"_s);
    // Listed by author, "Author10" before "Author2": the trash shows them in another order
    // than they came in.
    constexpr int entries = 300;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();
    skipTips(window);
    QVERIFY(importList(program, list, entries));

    // The first half as the list shows them, a click and a Shift+click.
    constexpr int trashed = entries / 2;
    QVERIFY(clickRow(table, 0));
    QVERIFY(clickRow(table, trashed - 1, Qt::ShiftModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), qsizetype(trashed));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(table->model()->rowCount(), entries - trashed);
    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), trashed);
    QTRY_VERIFY(form->actionEmptyTrash->isEnabled());

    QSignalSpy selectionChanges(table->selectionModel(), &QItemSelectionModel::selectionChanged);
    QVERIFY(chooseMenuEntry(window, form->menuFile, form->actionEmptyTrash));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QCOMPARE(program.questions.size(), 1);
    QVERIFY(screenshot(window, u"journey-5-full-trash-emptied.png"_s));
    // Selected whole, then taken away whole.
    QVERIFY2(selectionChanges.size() <= 2,
        qPrintable(u"the selection changed %1 times"_s.arg(selectionChanges.size())));
    QTRY_COMPARE(
        window->dataStore()->libraryGroup()->documents().size(), qsizetype(entries - trashed));
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), entries - trashed);
}

// Folders made by their keys, in no order, one of them inside another: the document menu's Add
// to Folder lists them as the sidebar does, each level by name whatever its case, and files the
// paper into the folder picked there. It listed them in the order the library happened to keep
// them, another at each start: with a library's hundreds of folders, the one wanted was found
// only by reading them all.
void TestFilingJourneys::addToFolderListsTheFoldersAsTheSidebarDoes()
{
    useDataDirectory(m_home.filePath(u"library-5-add-to-folder"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program,
        copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-5-add-to-folder"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    FiltersView *sidebar = window->form()->foldersView;

    // With a folder selected, a new folder goes inside it: each is made from All Documents.
    const QStringList names { u"Zoology"_s, u"Herpetology"_s, u"botany"_s, u"Entomology"_s,
        u"Mycology"_s, u"Algae"_s };
    for (const QString &name : names) {
        QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
        QVERIFY2(newFolderByKeys(window, name), qPrintable(name));
    }
    // A folder inside Mycology, made from its entry.
    QVERIFY(clickSidebarEntry(window, u"Mycology"_s));
    QVERIFY(newFolderByKeys(window, u"Lichens"_s));
    const QModelIndex library = findEntry(sidebar->model(), u"My Library"_s);
    QVERIFY(library.isValid());
    const QStringList shown = sidebarFolders(sidebar->model(), library);
    QCOMPARE(shown,
        QStringList({ u"Algae"_s, u"botany"_s, u"Entomology"_s, u"Herpetology"_s, u"Mycology"_s,
            u"    Lichens"_s, u"Zoology"_s }));

    const QString paper = bibtexTitles().at(2);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(clickTitle(table, paper));
    const QPoint point = rowPoint(table, table->currentIndex().row());
    QMenu *context = window->documentContextMenu();
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, point);
    if (!QTest::qWaitFor([context] { return context->isVisible(); }, 3000))
        Q_EMIT table->customContextMenuRequested(point);
    QTRY_VERIFY(context->isVisible());
    auto *addToFolder = context->findChild<QMenu *>(u"addToFolderMenu"_s);
    QVERIFY(addToFolder);
    const QRect opener = context->actionGeometry(addToFolder->menuAction());
    QVERIFY(!opener.isEmpty());
    QTest::mouseMove(context, opener.topLeft() + QPoint(1, 1));
    QTest::mouseMove(context, opener.center());
    if (!QTest::qWaitFor([addToFolder] { return addToFolder->isVisible(); }, 5000))
        QTest::keyClick(context, Qt::Key_Right);
    QTRY_VERIFY(addToFolder->isVisible());
    QVERIFY(screenshot(window, u"journey-5-add-to-folder.png"_s));
    QStringList listed;
    QAction *herpetology = nullptr;
    for (QAction *entry : addToFolder->actions()) {
        listed << entry->text().replace(u"&&"_s, u"&"_s);
        if (entry->text() == u"Herpetology"_s)
            herpetology = entry;
    }
    QCOMPARE(listed, shown);
    QVERIFY(herpetology);
    const QRect place = addToFolder->actionGeometry(herpetology);
    QTest::mouseMove(addToFolder, place.center());
    QTest::mouseClick(addToFolder, Qt::LeftButton, {}, place.center());
    QTRY_VERIFY(!context->isVisible());

    QVERIFY(clickSidebarEntry(window, u"Herpetology"_s));
    QTRY_COMPARE(shownTitles(table), QStringList { paper });
}

// In the trash the user picks a paper and presses Delete; the question to delete it for good is
// asked over the paper still selected, and Cancel leaves it selected, its details shown, ready
// to be restored. The selection went as the key was pressed, so the question stood over
// "No documents selected" and Cancel left nothing selected.
void TestFilingJourneys::deletingForGoodDeclinedKeepsTheSelection()
{
    useDataDirectory(m_home.filePath(u"library-6-declined"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-6-declined"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString paper = bibtexTitles().at(2);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(clickTitle(table, paper));
    QTest::keyClick(table, Qt::Key_Delete);
    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(shownTitles(table), QStringList { paper });

    QVERIFY(clickTitle(table, paper));
    QTRY_COMPARE(window->selectedDocuments().size(), 1);
    QStringList selectedWhenAsked;
    window->setQuestionHandler([&](const MainWindow::Question &question) {
        for (const Document::Pointer &document : window->selectedDocuments())
            selectedWhenAsked << document->fieldValue<QString>(Document::TitleField);
        return question.text.isEmpty();
    });
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(selectedWhenAsked, QStringList { paper });
    QCOMPARE(shownTitles(table), QStringList { paper });
    QVERIFY(screenshot(window, u"journey-6-deleting-declined.png"_s));
    QCOMPARE(window->selectedDocuments().size(), 1);
    QVERIFY(chooseMenuEntry(window, window->form()->menuFile, u"restoreDocumentAction"_s));
    QTRY_VERIFY(shownTitles(table).isEmpty());
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(shownTitles(table).contains(paper));
}

// The user reads to the end of a long list and opens another collection: its list starts at its
// first row, and so does the first list again. The other list kept the offset scrolled to, at
// its end or in its middle, with nothing telling that rows stood above.
void TestFilingJourneys::anotherCollectionOpensAtItsStart()
{
    useDataDirectory(m_home.filePath(u"library-5-list-start"_s));
    const QString list = m_home.filePath(u"field-5-list-start.bib"_s);
    constexpr int entries = 300;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    skipTips(window);
    QVERIFY(importList(program, list, entries));

    constexpr int trashed = entries / 2;
    QVERIFY(clickRow(table, 0));
    QVERIFY(clickRow(table, trashed - 1, Qt::ShiftModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), qsizetype(trashed));
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(table->model()->rowCount(), entries - trashed);
    QVERIFY(wheelToTheEnd(table));

    QVERIFY(clickSidebarEntry(window, u"All Deleted Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), trashed);
    QTRY_VERIFY(showsItsStart(table));
    QVERIFY(screenshot(window, u"journey-5-trash-from-its-start.png"_s));
    QVERIFY(wheelToTheEnd(table));

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), entries - trashed);
    QTRY_VERIFY(showsItsStart(table));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFilingJourneys)
#include "tst_FilingJourneys.moc"
