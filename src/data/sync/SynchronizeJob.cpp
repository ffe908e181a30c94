#include "SynchronizeJob.h"

SynchronizeJob::SynchronizeJob(QObject *parent)
    : WorkerJob(parent)
{
}

void SynchronizeJob::run() { }
