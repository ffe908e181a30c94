#include "JourneySupport.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/NoteTabs.h>
#include <ui/details/NotesWidget.h>
#include <ui/details/RichNoteEdit.h>
#include <ui/library/FieldsTreeView.h>

#include <common/SandboxedTestMain.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// A click into the text editor, then the text typed at its very end.
void typeAtEnd(QTextEdit *editor, const QString &text)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(
            editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr))
        scroll->ensureWidgetVisible(editor);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, editor->viewport()->rect().center());
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

QTextEdit *fieldEditor(MainWindow *window, Document::Field field)
{
    return qobject_cast<QTextEdit *>(window->detailsPane()->documentEditor()->fieldEditor(field));
}

// The pane's Notes tab, chosen by a click on its tab, and its note editor.
QTextEdit *openNotes(MainWindow *window)
{
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int notes = tabs->indexOf(tabs->findChild<QWidget *>(u"notesTab"_s));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(notes).center());
    NotesWidget *page = window->detailsPane()->notesWidget()->currentTab();
    return page ? page->noteEdit()->textEdit() : nullptr;
}

QTextEdit *openDetails(MainWindow *window)
{
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int details = tabs->indexOf(tabs->findChild<QWidget *>(u"metadataTab"_s));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(details).center());
    return fieldEditor(window, Document::TitleField);
}

// The values the sidebar's field list shows, "All" first.
QStringList listedValues(MainWindow *window)
{
    auto *list = window->findChild<FieldsTreeView *>();
    QStringList values;
    const QAbstractItemModel *model = list ? list->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        values << model->index(row, 0).data().toString();
    return values;
}

struct Edited
{
    QString title;
    QStringList lastNames;
    QStringList tags;
    QString note;

    static Edited of(const Document::Pointer &document)
    {
        Edited state;
        state.title = document->fieldValue<QString>(Document::TitleField);
        for (const QStringList &person : document->authors())
            state.lastNames << person.value(person.size() - 1);
        state.tags = document->tags();
        state.note = document->note();
        return state;
    }
    bool operator==(const Edited &) const = default;
};

char *toString(const Edited &state)
{
    return QTest::toString(u"title \"%1\", authors %2, tags %3, note \"%4\""_s.arg(state.title,
        state.lastNames.join(u'/'), state.tags.join(u'/'), state.note));
}

// The lines of text a widget shows: runs of rows with ink, apart from rows without.
int shownLines(QWidget *widget)
{
    const QImage shown = widget->grab().toImage();
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < shown.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = qGray(shown.pixel(x, y)) < qGray(background) - 80;
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}

} // namespace

class TestEditingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paneEditsUndoRedoAndStay();
    void hiddenDocumentsKeepTheirTags();
    void tagListShowsTheLibrarysTagsAfterRestart();
    void tabLeavesTheListForTheDetailsAndBack();
    void yearWithALetterIsKeptAndTold();
    void tagsTakenOffComeBackWithUndo();
    void linesTypedStayLinesWhenTheFieldIsLeft();
    void ctrlZInTheNextFieldTakesBackTheFieldLeft();
    void issueTypedComesBackWithTheTypeThatShowsIt();
    void noteFormattedFromItsToolBarIsKeptAfterRestart();

private:
    QTemporaryDir m_home;
};

void TestEditingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestEditingJourneys::paneEditsUndoRedoAndStay()
{
    useDataDirectory(m_home.filePath(u"library-2"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-2"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();

    const QString title = bibtexTitles().at(5);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document());
    QTRY_COMPARE(editor->document()->fieldValue<QString>(Document::TitleField), title);
    const Document::Pointer document = documentAt(table, table->currentIndex().row());
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);

    // Four edits, each left for the table and saved before the next.
    QList<Edited> states { Edited::of(document) };
    const auto leaveAndSave = [&] {
        QVERIFY(clickRow(table, rowOfDocument(table, document)));
        QTRY_VERIFY_WITH_TIMEOUT(Edited::of(document) != states.constLast(), 10000);
        states << Edited::of(document);
    };
    QTextEdit *titleEdit = openDetails(window);
    QVERIFY(titleEdit);
    typeAtEnd(titleEdit, u" (second reading)"_s);
    leaveAndSave();
    QCOMPARE(states.constLast().title, title + u" (second reading)"_s);

    typeAtEnd(fieldEditor(window, Document::AuthorsField), QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Two more, as a reference list prints them, and one as the name is spoken.
    QTest::keyClicks(
        QApplication::focusWidget(), u"Sargent, Sarah; Okafor, Chidi; Ludwig van Beethoven"_s);
    leaveAndSave();
    QCOMPARE(states.constLast().lastNames,
        (QStringList { u"Schupp"_s, u"Jordano"_s, u"Gómez"_s, u"Sargent"_s, u"Okafor"_s,
            u"van Beethoven"_s }));

    QTextEdit *tags = fieldEditor(window, Document::TagsField);
    typeAtEnd(tags, tags->toPlainText().trimmed().isEmpty() ? u"seminar"_s : u"; seminar"_s);
    leaveAndSave();
    QVERIFY(states.constLast().tags.contains(u"seminar"_s));

    QTextEdit *note = openNotes(window);
    QVERIFY(note);
    typeAtEnd(note, u"Compare with the cherry study."_s);
    leaveAndSave();
    QVERIFY(states.constLast().note.contains(u"Compare with the cherry study."_s));
    QVERIFY(screenshot(window, u"journey-2-edited.png"_s));

    // Edit › Undo takes the edits back one by one, latest first; Edit › Redo brings them back.
    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    auto *redo = window->findChild<QAction *>(u"redoAction"_s);
    QVERIFY(undo && redo);
    const bool undoOffered = undo->isEnabled();
    QVERIFY(undoOffered);
    // Without an undo entry the steps below have nothing to take back.
    if (undoOffered) {
        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, undo));
            QTRY_COMPARE(Edited::of(document), states.at(i));
        }
        QTRY_COMPARE(fieldEditor(window, Document::TitleField)->toPlainText(), title);
        for (qsizetype i = 1; i < states.size(); ++i) {
            QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, redo));
            QTRY_COMPARE(Edited::of(document), states.at(i));
        }
    }
    QVERIFY(screenshot(window, u"journey-2-redone.png"_s));

    QVERIFY(program.restart());
    const Document::Pointer stored
        = libraryByTitle(program.window()).value(title + u" (second reading)"_s);
    QVERIFY(stored);
    QCOMPARE(Edited::of(stored), states.constLast());
}

