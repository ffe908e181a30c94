#pragma once

#include "PdfBackend.h"

#include <memory>

class PdfImageGenerator;

// The backend of a program whose PDF module could not be loaded: it stays closed, and every
// file it is asked to open fails with error() saying why. Its text selectors find no text and its
// generator makes no image, so that a viewer made over it works as over a file that failed.
class PdfBackendWithoutEngine final : public PdfBackend
{
    Q_OBJECT
public:
    explicit PdfBackendWithoutEngine(QObject *parent = nullptr);
    ~PdfBackendWithoutEngine() override;

    bool openFile(const QString &path, PdfPasswordProvider *provider) override;
    void close() override { }
    bool isOpen() const override { return false; }
    bool isChangeEnabled() const override { return false; }
    int pageCount() const override { return 0; }
    PdfTextSelector *createTextSelector() override;
    PdfImageGenerator *imageGenerator() override;
    QSharedPointer<DocumentBookmarkNode> extractTableOfContents() const override { return {}; }
    QList<PdfLink> linksOnPage(int pageNumber) const override;
    QVector<PageInfo> calculatePageSizes() const override { return {}; }

private:
    std::unique_ptr<PdfImageGenerator> m_generator;
};
