#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class EventLog;

// The first-run wizard's usage events.
namespace OnBoardingEventUtils {

void recordError(EventLog *log, const QString &page, const QString &errorType,
    const QString &errorMessage);
void recordLoginStepDone(EventLog *log);
void recordSetupsUsed(EventLog *log, const QStringList &setups);
// The history is written as each number followed by a comma.
void recordSuggestedDocumentsStepProgress(EventLog *log, int documentsAdded,
    const QString &action, const QList<int> &listSelectionsHistory, const QString &searchQuery);

} // namespace OnBoardingEventUtils
