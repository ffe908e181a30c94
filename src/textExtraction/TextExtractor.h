#pragma once

#include <QFlags>
#include <QString>

#include <functional>

class FormatStream;
class QIODevice;
class QTextStream;

// The text source over one device. Used by one thread at a time; the device is not owned, must
// be open for reading and outlive the extractor's use of it.
class TextExtractor
{
public:
    enum ExtractFlag {
        NoExtractFlags = 0,
        // Include words whose text runs at 90, 180 or 270 degrees.
        ExtractRotatedText = 2,
    };
    Q_DECLARE_FLAGS(ExtractFlags, ExtractFlag)

    using CancelCallback = std::function<bool()>;

    TextExtractor() = default;
    TextExtractor(const TextExtractor &) = delete;
    TextExtractor &operator=(const TextExtractor &) = delete;
    virtual ~TextExtractor();

    // Setting a new device discards everything derived from the previous one.
    virtual void setDevice(QIODevice *device);
    QIODevice *device() const { return m_device; }

    // Asked during extraction, also from inside a page's layout: must be cheap.
    void setCancelCallback(const CancelCallback &callback);
    bool isCanceled() const;

    // 0 when nothing could be opened.
    virtual int pageCount() const = 0;
    // Writes pages firstPage (0-based) to firstPage + pageCount - 1 (pageCount -1: all pages).
    // When formats is set, appends a run for every stretch of equal format in the written text.
    // False when there is no document, the first page cannot be served, or on cancelling.
    virtual bool extractText(
        QTextStream *out, int firstPage, int pageCount, ExtractFlags flags, FormatStream *formats)
        = 0;
    virtual int extractorVersion() const = 0;
    virtual QString extractorName() const = 0;

private:
    QIODevice *m_device = nullptr;
    CancelCallback m_cancelCallback;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextExtractor::ExtractFlags)
