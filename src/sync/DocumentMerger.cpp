#include "DocumentMerger.h"

#include "FieldMerger.h"

#include <data/records/DocumentValueComparison.h>
#include <data/store/MergeDataMapper.h>

#include <shared/DebugLog.h>

#include <algorithm>

DocumentMerger::DocumentMerger(MergeDataMapper *mapper)
    : m_mapper(mapper)
{
}

DocumentMerger::MergeResult DocumentMerger::merge(
    int localId, Document::Pointer local, Document::Pointer server, bool withFiles)
{
    MergeResult result;
    LOG_ASSERT(local && server, return result);

    const MergeDataMapper::Values baseValues = m_mapper->fetchBaseValues(localId);
    // Conflict values live only on base rows. Those of an earlier server version are stale: a
    // user keeping the web version would send a value the server no longer has.
    if (!baseValues.isEmpty())
        m_mapper->clearConflictValues(localId);
    const QHash<Document::Field, QVariant> localFields = local->fields();
    const QHash<Document::Field, QVariant> serverFields = server->fields();
    const FieldMerger fieldMerger;

    for (int f = Document::ConfirmedField; f <= Document::YearField; ++f) {
        const auto field = Document::Field(f);
        if (field == Document::ModifiedField || (field == Document::FilesField && !withFiles))
            continue;
        const QVariant localValue = localFields.value(field);
        const QVariant serverValue = serverFields.value(field);
        if (Quillery::valueEquals(localValue, serverValue))
            continue;

        const auto base = std::find_if(baseValues.cbegin(), baseValues.cend(),
            [field](const auto &pair) { return pair.first == field; });
        QVariant baseValue;
        if (base != baseValues.cend()) {
            baseValue = base->second;
        } else if (field == Document::FilesField) {
            baseValue = localValue;
        } else {
            // Unchanged locally since the last synchronisation.
            local->setFieldValue(field, serverValue);
            result.fieldsMerged = true;
            continue;
        }

        switch (fieldMerger.mergeField(local, field, baseValue, localValue, serverValue)) {
        case FieldMerger::Conflict:
            result.conflicts.append(field);
            result.hasLocalChanges = true;
            result.fieldsMerged = true;
            m_mapper->recordConflictValue(localId, field, serverValue);
            break;
        case FieldMerger::KeepLocal:
            result.hasLocalChanges = true;
            result.fieldsMerged = true;
            // A merged list holds the server's changes now: a later server version is merged
            // against this one, or its changes would be taken for local ones. So does a merged
            // file list with a base of its own: a file that came from the server is on the
            // server, and one the server then loses was removed there, not added here. Files
            // not yet sent stay out of the base, as before; the upload adds them.
            if (base != baseValues.cend() && !Quillery::valueEquals(baseValue, serverValue)) {
                m_mapper->clearBaseValue(localId, field);
                m_mapper->recordBaseValue(localId, field, serverValue);
            }
            break;
        case FieldMerger::TakeServer:
            local->setFieldValue(field, serverValue);
            result.fieldsMerged = true;
            // Both sides hold the server's value: the field is no local change any more.
            m_mapper->clearBaseValue(localId, field);
            break;
        case FieldMerger::Unchanged:
            break;
        }
    }
    return result;
}

QList<int> DocumentMerger::mergeFolderLinks(
    int localId, const QList<int> &localFolders, const QList<int> &serverFolders)
{
    return mergeSets(m_mapper->fetchBaseFolders(localId), localFolders, serverFolders);
}
