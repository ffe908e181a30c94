#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SqlQuery;
class SqliteDatabase;

// The words of texts as the documents index's tokenizer folds them, each text read through one
// private in-memory connection kept for many texts. Belongs to the thread that first uses it.
class SqliteTokenizer final
{
public:
    SqliteTokenizer();
    ~SqliteTokenizer();
    SqliteTokenizer(const SqliteTokenizer &) = delete;
    SqliteTokenizer &operator=(const SqliteTokenizer &) = delete;

    // Unset where the tokenizer could not be run.
    std::optional<QStringList> tokens(const QString &text);

private:
    bool open();

    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<SqlQuery> m_query;
    bool m_failed = false;
};
