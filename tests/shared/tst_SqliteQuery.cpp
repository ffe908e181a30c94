/*
 * Runs SqliteQuery against a database that each test sets up through its own TemporaryDatabase, so
 * no rows carry over from one data row to the next. The tests follow a query through its life:
 * prepare() takes the text, bindValue() fills parameters, exec() starts the run, next() moves to a
 * row and value() reads it. Several of them reuse one prepared statement, to check what survives a
 * run and what a run that fails at its end leaves behind. Expected warnings are registered before
 * the call that emits them, because QTest::ignoreMessage() covers only messages that come later
 * and fails the test if the message never arrives.
 */
#include <common/TemporaryDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QRegularExpression>
#include <QSize>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestSqliteQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bindingRoundTrip_data();
    void bindingRoundTrip();
    void storedDateTimesReadBack_data();
    void storedDateTimesReadBack();
    void stepsThroughRowsAndRunsAgain();
    void rebindAfterExecKeepsOtherValues();
    void namesFindTheirParameter_data();
    void namesFindTheirParameter();
    void execRunsFirstStatementOnly();
    void endingAFailingRunIsAFailure_data();
    void endingAFailingRunIsAFailure();
    void misuseIsWarned_data();
    void misuseIsWarned();
};

void TestSqliteQuery::bindingRoundTrip_data()
{
    // The value bound, the type SQLite's typeof() then reports, and the value read back. The last
    // differs from the first where SQLite has no matching type, as with booleans and date-times.
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QVariant>("read");

    const QDateTime utc(QDate(2040, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
    QTest::newRow("invalid is NULL") << QVariant() << u"null"_s << QVariant();
    // Booleans are stored as words, so SQL has to compare such a column with 'true', not with 1.
    QTest::newRow("true is text") << QVariant(true) << u"text"_s << QVariant(u"true"_s);
    QTest::newRow("false is text") << QVariant(false) << u"text"_s << QVariant(u"false"_s);
    QTest::newRow("int") << QVariant(-42) << u"integer"_s << QVariant(qint64(-42));
    // 4000000000 is more than 2147483647. Passed on as a signed 32-bit number it would be stored
    // as -294967296.
    QTest::newRow("uint above 2^31 does not wrap")
        << QVariant(uint(4000000000u)) << u"integer"_s << QVariant(qint64(4000000000));
    QTest::newRow("seconds after 2038")
        << QVariant(qint64(4102444800)) << u"integer"_s << QVariant(qint64(4102444800));
    QTest::newRow("double") << QVariant(2.5) << u"real"_s << QVariant(2.5);
    // A null QString is still a string and gives empty text; only an invalid QVariant gives NULL.
    // In a NOT NULL column the two behave differently.
    QTest::newRow("null string is empty text")
        << QVariant(QString()) << u"text"_s << QVariant(u""_s);
    QTest::newRow("unicode text") << QVariant(u"Grüße ✓ 𝄞"_s) << u"text"_s
                                  << QVariant(u"Grüße ✓ 𝄞"_s);
    // The literal carries its length, three characters, into the QString. Code that stopped at the
    // first NUL on either the way in or the way out would return just "a".
    QTest::newRow("text with a NUL comes back whole")
        << QVariant(QString(u"a\0b"_s)) << u"text"_s << QVariant(QString(u"a\0b"_s));
    // Half a character pair is no character: it comes back as the replacement mark, and the
    // characters after it as they were.
    const QString replaced = u"a\uFFFDtail"_s;
    // UTF-8 has no form for a lone surrogate, so exactly one U+FFFD must take its place and "tail"
    // must not lose its first letter.
    QTest::newRow("half a pair, first half")
        << QVariant(u"a"_s + QChar(0xD800) + u"tail"_s) << u"text"_s << QVariant(replaced);
    QTest::newRow("half a pair, second half")
        << QVariant(u"a"_s + QChar(0xDC00) + u"tail"_s) << u"text"_s << QVariant(replaced);
    QTest::newRow("half a pair at the end")
        << QVariant(u"ab"_s + QChar(0xD83D)) << u"text"_s << QVariant(u"ab\uFFFD"_s);
    // The UTF-16 units are D83D, D83C, DF31 and 'x'. D83D is followed by another first half, so it
    // alone is replaced, and D83C DF31 must still be read as one character.
    QTest::newRow("half a pair before a whole one")
        << QVariant(QString(QChar(0xD83D)) + u"\U0001F331x"_s) << u"text"_s
        << QVariant(u"\uFFFD\U0001F331x"_s);
    // Neither is taken for a byte-order mark.
    QTest::newRow("text starting with U+FEFF")
        << QVariant(u"\uFEFFTitle"_s) << u"text"_s << QVariant(u"\uFEFFTitle"_s);
    QTest::newRow("text starting with U+FFFE")
        << QVariant(u"\uFFFETitle"_s) << u"text"_s << QVariant(u"\uFFFETitle"_s);
    QTest::newRow("text ending in a NUL")
        << QVariant(QString(u"ab\0"_s)) << u"text"_s << QVariant(QString(u"ab\0"_s));
    // The size is passed explicitly because QByteArray would otherwise measure the literal up to
    // its NUL and hold only "a".
    QTest::newRow("bytes with NUL")
        << QVariant(QByteArray("a\0b", 3)) << u"blob"_s << QVariant(QByteArray("a\0b", 3));
    // Even a null QByteArray is stored as a blob of length zero, not as NULL.
    QTest::newRow("empty bytes are an empty blob")
        << QVariant(QByteArray()) << u"blob"_s << QVariant(QByteArray());
    QTest::newRow("UTC date-time")
        << QVariant(utc) << u"text"_s << QVariant(u"2040-01-02T03:04:05.678Z"_s);
    // Two hours ahead of UTC the bound value reads 05:04:05.678. It is the same instant, so the
    // stored text must equal that of the row above.
    QTest::newRow("date-time with offset stored as UTC") << QVariant(
        utc.toOffsetFromUtc(2 * 3600)) << u"text"_s << QVariant(u"2040-01-02T03:04:05.678Z"_s);
}

void TestSqliteQuery::bindingRoundTrip()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, storedType);
    QFETCH(QVariant, read);

    TemporaryDatabase temporary;
    // The column has no declared type, so SQLite converts nothing on insert and typeof() shows the
    // type that was really bound.
    QVERIFY(temporary.exec(u"CREATE TABLE t (v)"_s));
    SqliteQuery insert(temporary.database());
    QVERIFY(insert.prepare(u"INSERT INTO t VALUES (:v)"_s));
    QVERIFY(insert.bindValue(":v", bound));
    QVERIFY(insert.exec());

    SqliteQuery select(temporary.database());
    QVERIFY(select.exec(u"SELECT typeof(v), v FROM t"_s));
    QVERIFY(select.next());
    QCOMPARE(select.value(0).toString(), storedType);
    QCOMPARE(select.value(1), read);
    // The column above compares the stored text; this also checks that the text parses back.
    // QDateTime compares instants, so the value bound with an offset equals the one read as UTC.
    if (bound.userType() == QMetaType::QDateTime)
        QCOMPARE(select.value(1).toDateTime(), bound.toDateTime());
}

