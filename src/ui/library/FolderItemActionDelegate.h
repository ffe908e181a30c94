#pragma once

#include <shared/widgets/RichTextDelegate.h>

#include <QHash>
#include <QPointer>

class Filter;

// The sidebar's item delegate. Besides painting the entries it keeps, per entry, how many
// pieces of work (imports, synchronisations) run on it; an entry with work running is marked
// busy. Counts add up, so the first of two imports to finish leaves the entry busy.
class FolderItemActionDelegate : public RichTextDelegate
{
    Q_OBJECT
public:
    explicit FolderItemActionDelegate(QObject *parent = nullptr);

    void incrementActivityIndicator(Filter *filter);
    void decrementActivityIndicator(Filter *filter);
    // Lowers every entry's count by one.
    void decrementAllActivityIndicators();

    int activityCount(const Filter *filter) const;
    bool isActive(const Filter *filter) const { return activityCount(filter) > 0; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

Q_SIGNALS:
    // An entry's busy mark appeared or went; views repaint it.
    void activityChanged(Filter *filter);
    void showAccountQuota();

private:
    void filterRemoved();

    QHash<Filter *, int> m_activity;
};
