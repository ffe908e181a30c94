/*
 * Sets up the PDF engine for the process and reads or alters a document's catalogue. Engine
 * messages go to the log through one callback, registered with the global parameters; metadata
 * reading opens a document of its own, while the output intents are dropped from one the caller
 * already holds open.
 */
#include "PdfEngine.h"
#include "PdfTextOnlyDocument.h"

#include <shared/DebugLog.h>

#include <GlobalParams.h>
#include <Object.h>
#include <PDFDoc.h>
#include <XRef.h>
#include <goo/GooString.h>

#include <QFile>
#include <QString>

#include <exception>

namespace {

void logEngineMessage(ErrorCategory category, Goffset position, const char *message)
{
    // Syntax complaints about damaged files are common and harmless: keep them out of the
    // standard log.
    if (category == errSyntaxWarning || category == errSyntaxError || category == errIO)
        LOG_VERBOSE << "PDF engine:" << QString::fromUtf8(message) << "at" << position;
    else
        LOG_STANDARD << "PDF engine:" << QString::fromUtf8(message);
}

} // namespace

void PdfEngine::initialize()
{
    // A function-local static is constructed once, and concurrent first callers wait until that is
    // done.
    static GlobalParamsIniter initer(logEngineMessage);
    Q_UNUSED(initer)
}

QByteArray PdfEngine::readMetadataStream(const QString &filePath)
{
    try {
        initialize();
        PDFDoc document(std::make_unique<GooString>(QFile::encodeName(filePath).constData()));
        // A locked or broken file is not ok and has no catalogue to read.
        if (!document.isOk())
            return {};
        const std::unique_ptr<GooString> metadata = document.readMetadata();
        if (!metadata)
            return {};
        // The explicit length keeps zero bytes, as a UTF-16 packet has them, from ending the copy
        // early.
        return QByteArray(metadata->c_str(), qsizetype(metadata->getLength()));
    } catch (const std::exception &) {
        return {};
    }
}

// Changes only the document in memory: later look-ups of the catalogue through the cross-reference
// table get the entry-free copy. Null or failed documents pass through untouched, so
// LayoutEngine::open() can call this before its own isOk() check.
void PdfEngine::leaveOutputIntentOut(PDFDoc *document)
{
    if (!document || !document->isOk())
        return;
    XRef *xref = document->getXRef();
    const Ref root { xref->getRootNum(), xref->getRootGen() };
    const Object catalog = xref->fetch(root);
    if (!catalog.isDict() || !catalog.getDict()->hasKey("OutputIntents"))
        return;
    Dict *withoutIntent = catalog.getDict()->copy(xref);
    withoutIntent->remove("OutputIntents");
    // Takes ownership of the copied dictionary, which therefore needs no delete.
    const Object replaced(withoutIntent);
    xref->setModifiedObject(&replaced, root);
}
