/*
 * Drives the import step of an onboarding wizard directly, with no wizard around it: a test builds
 * the step, clicks its buttons or hands it documents, then checks what the step would tell the
 * wizard. Pages are addressed by id: 0 is the question, 1 the library file, 2 the PDF files and 3
 * the list of documents, and an id whose page does not apply yields null. Which pages exist
 * depends on the detected applications or on a setting that overrides them, so tests write that
 * setting before they build the step. Accepted documents land in a list owned by the fixture,
 * which the step changes when Next is clicked. Settings are global to the process, so the setup
 * before each test clears those that would leak from one test to the next.
 */
#include "ZoteroDatabaseFixture.h"

#include <ui/onboarding/ImportDocumentsModel.h>
#include <ui/onboarding/OnBoardingImportStep.h>
#include <ui/onboarding/OnBoardingSubStepChoice.h>
#include <ui/onboarding/OnBoardingSubStepDocs.h>
#include <ui/onboarding/OnBoardingSubStepDragImport.h>
#include <ui/onboarding/OnBoardingSubStepImportFiles.h>
#include <ui/onboarding/OnBoardingSubStepImportLibrary.h>
#include <ui/onboarding/OnBoardingSubStepSyncChoice.h>
#include <ui/onboarding/ReferenceManagerDetector.h>
#include <ui/onboarding/SuggestedDocumentsImportWidget.h>
#include <ui/onboarding/Ui_ImportLibraryChoiceWidget.h>

#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <importExport/ImportExportManager.h>

#include <shared/GlobalSettings.h>
#include <shared/WorkerJob.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An import that never runs by itself.
class PendingJob final : public WorkerJob
{
public:
    // finished() comes only when a test emits it, which lets the test decide exactly when an
    // import ends and in which order two of them do.
    void run() override { }
};

// The stack stays owned by the step. Tests compare its current widget with the page under the
// current id, because the id and the visible page could otherwise drift apart.
QStackedWidget *stackOf(const OnBoardingImportStep &step)
{
    return qobject_cast<QStackedWidget *>(step.widget());
}

// What the page under an id is: the question pages, the two drop pages and the list.
QString kindOf(OnBoardingSubStep *subStep)
{
    // A missing page becomes an empty string, which is also how the data rows write "no such
    // page".
    if (!subStep)
        return QString();
    // The synchronisation question must be tested before the plain one: it is an
    // OnBoardingSubStepChoice too, as answer() relies on, so with the order swapped it would be
    // reported as "question".
    if (qobject_cast<OnBoardingSubStepSyncChoice *>(subStep))
        return u"sync question"_s;
    if (qobject_cast<OnBoardingSubStepChoice *>(subStep))
        return u"question"_s;
    if (qobject_cast<OnBoardingSubStepImportLibrary *>(subStep))
        return u"library file"_s;
    if (qobject_cast<OnBoardingSubStepImportFiles *>(subStep))
        return u"pdf files"_s;
    if (qobject_cast<OnBoardingSubStepDocs *>(subStep))
        return u"documents"_s;
    // No data row expects this value, so a page of an unforeseen type fails the comparison.
    return u"other"_s;
}

QString questionText(OnBoardingSubStep *subStep)
{
    // The cast gives null both for a missing page and for a page that is no question, and either
    // way the text is empty.
    auto *question = qobject_cast<OnBoardingSubStepChoice *>(subStep);
    return question ? question->ui()->textLabel->text() : QString();
}

