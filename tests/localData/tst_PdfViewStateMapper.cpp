/*
 * Saves, reads and clears PDF view states, each stored under a file's hash, in a database built
 * from the real schema. Each test function call sets up its own table, mapper and failure counter
 * through one small helper class. The tests hold the mapper to one row per hash, to deleting the
 * row when a null state is saved, and to treating the hash purely as data. Failed statements must
 * reach both the return value and the handler.
 */
#include <localData/LocalDataSchema.h>
#include <localData/PdfViewStateMapper.h>

#include <common/CountingSqlErrorHandler.h>
#include <common/SchemaDatabase.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Contains the letters a to f, so that its upper-case form is a different string.
const QString Hash = u"0123456789abcdef0123456789abcdef01234567"_s;

class ViewStateTable
{
public:
    int rows() const { return SqliteUtils::countRows(library.database(), u"FileViewStates"_s); }

    // Members are built in this order and destroyed in reverse. The mapper takes the database and
    // the handler, so it must stay last to be created after them and destroyed before them.
    SchemaDatabase library { QStringList { LocalDataSchema::resourcePath() } };
    CountingSqlErrorHandler handler;
    PdfViewStateMapper mapper { library.database(), &handler };
};

} // namespace

class TestPdfViewStateMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Has to run before the first ViewStateTable, whose database is created from the schema
    // resource.
    void initTestCase() { LocalDataSchema::registerResources(); }
    void savedStateReadsBack_data();
    void savedStateReadsBack();
    void missingStateIsNull();
    void nullStateClearsTheFile();
    void hashIsNeverPartOfTheStatement_data();
    void hashIsNeverPartOfTheStatement();
    void failedUpdateIsReported();
};

void TestPdfViewStateMapper::savedStateReadsBack_data()
{
    QTest::addColumn<PdfViewState>("state");
    // 0.1f has no exact binary form, so it shows up a loss of precision on the way through the
    // database.
    QTest::newRow("fit width") << PdfViewState(
        0.1f, 700.25f, 1, PdfViewState::ZoomFitWidth, 1.0f, 0.0f);
    QTest::newRow("custom zoom, rotated")
        << PdfViewState(12.5f, -3.75f, 412, PdfViewState::ZoomCustom, 2.5f, 270.0f);
    // 65535 is the largest quint16; a signed 16-bit step in between would lose it.
    QTest::newRow("last page") << PdfViewState(
        0.0f, 0.0f, 65535, PdfViewState::ZoomFitPage, 0.5f, 90.0f);
}

void TestPdfViewStateMapper::savedStateReadsBack()
{
    QFETCH(PdfViewState, state);
    ViewStateTable table;
    // Saving another state first makes the second save replace an existing row. The count of 1
    // shows that no second row was added.
    const PdfViewState first(1.0f, 2.0f, 3, PdfViewState::ZoomFitPage, 3.0f, 180.0f);
    QVERIFY(table.mapper.save(Hash, first));
    QVERIFY(table.mapper.save(Hash, state));
    QCOMPARE(table.rows(), 1);

    const PdfViewState read = table.mapper.fetch(Hash);
    QVERIFY(!read.isNull());
    // The position holds qreal but was built from float values, so both sides are compared at
    // float precision.
    QCOMPARE(float(read.position.x()), float(state.position.x()));
    QCOMPARE(float(read.position.y()), float(state.position.y()));
    QCOMPARE(read.pageNumber, state.pageNumber);
    QCOMPARE(read.zoomMode, state.zoomMode);
    QCOMPARE(read.zoomFactor, state.zoomFactor);
    QCOMPARE(read.rotation, state.rotation);
    QCOMPARE(table.handler.failures, 0);
}

void TestPdfViewStateMapper::missingStateIsNull()
{
    ViewStateTable table;
    QVERIFY(table.mapper.save(Hash, PdfViewState(1, 1, 2, PdfViewState::ZoomCustom, 2, 0)));
    QVERIFY(table.mapper.fetch(QString()).isNull());
    // Hashes are matched with regard to case, so callers have to use one spelling throughout.
    QVERIFY(table.mapper.fetch(Hash.toUpper()).isNull());
    QVERIFY(!table.mapper.viewStateExists(QString()));
    QVERIFY(table.mapper.viewStateExists(Hash));
}

void TestPdfViewStateMapper::nullStateClearsTheFile()
{
    ViewStateTable table;
    QVERIFY(table.mapper.save(Hash, PdfViewState(1, 1, 2, PdfViewState::ZoomCustom, 2, 0)));
    // Saving a null state deletes the stored row instead of writing an empty one.
    QVERIFY(table.mapper.save(Hash, PdfViewState()));
    QVERIFY(!table.mapper.viewStateExists(Hash));
    // Nothing is left to delete this time, and that still counts as success.
    QVERIFY(table.mapper.save(Hash, PdfViewState()));
    QCOMPARE(table.rows(), 0);
}

void TestPdfViewStateMapper::hashIsNeverPartOfTheStatement_data()
{
    QTest::addColumn<QString>("hash");
    // Pasted into the SQL text, this would make the condition true for each row, and the lookup
    // would find the state saved under Hash.
    QTest::newRow("always true") << u"x' OR '1'='1"_s;
    QTest::newRow("second statement") << u"x'; DROP TABLE FileViewStates; --"_s;
    // A lone quote in the SQL text would be a syntax error, which the handler count of 0 at the
    // end rules out.
    QTest::newRow("quote only") << u"'"_s;
}

void TestPdfViewStateMapper::hashIsNeverPartOfTheStatement()
{
    QFETCH(QString, hash);
    ViewStateTable table;
    // A row has to exist beforehand, or a condition that matches too much would have nothing to
    // find.
    QVERIFY(table.mapper.save(Hash, PdfViewState(1, 1, 2, PdfViewState::ZoomCustom, 2, 0)));

    QVERIFY(!table.mapper.viewStateExists(hash));
    QVERIFY(table.mapper.fetch(hash).isNull());
    QVERIFY(table.mapper.save(hash, PdfViewState(5, 5, 9, PdfViewState::ZoomFitPage, 1, 0)));
    QVERIFY(table.mapper.viewStateExists(hash));
    // Pages 9 and 2 tell the two rows apart: the odd hash has its own row and the first one is
    // untouched.
    QCOMPARE(table.mapper.fetch(hash).pageNumber, quint16(9));
    QCOMPARE(table.mapper.fetch(Hash).pageNumber, quint16(2));
    QCOMPARE(table.rows(), 2);
    QCOMPARE(table.handler.failures, 0);
}

void TestPdfViewStateMapper::failedUpdateIsReported()
{
    ViewStateTable table;
    QVERIFY(table.mapper.save(Hash, PdfViewState(1, 1, 2, PdfViewState::ZoomCustom, 2, 0)));
    // The trigger makes each UPDATE on the table fail. As the row for Hash already exists, the
    // next save has to update it and runs into the error.
    QVERIFY(table.library.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON FileViewStates "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));

    QVERIFY(!table.mapper.save(Hash, PdfViewState(1, 1, 8, PdfViewState::ZoomCustom, 2, 0)));
    QCOMPARE(table.handler.failures, 1);
    // The refused save leaves the earlier state in place, page 2 and not page 8.
    QCOMPARE(table.mapper.fetch(Hash).pageNumber, quint16(2));
}

QTEST_GUILESS_MAIN(TestPdfViewStateMapper)
#include "tst_PdfViewStateMapper.moc"
