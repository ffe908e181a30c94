#include "OnBoardingEventUtils.h"

#include <localData/Event.h>
#include <localData/EventLog.h>

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

namespace OnBoardingEventUtils {

void recordError(
    EventLog *log, const QString &page, const QString &errorType, const QString &errorMessage)
{
    LOG_ASSERT(log, return );
    Event event(Event::OnBoardingError);
    event.addAttribute(Event::Page, page);
    event.addAttribute(Event::ErrorType, errorType);
    event.addAttribute(Event::ErrorMessage, errorMessage);
    log->recordEvent(event);
}

void recordLoginStepDone(EventLog *log)
{
    LOG_ASSERT(log, return );
    Event event(Event::OnBoardingProgress);
    event.addAttribute(Event::Page, u"OnBoardingLoginStep"_s);
    log->recordEvent(event);
}

void recordSetupsUsed(EventLog *log, const QStringList &setups)
{
    LOG_ASSERT(log, return );
    Event event(Event::OnBoardingSetups);
    event.addAttribute(Event::Name, setups.join(u','));
    log->recordEvent(event);
}

void recordSuggestedDocumentsStepProgress(EventLog *log, int documentsAdded,
    const QString &action, const QList<int> &listSelectionsHistory, const QString &searchQuery)
{
    LOG_ASSERT(log, return );
    QString history;
    for (const int selection : listSelectionsHistory)
        history += QString::number(selection) + u',';
    Event event(Event::OnBoardingProgress);
    event.addAttribute(Event::Page, u"OnBoardingSuggestedDocumentsStep"_s);
    event.addAttribute(Event::DocumentsAddedCount, documentsAdded);
    event.addAttribute(Event::Action, action);
    event.addAttribute(Event::SearchQuery, searchQuery);
    event.addAttribute(Event::ListSelectionsHistory, history);
    log->recordEvent(event);
}

} // namespace OnBoardingEventUtils
