#pragma once

#include "PdfnetPageText.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRectF>
#include <QRecursiveMutex>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <atomic>
#include <functional>
#include <memory>

class PDFDoc;
class PdfPasswordProvider;

// One open PDF file of the engine. The engine is not thread-safe: every run of calls on
// pdfDoc() holds mutex(), which the same thread may take again.
class PdfnetDocument final
{
public:
    enum OpenError {
        NoError = 0,
        OpenFailed = 1,
        PasswordRequired = 2,
    };

    // A page's shown box: the crop box turned by the page's own rotation.
    struct PageGeometry
    {
        QRectF box; // user space; a page below 20 x 20 points is taken as (0, 0, 612, 792)
        int rotation = 0; // the page's own, in degrees: 0, 90, 180 or 270
        QSizeF size; // the box, exchanged at 90 and 270
        QTransform transform; // user space onto the shown page, y up, origin at its lower left
    };

    PdfnetDocument();
    ~PdfnetDocument();
    PdfnetDocument(const PdfnetDocument &) = delete;
    PdfnetDocument &operator=(const PdfnetDocument &) = delete;

    // Never null; *error tells whether the document can be used. A password is asked for until
    // it is accepted or the provider cancels; each is tried as UTF-8 and as Latin-1 and then
    // forgotten.
    static std::unique_ptr<PdfnetDocument> openFile(
        const QString &path, PdfPasswordProvider *provider, OpenError *error);

    // Null unless the file opened.
    PDFDoc *pdfDoc() const { return m_doc.get(); }
    QRecursiveMutex *mutex() const { return &m_mutex; }

    // Pages from 1; 0 when not open. Needs no lock.
    int pageCount() const;
    // With the lock held; an invalid page gives an empty box.
    PageGeometry pageGeometry(int pageNumber) const;
    // Read once, then kept; null for an invalid page. Needs no lock: a page is read through the
    // reader (see withReader), else through this instance under its lock.
    std::shared_ptr<const PdfnetPageText> pageText(int pageNumber) const;
    // Runs read on another instance of the file, kept for such reads and used by one at a time,
    // so that they do not wait for a page being rasterised; false, without running it, for a
    // file opened with a password or changed on disk since it was opened.
    bool withReader(const std::function<void(PDFDoc *)> &read) const;
    // Without the lock held: reads the text of every page not read yet, on several threads at
    // once, each through its own instance of the file, and keeps it as pageText() would; pages
    // are rendered meanwhile. Reads nothing for a file opened with a password (which is not
    // kept) or changed on disk since it was opened: pageText() then reads each page through
    // this instance.
    // Once stop is set, each reader ends after the page it reads.
    void readPageTexts(const std::atomic<bool> *stop = nullptr) const;
    // The pages whose words readPageTexts() would read; 0 when it would read none.
    int pagesWithoutText() const;
    // Without the lock held: another instance of the file as it was opened, for one reader at a
    // time; null for a file opened with a password or changed on disk since it was opened.
    std::unique_ptr<PDFDoc> reopen() const;

private:
    std::unique_ptr<PDFDoc> m_doc;
    int m_pageCount = 0;
    QString m_path;
    bool m_reopenable = false;
    qint64 m_fileSize = -1;
    QDateTime m_fileModified;
    QByteArray m_fileIdentifiers;
    mutable QRecursiveMutex m_mutex;
    // Guards m_texts alone.
    mutable QMutex m_textMutex;
    mutable QHash<int, std::shared_ptr<const PdfnetPageText>> m_texts;
    mutable QMutex m_readerMutex;
    mutable std::unique_ptr<PDFDoc> m_reader;
    mutable bool m_readerTried = false;
};
