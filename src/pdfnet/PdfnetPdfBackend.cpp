/*
 * Connects one open PDF at a time to the parts that draw it, select its text and read its links,
 * bookmarks and page sizes. Opening first closes what was open, then hands the new document to the
 * image generator as a plain pointer, while this backend holds it by shared pointer. Calls on the
 * engine's document run under its mutex or go through its separate reader. Links are kept by page
 * number until the document is closed.
 */
#include "PdfnetPdfBackend.h"

#include "PdfnetDocument.h"
#include "PdfnetPdfDocumentInfo.h"
#include "PdfnetPdfImageGenerator.h"
#include "PdfnetPdfTextSelector.h"
#include "PdfnetQtTools.h"
#include "logging.h"

#include <data/models/DocumentBookmarkNode.h>

#include <QMutexLocker>
#include <QThreadPool>

#include <PDFDoc.h>
#include <Page.h>

PdfnetPdfBackend::PdfnetPdfBackend(QObject *parent)
    : PdfBackend(parent)
    , m_generator(new PdfnetPdfImageGenerator(this))
{
    PdfnetQtTools::initialize();
}

PdfnetPdfBackend::~PdfnetPdfBackend()
{
    close();
}

bool PdfnetPdfBackend::openFile(const QString &path, PdfPasswordProvider *provider)
{
    // A failed open therefore leaves the backend closed, not showing the earlier file.
    close();
    // Pages are rendered on the global pool. A thread made there now, while the file opens, is
    // waiting for the first page: on a busy machine a new thread is started last, and the first
    // page waited tens of milliseconds for it.
    QThreadPool::globalInstance()->start([] {});
    PdfnetDocument::OpenError error = PdfnetDocument::OpenFailed;
    std::shared_ptr<PdfnetDocument> document = PdfnetDocument::openFile(path, provider, &error);
    // Also the result when there is no provider or the user cancels the prompt.
    if (error == PdfnetDocument::PasswordRequired) {
        Q_EMIT this->error(
            PdfBackend::tr("Unable to display PDF - It may be protected with a password"));
        return false;
    }
    if (error != PdfnetDocument::NoError) {
        Q_EMIT this->error(PdfBackend::tr("Unable to open PDF - It may be damaged"));
        return false;
    }
    m_document = std::move(document);
    m_generator->setPdfDocument(m_document.get());
    return true;
}

void PdfnetPdfBackend::close()
{
    // The generator has only a plain pointer, so it must let go before the document is released
    // below.
    m_generator->setPdfDocument(nullptr);
    {
        // Page numbers repeat from file to file: links left here would turn up on the next one.
        QMutexLocker locker(&m_linkMutex);
        m_links.clear();
    }
    m_document.reset();
}

bool PdfnetPdfBackend::isOpen() const
{
    return m_document != nullptr;
}

bool PdfnetPdfBackend::isChangeEnabled() const
{
    // Without a document nothing forbids changes; with one, only an encrypted file's permissions
    // can.
    if (!m_document)
        return true;
    QMutexLocker locker(m_document->mutex());
    PDFDoc *document = m_document->pdfDoc();
    return !document->isEncrypted() || document->okToChange();
}

int PdfnetPdfBackend::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

PdfTextSelector *PdfnetPdfBackend::createTextSelector()
{
    return new PdfnetPdfTextSelector(m_document); // owned by the caller
}

PdfImageGenerator *PdfnetPdfBackend::imageGenerator()
{
    return m_generator;
}

QSharedPointer<DocumentBookmarkNode> PdfnetPdfBackend::extractTableOfContents() const
{
    if (!m_document)
        return {};
    QMutexLocker locker(m_document->mutex());
    return PdfnetPdfDocumentInfo(m_document->pdfDoc()).tableOfContents();
}

QList<PdfLink> PdfnetPdfBackend::linksOnPage(int pageNumber) const
{
    if (!m_document)
        return {};
    // Held while the page is read, so a second caller waits and finds the result kept, even an
    // empty one. The lock order is this mutex first, then the reader's or the document's.
    QMutexLocker linkLocker(&m_linkMutex);
    if (const auto kept = m_links.constFind(pageNumber); kept != m_links.cend())
        return *kept;
    QList<PdfLink> links;
    if (!m_document->withReader(
            [&](PDFDoc *reader) { links = PdfnetPdfDocumentInfo(reader).links(pageNumber); })) {
        QMutexLocker locker(m_document->mutex());
        links = PdfnetPdfDocumentInfo(m_document->pdfDoc()).links(pageNumber);
    }
    m_links.insert(pageNumber, links);
    return links;
}

QVector<PdfBackend::PageInfo> PdfnetPdfBackend::calculatePageSizes() const
{
    QVector<PageInfo> pages;
    if (!m_document)
        return pages;
    int repaired = 0;
    QMutexLocker locker(m_document->mutex());
    const int count = m_document->pageCount();
    pages.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const PdfnetDocument::PageGeometry geometry = m_document->pageGeometry(n);
        // A 0 x 500 box ends up here, as only boxes small on both sides are replaced. Stopping
        // instead of skipping keeps entry i for page i + 1, but the list may be shorter than the
        // page count.
        if (geometry.size.isEmpty()) {
            PdfnetQtTools::handleException(
                QStringLiteral("page %1 cannot be read").arg(n), Q_FUNC_INFO);
            break;
        }
        // The same test by which pageGeometry() substitutes 612 x 792: 10 x 10 counts, 10 x 500
        // does not.
        if (m_document->pdfDoc()->getPageCropWidth(n) < 20.0
            && m_document->pdfDoc()->getPageCropHeight(n) < 20.0)
            ++repaired;
        pages.append(PageInfo { geometry.size, geometry.transform });
    }
    locker.unlock();
    for (int i = 0; i < repaired; ++i)
        qCWarning(lcPdfnet) << "PDF page does not have a valid MediaBox - using default size";
    return pages;
}
