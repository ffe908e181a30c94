#include "MyPublicationsImportCollection.h"

#include "MyPublicationsWarning.h"

#include <data/records/Filter.h>
#include <localData/EventLog.h>

#include <QMessageBox>
#include <QWidget>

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
    if (m_asked)
        return;
    m_asked = true;
    m_accepted = MyPublicationsWarning::okToAddToMyPublications(
        documents, m_profile, m_eventLog, m_parent);
    if (!m_accepted) {
        QMessageBox::information(nullptr, tr("Quillery Desktop"),
            tr("The imported documents will be moved to \"All Documents\""), QMessageBox::Ok);
    }
}

void MyPublicationsImportCollection::finishedImportingDocuments(
    const QList<Document::Pointer> &documents)
{
    if (m_accepted)
        return;
    if (Filter *target = filter())
        target->stopAccepting(documents);
}
