#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVector>

// Lists the documents whose fields changed both here and on the web service since the last
// synchronisation, and takes back the values the user kept. It lives only while the store
// waits for the user.
class DocumentConflictResolver : public QObject
{
    Q_OBJECT
public:
    using FieldValues = QVector<QPair<Document::Field, QVariant>>;
    struct ConflictData
    {
        FieldValues baseValues;
        FieldValues conflictValues; // the web service's values of the conflicting fields
        QHash<Document::Field, QVariant> currentValues;
    };

    explicit DocumentConflictResolver(QObject *parent);

    // Local ids.
    virtual QList<int> documentsWithConflicts() = 0;
    virtual ConflictData fetchConflictData(int documentId) = 0;
    // Applies the kept values and ends the document's conflict.
    virtual void resolveConflict(int documentId, const FieldValues &values) = 0;
};
