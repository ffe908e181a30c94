#include "JourneySupport.h"

#include <common/DrawnPixels.h>

#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/records/DocumentFile.h>

#include <data/models/FiltersModel.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentForm.h>
#include <ui/details/NoteTabs.h>
#include <ui/details/NotesWidget.h>
#include <ui/details/PeopleEdit.h>
#include <ui/details/RichNoteEdit.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/duplicates/DocumentEditorDeduplication.h>
#include <ui/library/FilterNameEdit.h>
#include <ui/library/FiltersView.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <common/SandboxedTestMain.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMetaEnum>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// What the library keeps about its own records rather than about the work: it is made anew by
// every import and has no BibTeX field.
bool isRecordKeeping(Document::Field field)
{
    switch (field) {
    case Document::UuidField:
    case Document::AddedField:
    case Document::AddedFieldShort:
    case Document::ModifiedField:
    case Document::LastUpdateField:
    case Document::ImporterField:
    case Document::ConfirmedField:
    case Document::SourceTypeField:
        return true;
    default:
        return false;
    }
}

// A field's value as text, lists item by item, files by their names.
QString shown(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<QList<QStringList>>()) {
        QStringList people;
        for (const QStringList &person : value.value<QList<QStringList>>())
            people << person.join(u' ');
        return people.join(u" | "_s);
    }
    if (value.typeId() == qMetaTypeId<QList<DocumentFile>>()) {
        QStringList names;
        for (const DocumentFile &file : value.value<QList<DocumentFile>>())
            names << QFileInfo(file.localFilePath()).fileName();
        return names.join(u" | "_s);
    }
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u" | "_s);
    return value.toString();
}

// The review's row of the document, a cluster's document row, or an invalid index.
QModelIndex reviewRow(const QAbstractItemView *review, int year, const QString &publication)
{
    const QAbstractItemModel *model = review->model();
    for (int cluster = 0; cluster < model->rowCount(); ++cluster) {
        const QModelIndex parent = model->index(cluster, 0);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index
                = model->index(row, DeduplicationTreeModel::TitleColumn, parent);
            const Document::Pointer document = DeduplicationTreeModel::document(index);
            if (document && document->fieldValue<int>(Document::YearField) == year
                && document->fieldValue<QString>(Document::PublicationField) == publication)
                return index;
        }
    }
    return {};
}

bool clickReviewRow(QAbstractItemView *review, const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    review->scrollTo(index);
    QTest::mouseClick(review->viewport(), Qt::LeftButton, {}, review->visualRect(index).center());
    return review->currentIndex().row() == index.row()
        && review->currentIndex().parent() == index.parent();
}

// Where a set's arrow is drawn, or the middle of its cell where nothing is drawn.
QPoint drawnArrow(QAbstractItemView *review, const QModelIndex &set)
{
    const QPoint centre = drawnMarkCentre(review, set);
    return centre.x() >= 0 ? centre : review->visualRect(set).center();
}

// Tools › Check for Duplicates, answered by the review or by the notice that none were found.
QAbstractItemView *checkForDuplicates(Program &program)
{
    MainWindow *window = program.window();
    if (!chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionDeduplication))
        return nullptr;
    return window->findChild<QAbstractItemView *>(u"deduplicationView"_s);
}

int reviewedCopies(const QAbstractItemView *review)
{
    const QAbstractItemModel *model = review->model();
    int copies = 0;
    for (int cluster = 0; model && cluster < model->rowCount(); ++cluster)
        copies += model->rowCount(model->index(cluster, 0));
    return copies;
}

// A click on the notice's text, Tab to its link and Enter, as a keyboard user follows a link.
bool followNoticeLink(NotificationBar *bar)
{
    auto *label = bar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    if (!label || !label->isVisible())
        return false;
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, label->height() / 2));
    if (!QTest::qWaitFor([label] { return label->hasFocus(); }, 2000))
        return false;
    QSignalSpy followed(label, &QLabel::linkActivated);
    QTest::keyClick(label, Qt::Key_Tab);
    QTest::keyClick(label, Qt::Key_Return);
    return followed.count() == 1;
}

// The number the status line gives for the shown collection: "12 documents in collection",
// "1 of 12 documents selected"; -1 when it gives none.
int statusCount(MainWindow *window)
{
    static const QRegularExpression count(u"(\\d+) documents?\\b"_s);
    const QRegularExpressionMatch match = count.match(window->statusBar()->currentMessage());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// What the user does in the dialog of a new document, and what was seen on the way.
struct ManualEntry
{
    QString title;
    QString typedAuthor;
    // The completion the user takes: the first one offered that starts so.
    QString takenPrefix;
    QString taken;
    QStringList offered;
    bool saved = false;
    // Save is pressed once before the title is typed: the dialog stays and asks for a title.
    bool saveBeforeTheTitle = false;
    bool toldTitleNeeded = false;
    // Only the title, typed as the dialog opens (no click), and Save.
    bool titleTypedAtOnce = false;
};

// Waits for File › Add Entry Manually…'s dialog, types the title, types the author's first
// letters, clicks the offered completion and presses Save (or, asked to, the author first, Save,
// then the title and Save again); the dialog is closed whatever happens, so that the journey
// goes on.
void fillNextManualEntry(ManualEntry *entry)
{
    auto *timer = new QTimer(qApp); // deletes itself once it answered
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, entry] {
        auto *form = qobject_cast<DocumentForm *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Shown is not yet active: on a loaded machine the dialog takes the keyboard a while
        // after it shows, and until then keys and clicks reach no field of it.
        if (!activateWindow(form) || !QApplication::focusWidget()) {
            form->reject();
            return;
        }
        const auto clickInto = [](QTextEdit *edit) {
            QTest::mouseClick(
                edit->viewport(), Qt::LeftButton, {}, edit->viewport()->rect().center());
            return QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000);
        };
        QAbstractButton *saveButton = form->buttonBox()->button(QDialogButtonBox::Save);
        if (entry->titleTypedAtOnce) {
            QTest::keyClicks(QApplication::focusWidget(), entry->title);
            screenshot(form, u"journey-12-typed-at-once.png"_s);
            if (saveButton && saveButton->isEnabled()) {
                QTest::mouseClick(saveButton, Qt::LeftButton);
                entry->saved = !form->isVisible();
            }
            if (form->isVisible())
                form->reject();
            return;
        }
        auto *title = qobject_cast<QTextEdit *>(form->editor()->fieldEditor(Document::TitleField));
        auto *authors
            = qobject_cast<PeopleEdit *>(form->editor()->fieldEditor(Document::AuthorsField));
        QAbstractButton *save = form->buttonBox()->button(QDialogButtonBox::Save);
        const auto typeTitle = [&] {
            if (!clickInto(title))
                return false;
            QTest::keyClicks(title, entry->title);
            return true;
        };
        if (title && authors && (entry->saveBeforeTheTitle || typeTitle())) {
            if (clickInto(authors)) {
                QTest::keyClicks(authors, entry->typedAuthor);
                QListView *popup = nullptr;
                int row = -1;
                // Whether a name was offered is in row, which the journey checks after.
                (void)QTest::qWaitFor(
                    [&] {
                        popup = authors->completionPopup();
                        entry->offered = popup && popup->isVisible()
                            ? authors->completionModel()->stringList()
                            : QStringList();
                        for (row = 0; row < entry->offered.size(); ++row) {
                            if (entry->offered.at(row).startsWith(entry->takenPrefix))
                                return true;
                        }
                        row = -1;
                        return false;
                    },
                    10000);
                if (row >= 0) {
                    entry->taken = entry->offered.at(row);
                    const QModelIndex index = popup->model()->index(row, 0);
                    popup->scrollTo(index);
                    QTest::mouseClick(
                        popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
                }
            }
            if (entry->saveBeforeTheTitle && save
                && QTest::qWaitFor([save] { return save->isEnabled(); }, 5000)) {
                QTest::mouseClick(save, Qt::LeftButton);
                const auto *note = form->findChild<QLabel *>(u"documentFormTitleNeededLabel"_s);
                entry->toldTitleNeeded = form->isVisible() && note && note->isVisible();
                screenshot(form, u"journey-12-title-needed.png"_s);
                if (form->isVisible())
                    typeTitle();
            }
        }
        screenshot(form, u"journey-12-new-document.png"_s);
        if (!entry->taken.isEmpty() && form->isVisible() && save && save->isEnabled()) {
            QTest::mouseClick(save, Qt::LeftButton);
            entry->saved = true;
        }
        if (form->isVisible())
            form->reject();
    });
    timer->start();
}

