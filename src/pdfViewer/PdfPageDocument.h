#pragma once

#include "PdfPageText.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class PdfPageDocumentPrivate;

// One open PDF file for viewing: page sizes, pages drawn into images and the words of pages.
// Any thread may call it; calls into the PDF engine take turns on one mutex. Pages count from 1.
class PdfPageDocument final
{
public:
    PdfPageDocument();
    ~PdfPageDocument();
    PdfPageDocument(const PdfPageDocument &) = delete;
    PdfPageDocument &operator=(const PdfPageDocument &) = delete;

    // False with a reason for the user when the file is missing, damaged or locked.
    [[nodiscard]] bool open(const QString &fileName, QString *errorMessage = nullptr);
    bool isOpen() const;
    int pageCount() const;
    // Points, with the page's own rotation; an empty size outside the pages.
    QSizeF pageSize(int page) const;
    // The page at scale pixels per point, turned a further rotation degrees clockwise (a
    // multiple of 90); a null image outside the pages.
    QImage renderPage(int page, double scale, int rotation) const;
    // Extracted once per page, then kept.
    PdfPageText pageText(int page) const;

private:
    std::unique_ptr<PdfPageDocumentPrivate> d;
};
