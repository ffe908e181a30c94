/*
 * Checks a cache that hands out prepared queries by their SQL text and drops the least recently
 * used one when full. Two signs show what it did: the number of queries active on the database,
 * and a bound value that survives only as long as the same prepared query does. Cached queries go
 * away with the cache, while those from newQuery() are owned by the caller.
 */
#include <common/CountingSqlErrorHandler.h>
#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqlQueryCache.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The number makes each text a key of its own. The :marker parameter gives the tests a place to
// leave a value that tells a kept query from one prepared again.
QString statement(int number)
{
    return u"SELECT %1, :marker"_s.arg(number);
}
} // namespace

class TestSqlQueryCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void evictsLeastRecentlyUsed();
    void textsAreExactKeys();
    void newQueriesBelongToTheCaller();
    void failedPrepareIsCachedAndReported();
};

void TestSqlQueryCache::evictsLeastRecentlyUsed()
{
    TemporaryDatabase temporary;
    SqlQueryCache cache(temporary.database(), nullptr);
    // A query that keeps its binding was not prepared again.
    QVERIFY(cache.cachedQuery(statement(0))->bindValue(":marker", u"kept"_s));
    QVERIFY(cache.cachedQuery(statement(1))->bindValue(":marker", u"kept"_s));
    // Starts at 2 because 0 and 1 are already cached, so the cache is now exactly full with 0 as
    // its oldest entry.
    for (int i = 2; i < SqlQueryCache::Capacity; ++i)
        cache.cachedQuery(statement(i));
    QCOMPARE(temporary.database()->activeQueries().size(), SqlQueryCache::Capacity);

    // Using 0 again leaves 1 as the oldest, so the new text on the next line pushes out 1 and not
    // 0.
    cache.cachedQuery(statement(0));
    cache.cachedQuery(statement(SqlQueryCache::Capacity));
    QCOMPARE(temporary.database()->activeQueries().size(), SqlQueryCache::Capacity);
    QCOMPARE(cache.cachedQuery(statement(0))->boundValue(0), QVariant(u"kept"_s));
    QVERIFY(!cache.cachedQuery(statement(1))->boundValue(0).isValid());
}

void TestSqlQueryCache::textsAreExactKeys()
{
    TemporaryDatabase temporary;
    SqlQueryCache cache(temporary.database(), nullptr);
    SqlQuery *lower = cache.cachedQuery(u"select 1"_s);
    QCOMPARE(cache.cachedQuery(u"select 1"_s), lower);
    QVERIFY(cache.cachedQuery(u"SELECT 1"_s) != lower);
    QVERIFY(cache.cachedQuery(u"select  1"_s) != lower);
    // Three, not four: the repeated lookup of the first text added no query.
    QCOMPARE(temporary.database()->activeQueries().size(), 3);
}

void TestSqlQueryCache::newQueriesBelongToTheCaller()
{
    TemporaryDatabase temporary;
    // Declared outside the cache's block to outlive the cache, and after the database to be
    // destroyed before it.
    std::unique_ptr<SqlQuery> first;
    std::unique_ptr<SqlQuery> second;
    {
        SqlQueryCache cache(temporary.database(), nullptr);
        first.reset(cache.newQuery(u"SELECT 1"_s));
        second.reset(cache.newQuery(u"SELECT 1"_s));
        cache.cachedQuery(u"SELECT 2"_s);
    }
    QVERIFY(first != second);
    QCOMPARE(
        temporary.database()->activeQueries(), (QSet<SqliteQuery *> { first.get(), second.get() }));
    QVERIFY(first->exec());
    QVERIFY(first->next());
    QCOMPARE(first->value(0), QVariant(qint64(1)));
}

void TestSqlQueryCache::failedPrepareIsCachedAndReported()
{
    TemporaryDatabase temporary;
    CountingSqlErrorHandler handler;
    SqlQueryCache cache(temporary.database(), &handler);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in prepare query"_s));
    SqlQuery *query = cache.cachedQuery(u"SELEKT 1"_s);
    // A text that can't be prepared still yields a query, and asking again gives the same one.
    QCOMPARE(cache.cachedQuery(u"SELEKT 1"_s), query);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^Error in execute query \"query not prepared\""_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^\"SQL Error:"_s));
    QVERIFY(!query->exec());
    // The failed prepare and the failed exec() together reach the handler once.
    QCOMPARE(handler.failures, 1);
}

QTEST_GUILESS_MAIN(TestSqlQueryCache)
#include "tst_SqlQueryCache.moc"
