#pragma once

#include "SearchFetchParameters.h"

class QIODevice;
class XmlStreamReader;

// Reads the answer of the documents method "fetchParameters". No state.
class SearchFetchParametersParser
{
public:
    // The reader stands on the root's start tag; reads to the root's end.
    SearchFetchParameters parse(XmlStreamReader *reader) const;
    // Input without a start tag gives the empty record.
    SearchFetchParameters parse(QIODevice *device) const;
};