void TestSqliteQuery::storedDateTimesReadBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDateTime>("dateTime");

    QTest::newRow("UTC with milliseconds")
        << u"2040-01-02T03:04:05.678Z"_s
        << QDateTime(QDate(2040, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
    // The text has neither a Z nor an offset, so it is read as local time. The expected value is
    // built without a time zone as well, and so follows the zone of the machine running the test.
    QTest::newRow("older form, local time")
        << u"2012-03-04T05:06:07"_s << QDateTime(QDate(2012, 3, 4), QTime(5, 6, 7));
}

void TestSqliteQuery::storedDateTimesReadBack()
{
    QFETCH(QString, stored);
    QFETCH(QDateTime, dateTime);

    TemporaryDatabase temporary;
    SqliteQuery select(temporary.database());
    // Selecting the parameter itself returns the bound text unchanged, without a table. Index 0
    // means the first parameter, although SQLite's own numbering starts at 1.
    QVERIFY(select.prepare(u"SELECT ?"_s));
    QVERIFY(select.bindValue(0, stored));
    QVERIFY(select.exec() && select.next());
    QCOMPARE(select.value(0).toDateTime(), dateTime);
}

void TestSqliteQuery::stepsThroughRowsAndRunsAgain()
{
    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE t (x)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO t VALUES (1), (2), (3)"_s));
    SqliteQuery query(temporary.database());
    QVERIFY(query.prepare(u"SELECT x FROM t ORDER BY x"_s));
    // The second round calls exec() with no prepare() or reset() in between: a query that has run
    // past its last row must start again from the first.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(query.exec());
        QList<qint64> rows;
        while (query.next())
            rows.append(query.value(0).toLongLong());
        QCOMPARE(rows, (QList<qint64> { 1, 2, 3 }));
        // Running past the last row also drops the current result, so value() has nothing left to
        // read.
        QVERIFY(!query.hasResult());
    }

    // exec() with a text replaces the statement prepared above. A DELETE yields no rows, so next()
    // is false although the run succeeded, as the row count confirms.
    QVERIFY(query.exec(u"DELETE FROM t"_s));
    QVERIFY(!query.next());
    QCOMPARE(SqliteUtils::countRows(temporary.database(), u"t"_s), 0);
}