// The paper on glacial meltwater and a reading list that holds it once more, added to All
// Documents in one File › Add Files…; waits until the table lists both.
bool addPaperWithItsCopy(Program &program, const QString &inputs)
{
    QDir().mkpath(inputs);
    const QString paper = inputs + u"/meltwater.pdf"_s;
    const QString list = inputs + u"/meltwater.bib"_s;
    QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), paper);
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("@article{koehler2019,\n"
               "  author = {K{\\\"o}hler, Anna and Moreau, Jean-Luc},\n"
               "  title = {Glacial meltwater and the chemistry of alpine lakes},\n"
               "  journal = {Journal of Limnology},\n"
               "  year = {2019}\n"
               "}\n");
    file.close();
    MainWindow *window = program.window();
    if (!clickSidebarEntry(window, u"All Documents"_s))
        return false;
    program.dialogs()->files = QStringList { paper, list };
    if (!chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile))
        return false;
    return QTest::qWaitFor(
        [&] {
            return window->jobTracker()->activeJobs() == 0
                && program.table()->model()->rowCount() == 2;
        },
        60000);
}

} // namespace

class TestCollectingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void importedListAndPapersStayAfterRestart();
    void bibtexExportComesBackEqualInAnotherLibrary_data();
    void bibtexExportComesBackEqualInAnotherLibrary();
    void copiesOfOnePaperAreMergedIntoOne();
    void duplicateReviewDismissesMergesAndUndoes();
    void copySetApartGivesTheMergeNothing();
    void checkThatFindsNothingKeepsTheSelectedDocument();
    void firstSetShownTellsItsConflicts_data();
    void firstSetShownTellsItsConflicts();
    void mergeNoticeUndoSavesThePaneFirst();
    void listWithoutTitlesReadAgainAddsNothing();
    void longListComesInSelectedWhole();
    void samePaperAddedAgainSaysWhichItIs();
    void filesThatAreNoPapersAreNamed();
    void manualEntryTakesAnAuthorOfTheLibrary();
    void filesDroppedOnTheListAndTheSidebar();
    void papersOfAMergeUndoneAndRedoneClose();
    void mergingTheSelectedCopiesClosesTheirPapers();
    void reviewOpenedOverTheNotesTellsItsConflicts();
    void listOfSomeHundredsTellsWhatCameIn();
    void listComingInWhenTheWindowClosesIsKeptOnce();
    void paperThatCannotBeOpenedIsToldSo();

private:
    QTemporaryDir m_home;
};

void TestCollectingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestCollectingJourneys::importedListAndPapersStayAfterRestart()
{
    useDataDirectory(m_home.filePath(u"library-1"_s));
    const Inputs inputs
        = copyInputs(QFINDTESTDATA("data"),
            m_home.filePath(u"inputs-1"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, inputs));
    QCOMPARE(program.dialogs()->asked, (QStringList { u"open"_s, u"folder"_s }));

    // Each work of the list and each paper once; the list's style options make no document.
    QStringList expected = bibtexTitles() + paperTitles();
    expected.sort();
    QTRY_VERIFY2(shownTitles(program.table()).size() == expected.size(),
        qPrintable(shownTitles(program.table()).join(u'\n')));
    QCOMPARE(shownTitles(program.table()), expected);
    QVERIFY(program.warnings.isEmpty());
    QVERIFY(screenshot(program.window(), u"journey-1-imported.png"_s));

    QVERIFY(program.restart());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    QTRY_COMPARE(shownTitles(program.table()).size(), expected.size());
    QCOMPARE(shownTitles(program.table()), expected);
    const QHash<QString, Document::Pointer> library = libraryByTitle(program.window());

    // The entry's fields, its macros and accents resolved.
    const Document::Pointer nested = library.value(bibtexTitles().at(0));
    QVERIFY(nested);
    QCOMPARE(nested->fieldValue<QString>(Document::PublicationField),
        u"Proceedings of the National Academy of Sciences"_s);
    QCOMPARE(nested->fieldValue<QString>(Document::DoiField), u"10.1073/pnas.1633576100"_s);
    QCOMPARE(nested->authors().size(), 4);
    QCOMPARE(nested->authors().at(2).constLast(), u"Melián"_s);
    QCOMPARE(library.value(bibtexTitles().at(6))->fieldValue<QString>(Document::PublicationField),
        u"Proceedings of the National Academy of Sciences of the United States of America"_s);
    QVERIFY(library.value(bibtexTitles().at(7))->note().contains(u"Æsop"_s));

    // A paper is its file: the PDF's title and authors, and the file itself.
    const Document::Pointer paper = library.value(paperTitles().at(1));
    QVERIFY(paper);
    QCOMPARE(paper->files().size(), 1);
    QCOMPARE(QFileInfo(paper->files().constFirst().localFilePath()).fileName(), u"meltwater.pdf"_s);
    QVERIFY(screenshot(program.window(), u"journey-1-after-restart.png"_s));
}

// The whole library exported, as BibTeX and as the other formats a user moves a library in,
// and imported into an empty one: every document comes back with the fields the format carries.
void TestCollectingJourneys::bibtexExportComesBackEqualInAnotherLibrary_data()
{
    QTest::addColumn<QString>("format");
    // What the format has no place for: RIS and EndNote XML keep no citation key and no
    // BibTeX note.
    QTest::addColumn<QList<Document::Field>>("notCarried");
    QTest::newRow("BibTeX") << u"bib"_s << QList<Document::Field>();
    const QList<Document::Field> bibtexOnly { Document::CitationKeyField,
        Document::BibtexNoteField };
    QTest::newRow("RIS") << u"ris"_s << bibtexOnly;
    QTest::newRow("EndNote XML") << u"xml"_s << bibtexOnly;
}

