#include "RecordTestSupport.h"

#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/OnBoardingImportStep.h>
#include <ui/onboarding/OnBoardingResources.h>
#include <ui/onboarding/OnBoardingSubStepImportFiles.h>
#include <ui/onboarding/OnBoardingSubStepImportLibrary.h>

#include <importExport/ImportExportManager.h>
#include <remote/metadata/MetadataSearchFlow.h>
#include <shared/GlobalSettings.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiDocumentsStandIn.h>

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Answers the provider's file dialog as the test says, and notes what it was asked with. Outside
// the anonymous namespace: the test object holds one.
class ImportPagesFileDialog final : public ImportExportDialogProvider::Dialogs
{
public:
    explicit ImportPagesFileDialog(const ImportExportDialogProvider *provider)
        : m_provider(provider)
    {
    }

    // Returns at once with the prepared files, so no window opens and the test does not block. An
    // empty list stands for a cancelled dialog.
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &,
        const QString &selectedFilter) override
    {
        ++opened;
        // Has to be read during the call: the page changes the provider's setting just while the
        // dialog is open and puts it back afterwards, so a later look would miss it.
        autoDeleteWhileOpen = m_provider->autoDeleteJobs();
        preselectedFilter = selectedFilter;
        return files;
    }

    QStringList files;
    int opened = 0;
    // Starts as true, so a test that expects false passes only if the dialog was really opened
    // with the setting off.
    bool autoDeleteWhileOpen = true;
    QString preselectedFilter;

private:
    // Not owned. The provider owns this object, so the pointer is good whenever the provider opens
    // its dialog.
    const ImportExportDialogProvider *m_provider;
};

namespace {

// The pages word the same mistake in two ways, one for files that were dropped and one for files
// chosen in the dialog. The tests check that each path gives its own text.
const QString tooManyDropped = u"Please only drag and drop one file."_s;
const QString tooManyChosen = u"Please only select one file."_s;
const QString invalidFile = u"The file could not be imported, it might be invalid or corrupted."_s;

// Creates missing parent folders, so tests can name nested paths directly. The result is an
// absolute path, or an empty string if the file cannot be opened for writing.
QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return QFileInfo(path).absoluteFilePath();
}

// One of the papers the program's own tests keep as real PDF files.
QString copyPaper(const QString &name, const QString &target)
{
    const QString source = QFINDTESTDATA(u"../../journeys/data/papers/"_s + name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy() does not overwrite, so an existing target gives an empty string just as a
    // missing source does. Callers check for empty paths before they go on.
    return QFile::copy(source, target) ? QFileInfo(target).absoluteFilePath() : QString();
}

// The extra lines go in before the end-of-record tag and must each bring their own line break, as
// in "L1  - files/inside.pdf\n".
QByteArray risRecord(const QString &title, const QByteArray &extra = {})
{
    return "TY  - JOUR\nTI  - " + title.toUtf8() + "\n" + extra + "ER  - \n\n";
}

QString titleOf(const Document::Pointer &document)
{
    return document->fieldValue<QString>(Document::TitleField);
}

QStringList titlesOf(const QList<Document::Pointer> &documents)
{
    QStringList titles;
    for (const Document::Pointer &document : documents)
        titles.append(titleOf(document));
    return titles;
}

// Flattens the files of all documents in list order. A document without files adds nothing, so the
// result can be shorter than the list of documents, and an empty result means that none has a
// file.
QStringList filePathsOf(const QList<Document::Pointer> &documents)
{
    QStringList paths;
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files)
            paths.append(QFileInfo(file.localFilePath()).absoluteFilePath());
    }
    return paths;
}

// What the page's error line says, in plain words.
QString shownError(const OnBoardingSubStepDragImport &page)
{
    QString html = page.errorText();
    // A base that does not render the text yet names the resource it was given.
    if (html.startsWith(u":/"_s)) {
        QFile resource(html);
        // If the resource cannot be read, the path stays as the text, so the comparison fails and
        // shows which resource it was.
        html = resource.open(QIODevice::ReadOnly) ? QString::fromUtf8(resource.readAll()) : html;
    }
    QTextDocument document;
    document.setHtml(html);
    // Turning the HTML into plain text and collapsing the white space leaves just the words, so
    // tags and line breaks in the page's text do not matter.
    return document.toPlainText().simplified();
}

QList<QUrl> localUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// Asks the page directly whether it would take the drop; nothing is dropped or imported. The event
// refers to the mime data without owning it, so the data is declared first and outlives it.
bool acceptsDrop(const OnBoardingSubStepDragImport &page, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    return page.canHandleDrop(&event);
}

// The searches that have been started: each has a lookup of its own while it runs.
int startedSearches(const QObject *page)
{
    // A search that waits for its turn already exists as a flow under the page but has no job yet.
    // Counting flows alone would therefore count the waiting ones too.
    int started = 0;
    const QList<MetadataSearchFlow *> flows = page->findChildren<MetadataSearchFlow *>();
    for (const MetadataSearchFlow *flow : flows) {
        if (!flow->findChildren<MetadataSearchJob *>().isEmpty())
            ++started;
    }
    return started;
}

} // namespace

class TestOnBoardingImportPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void droppedFolderGivesOneDocumentPerFile();
    void paperFoundTwiceIsListedOnce();
    void listGrowsWithEveryFinishedImport();
    void wizardGoesOnOnlyOnceEveryFileOfAFolderIsImported();
    void listCancelsTheImportsAndKeepsWhatCameIn();
    void atMostTenLookupsRunAtOnce();
    void lookupsOfRunningSearchesGoOutTogether();
    void lookupsFillTheListedDocumentsIn();
    void fileDialogLeavesTheProvidersJobDeletionAsItWas_data();
    void fileDialogLeavesTheProvidersJobDeletionAsItWas();
    void unknownFileTypeIsAFileButNoLibrary();
    void libraryPageTakesOneReferenceList_data();
    void libraryPageTakesOneReferenceList();
    void libraryPageBrowsesForOneFile_data();
    void libraryPageBrowsesForOneFile();
    void libraryFileAttachesOnlyFilesInsideItsFolder();
    void bothPagesListTheirDocumentsTogether();

private:
    std::unique_ptr<OnBoardingSubStepImportFiles> filePage();
    std::unique_ptr<OnBoardingSubStepImportLibrary> libraryPage(
        OnBoardingImportStep::ExternalImportType type = OnBoardingImportStep::Papers);
    // Names are relative to the test's temporary folder, which is a different one for each test.
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // Shared by all tests, since the server address is written to the settings once. Each test
    // sets the answers it needs, and cleanup() takes them away again.
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ImportExportManager> m_manager;
    std::unique_ptr<ImportExportDialogProvider> m_provider;
    // Not owned: the object belongs to m_provider and goes with it in cleanup().
    ImportPagesFileDialog *m_dialogs = nullptr;
    // The step is given this list when it is created and fills it when the wizard accepts, so it
    // has to outlive the step. init() therefore empties it and keeps the same object.
    QList<Document::Pointer> m_documentsToImport;
    std::unique_ptr<OnBoardingImportStep> m_step;
};

void TestOnBoardingImportPages::initTestCase()
{
    registerRecordTypes();
    initOnBoardingResources();
    QVERIFY(LoopbackTls::trustAuthority());
    // The lookups go to the stand-in, never to the real service.
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    // The port is known only once the service listens, so this comes after that check. The value
    // holds for the session and is not meant to be stored.
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_service->port()), Settings::SessionOnly);
}

void TestOnBoardingImportPages::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_manager = std::make_unique<ImportExportManager>();
    m_provider = std::make_unique<ImportExportDialogProvider>(m_manager.get(), nullptr);
    auto dialogs = std::make_unique<ImportPagesFileDialog>(m_provider.get());
    // The plain pointer is taken before the ownership moves to the provider, because the smart
    // pointer is empty afterwards.
    m_dialogs = dialogs.get();
    m_provider->setDialogs(std::move(dialogs));
    m_documentsToImport.clear();
    m_step = std::make_unique<OnBoardingImportStep>(m_provider.get(), m_documentsToImport, nullptr);
}

void TestOnBoardingImportPages::cleanup()
{
    // Taken down in the reverse order of init(): the step uses the provider, and the provider uses
    // the manager. The folder goes last, when nothing is left that could still read its files.
    m_step.reset();
    m_provider.reset();
    m_manager.reset();
    m_folder.reset();
    // Without this, a test that leaves lookups unanswered would do the same to the tests after it,
    // and old requests would be counted again.
    m_service->removeRoutes();
    m_service->clearRequests();
}

// A library import ends while the user has gone back and dropped PDFs (or the other way round):
// the list shows what both pages imported, and each page's later imports replace only its own.
void TestOnBoardingImportPages::bothPagesListTheirDocumentsTogether()
{
    const QString ris = writeFile(path(u"library.ris"_s),
        risRecord(u"From the library"_s) + risRecord(u"Also from the library"_s));
    const QString pdf = copyPaper(u"meltwater.pdf"_s, path(u"papers/meltwater.pdf"_s));
    QVERIFY(!ris.isEmpty() && !pdf.isEmpty());
    const auto library = libraryPage();
    const auto files = filePage();

    library->importFromUrls(localUrls({ ris }));
    // Waiting for the library's two documents before the PDF is imported fixes the order of the
    // list: the library's at 0 and 1, the paper at 2.
    QTRY_COMPARE_WITH_TIMEOUT(m_step->documents().size(), 2, 30000);
    files->importFromUrls(localUrls({ pdf }));
    // Waits for the page's own list, which holds just its one document, while the step's list
    // holds the documents of both pages.
    QTRY_COMPARE_WITH_TIMEOUT(files->documents().size(), 1, 30000);
    QCOMPARE(titlesOf(m_step->documents().mid(0, 2)),
        (QStringList { u"From the library"_s, u"Also from the library"_s }));
    QCOMPARE(m_step->documents().size(), 3);
    QCOMPARE(m_step->documents().at(2), files->documents().at(0));
    // The list widget offers all three documents for import without the user choosing them.
    QCOMPARE(m_step->getDocumentsWidget()->documentsToImportIndexes(), (QList<int> { 0, 1, 2 }));
}

