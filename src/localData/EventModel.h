#pragma once

#include "Event.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVector>

class EventLog;

// The usage events of a log, one row each in arrival order, for the debug window. Copies the
// log's events when it is set, then follows its eventAdded signal. GUI thread.
class EventModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit EventModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::UserRole in the attribute column gives a map from attribute name to value.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The vertical header shows each row's sequence number.
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rows already present stay; the new log's events are appended after them.
    void setEventLog(EventLog *log);

public Q_SLOTS:
    void clear();

private Q_SLOTS:
    void eventAdded(const Event &event);

private:
    enum Column { EventColumn, SequenceNumberColumn, TimeColumn, AttributesColumn };

    static QVariantMap attributeMap(const Event &event);
    static QString attributeText(const Event &event);

    QPointer<EventLog> m_log;
    QVector<Event> m_events;
    QStringList m_headers;
};
