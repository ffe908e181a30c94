#include "FolderItemActionDelegate.h"

#include <data/models/FiltersModel.h>
#include <data/records/Filter.h>

#include <QPainter>
#include <QPalette>

FolderItemActionDelegate::FolderItemActionDelegate(QObject *parent)
    : RichTextDelegate(parent)
{
}

void FolderItemActionDelegate::incrementActivityIndicator(Filter *filter)
{
    if (!filter)
        return;
    if (!m_activity.contains(filter))
        connect(filter, &Filter::removalRequested, this, &FolderItemActionDelegate::filterRemoved);
    ++m_activity[filter];
    Q_EMIT activityChanged(filter);
}

void FolderItemActionDelegate::decrementActivityIndicator(Filter *filter)
{
    auto it = m_activity.find(filter);
    if (it == m_activity.end())
        return;
    if (--it.value() < 1) {
        m_activity.erase(it);
        disconnect(filter, nullptr, this, nullptr);
    }
    Q_EMIT activityChanged(filter);
}

void FolderItemActionDelegate::decrementAllActivityIndicators()
{
    const QList<Filter *> active = m_activity.keys();
    for (Filter *filter : active)
        decrementActivityIndicator(filter);
}

int FolderItemActionDelegate::activityCount(const Filter *filter) const
{
    return m_activity.value(const_cast<Filter *>(filter), 0);
}

void FolderItemActionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    RichTextDelegate::paint(painter, option, index);
    if (m_activity.isEmpty() || !isActive(FiltersModel::filter(index)))
        return;
    // A small busy dot at the right edge of the entry.
    const int size = qMax(4, option.rect.height() / 3);
    const QRect dot(option.rect.right() - size - 4, option.rect.center().y() - size / 2, size, size);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(QPalette::Highlight));
    painter->drawEllipse(dot);
    painter->restore();
}

void FolderItemActionDelegate::filterRemoved()
{
    auto *filter = static_cast<Filter *>(sender());
    m_activity.remove(filter);
    Q_EMIT activityChanged(filter);
}
