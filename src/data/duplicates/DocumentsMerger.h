#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>

// Appends to target each element of source it lacks; flag tells whether anything was added.
template <typename T> void mergeLists(const QList<T> &source, QList<T> &target, bool *flag)
{
    *flag = false;
    for (const T &element : source) {
        if (!target.contains(element)) {
            target.append(element);
            *flag = true;
        }
    }
}

// PDF files first, then files met more often.
bool documentFilesComparator(const QPair<DocumentFile, int> &a, const QPair<DocumentFile, int> &b);
// Same content hash; the counts are not compared.
bool operator==(const QPair<DocumentFile, int> &a, const QPair<DocumentFile, int> &b);

// Proposes how several duplicate documents become one: a value per field, the documents that
// supplied it, and whether the value needs no review. Reads the documents, never changes them.
class DocumentsMerger final : public QObject
{
    Q_OBJECT
public:
    struct MergedField
    {
        MergedField() = default;
        MergedField(const QStringList &sources, const QVariant &value, bool selected)
            : sources(sources)
            , value(value)
            , selected(selected)
        {
        }
        // UUIDs of the documents that supplied the value.
        QStringList sources;
        // Null when nothing was chosen.
        QVariant value;
        // The documents agree, or the rule needs no review.
        bool selected = false;
    };
    using Suggestion = QHash<Document::Field, MergedField>;

    // No importer weights; read and confirmed documents weigh -1 more.
    explicit DocumentsMerger(QObject *parent = nullptr);
    // The weights the program merges with: manual entries weigh most, PDF imports least.
    static DocumentsMerger *buildDefault(QObject *parent);

    // Documents pending deletion take no part.
    Suggestion suggestMerge(const QList<Document::Pointer> &documents) const;
    // A new record holding the suggestion's values; it belongs to no group or folder yet.
    static Document::Pointer mergedDocument(const Suggestion &suggestion);

    // One list of the people of field (authors or translators) from the documents, in order:
    // spellings of one person (same surname, same first initial, the same how-many-th of such
    // in its list) become its fullest spelling.
    // Clears selected when a person is spelled in more than one way; appends to sources the
    // documents that list a merged person as it stands. Persons without name parts are skipped.
    static QList<QStringList> getMergedPersons(Document::Field field,
        const QList<Document::Pointer> &documents, bool *selected, QStringList *sources);
    // The one note all documents share unchanged (selected true), else every distinct note
    // under the documents it came from (selected false); empty when no document has a note.
    static QString getMergedNotes(
        const QList<Document::Pointer> &documents, bool *selected, QStringList *sources);
    // One file per content hash, the first met.
    static QList<DocumentFile> getMergedDocumentFiles(const QList<DocumentFile> &files);

private:
    int weight(const Document::Pointer &document) const;

    QHash<Document::Importer, int> m_importerWeights;
    int m_confirmedWeight = -1;
    int m_readWeight = -1;
};
