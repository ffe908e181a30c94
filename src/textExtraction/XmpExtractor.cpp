#include "XmpExtractor.h"

#include <QByteArray>
#include <QXmlStreamReader>

XmpExtractor::XmpExtractor(const QString &filePath)
    : m_filePath(filePath)
{
}

void XmpExtractor::extract() { }

QByteArray XmpExtractor::readMetadataStream(const QString &filePath)
{
    Q_UNUSED(filePath)
    return {};
}

void XmpExtractor::parseXmp(const QByteArray &packet)
{
    Q_UNUSED(packet)
}
