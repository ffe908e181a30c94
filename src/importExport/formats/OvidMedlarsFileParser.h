#pragma once

#include "RisFileParser.h"

// Reads the numbered records of an Ovid file in Medlars form: a marker line ("<12>", or "<12. >"
// in current exports), then tag lines; an empty line or the next marker ends a record. Every
// two-character tag is accepted.
class OvidMedlarsFileParser final : public RisFileParser
{
public:
    explicit OvidMedlarsFileParser(ImportJob *job);

    Entry parseEntry(RisTextStream *stream) const override;
    bool isValidTagName(const QString &tag) const override;

    static bool isRecordMarker(const QString &line);

protected:
    bool endsField(const QString &line) const override;
};