std::unique_ptr<OnBoardingSubStepImportFiles> TestOnBoardingImportPages::filePage()
{
    // The page is made on its own, beside those the step already has, but reports to the same
    // step. The 3 is the sub-step it asks to switch to after an import. The test owns the page and
    // drops it on return, before cleanup() deletes the step.
    return std::make_unique<OnBoardingSubStepImportFiles>(m_step.get(), 3,
        u":/uitext/onboarding/DragPdfs.html"_s, u":/uitext/onboarding/DragPdfsSnippet.html"_s,
        m_provider.get());
}

std::unique_ptr<OnBoardingSubStepImportLibrary> TestOnBoardingImportPages::libraryPage(
    OnBoardingImportStep::ExternalImportType type)
{
    // The type chooses the file filter that the file dialog starts with: reference lists in RIS
    // for Papers, XML for Endnote.
    return std::make_unique<OnBoardingSubStepImportLibrary>(m_step.get(), 3,
        u":/uitext/onboarding/ImportPapers.html"_s,
        u":/uitext/onboarding/ImportPapersSnippet.html"_s, m_provider.get(), type);
}

void TestOnBoardingImportPages::droppedFolderGivesOneDocumentPerFile()
{
    // The three files lie one, two and three levels below the test's folder, so dropping "papers"
    // finds them all only if its subfolders are searched too.
    const QStringList papers { copyPaper(u"meltwater.pdf"_s, path(u"papers/meltwater.pdf"_s)),
        copyPaper(u"retrieval.pdf"_s, path(u"papers/2019/retrieval.pdf"_s)),
        copyPaper(u"seed-dispersal.pdf"_s, path(u"papers/2019/field/seed-dispersal.pdf"_s)) };
    QVERIFY(!papers.contains(QString()));
    const auto page = filePage();

    Q_EMIT page->urlsDropped({ QUrl::fromLocalFile(path(u"papers"_s)) });

    QTRY_COMPARE_WITH_TIMEOUT(m_step->documents().size(), papers.size(), 30000);
    // The wait above ends as soon as there are three documents. A fourth one, made by mistake,
    // would come later and is caught by comparing the size again.
    QTest::qWait(200); // nothing further comes
    const QList<Document::Pointer> documents = m_step->documents();
    QCOMPARE(documents.size(), papers.size());
    const QStringList imported = filePathsOf(documents);
    // Compared as sets, because the order in which the files of a folder are found is not part of
    // what is tested.
    QCOMPARE(QSet<QString>(imported.cbegin(), imported.cend()),
        QSet<QString>(papers.cbegin(), papers.cend()));
    for (const Document::Pointer &document : documents)
        QCOMPARE(document->files().size(), 1);
}

// A folder that holds one paper under two names, and a file dropped again: one document each,
// as the window's own Add Folder gives.
void TestOnBoardingImportPages::paperFoundTwiceIsListedOnce()
{
    const QString paper = copyPaper(u"meltwater.pdf"_s, path(u"papers/meltwater.pdf"_s));
    // The same content under another name, so only a comparison of the content can tell that it is
    // the same paper.
    const QString copy = copyPaper(u"meltwater.pdf"_s, path(u"papers/old/meltwater (1).pdf"_s));
    const QString other = copyPaper(u"retrieval.pdf"_s, path(u"papers/retrieval.pdf"_s));
    QVERIFY(!paper.isEmpty() && !copy.isEmpty() && !other.isEmpty());
    const auto page = filePage();

    Q_EMIT page->urlsDropped({ QUrl::fromLocalFile(path(u"papers"_s)) });
    // Both conditions are needed: before the import has begun nothing is running either, and while
    // it runs the copy may still be on its way.
    QTRY_VERIFY_WITH_TIMEOUT(!page->hasRunningImports() && m_step->documents().size() >= 2, 30000);
    // This file was already imported with the folder, so importing it alone must not list it a
    // second time.
    page->importFromUrls(localUrls({ other }));
    QTRY_VERIFY_WITH_TIMEOUT(!page->hasRunningImports(), 30000);
    QTest::qWait(200); // nothing further comes

    const QStringList listed = filePathsOf(m_step->documents());
    QCOMPARE(listed.size(), 2);
    QVERIFY(listed.contains(other));
    // Which of the two names is met first is left open. The != makes sure that exactly one of them
    // is listed, not both and not neither.
    QVERIFY(listed.contains(paper) != listed.contains(copy));
    QCOMPARE(page->documents(), m_step->documents());

    // The papers of one file, as a proceedings volume may give, are all listed.
    QList<Document::Pointer> volume;
    // The two documents share one file and one hash but come in the same batch. That does not make
    // them duplicates, so the list grows from 2 to 4.
    for (const QString &title : { u"First paper"_s, u"Second paper"_s }) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, title);
        document->setFiles(
            { DocumentFile(QString(40, u'c'), QUrl::fromLocalFile(path(u"volume.pdf"_s)), QUrl()) });
        volume.append(document);
    }
    QVERIFY(QMetaObject::invokeMethod(
        page.get(), "addDocuments", Q_ARG(QList<Document::Pointer>, volume)));
    QCOMPARE(m_step->documents().size(), 4);
}

