/*
 * Drives PDF reading, importing, viewing and writing with no PDF engine present, and checks the
 * result or message each one gives. Qt Test runs initTestCase() first, which starts the log
 * capture and finds the sample PDF, and then the other slots in the order they are declared. The
 * lookup test comes first, so that it sees the module being searched for before another test has
 * caused it.
 */
#include "../new-metadata-extraction/LogCapture.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <importExport/ImportJob.h>
#include <importExport/PdfImportPlugin.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfnet/PdfBackend.h>
#include <pdfnet/PdfImageGenerator.h>
#include <pdfnet/PdfRenderRequest.h>
#include <pdfnet/PdfTextSelector.h>
#include <pdfnet/writer/PdfAugmenter.h>
#include <pdfnet/writer/PdfWriterError.h>
#include <pdfnet/writer/PdfWriterFacade.h>
#include <textExtraction/PdfModule.h>
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>

#include <common/SandboxedTestMain.h>

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using PdfAugmenter::PdfWriterError;
using PdfAugmenter::PdfWriterFacade;

// A program whose PDF module is missing (built without it linked in, and no module beside the
// test): the module is looked for once, and whatever reads, shows or writes a PDF says so instead
// of taking the program down; an imported file is kept.
class TestPdfWithoutPdfModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void moduleIsLookedForOnce();
    void extractorReadsNoFile();
    void importKeepsTheFileAndSaysWhy();
    void viewerSaysTheFileCannotBeShown();
    void writerAndPrintingFail();

private:
    // Started before any lookup, so the message about the module is captured.
    LogCapture m_log;
    // Path of a PDF that exists, so the failures below can't be put down to a missing file.
    QString m_pdf;
};

void TestPdfWithoutPdfModule::initTestCase()
{
    QVERIFY(m_log.start());
    // QFINDTESTDATA gives an empty string if nothing is found; the check then fails and Qt Test
    // skips the remaining tests.
    m_pdf = QFINDTESTDATA("data/xmp-article.pdf");
    QVERIFY(!m_pdf.isEmpty());
}

void TestPdfWithoutPdfModule::moduleIsLookedForOnce()
{
    QVERIFY(!PdfModule::instance());
    const QString first = m_log.takeNew();
    QCOMPARE(first.count(u"PDF module not loaded from"_s), 1);
    QVERIFY2(first.contains(u"/lib/quillery/libquillery-pdf.so"_s), qPrintable(first));
    // The first takeNew() already consumed the message, so finding it again here would mean a
    // second search.
    QVERIFY(!PdfModule::instance());
    QVERIFY(!m_log.takeNew().contains(u"PDF module not loaded"_s));
}

void TestPdfWithoutPdfModule::extractorReadsNoFile()
{
    PdfTextExtractor extractor;
    QFile file(m_pdf);
    extractor.setDevice(&file);
    QVERIFY(extractor.isEngineMissing());
    QCOMPARE(extractor.pageCount(), 0);
    // A missing engine must not be mistaken for a locked file.
    QVERIFY(!extractor.isPasswordProtected());
    QVERIFY(extractor.GetLines(1, -1, 0, false).isEmpty());
    QVERIFY(extractor.metadataStream().isEmpty());
    QVERIFY(extractor.infoTitle().isEmpty());
    QString text;
    QTextStream out(&text);
    QVERIFY(!extractor.extractText(&out, 0, -1, TextExtractor::ExtractFlags(), nullptr));
    QVERIFY(XmpExtractor::readMetadataStream(m_pdf).isEmpty());
}

void TestPdfWithoutPdfModule::importKeepsTheFileAndSaysWhy()
{
    // Declared before the job that points to it, so it is destroyed after the job.
    PdfImportPlugin plugin;
    ImportJob job(&plugin, new QFile(m_pdf), QUrl::fromLocalFile(m_pdf)); // owns the file
    job.setFriendlyName(QFileInfo(m_pdf).baseName());
    QSignalSpy completed(&job, &ImportJob::importCompleted);
    // Called directly, so the import runs in this thread and the spy can be checked without
    // waiting.
    job.run();
    QCOMPARE(completed.count(), 1);
    const auto documents = completed.first().at(0).value<QList<Document::Pointer>>();
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->files().size(), 1);
    // The document refers to the file at its original path, not to a copy.
    QCOMPARE(documents.first()->files().first().localFilePath(), m_pdf);
    // Comparing the whole list also rules out a second warning.
    QCOMPARE(job.warnings(),
        QStringList { u"Quillery was not able to extract the full text or document metadata "
                      "from the PDF, because the PDF engine could not be loaded. The file was "
                      "added as it is."_s });
}

void TestPdfWithoutPdfModule::viewerSaysTheFileCannotBeShown()
{
    const std::unique_ptr<PdfBackend> backend(PdfBackend::createBackend());
    // The spy has to exist before openFile(), or the error signal would be missed.
    QSignalSpy errors(backend.get(), &PdfBackend::error);
    QVERIFY(!backend->openFile(m_pdf, nullptr));
    QCOMPARE(errors.count(), 1);
    QVERIFY(!backend->isOpen());
    QCOMPARE(backend->pageCount(), 0);
    // Even after a failed open the selector and image generator are real objects, which callers
    // can use without a null check; they just deliver nothing.
    const std::unique_ptr<PdfTextSelector> selector(backend->createTextSelector());
    QVERIFY(selector);
    QVERIFY(selector->findText(u"Abstract"_s).isEmpty());
    QVERIFY(backend->imageGenerator());
    QCOMPARE(backend->imageGenerator()->requestImage(PdfRenderRequest()), 0);

    PdfWidgetImpl widget(nullptr);
    widget.resize(400, 300);
    widget.setFileName(m_pdf);
    const QString text = widget.errorText();
    // The message names the file without its directory: "data/xmp-article.pdf" appears as
    // "xmp-article.pdf".
    QVERIFY2(text.startsWith(u"\"xmp-article.pdf\" could not be opened."_s), qPrintable(text));
    QVERIFY2(text.contains(u"The PDF engine could not be loaded"_s), qPrintable(text));
    // It is drawn as a file that failed to open.
    QImage image(400, 300, QImage::Format_ARGB32);
    // No pixels are compared; the step passes if painting completes.
    widget.render(&image);
}

void TestPdfWithoutPdfModule::writerAndPrintingFail()
{
    // The macro fails if nothing is thrown, and also if the exception is of an unrelated type.
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, PdfWriterFacade::getWithNewFile());
    QVERIFY_THROWS_EXCEPTION(PdfWriterError, PdfWriterFacade::getFilledWith(QFileInfo(m_pdf)));
    QTemporaryDir dir;
    // QPdfWriter is Qt's own and doesn't use the PDF module, so the device works and the refusal
    // comes from print(). It is declared after the directory, so it is destroyed before the
    // directory is removed.
    QPdfWriter device(dir.filePath(u"printed.pdf"_s));
    QString reason;
    QVERIFY(!PdfAugmenter::print(nullptr, &device, &reason));
    QCOMPARE(reason, u"the PDF engine could not be loaded"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPdfWithoutPdfModule)
#include "tst_PdfWithoutPdfModule.moc"