void TestCollectingJourneys::bibtexExportComesBackEqualInAnotherLibrary()
{
    QFETCH(QString, format);
    QFETCH(QList<Document::Field>, notCarried);
    useDataDirectory(m_home.filePath(u"library-6a-"_s + format));
    const Inputs inputs
        = copyInputs(QFINDTESTDATA("data"),
            m_home.filePath(u"inputs-6-"_s + format));
    Program first;
    QVERIFY(first.start());
    QVERIFY(importInputs(first, inputs));
    const int count = first.table()->model()->rowCount();

    // Everything selected, then File › Export… as BibTeX.
    QVERIFY(clickRow(first.table(), 0));
    QTest::keyClick(first.table(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(first.window()->selectedDocuments().size(), count);
    const QString exported = m_home.filePath(u"whole library."_s + format);
    first.dialogs()->saveTarget = exported;
    first.dialogs()->saveFormat = u"*."_s + format;
    QVERIFY(chooseMenuEntry(first.window(), first.form()->menuFile, first.form()->actionExport));
    QCOMPARE(first.dialogs()->asked.last(), u"save"_s);
    waitForJobs(first.window());
    QTRY_VERIFY(QFileInfo(exported).size() > 0);
    const QHash<QString, Document::Pointer> original = libraryByTitle(first.window());
    first.quit();

    useDataDirectory(m_home.filePath(u"library-6b-"_s + format));
    Program second;
    QVERIFY(second.start());
    QVERIFY(clickSidebarEntry(second.window(), u"All Documents"_s));
    second.dialogs()->files = QStringList { exported };
    QVERIFY(chooseMenuEntry(
        second.window(), second.form()->menuFile, second.form()->actionImportFile));
    waitForJobs(second.window());
    QTRY_COMPARE_WITH_TIMEOUT(second.table()->model()->rowCount(), count, 30000);
    QVERIFY(screenshot(second.window(), u"journey-6-second-library.png"_s));
    QVERIFY(second.restart());
    const QHash<QString, Document::Pointer> copies = libraryByTitle(second.window());
    QCOMPARE(copies.size(), original.size());

    QStringList differences;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        const Document::Pointer copy = copies.value(it.key());
        if (!copy) {
            differences << u"missing: %1"_s.arg(it.key());
            continue;
        }
        QHash<Document::Field, QVariant> fields = it.value()->fields();
        const QHash<Document::Field, QVariant> copied = copy->fields();
        for (auto field = copied.cbegin(); field != copied.cend(); ++field)
            fields.insert(field.key(), fields.value(field.key()));
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (isRecordKeeping(field.key()) || notCarried.contains(field.key()))
                continue;
            const QString before = shown(field.value());
            const QString after = shown(copied.value(field.key()));
            if (before != after) {
                differences << u"%1 / %2: \"%3\" came back as \"%4\""_s.arg(it.key(),
                    QString::fromLatin1(QMetaEnum::fromType<Document::Field>().valueToKey(
                        field.key())),
                    before, after);
            }
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

// A reading list that holds one paper three times: the duplicate check finds the copies, the
// user merges them from the details pane, undoes and redoes the merge from the Edit menu.
void TestCollectingJourneys::copiesOfOnePaperAreMergedIntoOne()
{
    useDataDirectory(m_home.filePath(u"library-7"_s));
    const QString list = m_home.filePath(u"near-copies.bib"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/near-copies.bib"), list));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(importList(program, list, 4));

    QVERIFY(
        chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionDeduplication));
    auto *review = window->findChild<QAbstractItemView *>(u"deduplicationView"_s);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible(), 20000);
    QTRY_VERIFY(review->model());
    QVERIFY(!program.table()->isVisible());
    QCOMPARE(review->model()->rowCount(), 1);
    QCOMPARE(review->model()->rowCount(review->model()->index(0, 0)), 3);
    QCOMPARE(window->statusBar()->currentMessage(), u"3 duplicates found in 1 set"_s);
    QVERIFY(screenshot(window, u"journey-7-review.png"_s));

    // A click on the set's arrow closes it, a second one opens it again.
    auto *tree = qobject_cast<QTreeView *>(review);
    const QModelIndex set = review->model()->index(0, 0);
    QVERIFY(tree && tree->isExpanded(set));
    QTest::mouseClick(review->viewport(), Qt::LeftButton, {}, drawnArrow(review, set));
    QTRY_VERIFY(!tree->isExpanded(set));
    QVERIFY(screenshot(window, u"journey-7-set-closed.png"_s));
    QTest::mouseClick(review->viewport(), Qt::LeftButton, {}, drawnArrow(review, set));
    QTRY_VERIFY(tree->isExpanded(set));

    // The merge takes the citation key of one of its copies, which no other paper has: it is
    // not shown as in use.
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_VERIFY(
        editor->editorFieldValue(Document::CitationKeyField).toString().startsWith(u"Howe198"_s));
    auto *inUse = editor->findChild<QWidget *>(u"documentEditorCitationKeyInUseLabel"_s);
    QVERIFY(inUse);
    QTest::qWait(1000); // the library is searched for the key meanwhile
    QVERIFY(!inUse->isVisible());
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(panel && panel->isVisible());
    auto *confirm = panel->findChild<QPushButton *>(u"confirmation"_s);
    QVERIFY(confirm && confirm->isVisible());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(review->model()->rowCount(), 0);
    QVERIFY(screenshot(window, u"journey-7-merged.png"_s));

    // Closing the notice leaves the review: the table is back with the one merged paper.
    auto *close = program.form()->notificationBar->findChild<QAbstractButton *>(
        u"notificationBarCloseButton"_s);
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(program.table()->isVisible());
    QVERIFY(!review->isVisible());
    const QString title = u"Ecology of Seed Dispersal"_s;
    QTRY_COMPARE(program.table()->model()->rowCount(), 2);
    QCOMPARE(shownTitles(program.table()).filter(title, Qt::CaseInsensitive).size(), 1);

    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"undoAction"_s));
    QTRY_COMPARE(program.table()->model()->rowCount(), 4);
    QCOMPARE(shownTitles(program.table()).filter(title, Qt::CaseInsensitive).size(), 3);
    // Nothing of the merge is left in the trash, to be restored as a fourth copy.
    const QList<Document::Pointer> undone = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(undone.size(), 4);
    QVERIFY(std::none_of(undone.cbegin(), undone.cend(), isInTrash));
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"redoAction"_s));
    QTRY_COMPARE(program.table()->model()->rowCount(), 2);
    QVERIFY(screenshot(window, u"journey-7-after-redo.png"_s));

    // The merged paper keeps what the copies agreed on; the copies wait in the trash.
    const QList<Document::Pointer> all = window->dataStore()->libraryGroup()->documents();
    QList<Document::Pointer> merged;
    QList<Document::Pointer> copies;
    for (const Document::Pointer &document : all) {
        if (!document->fieldValue<QString>(Document::TitleField)
                 .compare(title, Qt::CaseInsensitive))
            (isInTrash(document) ? copies : merged).append(document);
    }
    QCOMPARE(merged.size(), 1);
    QCOMPARE(copies.size(), 3);
    QCOMPARE(merged.first()->fieldValue<QString>(Document::PagesField),
        copies.first()->fieldValue<QString>(Document::PagesField));
}

