#include "EntityLookupPopover.h"

namespace {

EntityLookupPopover::Factory &factory()
{
    static EntityLookupPopover::Factory instance;
    return instance;
}

} // namespace

EntityLookupPopover::EntityLookupPopover(QObject *owner)
    : QObject(owner)
{
}

EntityLookupPopover::~EntityLookupPopover() = default;

void EntityLookupPopover::setFactory(const Factory &newFactory)
{
    factory() = newFactory;
}

EntityLookupPopover *EntityLookupPopover::create(QWidget *parent, QObject *owner)
{
    return factory() ? factory()(parent, owner) : nullptr;
}

bool EntityLookupPopover::isAvailable()
{
    return bool(factory());
}
