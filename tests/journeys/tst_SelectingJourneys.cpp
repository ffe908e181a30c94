#include "JourneySupport.h"

#include <data/store/DocumentBatchWriter.h>
#include <data/store/LocalDataStore.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <common/SandboxedTestMain.h>

#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace Journey;

// A library as users keep them, written once and copied for each journey: mostly journal
// articles, some books and conference papers, nine titles in ten naming the common word, one
// document in twenty a favourite already.
struct GeneratedLibrary
{
    QString file;
    int matching = 0;
};

namespace {

constexpr int LibrarySize = 5000;

// The word most titles hold, for a search that matches most of the library.
const QString commonWord = u"sediment"_s;

std::optional<GeneratedLibrary> writeLibrary(const QString &folder)
{
    QDir().mkpath(folder);
    LocalDataStore store;
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(folder, u"online"_s);
    if (!opened.wait(60000) || !store.isOpen())
        return std::nullopt;
    store.disableFsync();

    static const QStringList words { u"transport"_s, u"river"_s, u"delta"_s, u"estuary"_s,
        u"grain"_s, u"flux"_s, u"budget"_s, u"erosion"_s, u"coastal"_s, u"lagoon"_s, u"turbidity"_s,
        u"deposition"_s, u"channel"_s, u"floodplain"_s, u"glacial"_s };
    static const QStringList lastNames { u"Okafor"_s, u"Lindqvist"_s, u"Moreau"_s, u"Tanaka"_s,
        u"García"_s, u"Novak"_s, u"Haddad"_s, u"Silva"_s };
    QRandomGenerator dice(LibrarySize);
    GeneratedLibrary library;
    QList<Document::Pointer> documents;
    documents.reserve(LibrarySize);
    for (int i = 0; i < LibrarySize; ++i) {
        const Document::Pointer document = Document::create();
        document->setType(i % 10 < 7 ? Document::JournalArticle
                : i % 10 < 9         ? Document::Book
                                     : Document::ConferenceProceedings);
        const QString first = words.at(dice.bounded(words.size()));
        const QString second = words.at(dice.bounded(words.size()));
        const bool matching = i % 10 != 3;
        library.matching += matching ? 1 : 0;
        document->setFieldValue(Document::TitleField,
            u"%1 %2 and %3 %4"_s.arg(matching ? u"Sediment"_s : u"Water"_s, first, second).arg(i));
        document->setAuthors({ { u"Ana"_s, lastNames.at(i % lastNames.size()) } });
        document->setYear(1980 + i % 45);
        document->setFieldValue(Document::PublicationField, u"Journal of %1"_s.arg(first));
        document->setFieldValue(Document::PublisherField, u"Press of %1"_s.arg(second));
        document->setFieldValue(Document::FavouriteField, i % 20 == 0);
        document->setFieldValue(Document::AddedField,
            QDateTime(QDate(2015, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(qint64(i) * 3600));
        documents.append(document);
    }
    store.startTransaction();
    store.startModificationBatch();
    store.libraryGroup()->addDocuments(documents);
    store.endModificationBatch();
    store.endTransaction();
    store.commitAutoTransaction();
    library.file = folder + u"/online.sqlite"_s;
    return library;
}

// Runs one query with the sqlite3 tool on the library file as it is on disk; its output, or
// the error prefixed with "error:".
QString queryFile(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(u"sqlite3"_s, { u"-batch"_s, u"-readonly"_s, file, sql });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return u"error: "_s + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QSet<QString> uuids(const QList<Document::Pointer> &documents)
{
    QSet<QString> set;
    for (const Document::Pointer &document : documents)
        set.insert(document->uuid());
    return set;
}

QSet<QString> favouritesOf(MainWindow *window)
{
    QSet<QString> set;
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<bool>(Document::FavouriteField))
            set.insert(document->uuid());
    }
    return set;
}

// Ctrl+A in the list, after a click on its first row.
void selectAll(MainWindow *window, DocumentsView *table)
{
    QVERIFY(clickRow(table, 0));
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(
        window->selectedDocuments().size(), qsizetype(table->model()->rowCount()), 10000);
}

// A right click on a selected row, then Mark As and the entry, as the mouse picks them.
bool markSelectionAs(MainWindow *window, DocumentsView *table, const QString &entryName)
{
    const int row = table->currentIndex().row();
    if (row < 0) {
        qWarning("markSelectionAs: no current row");
        return false;
    }
    table->scrollTo(table->model()->index(row, 0));
    const QPoint point = rowPoint(table, row);
    QMenu *context = window->documentContextMenu();
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, point);
    // Where the platform makes no context menu event of the click, the view asks as it would.
    if (!QTest::qWaitFor([context] { return context->isVisible(); }, 3000))
        Q_EMIT table->customContextMenuRequested(point);
    if (!QTest::qWaitFor([context] { return context->isVisible(); }, 10000)) {
        qWarning("markSelectionAs: no context menu");
        return false;
    }
    auto *markAs = context->findChild<QMenu *>(u"markAsMenu"_s);
    auto *entry = markAs ? markAs->findChild<QAction *>(entryName) : nullptr;
    if (!entry) {
        for (QAction *action : markAs ? markAs->actions() : QList<QAction *>()) {
            if (action->objectName() == entryName)
                entry = action;
        }
    }
    const QRect opener = markAs ? context->actionGeometry(markAs->menuAction()) : QRect();
    if (!entry || opener.isEmpty()) {
        qWarning("markSelectionAs: no entry");
        context->close();
        return false;
    }
    // The pointer may stand where it stood when the menu was used last: a move to the same place
    // is no move, and would open nothing.
    QTest::mouseMove(context, opener.topLeft() + QPoint(1, 1));
    QTest::mouseMove(context, opener.center());
    if (!QTest::qWaitFor([markAs] { return markAs->isVisible(); }, 5000)) {
        QTest::keyClick(context, Qt::Key_Right);
        if (!QTest::qWaitFor([markAs] { return markAs->isVisible(); }, 5000)) {
            qWarning("markSelectionAs: no submenu");
            context->close();
            return false;
        }
    }
    const QRect place = markAs->actionGeometry(entry);
    QTest::mouseMove(markAs, place.center());
    QTest::mouseClick(markAs, Qt::LeftButton, {}, place.center());
    return QTest::qWaitFor([context] { return !context->isVisible(); }, 10000);
}

// What the details pane shows of the selection, in the words of expectedPane().
QString shownPane(MainWindow *window)
{
    DetailsNotesPane *pane = window->detailsPane();
    auto *none = pane->findChild<QLabel *>(u"noDocLabel2"_s);
    auto *count = pane->findChild<QLabel *>(u"multipleSelectedLabel"_s);
    const Document::Pointer edited = pane->documentEditor()->document();
    if (none && none->isVisible())
        return u"nothing selected"_s;
    if (count && count->isVisible()) {
        const QString number = count->text().section(u' ', 0, 0);
        return u"%1 documents"_s.arg(number) + (edited ? QString() : u" without editor"_s);
    }
    if (!edited)
        return u"neither document nor count"_s;
    return u"editing \"%1\""_s.arg(edited->fieldValue<QString>(Document::TitleField));
}

// What the pane should show of the window's selection.
QString expectedPane(MainWindow *window)
{
    const QList<Document::Pointer> selected = window->selectedDocuments();
    if (selected.isEmpty())
        return u"nothing selected"_s;
    if (selected.size() > 1)
        return u"%1 documents"_s.arg(selected.size());
    return u"editing \"%1\""_s.arg(selected.first()->fieldValue<QString>(Document::TitleField));
}

// Once the writer has written the given number of slices, runs the gesture on the next turn of
// the event loop, before the next slice, and notes whether the writer was still writing then.
void betweenSlices(DocumentBatchWriter *writer, int slices, QObject *context,
    std::function<void()> gesture, bool *whileWriting)
{
    auto written = std::make_shared<int>(0);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        writer, &DocumentBatchWriter::batchEnded, context, [=, gesture = std::move(gesture)] {
            if (++*written != slices)
                return;
            QObject::disconnect(*connection);
            QTimer::singleShot(0, context, [=] {
                *whileWriting = writer->isWriting();
                gesture();
            });
        });
}

