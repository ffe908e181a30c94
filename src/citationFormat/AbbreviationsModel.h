#pragma once

#include <localData/AbbreviationsStore.h>

#include <QAbstractTableModel>

class EventLog;
class PublicationList;

// The journal abbreviation lists as an editable table: one row per publication of the store's
// filter, the publication in column 0 and one column per list. Every value is read from the
// store when asked.
class AbbreviationsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    AbbreviationsModel(AbbreviationsStore *store, EventLog *eventLog, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the abbreviation as shown (full stops as the store's switch says); edit: as
    // stored, so the editor starts from the stored text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Records the edit in the store and a usage event; list columns only.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Empty for column 0, which holds no list.
    QString listNameFromColumn(int column) const;
    void setFilter(AbbreviationsStore::Filter filter);
    void setPublicationList(PublicationList *publications);
    bool createList(const QString &name);
    bool deleteList(const QString &name);
    void setIncludePeriods(bool include);
    void resetAll();

private:
    AbbreviationsStore *m_store;
    EventLog *m_eventLog;
};
