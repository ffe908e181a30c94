/*
 * Checks how a ViewerBookmarksProvider gathers a document outline from two sources: the PDF file,
 * read in the background, and entity annotations, answered from a cache keyed by file hash. Each
 * test fills the cache first, then builds a provider and calls fetch(), because the cached answer
 * arrives during that call. The PDFs are built once with pdftex and shared by the tests, while the
 * cache is new for each one.
 */
#include "../pdfnet/PdfFixtures.h"

#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <pdfViewer/ViewerBookmarksProvider.h>
#include <pdfnet/PdfBackend.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString fileHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// The region given here comes back as the bookmark's target, so a page other than the default 2
// makes one entry recognisable.
QSharedPointer<EntityAnnotation> entity(
    const QString &label, EntityAnnotation::EntityType type, quint16 page = 2)
{
    auto annotation = QSharedPointer<EntityAnnotation>::create(
        QString(), fileHash, QString(), QDateTime(), Annotation::Linked);
    annotation->setLabel(label);
    annotation->setEntityType(type);
    annotation->setRegion({ PdfRect(page, QRectF(10, 700, 100, -20)) });
    return annotation;
}

// Lists only the top level, not nested entries. A null root, meaning no outline from that source,
// gives an empty list.
QStringList titles(const QSharedPointer<DocumentBookmarkNode> &root)
{
    QStringList result;
    if (!root)
        return result;
    const auto children = root->children();
    for (const auto &child : children)
        result.append(child->title());
    return result;
}

// Wraps the static creator function in the factory type that the provider's constructor takes.
QSharedPointer<Factory<PdfBackend>> backendFactory()
{
    return QSharedPointer<WithFunctionFactory<PdfBackend, PdfBackend *(*)()>>::create(
        &PdfBackend::createBackend);
}

} // namespace

class TestViewerBookmarksProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void bothSourcesWithScores();
    void sourcesLeftOut_data();
    void sourcesLeftOut();
    void secondFetchDropsTheFirst();
    void errorsAreRecordedPerFile();

private:
    // Service results for fileHash come from the cache, so no request leaves the test.
    void cacheServiceOutline(const QVector<QSharedPointer<EntityAnnotation>> &annotations);
    std::unique_ptr<ViewerBookmarksProvider> makeProvider();

    // Holds the generated PDFs and is deleted with the test object, so their paths stay valid for
    // every test.
    QTemporaryDir m_dir;
    QString m_pages;
    // A readable PDF whose outline has no entries, unlike m_pages.
    QString m_noOutline;
    QSharedPointer<EntityAnnotationCache> m_cache;
};

void TestViewerBookmarksProvider::initTestCase()
{
    // Skipping in initTestCase() skips every test in the class, not just this step.
    if (!PdfFixtures::hasTool(u"pdftex"_s))
        QSKIP("pdftex is not installed");
    m_pages = PdfFixtures::makePdf(
        QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../pdfnet/data/pages.tex"_s, m_dir.path());
    m_noOutline = PdfFixtures::makePdf(
        QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/../pdfnet/data/small-pages.tex"_s,
        m_dir.path());
    // Without this check, a failed build would leave an empty path and quietly turn later fetches
    // into the "no path" case.
    QVERIFY(!m_pages.isEmpty());
    QVERIFY(!m_noOutline.isEmpty());
}

// Runs before each test, so no outline is carried over. The empty entry still counts as an answer
// for fileHash; tests that want a service outline replace it.
void TestViewerBookmarksProvider::init()
{
    m_cache = QSharedPointer<EntityAnnotationCache>::create();
    cacheServiceOutline({});
}

void TestViewerBookmarksProvider::cacheServiceOutline(
    const QVector<QSharedPointer<EntityAnnotation>> &annotations)
{
    m_cache->insert(fileHash, { annotations });
}

// The cache has to be set before the provider fetches, since it is what keeps the lookup local.
std::unique_ptr<ViewerBookmarksProvider> TestViewerBookmarksProvider::makeProvider()
{
    auto entityProvider = QSharedPointer<EntityAnnotationProvider>::create();
    entityProvider->setCache(m_cache);
    return std::make_unique<ViewerBookmarksProvider>(backendFactory(), entityProvider);
}

void TestViewerBookmarksProvider::bothSourcesWithScores()
{
    // Three chapters of five sections each, a table nested in the first, and a top-level
    // figure, which is no outline entry.
    QVector<QSharedPointer<EntityAnnotation>> service;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        auto node = entity(u"Chapter %1"_s.arg(chapter), EntityAnnotation::Outline);
        for (int section = 1; section <= 5; ++section)
            node->addChild(entity(u"Section %1"_s.arg(section), EntityAnnotation::Outline));
        service.append(node);
    }
    // Added after the five sections, so it is the last child of chapter 1, and on page 4, so its
    // target differs from the others.
    service.first()->addChild(entity(u"Table 1"_s, EntityAnnotation::Table, 4));
    service.append(entity(u"Figure 1"_s, EntityAnnotation::Figure));
    cacheServiceOutline(service);

    const auto provider = makeProvider();
    // Both spies must exist before fetch(), which already changes the status while it runs.
    QSignalSpy status(provider.get(), &BookmarksProvider::fetchStatusChanged);
    QSignalSpy finished(provider.get(), &BookmarksProvider::fetchFinished);
    provider->fetch(m_pages, fileHash);
    // The cache answers before fetch returns; the file is still being read.
    QCOMPARE(provider->availableSources(), { BookmarksProvider::EnrichmentService });
    QCOMPARE(provider->fetchStatus(), BookmarksProvider::Fetching);
    QVERIFY(finished.wait());

    QCOMPARE(provider->fetchStatus(), BookmarksProvider::FetchSuccess);
    // One change to Fetching and one to FetchSuccess; the two sources do not report separately,
    // and fetchFinished comes once.
    QCOMPARE(status.count(), 2);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(provider->availableSources().size(), 2);
    QCOMPARE(titles(provider->root(BookmarksProvider::Embedded)),
        QStringList({ u"First chapter"_s, u"Turned page"_s }));
    // The list above has two titles but the score is 3.0, so the score is not simply the number of
    // top-level entries.
    QCOMPARE(provider->score(BookmarksProvider::Embedded), 3.0);
    QCOMPARE(titles(provider->root(BookmarksProvider::EnrichmentService)),
        QStringList({ u"Chapter 1"_s, u"Chapter 2"_s, u"Chapter 3"_s }));
    // 3 chapters and 15 sections; the nested table counts as a sixth entry of chapter 1.
    QCOMPARE(provider->score(BookmarksProvider::EnrichmentService), 19.0);

    // Goes from the root to chapter 1, its first child, and then to that chapter's last child.
    const auto table = provider->root(BookmarksProvider::EnrichmentService)
                           ->children()
                           .first()
                           ->children()
                           .last();
    QCOMPARE(table->title(), u"Table 1"_s);
    QCOMPARE(
        table->target(), PdfLinkTarget(PdfLinkTarget::RectTarget, 4, QRectF(10, 700, 100, -20)));
}