// The publisher typed into the pane's field for all that is selected; the pane saves it once
// the typing rests.
void typePublisher(MainWindow *window, const QString &publisher)
{
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QWidget *field = editor->fieldEditor(Document::PublisherField);
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, publisher);
}

// The publishers of the window's documents, in the form the sqlite3 tool prints them.
QString publishersOf(MainWindow *window)
{
    QStringList rows;
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents) {
        rows.append(
            document->uuid() + u'|' + document->fieldValue<QString>(Document::PublisherField));
    }
    rows.sort();
    return rows.join(u'\n');
}

// The documents of the rows the list has selected.
QSet<QString> selectedRowDocuments(const DocumentsView *table)
{
    QSet<QString> set;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        if (const Document::Pointer document = DocumentsModel::document(row))
            set.insert(document->uuid());
    }
    return set;
}

// Starts the program over the generated library and shows All Documents with every row in.
bool startOnWholeLibrary(Program &program)
{
    if (!program.start())
        return false;
    skipTips(program.window());
    DocumentsView *table = program.table();
    return clickSidebarEntry(program.window(), u"All Documents"_s)
        && QTest::qWaitFor([table] { return table->model()->rowCount() == LibrarySize; }, 30000);
}

} // namespace

// A library of thousands of documents, all of them selected at once: marked as favourites and
// back, edited in the details pane, searched and the search cleared.
class TestSelectingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void favouritesMarkedAndUnmarkedThenAFieldEditedForAll();
    void searchMatchingMostThenClearedKeepsSelectionAndPane();
    void allUnmarkedInFavoritesLeaveTheList();
    void editOfAllUndoneRedoneAndClosedWhileWritten();

