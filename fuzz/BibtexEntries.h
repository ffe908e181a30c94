#pragma once

// The entries the BibTeX reader gives for the fuzzer's bytes, read to the end.

#include <importExport/BibtexParser.h>

#include <QBuffer>
#include <QByteArray>
#include <QList>

inline QList<BibtexParser::Entry> readBibtexEntries(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QList<BibtexParser::Entry> entries;
    while (parser.hasNext())
        entries.append(parser.next());
    return entries;
}
