/*
 * Drives the import and export dialogs' provider with scripted dialogs in place of real ones. A
 * test sets the answers in ScriptedDialogs, calls showImportDialog(), importFolder() or
 * showExportDialog(), and then compares what the dialogs were asked, which jobs came back and
 * which folder Locations remembers. NamedFormat stands in for import plug-ins where the offered
 * filters matter, while the tests that import real files keep the manager's own formats. init()
 * builds a new manager, provider and dialogs before every data row, so the recorded questions
 * start empty each time.
 */
#include "RecordTestSupport.h"

#include <importExport/ExportJob.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPlugin.h>
#include <importExport/ImportPluginRegistry.h>
#include <importExport/WildcardPattern.h>

#include <shared/Locations.h>

#include <ui/mainwindow/ImportExportDialogProvider.h>

#include <common/SandboxedTestMain.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the provider's dialogs as a test says and remembers what they were asked.
class ScriptedDialogs final : public ImportExportDialogProvider::Dialogs
{
public:
    // The answer openFiles() gives; left empty it stands for a cancelled dialog.
    QStringList files;
    Choice saveChoice;
    bool overwrite = false;
    // One word per dialog shown, in order, so a test can tell both which dialogs came up and that
    // no other did.
    QStringList asked;
    QStringList filters;
    QString preselectedFilter;
    QString title;

    QStringList openFiles(QWidget *, const QString &caption, const QString &,
        const QString &filterList, const QString &selectedFilter) override
    {
        asked << u"open"_s;
        title = caption;
        // The filter list arrives as one string with ";;" between the entries, as QFileDialog
        // takes it; split up, it can be compared entry by entry.
        filters = filterList.split(u";;"_s);
        preselectedFilter = selectedFilter;
        return files;
    }
    Choice saveFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        asked << u"save"_s;
        return saveChoice;
    }
    bool confirmOverwrite(QWidget *, const QString &) override
    {
        asked << u"overwrite"_s;
        return overwrite;
    }
    FolderChoice chooseFolder(QWidget *, bool watch) override
    {
        asked << (watch ? u"watch"_s : u"folder"_s);
        // An empty choice, as if the user had cancelled. The tests here name their folder to
        // importFolder() directly and do not rely on this answer.
        return {};
    }
};

// A format that reads nothing.
class NamedFormat final : public ImportPlugin
{
public:
    NamedFormat(const QString &format, ImportPlugin::Type type, const QString &title,
        const QString &pattern)
        : ImportPlugin(format, type)
    {
        setTitle(title);
        setUrlPattern(WildcardPattern(pattern));
    }
    QList<Document::Pointer> importDocuments(ImportJob *, QIODevice *) override { return {}; }
};

// Writes the content, replacing what a file of that name held, and returns its path, or an empty
// string if it cannot be opened. The file is closed when the QFile goes out of scope, so its
// content is on hand for the provider afterwards.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return file.fileName();
}

class TestImportExportDialogProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void addFilesOffersTheFormatsOfTheChosenGroups_data();
    void addFilesOffersTheFormatsOfTheChosenGroups();
    void addFilesWithoutAFormatPreselectsNothing();
    void addFilesImportsAnyChosenFileAndRemembersItsFolder_data();
    void addFilesImportsAnyChosenFileAndRemembersItsFolder();
    void folderImportTakesOnlyFilesOfAFormat();
    void exportAsksBeforeOverwriting_data();
    void exportAsksBeforeOverwriting();

private:
    // Points into the object that m_provider owns, so it is valid only as long as the provider
    // keeps these dialogs; init() sets it anew together with the provider.
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<ImportExportManager> m_manager;
    std::unique_ptr<ImportExportDialogProvider> m_provider;
    // One temporary folder for the whole run, deleted with the test object. Tests therefore work
    // in subfolders of their own.
    QTemporaryDir m_folder;
};

} // namespace

void TestImportExportDialogProvider::initTestCase()
{
    registerRecordTypes();
}

void TestImportExportDialogProvider::init()
{
    m_manager = std::make_unique<ImportExportManager>();
    m_provider = std::make_unique<ImportExportDialogProvider>(m_manager.get(), nullptr);
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
    m_dialogs = dialogs.get();
    m_provider->setDialogs(std::move(dialogs));
    // A folder that no test chooses: finding it again later shows that the provider did not store
    // a new location.
    Locations::setLastDocumentsLocation(u"/nowhere/before"_s);
}