void TestViewerBookmarksProvider::sourcesLeftOut_data()
{
    // The column holds a key, not a path: the test turns it into one, and an empty key leaves the
    // path empty.
    QTest::addColumn<QString>("file");
    QTest::newRow("no path") << QString();
    QTest::newRow("outline without entries") << u"noOutline"_s;
    QTest::newRow("not a PDF") << u"broken"_s;
}

void TestViewerBookmarksProvider::sourcesLeftOut()
{
    QFETCH(QString, file);
    QString path;
    if (file == u"noOutline"_s) {
        path = m_noOutline;
    } else if (file == u"broken"_s) {
        // Has a PDF header but no body. The QFile goes out of scope at the end of this block,
        // which closes and flushes it before the fetch.
        path = m_dir.filePath(u"broken.pdf"_s);
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("%PDF-1.4 nothing else");
    }
    // With one service entry in place, a missing embedded outline can be told from a fetch that
    // found nothing at all.
    cacheServiceOutline({ entity(u"Introduction"_s, EntityAnnotation::Outline) });

    const auto provider = makeProvider();
    QSignalSpy finished(provider.get(), &BookmarksProvider::fetchFinished);
    provider->fetch(path, fileHash);
    // With no file to read, the fetch is over before it returns. Waiting then would time out,
    // because wait() only notices signals sent after it is called.
    if (!path.isEmpty())
        QVERIFY(finished.wait());
    // A file that cannot be read does not make the fetch fail; its source is left out and scores
    // 0.
    QCOMPARE(provider->fetchStatus(), BookmarksProvider::FetchSuccess);
    QCOMPARE(provider->availableSources(), { BookmarksProvider::EnrichmentService });
    QCOMPARE(provider->score(BookmarksProvider::Embedded), 0.0);
}

void TestViewerBookmarksProvider::secondFetchDropsTheFirst()
{
    const QString otherHash = u"ffffffffffffffffffffffffffffffffffffffff"_s;
    // The second file gets no entries from either source, so anything listed at the end must have
    // come from the first fetch.
    m_cache->insert(otherHash, {});
    const auto provider = makeProvider();
    QSignalSpy finished(provider.get(), &BookmarksProvider::fetchFinished);
    provider->fetch(m_pages, fileHash);
    provider->fetch(m_noOutline, otherHash);
    QVERIFY(finished.wait());
    // Gives the abandoned read of m_pages time to finish, so that a late result would show up in
    // the checks below.
    QTest::qWait(100);
    QVERIFY(provider->availableSources().isEmpty());
    QCOMPARE(provider->fetchStatus(), BookmarksProvider::FetchSuccess);
}

// The error is recorded for one source and found through the other: the file hash decides, not the
// source. A different hash finds nothing, even with the same source.
void TestViewerBookmarksProvider::errorsAreRecordedPerFile()
{
    const auto provider = makeProvider();
    provider->recordError(BookmarksProvider::Embedded, fileHash);
    QVERIFY(provider->hasRecordedError(BookmarksProvider::EnrichmentService, fileHash));
    QVERIFY(!provider->hasRecordedError(BookmarksProvider::Embedded, u"other"_s));
}

QTEST_MAIN(TestViewerBookmarksProvider)
#include "tst_ViewerBookmarksProvider.moc"
