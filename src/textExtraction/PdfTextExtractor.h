#pragma once

#include "PageSegmenter.h"
#include "StyledLine.h"
#include "TextExtractor.h"

#include <QByteArray>

#include <memory>
#include <vector>

class PdfTextExtractorPrivate;

// Text of PDF files: styled lines for the rule-based extractor, text with format runs for the
// metadata extraction and the indexer. Keeps the laid-out pages of the ten most recently used
// page numbers. Refuses documents with fewer than two text lines on their first five pages
// (scans), and locked or damaged files: those give pageCount() 0, as every file does when the PDF
// module cannot be loaded. The engine's half is made by the module.
class PdfTextExtractor : public TextExtractor
{
public:
    PdfTextExtractor();
    ~PdfTextExtractor() override;

    // Opens the device's file at once, after closing the previous document. Only a QFile
    // device can be read; any other leaves the extractor without a document.
    void setDevice(QIODevice *device) override;
    int pageCount() const override;
    // Whether the file of the last setDevice was not opened for want of its password.
    bool isPasswordProtected() const;
    // Whether the PDF module, which reads the files, could not be loaded: no file is opened.
    bool isEngineMissing() const;
    bool extractText(QTextStream *out, int firstPage, int pageCount, ExtractFlags flags,
        FormatStream *formats) override;
    int extractorVersion() const override { return 1; }
    QString extractorName() const override;

    // The lines of 1-based page: all when count is -1; else at most count lines (negative: to
    // the end) from index start, or from start lines before the end when start is negative.
    // Words not at 0 degrees are left out unless includeRotated.
    virtual QVector<OldClient::Line> GetLines(int page, int count, int start, bool includeRotated);
    // The words of GetLines(page, -1, 0, includeRotated) in the order of reading them column by
    // column, where the layout took two columns row by row; empty when it is the lines' order.
    QVector<LinePart> GetColumnOrder(int page, bool includeRotated);

    // The XMP packet of the open document's catalogue as it stands in the file; empty when
    // there is none or no document is open.
    QByteArray metadataStream() const;

    // FormatStream style bits of the word.
    int wordFormat(const OldClient::Word &word) const;
    void closeDocument();
    // The Title entry of the document information dictionary; empty when there is none.
    QString infoTitle() const;
    // A text string of the file, as the document information's entries and outline titles,
    // in the encoding its byte order mark names or else in PDFDocEncoding.
    static QString fromTextString(QByteArrayView bytes);
    // A text string of the file written without a byte order mark.
    static QString fromPdfDocEncoding(QByteArrayView bytes);

    // Replaces the ligatures U+FB00 to U+FB04 by their letters.
    static void expandLigatures(QString *text);
    // Joins each letter with the combining marks after it into one character where Unicode has
    // one ("r" and a combining caron as "ř"); a dotless i under a mark counts as an i, a
    // spacing circumflex inside a word goes over the letter after it ("Beauch^ene") and a
    // spacing ogonek under it ("Brz\u02DBeczy..."). Words come out composed.
    static void composeAccents(QString *text);

private:
    bool readDocument();
    void writeFormattedText(
        const QVector<OldClient::Line> &lines, QTextStream *out, FormatStream *formats);

    std::unique_ptr<PdfTextExtractorPrivate> d;
};

// The words of a page that a short number may be the script of, looked up by where a script
// starts: a script starts within half its size of its word's right edge, and its baseline lies
// within 0.7 of the word's size, at most twice the script's, of the word's. Each word gives its
// right edge, baseline and size; one whose numbers are no numbers to compare is always near.
class ScriptBaseIndex
{
public:
    struct Base
    {
        double right;
        double baseline;
        double size;
    };
    explicit ScriptBaseIndex(const std::vector<Base> &bases);
    // The positions in bases, in order, of the words near a script at x on baseline in size;
    // every word where the script's own numbers are no numbers to compare.
    void near(double x, double baseline, double size, std::vector<qsizetype> *out) const;

private:
    struct Key
    {
        double value;
        qsizetype index;
    };
    qsizetype count;
    std::vector<Key> byRight;
    std::vector<Key> byBaseline;
    std::vector<Base> bases;
    std::vector<qsizetype> unplaced;
};