void TestOnBoardingImportPages::listGrowsWithEveryFinishedImport()
{
    const QStringList papers { copyPaper(u"meltwater.pdf"_s, path(u"a.pdf"_s)),
        copyPaper(u"retrieval.pdf"_s, path(u"b.pdf"_s)),
        copyPaper(u"seed-dispersal.pdf"_s, path(u"c.pdf"_s)) };
    QVERIFY(!papers.contains(QString()));
    const auto page = filePage();
    QList<QStringList> listed; // the files of what the step lists, at each move to the list
    QList<SubStepId> switchedTo;
    // The step's list is read inside the slot, at the moment the page asks for the switch. Read
    // after the wait, all three entries would show the final list.
    connect(page.get(), &OnBoardingSubStep::switchToSubStep, this, [&](SubStepId id) {
        switchedTo.append(id);
        listed.append(filePathsOf(m_step->documents()));
    });

    page->importFromUrls(localUrls(papers));

    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 3, 30000);
    // The documents must be with the step before the switch is asked for, so the recorded lists
    // have one, two and three files. The order is that in which the files were given, not that in
    // which their imports might end.
    QCOMPARE(listed, QList<QStringList>({ papers.mid(0, 1), papers.mid(0, 2), papers }));
    // Each finished import asks for the list again, even when the list is already showing.
    QCOMPARE(switchedTo, QList<SubStepId>({ 3, 3, 3 }));
    QCOMPARE(page->documents(), m_step->documents());
}

void TestOnBoardingImportPages::wizardGoesOnOnlyOnceEveryFileOfAFolderIsImported()
{
    QStringList papers;
    // The outer loop goes over the folders, so entries 0 to 2 are the plain papers and 3 to 5 the
    // same papers under "revised". The mid(3) below depends on that.
    for (const QString &folder : { u"papers/"_s, u"papers/revised/"_s }) {
        for (const QString &name :
            { u"meltwater.pdf"_s, u"retrieval.pdf"_s, u"seed-dispersal.pdf"_s })
            papers.append(copyPaper(name, path(folder + name)));
    }
    QVERIFY(!papers.contains(QString()));
    // Six papers: the second three differ from the first by a line after their end, as a
    // revised file might, and so are no copies of them.
    for (const QString &revised : papers.mid(3)) {
        QFile file(revised);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("% revised\n") > 0);
    }
    // A step of its own, as the dialog becomes its parent and deletes it. The m_step made by
    // init() takes no part in this test, but the new step fills the same m_documentsToImport.
    auto *step = new OnBoardingImportStep(m_provider.get(), m_documentsToImport, nullptr);
    OnBoardingDialog dialog({ step });
    // The cast confirms that sub-step 2 is the page for dropped files; any other page would give
    // null and stop the test here.
    auto *page = qobject_cast<OnBoardingSubStepImportFiles *>(step->subStep(2));
    QVERIFY(page);
    QPushButton *next = dialog.ui()->nextButton;
    QVERIFY(!next->isEnabled());

    // What the wizard shows each time the step tells it something changed.
    struct Shown
    {
        SubStepId subStep;
        qsizetype listed;
        bool importing;
        bool nextEnabled;
    };
    QList<Shown> shown;
    // Slots run in the order they were connected. The dialog connected to the step when it was
    // built, so Next already reflects the update when its state is noted here.
    connect(step, &OnBoardingStep::updated, this, [&] {
        shown.append({ step->currentSubStep(), step->documents().size(), page->hasRunningImports(),
            next->isEnabled() });
    });

    Q_EMIT page->urlsDropped({ QUrl::fromLocalFile(path(u"papers"_s)) });

    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 60000);
    QVERIFY(!page->hasRunningImports());
    QCOMPARE(step->currentSubStep(), 3);
    QCOMPARE(step->documents().size(), papers.size());
    // The list showed with the first document, and Next stayed off while files were imported.
    const auto firstList
        = std::find_if(shown.cbegin(), shown.cend(), [](const Shown &s) { return s.subStep == 3; });
    // The first entry that shows the list has to exist and hold one document: the step moved there
    // after the first of the six files and did not wait for the others.
    QVERIFY(firstList != shown.cend());
    QCOMPARE(firstList->listed, 1);
    for (const Shown &s : std::as_const(shown)) {
        // This holds for each recorded moment and not just at the end. Next is never on while
        // files are imported, and when it is on, all six documents are listed.
        QVERIFY(!(s.importing && s.nextEnabled));
        if (s.nextEnabled)
            QCOMPARE(s.listed, papers.size());
    }

    QTest::qWait(200); // nothing further comes
    QCOMPARE(step->documents().size(), papers.size());
    // The dialog holds a single step, so Next finishes the wizard, and accepting copies the step's
    // documents into m_documentsToImport.
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList taken = filePathsOf(m_documentsToImport);
    QCOMPARE(
        QSet<QString>(taken.cbegin(), taken.cend()), QSet<QString>(papers.cbegin(), papers.cend()));
    QCOMPARE(m_documentsToImport.size(), papers.size());
}

