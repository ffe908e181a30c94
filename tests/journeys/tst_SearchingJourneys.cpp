#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <QMenu>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// A click on the search field's magnifier opens its menu of fields; the click on the entry puts
// the field's name into the field, ready for the words.
bool chooseSearchField(MainWindow *window, const QString &entryName)
{
    QLineEdit *line = searchLine(window);
    if (!line)
        return false;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(6, line->height() / 2));
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
            2000))
        return false;
    QAction *entry = menu->findChild<QAction *>(entryName);
    if (!entry || !menu->actions().contains(entry)) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000);
}

} // namespace

// The reading list searched as a new user searches it: a field offered by the search field's
// menu, names typed without their accents, a phrase, and Escape to see everything again.
class TestSearchingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fieldsAccentsAndPhrasesFindTheirEntries();
    void aResultPickedStaysInSightWhenTheSearchEnds();

private:
    QTemporaryDir m_home;
};

void TestSearchingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// Schupp wrote one paper of the list and edited a proceedings: the search in Authors finds the
// paper alone, a search in every field also the proceedings and the paper they hold. "Gomez"
// finds Gómez, and "muller" the proceedings Müller edited and their paper; the phrase "high
// quality" finds the one title that holds the two words side by side, and Escape in the search
// field brings the whole list back.
void TestSearchingJourneys::fieldsAccentsAndPhrasesFindTheirEntries()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    const qsizetype all = bibtexTitles().size();
    QVERIFY(importList(program, inputs.bibtex, int(all)));
    DocumentsView *table = program.table();
    const QString review = u"Seed dispersal effectiveness revisited: a conceptual review"_s;
    const QString proceedings
        = u"Proceedings of the Annual Meeting of the Ecological Society of America"_s;

    QVERIFY(chooseSearchField(window, u"searchFieldAuthorAction"_s));
    QLineEdit *line = searchLine(window);
    QCOMPARE(line->text(), u"Author:"_s);
    QVERIFY(line->hasFocus());
    QTest::keyClicks(line, u"schupp"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { review }, 20000);
    QVERIFY(screenshot(window, u"searching-author-field.png"_s));

    typeSearch(window, u"schupp"_s);
    const QString inProceedings = bibtexTitles().at(2);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownTitles(table), (QStringList { inProceedings, proceedings, review }), 20000);

    typeSearch(window, QString());
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), int(all), 20000);
    QVERIFY(chooseSearchField(window, u"searchFieldAuthorAction"_s));
    QTest::keyClicks(line, u"Gomez"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { review }, 20000);

    typeSearch(window, u"muller"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownTitles(table), (QStringList { inProceedings, proceedings }), 20000);

    typeSearch(window, u"\"high quality\""_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table),
        QStringList { u"Seed Dispersal of a High Quality Fruit by Specialized Frugivores: High "
                      "Quality Dispersal?"_s },
        20000);

    QTest::keyClick(line, Qt::Key_Escape);
    QTRY_COMPARE(line->text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), int(all), 20000);
    QVERIFY(program.warnings.isEmpty());
}

// In a list longer than the window, the user searches, picks one of the results and clears the
// search: the whole list is back with that document selected, and the table shows its row
// rather than an unrelated stretch of the list.
void TestSearchingJourneys::aResultPickedStaysInSightWhenTheSearchEnds()
{
    useDataDirectory(m_home.filePath(u"picked"_s));
    const QString list = m_home.filePath(u"surveys.bib"_s);
    const int entries = 80;
    QVERIFY(writeSurveyList(list, entries));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, list, entries));
    DocumentsView *table = program.table();
    QVERIFY(clickRow(table, 0));
    table->scrollToTop();

    // "Author9, Ruth" sorts near the end of the list by author.
    const QString picked = u"Survey number 9 of the field"_s;
    typeSearch(window, u"Author9"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { picked }, 20000);
    QVERIFY(clickTitle(table, picked));
    QTRY_COMPARE(table->selectedDocuments().size(), 1);
    const Document::Pointer document = table->selectedDocuments().constFirst();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), picked);

    QLineEdit *line = searchLine(window);
    QVERIFY(line);
    line->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(line, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), entries, 20000);
    QTRY_COMPARE(table->selectedDocuments(), QList<Document::Pointer> { document });
    const int row = rowOfDocument(table, document);
    QVERIFY(row > entries / 2);
    QVERIFY(screenshot(window, u"searching-picked-result-cleared.png"_s));
    QTRY_VERIFY2(table->viewport()->rect().contains(
                     table->visualRect(table->model()->index(row, 0)).center()),
        qPrintable(u"row %1 at %2, the table shows rows %3 to %4"_s.arg(row)
                       .arg(table->visualRect(table->model()->index(row, 0)).top())
                       .arg(table->rowAt(0))
                       .arg(table->rowAt(table->viewport()->height() - 1))));
    QVERIFY(program.warnings.isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSearchingJourneys)
#include "tst_SearchingJourneys.moc"
