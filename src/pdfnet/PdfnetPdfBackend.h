#pragma once

#include "PdfBackend.h"

#include <QHash>
#include <QMutex>

#include <memory>

class PdfnetDocument;
class PdfnetPdfImageGenerator;

// PdfBackend on the PDF engine.
class PdfnetPdfBackend final : public PdfBackend
{
    Q_OBJECT
public:
    explicit PdfnetPdfBackend(QObject *parent = nullptr);
    ~PdfnetPdfBackend() override;

    bool openFile(const QString &path, PdfPasswordProvider *provider) override;
    void close() override;
    bool isOpen() const override;
    bool isChangeEnabled() const override;
    int pageCount() const override;
    PdfTextSelector *createTextSelector() override;
    PdfImageGenerator *imageGenerator() override;
    QSharedPointer<DocumentBookmarkNode> extractTableOfContents() const override;
    QList<PdfLink> linksOnPage(int pageNumber) const override;
    QVector<PageInfo> calculatePageSizes() const override;

    // Null while closed.
    PdfnetDocument *currentDocument() const { return m_document.get(); }

private:
    // Shared with the text selectors handed out, which may outlive an open file.
    std::shared_ptr<PdfnetDocument> m_document;
    PdfnetPdfImageGenerator *m_generator;
    // Links are read through the document's reader, so that a pointer moving over the pages is
    // not held up by a page being rasterised; each page's links are read once. A file that
    // cannot be opened again (a password, a change on disk) is read under the document's lock.
    mutable QMutex m_linkMutex;
    mutable QHash<int, QList<PdfLink>> m_links;
};
