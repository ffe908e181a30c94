#include "PdfBackend.h"

#include "PdfnetPdfBackend.h"

PdfBackend::PdfBackend(QObject *parent)
    : QObject(parent)
{
}

PdfBackend *PdfBackend::createBackend()
{
    return new PdfnetPdfBackend(nullptr); // owned by the caller
}
