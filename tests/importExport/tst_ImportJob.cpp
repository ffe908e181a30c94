/*
 * Runs import and export jobs synchronously against scripted plug-ins and checks what they emit,
 * store and write. An import job takes its device closed, opens it, asks the plug-in for
 * documents, tidies them and then announces the outcome. Spies are attached before run() because
 * the signals fire inside that call. A job owns its device but borrows its plug-in, so each
 * plug-in is declared ahead of the jobs that use it. Documents are shared pointers, which lets a
 * test look at the changes a job made to the very objects it handed in.
 */
#include "ImportTestSupport.h"

#include <importExport/DefaultImportPlugin.h>
#include <importExport/ExportJob.h>
#include <importExport/ExportPlugin.h>
#include <importExport/ImportExportEventUtils.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPlugin.h>
#include <localData/EventLog.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns what the test gives it, after running an optional step with the job.
class ScriptedPlugin final : public ImportPlugin
{
public:
    ScriptedPlugin(const QString &name, ImportPlugin::Type type)
        : ImportPlugin(name, type)
    {
    }
    // Notes the call and the read position first, then runs the optional step, and returns the
    // documents even if that step canceled the job. Dropping the result after a cancel is
    // therefore left to the job.
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override
    {
        ++calls;
        readAtStart = device->pos() == 0;
        // An empty std::function tests false; calling it would throw.
        if (during)
            during(job);
        return documents;
    }

    QList<Document::Pointer> documents;
    std::function<void(ImportJob *)> during;
    int calls = 0;
    bool readAtStart = false;
};

// Keeps a copy of every event, so a test can inspect them after the call that recorded them.
class RecordingEventLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// Writes one line per document, so the number of line breaks in the file equals the number of
// documents exported. The call counter shows that the writer ran even when it had nothing to
// write.
class ListingExportPlugin final : public ExportPlugin
{
public:
    ListingExportPlugin()
        : ExportPlugin(u"list"_s)
    {
    }
    void exportDocuments(WorkerJob *, QIODevice *device, const QList<Document::Pointer> &documents,
        const QHash<QString, QString> &) override
    {
        ++calls;
        for (const Document::Pointer &document : documents)
            device->write(document->fieldValue<QString>(Document::TitleField).toUtf8() + '\n');
    }
    int calls = 0;
};

// Builds a job on bytes in memory, with an empty URL and so no file behind it. The buffer is left
// closed because the job opens it. With a null parent the caller owns the job, which is why the
// results go into a unique_ptr.
ImportJob *jobOver(ImportPlugin *plugin, const QByteArray &bytes, QObject *parent)
{
    auto *buffer = new QBuffer(); // owned by the job
    buffer->setData(bytes);
    return new ImportJob(plugin, buffer, QUrl(), parent);
}

} // namespace

class TestImportJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void reportProgress();
    void cleansTheDocumentsOfAReferenceList();
    void keepsConfirmationOfDocumentFiles_data();
    void keepsConfirmationOfDocumentFiles();
    void canceledDuringImportPublishesNothing();
    void unreadableInputReportsAnError_data();
    void unreadableInputReportsAnError();
    void inputThatGivesNoDocumentReportsAnError();
    void medlineFileIsNotKeptAsADocumentFile_data();
    void medlineFileIsNotKeptAsADocumentFile();
    void setUrlKeepsTheWebAddress();
    void recordImportCountsByFormatAndReferrer();
    void exportWritesClosesAndFinishes();
};

void TestImportJob::reportProgress()
{
    // No plug-in or device is needed, since this job is never run.
    ImportJob job(nullptr, nullptr, QUrl());
    QSignalSpy progress(&job, &WorkerJob::progressChanged);
    // The first two numbers give the start and width of a percentage band, the last two the part
    // of it that is done: 0 + 50 * 1 / 3 gives 16, 50 * 2 / 3 gives 33, and 50 + 50 * 3 / 3 gives
    // 100, each rounded down.
    job.reportProgress(0, 50, 1, 3);
    QCOMPARE(job.completedSteps(), 16);
    QCOMPARE(job.totalSteps(), 100);
    job.reportProgress(0, 50, 2, 3);
    QCOMPARE(job.completedSteps(), 33);
    // The underscore keeps the name clear of Qt's signals macro. Reporting the same step again
    // must not emit another signal.
    const qsizetype signals_ = progress.count();
    job.reportProgress(0, 50, 2, 3);
    QCOMPARE(progress.count(), signals_);
    job.reportProgress(50, 50, 3, 3);
    QCOMPARE(job.completedSteps(), 100);
}

