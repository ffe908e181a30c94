#include "EventModel.h"

#include "EventLog.h"

#include <shared/DebugLog.h>

#include <QDateTime>

using namespace Qt::StringLiterals;

EventModel::EventModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers { tr("Event"), tr("Seq. No."), tr("Time"), tr("Attributes") }
{
}

int EventModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_events.size());
}

int EventModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant EventModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_events.size())
        return QVariant();
    const Event &event = m_events.at(index.row());
    if (role == Qt::UserRole)
        return index.column() == AttributesColumn ? QVariant(attributeMap(event)) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case EventColumn:
        return Event::typeName(event.type());
    case SequenceNumberColumn:
        return event.sequenceNumber();
    case TimeColumn:
        return QDateTime::fromSecsSinceEpoch(event.timestamp())
            .toLocalTime()
            .time()
            .toString(Qt::TextDate);
    case AttributesColumn:
        return attributeText(event);
    }
    return QVariant();
}

QVariant EventModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? m_headers.at(section) : QString();
    if (section < 0 || section >= m_events.size())
        return QVariant();
    return m_events.at(section).sequenceNumber();
}

void EventModel::setEventLog(EventLog *log)
{
    LOG_ASSERT(log, return );
    if (m_log)
        disconnect(m_log, &EventLog::eventAdded, this, &EventModel::eventAdded);
    connect(log, &EventLog::eventAdded, this, &EventModel::eventAdded);
    m_log = log;

    const int count = log->count();
    if (count <= 0)
        return;
    QVector<Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i)
        events.append(log->fetchEvent(i));
    const int first = int(m_events.size());
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_events.append(events);
    endInsertRows();
}

void EventModel::clear()
{
    if (m_events.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_events.size()) - 1);
    m_events.clear();
    endRemoveRows();
}

void EventModel::eventAdded(const Event &event)
{
    const int row = int(m_events.size());
    beginInsertRows(QModelIndex(), row, row);
    m_events.append(event);
    endInsertRows();
}

QVariantMap EventModel::attributeMap(const Event &event)
{
    QVariantMap map;
    const QVector<Event::AttributeValue> attributes = event.attributes();
    for (const Event::AttributeValue &entry : attributes)
        map.insert(Event::attributeName(entry.attribute), entry.value);
    return map;
}

QString EventModel::attributeText(const Event &event)
{
    QString text;
    const QVariantMap map = attributeMap(event);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!text.isEmpty())
            text += u", "_s;
        text += it.key() + u": "_s + it.value().toString();
    }
    return text;
}
