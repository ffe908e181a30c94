/*
 * Runs the mapper base class against temporary SQLite databases. The tests cover the form in which
 * bound values are stored, the way back from stored enumeration keys to values, the reporting of
 * failed statements to an error handler, and deletion by a list of ids. Cached statements stay
 * with the mapper, while those from newQuery() belong to the caller. Each test function call
 * builds its own database, so no rows carry over.
 */
#include <localData/Event.h>
#include <localData/MapperBase.h>

#include <common/CountingSqlErrorHandler.h>
#include <common/TemporaryDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sorts by id so that the result can be compared with a plain list, whatever order the rows were
// deleted in.
QList<int> remainingIds(SqliteDatabase *database)
{
    QList<int> ids;
    SqliteQuery query(database);
    query.exec(u"SELECT id FROM Items ORDER BY id"_s);
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

} // namespace

class TestMapperBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesKeepTheirStoredForm();
    void enumerationKeysReadWithoutRegardToCase_data();
    void enumerationKeysReadWithoutRegardToCase();
    void statementsReportToTheHandler();
    void removeFromListDeletesEachId_data();
    void removeFromListDeletesEachId();
};

void TestMapperBase::valuesKeepTheirStoredForm()
{
    TemporaryDatabase library;
    QVERIFY(library.exec(u"CREATE TABLE Items (id INTEGER PRIMARY KEY, flag BOOLEAN, text VARCHAR, "
                         "kind VARCHAR)"_s));
    MapperBase mapper(library.database(), nullptr);
    // The statement belongs to the mapper's cache, so it is not deleted here. It is prepared once
    // and run for both rows.
    SqlQuery *insert = mapper.cachedQuery(
        u"INSERT INTO Items (id, flag, text, kind) VALUES (:id, :flag, :text, :kind)"_s);
    // The first text is a null QString and the second an empty one. Both have to arrive as text,
    // not as SQL NULL, which typeof() shows below.
    const struct
    {
        int id;
        bool flag;
        QString text;
    } rows[] = { { 1, true, QString() }, { 2, false, u""_s } };
    for (const auto &row : rows) {
        // Each pass binds every placeholder again, so no value is left over from the row before.
        insert->bindValue(":id", row.id);
        insert->bindValue(":flag", row.flag);
        insert->bindValue(":text", row.text);
        insert->bindValue(":kind", MapperBase::enumToKey(Event::CopyCitations));
        QVERIFY(insert->exec());
    }

    const auto column = [&](const QString &sql) {
        return SqliteUtils::queryResultOneData(library.database(), sql).toString();
    };
    // Flags are stored as the words true and false, not as 1 and 0. SQLite keeps them as text
    // because a word cannot be converted to the numeric form that a BOOLEAN column prefers.
    QCOMPARE(column(u"SELECT group_concat(flag || ':' || typeof(flag)) FROM Items"_s),
        u"true:text,false:text"_s);
    QCOMPARE(column(u"SELECT group_concat(typeof(text)) FROM Items"_s), u"text,text"_s);
    QCOMPARE(column(u"SELECT kind FROM Items WHERE id = 1"_s), u"CopyCitations"_s);
    // The cache goes by the SQL text: asking with the same text gives back the same object.
    QCOMPARE(mapper.cachedQuery(insert->currentQuery()), insert);
}

void TestMapperBase::enumerationKeysReadWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("value");
    QTest::newRow("as written") << u"StartApplication"_s << true << int(Event::StartApplication);
    QTest::newRow("lower case") << u"startapplication"_s << true << int(Event::StartApplication);
    QTest::newRow("upper case") << u"COPYCITATIONS"_s << true << int(Event::CopyCitations);
    QTest::newRow("first key") << u"notypeset"_s << true << int(Event::NoTypeSet);
    // One letter longer than a real key, so a match on the beginning alone would wrongly accept
    // it. The value 0 in this and the following rows is a filler that is not compared.
    QTest::newRow("unknown") << u"StartApplications"_s << false << 0;
    // Digits do not pass for a key, even where they could be the number of an enumeration value.
    QTest::newRow("number") << u"1"_s << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
}

void TestMapperBase::enumerationKeysReadWithoutRegardToCase()
{
    QFETCH(QString, stored);
    QFETCH(bool, known);
    QFETCH(int, value);

    // The enumeration can be named by its type or by its meta object and name. Both ways have to
    // give the same answer.
    const Option<Event::Type> byType = MapperBase::enumFromKey<Event::Type>(stored);
    const Option<int> byName = MapperBase::enumFromKey(Event::staticMetaObject, "Type", stored);
    QCOMPARE(byType.isSet(), known);
    QCOMPARE(byName.isSet(), known);
    if (known) {
        QCOMPARE(int(byType.value()), value);
        QCOMPARE(byName.value(), value);
    } else {
        // Reading an unset option throws instead of yielding a default, so callers must ask
        // isSet() first.
        QVERIFY_THROWS_EXCEPTION(NoValueException, byType.value());
    }
    // An unknown enumeration name gives an unset option even when the key itself is a real one.
    QVERIFY(!MapperBase::enumFromKey(Event::staticMetaObject, "NoSuchEnum", stored).isSet());
}

void TestMapperBase::statementsReportToTheHandler()
{
    TemporaryDatabase library;
    CountingSqlErrorHandler handler;
    MapperBase mapper(library.database(), &handler);

    QVERIFY(!mapper.cachedQuery(u"SELECT * FROM Missing"_s)->exec());
    const std::unique_ptr<SqlQuery> fresh(mapper.newQuery(u"DELETE FROM Missing"_s));
    QVERIFY(!fresh->exec());
    // One failure from the cached statement and one from the fresh one, so both kinds carry the
    // mapper's handler.
    QCOMPARE(handler.failures, 2);

    // A statement of the caller's own carries no handler.
    SqlQuery oneOff(mapper.database());
    QVERIFY(!oneOff.exec(u"SELECT * FROM Missing"_s));
    QCOMPARE(handler.failures, 2);
}

void TestMapperBase::removeFromListDeletesEachId_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("remaining");
    QTest::newRow("none") << QList<int>() << QList<int> { 1, 2, 3, 4, 5 };
    QTest::newRow("some") << QList<int> { 2, 4 } << QList<int> { 1, 3, 5 };
    // The second 3 finds no row any more, and 5 must still be deleted after it.
    QTest::newRow("repeated id") << QList<int> { 3, 3, 5 } << QList<int> { 1, 2, 4 };
    QTest::newRow("unknown id goes on") << QList<int> { 9, 1 } << QList<int> { 2, 3, 4, 5 };
}

void TestMapperBase::removeFromListDeletesEachId()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, remaining);

    TemporaryDatabase library;
    QVERIFY(library.exec(u"CREATE TABLE Items (id INTEGER PRIMARY KEY, owner INTEGER)"_s));
    // Owner and id are equal in each row, so the owners passed for deletion can be checked against
    // the ids left over.
    QVERIFY(library.exec(u"INSERT INTO Items (id, owner) VALUES (1, 1), (2, 2), (3, 3), (4, 4), "
                         "(5, 5)"_s));
    MapperBase mapper(library.database(), nullptr);
    // SELECT 1 deletes nothing, so the deletes must come from a statement that removeFromList()
    // supplies itself.
    const std::unique_ptr<SqlQuery> query(mapper.newQuery(u"SELECT 1"_s));
    MapperBase::removeFromList(query.get(), u"Items"_s, u"owner"_s, ids);
    QCOMPARE(remainingIds(library.database()), remaining);
}

QTEST_GUILESS_MAIN(TestMapperBase)
#include "tst_MapperBase.moc"
