/*
 * Lists the events of a borrowed EventModel in a table and shows the attributes of a clicked event
 * in a popover. setModel() connects the table to the model, and the guarded pointer turns null if
 * that model is destroyed first. The popover's own small model is filled anew on each click that
 * finds attributes.
 */
#include "EventViewer.h"

#include <localData/EventModel.h>
#include <shared/widgets/PopoverWidget.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EventViewer::EventViewer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"eventViewer"_s);
    setWindowTitle(tr("Event Viewer"));
    auto *layout = new QVBoxLayout(this);

    m_eventsTable = new QTableView(this);
    m_eventsTable->setObjectName(u"eventsTable"_s);
    m_eventsTable->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_eventsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_eventsTable->horizontalHeader()->setStretchLastSection(true);
    m_eventsTable->verticalHeader()->hide();
    connect(m_eventsTable, &QAbstractItemView::clicked, this, &EventViewer::itemClicked);
    layout->addWidget(m_eventsTable);

    m_popover = new PopoverWidget(PopoverWidget::WidgetContainer, this);
    m_popover->setObjectName(u"attributesPopover"_s);
    m_attributesTable = new QTableView;
    m_attributesTable->setObjectName(u"attributesTable"_s);
    m_attributesTable->setFrameShape(QFrame::NoFrame);
    // Neither the table nor its viewport paints a background, so that of the popover shows
    // through.
    m_attributesTable->setAutoFillBackground(false);
    m_attributesTable->viewport()->setAutoFillBackground(false);
    m_attributesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_attributesTable->horizontalHeader()->setStretchLastSection(true);
    m_attributesTable->verticalHeader()->hide();
    // Owned by the table, so it goes when the table does.
    m_attributesModel = new QStandardItemModel(m_attributesTable);
    m_attributesTable->setModel(m_attributesModel);
    m_attributesTable->setMinimumWidth(500);
    m_popover->setContentWidget(m_attributesTable);

    auto *buttons = new QHBoxLayout;
    auto *clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(u"clearButton"_s);
    connect(clearButton, &QPushButton::clicked, this, &EventViewer::clear);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    resize(800, 600);
}

EventViewer::~EventViewer() = default;

void EventViewer::setModel(EventModel *model)
{
    // Cuts the old model's ties to the table before another takes its place, so rows added to the
    // old one no longer scroll the view.
    if (m_model)
        disconnect(m_model, nullptr, m_eventsTable, nullptr);
    m_model = model;
    m_eventsTable->setModel(model);
    // The newest event stays in view.
    if (model)
        connect(model, &QAbstractItemModel::rowsInserted, m_eventsTable,
            &QAbstractItemView::scrollToBottom);
}

EventModel *EventViewer::model() const
{
    return m_model;
}

void EventViewer::clear()
{
    // Empties the model itself, not just this view of it, so whatever else shows the same model
    // loses the events too.
    if (m_model)
        m_model->clear();
}

void EventViewer::itemClicked(const QModelIndex &index)
{
    // Only the attributes column gives a map.
    const QVariantMap attributes = index.data(Qt::UserRole).toMap();
    // A cell without a map converts to an empty one, so a click there leaves the popover and its
    // last content alone.
    if (attributes.isEmpty())
        return;
    // This also removes the header labels, which is why they are set again right after it.
    m_attributesModel->clear();
    m_attributesModel->setHorizontalHeaderLabels({ tr("Attribute"), tr("Value") });
    // A map iterates in ascending order of its keys.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        // The model takes ownership of the items. Values are shown through toString(), so one that
        // has no text form, such as a nested map, gives an empty cell.
        m_attributesModel->appendRow({ new QStandardItem(it.key()),
            new QStandardItem(it.value().toString()) });
    }
    // visualRect() is in viewport coordinates, hence the viewport and not the table as the anchor.
    m_popover->popup(m_eventsTable->viewport(), m_eventsTable->visualRect(index), Qt::DownArrow);
}
