#pragma once

#include "RisFileParser.h"

#include <importExport/ImportPlugin.h>

#include <data/records/Document.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

// Reads a RIS file into one new document per record. Linked files are attached only when they
// lie inside the folder of a RIS file read from this machine's disk; other links stay URLs.
class RisImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(RisImportPlugin)
public:
    RisImportPlugin();

    int steps() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // "TY  - " and a type within the first 100 characters.
    bool canImportFrom(QIODevice *device) const override;

    // The job receives the conversion's warnings; may be null.
    Document::Pointer convertEntryToDocument(
        const RisFileParser::Entry &entry, ImportJob *job = nullptr) const;

    static const char *RIS_REFERENCE_TYPES[];
    // Generic for a type not in the table.
    static Document::Type risToDocumentType(const QString &risType);
    // "GEN" for a type not in the table.
    static QString documentToRisType(Document::Type type);
    static bool isValidEntryType(const QString &risType);
    // Whether the reader reads the character references of HTML in the tag's values (all but
    // links and notes, which keep theirs for readers of their own).
    static bool readsCharacterReferences(const QString &tag);
    static bool isBookOrUnpublished(const RisFileParser::Entry &entry);

private:
    void convertTitleFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document, ImportJob *job) const;
    void convertAuthorFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertYearNotesAbstractFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertKeywordsReprintFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertPeriodicalFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertPeriodicalPublisherFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertMiscFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document, ImportJob *job) const;
    void convertNonStandardFields(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertDoiField(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
    void convertAbstractField(
        const RisFileParser::Entry &entry, const Document::Pointer &document) const;
};
