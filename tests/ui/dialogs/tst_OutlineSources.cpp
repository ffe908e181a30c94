#include "../../pdfViewer/EnrichmentStandIn.h"
#include "../../pdfnet/PdfFixtures.h"

#include <common/SandboxedTestMain.h>
#include <data/models/DocumentBookmarksModel.h>
#include <localData/EntityAnnotationCache.h>
#include <openapi/OpenApiQueryFactory.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <pdfViewer/ViewerBookmarksProvider.h>
#include <pdfnet/PdfBackend.h>
#include <shared/Factory.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/dialogs/BookmarksWidget.h>
#include <ui/dialogs/CompactLabel.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString fileHash = u"c0ffee0123456789abcdef0123456789abcdef01"_s;

// The enrichment service's contents of a paper: one section heading per page.
QByteArray sections(const QStringList &titles)
{
    QJsonArray elements;
    for (const QString &title : titles) {
        const QJsonObject box { { u"minx"_s, 10 }, { u"miny"_s, 700 }, { u"maxx"_s, 110 },
            { u"maxy"_s, 720 } };
        // Both numbers are worked out before append() runs, so the size is still that of the
        // earlier elements: the first title gets id 1 on page 1, the sixth id 6 on page 6.
        elements.append(QJsonObject { { u"id"_s, int(elements.size()) + 1 },
            { u"type"_s, u".Section"_s }, { u"label"_s, title },
            { u"positions"_s,
                QJsonArray { QJsonObject {
                    { u"pageId"_s, int(elements.size()) + 1 }, { u"boundingBox"_s, box } } } } });
    }
    return QJsonDocument(QJsonObject { { u"elements"_s, elements } }).toJson();
}

} // namespace

class TestOutlineSources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileAndServiceOutlinesAreOffered();
};

// A PDF with its own three-entry outline, for which the enrichment service stand-in knows a
// richer one: both are offered, the richer is shown with its report link, and the file's own
// one shows when chosen.
void TestOutlineSources::fileAndServiceOutlinesAreOffered()
{
    // The PDF is typeset from a TeX source at run time, so without the tool there is nothing to
    // show and the test is skipped, not failed.
    if (!PdfFixtures::hasTool(u"pdftex"_s))
        QSKIP("pdftex is not installed");
    QTemporaryDir dir;
    const QString pdf = PdfFixtures::makePdf(
        QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../../pdfnet/data/pages.tex"_s, dir.path());
    QVERIFY(!pdf.isEmpty());

    EnrichmentStandIn service;
    service.setAnswers(u"/enrichments/toc/%1/"_s.arg(fileHash),
        { { 200,
            sections({ u"Abstract"_s, u"Background"_s, u"Methods"_s, u"Results"_s, u"Discussion"_s,
                u"References"_s }) } });
    // The factory takes scheme, host and port one by one, so the endpoint is split up here.
    const QUrl endpoint(service.endpoint());
    OpenApiQueryFactory::setOpenApiScheme(endpoint.scheme());
    OpenApiQueryFactory::setOpenApiServer(endpoint.host());
    OpenApiQueryFactory::setOpenApiPort(endpoint.port());
    // Kept for this session only, so the limit is not written to stored settings.
    Settings::global()->setValue(Settings::Debug_EnrichmentPollLimit, 1, Settings::SessionOnly);

    const auto entities = QSharedPointer<EntityAnnotationProvider>::create();
    entities->setCache(QSharedPointer<EntityAnnotationCache>::create());
    auto *provider = new ViewerBookmarksProvider(
        QSharedPointer<WithFunctionFactory<PdfBackend, PdfBackend *(*)()>>::create(
            &PdfBackend::createBackend),
        entities);
    BookmarksWidget pane(provider, QSharedPointer<EnrichmentStatusCache>::create());
    pane.resize(320, 400);
    // Needed for the report link checks below: isVisible() is true only while the widget's parents
    // are shown too.
    pane.show();
    pane.setFile(pdf, fileHash);

    // Two entries mean that both the file's outline and the service's have arrived. The service
    // answers over the network and the file is read separately, so the count is polled for up to
    // 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(pane.sourceBox()->count(), 2, 20000);
    QTRY_COMPARE(provider->fetchStatus(), BookmarksProvider::FetchSuccess);
    QCOMPARE(pane.currentSource(), BookmarksProvider::EnrichmentService);
    QVERIFY(pane.sourceBox()->isEnabled());
    // Six rows are the service's six titles, as the file's own outline has three entries.
    QCOMPARE(pane.model()->rowCount(), 6);
    QCOMPARE(pane.model()->index(1, 0).data().toString(), u"Background"_s);
    QVERIFY(pane.reportLink()->isVisible());
    QVERIFY(
        pane.grab().save(QCoreApplication::applicationDirPath() + u"/outline-pane-sources.png"_s));

    // Chosen by its text, so the test does not depend on the order of the two entries.
    pane.sourceBox()->setCurrentIndex(pane.sourceBox()->findText(u"Embedded"_s));
    QCOMPARE(pane.currentSource(), BookmarksProvider::Embedded);
    QCOMPARE(pane.model()->index(0, 0).data().toString(), u"First chapter"_s);
    QVERIFY(!pane.reportLink()->isVisible());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOutlineSources)
#include "tst_OutlineSources.moc"