private:
    // A fresh copy of the generated library as the data directory.
    void useGeneratedLibrary(const QString &name);

    QTemporaryDir m_home;
    GeneratedLibrary m_library;
};

void TestSelectingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    const std::optional<GeneratedLibrary> library = writeLibrary(m_home.filePath(u"generated"_s));
    QVERIFY(library);
    m_library = *library;
    QCOMPARE(queryFile(m_library.file, u"SELECT count(*) FROM Documents"_s),
        QString::number(LibrarySize));
}

void TestSelectingJourneys::useGeneratedLibrary(const QString &name)
{
    const QString folder = m_home.filePath(name);
    useDataDirectory(folder);
    QVERIFY(QFile::copy(m_library.file, folder + u"/online.sqlite"_s));
}

// The user opens a paper in a tab of its own, selects all of All Documents and marks them as
// favourites from the context menu: Favorites lists them all, and once they are selected there
// and marked Not Favorite, none. With all selected again, the publisher typed into the details
// pane is saved by a switch to the paper's tab and back, into every document of the file on disk,
// each keeping its own type; Edit › Undo gives every document its own publisher back.
void TestSelectingJourneys::favouritesMarkedAndUnmarkedThenAFieldEditedForAll()
{
    useGeneratedLibrary(u"library-favourites"_s);
    Program program;
    QVERIFY(startOnWholeLibrary(program));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();

    // A paper added from its file, opened from its row in a tab beside the library's.
    const QString paper = m_home.filePath(u"meltwater.pdf"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), paper));
    QVERIFY(importList(program, paper, LibrarySize + 1));
    const QString paperTitle = paperTitles().at(1);
    QTRY_VERIFY(rowOfTitle(table, paperTitle) >= 0);
    doubleClickRow(table, rowOfTitle(table, paperTitle));
    QTRY_COMPARE(window->tabViewController()->tabCount(), 2);
    MainTabBar *tabs = window->form()->mainTabBar;
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
    const int all = table->model()->rowCount();
    QCOMPARE(all, LibrarySize + 1);

    selectAll(window, table);
    QTRY_COMPARE(shownPane(window), u"%1 documents"_s.arg(all));
    QVERIFY(screenshot(window, u"journey-selecting-all.png"_s));
    auto *writer = window->findChild<DocumentBatchWriter *>();
    QVERIFY(writer);
    QVERIFY(markSelectionAs(window, table, u"markAsFavouriteAction"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 60000);
    QVERIFY(clickSidebarEntry(window, u"Favorites"_s));
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), all, 30000);
    QCOMPARE(favouritesOf(window).size(), all);
    QVERIFY(screenshot(window, u"journey-selecting-favourites.png"_s));

    // Back in All Documents, all marked Not Favorite: Favorites lists none.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), all);
    selectAll(window, table);
    QVERIFY(markSelectionAs(window, table, u"markAsNotFavouriteAction"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 60000);
    QVERIFY(favouritesOf(window).isEmpty());
    QVERIFY(clickSidebarEntry(window, u"Favorites"_s));
    QTRY_COMPARE(table->model()->rowCount(), 0);
    QTRY_COMPARE(shownPane(window), u"nothing selected"_s);
    QVERIFY(screenshot(window, u"journey-selecting-unmarked.png"_s));

    // The file on disk once the window's writer is done.
    const QString file = Locations::dataLocation() + u"/online.sqlite"_s;
    QTRY_COMPARE_WITH_TIMEOUT(
        queryFile(file, u"SELECT count(*) FROM Documents WHERE favourite"_s), u"0"_s, 30000);
    const QString typesSql = u"SELECT type, count(*) FROM Documents GROUP BY type"_s;
    const QString publishersSql = u"SELECT uuid, publisher FROM Documents ORDER BY uuid"_s;
    const QString types = queryFile(file, typesSql);
    const QString publishers = queryFile(file, publishersSql);
    QVERIFY(!publishers.startsWith(u"error:"_s));

    // All selected again; the pane edits them together.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), all);
    selectAll(window, table);
    QTRY_COMPARE_WITH_TIMEOUT(shownPane(window), u"%1 documents"_s.arg(all), 10000);
    // What identifies one document is not offered for typing into all of them.
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(editor->fieldEditor(Document::PublisherField)->isVisible());
    for (const Document::Field field :
        { Document::TitleField, Document::AbstractField, Document::DoiField })
        QVERIFY2(!editor->isFieldVisible(field), qPrintable(Document::nameFromField(field)));
    typePublisher(window, u"Field Station Press"_s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(screenshot(window, u"journey-selecting-edited.png"_s));

    // To the paper's tab and back.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(queryFile(file,
                                  u"SELECT count(*) FROM Documents WHERE publisher = "
                                  "'Field Station Press'"_s),
        QString::number(all), 30000);
    QCOMPARE(queryFile(file, typesSql), types);
    QVERIFY(screenshot(window, u"journey-selecting-saved.png"_s));

    // The edit is one step of Edit › Undo, for every document.
    auto *undo = window->findChild<QAction *>(u"undoAction"_s);
    QVERIFY(undo);
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, undo));
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(queryFile(file, publishersSql), publishers, 30000);
    QCOMPARE(queryFile(file, typesSql), types);
}

