#include <citationFormat/MoreCslStyles.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QString styleId(int number)
{
    return u"https://styles.example/hit-%1"_s.arg(number);
}

// A page of hits numbered from start on, titled with the prefix and their number.
RemoteStylesProxy::SearchResults page(
    const QString &query, int start, int count, int total, const QString &prefix = u"Hit"_s)
{
    RemoteStylesProxy::SearchResults results;
    results.query = query;
    results.offset = start;
    results.total = total;
    for (int i = start; i < start + count; ++i)
        results.csls.append(
            RemoteStylesProxy::RemoteCsl { styleId(i), u"%1 %2"_s.arg(prefix).arg(i),
                u"A. Author"_s, QString(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC) });
    return results;
}

CslStyles::StyleInformation record(const MoreCslStyles &model, int row)
{
    return model.data(model.index(row), CslStyles::StyleInformationRole)
        .value<CslStyles::StyleInformation>();
}

} // namespace

class TestMoreCslStyles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pagesFillTheRowsOfOneQuery();
    void installedHitsAreMarked();
    void writtenRecordsAskForDownloads_data();
    void writtenRecordsAskForDownloads();

private:
    QTemporaryDir m_directory;
    std::unique_ptr<CslStyles> m_styles;
};

void TestMoreCslStyles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    CslStyles::setParentStylesDirectory(m_directory.filePath(u"parents"_s));
    QFile file(m_directory.filePath(u"hit-3.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"<style xmlns=\"http://purl.org/net/xbiblio/csl\"><info><title>Installed</title>"
               "<id>%1</id></info></style>"_s.arg(styleId(3))
                   .toUtf8());
    file.close();
    m_styles = std::make_unique<CslStyles>(QStringList { m_directory.path() });
    QVERIFY(m_styles->available(styleId(3)));
}

void TestMoreCslStyles::pagesFillTheRowsOfOneQuery()
{
    MoreCslStyles model(m_styles.get());
    model.setStylesInformation(page(u"nature"_s, 0, 10, 57));
    QCOMPARE(model.rowCount(), 57);
    QCOMPARE(model.data(model.index(9), Qt::DisplayRole).toString(), u"Hit 9"_s);
    QCOMPARE(model.data(model.index(9), CslStyles::StyleIdRole).toString(), styleId(9));
    QCOMPARE(record(model, 9).authors, u"A. Author"_s);
    QCOMPARE(record(model, 9).installedListMarker, 0);
    QVERIFY(record(model, 9).needsDownload);
    QVERIFY(model.data(model.index(10), Qt::DisplayRole).toString().isEmpty());
    QCOMPARE(record(model, 10).installedListMarker, 1);
    QVERIFY(!model.data(model.index(57), Qt::DisplayRole).isValid());

    // A later page of the same query fills further rows and leaves filled ones alone.
    model.setStylesInformation(page(u"nature"_s, 5, 10, 57, u"Other"_s));
    QCOMPARE(model.data(model.index(9), Qt::DisplayRole).toString(), u"Hit 9"_s);
    QCOMPARE(model.data(model.index(14), Qt::DisplayRole).toString(), u"Other 14"_s);
    QVERIFY(model.data(model.index(15), Qt::DisplayRole).toString().isEmpty());
    model.setStylesInformation(page(u"nature"_s, 57, 3, 57));
    QCOMPARE(model.rowCount(), 57);

    model.setStylesInformation(page(u"science"_s, 0, 0, 0));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.query(), u"science"_s);

    // A total no style repository comes near makes no row for every hit it claims: that many
    // records would not fit in memory.
    model.setStylesInformation(page(u"all"_s, 0, 10, std::numeric_limits<int>::max()));
    QCOMPARE(model.rowCount(), MoreCslStyles::MaximumRows);
    QCOMPARE(model.data(model.index(9), Qt::DisplayRole).toString(), u"Hit 9"_s);
}

void TestMoreCslStyles::installedHitsAreMarked()
{
    MoreCslStyles model(m_styles.get());
    model.setStylesInformation(page(u"q"_s, 0, 5, 5));
    QCOMPARE(record(model, 3).status, int(CslStyles::InstalledStatus));
    QVERIFY(!record(model, 3).needsDownload);
    QVERIFY(!record(model, 3).downloadable);
    QCOMPARE(record(model, 2).status, int(CslStyles::NormalStatus));

    model.styleDeleted(styleId(3));
    QCOMPARE(record(model, 3).status, int(CslStyles::NormalStatus));
    QVERIFY(record(model, 3).needsDownload);

    QSignalSpy changed(&model, &MoreCslStyles::dataChanged);
    model.citationStylesStatusChanged();
    QCOMPARE(record(model, 3).status, int(CslStyles::InstalledStatus));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 4);
}

void TestMoreCslStyles::writtenRecordsAskForDownloads_data()
{
    QTest::addColumn<bool>("installAndSelect");
    QTest::addColumn<bool>("updateRequested");
    QTest::addColumn<int>("action");

    QTest::newRow("install and use") << true << false << int(CslStyles::SelectAfterDownload);
    QTest::newRow("update") << false << true << int(CslStyles::NothingAfterDownload);
    QTest::newRow("update wins") << true << true << int(CslStyles::NothingAfterDownload);
    QTest::newRow("only used") << false << false << -1;
}

void TestMoreCslStyles::writtenRecordsAskForDownloads()
{
    QFETCH(bool, installAndSelect);
    QFETCH(bool, updateRequested);
    QFETCH(int, action);

    MoreCslStyles model(m_styles.get());
    model.setStylesInformation(page(u"q"_s, 0, 2, 2));
    QSignalSpy download(&model, &MoreCslStyles::downloadFileId);
    CslStyles::StyleInformation hit = record(model, 1);
    hit.status = CslStyles::SelectedStatus;
    hit.installAndSelect = installAndSelect;
    hit.updateRequested = updateRequested;
    QVERIFY(
        model.setData(model.index(1), QVariant::fromValue(hit), CslStyles::StyleInformationRole));

    if (action < 0) {
        QVERIFY(download.isEmpty());
    } else {
        QCOMPARE(download.size(), 1);
        QCOMPARE(download.first().at(0).toString(), styleId(1));
        QCOMPARE(int(download.first().at(1).value<CslStyles::ActionPostDownload>()), action);
    }
    // The row keeps its hit as it was.
    QCOMPARE(record(model, 1).status, int(CslStyles::NormalStatus));
    QVERIFY(!record(model, 1).installAndSelect);
}

QTEST_GUILESS_MAIN(TestMoreCslStyles)
#include "tst_MoreCslStyles.moc"