// Three copies of one paper, one of them from another year: the user tells the review that one
// is not a duplicate, takes the abbreviated journal name of another with its box, merges the
// rest in one step that Edit › Undo takes back, and leaves the review. The copy set apart stays
// apart in later checks, also after a restart; the same list imported again is reported as
// already in the library.
void TestCollectingJourneys::duplicateReviewDismissesMergesAndUndoes()
{
    useDataDirectory(m_home.filePath(u"library-8"_s));
    const QString list = m_home.filePath(u"near-copies.bib"_s);
    if (!QFileInfo::exists(list))
        QVERIFY(QFile::copy(QFINDTESTDATA("data/near-copies.bib"), list));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, list, 4));

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QVERIFY(!table->isVisible());
    QTRY_COMPARE(review->model()->rowCount(), 1);
    QCOMPARE(reviewedCopies(review), 3);
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(panel);
    auto *title = panel->findChild<QLabel *>(u"titleLabel"_s);
    auto *notADuplicate = panel->findChild<QPushButton *>(u"notADuplicate"_s);
    auto *confirm = panel->findChild<QPushButton *>(u"confirmation"_s);
    QVERIFY(title && notADuplicate && confirm);
    auto *chooser = window->findChild<DocumentEditorDeduplication *>();
    QVERIFY(chooser);

    // The copy of 1983 is another paper to the user.
    const QString journal = u"Annual Review of Ecology and Systematics"_s;
    const QModelIndex other = reviewRow(review, 1983, journal);
    QVERIFY(clickReviewRow(review, other));
    // The button acts on the selected copy: the clicked one, with the pane showing it.
    QTRY_VERIFY(panel->isVisible() && title->text().startsWith(u"Duplicate document"_s)
        && notADuplicate->isVisible() && notADuplicate->isEnabled());
    QVERIFY(review->selectionModel()->isRowSelected(other.row(), other.parent()));
    QTest::mouseClick(notADuplicate, Qt::LeftButton);
    QTRY_COMPARE(reviewedCopies(review), 2);
    QCOMPARE(review->model()->rowCount(), 1);

    // The abbreviated journal name is the one to keep: its box on that copy's row.
    const QString abbreviated = u"Annu. Rev. Ecol. Syst."_s;
    QVERIFY(clickReviewRow(review, reviewRow(review, 1982, abbreviated)));
    QCheckBox *keepJournal = nullptr;
    // The boxes take the row's choices once the editor shows the copy, which a busy machine
    // lays out a moment after the box is visible.
    QTRY_VERIFY((keepJournal = chooser->fieldCheckbox(Document::PublicationField))
        && keepJournal->isVisible() && !keepJournal->isChecked());
    QTest::mouseClick(keepJournal, Qt::LeftButton);
    QTRY_VERIFY(keepJournal->isChecked());
    QVERIFY(screenshot(window, u"journey-8-review-chooser.png"_s));

    // Merge from the set's row: one step, one document.
    QVERIFY(clickReviewRow(review, review->model()->index(0, DeduplicationTreeModel::TitleColumn)));
    QTRY_VERIFY(confirm->isVisible() && confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(review->model()->rowCount(), 0);
    const auto mergedCopies = [window] {
        QList<Document::Pointer> kept;
        const QList<Document::Pointer> all = window->dataStore()->libraryGroup()->documents();
        for (const Document::Pointer &document : all) {
            if (document->fieldValue<int>(Document::YearField) == 1982 && !isInTrash(document))
                kept << document;
        }
        return kept;
    };
    QTRY_COMPARE(mergedCopies().size(), 1);
    QCOMPARE(
        mergedCopies().constFirst()->fieldValue<QString>(Document::PublicationField), abbreviated);
    QVERIFY(screenshot(window, u"journey-8-merged.png"_s));

    // Edit › Undo takes the whole merge back, in the review.
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"undoAction"_s));
    QTRY_COMPARE(mergedCopies().size(), 2);
    QTRY_COMPARE(reviewedCopies(review), 2);

    // Closing the notice leaves the review: the table is back, every row in it.
    auto *close = program.form()->notificationBar->findChild<QAbstractButton *>(
        u"notificationBarCloseButton"_s);
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(table->isVisible());
    QVERIFY(!review->isVisible());
    QTRY_COMPARE(table->model()->rowCount(), 4);
    QVERIFY(searchLine(window)->isEnabled());
    QVERIFY(screenshot(window, u"journey-8-left-review.png"_s));

    // The copy set apart stays apart, also after a restart.
    QVERIFY(program.restart());
    window = program.window();
    table = program.table();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), 4);
    review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    QCOMPARE(reviewedCopies(review), 2);
    QVERIFY(!reviewRow(review, 1983, journal).isValid());
    close = program.form()->notificationBar->findChild<QAbstractButton *>(
        u"notificationBarCloseButton"_s);
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(table->isVisible());

    // The same list once more: nothing new, and the user is told why.
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    const bool reported = QTest::qWaitFor(
        [&] {
            return window->statusBar()->currentMessage().contains(u"already in your library"_s);
        },
        30000);
    QVERIFY(screenshot(window, u"journey-8-imported-again.png"_s));
    QVERIFY2(reported, qPrintable(window->statusBar()->currentMessage()));
    QVERIFY(!window->statusBar()->currentMessage().contains(u"successfully imported"_s));
    QCOMPARE(table->model()->rowCount(), 4);
}

// Two copies of one paper and a third entry the check puts with them: the user tells the review
// that the third is not a duplicate and merges the two from the set's row. The merged paper has
// what the two copies had, and nothing only the third had: its keywords and its ISBN stay its
// own. The set kept the proposal made with the third, and the merge gave them to the paper.
void TestCollectingJourneys::copySetApartGivesTheMergeNothing()
{
    useDataDirectory(m_home.filePath(u"library-set-apart"_s));
    const QString list = m_home.filePath(u"copies-one-set-apart.bib"_s);
    if (!QFileInfo::exists(list))
        QVERIFY(QFile::copy(QFINDTESTDATA("data/copies-one-set-apart.bib"), list));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, list, 3));

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    QCOMPARE(reviewedCopies(review), 3);
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(panel);
    auto *notADuplicate = panel->findChild<QPushButton *>(u"notADuplicate"_s);
    auto *confirm = panel->findChild<QPushButton *>(u"confirmation"_s);
    QVERIFY(notADuplicate && confirm);

    const QString journal = u"Ecological Monographs"_s;
    QVERIFY(clickReviewRow(review, reviewRow(review, 1985, journal)));
    QTRY_VERIFY(notADuplicate->isVisible() && notADuplicate->isEnabled());
    QTest::mouseClick(notADuplicate, Qt::LeftButton);
    QTRY_COMPARE(reviewedCopies(review), 2);
    QVERIFY(!reviewRow(review, 1985, journal).isValid());

    QVERIFY(clickReviewRow(review, review->model()->index(0, DeduplicationTreeModel::TitleColumn)));
    QVERIFY(screenshot(window, u"journey-set-apart-proposal.png"_s));
    QTRY_VERIFY(confirm->isVisible() && confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(review->model()->rowCount(), 0);
    const auto ofYear = [window](int year) {
        QList<Document::Pointer> kept;
        const QList<Document::Pointer> all = window->dataStore()->libraryGroup()->documents();
        for (const Document::Pointer &document : all) {
            if (document->fieldValue<int>(Document::YearField) == year && !isInTrash(document))
                kept << document;
        }
        return kept;
    };
    QTRY_COMPARE(ofYear(1984).size(), 1);
    const Document::Pointer merged = ofYear(1984).constFirst();
    QCOMPARE(merged->fieldValue<QString>(Document::VolumeField), u"54"_s);
    QVERIFY2(merged->keywords().isEmpty(), qPrintable(merged->keywords().join(u", "_s)));
    QCOMPARE(merged->fieldValue<QString>(Document::IsbnField), QString());
    QCOMPARE(ofYear(1985).size(), 1);
    QCOMPARE(ofYear(1985).constFirst()->keywords(), QStringList { u"seed rain"_s });
    QVERIFY(screenshot(window, u"journey-set-apart-merged.png"_s));
}

// A reading list without copies: Tools › Check for Duplicates tells the user that it found none,
// and the table and the details pane go on showing the document the user had selected, also once
// the notice is closed.
void TestCollectingJourneys::checkThatFindsNothingKeepsTheSelectedDocument()
{
    useDataDirectory(m_home.filePath(u"library-no-copies"_s));
    const QString list = m_home.filePath(u"no-copies/field-ecology.bib"_s);
    QVERIFY(QDir().mkpath(QFileInfo(list).path()));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/field-ecology.bib"), list));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    skipTips(window);
    QVERIFY(importList(program, list, int(bibtexTitles().size())));
    const QString title = bibtexTitles().at(5);
    QVERIFY(clickTitle(table, title));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_COMPARE(editor->editorFieldValue(Document::TitleField).toString(), title);
    const Document::Pointer selected = editor->document();
    QVERIFY(selected);

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    auto *notice
        = program.form()->notificationBar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(
        notice->isVisible() && notice->text().contains(u"No duplicates found in"_s), 20000);
    QVERIFY2(notice->text().contains(u"All Documents"_s), qPrintable(notice->text()));
    waitForJobs(window);
    QVERIFY(screenshot(window, u"journey-no-duplicates.png"_s));
    const auto keepsTheDocument = [&] {
        return !review->isVisible() && table->isVisible()
            && window->selectedDocuments() == QList<Document::Pointer> { selected }
            && editor->document() == selected
            && editor->editorFieldValue(Document::TitleField).toString() == title;
    };
    QVERIFY(keepsTheDocument());
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(!panel || !panel->isVisible());
    QCOMPARE(table->model()->rowCount(), bibtexTitles().size());

    auto *close = program.form()->notificationBar->findChild<QAbstractButton *>(
        u"notificationBarCloseButton"_s);
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!notice->isVisible());
    QVERIFY(keepsTheDocument());
    QVERIFY(screenshot(window, u"journey-no-duplicates-closed.png"_s));
}