// With one document selected, the user searches for a word most titles hold, selects all that
// the search shows and clears the search: the whole list comes back with those documents
// selected, no others, and the pane telling so; a click on one row edits that document.
void TestSelectingJourneys::searchMatchingMostThenClearedKeepsSelectionAndPane()
{
    useGeneratedLibrary(u"library-search"_s);
    Program program;
    QVERIFY(startOnWholeLibrary(program));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(clickRow(table, 0));
    QTRY_COMPARE(shownPane(window), expectedPane(window));

    typeSearch(window, commonWord);
    // The first start indexes the library; the search shows its rows once that is done.
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), m_library.matching, 60000);
    QTRY_COMPARE(shownPane(window), expectedPane(window));
    QVERIFY(selectedRowDocuments(table).contains(uuids(window->selectedDocuments())));
    selectAll(window, table);
    QTRY_COMPARE_WITH_TIMEOUT(shownPane(window), u"%1 documents"_s.arg(m_library.matching), 10000);
    const QSet<QString> chosen = uuids(window->selectedDocuments());
    QVERIFY(screenshot(window, u"journey-selecting-searched.png"_s));

    typeSearch(window, QString());
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), LibrarySize, 30000);
    QTRY_COMPARE(shownPane(window), expectedPane(window));
    QCOMPARE(selectedRowDocuments(table), uuids(window->selectedDocuments()));
    QVERIFY(screenshot(window, u"journey-selecting-cleared.png"_s));
    const QSet<QString> selected = uuids(window->selectedDocuments());
    QVERIFY2(chosen.contains(selected),
        qPrintable(u"%1 selected, %2 chosen"_s.arg(selected.size()).arg(chosen.size())));

    // One row clicked: the pane edits that document.
    const int row = LibrarySize / 2;
    const Document::Pointer clicked = documentAt(table, row);
    QVERIFY(clickRow(table, row));
    QTRY_COMPARE(window->selectedDocuments(), QList<Document::Pointer> { clicked });
    QTRY_COMPARE(window->detailsPane()->documentEditor()->document(), clicked);
    QCOMPARE(shownPane(window), expectedPane(window));
}

