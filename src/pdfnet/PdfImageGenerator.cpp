/*
 * Registers the signals' argument types for queued connections, and counts request ids from 1, as
 * 0 means refused.
 */
#include "PdfImageGenerator.h"

PdfImageGenerator::PdfImageGenerator(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PdfRenderRequest>();
    qRegisterMetaType<PdfImageCache::CacheImage>();
}

int PdfImageGenerator::nextRequestId()
{
    return m_nextId++;
}
