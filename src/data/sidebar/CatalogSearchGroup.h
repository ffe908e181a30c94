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

private:
    bool m_invisible = false;
};