void TestImportJob::cleansTheDocumentsOfAReferenceList()
{
    ScriptedPlugin plugin(u"ris"_s, ImportPlugin::ReferenceFormat);
    const Document::Pointer first = Document::create();
    // Mixes a CR LF pair with a lone CR. The pair counts as one break, so two line breaks are
    // expected further down; replacing CR and LF separately would give three.
    first->setFieldValue(Document::NoteField, u"one\r\ntwo\rthree"_s);
    // Entries without any name part, here at both ends, must go while the real author stays.
    first->setAuthors({ {}, { u"Smith"_s, u"Ann"_s }, {} });
    first->setFieldValue(Document::EditorsField, QList<QStringList> { { QString(), QString() } });
    const Document::Pointer second = Document::create();
    // A note already in markup has its line break replaced but must not be wrapped a second time.
    second->setFieldValue(Document::NoteField, u"<m:note>a\nb</m:note>"_s);
    plugin.documents = { first, second };

    std::unique_ptr<ImportJob> job(jobOver(&plugin, "TY  - JOUR\n", nullptr));
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    job->run();
    QCOMPARE(completed.count(), 1);
    QCOMPARE(finished.count(), 1);
    QVERIFY(job->contentHash().isEmpty()); // reference lists are never matched by hash
    // The job closes the device at the end of run(), though it goes on owning it.
    QVERIFY(!job->device()->isOpen());

    const QString note = first->note();
    QVERIFY2(!note.contains(u'\r') && !note.contains(u'\n'), qPrintable(note));
    QCOMPARE(note.count(u"<m:linebreak/>"_s), 2);
    QVERIFY(note.startsWith(u"<m:note>"_s));
    QCOMPARE(second->note(), u"<m:note>a<m:linebreak/>b</m:note>"_s);
    QCOMPARE(first->authors(), (QList<QStringList> { { u"Smith"_s, u"Ann"_s } }));
    // The editor entry of two empty strings is still there: it has parts, unlike the empty author
    // entries that were dropped.
    QCOMPARE(first->fieldValue<QList<QStringList>>(Document::EditorsField).size(), 1);
    for (const Document::Pointer &document : { first, second }) {
        // Documents from a reference list come out confirmed. Added and modified times are
        // compared with the first document's, so the whole list has to share one timestamp instead
        // of reading the clock per document.
        QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
        QVERIFY(document->added().isValid());
        QCOMPARE(document->fieldValue<QDateTime>(Document::ModifiedField), first->added());
    }
    QCOMPARE(second->added(), first->added());
}

void TestImportJob::keepsConfirmationOfDocumentFiles_data()
{
    QTest::addColumn<bool>("confirmedBefore");
    QTest::newRow("unconfirmed") << false;
    QTest::newRow("confirmed") << true;
}

// A document file keeps the confirmation its plug-in chose, in contrast to a reference list, and
// an added date already set is not replaced.
void TestImportJob::keepsConfirmationOfDocumentFiles()
{
    QFETCH(bool, confirmedBefore);
    ScriptedPlugin plugin(u"pdf"_s, ImportPlugin::DocumentFormat);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::ConfirmedField, confirmedBefore);
    // A date well in the past, so that overwriting it with the current time would show.
    const QDateTime added(QDate(2001, 2, 3), QTime(4, 5));
    document->setFieldValue(Document::AddedField, added);
    plugin.documents = { document };
    std::unique_ptr<ImportJob> job(jobOver(&plugin, pdfBytes(), nullptr));
    job->run();
    // Document files are hashed over their content, while for a reference list the hash stays
    // empty.
    QCOMPARE(job->contentHash(), sha1Hex(pdfBytes()));
    QVERIFY(plugin.readAtStart); // the hash read the device; the plug-in starts at 0 again
    QCOMPARE(document->fieldValue<bool>(Document::ConfirmedField), confirmedBefore);
    QCOMPARE(document->added(), added);
}

