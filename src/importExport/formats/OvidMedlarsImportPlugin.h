#pragma once

#include "RisFileParser.h"

#include <importExport/ImportPlugin.h>

#include <data/records/Document.h>

// Reads Ovid files in Medlars form ("<1>" or "<1. >" marker lines, then tagged fields) into new
// documents, MEDLINE and Embase records alike. Chosen by content only: the first line that is
// not empty is a record marker.
class OvidMedlarsImportPlugin final : public ImportPlugin
{
public:
    OvidMedlarsImportPlugin();

    // Any name: the content decides.
    QString nameFilter() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    bool canImportFrom(QIODevice *device) const override;

    Document::Pointer convertEntryToDocument(const RisFileParser::Entry &entry) const;
};
