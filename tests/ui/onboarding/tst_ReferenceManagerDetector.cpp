/*
 * Runs the detector against a temporary home directory and checks which applications it reports,
 * in what order and when. Applications handed in through addExtraApp() come before the one found
 * on disk, and the first record of a name wins. The search runs on the global thread pool and its
 * result reaches the detector only through the event loop, so foundApps() stays empty until then.
 */
#include "ZoteroDatabaseFixture.h"

#include <ui/onboarding/ReferenceManagerDetector.h>

#include <common/BusyThreadPool.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

using AppInfo = ReferenceManagerDetector::AppInfo;

class TestReferenceManagerDetector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void findsTheZoteroDatabase_data();
    void findsTheZoteroDatabase();
    void resultArrivesThroughTheWatcher();
    void destroyedDuringSearchEmitsNothing();

private:

    // Replacing the pointer in init() also deletes the previous directory, so no database carries
    // over to the next test or data row.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Each test gets an empty home of its own: the Zotero database is looked for there.
void TestReferenceManagerDetector::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", m_home->path().toLocal8Bit());
}

void TestReferenceManagerDetector::findsTheZoteroDatabase_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QStringList>("extraNames");
    QTest::addColumn<QStringList>("expectedNames");
    // Which record answers for Zotero: "detected" or "extra".
    QTest::addColumn<QString>("zoteroRecord");

    QTest::newRow("database found")
        << true << QStringList() << QStringList { u"Zotero"_s } << u"detected"_s;
    QTest::newRow("nothing found") << false << QStringList() << QStringList() << QString();
    QTest::newRow("an extra Zotero comes first and wins")
        << true << QStringList { u"Zotero"_s } << QStringList { u"Zotero"_s } << u"extra"_s;
    QTest::newRow("names differing in case are two applications")
        << false << QStringList { u"Papers"_s, u"papers"_s }
        << QStringList { u"Papers"_s, u"papers"_s } << QString();
    // EndNote appears at 0 and 2; index 0 is kept, and the detected Zotero follows the extra ones.
    QTest::newRow("equal names are one application, the first kept")
        << true << QStringList { u"EndNote"_s, u"Papers"_s, u"EndNote"_s }
        << QStringList { u"EndNote"_s, u"Papers"_s, u"Zotero"_s } << u"detected"_s;
}

void TestReferenceManagerDetector::findsTheZoteroDatabase()
{
    QFETCH(bool, withDatabase);
    QFETCH(QStringList, extraNames);
    QFETCH(QStringList, expectedNames);
    QFETCH(QString, zoteroRecord);

    // The file has to exist before run(), which starts the search.
    const QString database = withDatabase ? writeZoteroDatabase(m_home->path()) : QString();
    ReferenceManagerDetector detector;
    for (int i = 0; i < extraNames.size(); ++i)
        detector.addExtraApp(AppInfo { extraNames.at(i), QString(), {}, u"/extra/%1"_s.arg(i) });
    QSignalSpy finished(&detector, &ReferenceManagerDetector::finished);
    detector.run();
    QVERIFY(finished.wait());

    const QVector<AppInfo> apps = detector.foundApps();
    QStringList names;
    for (const AppInfo &app : apps)
        names << app.name;
    QCOMPARE(names, expectedNames);
    QCOMPARE(finished.first().first().value<QVector<AppInfo>>().size(), apps.size());
    // The first record of a name is kept: the extra ones keep their paths.
    for (const AppInfo &app : apps) {
        // Zotero is left out, as its path depends on the row and is checked below. indexOf() gives
        // the first position, so EndNote must have /extra/0 and not /extra/2.
        if (app.name != u"Zotero"_s)
            QCOMPARE(app.path, u"/extra/%1"_s.arg(extraNames.indexOf(app.name)));
    }

    if (zoteroRecord == u"detected"_s) {
        const AppInfo &zotero = apps.at(names.indexOf(u"Zotero"_s));
        QCOMPARE(zotero.path, database);
        QCOMPARE(zotero.formats, QStringList { u"zotero"_s });
        QVERIFY(zotero.identifier.isEmpty());
    } else if (zoteroRecord == u"extra"_s) {
        QCOMPARE(apps.first().path, u"/extra/0"_s);
    }
}

void TestReferenceManagerDetector::resultArrivesThroughTheWatcher()
{
    writeZoteroDatabase(m_home->path());
    ReferenceManagerDetector detector;
    QSignalSpy finished(&detector, &ReferenceManagerDetector::finished);
    QVERIFY(detector.foundApps().isEmpty());
    detector.run();
    // The search itself is over, but its report has not been delivered yet.
    QThreadPool::globalInstance()->waitForDone();
    // waitForDone() runs no event loop, so a result posted to this thread is still waiting;
    // finished.wait() below spins the loop and lets it in.
    QVERIFY(detector.foundApps().isEmpty());
    QVERIFY(finished.wait());
    QCOMPARE(detector.foundApps().size(), 1);
}

void TestReferenceManagerDetector::destroyedDuringSearchEmitsNothing()
{
    writeZoteroDatabase(m_home->path());
    int reports = 0;
    BusyThreadPool pool;
    auto detector = std::make_unique<ReferenceManagerDetector>();
    connect(detector.get(), &ReferenceManagerDetector::finished, this, [&reports] { ++reports; });
    detector->run();
    // Destroys the detector while its search is still held back by the busy pool.
    detector.reset();
    // The search runs only now, on its own copy of the input, and is finished on the pool.
    pool.release();
    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the search may have posted to this thread, so that a count of 0 means no
    // report was sent and not one still queued.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(reports, 0);
}

QTEST_GUILESS_MAIN(TestReferenceManagerDetector)
#include "tst_ReferenceManagerDetector.moc"