void TestImportJob::canceledDuringImportPublishesNothing()
{
    ScriptedPlugin plugin(u"ris"_s, ImportPlugin::ReferenceFormat);
    plugin.documents = { Document::create() };
    // Cancels from inside the plug-in call, after the job has started and before it has a result.
    plugin.during = [](ImportJob *job) { job->cancel(); };
    std::unique_ptr<ImportJob> job(jobOver(&plugin, "x", nullptr));
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    job->run();
    // The finished signal still comes, so whoever waits for the job is released, but
    // importCompleted does not. The documents read stay available from the job.
    QCOMPARE(completed.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job->documents().size(), 1);

    // Canceled before the start, the plug-in is never asked.
    std::unique_ptr<ImportJob> early(jobOver(&plugin, "x", nullptr));
    early->cancel();
    early->run();
    // The same plug-in served the first job, so a count of 1 means that the second job added no
    // call.
    QCOMPARE(plugin.calls, 1);
}

void TestImportJob::unreadableInputReportsAnError_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << u"gone.pdf"_s;
    QTest::newRow("a folder") << u"folder.pdf"_s;
}

void TestImportJob::unreadableInputReportsAnError()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Made for both rows; the missing-file row simply names another path. A folder exists on disk
    // but cannot be opened as a file, so a check for existence alone would let it through.
    QDir(dir.path()).mkdir(u"folder.pdf"_s);
    const QString path = dir.filePath(name);
    ScriptedPlugin plugin(u"pdf"_s, ImportPlugin::DocumentFormat);
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // the job owns the file
    QSignalSpy errors(&job, &ImportJob::importError);
    QSignalSpy completed(&job, &ImportJob::importCompleted);
    QSignalSpy finished(&job, &WorkerJob::finished);
    job.run();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<ImportJob::Error>(), ImportJob::CannotReadFile);
    // A device that cannot be opened ends the run before the plug-in is asked: an error and
    // finished are emitted, but no completion.
    QCOMPARE(completed.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(plugin.calls, 0);
}

void TestImportJob::inputThatGivesNoDocumentReportsAnError()
{
    ScriptedPlugin plugin(u"endnote-xml"_s, ImportPlugin::ReferenceFormat);
    std::unique_ptr<ImportJob> job(jobOver(&plugin, "<PubmedArticleSet/>", nullptr));
    QSignalSpy errors(job.get(), &ImportJob::importError);
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    job->run();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<ImportJob::Error>(), ImportJob::NoDocumentsRead);
    QCOMPARE(job->error(), ImportJob::NoDocumentsRead);
    // Input that was readable but gave nothing is reported as an error and completed as well,
    // unlike input that could not be opened.
    QCOMPARE(completed.count(), 1);

    plugin.documents = { Document::create() };
    // The error belongs to the job, so a new job on the same plug-in starts without it.
    std::unique_ptr<ImportJob> read(jobOver(&plugin, "TY  - JOUR\n", nullptr));
    read->run();
    QCOMPARE(read->error(), ImportJob::NoError);
}

void TestImportJob::medlineFileIsNotKeptAsADocumentFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("kept");
    const QByteArray medline = "\nPMID- 21502557\nOWN - NLM\nTI  - Outcome of treatment.\n";
    // The suffix alone decides here, since the content is arbitrary. The next row has a neutral
    // suffix and is recognized by its content, even behind a leading blank line.
    QTest::newRow("a .nbib file") << u"citations.nbib"_s << QByteArray("anything") << false;
    QTest::newRow("PubMed's text export") << u"pubmed-set.txt"_s << medline << false;
    // Starting with the PMID tag is not enough: plain prose that happens to do so must be kept as
    // a document.
    QTest::newRow("prose") << u"notes.txt"_s << QByteArray("PMID- is how it starts") << true;
}

void TestImportJob::medlineFileIsNotKeptAsADocumentFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), name, bytes);
    DefaultImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // the job owns the file
    job.run();
    QCOMPARE(job.documents().size(), kept ? 1 : 0);
    QCOMPARE(job.error(), kept ? ImportJob::NoError : ImportJob::NoDocumentsRead);
    // The warning must name the refused file. Asking for value(0) gives an empty string when there
    // are no warnings, so the check fails cleanly instead of reading past the end.
    if (!kept)
        QVERIFY(job.warnings().value(0).contains(name));
}

