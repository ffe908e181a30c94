#pragma once

#include <data/records/QuilleryWebProfile.h>
#include <importExport/ImportJobCollection.h>

#include <QPointer>

class EventLog;
class QWidget;

// An import into My Publications: asks once, when the first documents arrive, whether the user
// wrote them; when the user declines, the whole import stays in the library but leaves My
// Publications, each document as soon as it is declined or arrives. GUI thread.
class MyPublicationsImportCollection final : public ImportJobCollection
{
    Q_OBJECT
public:
    // filter is My Publications; parent is the question's parent and the collection's owner.
    MyPublicationsImportCollection(const QList<ImportJob *> &jobs, Filter *filter,
        DocumentCopyMovePolicy *policy, DataStore *store, const QuilleryWebProfile &profile,
        EventLog *log, QWidget *parent);

    void finishImport(const QList<Document::Pointer> &documents) override;
    // A declined import leaves My Publications: what went in is told by the question.
    bool reportsKnownDocumentsPutIn() const override { return false; }

private Q_SLOTS:
    void finishedImportingDocuments(const QList<Document::Pointer> &documents);

private:
    void takeOutOfMyPublications(const QList<Document::Pointer> &documents);

    QuilleryWebProfile m_profile;
    bool m_asked = false;
    bool m_asking = false; // the question is open
    bool m_accepted = true;
    QList<Document::Pointer> m_filedWhileAsking;
    QPointer<QWidget> m_parent;
    QPointer<EventLog> m_eventLog;
};
