/*
 * Checks which fetched resources get their @name@ tags filled in and which must come through byte
 * for byte. A canned fetcher takes the place of the real source, so a difference in data, MIME
 * type or status can come from the preprocessor alone. The styled system is a static setting of
 * Platform, shared by all the tests: the table test sets it before each read, and cleanup() puts
 * it back to Linux.
 */
#include <network/web/WebContentPreprocessor.h>

#include <shared/Platform.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FixedFetcher final : public ResourceFetcher
{
public:
    // Notes the path before answering, so a test can show that the source was asked once, with the
    // path unaltered.
    Result read(const QString &path) override
    {
        m_paths.append(path);
        return m_result;
    }
    Result m_result;
    QStringList m_paths;
};

} // namespace

class TestWebContentPreprocessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void rendersKnownTagsOnly_data();
    void rendersKnownTagsOnly();
    void failedFetchPassesUnchanged();
};

void TestWebContentPreprocessor::cleanup()
{
    // Qt Test calls this after each data row as well, also when a failed comparison left the row
    // early, so the Mac row can't affect what runs after it.
    Platform::setStylingOperatingSystem(Platform::Linux);
}

void TestWebContentPreprocessor::rendersKnownTagsOnly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("styling");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("served");

    const int onLinux = Platform::Linux;
    QTest::newRow("system name in a page")
        << u"/index.html"_s << onLinux << QByteArray("<body class=\"@platform-os@\">x</body>")
        << QByteArray("<body class=\"linux\">x</body>");
    QTest::newRow("this system's flag true, another's empty")
        << u"/a.css"_s << onLinux
        << QByteArray(".m { a: @platform-os-mac@ } .l { a: @platform-os-linux@ }")
        << QByteArray(".m { a:  } .l { a: true }");
    // The Linux flag becomes empty here, so the expected text ends in the blank that stood before
    // that tag.
    QTest::newRow("styled as another system")
        << u"/a.css"_s << int(Platform::Mac)
        << QByteArray("@platform-os@ @platform-os-mac@ @platform-os-linux@")
        << QByteArray("mac true ");
    QTest::newRow("at-rules stay")
        << u"/print.css"_s << onLinux
        << QByteArray("@import url(base.css);\n@media print { a { color: black } }\n")
        << QByteArray("@import url(base.css);\n@media print { a { color: black } }\n");
    QTest::newRow("at-rule beside a tag")
        << u"/a.css"_s << onLinux << QByteArray("@media screen { .@platform-os@ { a: b } }")
        << QByteArray("@media screen { .linux { a: b } }");
    QTest::newRow("e-mail addresses stay")
        << u"/contact.html"_s << onLinux
        << QByteArray("Write to help@example.org or ann@example.org on @platform-os@.")
        << QByteArray("Write to help@example.org or ann@example.org on linux.");
    QTest::newRow("unknown tag stays")
        << u"/a.html"_s << onLinux << QByteArray("@version@ @platform-os@ @platform-os-beos@")
        << QByteArray("@version@ linux @platform-os-beos@");
    // Pairing the markers blindly from the left would take "b " and " c" for tag names and miss
    // the real tag between them.
    QTest::newRow("unpaired markers")
        << u"/a.html"_s << onLinux << QByteArray("a@b @platform-os@ c@")
        << QByteArray("a@b linux c@");
    QTest::newRow("text around stays UTF-8")
        << u"/a.html"_s << onLinux << QByteArray("Zürich @platform-os@ \xe2\x80\x94 ok")
        << QByteArray("Zürich linux \xe2\x80\x94 ok");
    QTest::newRow("script served as it is")
        << u"/app.js"_s << onLinux << QByteArray("x = '@platform-os@';")
        << QByteArray("x = '@platform-os@';");
    QTest::newRow("extension in capitals served as it is")
        << u"/A.HTML"_s << onLinux << QByteArray("@platform-os@") << QByteArray("@platform-os@");
    // The path ends in the letters "html" but has no dot, so a plain test of its ending would
    // wrongly accept it.
    QTest::newRow("no extension served as it is")
        << u"/html"_s << onLinux << QByteArray("@platform-os@") << QByteArray("@platform-os@");
}

void TestWebContentPreprocessor::rendersKnownTagsOnly()
{
    QFETCH(QString, path);
    QFETCH(int, styling);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, served);
    Platform::setStylingOperatingSystem(Platform::OperatingSystem(styling));
    FixedFetcher source;
    // The MIME type is the same for each row, also for "/app.js", so what decides between
    // rendering and passing on is the path.
    source.m_result = { text, "text/css", 200 };
    WebContentPreprocessor preprocessor(&source);

    const ResourceFetcher::Result result = preprocessor.read(path);
    // Comparing the whole list also fails if the source is read twice.
    QCOMPARE(source.m_paths, QStringList { path });
    QCOMPARE(result.data, served);
    QCOMPARE(result.mimeType, QByteArray("text/css"));
    QCOMPARE(result.status, 200);
}

void TestWebContentPreprocessor::failedFetchPassesUnchanged()
{
    FixedFetcher source;
    source.m_result = { QByteArray(), "text/html", 404 };
    WebContentPreprocessor preprocessor(&source);
    const ResourceFetcher::Result result = preprocessor.read(u"/missing.html"_s);
    QCOMPARE(result.status, 404);
    QCOMPARE(result.mimeType, QByteArray("text/html"));
    QVERIFY(result.data.isEmpty());
}

QTEST_GUILESS_MAIN(TestWebContentPreprocessor)
#include "tst_WebContentPreprocessor.moc"