void TestSqliteQuery::rebindAfterExecKeepsOtherValues()
{
    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE t (a, b)"_s));
    SqliteQuery insert(temporary.database());
    QVERIFY(insert.prepare(u"INSERT INTO t VALUES (:a, :b)"_s));
    QVERIFY(insert.bindValue(":a", 1));
    QVERIFY(insert.bindValue(u":b"_s, 2));
    QVERIFY(insert.exec());
    // Index 0 is :a. Binding it again after a run must leave :b at 2, so the second row is 5,2 and
    // not 5 with NULL.
    QVERIFY(insert.bindValue(0, 5));
    QVERIFY(insert.exec());
    QCOMPARE(insert.boundValue(1), QVariant(2));

    SqliteQuery select(temporary.database());
    QVERIFY(select.exec(u"SELECT group_concat(a || ',' || b, ';') FROM t"_s));
    QVERIFY(select.next());
    QCOMPARE(select.value(0).toString(), u"1,2;5,2"_s);
}

void TestSqliteQuery::namesFindTheirParameter_data()
{
    // Binds "name=value" in turn, by text and by bytes alternately; the row read back joins
    // the statement's columns with commas. A first statement, when given, is prepared and
    // bound before the one read.
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("binds");
    QTest::addColumn<QString>("read");

    // The last value bound to a name wins: :a is 1 first and 3 when the query runs.
    QTest::newRow("a name bound twice")
        << QString() << u"SELECT :a, :b"_s << QStringList { u":a=1"_s, u":b=2"_s, u":a=3"_s }
        << u"3,2"_s;
    // A repeated name is one parameter, so a single bind of :a fills both the first and the third
    // column.
    QTest::newRow("a name used twice in the text")
        << QString() << u"SELECT :a, :b, :a"_s << QStringList { u":b=2"_s, u":a=1"_s }
        << u"1,2,1"_s;
    // SQLite numbers these 1, 2, 5 and 6, which leaves 3 and 4 without a name. The leading sign
    // belongs to the name, so :a and $a are separate parameters. The first column is never bound,
    // stays NULL and reads as empty text before the first comma.
    QTest::newRow("after nameless and numbered ones")
        << QString() << u"SELECT ?, :a, ?5, $a"_s
        << QStringList { u":a=1"_s, u"?5=2"_s, u"$a=3"_s } << u",1,2,3"_s;
    // The name stands second in the list so that it goes through the QString overload, which has
    // to match it against the UTF-8 text of the statement.
    QTest::newRow("a unicode name") << QString() << u"SELECT :b, :größe"_s
                                    << QStringList { u":b=1"_s, u":größe=2"_s } << u"1,2"_s;
    // :a moves from the first position to the second. Positions remembered from the earlier
    // statement would give "1,2".
    QTest::newRow("prepared again with the names swapped")
        << u"SELECT :a, :b"_s << u"SELECT :b, :a"_s << QStringList { u":a=1"_s, u":b=2"_s }
        << u"2,1"_s;
    // :a was the third parameter and is now the only one, so a remembered position would lie
    // outside the new statement.
    QTest::newRow("prepared again with fewer names")
        << u"SELECT :z, :y, :a"_s << u"SELECT :a"_s << QStringList { u":a=1"_s } << u"1"_s;
}