// Looks at page 0 alone and returns null when no question is there. It works for both kinds of
// question, since the synchronisation page passes the same cast.
QPushButton *answer(OnBoardingImportStep &step, QDialogButtonBox::StandardButton which)
{
    auto *question = qobject_cast<OnBoardingSubStepChoice *>(step.subStep(0));
    return question ? question->ui()->buttonBox->button(which) : nullptr;
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    // A fixed size keeps the pictures of different pages comparable.
    widget->resize(380, 380);
    widget->show();
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on to its next statement.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // The picture is written next to the test executable and replaces one of the same name; its
    // format follows from the suffix in name.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each test and each data
// row. A slot ending in _data supplies the rows for the test it is named after.
class TestOnBoardingImportStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void subStepsFollowTheDetectedApplications_data();
    void subStepsFollowTheDetectedApplications();
    void zoteroAnswerSetsSynchronisation_data();
    void zoteroAnswerSetsSynchronisation();
    void endNoteQuestionLeadsToTheLibraryFile();
    void nextAppendsTheChosenDocumentsInRowOrder();
    void aLaterImportKeepsTheRowsUnchosen();
    void nextWaitsForTheImportsStillRunning_data();
    void nextWaitsForTheImportsStillRunning();
    void destroyingTheStepCancelsItsImports();
    void screenshotsOfTheQuestionAndTheDropPage();

private:
    // A detector whose search has reported the applications of these names.
    std::unique_ptr<ReferenceManagerDetector> detectorFinding(const QStringList &names);
    std::unique_ptr<OnBoardingImportStep> makeStep(ReferenceManagerDetector *detector);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<ImportExportManager> m_manager;
    std::unique_ptr<ImportExportDialogProvider> m_provider;
    // Plays the wizard's list: the step receives it at construction and modifies it in place, so
    // tests read the outcome here after nextButtonClicked().
    QList<Document::Pointer> m_documentsToImport;
};

void TestOnBoardingImportStep::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // HOME points to an empty directory before anything else is created, so a Zotero database is
    // found there only if the test has written one.
    qputenv("HOME", m_home->path().toLocal8Bit());
    m_manager = std::make_unique<ImportExportManager>();
    // The provider holds a plain pointer to the manager, which therefore has to exist first and go
    // last.
    m_provider = std::make_unique<ImportExportDialogProvider>(m_manager.get(), nullptr);
    m_documentsToImport.clear();
    Settings *settings = Settings::global();
    // Removing the values, rather than writing defaults, lets a test tell "never written" from
    // "written as false".
    settings->remove(Settings::Debug_InstalledApps);
    settings->remove(Settings::Zotero_SyncEnabled);
    settings->remove(Settings::Zotero_SqliteFilePath);
}

void TestOnBoardingImportStep::cleanup()
{
    // Reverse order of creation: the provider goes before the manager it points to.
    m_provider.reset();
    m_manager.reset();
    m_home.reset();
}

// Returns null when the search does not report in time, so callers check the result before using
// it.
std::unique_ptr<ReferenceManagerDetector> TestOnBoardingImportStep::detectorFinding(
    const QStringList &names)
{
    auto detector = std::make_unique<ReferenceManagerDetector>();
    for (const QString &name : names)
        detector->addExtraApp(ReferenceManagerDetector::AppInfo { name, {}, {}, {} });
    // wait() counts just the signals that arrive after it is called. The detector thus has to
    // report through the event loop, not from within run().
    QSignalSpy finished(detector.get(), &ReferenceManagerDetector::finished);
    detector->run();
    if (!finished.wait())
        return nullptr;
    return detector;
}

std::unique_ptr<OnBoardingImportStep> TestOnBoardingImportStep::makeStep(
    ReferenceManagerDetector *detector)
{
    // The detector is passed as a plain pointer and stays with the caller. With null, the pages
    // follow the Debug_InstalledApps setting alone, and without that setting there is no question
    // page.
    return std::make_unique<OnBoardingImportStep>(m_provider.get(), m_documentsToImport, detector);
}

