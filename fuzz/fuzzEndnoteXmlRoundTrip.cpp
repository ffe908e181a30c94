// Reads any bytes as EndNote XML, writes every document read and reads the result again: the
// reader must end on every input, and the people of each document must come back
// from the writer as the first reading gave them. Other fields that change are listed once.

#include "RoundTripCheck.h"

#include <importExport/formats/EndnoteXmlExportPlugin.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>

#include <QBuffer>

#include <cstdint>

namespace {

QList<Document::Pointer> readAll(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return EndnoteXmlImportPlugin().importDocuments(nullptr, &buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplication("fuzzEndnoteXmlRoundTrip");
    const QList<Document::Pointer> documents
        = readAll(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (documents.isEmpty())
        return 0;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    EndnoteXmlExportPlugin().exportDocuments(nullptr, &written, documents, {});
    RoundTripCheck::compare(documents, readAll(written.data()), written.data(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField },
        { Document::AuthorsField, Document::EditorsField });
    return 0;
}
