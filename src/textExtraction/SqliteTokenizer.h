#pragma once

#include "SqliteFtsUtils.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SqlQuery;
class SqliteDatabase;

// The words of texts as an index's tokenizer reads them, each text read through one private
// in-memory connection kept for many texts. Belongs to the thread that first uses it.
class SqliteTokenizer final
{
public:
    explicit SqliteTokenizer(
        const QString &tokenizerName = QString::fromUtf16(SqliteFtsUtils::STANDARD_TOKENIZER));
    ~SqliteTokenizer();
    SqliteTokenizer(const SqliteTokenizer &) = delete;
    SqliteTokenizer &operator=(const SqliteTokenizer &) = delete;

    // Unset where the tokenizer could not be run (said once, with a warning).
    std::optional<QStringList> tokens(const QString &text,
        SqliteFtsUtils::TokenizeResult result = SqliteFtsUtils::NormalizedTokens);

private:
    bool open();

    QString m_tokenizerName;
    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<SqlQuery> m_query;
    bool m_failed = false;
};
