#include "SqliteFullTextIndex.h"

#include "SqliteIndexTermIterator.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>

SqliteFullTextIndex::SearchIterator::SearchIterator(SqliteFullTextIndex *index,
    std::unique_ptr<SqlQuery> query, const QString &queryText)
    : m_index(index)
    , m_query(std::move(query))
    , m_queryText(queryText)
{
}
SqliteFullTextIndex::SearchIterator::~SearchIterator() = default;
bool SqliteFullTextIndex::SearchIterator::isFinished() const { return true; }
QVector<SqliteFullTextIndex::PageMatch> SqliteFullTextIndex::SearchIterator::getResults(int) { return {}; }
void SqliteFullTextIndex::SearchIterator::addSnippetsToMatches(QVector<PageMatch> &) {}

SqliteFullTextIndex::SqliteFullTextIndex(const QString &path)
    : m_path(path)
    , m_database(std::make_unique<SqliteDatabase>())
{
}
SqliteFullTextIndex::~SqliteFullTextIndex() = default;
SqliteDatabase *SqliteFullTextIndex::database() { return m_database.get(); }
int SqliteFullTextIndex::fileId(const QString &) { return 0; }
QList<int> SqliteFullTextIndex::fileIds() { return {}; }
QString SqliteFullTextIndex::path(int) { return {}; }
uint SqliteFullTextIndex::fileTimestamp(int) { return 0; }
void SqliteFullTextIndex::updateTimestamp(int, uint) {}
QString SqliteFullTextIndex::fileSha1(int) { return {}; }
void SqliteFullTextIndex::updateSha1(int, const QString &) {}
void SqliteFullTextIndex::removePath(int) {}
void SqliteFullTextIndex::clearPages(int) {}
void SqliteFullTextIndex::erase() {}
bool SqliteFullTextIndex::indexPage(int, int, const QString &) { return false; }
bool SqliteFullTextIndex::replaceFilePages(int, const QVector<QString> &, uint, const QString &) { return false; }
std::unique_ptr<SqliteIndexTermIterator> SqliteFullTextIndex::createTermIterator() { return {}; }
std::unique_ptr<SqliteFullTextIndex::SearchIterator> SqliteFullTextIndex::searchPages(const QString &) { return {}; }
QVector<SqliteFullTextIndex::PageMatch> SqliteFullTextIndex::getResults(SqlQuery *, int) { return {}; }
void SqliteFullTextIndex::addSnippetsToMatches(const QString &, QVector<PageMatch> &) {}
QString SqliteFullTextIndex::createSnippet(const QString &, const QVector<int> &) { return {}; }
bool SqliteFullTextIndex::createSchema() { return false; }
