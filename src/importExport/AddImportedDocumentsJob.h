#pragma once

#include <shared/WorkerJob.h>

// The adding of an import's documents to the library, a slice a turn on the GUI thread, as a
// job the job tracker can follow: its steps are the documents, and a cancel leaves out those
// not added yet. Its ImportJobCollection drives it; run() has nothing to do.
class AddImportedDocumentsJob final : public WorkerJob
{
    Q_OBJECT
public:
    explicit AddImportedDocumentsJob(QObject *parent = nullptr);

    // Emits finished() once.
    void finish();

public Q_SLOTS:
    void run() override { }

private:
    bool m_finished = false;
};
