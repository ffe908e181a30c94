#pragma once

#include "PageSegmenter.h"
#include "StyledLine.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The PDF engine's side of a PdfTextExtractor: one open document, its pages laid out and read
// into lines. Made by the PDF module; used on the extractor's thread.
class PdfTextEngine
{
public:
    enum class Opened { Yes, PasswordProtected, No };

    virtual ~PdfTextEngine();

    // Opens the file after closing the previous document.
    virtual Opened open(const QString &fileName) = 0;
    virtual void close() = 0;
    // 0 when no document is open.
    virtual int pageCount() const = 0;
    // The lines of 1-based page, laid out once and kept for the ten pages used last; empty when
    // the layout was cancelled through the extractor the engine was made for.
    virtual QVector<OldClient::Line> pageLines(int page, bool includeRotated) = 0;
    // The order of reading the lines of pageLines() column by column; empty when it is theirs.
    virtual QVector<LinePart> columnOrder(int page, bool includeRotated) = 0;
    // The Title entry of the document information dictionary; empty when there is none.
    virtual QString infoTitle() const = 0;
    // The catalogue's XMP packet as it stands in the file; empty when there is none.
    virtual QByteArray metadataStream() const = 0;
};