// A large folder keeps Next off until the last file is in: the list shows the progress, and its
// cancel stops the rest and lets the wizard go on with the documents listed so far.
void TestOnBoardingImportPages::listCancelsTheImportsAndKeepsWhatCameIn()
{
    // Enough files that many are still to be imported when the list appears and the test presses
    // cancel.
    constexpr int fileCount = 60;
    for (int i = 0; i < fileCount; ++i) {
        const QString file = copyPaper(u"meltwater.pdf"_s, path(u"papers/%1.pdf"_s.arg(i)));
        QVERIFY(!file.isEmpty());
        // Each a paper of its own: a line after the end makes its content differ.
        QFile revised(file);
        QVERIFY(revised.open(QIODevice::Append));
        QVERIFY(revised.write("% " + QByteArray::number(i) + "\n") > 0);
    }
    auto *step = new OnBoardingImportStep(m_provider.get(), m_documentsToImport, nullptr);
    OnBoardingDialog dialog({ step });
    // Shown for real, since the search for the cancel button below relies on isVisible(), which is
    // false for everything in a window that is not shown.
    dialog.show();
    auto *page = qobject_cast<OnBoardingSubStepImportFiles *>(step->subStep(2));
    QVERIFY(page);
    QPushButton *next = dialog.ui()->nextButton;

    Q_EMIT page->urlsDropped({ QUrl::fromLocalFile(path(u"papers"_s)) });
    // The list opens with the first document, long before the last file is in. The next two checks
    // make sure that the import is indeed still going on, as there would otherwise be nothing to
    // cancel.
    QTRY_VERIFY_WITH_TIMEOUT(step->currentSubStep() == 3, 30000);
    QVERIFY(page->hasRunningImports());
    QVERIFY(!next->isEnabled());
    QWidget *listPage = step->getDocumentsWidget()->parentWidget();
    QAbstractButton *cancel = nullptr;
    // More than one button below the list page may bear this name, so the visible one is taken,
    // which is the one a user could press.
    for (auto *button : listPage->findChildren<QAbstractButton *>(u"cancelJobsButton"_s)) {
        if (button->isVisible())
            cancel = button;
    }
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);

    // Next may come on only after the remaining imports have stopped, not just because cancel was
    // pressed.
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 30000);
    QVERIFY(!page->hasRunningImports());
    QTest::qWait(300); // nothing further comes
    const QList<Document::Pointer> listed = step->documents();
    // Cancelling keeps what came in: at least the one document that opened the list, but fewer
    // than all 60. The exact number depends on timing, so it goes into the message.
    QVERIFY(!listed.isEmpty());
    QVERIFY2(listed.size() < fileCount, qPrintable(QString::number(listed.size())));
    QVERIFY(!cancel->isVisible());
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // What the wizard hands over is the list as it stood after the cancel, in the same order.
    QCOMPARE(m_documentsToImport, listed);
}