// The set the review opens on is the first thing the user reads: its copies disagree on the
// year and the journal, and the pane says so before any click, with those fields' boxes clear and
// the fields they agree on ticked, as it does when the user comes back to the set's row. Copies
// filed as different kinds of work, whose place and publisher the editor adds as it lays itself
// out, read the same, and the review stays open on them.
void TestCollectingJourneys::firstSetShownTellsItsConflicts_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<Document::Field>("conflicting");
    QTest::addColumn<Document::Field>("agreed");
    QTest::newRow("one paper from three sources")
        << u"near-copies.bib"_s << Document::YearField << Document::VolumeField;
    QTest::newRow("one standard filed three ways")
        << u"standard-copies.bib"_s << Document::TypeField << Document::YearField;
}

void TestCollectingJourneys::firstSetShownTellsItsConflicts()
{
    QFETCH(QString, list);
    QFETCH(Document::Field, conflicting);
    QFETCH(Document::Field, agreed);
    useDataDirectory(m_home.filePath(u"library-first-set-%1"_s.arg(QTest::currentDataTag())));
    const QString copy = m_home.filePath(u"first-set-"_s + list);
    QFile::remove(copy);
    QVERIFY(QFile::copy(QFINDTESTDATA(u"data/"_s + list), copy));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(importList(program, copy, 4));

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(panel);
    auto *title = panel->findChild<QLabel *>(u"titleLabel"_s);
    QVERIFY(title);
    auto *chooser = window->findChild<DocumentEditorDeduplication *>();
    QVERIFY(chooser);
    QPointer<QCheckBox> clear;
    QPointer<QCheckBox> ticked;
    QTRY_VERIFY(panel->isVisible() && (clear = chooser->fieldCheckbox(conflicting))
        && clear->isVisible() && (ticked = chooser->fieldCheckbox(agreed)));
    QTest::qWait(500);
    QVERIFY(screenshot(window, u"journey-first-set-%1.png"_s.arg(QTest::currentDataTag())));
    const auto seen = [&] {
        clear = chooser->fieldCheckbox(conflicting);
        ticked = chooser->fieldCheckbox(agreed);
        return QStringList { title->text(),
            clear && clear->isChecked() ? u"conflict ticked"_s : u"conflict clear"_s,
            ticked && ticked->isChecked() ? u"agreed ticked"_s : u"agreed clear"_s };
    };
    const QStringList expected { u"Duplicates have conflicting fields"_s, u"conflict clear"_s,
        u"agreed ticked"_s };
    QCOMPARE(seen(), expected);

    // Back on the set's row after a look at one copy, the pane reads the same.
    const QModelIndex set = review->model()->index(0, DeduplicationTreeModel::TitleColumn);
    const QModelIndex copyRow = review->model()->index(
        0, DeduplicationTreeModel::TitleColumn, review->model()->index(0, 0));
    QVERIFY(clickReviewRow(review, copyRow));
    QTRY_VERIFY(title->text().startsWith(u"Duplicate document"_s));
    QVERIFY(clickReviewRow(review, set));
    QTRY_VERIFY(!title->text().startsWith(u"Duplicate document"_s));
    QCOMPARE(seen(), expected);
}

// Two papers, each collected twice. The user merges one pair in the review: the status line
// counts what the review has selected, not the selection of the table hidden behind it. In the
// table again the merge notice stays; the user starts a note on the merged paper and at once
// follows the notice's Undo link. As with Edit › Undo, the note is saved first and is the step
// taken back; the link once more takes back the merge, and Redo brings both back onto the merged
// paper.
void TestCollectingJourneys::mergeNoticeUndoSavesThePaneFirst()
{
    useDataDirectory(m_home.filePath(u"library-9"_s));
    const QString list = m_home.filePath(u"copies-of-two-papers.bib"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/copies-of-two-papers.bib"), list));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, list, 4));
    // The imported papers stay selected in the table behind the review.
    QVERIFY(table->selectionModel()->selectedRows().size() > 1);

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 2);
    const QString seeds = u"Ecology of Seed Dispersal"_s;
    const auto isSeeds
        = [&seeds](const QString &title) { return !title.compare(seeds, Qt::CaseInsensitive); };
    int pair = 0;
    while (pair < 2
        && !isSeeds(
            review->model()->index(pair, DeduplicationTreeModel::TitleColumn).data().toString()))
        ++pair;
    QVERIFY(pair < 2);
    QVERIFY(
        clickReviewRow(review, review->model()->index(pair, DeduplicationTreeModel::TitleColumn)));
    auto *confirm = window->findChild<QWidget *>(u"deduplicationPane"_s)
                        ->findChild<QPushButton *>(u"confirmation"_s);
    QTRY_VERIFY(confirm->isVisible() && confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    QTRY_COMPARE(review->selectionModel()->selectedRows().size(), 1);
    QTRY_COMPARE(window->statusBar()->currentMessage(), u"1 of 3 documents selected"_s);
    QVERIFY(screenshot(window, u"journey-9-merged.png"_s));

    // Another collection leaves the review; the notice of the merge stays.
    QVERIFY(clickSidebarEntry(window, u"Recently Added"_s));
    QTRY_VERIFY(table->isVisible());
    NotificationBar *bar = program.form()->notificationBar;
    QVERIFY(bar->currentNotification());
    QCOMPARE(bar->currentNotification()->text(),
        u"2 documents have been merged. <a href='action://undo'>Undo</a>"_s);
    Document::Pointer merged;
    QList<Document::Pointer> copies;
    const QList<Document::Pointer> all = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : all) {
        if (!isSeeds(document->fieldValue<QString>(Document::TitleField)))
            continue;
        if (isInTrash(document))
            copies.append(document);
        else
            merged = document;
    }
    QVERIFY(merged);
    QCOMPARE(copies.size(), 2);
    QVERIFY(clickRow(table, rowOfDocument(table, merged)));
    QTRY_COMPARE(window->detailsPane()->documentEditor()->document(), merged);

    // A note begun and not yet saved when the notice's Undo is followed.
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int notesTab = tabs->indexOf(tabs->findChild<QWidget *>(u"notesTab"_s));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(notesTab).center());
    NotesWidget *page = window->detailsPane()->notesWidget()->currentTab();
    QVERIFY(page);
    QTextEdit *noteEdit = page->noteEdit()->textEdit();
    // The click gives the editor the keyboard once its page shows in the active window; on a
    // loaded machine either may come late.
    QTRY_VERIFY_WITH_TIMEOUT(noteEdit->isVisible(), programTimeout);
    QVERIFY(program.activateWindow());
    QTest::mouseClick(
        noteEdit->viewport(), Qt::LeftButton, {}, noteEdit->viewport()->rect().center());
    QTRY_VERIFY(noteEdit->hasFocus());
    const QString note = u"Read the part on birds first"_s;
    QTest::keyClicks(noteEdit, note);
    QVERIFY(followNoticeLink(bar));
    auto *redo = window->findChild<QAction *>(u"redoAction"_s);
    QVERIFY(redo);
    QTRY_VERIFY(redo->isEnabled());
    QVERIFY(screenshot(window, u"journey-9-note-undone.png"_s));
    QVERIFY(!isInTrash(merged));
    QVERIFY(!merged->note().contains(note));
    for (const Document::Pointer &copy : std::as_const(copies))
        QVERIFY(isInTrash(copy));

    // The notice's Undo once more takes back the merge: the merged paper leaves the library,
    // the trash included.
    QVERIFY(followNoticeLink(bar));
    QTRY_VERIFY(!window->dataStore()->libraryGroup()->documents().contains(merged));
    for (const Document::Pointer &copy : std::as_const(copies))
        QVERIFY(!isInTrash(copy));

    // Redo twice: the merge, then the note, on the merged paper.
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, redo));
    QTRY_VERIFY(window->dataStore()->libraryGroup()->documents().contains(merged));
    QVERIFY(!isInTrash(merged));
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, redo));
    QTRY_VERIFY(merged->note().contains(note));
    QVERIFY(!isInTrash(merged));
    for (const Document::Pointer &copy : std::as_const(copies))
        QVERIFY(isInTrash(copy));
    QVERIFY(screenshot(window, u"journey-9-redone.png"_s));
}

