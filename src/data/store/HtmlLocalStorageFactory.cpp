/*
 * Tracks the storages it creates so that a change of store reaches them all. create() registers
 * the factory as destroy observer, and the storage's destructor reports back to destroyed(), which
 * keeps deleted pointers out of the list.
 */
#include "HtmlLocalStorageFactory.h"

#include "HtmlLocalStorage.h"

#include <shared/logging.h>

HtmlLocalStorageFactory::~HtmlLocalStorageFactory()
{
    if (m_storages.isEmpty())
        return;
    qCWarning(lcShared) << "virtual HtmlLocalStorageFactory::~HtmlLocalStorageFactory()"
                        << m_storages.size() << "storages not deleted";
    // They outlive us: they must not call back into a destroyed factory.
    for (HtmlLocalStorage *storage : std::as_const(m_storages))
        storage->setDestroyObserver(nullptr);
}

HtmlLocalStorage *HtmlLocalStorageFactory::create(QObject *parent)
{
    auto *storage = new HtmlLocalStorage(parent); // owned by parent
    // May still be null here; a store set later reaches this storage through the list.
    storage->setHtmlLocalStorageStore(m_store);
    storage->setDestroyObserver(this);
    m_storages.append(storage);
    return storage;
}

void HtmlLocalStorageFactory::setHtmlLocalStorageStore(HtmlLocalStorageStore *store)
{
    m_store = store;
    for (HtmlLocalStorage *storage : std::as_const(m_storages))
        storage->setHtmlLocalStorageStore(store);
}

void HtmlLocalStorageFactory::destroyed(HtmlLocalStorage *storage)
{
    m_storages.removeAll(storage);
}