void TestImportJob::setUrlKeepsTheWebAddress()
{
    const QUrl web(u"https://example.org/a.pdf"_s);
    ImportJob job(nullptr, nullptr, web);
    job.setUrl(QUrl::fromLocalFile(u"/tmp/a.pdf"_s));
    QCOMPARE(job.url(ImportJob::RemoteUrl), web);
    QCOMPARE(job.url(ImportJob::LocalUrl), QUrl::fromLocalFile(u"/tmp/a.pdf"_s));
    // Whether /tmp/a.pdf exists depends on the machine, so both answers are accepted; a path to a
    // missing file is not.
    QVERIFY(job.filePath().isEmpty() || QFileInfo::exists(job.filePath()));

    ImportJob local(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/b.pdf"_s));
    // A job that starts with a local file has no web address to keep.
    QVERIFY(local.url(ImportJob::RemoteUrl).isEmpty());
}

// Four jobs must give two events. Of the three pdf jobs one was canceled and one read nothing, so
// that importer counts 1 document; the ris job counts its 2.
void TestImportJob::recordImportCountsByFormatAndReferrer()
{
    ScriptedPlugin pdf(u"pdf"_s, ImportPlugin::DocumentFormat);
    pdf.documents = { Document::create() };
    std::unique_ptr<ImportJob> imported(jobOver(&pdf, "a", nullptr));
    imported->run();
    std::unique_ptr<ImportJob> canceled(jobOver(&pdf, "b", nullptr));
    canceled->run();
    // Canceled after a complete run, so its document is still in the job. Counting documents
    // without looking at the cancel flag would give 2 for pdf.
    canceled->cancel();
    ScriptedPlugin empty(u"pdf"_s, ImportPlugin::DocumentFormat);
    std::unique_ptr<ImportJob> nothing(jobOver(&empty, "c", nullptr));
    nothing->run();
    ScriptedPlugin ris(u"ris"_s, ImportPlugin::ReferenceFormat);
    ris.documents = { Document::create(), Document::create() };
    std::unique_ptr<ImportJob> list(jobOver(&ris, "d", nullptr));
    list->run();
    for (ImportJob *job : { imported.get(), canceled.get(), nothing.get() })
        job->setReferrer(u"DragAndDrop"_s);
    list->setReferrer(u"PasteText"_s);

    RecordingEventLog log;
    ImportExportEventUtils::recordImport(
        &log, { imported.get(), canceled.get(), nothing.get(), list.get() });
    QCOMPARE(log.events.size(), 2);
    // Looked up by importer, so the test does not depend on the order of the events. Within an
    // event the order is fixed: importer, count, referrer.
    QHash<QString, QVector<Event::AttributeValue>> byImporter;
    for (const Event &event : std::as_const(log.events)) {
        QCOMPARE(event.type(), Event::Import);
        byImporter.insert(event.attributes().at(0).value.toString(), event.attributes());
    }
    const QVector<Event::AttributeValue> pdfEvent = byImporter.value(u"pdf"_s);
    QCOMPARE(pdfEvent.size(), 3);
    QCOMPARE(pdfEvent.at(0).attribute, Event::Importer);
    QCOMPARE(pdfEvent.at(1).attribute, Event::DocumentsCount);
    QCOMPARE(pdfEvent.at(1).value.toInt(), 1);
    QCOMPARE(pdfEvent.at(2).attribute, Event::Referrer);
    QCOMPARE(pdfEvent.at(2).value.toString(), u"DragAndDrop"_s);
    QCOMPARE(byImporter.value(u"ris"_s).at(1).value.toInt(), 2);
}

void TestImportJob::exportWritesClosesAndFinishes()
{
    QTemporaryDir dir;
    ListingExportPlugin plugin;
    const QString path = dir.filePath(u"out.list"_s);
    for (const QList<Document::Pointer> &documents :
        { titledDocuments(2), QList<Document::Pointer>() }) {
        auto *file = new QFile(path); // owned by the job
        // Truncating matters in the second round: without it the two lines of the first round
        // would remain and the empty list would seem to write them.
        QVERIFY(file->open(QIODevice::WriteOnly | QIODevice::Truncate));
        ExportJob job(&plugin, file, documents, {});
        job.setUrl(QUrl::fromLocalFile(path));
        QSignalSpy finished(&job, &WorkerJob::finished);
        job.run();
        QCOMPARE(finished.count(), 1);
        // The file is opened here but closed by the job. The pointer can still be used because the
        // job, its owner, lives until the end of the round.
        QVERIFY(!file->isOpen());
        // The address set on the job must have reached the plug-in.
        QCOMPARE(plugin.url(), QUrl::fromLocalFile(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().count('\n'), documents.size());
    }
    QCOMPARE(plugin.calls, 2); // an empty list still runs the writer
}

QTEST_GUILESS_MAIN(TestImportJob)
#include "tst_ImportJob.moc"
