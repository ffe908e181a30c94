#pragma once

#include <localData/PdfLink.h>

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QSizeF>
#include <QTransform>
#include <QVector>

class DocumentBookmarkNode;
class PdfImageGenerator;
class PdfPasswordProvider;
class PdfTextSelector;

// The program's view of one PDF file: pages, their sizes, links, outline, text and images.
// Used from one thread; its generator and text selectors may work on pool threads.
class PdfBackend : public QObject
{
    Q_OBJECT
public:
    struct PageInfo
    {
        QSizeF size = QSizeF(-1, -1); // the shown page in points, its own rotation applied
        QTransform transform; // user space onto that page, y up, origin at its lower left
    };

    explicit PdfBackend(QObject *parent = nullptr);

    // The caller owns the backend.
    static PdfBackend *createBackend();

    // False, with error() emitted, when the file cannot be read or its password was not given;
    // the backend is then closed.
    virtual bool openFile(const QString &path, PdfPasswordProvider *provider) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isChangeEnabled() const = 0;
    virtual int pageCount() const = 0;
    // The caller owns the selector.
    virtual PdfTextSelector *createTextSelector() = 0;
    // Owned by the backend.
    virtual PdfImageGenerator *imageGenerator() = 0;
    // A root without children when the file has no outline; null when closed.
    virtual QSharedPointer<DocumentBookmarkNode> extractTableOfContents() const = 0;
    // URL targets are reported as they stand; opening one is up to the caller's allow-list.
    virtual QList<PdfLink> linksOnPage(int pageNumber) const = 0;
    // Entry n - 1 describes page n.
    virtual QVector<PageInfo> calculatePageSizes() const = 0;

Q_SIGNALS:
    void error(const QString &message);
};