// A reading list with entries that have no title, or one word of a title, is added; the user
// adds the same list once more: nothing is added again, and the status line says so. Two more
// lists the user stops while they are read: the status line counts what got in.
void TestCollectingJourneys::listWithoutTitlesReadAgainAddsNothing()
{
    useDataDirectory(m_home.filePath(u"library-13"_s));
    const QString list = m_home.filePath(u"untitled-entries.bib"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/untitled-entries.bib"), list));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importList(program, list, 4));
    waitForJobs(program.window());

    MainWindow *window = program.window();
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    const QString all = u"All 4 documents are already in your library; nothing was added"_s;
    const bool reported
        = QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == all; }, 30000);
    QVERIFY(screenshot(window, u"journey-13-read-again.png"_s));
    QVERIFY2(reported, qPrintable(window->statusBar()->currentMessage()));
    QCOMPARE(program.table()->model()->rowCount(), 4);
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 4);

    // Two more lists, and the user thinks better of it while they are read: the tracker's
    // cancel button stops the work, and the status line counts what got in, in plain English.
    const QString fifth = m_home.filePath(u"fifth-13.bib"_s);
    const QString sixth = m_home.filePath(u"sixth-13.bib"_s);
    for (const auto &[path, entry] :
        { std::pair { fifth, "@article{e, title = {Fifth Paper of the List}, year = {2005}}\n" },
            std::pair {
                sixth, "@article{f, title = {Sixth Paper of the List}, year = {2006}}\n" } }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry);
    }
    auto *cancel = window->jobTracker()->findChild<QAbstractButton *>(u"cancelJobsButton"_s);
    QVERIFY(cancel);
    int started = 0;
    connect(window->jobTracker(), &JobTracker::jobAdded, cancel, [&started, cancel] {
        if (++started == 3)
            QMetaObject::invokeMethod(cancel, &QAbstractButton::click, Qt::QueuedConnection);
    });
    program.dialogs()->files = QStringList { fifth, sixth };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    const bool told = QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage().startsWith(u"Import cancelled"_s); },
        30000);
    QVERIFY(screenshot(window, u"journey-13-cancelled.png"_s));
    const QString cancelled = window->statusBar()->currentMessage();
    QVERIFY2(told, qPrintable(cancelled));
    // The click lands when the first list's paper is checked against the library, so that one
    // paper is in as a rule; a slow machine may have let in none or both.
    const qsizetype added = window->dataStore()->libraryGroup()->documents().size() - 4;
    QCOMPARE(cancelled,
        added == 0 ? u"Import cancelled; nothing was added"_s
                   : u"Import cancelled after %1 document%2 had been added"_s.arg(added).arg(
                       added == 1 ? QString() : u"s"_s));
}

// A list of ten thousand entries, as a bibliography of a whole field is: the window takes it in
// a part at a time, and once it is in, every one of its documents is selected, as after any
// import, not just those the list had shown first.
void TestCollectingJourneys::longListComesInSelectedWhole()
{
    useDataDirectory(m_home.filePath(u"library-15"_s));
    const QString list = m_home.filePath(u"field-15.bib"_s);
    constexpr int entries = 10050;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    // Waited for in an event loop of its own: a test's wait sleeps between the turns it lets
    // run, and the import takes many.
    QSignalSpy finished(window->jobTracker(), &JobTracker::allJobsFinished);
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QVERIFY(finished.wait(120000));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), entries, 30000);
    const bool whole = QTest::qWaitFor(
        [&] { return program.table()->selectionModel()->selectedRows().size() == entries; }, 10000);
    QVERIFY(screenshot(window, u"journey-15-long-list.png"_s));
    QVERIFY2(whole,
        qPrintable(u"%1 selected"_s.arg(program.table()->selectionModel()->selectedRows().size())));
}

// A paper the library holds, added again from a copy under another name: nothing is added, and
// the window names the paper the library already has.
void TestCollectingJourneys::samePaperAddedAgainSaysWhichItIs()
{
    useDataDirectory(m_home.filePath(u"library-14"_s));
    const QString paper = m_home.filePath(u"meltwater-14.pdf"_s);
    const QString copy = m_home.filePath(u"meltwater, second copy.pdf"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), paper));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), copy));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importList(program, paper, 1));
    waitForJobs(program.window());
    MainWindow *window = program.window();
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 1);
    const QString title = window->dataStore()->libraryGroup()->documents().constFirst()
                              ->fieldValue<QString>(Document::TitleField);
    QVERIFY(!title.isEmpty());

    program.dialogs()->files = QStringList { copy };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    const QString said = u"The document is already in your library; nothing was added"_s;
    const bool reported
        = QTest::qWaitFor([&] { return window->statusBar()->currentMessage() == said; }, 30000);
    QVERIFY(screenshot(window, u"journey-14-same-paper-again.png"_s));
    QVERIFY2(reported, qPrintable(window->statusBar()->currentMessage()));
    const Notification::Pointer shown = window->form()->notificationBar->currentNotification();
    QVERIFY(shown);
    QVERIFY2(shown->text().contains(title), qPrintable(shown->text()));
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), 1);
}

// File › Add Files… with an empty file and a letter, each named as a PDF: the notice tells which
// files the problem is with, once for both.
void TestCollectingJourneys::filesThatAreNoPapersAreNamed()
{
    useDataDirectory(m_home.filePath(u"library-misnamed"_s));
    const QString folder = m_home.filePath(u"misnamed"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile empty(folder + u"/empty.pdf"_s);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile letter(folder + u"/letter.pdf"_s);
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.write("Dear reader,\nthis is a letter.\n");
    letter.close();
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    program.dialogs()->files = QStringList { empty.fileName(), letter.fileName() };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    NotificationBar *bar = window->form()->notificationBar;
    const QString problem = u"Quillery was not able to extract the full text or document metadata "
                            "from the PDF."_s;
    QTRY_VERIFY_WITH_TIMEOUT(
        bar->currentNotification() && bar->currentNotification()->text().contains(problem), 30000);
    QVERIFY(screenshot(window, u"journey-misnamed-files.png"_s));
    const QString text = bar->currentNotification()->text();
    QVERIFY2(text.startsWith(u"\"empty.pdf\", \"letter.pdf\": "_s + problem), qPrintable(text));
    QCOMPARE(text.count(problem), 1);
}

// File › Add Entry Manually…: a title, the first letters of an author the library holds and
// the completion offered for them; the new document has that very author, and the status line
// counts it at once.
void TestCollectingJourneys::manualEntryTakesAnAuthorOfTheLibrary()
{
    useDataDirectory(m_home.filePath(u"library-12"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(
        importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-12"_s))));
    MainWindow *window = program.window();
    skipTips(window);
    const int imported = program.table()->model()->rowCount();
    // The import's report leaves the status line to the list's count at the first click.
    QVERIFY(clickRow(program.table(), 0));
    QTRY_VERIFY2_WITH_TIMEOUT(
        statusCount(window) == imported, qPrintable(window->statusBar()->currentMessage()), 10000);
    QStringList jordano;
    for (const QStringList &person :
        libraryByTitle(window).value(bibtexTitles().at(5))->authors()) {
        if (person.constLast() == u"Jordano"_s)
            jordano = person;
    }
    QVERIFY(!jordano.isEmpty());

    ManualEntry entry;
    entry.title = u"Frugivory notes from the field season"_s;
    entry.typedAuthor = u"Jord"_s;
    entry.takenPrefix = u"Jordano,"_s;
    // The author first, and Save before any title: the dialog asks for the title and keeps the
    // author typed.
    entry.saveBeforeTheTitle = true;
    fillNextManualEntry(&entry);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionManualEntry));
    QVERIFY2(!entry.taken.isEmpty(), qPrintable(entry.offered.join(u" | "_s)));
    QVERIFY(entry.toldTitleNeeded);
    QVERIFY(entry.saved);

    QTRY_VERIFY2(
        statusCount(window) == imported + 1, qPrintable(window->statusBar()->currentMessage()));
    const Document::Pointer added = libraryByTitle(window).value(entry.title);
    QVERIFY(added);
    QCOMPARE(added->authors(), QList<QStringList> { jordano });
    QTRY_VERIFY(rowOfTitle(program.table(), entry.title) >= 0);
    QVERIFY(screenshot(window, u"journey-12-added.png"_s));

    // Again, the title typed as soon as the dialog shows: it is the title.
    ManualEntry typed;
    typed.title = u"Seed rain under perches"_s;
    typed.titleTypedAtOnce = true;
    fillNextManualEntry(&typed);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionManualEntry));
    QVERIFY(typed.saved);
    QTRY_VERIFY(libraryByTitle(window).value(typed.title));
}