void TestOnBoardingImportStep::subStepsFollowTheDetectedApplications_data()
{
    QTest::addColumn<QStringList>("detected");
    QTest::addColumn<QString>("installedApps");
    QTest::addColumn<QString>("question"); // "" when there is no question page
    QTest::addColumn<QString>("offered"); // the application the question names
    QTest::addColumn<QString>("libraryPage"); // "" when there is no library-file page

    QTest::newRow("nothing") << QStringList() << QString() << QString() << QString() << QString();
    // Zotero alone leads to the synchronisation question and brings no library-file page.
    QTest::newRow("Zotero") << QStringList { u"Zotero"_s } << QString() << u"sync question"_s
                            << u"Zotero"_s << QString();
    // This row and the next hold the same two names in opposite order and expect the same result:
    // EndNote is offered before Zotero, whatever was found first. The "X7" is dropped from the
    // name in the question.
    QTest::newRow("EndNote, then Zotero")
        << QStringList { u"EndNote X7"_s, u"Zotero"_s } << QString() << u"question"_s
        << u"EndNote"_s << u"library file"_s;
    QTest::newRow("Zotero, then EndNote")
        << QStringList { u"Zotero"_s, u"EndNote X7"_s } << QString() << u"question"_s
        << u"EndNote"_s << u"library file"_s;
    QTest::newRow("Papers twice") << QStringList { u"Papers"_s, u"Papers 2"_s } << QString()
                                  << u"question"_s << u"Papers"_s << u"library file"_s;
    // Names match regardless of case, while the question uses its own spelling: "ENDNOTE" is
    // offered as "EndNote".
    QTest::newRow("ENDNOTE in capitals") << QStringList { u"ENDNOTE"_s } << QString()
                                         << u"question"_s << u"EndNote"_s << u"library file"_s;
    QTest::newRow("an unknown application") << QStringList { u"Reference Keeper"_s } << QString()
                                            << QString() << QString() << QString();
    // The detector reports just Zotero here, so the EndNote question can only come from the
    // setting.
    QTest::newRow("the setting replaces what was found")
        << QStringList { u"Zotero"_s } << u"Zotero,EndNote"_s << u"question"_s << u"EndNote"_s
        << u"library file"_s;
    // Splitting ",," leaves no names, so the detector's Zotero counts again.
    QTest::newRow("a setting of commas only is ignored")
        << QStringList { u"Zotero"_s } << u",,"_s << u"sync question"_s << u"Zotero"_s << QString();
}

void TestOnBoardingImportStep::subStepsFollowTheDetectedApplications()
{
    QFETCH(QStringList, detected);
    QFETCH(QString, installedApps);
    QFETCH(QString, question);
    QFETCH(QString, offered);
    QFETCH(QString, libraryPage);

    if (!installedApps.isEmpty())
        Settings::global()->setValue(Settings::Debug_InstalledApps, installedApps);
    // Declared before the step, so it is destroyed after it.
    const auto detector = detectorFinding(detected);
    QVERIFY(detector);
    const auto step = makeStep(detector.get());

    QCOMPARE(step->objectName(), u"Import"_s);
    QCOMPARE(kindOf(step->subStep(0)), question);
    QCOMPARE(kindOf(step->subStep(1)), libraryPage);
    QCOMPARE(kindOf(step->subStep(2)), u"pdf files"_s);
    QCOMPARE(kindOf(step->subStep(3)), u"documents"_s);
    if (!offered.isEmpty())
        QVERIFY2(questionText(step->subStep(0)).contains(u"<strong>%1</strong>"_s.arg(offered)),
            qPrintable(questionText(step->subStep(0))));

    // The step opens on the question when there is one, else on the PDF page.
    const SubStepId first = question.isEmpty() ? 2 : 0;
    // For example, the "Zotero" row opens on page 0 and the "nothing" row on page 2.
    QCOMPARE(step->currentSubStep(), first);
    QCOMPARE(step->firstSubStep(), first);
    QCOMPARE(stackOf(*step)->currentWidget(), step->subStep(first)->widget());
    // Neither an unanswered question nor a PDF page without documents lets the wizard go on.
    QVERIFY(!step->canContinue());
    // Back on the first page leaves the step for the wizard's previous one.
    QVERIFY(step->backButtonClicked());
}

