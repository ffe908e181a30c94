#include "JourneySupport.h"

#include <common/CatalogueStandIn.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <importExport/WebMetadataFetcher.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/LookupWidget.h>

#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString seedTitle = u"Seed Dispersal by Frugivorous Birds in Fragmented Forests"_s;
const QString meltTitle = u"Glacial Meltwater and the Chemistry of Alpine Lakes"_s;
const QString retrievalTitle = u"Sparse Attention for Long Document Retrieval"_s;

QString shownText(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        return text->toPlainText();
    return {};
}

// A click into the field's editor, everything in it selected and replaced by typing.
void typeInto(QWidget *editor, const QString &text)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(
            editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr))
        scroll->ensureWidgetVisible(editor);
    auto *textEdit = qobject_cast<QTextEdit *>(editor);
    QWidget *target = textEdit ? textEdit->viewport() : editor;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

} // namespace

// The web service's catalogue from the window, over the XML API of an https stand-in: a paper
// added with File › Add Files… is completed from the catalogue, a DOI typed into the details
// pane is looked up, and a paper the import could not complete is searched for by its title.
class TestCatalogueJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void papersAreCompletedFromTheCatalogue();

private:
    QTemporaryDir m_home;
    std::unique_ptr<CatalogueStandIn> m_catalogue;
};

void TestCatalogueJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(LoopbackTls::trustAuthority());
    // The reader is signed in: the program synchronises with the same server at start.
    m_catalogue = std::make_unique<CatalogueStandIn>(
        LoopbackTls::serverConfiguration(), u"reader@example.org"_s);
    QVERIFY(m_catalogue->isListening());
    m_catalogue->addProvider(u"catalogue"_s, u"The Catalogue"_s, false);
    // Found by its title as the import completes it.
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, seedTitle }, { u"DoiField"_s, u"10.1000/seed.1"_s },
            { u"PublicationField"_s, u"Journal of Frugivory"_s }, { u"YearField"_s, 2009 },
            { u"AuthorsField"_s, QJsonArray { QJsonArray { u"Ana"_s, u"Ribeiro"_s } } } }));
    // Found only by its DOI: the catalogue spells the title otherwise.
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"Alpine Lake Chemistry under Glacial Meltwater"_s },
            { u"DoiField"_s, u"10.1000/melt.2"_s },
            { u"PublicationField"_s, u"Alpine Chemistry Letters"_s }, { u"YearField"_s, 2015 } }));
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_catalogue->port()), Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_UserEmail, u"reader@example.org"_s, Settings::SessionOnly);
}

void TestCatalogueJourneys::papersAreCompletedFromTheCatalogue()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));

    // File › Add Files… with the three papers: the one the catalogue knows by its title is
    // completed from it.
    QSignalSpy confirmed(window->metadataFetcher(), &WebMetadataFetcher::documentConfirmed);
    program.dialogs()->files = QStringList { inputs.papers + u"/seed-dispersal.pdf"_s,
        inputs.papers + u"/meltwater.pdf"_s, inputs.papers + u"/retrieval.pdf"_s };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QVERIFY(QTest::qWaitFor(
        [&] { return window->jobTracker()->activeJobs() == 0 && table->model()->rowCount() == 3; },
        60000));
    QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), 1, 20000);
    Document::Pointer seed = libraryByTitle(window).value(seedTitle);
    QVERIFY(seed);
    QTRY_COMPARE(seed->fieldValue<QString>(Document::DoiField), u"10.1000/seed.1"_s);
    QCOMPARE(seed->fieldValue<QString>(Document::PublicationField), u"Journal of Frugivory"_s);
    QCOMPARE(seed->year(), 2009);
    QVERIFY(seed->fieldValue<bool>(Document::ConfirmedField));
    QVERIFY(screenshot(window, u"catalogue-journey-added.png"_s));

    // The meltwater paper's DOI typed into the details pane and looked up.
    const Document::Pointer melt = libraryByTitle(window).value(meltTitle);
    QVERIFY(melt);
    QVERIFY(!melt->fieldValue<bool>(Document::ConfirmedField));
    QVERIFY(clickTitle(table, meltTitle));
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    QTRY_COMPARE(editor->document(), melt);
    QTabWidget *tabs = window->detailsPane()->tabWidget();
    const int details = tabs->indexOf(tabs->findChild<QWidget *>(u"metadataTab"_s));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(details).center());
    QWidget *doiEditor = editor->fieldEditor(Document::DoiField);
    QVERIFY(doiEditor);
    typeInto(doiEditor, u"doi:10.1000/melt.2"_s);
    auto *lookup = editor->findChild<LookupWidget *>(u"documentEditorDoiFieldLookupButton"_s);
    QVERIFY(lookup && lookup->lookupButton());
    QTRY_VERIFY(lookup->lookupButton()->isEnabled());
    QTest::mouseClick(lookup->lookupButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(lookup->state(), LookupWidget::Succeeded, 10000);
    QCOMPARE(
        shownText(editor->fieldEditor(Document::PublicationField)), u"Alpine Chemistry Letters"_s);
    QVERIFY(screenshot(window, u"catalogue-journey-doi.png"_s));
    // Saved as the user leaves the document.
    QVERIFY(clickTitle(table, seedTitle));
    QTRY_COMPARE_WITH_TIMEOUT(melt->year(), 2015, 10000);
    QCOMPARE(melt->fieldValue<QString>(Document::DoiField), u"10.1000/melt.2"_s);

    // The catalogue learns of the retrieval paper; the details pane searches for it by title.
    m_catalogue->addEntry(CatalogueStandIn::entry(u"ConferenceProceedings"_s,
        { { u"TitleField"_s, retrievalTitle }, { u"DoiField"_s, u"10.1000/retrieval.3"_s },
            { u"YearField"_s, 2021 } }));
    const Document::Pointer retrieval = libraryByTitle(window).value(retrievalTitle);
    QVERIFY(retrieval);
    QVERIFY(clickTitle(table, retrievalTitle));
    QTRY_COMPARE(editor->document(), retrieval);
    DocumentDetailsReviewPanel *review = window->detailsPane()->detailsReviewPanel();
    QTRY_VERIFY(review->isVisible());
    auto *search = review->findChild<QPushButton *>(u"searchButton"_s);
    QVERIFY(search);
    QTRY_VERIFY(search->isEnabled());
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownText(editor->fieldEditor(Document::DoiField)), u"10.1000/retrieval.3"_s, 10000);
    QVERIFY(screenshot(window, u"catalogue-journey-search.png"_s));
    QVERIFY(clickTitle(table, seedTitle));
    QTRY_COMPARE_WITH_TIMEOUT(
        retrieval->fieldValue<QString>(Document::DoiField), u"10.1000/retrieval.3"_s, 10000);

    // Every call went to the documents object of the XML API.
    QStringList paths;
    for (const RecordedRequest &request : m_catalogue->recordedRequests()) {
        if (request.path.startsWith(u"/api/"_s))
            paths.append(request.path);
    }
    QVERIFY(paths.contains(u"/api/documents/search.xml"_s));
    QVERIFY(paths.contains(u"/api/documents/lookup.xml"_s));
    QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCatalogueJourneys)
#include "tst_CatalogueJourneys.moc"
