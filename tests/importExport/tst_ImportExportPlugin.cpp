/*
 * Exercises import plug-ins directly, without running a job, so a result comes from the plug-in
 * itself and not from the tidying a job does afterwards. The rows of a _data method feed the test
 * of the same name, one run per row. Where an ImportJob appears, it carries the addresses, the
 * display name and the cancel flag. The registry owns what is registered with it, while plug-ins
 * made on the stack stay with their test.
 */
#include "ImportTestSupport.h"

#include <importExport/DefaultImportPlugin.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPluginRegistry.h>
#include <importExport/TextImportPlugin.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Smallest concrete plug-in: it reads nothing, so only name, title and pattern differ between
// instances. The defaults let the order test give a name alone.
class NamedPlugin final : public ImportPlugin
{
public:
    explicit NamedPlugin(
        const QString &name, const QString &title = QString(), const QString &pattern = QString())
        : ImportPlugin(name, ReferenceFormat)
    {
        setTitle(title);
        setUrlPattern(WildcardPattern(pattern));
    }
    QList<Document::Pointer> importDocuments(ImportJob *, QIODevice *) override { return {}; }
};

// Keeps the registry's order, so comparing the lists checks both the order and that nothing is
// missing or doubled. The catch-all shows up as an empty string.
QStringList formatNames(const ImportPluginRegistry &registry)
{
    QStringList names;
    const QList<ImportPlugin *> plugins = registry.importPlugins();
    for (ImportPlugin *plugin : plugins)
        names.append(plugin->formatName());
    return names;
}

} // namespace

class TestImportExportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }
    void catchAllStaysLast_data();
    void catchAllStaysLast();
    void nameFilter_data();
    void nameFilter();
    void wildcardPattern_data();
    void wildcardPattern();
    void addUrlToDocument();
    void textPluginOnlyLendsItsPattern();
    void catchAllImportsTheFileItself();
    void catchAllYieldsNothingWithoutFileOrWhenCanceled();
};

void TestImportExportPlugin::catchAllStaysLast_data()
{
    QTest::addColumn<QStringList>("registered"); // "" stands for the catch-all
    QTest::addColumn<QStringList>("order");
    // Registering a, catch-all, b must give a, b, catch-all: a later plug-in slips in before the
    // catch-all, and the named ones keep their own order.
    QTest::newRow("catch-all between")
        << QStringList { u"a"_s, QString(), u"b"_s } << QStringList { u"a"_s, u"b"_s, QString() };
    QTest::newRow("catch-all first")
        << QStringList { QString(), u"a"_s } << QStringList { u"a"_s, QString() };
}

void TestImportExportPlugin::catchAllStaysLast()
{
    QFETCH(QStringList, registered);
    QFETCH(QStringList, order);
    ImportPluginRegistry registry;
    for (const QString &name : std::as_const(registered)) {
        if (name.isEmpty())
            registry.registerImportPlugin(new DefaultImportPlugin()); // owned by the registry
        else
            registry.registerImportPlugin(new NamedPlugin(name)); // owned by the registry
    }
    QCOMPARE(formatNames(registry), order);
}

void TestImportExportPlugin::nameFilter_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("filter");
    QTest::newRow("plain") << u"RIS - Research Information Systems"_s << u"*.ris"_s
                           << u"RIS - Research Information Systems (*.ris)"_s;
    // Each parenthesis turns into one blank instead of vanishing: "Foo (Bar)" becomes "Foo  Bar ",
    // then " (*.foo)" is appended, hence two blanks on each side. Qt reads the patterns of a name
    // filter from its parentheses, so the title must not bring its own.
    QTest::newRow("parentheses become blanks")
        << u"Foo (Bar)"_s << u"*.foo"_s << u"Foo  Bar  (*.foo)"_s;
    QTest::newRow("no pattern") << u"Ovid"_s << QString() << u"Ovid ()"_s;
}

void TestImportExportPlugin::nameFilter()
{
    QFETCH(QString, title);
    QFETCH(QString, pattern);
    QFETCH(QString, filter);
    QCOMPARE(NamedPlugin(u"x"_s, title, pattern).nameFilter(), filter);
}

