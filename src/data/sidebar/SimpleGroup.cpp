/*
 * Builds a group without a data store, under a given or default name.
 */
#include "SimpleGroup.h"

using namespace Qt::StringLiterals;

SimpleGroup::SimpleGroup(const QString &name, QObject *parent)
    : Group(name, parent, nullptr)
{
    setLabel(tr("My Fake Library"));
}

SimpleGroup::SimpleGroup(QObject *parent)
    : SimpleGroup(u"SimpleGroup"_s, parent)
{
}
