#pragma once

#include "HtmlLocalStorageStore.h"

#include <localData/MapperBase.h>

class SqlErrorHandler;
class SqliteDatabase;

// The web pages' local storage in the table HtmlLocalStorage of the library database. An
// origin holds at most MaxOriginSize characters of keys and values; a write beyond that is
// refused and logged. Failures go to the error handler; the page sees an empty result.
class HtmlLocalStorageMapper final : public HtmlLocalStorageStore, public MapperBase
{
public:
    HtmlLocalStorageMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    void setItem(const QString &origin, const QString &key, const QString &value) override;
    QString getItem(const QString &origin, const QString &key) override;
    void removeItem(const QString &origin, const QString &key) override;
    void clear(const QString &origin) override;
    int length(const QString &origin) override;
    QString key(const QString &origin, int index) override;

    static constexpr qint64 MaxOriginSize = 5 * 1024 * 1024;
};