namespace {

// Files dragged from a file manager and let go over a widget; true when the widget took them.
bool dropFiles(QWidget *target, const QPoint &at, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// The reading list and a folder of papers dropped onto the list, a paper dropped onto a folder
// of the sidebar, which then shows it, and one dropped onto the trash, which takes none.
void TestCollectingJourneys::filesDroppedOnTheListAndTheSidebar()
{
    useDataDirectory(m_home.filePath(u"library-drops"_s));
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-drops"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    FiltersView *sidebar = window->form()->foldersView;
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));

    QVERIFY(dropFiles(table->viewport(), table->viewport()->rect().center(), { inputs.bibtex }));
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), int(bibtexTitles().size()), 30000);
    waitForJobs(window);

    // A folder made from the sidebar, then a paper let go over it.
    QVERIFY(clickSidebarEntry(window, u"Create Folder..."_s));
    const auto nameEditor = [sidebar] {
        auto *editor = sidebar->findChild<FilterNameEdit *>();
        return editor && editor->isVisible() ? editor->lineEdit() : nullptr;
    };
    QTRY_VERIFY(nameEditor());
    QTest::keyClick(nameEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nameEditor(), u"Reading"_s);
    QTest::keyClick(nameEditor(), Qt::Key_Return);
    QTRY_VERIFY(findEntry(sidebar->model(), u"Reading"_s).isValid());
    const QString paper = inputs.papers + u"/seed-dispersal.pdf"_s;
    const QPoint onReading
        = sidebar->visualRect(findEntry(sidebar->model(), u"Reading"_s)).center();
    QVERIFY(dropFiles(sidebar->viewport(), onReading, { paper }));
    waitForJobs(window);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 1, 30000);
    QCOMPARE(FiltersModel::filter(sidebar->currentIndex())->data(Qt::DisplayRole).toString(),
        u"Reading"_s);
    QVERIFY(screenshot(window, u"collecting-journey-paper-dropped-on-a-folder.png"_s));

    // The trash takes no files.
    const QPoint onTrash
        = sidebar->visualRect(findEntry(sidebar->model(), u"All Deleted Documents"_s)).center();
    QVERIFY(!dropFiles(sidebar->viewport(), onTrash, { inputs.papers + u"/meltwater.pdf"_s }));

    // The folder of papers onto the list of All Documents: its two other papers join.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE(table->model()->rowCount(), int(bibtexTitles().size()) + 1);
    QVERIFY(dropFiles(table->viewport(), table->viewport()->rect().center(), { inputs.papers }));
    QTRY_COMPARE_WITH_TIMEOUT(
        table->model()->rowCount(), int(bibtexTitles().size() + paperTitles().size()), 30000);
    waitForJobs(window);
    QTest::qWait(500);
    QCOMPARE(table->model()->rowCount(), int(bibtexTitles().size() + paperTitles().size()));
    QVERIFY(screenshot(window, u"collecting-journey-files-dropped.png"_s));
}

