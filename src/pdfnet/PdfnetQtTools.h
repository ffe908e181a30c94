#pragma once

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <cmath>

class LinkAction;
class PDFDoc;
class QImage;

// Where a link or outline action of the engine leads, before it becomes a PdfLinkTarget.
struct ActionTarget
{
    enum Kind {
        None = 0,
        Url = 1,
        Xyz = 2, // a point and a zoom
        Fit = 3, // the whole page
        FitH = 4, // a top edge
        FitV = 5, // a left edge
        FitR = 6, // a rectangle
    };

    int kind = None;
    QUrl url; // for Url only: reported, never opened here
    int pageNumber = -1;
    QRectF rect; // user-space points; only the edges the destination names are moved
    double zoom = 0;
};

// The glue between the toolkit and the PDF engine: start-up, the log entry for engine failures
// and conversions. The engine reports failures as values, so callers check and then log here.
class PdfnetQtTools final
{
public:
    PdfnetQtTools() = delete;

    // Safe to call any number of times, from any thread.
    static void initialize();
    // One log entry for an engine failure; context is the signature of the operation that
    // noticed it.
    static void handleException(const QString &message, const char *context);
    // Reverses every 32-bit word of the image on big-endian machines; nothing on others.
    static void convertFromLittleEndian(QImage *image);
    // A PDF date in UTC, as "D:YYYYMMDDhhmmssZ00'00".
    static QString pdfDate(const QDateTime &time);
    // Nearest integer, halves toward positive infinity (-2.5 gives -2), unlike qRound.
    static int roundHalfUp(double value) { return int(std::floor(value + 0.5)); }
    // The caller holds the document's lock.
    static ActionTarget targetForAction(const LinkAction *action, PDFDoc *document);
};