// Every document a favourite, then in Favorites all selected and marked Not Favorite: the list
// empties as the marks are written, as it does in All Documents.
void TestSelectingJourneys::allUnmarkedInFavoritesLeaveTheList()
{
    useGeneratedLibrary(u"library-unmarking"_s);
    Program program;
    QVERIFY(startOnWholeLibrary(program));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    QVERIFY(writer);
    selectAll(window, table);
    QVERIFY(markSelectionAs(window, table, u"markAsFavouriteAction"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QVERIFY(clickSidebarEntry(window, u"Favorites"_s));
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), LibrarySize, 30000);

    selectAll(window, table);
    QVERIFY(markSelectionAs(window, table, u"markAsNotFavouriteAction"_s));
    // Seconds here; a row leaving at a time took minutes. The bound leaves room for a busy
    // machine.
    const bool emptied
        = QTest::qWaitFor([table] { return table->model()->rowCount() == 0; }, 60000);
    QVERIFY(screenshot(window, u"journey-selecting-unmarking.png"_s));
    QVERIFY2(emptied, qPrintable(u"%1 rows left"_s.arg(table->model()->rowCount())));
    // The details pane follows the selection that left with the rows.
    QTRY_COMPARE(shownPane(window), u"nothing selected"_s);

    // Out of the list, the writer ends what it began.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 30000);
    QVERIFY(favouritesOf(window).isEmpty());
}

// All of the library selected and a publisher typed into the details pane: Ctrl+Z pressed a few
// slices into its writing takes the edit back from every document, written over the next turns
// as the edit was, Ctrl+Shift+Z then gives it to every one again, and a second edit whose writing
// the window's closing interrupts is kept whole. The documents and the file on disk agree each
// time, and after a restart.
void TestSelectingJourneys::editOfAllUndoneRedoneAndClosedWhileWritten()
{
    useGeneratedLibrary(u"library-undo-writing"_s);
    const QString file = Locations::dataLocation() + u"/online.sqlite"_s;
    const QString publishersSql = u"SELECT uuid, publisher FROM Documents ORDER BY uuid"_s;
    const QString before = queryFile(file, publishersSql);
    QVERIFY(!before.startsWith(u"error:"_s));
    Program program;
    QVERIFY(startOnWholeLibrary(program));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    QVERIFY(writer);
    QCOMPARE(publishersOf(window), before);
    selectAll(window, table);
    QTRY_COMPARE_WITH_TIMEOUT(shownPane(window), u"%1 documents"_s.arg(LibrarySize), 10000);

    // Ctrl+Z a few slices into the writing, and Ctrl+Shift+Z once it is taken back.
    QString undone;
    const auto undoAndRedo = [window, table, writer, &undone] {
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([writer] { return !writer->isRestoring(); }, 30000));
        undone = publishersOf(window);
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    };
    bool undoneWhileWriting = false;
    betweenSlices(writer, 3, table, undoAndRedo, &undoneWhileWriting);
    typePublisher(window, u"Field Station Press"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!undone.isEmpty(), 30000);
    QVERIFY(undoneWhileWriting);
    QCOMPARE(undone, before);
    QTRY_VERIFY_WITH_TIMEOUT(!writer->isWriting(), 60000);
    QString after = before;
    after.replace(QRegularExpression(u"\\|.*$"_s, QRegularExpression::MultilineOption),
        u"|Field Station Press"_s);
    QCOMPARE(publishersOf(window), after);
    QTRY_COMPARE_WITH_TIMEOUT(queryFile(file, publishersSql), after, 30000);
    QVERIFY(screenshot(window, u"journey-selecting-undone-redone.png"_s));

    // The window closed a few slices into the writing of a second edit.
    bool closedWhileWriting = false;
    const auto close = [window] { window->close(); };
    betweenSlices(writer, 3, window, close, &closedWhileWriting);
    typePublisher(window, u"Second Press"_s);
    QTRY_VERIFY_WITH_TIMEOUT(closedWhileWriting, 30000);
    after.replace(u"|Field Station Press"_s, u"|Second Press"_s);
    QVERIFY(program.restart());
    window = program.window();
    QCOMPARE(publishersOf(window), after);
    QCOMPARE(queryFile(file, publishersSql), after);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSelectingJourneys)
#include "tst_SelectingJourneys.moc"