// A paper and a reading list with the same paper: the review merges the two. The user reads
// the merged paper and takes the merge back with Edit › Undo, which removes the merged document
// for good: its tab closes with it, where it stayed open on a document the library no longer
// listed and took notes and edits kept nowhere. Edit › Redo, with the paper's copy open, merges
// that copy away and closes its tab as well.
void TestCollectingJourneys::papersOfAMergeUndoneAndRedoneClose()
{
    useDataDirectory(m_home.filePath(u"library-merge-tabs"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    DocumentsView *table = program.table();
    QVERIFY(addPaperWithItsCopy(program, m_home.filePath(u"inputs-merge-tabs"_s)));
    const QList<Document::Pointer> copies = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(copies.size(), 2);

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    QVERIFY(clickReviewRow(review, review->model()->index(0, DeduplicationTreeModel::TitleColumn)));
    auto *confirm = window->findChild<QWidget *>(u"deduplicationPane"_s)
                        ->findChild<QPushButton *>(u"confirmation"_s);
    QTRY_VERIFY(confirm->isVisible() && confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(review->model()->rowCount(), 0);
    auto *close = program.form()->notificationBar->findChild<QAbstractButton *>(
        u"notificationBarCloseButton"_s);
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(table->isVisible());
    QTRY_COMPARE(table->model()->rowCount(), 1);
    const Document::Pointer merged = documentAt(table, 0);
    QVERIFY(merged && !copies.contains(merged));

    MainWindowTabViewController *tabs = window->tabViewController();
    MainTabBar *tabBar = program.form()->mainTabBar;
    const auto readAndGoBack = [&](int row) {
        doubleClickRow(table, row);
        if (!QTest::qWaitFor([&] { return tabs->tabCount() == 2 && window->currentPdfWidget(); },
                10000))
            return false;
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
        return QTest::qWaitFor([&] { return tabs->isLibraryTabSelected(); }, 5000);
    };
    QVERIFY(readAndGoBack(0));
    QCOMPARE(window->tabViewController()->viewerTabForDocument(merged, QString()), 1);

    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"undoAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 2);
    QVERIFY(!merged->group());
    QTRY_COMPARE(tabs->tabCount(), 1);
    QVERIFY(screenshot(window, u"collecting-journey-merge-undone.png"_s));

    const Document::Pointer copy
        = copies.constFirst()->files().isEmpty() ? copies.constLast() : copies.constFirst();
    QVERIFY(!copy->files().isEmpty() && !isInTrash(copy));
    QVERIFY(readAndGoBack(rowOfDocument(table, copy)));
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"redoAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QVERIFY(isInTrash(copy));
    QTRY_COMPARE(tabs->tabCount(), 1);
    QVERIFY(screenshot(window, u"collecting-journey-merge-redone.png"_s));
}

// The user reads the paper, goes back to the list, selects it with its copy from the reading
// list and presses the details pane's Merge Documents: the copies are merged away into the trash,
// and the paper's tab closes with its copy, as a deleted document's does; also when Edit › Redo
// merges them again.
void TestCollectingJourneys::mergingTheSelectedCopiesClosesTheirPapers()
{
    useDataDirectory(m_home.filePath(u"library-merge-selected"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    DocumentsView *table = program.table();
    QVERIFY(addPaperWithItsCopy(program, m_home.filePath(u"inputs-merge-selected"_s)));
    const QList<Document::Pointer> copies = window->dataStore()->libraryGroup()->documents();
    QCOMPARE(copies.size(), 2);
    const Document::Pointer paper
        = copies.constFirst()->files().isEmpty() ? copies.constLast() : copies.constFirst();
    QVERIFY(!paper->files().isEmpty());

    MainWindowTabViewController *tabs = window->tabViewController();
    doubleClickRow(table, rowOfDocument(table, paper));
    QTRY_VERIFY(tabs->tabCount() == 2 && window->currentPdfWidget());
    MainTabBar *tabBar = program.form()->mainTabBar;
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
    QTRY_VERIFY(tabs->isLibraryTabSelected());
    QVERIFY(clickRow(table, 0));
    QVERIFY(clickRow(table, 1, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);
    auto *merge = program.form()->detailsNotesPane->findChild<QPushButton *>(u"mergeDocuments"_s);
    QVERIFY(merge);
    QTRY_VERIFY(merge->isVisible() && merge->isEnabled());
    QTest::mouseClick(merge, Qt::LeftButton);
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QVERIFY(isInTrash(paper));
    QTRY_COMPARE(tabs->tabCount(), 1);
    QVERIFY(screenshot(window, u"collecting-journey-selected-merged.png"_s));

    // Edit › Undo brings the copies back; with the paper open again, Edit › Redo merges it away
    // once more, and its tab closes again.
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"undoAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 2);
    QVERIFY(!isInTrash(paper));
    doubleClickRow(table, rowOfDocument(table, paper));
    QTRY_VERIFY(tabs->tabCount() == 2 && window->currentPdfWidget());
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
    QTRY_VERIFY(tabs->isLibraryTabSelected());
    QVERIFY(chooseMenuEntry(window, program.form()->menuEdit, u"redoAction"_s));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QVERIFY(isInTrash(paper));
    QTRY_COMPARE(tabs->tabCount(), 1);
}

// The user was reading a paper's notes when they check for duplicates: the details pane stays on
// its Notes tab, where the boxes of the fields are not to be seen. Two copies of one paper agree
// on its title and disagree on its year: the pane's notice tells so, as it does on the Details
// tab, and does not invite a merge as safe.
void TestCollectingJourneys::reviewOpenedOverTheNotesTellsItsConflicts()
{
    useDataDirectory(m_home.filePath(u"library-review-over-notes"_s));
    const QString list = m_home.filePath(u"review-over-notes.bib"_s);
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@article{Howe1982, author = {Howe, Henry F. and Smallwood, Judith},\n"
                   "  title = {Ecology of Seed Dispersal}, journal = {Annual Review of Ecology\n"
                   "  and Systematics}, year = {1982}, volume = {13}, pages = {201--228}}\n"
                   "@article{Howe1983, author = {Howe, Henry F. and Smallwood, Judith},\n"
                   "  title = {Ecology of Seed Dispersal}, journal = {Annual Review of Ecology\n"
                   "  and Systematics}, year = {1983}, volume = {13}, pages = {201--228}}\n");
    }
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, list, 2));
    QVERIFY(clickRow(program.table(), 0));
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int notesTab = tabs->indexOf(tabs->findChild<QWidget *>(u"notesTab"_s));
    QTRY_VERIFY(tabs->isTabEnabled(notesTab) && window->selectedDocuments().size() == 1);
    QTRY_COMPARE(window->detailsPane()->documentEditor()->document(),
        window->selectedDocuments().constFirst());
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(notesTab).center());
    QTRY_COMPARE(tabs->currentIndex(), notesTab);

    QAbstractItemView *review = checkForDuplicates(program);
    QVERIFY(review);
    QTRY_VERIFY_WITH_TIMEOUT(review->isVisible() && review->model(), 20000);
    QTRY_COMPARE(review->model()->rowCount(), 1);
    auto *panel = window->findChild<QWidget *>(u"deduplicationPane"_s);
    QVERIFY(panel);
    auto *title = panel->findChild<QLabel *>(u"titleLabel"_s);
    QVERIFY(title);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(tabs->currentIndex(), notesTab);
    QTest::qWait(500);
    QVERIFY(screenshot(window, u"journey-review-over-notes.png"_s));
    QCOMPARE(title->text(), u"Duplicates have conflicting fields"_s);

    // On the Details tab the boxes tell the same.
    const int detailsTab = tabs->indexOf(tabs->findChild<QWidget *>(u"metadataTab"_s));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(detailsTab).center());
    auto *chooser = window->findChild<DocumentEditorDeduplication *>();
    QVERIFY(chooser);
    QPointer<QCheckBox> year;
    QTRY_VERIFY((year = chooser->fieldCheckbox(Document::YearField)) && year->isVisible());
    QVERIFY(!year->isChecked());
    QCOMPARE(title->text(), u"Duplicates have conflicting fields"_s);
}

// A researcher's list of some hundred references brought in through File › Add Files: once the
// work is done and the new documents are selected, the status line says how many came in, and
// it still says so a while later.
void TestCollectingJourneys::listOfSomeHundredsTellsWhatCameIn()
{
    useDataDirectory(m_home.filePath(u"library-hundreds"_s));
    const QString list = m_home.filePath(u"hundreds.bib"_s);
    constexpr int entries = 300;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, list, entries));
    waitForJobs(window);
    QTRY_COMPARE(program.table()->selectionModel()->selectedRows().size(), entries);
    const QString told = u"%1 documents successfully imported"_s.arg(entries);
    QTRY_COMPARE_WITH_TIMEOUT(window->statusBar()->currentMessage(), told, 10000);
    QTest::qWait(1000);
    QVERIFY(screenshot(window, u"journey-hundreds-told.png"_s));
    QCOMPARE(window->statusBar()->currentMessage(), told);
}

// A long list still coming in when the researcher closes the window: started again, the library
// holds all of the list or none of it, each reference once, and adding the list again makes it
// whole without a second copy of any.
void TestCollectingJourneys::listComingInWhenTheWindowClosesIsKeptOnce()
{
    useDataDirectory(m_home.filePath(u"library-closed-while-adding"_s));
    const QString list = m_home.filePath(u"closed-while-adding.bib"_s);
    constexpr int entries = 1000;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QTRY_VERIFY(window->jobTracker()->activeJobs() > 0 || program.table()->model()->rowCount() > 0);
    QVERIFY(program.restart());
    window = program.window();
    const qsizetype kept = window->dataStore()->libraryGroup()->documents().size();
    QVERIFY2(kept == 0 || kept == entries, qPrintable(QString::number(kept)));
    QCOMPARE(libraryByTitle(window).size(), kept);

    QVERIFY(importList(program, list, entries));
    waitForJobs(window);
    QVERIFY(screenshot(window, u"journey-closed-while-adding.png"_s));
    QCOMPARE(window->dataStore()->libraryGroup()->documents().size(), entries);
    QCOMPARE(libraryByTitle(window).size(), entries);
}

// Two papers added at once, one of which the user may not read: the notice names that one as a
// file that could not be opened, not as a damaged one, and the other paper comes in.
void TestCollectingJourneys::paperThatCannotBeOpenedIsToldSo()
{
    useDataDirectory(m_home.filePath(u"library-unopened"_s));
    const QString folder = m_home.filePath(u"unopened"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString readable = folder + u"/meltwater.pdf"_s;
    const QString locked = folder + u"/retrieval.pdf"_s;
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), readable));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/retrieval.pdf"), locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // The administrator reads whatever the mode says: for that user the file goes away after
    // it was chosen, which leaves it just as unreadable.
    if (QFile(locked).open(QIODevice::ReadOnly))
        QVERIFY(QFile::remove(locked));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { readable, locked };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    QTRY_COMPARE(program.table()->model()->rowCount(), 1);
    NotificationBar *bar = window->form()->notificationBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification(), 10000);
    QVERIFY(screenshot(window, u"journey-unopened-paper.png"_s));
    const QString text = bar->currentNotification()->text();
    QVERIFY2(text.startsWith(u"\"retrieval.pdf\" could not be opened"_s), qPrintable(text));
    QVERIFY2(!text.contains(u"damaged"_s), qPrintable(text));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCollectingJourneys)
#include "tst_CollectingJourneys.moc"