void TestOnBoardingImportStep::zoteroAnswerSetsSynchronisation_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("yes");
    // A QVariant carries three outcomes: true, false, and invalid for a setting that was never
    // written.
    QTest::addColumn<QVariant>("expectedEnabled");
    QTest::addColumn<bool>("expectedPath"); // the database's path is stored
    QTest::addColumn<bool>("leavesTheStep");

    QTest::newRow("yes with a database") << true << true << QVariant(true) << true << true;
    // Without a database there is nothing to synchronise with: the step is left just the same, but
    // neither setting is written.
    QTest::newRow("yes without a database") << false << true << QVariant() << false << true;
    // The refusal is stored as false even though a database exists, and the user stays in the step
    // to import PDF files instead.
    QTest::newRow("no thanks") << true << false << QVariant(false) << false << false;
}

void TestOnBoardingImportStep::zoteroAnswerSetsSynchronisation()
{
    QFETCH(bool, withDatabase);
    QFETCH(bool, yes);
    QFETCH(QVariant, expectedEnabled);
    QFETCH(bool, expectedPath);
    QFETCH(bool, leavesTheStep);

    // Written before the step is built, so the file is there whenever the step looks for it.
    const QString database = withDatabase ? writeZoteroDatabase(m_home->path()) : QString();
    Settings::global()->setValue(Settings::Debug_InstalledApps, u"Zotero"_s);
    const auto step = makeStep(nullptr);
    QSignalSpy clickNext(step.get(), &OnBoardingStep::clickNext);
    QCOMPARE(kindOf(step->subStep(0)), u"sync question"_s);
    QVERIFY(!step->canContinue());

    QPushButton *button = answer(*step, yes ? QDialogButtonBox::Yes : QDialogButtonBox::No);
    QVERIFY(button);
    button->click();

    Settings *settings = Settings::global();
    // Validity is compared first because toBool() on an invalid QVariant also gives false, which
    // would make "never written" look like "no thanks".
    QCOMPARE(settings->value(Settings::Zotero_SyncEnabled).isValid(), expectedEnabled.isValid());
    if (expectedEnabled.isValid())
        QCOMPARE(settings->value(Settings::Zotero_SyncEnabled).toBool(), expectedEnabled.toBool());
    QCOMPARE(settings->value(Settings::Zotero_SqliteFilePath).toString(),
        expectedPath ? database : QString());
    // The first-run flag of the synchronisation is left alone.
    QCOMPARE(settings->value(Settings::Zotero_FirstRunWithZotero).toBool(), true);

    if (leavesTheStep) {
        // The step asks the wizard to move on, and lets it.
        QCOMPARE(clickNext.count(), 1);
        QVERIFY(step->canContinue());
        QVERIFY(step->nextButtonClicked());
        QVERIFY(m_documentsToImport.isEmpty());
    } else {
        // The answer changes the page inside the step, so the wizard must not be asked to move.
        QCOMPARE(clickNext.count(), 0);
        QCOMPARE(step->currentSubStep(), 2);
        QVERIFY(!step->canContinue());
        // Back to the answered question: now the wizard may go on from it.
        QVERIFY(!step->backButtonClicked());
        QCOMPARE(step->currentSubStep(), 0);
        QVERIFY(step->canContinue());
    }
}

void TestOnBoardingImportStep::endNoteQuestionLeadsToTheLibraryFile()
{
    Settings::global()->setValue(Settings::Debug_InstalledApps, u"EndNote"_s);
    const auto step = makeStep(nullptr);
    QSignalSpy updated(step.get(), &OnBoardingStep::updated);
    // The button keeps its standard role, by which answer() finds it, although its text is
    // replaced.
    QCOMPARE(answer(*step, QDialogButtonBox::No)->text(), u"No thanks"_s);

    answer(*step, QDialogButtonBox::Yes)->click();
    QCOMPARE(step->currentSubStep(), 1);
    QCOMPARE(stackOf(*step)->currentWidget(), step->subStep(1)->widget());
    QVERIFY(!step->canContinue());
    QVERIFY(step->canGoBack());
    QVERIFY(!updated.isEmpty());
    // False means the step used the click itself, here to go from page 1 to page 0; true would let
    // the wizard leave the step.
    QVERIFY(!step->backButtonClicked());
    QCOMPARE(step->currentSubStep(), 0);
    QCOMPARE(stackOf(*step)->currentWidget(), step->subStep(0)->widget());
    // A plain question never lets the wizard go on by itself.
    QVERIFY(!step->canContinue());

    answer(*step, QDialogButtonBox::No)->click();
    QCOMPARE(step->currentSubStep(), 2);
    // Back from page 2 returns to the question, not to page 1, because the refusal had skipped the
    // library file.
    QVERIFY(!step->backButtonClicked());
    QCOMPARE(step->currentSubStep(), 0);
}

