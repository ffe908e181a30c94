#pragma once

#include "BenchUtils.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>

#include <QElapsedTimer>
#include <QEventLoop>

// For the benchmarks that link the import framework.
namespace BenchUtils {

// Imports the file into the open library as "Add Files..." does, through the manager and an
// import collection, and prints "<label>import into the library: N documents in T ms".
// Returns the number of documents imported, or -1 when the manager refuses the file.
inline qsizetype importThroughManager(
    LocalDataStore *store, const QString &path, const QString &label = {})
{
    store->disableFsync();
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    QElapsedTimer timer;
    timer.start();
    ImportJob *job = manager.importFromFile(path, false);
    if (!job) {
        printLine(QStringLiteral("the manager refused %1").arg(path));
        return -1;
    }
    job->setAutoDelete(true);
    ImportJobCollection collection({ job }, store->libraryGroup(), &policy, store);
    QEventLoop loop;
    qsizetype imported = 0;
    QObject::connect(&collection, &ImportJobCollection::allJobsFinished, &loop,
        [&loop, &imported](const QList<Document::Pointer> &documents) {
            imported = documents.size();
            loop.quit();
        });
    loop.exec();
    printLine(QStringLiteral("%1import into the library: %2 documents in %3 ms")
                  .arg(label.isEmpty() ? QString() : label + u' ')
                  .arg(imported)
                  .arg(timer.elapsed()));
    return imported;
}

} // namespace BenchUtils
