#pragma once

#include "SimpleGroup.h"

// The results of a catalogue search or of recommendations; can be hidden.
class CatalogSearchGroup : public SimpleGroup
{
    Q_OBJECT
public:
    CatalogSearchGroup(const QString &label, const QString &iconPath, QObject *parent);

    bool isInvisible() const override { return m_invisible; }
    // Emits visibilityChanged() every time.
    void setInvisible(bool invisible);

    // A row of the view that stands for an action (a search's last row) rather than a
    // document: shown among the documents, never counted as one.
    void setActionRow(const Document::Pointer &row) { m_actionRow = row; }
    int count() const override;

private:
    bool m_invisible = false;
    Document::Pointer m_actionRow;
};
