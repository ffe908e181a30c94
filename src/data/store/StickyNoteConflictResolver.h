#pragma once

#include <data/records/Document.h>

#include <localData/PdfNote.h>

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What the sticky-note conflict dialog asks about notes edited both here and on the web service
// since the last synchronisation. The resolver lives only while the dialog runs; keep no pointer.
class StickyNoteConflictResolver
{
public:
    // One conflict. The dialog writes the user's choice into localNote, the object the library
    // holds; serverNote is the web service's version and is stored nowhere.
    struct ConflictData
    {
        quint64 localRevision = 0; // the web service's revision the local edit started from
        quint64 serverRevision = 0;
        QSharedPointer<PdfNote> localNote;
        QSharedPointer<PdfNote> serverNote;
        Document::Pointer document;
    };

    virtual ~StickyNoteConflictResolver() = default;
    // In the order in which the user sees them.
    virtual QStringList conflictingUuids() const = 0;
    // A default record for a UUID that is not in conflict.
    virtual ConflictData conflictData(const QString &uuid) const = 0;
    // The user's choice for this note has been written into its local note.
    virtual void setResolved(const QString &uuid) = 0;
};
