#pragma once

#include "IndexTermIterator.h"

#include <memory>

class SqlQuery;
class SqliteDatabase;

// The term list of an fts4aux table ("DocumentTerms", "PageTerms"). Does not own the
// connection; destroy it before the connection closes.
class SqliteIndexTermIterator final : public IndexTermIterator
{
public:
    // The table name is the program's own, never outside input.
    SqliteIndexTermIterator(SqliteDatabase *database, const QString &tableName);
    ~SqliteIndexTermIterator() override;

    bool find(const QString &term) override;
    bool next() override;
    QString currentTerm() const override { return m_currentTerm; }
    int frequency() const override { return m_frequency; }

private:
    std::unique_ptr<SqlQuery> m_query;
    QString m_tableName;
    QString m_currentTerm;
    int m_frequency = 0;
    bool m_found = false;
};
