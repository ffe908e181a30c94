#pragma once

#include <data/records/Filter.h>

#include <QSize>

// An empty row of the sidebar that only takes vertical room; it cannot be selected.
class SpacerEntry : public Filter
{
    Q_OBJECT
public:
    explicit SpacerEntry(QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    int count() const override;
    bool canSelect() const override;
    QVariant data(int role) const override;

    QSize sizeHint() const { return m_sizeHint; }
    void setSizeHint(const QSize &sizeHint) { m_sizeHint = sizeHint; }

private:
    QSize m_sizeHint { -1, -1 };
};
