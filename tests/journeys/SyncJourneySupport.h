#pragma once

#include "JourneySupport.h"

#include <sync/RemoteDataStore.h>

#include <QSignalSpy>

// File › Synchronize Library, for the journeys that synchronise with the web service's stand-in.

inline QAction *synchronizeEntry(MainWindow *window)
{
    for (QAction *entry : window->form()->menuFile->actions()) {
        if (entry->objectName() == QStringLiteral("synchronizeAction"))
            return entry;
    }
    return nullptr;
}

// Chooses the entry once it is enabled, then waits for the run and its jobs to end.
inline bool synchronizeLibrary(MainWindow *window)
{
    RemoteDataStore *store = window->remoteDataStore();
    QAction *entry = synchronizeEntry(window);
    if (!store || !entry || !QTest::qWaitFor([entry] { return entry->isEnabled(); }, 30000))
        return false;
    QSignalSpy synchronising(store, &RemoteDataStore::synchronising);
    if (!chooseMenuEntry(window, window->form()->menuFile, entry))
        return false;
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &report : std::as_const(synchronising)) {
                if (!report.at(0).toBool())
                    return window->jobTracker()->activeJobs() == 0;
            }
            return false;
        },
        60000);
}
