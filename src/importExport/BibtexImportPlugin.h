#pragma once

#include "BibtexParser.h"
#include "ImportPlugin.h"

#include <data/records/Document.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a BibTeX file into one new document per entry, its cross-referenced parents filled in;
// an entry that only sets a bibliography style's options makes none.
// Files named by an entry are attached only when they lie inside the folder of the .bib file
// read from disk; the file fields of downloaded or pasted BibTeX are never followed.
class BibtexImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(BibtexImportPlugin)
public:
    BibtexImportPlugin();

    int steps() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // An entry ("@type{") within the first 100 characters.
    bool canImportFrom(QIODevice *device) const override;

    // Generic for a type not in the table.
    static Document::Type bibtexToDocumentType(const QString &bibtexType);
    // "misc" for a type not in the table.
    static QString documentToBibtexType(Document::Type type);

    // Each entry takes the fields it lacks from the entry its crossref names; one pass in
    // file order, the last of entries sharing a key being the parent.
    static void resolveCrossReferences(QList<BibtexParser::Entry> &entries);
    // What a crossref child takes of its parent: the fields it lacks, the parent's title as
    // the child's book or journal, and no subtitle for a title of the child's own.
    static void inheritFields(BibtexParser::Entry &child, const BibtexParser::Entry &parent);
    static QList<QStringList> toPersonList(const QStringList &names);
    // A name of biblatex's extended name format in the usual form of a BibTeX name.
    static QString fromExtendedNameFormat(const QString &name);
    // Whether a document keeps the field's value somewhere (the fields read, crossref and the
    // fields of our own export).
    static bool isKnownField(const QString &name);
    // The stored note of an entry: markup when the text holds something like a tag, else the
    // text.
    static QString noteOfEntry(const BibtexParser::Entry &entry);
    // Whether the document's note is one read from a "note" field alone and its text has not
    // changed since.
    static bool isNoteOfNoteField(const Document &document);
    // The text a note field is written with: the note's, or the field as read while the note
    // is the one it gave.
    static QString noteFieldText(const Document &document);
    // A new document; bibFilePath is the local .bib file whose folder holds the attached
    // files, empty when the entry's files must not be followed.
    // Files found that lie outside that folder go to outsideFiles, when given.
    static Document::Pointer documentFromEntry(const BibtexParser::Entry &entry,
        const QString &bibFilePath, QStringList *outsideFiles = nullptr);
    // The documents of the file's entries in file order; none when a crossref names a key that
    // the look over the bytes for parents missed, unless every entry is kept.
    // The keys of the entries cut short by a fault of the file go to damagedEntries.
    static std::optional<QList<Document::Pointer>> readDocuments(ImportJob *job, QIODevice *device,
        const QString &bibFilePath, bool keepEveryEntry, QStringList *damagedEntries,
        QStringList *outsideFiles);
    static void readLocalFileFields(const Document::Pointer &document,
        const BibtexParser::Entry &entry, const QString &bibFilePath,
        QStringList *outsideFiles = nullptr);
    // The paths of a JabRef file field ("description:path:type;..."), backslash escapes read.
    static QStringList filePathsFromJabRefFieldText(
        const QString &bibFilePath, const QString &fieldText);
    static QString filePathFromJabRefFileParts(
        const QString &bibFilePath, const QStringList &parts);
    // Appends the files found inside the folder of bibFilePath; others are logged and left out.
    static void setDocumentFilesProperty(const Document::Pointer &document,
        const QStringList &paths, const QString &bibFilePath, QStringList *outsideFiles = nullptr);
};