void TestOnBoardingImportPages::atMostTenLookupsRunAtOnce()
{
    // The service takes every lookup and never answers: the searches stay running.
    m_service->reply({}, u"/api/*"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    QByteArray records;
    for (int i = 1; i <= 12; ++i)
        records += risRecord(u"Paper %1"_s.arg(i));
    const QString list = writeFile(path(u"twelve.ris"_s), records);
    const auto page = filePage();

    page->importFromUrls({ QUrl::fromLocalFile(list) });

    // The documents are listed although no lookup is ever answered, so the list does not wait for
    // metadata.
    QTRY_COMPARE_WITH_TIMEOUT(m_step->documents().size(), 12, 30000);
    // Ten of the twelve searches have a job. The short wait and the second count make sure that
    // the other two do not start a moment later.
    QTRY_COMPARE(startedSearches(page.get()), 10);
    QTest::qWait(100);
    QCOMPARE(startedSearches(page.get()), 10);
    // The two waiting searches already exist as flows; they lack only a job.
    QCOMPARE(page->findChildren<MetadataSearchFlow *>().size(), 12);

    // One search ends (its lookups gave up): the eleventh starts, the twelfth still waits.
    const QList<MetadataSearchFlow *> flows = page->findChildren<MetadataSearchFlow *>();
    const auto started = [](const MetadataSearchFlow *flow) {
        return !flow->findChildren<MetadataSearchJob *>().isEmpty();
    };
    // The searches start in the order in which they were created: the first runs, while those at
    // 10 and 11, the eleventh and twelfth, wait.
    QVERIFY(started(flows.first()) && !started(flows.at(10)) && !started(flows.at(11)));
    // Emitted by hand in place of a real end. The page then removes this flow, so the pointer is
    // not used again; the checks below look only at the flows that waited.
    Q_EMIT flows.first()->finished();
    QTRY_VERIFY(started(flows.at(10)));
    QTest::qWait(100);
    QVERIFY(!started(flows.at(11)));
    // One flow has gone, which leaves 11, and the number of running searches is back at ten. A
    // single end frees a single place.
    QCOMPARE(page->findChildren<MetadataSearchFlow *>().size(), 11);
    QCOMPARE(startedSearches(page.get()), 10);
}

// Each running search's lookup goes out while the others' are still unanswered: they do not
// queue behind one another.
void TestOnBoardingImportPages::lookupsOfRunningSearchesGoOutTogether()
{
    // Identifier lookups find nothing at once; the catalogue matches after them stay unanswered.
    m_service->reply({}, u"/api/*"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    // This path gets an answer of its own in spite of the general rule above. The 404 ends the
    // identifier lookup at once, so that each search moves on to its catalogue match.
    m_service->reply({}, u"/api/documents/lookup.xml"_s, StandInReply::withStatus(404));
    QByteArray records;
    for (int i = 1; i <= 4; ++i)
        records += risRecord(u"Paper %1"_s.arg(i));
    const auto page = filePage();
    // Counts the catalogue matches that have reached the service so far; other requests, such as
    // the identifier lookups, are left out by their path.
    const auto matches = [this] {
        const QList<RecordedRequest> requests = m_service->requests();
        return std::count_if(requests.cbegin(), requests.cend(), [](const RecordedRequest &r) {
            return r.path == u"/api/documents/canonicalLookup.xml"_s;
        });
    };

    page->importFromUrls({ QUrl::fromLocalFile(writeFile(path(u"four.ris"_s), records)) });

    // None of these requests is ever answered. If the searches queued behind one another, the
    // count would stop at 1 and the wait would run out.
    QTRY_COMPARE_WITH_TIMEOUT(matches(), 4, 20000);
    QCOMPARE(startedSearches(page.get()), 4);
}

void TestOnBoardingImportPages::lookupsFillTheListedDocumentsIn()
{
    const QString title = u"Glacial Meltwater and the Chemistry of Alpine Lakes"_s;
    XmlApiDocumentsStandIn catalogue(m_service.get());
    // The catalogue knows one article, whose title is that of the first paper. The second paper
    // has no entry, so its lookup finds nothing.
    catalogue.addEntry(
        QJsonObject { { u"type"_s, u"JournalArticle"_s }, { u"canonicalId"_s, u"c-1"_s },
            { u"fields"_s,
                QJsonObject { { u"TitleField"_s, title }, { u"VolumeField"_s, u"42"_s },
                    { u"PublicationField"_s, u"Journal of Glaciology"_s } } } });
    const QStringList papers { copyPaper(u"meltwater.pdf"_s, path(u"a.pdf"_s)),
        copyPaper(u"retrieval.pdf"_s, path(u"b.pdf"_s)) };
    const auto page = filePage();

    page->importFromUrls(localUrls(papers));

    QTRY_COMPARE_WITH_TIMEOUT(m_step->documents().size(), 2, 30000);
    // A search's flow is removed when it ends, so once none is left no lookup can change the
    // documents any more.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChildren<MetadataSearchFlow *>().isEmpty(), 20000);
    // The list keeps the order of the import, so the first document is the paper the catalogue
    // knows, and its volume and journal come from there.
    const Document::Pointer found = m_step->documents().constFirst();
    QCOMPARE(titleOf(found), title);
    QCOMPARE(found->fieldValue<QString>(Document::VolumeField), u"42"_s);
    QCOMPARE(found->fieldValue<QString>(Document::PublicationField), u"Journal of Glaciology"_s);
    const Document::Pointer unknown = m_step->documents().constLast();
    // A lookup without a match leaves the document as the import made it, with both fields empty.
    QVERIFY(unknown->fieldValue<QString>(Document::VolumeField).isEmpty());
    QVERIFY(unknown->fieldValue<QString>(Document::PublicationField).isEmpty());
    m_service->removeRoutes(); // before the catalogue that answers them goes
}

void TestOnBoardingImportPages::fileDialogLeavesTheProvidersJobDeletionAsItWas_data()
{
    QTest::addColumn<bool>("autoDelete");
    QTest::newRow("deleting its jobs") << true;
    QTest::newRow("keeping its jobs") << false;
}

void TestOnBoardingImportPages::fileDialogLeavesTheProvidersJobDeletionAsItWas()
{
    QFETCH(bool, autoDelete);
    m_dialogs->files = { copyPaper(u"meltwater.pdf"_s, path(u"a.pdf"_s)),
        copyPaper(u"retrieval.pdf"_s, path(u"b.pdf"_s)) };
    // Set before the dialog opens, so the page finds a different setting in each row.
    m_provider->setAutoDeleteJobs(autoDelete);
    const auto page = filePage();

    Q_EMIT page->browseButtonClicked();

    QCOMPARE(m_dialogs->opened, 1);
    // For both rows the page keeps the provider from deleting its jobs while the dialog is open.
    QCOMPARE(m_dialogs->autoDeleteWhileOpen, false);
    // The earlier value has to come back, not a fixed one: a page that always ended with true
    // would fail the row that keeps the jobs.
    QCOMPARE(m_provider->autoDeleteJobs(), autoDelete);
    QVERIFY(m_dialogs->preselectedFilter.contains(u"*.pdf"_s));
    QTRY_COMPARE_WITH_TIMEOUT(filePathsOf(m_step->documents()), m_dialogs->files, 30000);
}

void TestOnBoardingImportPages::unknownFileTypeIsAFileButNoLibrary()
{
    // The ending belongs to no known format, and the content holds control characters.
    const QString notes = writeFile(path(u"notes.qzx"_s), "binary\x01\x02 notes");
    const auto files = filePage();
    const auto library = libraryPage();

    // The library page already refuses such a file as a drop, while the page for files takes it
    // and lists a document with the file attached.
    QVERIFY(!acceptsDrop(*library, { QUrl::fromLocalFile(notes) }));
    files->importFromUrls({ QUrl::fromLocalFile(notes) });

    QTRY_COMPARE_WITH_TIMEOUT(filePathsOf(m_step->documents()), QStringList { notes }, 30000);
}

void TestOnBoardingImportPages::libraryPageTakesOneReferenceList_data()
{
    QTest::addColumn<QStringList>("files"); // name, then content: "pdf:" copies that paper
    QTest::addColumn<bool>("dropTaken");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("titles"); // handed over to the step

    const QString ris = QString::fromUtf8(risRecord(u"First"_s) + risRecord(u"Second"_s));
    const QString endnote = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records>"
                            "<record><titles><title>From EndNote</title></titles></record>"
                            "</records></xml>\n"_s;

    QTest::newRow("a RIS file") << QStringList { u"papers.ris"_s, ris } << true << QString()
                                << QStringList { u"First"_s, u"Second"_s };
    QTest::newRow("an EndNote XML file") << QStringList { u"library.xml"_s, endnote } << true
                                         << QString() << QStringList { u"From EndNote"_s };
    // The drop is taken, as the file's name looks right. The error comes only when the import
    // finds no record in it.
    QTest::newRow("a broken RIS file") << QStringList { u"broken.ris"_s, u"no records here"_s }
                                       << true << invalidFile << QStringList();
    // Two lists are taken as a drop as well, but the page then shows its message and imports
    // neither of them.
    QTest::newRow("two reference lists") << QStringList { u"a.ris"_s, ris, u"b.ris"_s, ris } << true
                                         << tooManyDropped << QStringList();
    // This drop is refused from the start, so no error is shown and nothing is imported.
    QTest::newRow("a PDF before a reference list")
        << QStringList { u"a.pdf"_s, u"pdf:meltwater.pdf"_s, u"b.ris"_s, ris } << false << QString()
        << QStringList();
}

void TestOnBoardingImportPages::libraryPageTakesOneReferenceList()
{
    QFETCH(QStringList, files);
    QFETCH(bool, dropTaken);
    QFETCH(QString, error);
    QFETCH(QStringList, titles);
    QStringList paths;
    // The strings come in pairs of a name and its content, so the index moves by two, and the
    // condition keeps i + 1 inside the list.
    for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
        const QString &content = files.at(i + 1);
        paths.append(content.startsWith(u"pdf:"_s)
                ? copyPaper(content.mid(4), path(files.at(i)))
                : writeFile(path(files.at(i)), content.toUtf8()));
    }
    const auto page = libraryPage();
    QSignalSpy switched(page.get(), &OnBoardingSubStep::switchToSubStep);

    QCOMPARE(acceptsDrop(*page, localUrls(paths)), dropTaken);
    // A refused drop would not be delivered to the page, so there is nothing more to check in this
    // row.
    if (!dropTaken)
        return;
    Q_EMIT page->urlsDropped(localUrls(paths));

    if (!titles.isEmpty()) {
        // The rows wait for different things: a good list for the switch to sub-step 3, a broken
        // one for its error text. The message about too many files is there at once and needs no
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(switched.size(), 1, 30000);
        QCOMPARE(switched.constFirst().constFirst().toInt(), 3);
    } else if (error == invalidFile) {
        QTRY_COMPARE_WITH_TIMEOUT(shownError(*page), error, 30000);
    }
    QTest::qWait(200); // the import's last signals
    QCOMPARE(shownError(*page), error);
    QCOMPARE(titlesOf(m_step->documents()), titles);
    // A list asks for one switch however many records it holds: the RIS file gives two documents
    // and one signal. A row with an error stays on the page.
    QCOMPARE(switched.size(), titles.isEmpty() ? 0 : 1);
}

void TestOnBoardingImportPages::libraryPageBrowsesForOneFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("preselected"); // a pattern of the preselected filter
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("Papers: one RIS file")
        << int(OnBoardingImportStep::Papers) << QStringList { u"a.ris"_s } << u"*.ris"_s
        << QString() << QStringList { u"Paper a.ris"_s };
    // An empty choice is a cancelled dialog: no error is shown and nothing is imported.
    QTest::newRow("EndNote: cancelled") << int(OnBoardingImportStep::Endnote) << QStringList()
                                        << u"*.xml"_s << QString() << QStringList();
    // Two files from the dialog are refused with the wording for choosing, not with the one for
    // dropping.
    QTest::newRow("Papers: two files")
        << int(OnBoardingImportStep::Papers) << QStringList { u"a.ris"_s, u"b.ris"_s } << u"*.ris"_s
        << tooManyChosen << QStringList();
}

