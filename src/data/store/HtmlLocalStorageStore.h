#pragma once

#include <QString>

// The backend of the web pages' local storage: items by origin string and key.
class HtmlLocalStorageStore
{
public:
    virtual ~HtmlLocalStorageStore() = default;
    virtual void setItem(const QString &origin, const QString &key, const QString &value) = 0;
    // A null text when the origin has no such item.
    virtual QString getItem(const QString &origin, const QString &key) = 0;
    virtual void removeItem(const QString &origin, const QString &key) = 0;
    virtual void clear(const QString &origin) = 0;
    virtual int length(const QString &origin) = 0;
    // The key at the 0-based position in ascending key order; a null text past the end.
    virtual QString key(const QString &origin, int index) = 0;
};
