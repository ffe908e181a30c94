/*
 * Turns one PDF into document records for the import framework, with the file itself attached to
 * each record. importDocuments drives the run: it creates a text extractor for the device and an
 * XMP reader for the path, hands both to a MetadataExtractor and completes the records that come
 * back. If the run yields no metadata and the job was not cancelled, documentWithoutMetadata
 * supplies a bare record instead. The current job is held in m_currentJob during the run, so that
 * progress signals reach it.
 */
#include "PdfImportPlugin.h"

#include "ImportJob.h"

#include <data/records/DocumentFile.h>
#include <shared/DebugLog.h>
#include <shared/FileTypeDetector.h>
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A new document's placeholder title counts as none.
bool hasTitle(const Document::Pointer &document)
{
    const QString title = document->fieldValue<QString>(Document::TitleField).trimmed();
    // The placeholder is compared in its translated form, so it is recognised in the language the
    // program runs in.
    return !title.isEmpty() && title != QCoreApplication::translate("QObject", "No Title");
}

// The file's name with its extension; a downloaded file's local copy is named by its hash, so
// it takes the name the import framework gave the download ("paper @ example.org").
QString titleOfFile(ImportJob *job, const QString &path)
{
    const QString name = job->friendlyName().trimmed();
    // The file name is used when either condition holds: no remote URL, or a blank friendly name.
    // A local "/docs/a.pdf" gives "a.pdf", while a download with the friendly name "paper @
    // example.org" gives that name.
    return job->url(ImportJob::RemoteUrl).isEmpty() || name.isEmpty() ? QFileInfo(path).fileName()
                                                                      : name;
}

} // namespace

PdfImportPlugin::PdfImportPlugin(QObject *parent)
    : QObject(parent)
    , ImportPlugin(u"pdf"_s, DocumentFormat)
{
    setTitle(u"PDF"_s);
    setUrlPattern(WildcardPattern(u"*.pdf"_s));
    setMimeTypes({ u"application/pdf"_s });
}

// Decides by the detected content type, not by the file name; a null device is refused before the
// detector sees it.
bool PdfImportPlugin::canImportFrom(QIODevice *device) const
{
    return device && FileTypeDetector().detectFileType(device) == FileTypeDetector::PdfFile;
}

int PdfImportPlugin::steps() const
{
    // The same total that MetadataExtractor sends with its progress signals, so both counts must
    // stay in agreement.
    return MetadataExtractor::extractionStepCount();
}

TextExtractor *PdfImportPlugin::createTextExtractor()
{
    return new PdfTextExtractor(); // owned by the caller
}

void PdfImportPlugin::addDocumentFile(
    const Document::Pointer &document, const QString &path, const QString &hash)
{
    document->setFiles({ DocumentFile(hash, QUrl::fromLocalFile(path), QUrl()) });
}

void PdfImportPlugin::extractionProgressChanged(
    const QString &message, int completedSteps, int totalSteps)
{
    // importDocuments clears the pointer at its end, so a signal that comes without a running
    // import is ignored.
    if (!m_currentJob)
        return;
    m_currentJob->setProgressMessage(message);
    m_currentJob->setProgress(completedSteps, totalSteps);
}

Document::Pointer PdfImportPlugin::documentWithoutMetadata(
    ImportJob *job, const QString &path) const
{
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::PdfImporter));
    document->setFieldValue(Document::TitleField, titleOfFile(job, path));
    addUrlToDocument(document, job->url(ImportJob::RemoteUrl));
    addDocumentFile(document, path, job->contentHash());
    return document;
}

