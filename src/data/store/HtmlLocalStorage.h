#pragma once

#include "HtmlStorage.h"

#include <data/records/DestroyObservable.h>

class HtmlLocalStorageStore;

// One web view's local storage, kept in the library database by origin. Only the program's own
// pages get storage: an origin of another site reads as empty and its writes are refused.
// Without an origin or a store the storage is unavailable: reads are empty, writes are lost.
// GUI thread only; the store is not owned.
class HtmlLocalStorage final : public HtmlStorage, public DestroyObservable<HtmlLocalStorage>
{
    Q_OBJECT
public:
    explicit HtmlLocalStorage(QObject *parent = nullptr);
    ~HtmlLocalStorage() override;

    // Null removes the store.
    void setHtmlLocalStorageStore(HtmlLocalStorageStore *store);
    // The origin string "scheme_host_port"; an empty one, or one that is not the program's own,
    // makes the storage unavailable.
    void setOrigin(const QString &origin);
    // Unavailable when scheme or host is empty, or when they are not the program's own.
    void setOrigin(const QString &scheme, const QString &host, int port);
    QString origin() const { return m_origin; }
    bool isReady() const;

    void setItem(const QString &key, const QString &value) override;
    QString getItem(const QString &key) const override;
    void removeItem(const QString &key) override;
    void clear() override;
    int length() const override;
    QString key(int index) const override;

    // Pages of the program's resources (qrc), its local content scheme and its web site's
    // hosts, over http or https.
    static bool isOwnOrigin(const QString &scheme, const QString &host);

private:
    void refuse(const char *operation);

    QString m_origin;
    HtmlLocalStorageStore *m_store = nullptr;
    // The last origin turned away, kept for the log.
    QString m_refusedOrigin;
    bool m_refusalLogged = false;
};
