/*
 * Filters by the calendar days between a document's added date and today, with a duration that
 * belongs to the parent group. Gaining a parent group connects its duration signal and starts a
 * one-shot timer. A changed duration or an expired timer causes a recount, and after each expiry
 * the timer is set for the next midnight.
 */
#include "RecentlyAddedFilter.h"

#include <data/records/Group.h>

#include <shared/DebugLog.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

RecentlyAddedFilter::RecentlyAddedFilter(QObject *parent)
    : Filter(u"RecentlyAddedFilter"_s, parent)
{
    setLabel(tr("Recently Added"));
    setIconPath(u":/icons/16x16/actions/folder-recently-added.png"_s);
    m_dayTimer.setSingleShot(true);
    m_dayTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_dayTimer, &QTimer::timeout, this, &RecentlyAddedFilter::takeNewDay);
    connect(this, &Filter::parentFilterChanged, this, &RecentlyAddedFilter::followGroup);
}

void RecentlyAddedFilter::followGroup(Filter *parent)
{
    // The old group is let go first; otherwise its duration changes would still cause recounts
    // here after a move.
    disconnect(m_durationConnection);
    m_dayTimer.stop();
    auto *group = qobject_cast<Group *>(parent);
    if (!group)
        return;
    m_durationConnection = connect(
        group, &Group::recentlyAddedDurationChanged, this, &RecentlyAddedFilter::recount);
    scheduleNewDay();
}

void RecentlyAddedFilter::recount()
{
    if (const auto *group = qobject_cast<const Group *>(parentFilter()))
        adjustOwnCount(group->documents());
}

void RecentlyAddedFilter::takeNewDay()
{
    recount();
    scheduleNewDay();
}

void RecentlyAddedFilter::scheduleNewDay()
{
    // A little past midnight: the time that accepts() reads may be a second old.
    const QDateTime current = QDateTime::currentDateTime();
    const QDateTime midnight = current.date().addDays(1).startOfDay();
    constexpr qint64 LongestDayMs = 25 * 3600 * 1000;
    // At 23:59:30 this gives 30000 + 2000 = 32000 ms, so the timer fires about two seconds into
    // the new day. The upper bound, 90000000 ms, fits an int.
    m_dayTimer.start(int(std::clamp(current.msecsTo(midnight) + 2000, qint64(1000), LongestDayMs)));
}

bool RecentlyAddedFilter::accepts(const Document::Pointer &document) const
{
    if (!document)
        return false;
    if (Filter *parent = parentFilter(); parent && !parent->accepts(document))
        return false;
    const QDateTime added = document->fieldValue<QDateTime>(Document::AddedField);
    // daysTo() compares dates, not 24-hour spans: with a duration of 7, a document added on the
    // 1st at 23:55 stays through the 8th and leaves on the 9th. Without a group days() is -1,
    // which refuses anything added today or earlier.
    return added.isValid() && added.daysTo(now()) <= days();
}

QDateTime RecentlyAddedFilter::now()
{
    thread_local QDateTime now;
    thread_local QElapsedTimer age;
    // A timer that was never started is invalid, so a thread's first call reads the clock.
    if (!age.isValid() || age.elapsed() > 1000) {
        now = QDateTime::currentDateTime();
        age.start();
    }
    return now;
}

bool RecentlyAddedFilter::canAddDocuments() const
{
    return true;
}

int RecentlyAddedFilter::documentRemovalType() const
{
    return 2;
}

void RecentlyAddedFilter::accept(const QList<Document::Pointer> &documents)
{
    if (Filter *parent = parentFilter())
        parent->accept(documents);
}

void RecentlyAddedFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    Group *group = ascendToGroup();
    LOG_ASSERT(group, return );
    group->stopAccepting(documents);
}

QVariant RecentlyAddedFilter::data(int role) const
{
    if (role == Qt::ToolTipRole)
        return tr("Shows all documents which have been added in the last %1 days").arg(days());
    return Filter::data(role);
}

int RecentlyAddedFilter::days() const
{
    const auto *group = qobject_cast<const Group *>(parentFilter());
    return group ? group->recentlyAddedDuration() : -1;
}

void RecentlyAddedFilter::setMaximumAge(int days)
{
    // The group owns the value; without a parent group the call has no effect.
    if (auto *group = qobject_cast<Group *>(parentFilter()))
        group->setRecentlyAddedDuration(days);
}