void TestOnBoardingImportStep::nextAppendsTheChosenDocumentsInRowOrder()
{
    const auto step = makeStep(nullptr);
    // Next before anything was imported appends nothing.
    QVERIFY(step->nextButtonClicked());
    QVERIFY(m_documentsToImport.isEmpty());

    // Represents a document that something other than this step put into the list; it has to
    // survive each later Next.
    const Document::Pointer earlier = Document::create();
    m_documentsToImport.append(earlier);
    const QList<Document::Pointer> imported
        = { Document::create(), Document::create(), Document::create() };
    step->setDocuments(imported);
    SuggestedDocumentsImportWidget *list = step->getDocumentsWidget();
    QVERIFY(list);
    // Freshly set documents all start chosen; the indexes are row numbers.
    QCOMPARE(list->documentsToImportIndexes(), (QList<int> { 0, 1, 2 }));

    list->setAllSelected(false);
    // With the selection cleared first, this chooses rows 0 and 1, so imported[2] is left out
    // below.
    list->setTopNDocumentsToImport(2);
    QVERIFY(step->nextButtonClicked());
    QCOMPARE(m_documentsToImport, (QList<Document::Pointer> { earlier, imported[0], imported[1] }));

    // Back to the step and on again: what is already in the wizard's list is not added twice.
    list->setAllSelected(true);
    QVERIFY(step->nextButtonClicked());
    QCOMPARE(m_documentsToImport,
        (QList<Document::Pointer> { earlier, imported[0], imported[1], imported[2] }));

    // Back once more, a row unchosen: on again, that document is no longer taken. What others
    // put into the wizard's list stays.
    list->model()->toggleImport(list->model()->index(1, 0));
    QCOMPARE(list->documentsToImportIndexes(), (QList<int> { 0, 2 }));
    QVERIFY(step->nextButtonClicked());
    // imported[1] was added by an earlier Next and is taken out again, while the remaining
    // documents keep their order.
    QCOMPARE(m_documentsToImport, (QList<Document::Pointer> { earlier, imported[0], imported[2] }));
    // Nothing chosen: nothing of the step's goes.
    list->setAllSelected(false);
    QVERIFY(step->nextButtonClicked());
    QCOMPARE(m_documentsToImport, QList<Document::Pointer> { earlier });

    // The list page has no way back and lets the wizard go on.
    step->switchToSubStep(3);
    QVERIFY(step->canContinue());
    QVERIFY(!step->canGoBack());
}

// Each finished file hands the whole list over again: the documents it adds come chosen, and a
// row the user unchose meanwhile stays unchosen.
void TestOnBoardingImportStep::aLaterImportKeepsTheRowsUnchosen()
{
    const auto step = makeStep(nullptr);
    const QList<Document::Pointer> imported
        = { Document::create(), Document::create(), Document::create(), Document::create() };
    step->setDocuments(imported.mid(0, 3));
    SuggestedDocumentsImportWidget *list = step->getDocumentsWidget();
    QVERIFY(list);
    list->model()->toggleImport(list->model()->index(1, 0));
    QCOMPARE(list->documentsToImportIndexes(), (QList<int> { 0, 2 }));

    // The first three documents are known, so row 1 stays unchosen; row 3 is new and comes chosen,
    // giving 0, 2 and 3.
    step->setDocuments(imported);
    QCOMPARE(list->documentsToImportIndexes(), (QList<int> { 0, 2, 3 }));
    QVERIFY(step->nextButtonClicked());
    QCOMPARE(
        m_documentsToImport, (QList<Document::Pointer> { imported[0], imported[2], imported[3] }));

    // Another list altogether (a library file after the PDFs) starts all chosen.
    const QList<Document::Pointer> library = { Document::create(), Document::create() };
    step->setDocuments(library);
    // Row 1 was unchosen in the previous list and is chosen here: the choice belongs to the
    // document, not to the row number.
    QCOMPARE(list->documentsToImportIndexes(), (QList<int> { 0, 1 }));
}

