#pragma once

#include <data/records/Filter.h>

#include <QSize>

// "Duplicates": an entry of a group that stands for the group's duplicate check. It holds no
// documents and shows no count; its row's size hint is kept here for the sidebar's delegate.
class DeduplicationFilter : public Filter
{
    Q_OBJECT
public:
    explicit DeduplicationFilter(QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    bool canSelect() const override;
    int count() const override;
    // The size-hint role gives the stored size, invalid until one is set.
    QVariant data(int role) const override;

    void setSizeHint(const QSize &size) { m_storedSizeHint = size; }
    QSize sizeHint() const { return m_storedSizeHint; }

private:
    QSize m_storedSizeHint;
};
