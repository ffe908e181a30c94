#include "CslEngineTestSupport.h"

#include <citationFormat/CslEngine.h>

#include <webSeam/WebModule.h>

#include <common/SandboxedTestMain.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace CslEngineTestSupport;

// A program whose web module is missing: the module is looked for once, and what needs a web
// page fails as a value instead of taking the program down. Built without the module linked in.
class TestCslEngineWithoutWebModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void moduleIsLookedForOnce();
    void runsFailWithTheEnginesMessage();
};

void TestCslEngineWithoutWebModule::initTestCase()
{
    if (!setUpEngineTests())
        QSKIP("the citeproc-js page is not installed (tools/setup-debian.sh)");
}

void TestCslEngineWithoutWebModule::moduleIsLookedForOnce()
{
    QVERIFY(!WebModule::loadedInstance());
    QVERIFY(!WebModule::instance());
    QVERIFY(!WebModule::instance());
    QVERIFY(!WebModule::loadedInstance());
}

void TestCslEngineWithoutWebModule::runsFailWithTheEnginesMessage()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const CslEngine::Result first = waitForRun(engine, engine.formatDocuments({ walden() }));
    QCOMPARE(first.errorMessage, u"Failed to load citeproc-js engine"_s);
    QCOMPARE(engine.engineLoadedStatus(), int(CslEngine::LoadFailed));
    // A later run is answered too, and fails the same way.
    const CslEngine::Result second = waitForRun(
        engine, engine.formatClusters({ { { { walden(), {} } }, 0 } }, CslEngine::NoOutputOption));
    QCOMPARE(second.errorMessage, u"Failed to load citeproc-js engine"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCslEngineWithoutWebModule)
#include "tst_CslEngineWithoutWebModule.moc"
