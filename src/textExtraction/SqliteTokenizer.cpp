#include "SqliteTokenizer.h"

#include "SqliteFtsUtils.h"
#include "logging.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

using namespace Qt::StringLiterals;

SqliteTokenizer::SqliteTokenizer() = default;

// The statement goes before its connection.
SqliteTokenizer::~SqliteTokenizer()
{
    m_query.reset();
}

bool SqliteTokenizer::open()
{
    if (m_query)
        return true;
    if (m_failed)
        return false;
    m_failed = true;
    auto database = std::make_unique<SqliteDatabase>();
    if (!database->open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create)
        || !SqliteUtils::exec(database.get(),
            u"CREATE VIRTUAL TABLE temp.Tokens USING fts3tokenize('%1')"_s.arg(
                QStringView(SqliteFtsUtils::STANDARD_TOKENIZER)))) {
        qCWarning(lcTextExtraction).noquote() << u"Unable to create tokenizer \"%1\""_s.arg(
            QStringView(SqliteFtsUtils::STANDARD_TOKENIZER));
        return false;
    }
    auto query = std::make_unique<SqlQuery>(database.get());
    if (!query->prepare(u"SELECT token FROM temp.Tokens WHERE input = :input"_s))
        return false;
    m_database = std::move(database);
    m_query = std::move(query);
    m_failed = false;
    return true;
}

std::optional<QStringList> SqliteTokenizer::tokens(const QString &text)
{
    if (!open())
        return std::nullopt;
    m_query->bindValue(":input", text);
    if (!m_query->exec())
        return std::nullopt;
    QStringList tokens;
    while (m_query->next())
        tokens.append(m_query->value(0).toString());
    return tokens;
}
