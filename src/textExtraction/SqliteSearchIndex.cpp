#include "SqliteSearchIndex.h"

#include "SqliteIndexTermIterator.h"

#include <shared/SqlQuery.h>
#include <shared/SqlQueryCache.h>
#include <shared/SqliteDatabase.h>

SqliteSearchIndex::SearchIterator::SearchIterator(SqliteSearchIndex *index,
    std::unique_ptr<SqlQuery> query, const SearchParser::OrQuery &orQuery)
    : m_query(std::move(query))
    , m_index(index)
    , m_orQuery(orQuery)
{
}
SqliteSearchIndex::SearchIterator::~SearchIterator() = default;
bool SqliteSearchIndex::SearchIterator::isFinished() const { return true; }
QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::SearchIterator::getResults(int) { return {}; }

SqliteSearchIndex::SqliteSearchIndex(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_database(std::make_unique<SqliteDatabase>())
{
}
SqliteSearchIndex::~SqliteSearchIndex() = default;
SqliteDatabase *SqliteSearchIndex::database() const { return m_database.get(); }
int SqliteSearchIndex::count() const { return 0; }
QByteArray SqliteSearchIndex::lastIndexToken() const { return {}; }
void SqliteSearchIndex::setLastIndexToken(const QByteArray &) {}
std::unique_ptr<SqliteSearchIndex::SearchIterator> SqliteSearchIndex::search(const SearchParser::OrQuery &) { return {}; }
QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::getResults(SqlQuery *, int, const SearchParser::OrQuery &) { return {}; }
std::unique_ptr<SqliteIndexTermIterator> SqliteSearchIndex::createTermIterator() { return {}; }
QStringList SqliteSearchIndex::tokenize(const QString &text, SqliteFtsUtils::TokenizeResult mode) const
{
    return SqliteFtsUtils::tokenizeString(nullptr, QString::fromUtf16(SqliteFtsUtils::STANDARD_TOKENIZER), text, mode);
}
void SqliteSearchIndex::commitPendingChanges() {}
QString SqliteSearchIndex::ftsSearchQuery(const SearchParser::OrQuery &) { return {}; }
QString SqliteSearchIndex::ftsSearchAndQuery(const SearchParser::AndQuery &) { return {}; }
QString SqliteSearchIndex::ftsSearchFieldQuery(const SearchParser::FieldQuery &) { return {}; }
QVector<SqliteSearchIndex::FieldMatch> SqliteSearchIndex::toFieldMatches(const DocumentContent &, const QVector<int> &) { return {}; }
bool SqliteSearchIndex::matchOrQuery(const SearchParser::OrQuery &, const QVector<FieldMatch> &, const DocumentContent &) { return false; }
bool SqliteSearchIndex::matchAndQuery(const SearchParser::AndQuery &, const QVector<FieldMatch> &, const DocumentContent &) { return false; }
bool SqliteSearchIndex::matchFieldQuery(const SearchParser::FieldQuery &, const QVector<FieldMatch> &, const DocumentContent &) { return false; }
QString SqliteSearchIndex::getFieldContent(const DocumentContent &, const QString &) { return {}; }
void SqliteSearchIndex::createRowContent(const IndexDocument &, QString &, QString &, QString &) {}
void SqliteSearchIndex::index(const IndexDocument &) {}
void SqliteSearchIndex::remove(const QString &) {}
void SqliteSearchIndex::erase() {}
void SqliteSearchIndex::initIndex() const {}
void SqliteSearchIndex::beginAutoCommit() {}
void SqliteSearchIndex::autocommit() {}