void TestSqliteQuery::namesFindTheirParameter()
{
    QFETCH(QString, earlier);
    QFETCH(QString, statement);
    QFETCH(QStringList, binds);
    QFETCH(QString, read);

    TemporaryDatabase temporary;
    SqliteQuery query(temporary.database());
    // QVERIFY returns only from the lambda here. A failed bind marks the test as failed, but the
    // code after the call still runs.
    const auto bindAll = [&query, &binds] {
        for (qsizetype i = 0; i < binds.size(); ++i) {
            // The split is at the first '=': field 0 is the name, and everything after it is the
            // value.
            const QString name = binds.at(i).section(u'=', 0, 0);
            const QString value = binds.at(i).section(u'=', 1);
            if (i % 2 == 0)
                QVERIFY(query.bindValue(name.toUtf8().constData(), value));
            else
                QVERIFY(query.bindValue(name, value));
        }
    };
    // A null string stands for "no earlier statement". The earlier run is left with its row
    // unread, so the next prepare() also has to replace a statement that is still active.
    if (!earlier.isNull()) {
        QVERIFY(query.prepare(earlier));
        bindAll();
        QVERIFY(query.exec());
    }
    QVERIFY(query.prepare(statement));
    bindAll();
    QVERIFY(query.exec());
    QVERIFY(query.next());
    QStringList values;
    for (int column = 0; column < query.columnCount(); ++column)
        values.append(query.value(column).toString());
    QCOMPARE(values.join(u','), read);
}

void TestSqliteQuery::execRunsFirstStatementOnly()
{
    TemporaryDatabase temporary;
    // Both statements are valid, but only the first is run, so a script has to be passed one
    // statement at a time.
    QVERIFY(temporary.exec(u"CREATE TABLE t (x); CREATE TABLE u (x)"_s));
    QCOMPARE(SqliteUtils::tableList(temporary.database()), QStringList { u"t"_s });
    // A text without any statement runs as nothing, successfully.
    QVERIFY(temporary.exec(u"  -- only a comment\n"_s));
}

void TestSqliteQuery::endingAFailingRunIsAFailure_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("finish") << u"finish"_s;
    QTest::newRow("reset") << u"reset"_s;
    QTest::newRow("exec again") << u"exec"_s;
    QTest::newRow("bind for the next run") << u"bind"_s;
    QTest::newRow("next past the last row") << u"next"_s;
}

void TestSqliteQuery::endingAFailingRunIsAFailure()
{
    QFETCH(QString, ending);

    TemporaryDatabase temporary;
    QVERIFY(temporary.exec(u"CREATE TABLE parent (id INTEGER PRIMARY KEY)"_s));
    // The key is deferred, so a bad value is accepted by the insert and refused at commit. Outside
    // an explicit transaction the commit comes when the statement ends. The test depends on
    // foreign keys being enforced on this connection.
    QVERIFY(temporary.exec(u"CREATE TABLE child (parentId INTEGER REFERENCES parent(id) "
                           "DEFERRABLE INITIALLY DEFERRED)"_s));
    QVERIFY(temporary.exec(u"INSERT INTO parent VALUES (1)"_s));
    // Its row comes on the first step; the key is checked, and the write committed or
    // undone, only when the run ends.
    SqliteQuery insert(temporary.database());
    QVERIFY(insert.prepare(u"INSERT INTO child VALUES (:parent) RETURNING parentId"_s));
    // The only parent is 1, so 7 breaks the key. next() still succeeds, because RETURNING delivers
    // the row before the key is checked.
    QVERIFY(insert.bindValue(":parent", 7));
    QVERIFY(insert.exec());
    QVERIFY(insert.next());

    // The same SQLite error is reported under the call that ended the run, which differs with the
    // ending chosen.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            u"^Error in (finalize|reset|step) query \"FOREIGN KEY constraint failed\""_s));
    if (ending == u"finish"_s) {
        QVERIFY(!insert.finish());
    } else if (ending == u"reset"_s) {
        QVERIFY(!insert.reset());
    } else if (ending == u"exec"_s) {
        QVERIFY(!insert.exec());
    } else if (ending == u"bind"_s) {
        // Binding has to end the active run first, and the failure of that run is what makes it
        // return false.
        QVERIFY(!insert.bindValue(":parent", 1));
    } else {
        // next() also returns false after an ordinary last row; stepFailed() is what tells an
        // error from the end of the rows.
        QVERIFY(!insert.next());
        QVERIFY(insert.stepFailed());
    }
    QCOMPARE(SqliteUtils::countRows(temporary.database(), u"child"_s), 0);
    // The other endings keep the prepared statement, so only they go on to the second run.
    if (ending == u"finish"_s)
        return;

    // The statement is ready for a run that succeeds.
    QVERIFY(insert.bindValue(":parent", 1));
    QVERIFY(insert.exec());
    QVERIFY(insert.next());
    // The step past the only row completes the run and commits it. Counting before this call would
    // be too early.
    QVERIFY(!insert.next());
    QVERIFY(!insert.stepFailed());
    QCOMPARE(SqliteUtils::countRows(temporary.database(), u"child"_s), 1);
}