void TestOnBoardingImportStep::nextWaitsForTheImportsStillRunning_data()
{
    QTest::addColumn<QString>("installedApps");
    QTest::addColumn<int>("importPage");

    QTest::newRow("the PDF page") << QString() << 2;
    // Page 1 exists only when an application with a library file is known, hence the setting.
    QTest::newRow("the library-file page") << u"EndNote"_s << 1;
}

void TestOnBoardingImportStep::nextWaitsForTheImportsStillRunning()
{
    QFETCH(QString, installedApps);
    QFETCH(int, importPage);
    if (!installedApps.isEmpty())
        Settings::global()->setValue(Settings::Debug_InstalledApps, installedApps);
    const auto step = makeStep(nullptr);
    // Both drop pages share this base class, so one test body covers the two rows.
    auto *page = qobject_cast<OnBoardingSubStepDragImport *>(step->subStep(importPage));
    QVERIFY(page);
    QSignalSpy updated(step.get(), &OnBoardingStep::updated);

    // The first import delivered and the list shows while a second one still runs.
    PendingJob first;
    PendingJob second;
    // Both jobs are registered before either ends, so the first finished() still leaves one import
    // running.
    page->trackImportJob(&first);
    page->trackImportJob(&second);
    const Document::Pointer delivered = Document::create();
    step->setDocuments({ delivered });
    step->switchToSubStep(3);
    Q_EMIT first.finished();
    QVERIFY(!step->canContinue());
    // Also when the step is asked to move on by other means, it stays.
    QVERIFY(!step->nextButtonClicked());
    QVERIFY(m_documentsToImport.isEmpty());
    // Skipping leaves without the documents, as the user chose.
    QVERIFY(step->skipButtonClicked());
    QVERIFY(m_documentsToImport.isEmpty());

    // The last import ends: the step tells the wizard that it may go on now.
    updated.clear();
    // No event loop runs between this emit and the checks, so the step has to react within the
    // emit itself.
    Q_EMIT second.finished();
    QCOMPARE(updated.size(), 1);
    QVERIFY(step->canContinue());
    QVERIFY(step->nextButtonClicked());
    QCOMPARE(m_documentsToImport, QList<Document::Pointer> { delivered });
}

void TestOnBoardingImportStep::destroyingTheStepCancelsItsImports()
{
    // Declared before the step so that it outlives it: the step cancels the job while being
    // destroyed, and the flag is read afterwards.
    PendingJob job;
    auto step = makeStep(nullptr);
    auto *pdfPage = qobject_cast<OnBoardingSubStepDragImport *>(step->subStep(2));
    QVERIFY(pdfPage);
    pdfPage->trackImportJob(&job);
    // Never shown in the wizard, the step's pages go with it.
    step.reset();
    QVERIFY(job.isCanceled());
}

void TestOnBoardingImportStep::screenshotsOfTheQuestionAndTheDropPage()
{
    Settings::global()->setValue(Settings::Debug_InstalledApps, u"Zotero"_s);
    const auto step = makeStep(nullptr);
    // The stack is grabbed rather than a single page, so switching the step's page is enough to
    // change what the next picture shows.
    QWidget *page = stackOf(*step);
    step->switchToSubStep(0);
    saveScreenshot(page, u"onboarding-import-question.png"_s);
    step->switchToSubStep(2);
    saveScreenshot(page, u"onboarding-import-pdf-page.png"_s);
    page->hide();
}

// Creates the application object that widgets need, then runs the tests. The moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOnBoardingImportStep)
#include "tst_OnBoardingImportStep.moc"