void TestEditingJourneys::hiddenDocumentsKeepTheirTags()
{
    useDataDirectory(m_home.filePath(u"library-3"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-3"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    DetailsNotesPane *pane = window->detailsPane();
    auto *noDocuments = pane->findChild<QLabel *>(u"noDocLabel2"_s);
    auto *selectedCount = pane->findChild<QLabel *>(u"multipleSelectedLabel"_s);
    QVERIFY(noDocuments && selectedCount);
    const int all = table->model()->rowCount();

    // Everything selected, then an empty collection: the pane has nothing left to show.
    QVERIFY(clickRow(table, 0));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY2(selectedCount->isVisible()
            && selectedCount->text().startsWith(u"%1 documents selected"_s.arg(all)),
        qPrintable(selectedCount->text()));
    QVERIFY(clickSidebarEntry(window, u"Favorites"_s));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QTRY_VERIFY(noDocuments->isVisible());
    QVERIFY(screenshot(window, u"journey-3-empty-collection.png"_s));

    // Back in All Documents, everything selected, and a search that hides some of it: the
    // pane edits what the table still shows, no more.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), all);
    QVERIFY(clickRow(table, 0));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY2(selectedCount->text().startsWith(u"%1 documents selected"_s.arg(all)),
        qPrintable(selectedCount->text()));
    typeSearch(window, u"frugivores"_s);
    // The imported papers' text may still be indexing on a busy machine; the search shows its
    // rows once it ends, however often documents change meanwhile.
    QTRY_VERIFY2_WITH_TIMEOUT(
        table->model()->rowCount() > 0 && table->model()->rowCount() < all,
        qPrintable(u"%1 of %2 rows shown"_s.arg(table->model()->rowCount()).arg(all)), 60000);
    const QStringList visible = shownTitles(table);
    QVERIFY2(visible.size() >= 2, qPrintable(visible.join(u'\n')));
    // The pane drops what the list no longer shows: it says nothing is selected, or counts
    // only shown rows.
    const auto paneShowsOnlyShownRows = [&] {
        if (noDocuments->isVisible())
            return true;
        for (int count = 1; count <= visible.size(); ++count) {
            if (selectedCount->isVisible()
                && selectedCount->text().startsWith(u"%1 documents selected"_s.arg(count)))
                return true;
        }
        return false;
    };
    QTRY_VERIFY2(paneShowsOnlyShownRows(), qPrintable(selectedCount->text()));
    // The user selects what the search shows and tags it.
    QVERIFY(clickRow(table, 0));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY2(selectedCount->text().startsWith(u"%1 documents selected"_s.arg(visible.size())),
        qPrintable(selectedCount->text()));
    QTextEdit *tags = fieldEditor(window, Document::TagsField);
    QVERIFY(tags->isVisible());
    typeAtEnd(tags, tags->toPlainText().trimmed().isEmpty() ? u"birds"_s : u"; birds"_s);
    QVERIFY(screenshot(window, u"journey-3-searched-and-tagged.png"_s));

    // Quitting saves the pane's pending edit.
    QVERIFY(program.restart());
    QStringList tagged;
    const QHash<QString, Document::Pointer> library = libraryByTitle(program.window());
    for (auto it = library.cbegin(); it != library.cend(); ++it) {
        if (it.value()->tags().contains(u"birds"_s))
            tagged << it.key();
    }
    tagged.sort();
    QCOMPARE(tagged, visible);
}

// The user tags two papers in the details pane; the sidebar's list "Filter by My Tags" shows the
// tags, and after a restart it still does.
void TestEditingJourneys::tagListShowsTheLibrarysTagsAfterRestart()
{
    useDataDirectory(m_home.filePath(u"library-10"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-10"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    auto *list = window->findChild<FieldsTreeView *>();
    auto *fields = window->findChild<QComboBox *>(u"fieldsComboBox"_s);
    QVERIFY(list && fields);
    QVERIFY(list->isVisible());
    QCOMPARE(fields->currentText(), u"Filter by My Tags"_s);

    const QStringList tags { u"dispersal"_s, u"lakes"_s };
    for (int i = 0; i < tags.size(); ++i) {
        QVERIFY(clickTitle(table, paperTitles().at(i)));
        QTRY_COMPARE(window->detailsPane()->documentEditor()->document(),
            libraryByTitle(window).value(paperTitles().at(i)));
        QTextEdit *editor = fieldEditor(window, Document::TagsField);
        QVERIFY(editor && editor->isVisible());
        typeAtEnd(editor, tags.at(i));
    }
    // Another row takes the focus from the pane, which saves the last tag.
    QVERIFY(clickTitle(table, paperTitles().at(2)));
    QTRY_COMPARE(listedValues(window).mid(1), tags);

    QVERIFY(program.restart());
    window = program.window();
    list = window->findChild<FieldsTreeView *>();
    QVERIFY(list && list->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(listedValues(window).mid(1), tags, 10000);
    QVERIFY(screenshot(window, u"journey-10-tags-after-restart.png"_s));
}

// A user at the keyboard: a row clicked, then Tab towards the details pane. Each press leaves the
// chosen document chosen, and the pane's fields are reached; Shift+Tab comes back to the list.
void TestEditingJourneys::tabLeavesTheListForTheDetailsAndBack()
{
    useDataDirectory(m_home.filePath(u"library-11"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-11"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(table->model()->rowCount() > 3);
    const QString title = bibtexTitles().at(2);
    QVERIFY(clickTitle(table, title));
    QTRY_VERIFY(table->hasFocus());
    const QList<Document::Pointer> chosen = window->selectedDocuments();
    QCOMPARE(chosen.size(), 1);

    DetailsNotesPane *pane = window->detailsPane();
    const auto shownTitle = [pane] {
        const Document::Pointer shown = pane->documentEditor()->document();
        return shown ? shown->fieldValue<QString>(Document::TitleField) : QString();
    };
    QTRY_COMPARE(shownTitle(), title);
    const auto inPane = [pane] {
        QWidget *focus = QApplication::focusWidget();
        return focus && pane->isAncestorOf(focus);
    };
    int presses = 0;
    for (; presses < 8 && !inPane(); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->selectedDocuments(), chosen);
        QVERIFY2(!table->hasFocus(), qPrintable(u"press %1"_s.arg(presses + 1)));
    }
    QVERIFY2(inPane(), qPrintable(QApplication::focusWidget()->metaObject()->className()));
    QTRY_COMPARE(shownTitle(), title);
    QVERIFY(screenshot(window, u"journey-11-tab-in-pane.png"_s));

    for (int back = 0; back < presses && !table->hasFocus(); ++back)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(table->hasFocus());
    QCOMPARE(window->selectedDocuments(), chosen);
}

// The user types a year with a slip of the finger in it and leaves the field: the year the
// document had stays, the field keeps what was typed and says it is no year. Mended, it is saved.
void TestEditingJourneys::yearWithALetterIsKeptAndTold()
{
    useDataDirectory(m_home.filePath(u"library-12"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-12"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(3);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_COMPARE(editor->document() ? editor->document()->fieldValue<QString>(Document::TitleField)
                                    : QString(),
        title);
    const Document::Pointer document = editor->document();
    const int year = document->fieldValue<int>(Document::YearField);
    QVERIFY(year > 0);
    QVERIFY(openDetails(window));
    auto *yearEdit = qobject_cast<QLineEdit *>(editor->fieldEditor(Document::YearField));
    QVERIFY(yearEdit);
    const auto retype = [yearEdit](const QString &text) {
        QTest::mouseClick(yearEdit, Qt::LeftButton, {}, yearEdit->rect().center());
        QTRY_VERIFY(yearEdit->hasFocus());
        QTest::keyClick(yearEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(yearEdit, text);
        QTest::keyClick(yearEdit, Qt::Key_Tab);
        QTRY_VERIFY(!yearEdit->hasFocus());
    };

    retype(u"20x1"_s);
    const auto note = [yearEdit] {
        return yearEdit->findChild<QLabel *>(u"documentEditorYearFieldRefusedLabel"_s);
    };
    QTRY_VERIFY_WITH_TIMEOUT(note() && note()->isVisible(), 10000);
    QVERIFY(screenshot(window, u"journey-12-year-refused.png"_s));
    QCOMPARE(note()->text(), u"Not a year"_s);
    QCOMPARE(yearEdit->text(), u"20x1"_s);
    QCOMPARE(document->fieldValue<int>(Document::YearField), year);
    // Another save comes by itself a little later: the text and its note stay.
    QTest::qWait(1500);
    QCOMPARE(yearEdit->text(), u"20x1"_s);
    QVERIFY(note()->isVisible());

    retype(u"2011"_s);
    QTRY_COMPARE_WITH_TIMEOUT(document->fieldValue<int>(Document::YearField), 2011, 10000);
    QVERIFY(!note()->isVisible());
    QCOMPARE(yearEdit->text(), u"2011"_s);

    // The title emptied: the document keeps its title, and the field shows it again instead of
    // standing empty over it.
    QTextEdit *titleEdit = fieldEditor(window, Document::TitleField);
    QVERIFY(titleEdit);
    QTest::mouseClick(
        titleEdit->viewport(), Qt::LeftButton, {}, titleEdit->viewport()->rect().center());
    QTRY_VERIFY(titleEdit->hasFocus());
    QTest::keyClick(titleEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(titleEdit, Qt::Key_Backspace);
    QCOMPARE(titleEdit->toPlainText(), QString());
    QTest::keyClick(titleEdit, Qt::Key_Tab);
    QTRY_VERIFY(!titleEdit->hasFocus());
    QTRY_COMPARE(titleEdit->toPlainText(), title);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QVERIFY(screenshot(window, u"journey-12-title-kept.png"_s));
}

// The user tags a paper, moves on, comes back later and takes the tag off again: Edit › Undo
// brings the tag back, and a second Undo takes it off as it was at first.
void TestEditingJourneys::tagsTakenOffComeBackWithUndo()
{
    useDataDirectory(m_home.filePath(u"library-13"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-13"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(4);
    const QString other = bibtexTitles().at(1);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document()
        && editor->document()->fieldValue<QString>(Document::TitleField) == title);
    const Document::Pointer document = editor->document();
    const QStringList before = document->tags();
    QVERIFY(openDetails(window));
    QTextEdit *tags = fieldEditor(window, Document::TagsField);
    typeAtEnd(tags, before.isEmpty() ? u"seminar"_s : u"; seminar"_s);
    QVERIFY(clickTitle(table, other));
    QTRY_VERIFY_WITH_TIMEOUT(document->tags().contains(u"seminar"_s), 10000);
    const QStringList tagged = document->tags();

    QVERIFY(clickTitle(table, title));
    QTRY_COMPARE(editor->document(), document);
    tags = fieldEditor(window, Document::TagsField);
    typeAtEnd(tags, QString());
    QTest::keyClick(tags, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(tags, Qt::Key_Backspace);
    QVERIFY(clickTitle(table, other));
    QTRY_VERIFY_WITH_TIMEOUT(document->tags().isEmpty(), 10000);

    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    QVERIFY(undo);
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, undo));
    QTRY_COMPARE(document->tags(), tagged);
    QVERIFY(screenshot(window, u"journey-13-tags-back.png"_s));
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, undo));
    QTRY_COMPARE(document->tags(), before);
}

// The user types an abstract of two paragraphs and tags one a line, and leaves each field for
// the next: the pane shows the paragraphs and the tags one below the other, as typed and as
// saved. They were run together on the first line ("First paragraph.Second paragraph.",
// "ecologymethods") above an empty one.
void TestEditingJourneys::linesTypedStayLinesWhenTheFieldIsLeft()
{
    useDataDirectory(m_home.filePath(u"library-14"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-14"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(2);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document()
        && editor->document()->fieldValue<QString>(Document::TitleField) == title);
    const Document::Pointer document = editor->document();
    QVERIFY(openDetails(window));

    QTextEdit *abstract = fieldEditor(window, Document::AbstractField);
    QVERIFY(abstract);
    typeAtEnd(abstract, QString());
    QTest::keyClick(abstract, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(abstract, u"First paragraph."_s);
    QTest::keyClick(abstract, Qt::Key_Return);
    QTest::keyClicks(abstract, u"Second paragraph."_s);
    QTextEdit *tags = fieldEditor(window, Document::TagsField);
    QVERIFY(tags);
    typeAtEnd(tags, QString());
    QTest::keyClick(tags, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tags, u"ecology"_s);
    QTest::keyClick(tags, Qt::Key_Return);
    QTest::keyClicks(tags, u"methods"_s);
    QTest::keyClick(tags, Qt::Key_Tab);
    QTRY_VERIFY(!tags->hasFocus() && !abstract->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(document->tags(), QStringList({ u"ecology"_s, u"methods"_s }), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(document->fieldValue<QString>(Document::AbstractField),
        u"First paragraph.\nSecond paragraph."_s, 10000);
    QVERIFY(screenshot(window, u"journey-14-lines-left.png"_s));
    QTRY_COMPARE(shownLines(abstract->viewport()), 2);
    // The tags stand as typed until the field is filled anew ("ecology; methods"): a line each.
    QTRY_COMPARE(shownLines(tags->viewport()), int(tags->toPlainText().count(u'\n')) + 1);
}

// The user changes the title, leaves it with Tab for the authors, and presses Ctrl+Z there,
// where nothing is typed yet: the title comes back; then the authors, left with Tab for the next
// field, and Ctrl+Z again. Ctrl+Shift+Z brings the authors' edit back. The keys did nothing
// while an untouched field had the keyboard.
void TestEditingJourneys::ctrlZInTheNextFieldTakesBackTheFieldLeft()
{
    useDataDirectory(m_home.filePath(u"library-15"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-15"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(5);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document()
        && editor->document()->fieldValue<QString>(Document::TitleField) == title);
    const Document::Pointer document = editor->document();
    const Edited before = Edited::of(document);
    QTextEdit *titleEdit = openDetails(window);
    QVERIFY(titleEdit);
    const auto leave = [](QWidget *field) {
        QTest::keyClick(field, Qt::Key_Tab);
        // Null when the focus never moved on: the caller's check fails then.
        if (!QTest::qWaitFor(
                [field] { return !field->hasFocus() && QApplication::focusWidget(); }))
            return static_cast<QWidget *>(nullptr);
        return QApplication::focusWidget();
    };

    typeAtEnd(titleEdit, u" (draft)"_s);
    QWidget *next = leave(titleEdit);
    QTRY_COMPARE_WITH_TIMEOUT(
        document->fieldValue<QString>(Document::TitleField), title + u" (draft)"_s, 10000);
    QVERIFY(next && next != titleEdit && editor->isAncestorOf(next));
    QTest::keyClick(next, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(document->fieldValue<QString>(Document::TitleField), title, 10000);
    QTRY_COMPARE(titleEdit->toPlainText(), title);

    QTextEdit *authors = fieldEditor(window, Document::AuthorsField);
    QVERIFY(authors);
    typeAtEnd(authors, QString());
    QTest::keyClick(authors, Qt::Key_Return);
    QTest::keyClicks(authors, u"Sargent, Sarah"_s);
    next = leave(authors);
    QTRY_COMPARE_WITH_TIMEOUT(
        Edited::of(document).lastNames, before.lastNames + QStringList { u"Sargent"_s }, 10000);
    const Edited edited = Edited::of(document);
    QVERIFY(next && next != authors && editor->isAncestorOf(next));
    QTest::keyClick(next, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Edited::of(document), before, 10000);
    QVERIFY(screenshot(window, u"journey-15-undone-by-key.png"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
        Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Edited::of(document), edited, 10000);
}

// The user types an issue number, then makes the article a thesis, which has no issue, and
// changes their mind: back as a journal article, the paper shows the issue typed.
void TestEditingJourneys::issueTypedComesBackWithTheTypeThatShowsIt()
{
    useDataDirectory(m_home.filePath(u"library-type-change"_s));
    const QString list = m_home.filePath(u"one-article.bib"_s);
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@article{Moss2004, author = {Moss, Ina}, title = {Lichens of the scree}, "
                   "journal = {Alpine Botany}, year = {2004}, volume = {132}, number = {12}}\n");
    }
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, list, 1));
    QVERIFY(clickRow(table, 0));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->document());
    const Document::Pointer document = editor->document();
    QVERIFY(openDetails(window));
    const auto issueEdit = [editor] {
        return qobject_cast<QLineEdit *>(editor->fieldEditor(Document::IssueField));
    };
    QLineEdit *issue = issueEdit();
    QVERIFY(issue && issue->isVisible());
    QTest::mouseClick(issue, Qt::LeftButton, {}, issue->rect().center());
    QTRY_VERIFY(issue->hasFocus());
    QTest::keyClick(issue, Qt::Key_End);
    QTest::keyClicks(issue, u"7"_s);

    // The type is picked from its list with the mouse, the issue left unsaved before it.
    auto *type = qobject_cast<QComboBox *>(editor->fieldEditor(Document::TypeField));
    QVERIFY(type);
    const auto pick = [type](Document::Type wanted) {
        QTest::mouseClick(type, Qt::LeftButton);
        QAbstractItemView *items = type->view();
        if (!QTest::qWaitFor([items] { return items->isVisible(); }, 2000))
            return false;
        const int found = type->findData(QVariant::fromValue(wanted));
        if (found < 0)
            return false;
        const QModelIndex index = type->model()->index(found, type->modelColumn());
        items->scrollTo(index);
        // A release soon after the list opened is taken for the click that opened it.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QPoint at = items->visualRect(index).center();
        QTest::mouseMove(items->viewport(), at);
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, at);
        return QTest::qWaitFor([items] { return !items->isVisible(); }, 2000);
    };
    QVERIFY(pick(Document::Thesis));
    QTRY_COMPARE(document->type(), Document::Thesis);
    QTRY_VERIFY(!issueEdit() || !issueEdit()->isVisible());
    QVERIFY(screenshot(window, u"journey-type-thesis.png"_s));

    QVERIFY(pick(Document::JournalArticle));
    QTRY_COMPARE(document->type(), Document::JournalArticle);
    QTRY_VERIFY(issueEdit() && issueEdit()->isVisible());
    QTRY_COMPARE(issueEdit()->text(), u"127"_s);
    QCOMPARE(document->fieldValue<QString>(Document::IssueField), u"127"_s);
    QVERIFY(screenshot(window, u"journey-type-article-again.png"_s));
}

// The user writes a note, clicks the tool bar's Bold in the middle of a line and Centre-Align on
// the next, and types on: what is typed goes into the note in that format and is there after a
// restart.
void TestEditingJourneys::noteFormattedFromItsToolBarIsKeptAfterRestart()
{
    useDataDirectory(m_home.filePath(u"library-note-formats"_s));
    Program program;
    QVERIFY(program.start());
    skipTips(program.window());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-note-formats"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(1);
    QVERIFY(clickTitle(table, title));
    const Document::Pointer document = documentAt(table, table->currentIndex().row());
    QTRY_COMPARE(window->detailsPane()->documentEditor()->document(), document);

    QTextEdit *note = openNotes(window);
    QVERIFY(note);
    RichNoteEdit *noteEdit = window->detailsPane()->notesWidget()->currentTab()->noteEdit();
    auto *toolBar = noteEdit->findChild<QToolBar *>(u"noteFormatToolBar"_s);
    QVERIFY(toolBar);
    const auto clickTool = [&](const QString &name) {
        QWidget *button = toolBar->widgetForAction(noteEdit->findChild<QAction *>(name));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    typeAtEnd(note, QString());
    QTest::keyClick(note, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(note, u"Seeds "_s);
    clickTool(u"noteBoldAction"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"counted"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    clickTool(u"noteBoldAction"_s);
    clickTool(u"noteAlignCentreAction"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"twice"_s);
    QVERIFY(screenshot(window, u"journey-note-formatted.png"_s));
    const QString expected
        = u"<m:note>Seeds <m:bold>counted</m:bold><m:center>twice</m:center></m:note>"_s;
    QCOMPARE(noteEdit->noteMarkup(), expected);
    QVERIFY(clickRow(table, rowOfDocument(table, document)));
    QTRY_COMPARE_WITH_TIMEOUT(document->note(), expected, 10000);

    QVERIFY(program.restart());
    window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(clickTitle(program.table(), title));
    QVERIFY(openNotes(window));
    QTRY_COMPARE(
        window->detailsPane()->notesWidget()->currentTab()->noteEdit()->noteMarkup(), expected);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestEditingJourneys)
#include "tst_EditingJourneys.moc"