void TestSqliteQuery::misuseIsWarned_data()
{
    QTest::addColumn<QString>("misuse");
    // A warning that starts with '^' is matched as a regular expression, any other as the complete
    // message. The pattern form leaves the error text open where a type is refused.
    QTest::addColumn<QString>("warning");

    QTest::newRow("value before next")
        << u"value"_s
        << u"Error in read result value \"no result available\" : \"SELECT :a, :b\""_s;
    QTest::newRow("unknown placeholder")
        << u"bind unknown"_s
        << u"Error in bind value \"no such placeholder\" : \"placeholder ':c' in query "
           "'SELECT :a, :b'\""_s;
    // Parameter names are case-sensitive: the statement has :a, so :A is unknown.
    QTest::newRow("unknown placeholder by text")
        << u"bind unknown text"_s
        << u"Error in bind value \"no such placeholder\" : \"placeholder ':A' in query "
           "'SELECT :a, :b'\""_s;
    QTest::newRow("unsupported type by name")
        << u"bind size by name"_s << u"^Error in bind value \".*\" : \":b\"$"_s;
    QTest::newRow("bound value out of range")
        << u"bound value"_s
        << u"Error in get bound value \"variable index out of range\" : \"SELECT :a, :b\""_s;
    QTest::newRow("next before exec")
        << u"next"_s << u"Error in step query \"query not active\" : \"SELECT :a, :b\""_s;
    // Bound by index, the parameter is still reported by its name, :a for index 0.
    QTest::newRow("unsupported type")
        << u"bind size"_s << u"^Error in bind value \".*\" : \":a\"$"_s;
    QTest::newRow("exec after failed prepare")
        << u"bad prepare"_s << u"Error in execute query \"query not prepared\""_s;
}

void TestSqliteQuery::misuseIsWarned()
{
    QFETCH(QString, misuse);
    QFETCH(QString, warning);

    TemporaryDatabase temporary;
    SqliteQuery query(temporary.database());
    if (misuse == u"bad prepare"_s) {
        // This case emits two warnings: one from the failed prepare() here, and one from the
        // exec() in the last branch below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error in prepare query"_s));
        QVERIFY(!query.prepare(u"SELEKT 1"_s));
    } else {
        QVERIFY(query.prepare(u"SELECT :a, :b"_s));
    }
    if (warning.startsWith(u'^'))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    else
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());

    // The final branch takes whatever is not named before it, which is how "bad prepare" reaches
    // exec(). In the by-name case :a is bound successfully first, so the failure can only belong
    // to :b.
    if (misuse == u"value"_s)
        QVERIFY(!query.value(0).isValid());
    else if (misuse == u"bind unknown"_s)
        QVERIFY(!query.bindValue(":c", 1));
    else if (misuse == u"bind unknown text"_s)
        QVERIFY(!query.bindValue(u":A"_s, 1));
    else if (misuse == u"bind size by name"_s)
        QVERIFY(query.bindValue(":a", 1) && !query.bindValue(u":b"_s, QSize(1, 2)));
    else if (misuse == u"bound value"_s)
        QVERIFY(!query.boundValue(5).isValid());
    else if (misuse == u"next"_s)
        QVERIFY(!query.next());
    else if (misuse == u"bind size"_s)
        QVERIFY(!query.bindValue(0, QSize(1, 2)));
    else
        QVERIFY(!query.exec());
}

QTEST_GUILESS_MAIN(TestSqliteQuery)
#include "tst_SqliteQuery.moc"