QList<Document::Pointer> PdfImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    if (!job)
        return {};
    const QString path = job->filePath();
    // Without a file there is nothing to attach.
    if (path.isEmpty())
        return {};
    m_currentJob = job;
    const std::unique_ptr<TextExtractor> extractor(createTextExtractor());
    // The callback keeps the bare job pointer, so the job must outlive the extractor, which is
    // destroyed when this function returns.
    extractor->setCancelCallback([job] { return job->isCanceled(); });
    extractor->setDevice(device);
    XmpExtractor xmp(path);
    // The cast gives null for an extractor of another type. The extractor is declared before xmp
    // and so destroyed after it, which keeps the borrowed pointer valid for the whole life of xmp.
    xmp.setOpenDocument(dynamic_cast<const PdfTextExtractor *>(extractor.get()));
    QList<Document::Pointer> documents;
    // Stays false when no page is found, when the run returns false and when it throws; the
    // fallback at the end relies on this.
    bool extracted = false;
    if (extractor->pageCount() > 0) {
        MetadataExtractor metadata;
        metadata.setExtractionMode(m_extractionMode);
        // The direct connection runs the slot inside processText, while m_currentJob is still set.
        // A queued call could arrive after the pointer is cleared and be dropped.
        connect(&metadata, &MetadataExtractor::progressChanged, this,
            &PdfImportPlugin::extractionProgressChanged, Qt::DirectConnection);
        bool failed = false;
        // An exception must not leave this function, or the fallback record would not be made and
        // m_currentJob would keep pointing at the job.
        try {
            extracted = metadata.processText(extractor.get(), &xmp, job);
        } catch (const std::exception &error) {
            failed = true;
            LOG_STANDARD << "metadata extraction failed on" << QFileInfo(path).fileName()
                         << job->contentHash() << error.what();
        } catch (...) {
            failed = true;
            LOG_STANDARD << "metadata extraction failed on" << QFileInfo(path).fileName()
                         << job->contentHash();
        }
        // A cancelled job gets no warning here, because its file is not added.
        if (failed && !job->isCanceled()) {
            job->addWarning(QObject::tr("Quillery was not able to extract the document metadata "
                                        "from the PDF, which may be damaged. The file was added "
                                        "as it is."));
        }
        if (extracted) {
            documents = metadata.extractedDocuments();
            for (const Document::Pointer &document : std::as_const(documents)) {
                document->setFieldValue(
                    Document::ImporterField, QVariant::fromValue(Document::PdfImporter));
                // A title found by the extraction is kept; the file's name only fills the gap.
                if (!hasTitle(document))
                    document->setFieldValue(Document::TitleField, titleOfFile(job, path));
                addUrlToDocument(document, job->url(ImportJob::RemoteUrl));
                addDocumentFile(document, path, job->contentHash());
            }
        }
    } else if (const auto *pdf = dynamic_cast<const PdfTextExtractor *>(extractor.get());
               pdf && (pdf->isEngineMissing() || pdf->isPasswordProtected())) {
        // When both conditions hold, the missing engine is the one reported.
        const bool engineMissing = pdf->isEngineMissing();
        LOG_STANDARD << (engineMissing ? "PDF engine missing," : "PDF protected by a password,")
                     << "imported without metadata:" << QFileInfo(path).fileName()
                     << job->contentHash();
        job->addWarning(engineMissing
                ? QObject::tr("Quillery was not able to extract the full text or document "
                              "metadata from the PDF, because the PDF engine could not be "
                              "loaded. The file was added as it is.")
                : QObject::tr("Quillery was not able to extract the full text or document "
                              "metadata from the PDF, because it is protected by a "
                              "password. The file was added as it is."));
    } else if (job->isCanceled()) {
        // The cancel stopped the reading before any text came: that says nothing of the file.
        LOG_STANDARD << "import cancelled while reading the text of" << QFileInfo(path).fileName()
                     << job->contentHash();
    } else {
        LOG_STANDARD << "no text in PDF, imported without metadata:" << QFileInfo(path).fileName()
                     << job->contentHash();
        job->addWarning(QObject::tr(
            "Quillery was not able to extract the full text or document metadata from the PDF. "
            "This may be because the PDF is empty or consists  of scanned images (as opposed to "
            "text information)  which are not yet supported."));
    }
    // A failed extraction must not lose the file; only a cancelled import drops it.
    if (!extracted && !job->isCanceled())
        documents = { documentWithoutMetadata(job, path) };
    // A cancel that comes after a successful extraction does not empty the list: those documents
    // are still returned.
    m_currentJob = nullptr;
    return documents;
}
