#pragma once

#include <data/records/DestroyObserver.h>

#include <QList>

class HtmlLocalStorage;
class HtmlLocalStorageStore;
class QObject;

// Makes the web views' local storages and hands every live one the current backend. One per
// process (Singleton<HtmlLocalStorageFactory>::instance()); GUI thread only. It owns neither
// the storages (their parents do) nor the store.
class HtmlLocalStorageFactory final : public DestroyObserver<HtmlLocalStorage>
{
public:
    HtmlLocalStorageFactory() = default;
    ~HtmlLocalStorageFactory() override;
    HtmlLocalStorageFactory(const HtmlLocalStorageFactory &) = delete;
    HtmlLocalStorageFactory &operator=(const HtmlLocalStorageFactory &) = delete;

    // Owned by parent.
    HtmlLocalStorage *create(QObject *parent);
    // Reaches every live storage at once; null makes them all unavailable. Set it to null
    // before the store is destroyed.
    void setHtmlLocalStorageStore(HtmlLocalStorageStore *store);
    HtmlLocalStorageStore *htmlLocalStorageStore() const { return m_store; }
    QList<HtmlLocalStorage *> storages() const { return m_storages; }

    void destroyed(HtmlLocalStorage *storage) override;

private:
    QList<HtmlLocalStorage *> m_storages;
    HtmlLocalStorageStore *m_store = nullptr;
};
