#include "MyPublicationsImportCollection.h"

#include "MyPublicationsWarning.h"

#include <data/records/Filter.h>
#include <localData/EventLog.h>

#include <QMessageBox>
#include <QWidget>

#include <utility>

MyPublicationsImportCollection::MyPublicationsImportCollection(const QList<ImportJob *> &jobs,
    Filter *filter, DocumentCopyMovePolicy *policy, DataStore *store,
    const QuilleryWebProfile &profile, EventLog *log, QWidget *parent)
    : ImportJobCollection(jobs, filter, policy, store, parent)
    , m_profile(profile)
    , m_parent(parent)
    , m_eventLog(log)
{
    connect(this, &ImportJobCollection::allJobsFinished, this,
        &MyPublicationsImportCollection::finishedImportingDocuments);
}

void MyPublicationsImportCollection::finishImport(const QList<Document::Pointer> &documents)
{
    ImportJobCollection::finishImport(documents);
    if (m_asking) {
        // Filed while the question is open: they leave with the others if it is declined.
        m_filedWhileAsking.append(documents);
        return;
    }
    if (m_asked) {
        // Declined: later documents stay in the library but leave My Publications at once.
        if (!m_accepted)
            takeOutOfMyPublications(documents);
        return;
    }
    m_asked = true;
    m_asking = true;
    m_filedWhileAsking = documents;
    m_accepted = MyPublicationsWarning::okToAddToMyPublications(
        documents, m_profile, m_eventLog, m_parent);
    m_asking = false;
    const QList<Document::Pointer> filed = std::exchange(m_filedWhileAsking, {});
    if (!m_accepted) {
        // At once, not when the import ends: the import may be dropped before that.
        takeOutOfMyPublications(filed);
        QMessageBox::information(nullptr, tr("Quillery Desktop"),
            tr("The imported documents will be moved to \"All Documents\""), QMessageBox::Ok);
    }
}

void MyPublicationsImportCollection::takeOutOfMyPublications(
    const QList<Document::Pointer> &documents)
{
    if (Filter *target = filter())
        target->stopAccepting(documents);
}

void MyPublicationsImportCollection::finishedImportingDocuments(
    const QList<Document::Pointer> &documents)
{
    if (!m_accepted)
        takeOutOfMyPublications(documents);
}