void TestImportExportDialogProvider::addFilesOffersTheFormatsOfTheChosenGroups_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("title");

    const QString pdf = u"PDF (*.pdf)"_s;
    const QString ris = u"RIS (*.ris)"_s;
    // A single group offers its formats alone, and the first filter joins the patterns of those
    // that follow it.
    QTest::newRow("reference lists")
        << int(ImportExportDialogProvider::ReferenceListFormats) << u"ris"_s
        << QStringList { u"All supported formats (*.ris)"_s, ris } << ris << u"Import RIS"_s;
    // The title follows the chosen format: a reference list names itself in "Import RIS", a
    // document format gets the general "Add Files".
    QTest::newRow("document files")
        << int(ImportExportDialogProvider::DocumentFileFormats) << u"pdf"_s
        << QStringList { u"All supported formats (*.pdf)"_s, pdf } << pdf << u"Add Files"_s;
    // The Import menu's entries offer both groups with their format chosen.
    QTest::newRow("both, a reference list chosen")
        << 3 << u"ris"_s << QStringList { u"All supported formats (*.pdf *.ris)"_s, ris, pdf }
        << ris << u"Import RIS"_s;
    // Registered after the PDF format, listed before it.
    QTest::newRow("both") << 3 << u"unknown"_s
                          << QStringList { u"All supported formats (*.pdf *.ris)"_s, ris, pdf }
                          << QString() << u"Add Files"_s;
    QTest::newRow("no format") << 3 << QString()
                               << QStringList { u"All supported formats (*.pdf *.ris)"_s, ris, pdf }
                               << QString() << u"Add Files"_s;
}

// The catch-all format, chosen by content, has no format name: the toolbar's Add Files, which
// names no format, opens on all supported formats, not on it.
void TestImportExportDialogProvider::addFilesWithoutAFormatPreselectsNothing()
{
    ImportPluginRegistry registry;
    // The named format is registered too, so that there is a filter which could wrongly be chosen
    // beside the nameless one.
    registry.registerImportPlugin(new NamedFormat(
        u"ris"_s, ImportPlugin::ReferenceFormat, u"RIS"_s, u"*.ris"_s)); // owned by the registry
    registry.registerImportPlugin(new NamedFormat(
        QString(), ImportPlugin::DocumentFormat, u"All Files"_s, u"*"_s)); // owned by the registry
    m_manager->setPluginRegistry(&registry);
    QVERIFY(m_provider->showImportDialog(nullptr, ImportExportDialogProvider::FormatGroups(3), {})
                .isEmpty());
    // The nameless format's "*" does join the combined filter; it merely must not be the one
    // preselected.
    QCOMPARE(m_dialogs->filters.value(0), u"All supported formats (*.ris *)"_s);
    QCOMPARE(m_dialogs->preselectedFilter, QString());
}

void TestImportExportDialogProvider::addFilesOffersTheFormatsOfTheChosenGroups()
{
    QFETCH(int, groups);
    QFETCH(QString, format);
    QFETCH(QStringList, filters);
    QFETCH(QString, preselected);
    QFETCH(QString, title);

    ImportPluginRegistry registry;
    // PDF goes in first on purpose: the expected lists name RIS before it, so the order of
    // registration cannot be what the dialog shows.
    registry.registerImportPlugin(new NamedFormat(
        u"pdf"_s, ImportPlugin::DocumentFormat, u"PDF"_s, u"*.pdf"_s)); // owned by the registry
    registry.registerImportPlugin(new NamedFormat(
        u"ris"_s, ImportPlugin::ReferenceFormat, u"RIS"_s, u"*.ris"_s)); // owned by the registry
    m_manager->setPluginRegistry(&registry);

    // The scripted dialog returns no files, so no job may start; what counts is what the dialog
    // was given.
    const QList<ImportJob *> jobs = m_provider->showImportDialog(
        nullptr, ImportExportDialogProvider::FormatGroups(groups), format);
    QVERIFY(jobs.isEmpty());
    QCOMPARE(m_dialogs->filters, filters);
    QCOMPARE(m_dialogs->preselectedFilter, preselected);
    QCOMPARE(m_dialogs->title, title);
}

void TestImportExportDialogProvider::addFilesImportsAnyChosenFileAndRemembersItsFolder_data()
{
    QTest::addColumn<QStringList>("names");

    // The second name belongs to no known format: files the user picks by hand are imported
    // whatever their ending.
    QTest::newRow("two files") << QStringList { u"paper.pdf"_s, u"notes.xyz"_s };
    QTest::newRow("cancelled") << QStringList();
}