void TestOnBoardingImportPages::libraryPageBrowsesForOneFile()
{
    QFETCH(int, type);
    QFETCH(QStringList, chosen);
    QFETCH(QString, preselected);
    QFETCH(QString, error);
    QFETCH(QStringList, titles);
    // The title carries the file's name, so the row that imports "a.ris" expects a document called
    // "Paper a.ris".
    for (const QString &name : std::as_const(chosen))
        m_dialogs->files.append(writeFile(path(name), risRecord(u"Paper "_s + name)));
    const auto page = libraryPage(OnBoardingImportStep::ExternalImportType(type));

    Q_EMIT page->browseButtonClicked();

    QCOMPARE(m_dialogs->opened, 1);
    QVERIFY2(m_dialogs->preselectedFilter.contains(preselected),
        qPrintable(m_dialogs->preselectedFilter));
    // The provider must be back to deleting its own jobs after the dialog has closed, also when it
    // was cancelled or the choice was refused.
    QCOMPARE(m_provider->autoDeleteJobs(), true);
    QCOMPARE(shownError(*page), error);
    if (!titles.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(titlesOf(m_step->documents()), titles, 30000);
    // Rows without titles had nothing to wait for, so this gives a wrongly started import the time
    // to show up before the list is compared.
    QTest::qWait(200);
    QCOMPARE(titlesOf(m_step->documents()), titles);
}

void TestOnBoardingImportPages::libraryFileAttachesOnlyFilesInsideItsFolder()
{
    const QString inside = copyPaper(u"meltwater.pdf"_s, path(u"export/files/inside.pdf"_s));
    const QString outside = copyPaper(u"retrieval.pdf"_s, path(u"outside.pdf"_s));
    QVERIFY(!inside.isEmpty() && !outside.isEmpty());
    // The list lies in "export", and its three records each name a file differently: a path inside
    // that folder, a relative path that climbs out of it, and a full file address elsewhere. Both
    // files exist, so a missing attachment is not due to a missing file.
    const QString list = writeFile(path(u"export/library.ris"_s),
        risRecord(u"Inside"_s, "L1  - files/inside.pdf\n")
            + risRecord(u"Climbing out"_s, "L1  - ../outside.pdf\n")
            + risRecord(u"Elsewhere"_s, "L1  - file://" + outside.toUtf8() + "\n"));
    const auto page = libraryPage();

    page->importFromUrls({ QUrl::fromLocalFile(list) });

    // All three records become documents. A link that leads out of the folder costs the document
    // its file, not its place in the list.
    QTRY_COMPARE_WITH_TIMEOUT(m_step->documents().size(), 3, 30000);
    const QList<Document::Pointer> documents = m_step->documents();
    QCOMPARE(titlesOf(documents), QStringList({ u"Inside"_s, u"Climbing out"_s, u"Elsewhere"_s }));
    QCOMPARE(filePathsOf(documents.mid(0, 1)), QStringList { inside });
    // The second and third documents together have no files at all, so neither way out of the
    // folder led to an attachment.
    QCOMPARE(filePathsOf(documents.mid(1)), QStringList());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOnBoardingImportPages)
#include "tst_OnBoardingImportPages.moc"
