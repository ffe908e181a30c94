#include "JourneySupport.h"

#include <data/records/DocumentFile.h>

#include <ui/dialogs/NotificationBar.h>

#include <common/SandboxedTestMain.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPushButton>
#include <QTemporaryDir>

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

} // namespace

class TestCollectingJourneys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void importedListAndPapersStayAfterRestart();
    void bibtexExportComesBackEqualInAnotherLibrary();
    void copiesOfOnePaperAreMergedIntoOne();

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

void TestCollectingJourneys::bibtexExportComesBackEqualInAnotherLibrary()
{
    useDataDirectory(m_home.filePath(u"library-6a"_s));
    const Inputs inputs
        = copyInputs(QFINDTESTDATA("data"),
            m_home.filePath(u"inputs-6"_s));
    Program first;
    QVERIFY(first.start());
    QVERIFY(importInputs(first, inputs));
    const int count = first.table()->model()->rowCount();

    // Everything selected, then File › Export… as BibTeX.
    QVERIFY(clickRow(first.table(), 0));
    QTest::keyClick(first.table(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(first.window()->selectedDocuments().size(), count);
    const QString exported = m_home.filePath(u"whole library.bib"_s);
    first.dialogs()->saveTarget = exported;
    first.dialogs()->saveFormat = u"*.bib"_s;
    QVERIFY(chooseMenuEntry(first.window(), first.form()->menuFile, first.form()->actionExport));
    QCOMPARE(first.dialogs()->asked.last(), u"save"_s);
    waitForJobs(first.window());
    QTRY_VERIFY(QFileInfo(exported).size() > 0);
    const QHash<QString, Document::Pointer> original = libraryByTitle(first.window());
    first.quit();

    useDataDirectory(m_home.filePath(u"library-6b"_s));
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
            if (isRecordKeeping(field.key()))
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
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 4, 30000);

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

QUILLERY_SANDBOXED_TEST_MAIN(TestCollectingJourneys)
#include "tst_CollectingJourneys.moc"