void TestImportExportDialogProvider::addFilesImportsAnyChosenFileAndRemembersItsFolder()
{
    QFETCH(QStringList, names);

    const QString folder = m_folder.path() + u"/chosen"_s;
    QDir().mkpath(folder);
    for (const QString &name : std::as_const(names))
        m_dialogs->files << writeFile(
            folder + u'/' + name, name.endsWith(u".pdf"_s) ? "%PDF-1.4\n% chosen" : "plain notes");

    const QList<ImportJob *> jobs = m_provider->showImportDialog(nullptr,
        ImportExportDialogProvider::ReferenceListFormats
            | ImportExportDialogProvider::DocumentFileFormats,
        QString());
    // Guarded at once, before the event loop runs, since the plain pointers would dangle after a
    // job has deleted itself.
    QList<QPointer<ImportJob>> guarded(jobs.cbegin(), jobs.cend());
    QCOMPARE(m_dialogs->asked, QStringList { u"open"_s });
    QCOMPARE(jobs.size(), names.size());
    QCOMPARE(m_provider->selectedFiles(), m_dialogs->files);
    // A cancelled dialog must leave the earlier folder in place; with files chosen, their folder
    // takes over.
    QCOMPARE(Locations::lastDocumentsLocation(), names.isEmpty() ? u"/nowhere/before"_s : folder);
    // The jobs delete themselves.
    for (const QPointer<ImportJob> &job : std::as_const(guarded))
        QTRY_VERIFY(job.isNull());
}

void TestImportExportDialogProvider::folderImportTakesOnlyFilesOfAFormat()
{
    const QString folder = m_folder.path() + u"/scanned"_s;
    QDir().mkpath(folder);
    writeFile(folder + u"/paper.pdf"_s, "%PDF-1.4\n% scanned");
    writeFile(folder + u"/notes.xyz"_s, "not a reference list");
    QSignalSpy started(m_provider.get(), &ImportExportDialogProvider::importStarted);

    const QList<ImportFolderJob *> scans = m_provider->importFolder(folder, false);
    QCOMPARE(scans.size(), 1);
    // The scan runs after importFolder() has returned, so the jobs are known only through this
    // signal.
    QVERIFY(started.wait(10000));
    const auto jobs = started.at(0).at(0).value<QList<ImportJob *>>();
    QCOMPARE(jobs.size(), 1);
    // Of the two files the unknown one is skipped, unlike in the dialog, where the user named it.
    QCOMPARE(QFileInfo(jobs.constFirst()->filePath()).fileName(), u"paper.pdf"_s);
}

void TestImportExportDialogProvider::exportAsksBeforeOverwriting_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("remembered");

    QTest::newRow("new file") << false << false << QStringList { u"save"_s } << true;
    QTest::newRow("existing file, declined")
        << true << false << QStringList { u"save"_s, u"overwrite"_s } << false;
    QTest::newRow("existing file, overwritten")
        << true << true << QStringList { u"save"_s, u"overwrite"_s } << true;
}

void TestImportExportDialogProvider::exportAsksBeforeOverwriting()
{
    QFETCH(bool, exists);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, asked);
    QFETCH(bool, remembered);

    // The first three letters of the row's name make the folder: "export-new" for the first row,
    // "export-exi" for both others. These two share it, which works because the file is written
    // afresh with "kept" each time.
    const QString folder
        = m_folder.path() + u"/export-"_s + QString::fromLatin1(QTest::currentDataTag()).left(3);
    QDir().mkpath(folder);
    if (exists)
        writeFile(folder + u"/refs.ris"_s, "kept");
    // The name is chosen without an ending. The provider has to add ".ris" from the filter before
    // it looks for an existing file, or the overwrite question would be missed.
    m_dialogs->saveChoice = { folder + u"/refs"_s, u"RIS (*.ris)"_s };
    m_dialogs->overwrite = overwrite;

    // The export starts exactly when it goes ahead; a declined overwrite leaves the file.
    const bool started = m_provider->showExportDialog(nullptr, { Document::create(QString()) });
    QCOMPARE(started, remembered);
    QCOMPARE(m_dialogs->asked, asked);
    QCOMPARE(Locations::lastDocumentsLocation(), remembered ? folder : u"/nowhere/before"_s);
    // Opens the file anew at each call, so a retrying comparison sees what the export has written
    // by then; a missing file reads as empty.
    const auto contents = [&folder] {
        QFile file(folder + u"/refs.ris"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The export writes later in the event loop, hence the retry; after a refusal nothing is under
    // way and one look is enough.
    if (started)
        QTRY_COMPARE(contents(), QByteArray("TY  - GEN\nER  - \n"));
    else if (exists)
        QCOMPARE(contents(), QByteArray("kept"));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestImportExportDialogProvider)
#include "tst_ImportExportDialogProvider.moc"
