#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

// Proposes how several duplicate documents become one: a value per field, the documents that
// supplied it, and whether the value needs no review. Reads the documents, never changes them.
class DocumentsMerger final : public QObject
{
    Q_OBJECT
public:
    struct MergedField
    {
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

private:
    int weight(const Document::Pointer &document) const;

    QHash<Document::Importer, int> m_importerWeights;
    int m_confirmedWeight = -1;
    int m_readWeight = -1;
};
