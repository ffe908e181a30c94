/*
 * Takes the backend from the PDF module when there is one, else one that opens no file.
 */
#include "PdfBackend.h"

#include "PdfBackendWithoutEngine.h"

#include <textExtraction/PdfModule.h>

PdfBackend::PdfBackend(QObject *parent)
    : QObject(parent)
{
}

PdfBackend *PdfBackend::createBackend()
{
    // Owned by the caller.
    if (PdfModule *module = PdfModule::instance())
        return module->createBackend();
    return new PdfBackendWithoutEngine(nullptr);
}