void TestImportExportPlugin::wildcardPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("suffix, other case") << u"*.pdf"_s << u"Paper.PDF"_s << true;
    QTest::newRow("star crosses folders") << u"*.pdf"_s << u"file:///a/b.pdf"_s << true;
    // The pattern is anchored at both ends, so ".pdf" in the middle of a name is not enough.
    QTest::newRow("whole text only") << u"*.pdf"_s << u"b.pdf.txt"_s << false;
    QTest::newRow("fixed name") << u"zotero.sqlite"_s << u"ZOTERO.sqlite"_s << true;
    QTest::newRow("dot is literal") << u"a.b"_s << u"axb"_s << false;
    // An empty pattern matches the empty text and does not act as a wildcard, unlike the star in
    // the last row.
    QTest::newRow("empty pattern, empty text") << QString() << QString() << true;
    QTest::newRow("empty pattern, any text") << QString() << u"a"_s << false;
    QTest::newRow("star matches empty") << u"*"_s << QString() << true;
}

void TestImportExportPlugin::wildcardPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(WildcardPattern(pattern).exactMatch(text), matches);
}

void TestImportExportPlugin::addUrlToDocument()
{
    const Document::Pointer document = Document::create();
    const QUrl url(u"https://example.org/paper"_s);
    // An empty address must leave the list empty instead of adding an invalid entry.
    ImportPlugin::addUrlToDocument(document, QUrl());
    QVERIFY(document->urls().isEmpty());
    ImportPlugin::addUrlToDocument(document, url);
    QCOMPARE(document->urls(), QList<QUrl> { url });
}

void TestImportExportPlugin::textPluginOnlyLendsItsPattern()
{
    TextImportPlugin text;
    QVERIFY(text.isMetaPlugin());
    QCOMPARE(text.type(), ImportPlugin::ReferenceFormat);
    QCOMPARE(text.nameFilter(), u"Text (*.txt)"_s);
    QByteArray bytes("TY  - JOUR\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The bytes look like a reference list, yet the plug-in declines them; importDocuments must
    // also cope with a null job.
    QVERIFY(!text.canImportFrom(&buffer));
    QVERIFY(text.importDocuments(nullptr, &buffer).isEmpty());
}

void TestImportExportPlugin::catchAllImportsTheFileItself()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), u"notes.final.txt"_s, "prose");
    DefaultImportPlugin plugin;
    QCOMPARE(plugin.nameFilter(), u"All Files (*)"_s);
    QCOMPARE(plugin.type(), ImportPlugin::DocumentFormat);

    // The job starts with the web address and is then pointed at the local copy. The order
    // matters: the first address must survive as the document's URL, while the second one supplies
    // the file.
    ImportJob job(&plugin, nullptr, QUrl(u"https://example.org/notes.final.txt"_s));
    job.setUrl(QUrl::fromLocalFile(path)); // the local copy of the download
    job.setFriendlyName(u"notes @ example.org"_s);
    // No device is passed: the plug-in finds the file through the job.
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, nullptr);
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"notes @ example.org"_s);
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().localFilePath(), path);
    QCOMPARE(document->urls(), QList<QUrl> { QUrl(u"https://example.org/notes.final.txt"_s) });
}

void TestImportExportPlugin::catchAllYieldsNothingWithoutFileOrWhenCanceled()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), u"a.bin"_s, "x");
    DefaultImportPlugin plugin;
    ImportJob buffer(&plugin, nullptr, QUrl());
    QVERIFY(plugin.importDocuments(&buffer, nullptr).isEmpty());
    ImportJob vanished(&plugin, nullptr, QUrl::fromLocalFile(dir.filePath(u"gone.bin"_s)));
    QVERIFY(plugin.importDocuments(&vanished, nullptr).isEmpty());
    // This file exists, so the empty result can only come from the cancel flag.
    ImportJob canceled(&plugin, nullptr, QUrl::fromLocalFile(path));
    canceled.cancel();
    QVERIFY(plugin.importDocuments(&canceled, nullptr).isEmpty());
}

QTEST_GUILESS_MAIN(TestImportExportPlugin)
#include "tst_ImportExportPlugin.moc"
