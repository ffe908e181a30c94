#pragma once

#include <QDialog>
#include <QPointer>

class EventModel;
class PopoverWidget;
class QModelIndex;
class QStandardItemModel;
class QTableView;

// The debugging window that lists the usage events of the event log, the newest kept in view;
// a click on an event's attributes shows them as a table in a popover.
class EventViewer final : public QDialog
{
    Q_OBJECT
public:
    explicit EventViewer(QWidget *parent = nullptr);
    ~EventViewer() override;

    // The model is not owned; null detaches the table.
    void setModel(EventModel *model);
    EventModel *model() const;
    QTableView *eventsTable() const { return m_eventsTable; }
    QStandardItemModel *attributesModel() const { return m_attributesModel; }
    PopoverWidget *attributesPopover() const { return m_popover; }

private Q_SLOTS:
    void itemClicked(const QModelIndex &index);
    void clear();

private:
    QTableView *m_eventsTable = nullptr;
    PopoverWidget *m_popover = nullptr;
    QTableView *m_attributesTable = nullptr;
    QStandardItemModel *m_attributesModel = nullptr;
    QPointer<EventModel> m_model;
};
