/*
 * A group that can be hidden and whose count leaves out its action row.
 */
#include "CatalogSearchGroup.h"

using namespace Qt::StringLiterals;

CatalogSearchGroup::CatalogSearchGroup(
    const QString &label, const QString &iconPath, QObject *parent)
    : SimpleGroup(u"CatalogSearchGroup:"_s + label, parent)
{
    setLabel(label);
    setIconPath(iconPath);
}

void CatalogSearchGroup::setInvisible(bool invisible)
{
    m_invisible = invisible;
    Q_EMIT visibilityChanged();
}

int CatalogSearchGroup::count() const
{
    // With 21 documents held, one of them the action row, this gives 20; a zero or negative count
    // passes through unchanged.
    const int all = SimpleGroup::count();
    return m_actionRow && all > 0 && documents().contains(m_actionRow) ? all - 1 : all;
}
