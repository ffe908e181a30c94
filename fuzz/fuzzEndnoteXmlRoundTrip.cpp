// Reads any bytes as EndNote XML through an import job, writes every document read and reads the
// result again: the reader must end on every input, and the people of each document must come
// back from the writer as the first reading gave them. Other fields that change are listed once.

#include "RoundTripCheck.h"

#include <importExport/formats/EndnoteXmlExportPlugin.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return RoundTripCheck::run<EndnoteXmlImportPlugin, EndnoteXmlExportPlugin>(
        "fuzzEndnoteXmlRoundTrip", data, size);
}
