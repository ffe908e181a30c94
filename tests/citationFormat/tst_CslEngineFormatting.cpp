#include "CslEngineTestSupport.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <citationFormat/JSCitations.h>

#include <importExport/BibtexImportPlugin.h>

#include <localData/AbbreviationsStore.h>

#include <shared/CitationNumbers.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace CslEngineTestSupport;

namespace {

// A small library with what real references carry: accents, particles, institutions, editors,
// a thesis, a web page, a document without a year.
QList<Document::Pointer> library()
{
    return {
        makeDocument(Document::JournalArticle, { { u"Emile"_s, u"Zoë"_s }, { u"Ann"_s, u"Lee"_s } },
            u"Ice sheets & sea level"_s, 2019,
            { { Document::PublicationField, u"Nature"_s }, { Document::VolumeField, u"571"_s },
                { Document::IssueField, u"7765"_s }, { Document::PagesField, u"193-197"_s },
                { Document::DoiField, u"10.1038/s41586-019-1330-3"_s } }),
        makeDocument(Document::Book, { { u"Anders"_s, u"Ängström"_s } },
            u"Recherches sur le spectre solaire"_s, 1868,
            { { Document::PublisherField, u"W. Schultz"_s },
                { Document::CityField, u"Uppsala"_s } }),
        makeDocument(Document::BookSection, { { u"Hans"_s, u"Müller"_s } }, u"Über Kristalle"_s,
            2001,
            { { Document::PublicationField, u"Handbuch der Physik"_s },
                { Document::EditorsField,
                    QVariant::fromValue(QList<QStringList> { { u"Vincent"_s, u"van Gogh"_s } }) },
                { Document::PagesField, u"12-40"_s }, { Document::PublisherField, u"Springer"_s },
                { Document::CityField, u"Berlin"_s }, { Document::CountryField, u"Germany"_s } }),
        makeDocument(Document::Thesis, { { u"John"_s, u"Adams"_s } }, u"On \"quoted\" words"_s,
            2015, { { Document::InstitutionField, u"University of Leeds"_s } }),
        makeDocument(Document::JournalArticle, { { u"Ludwig van"_s, u"Beethoven"_s } },
            u"Letters without a date"_s, 0, { { Document::PublicationField, u"Music Letters"_s } }),
        makeDocument(Document::Report, { { u"World Health Organization"_s } },
            u"World report on ageing and health"_s, 2015,
            { { Document::PublisherField, u"WHO"_s }, { Document::CityField, u"Geneva"_s } }),
    };
}

QString parentOf(const QString &dependentPath)
{
    QFile file(dependentPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype link = text.indexOf(u"rel=\"independent-parent\""_s);
    const qsizetype href = text.lastIndexOf(u"href=\""_s, link);
    const QString id = text.mid(href + 6, text.indexOf(u'"', href + 6) - href - 6);
    return stylesDirectory + id.section(u'/', -1) + u".csl"_s;
}

// A style showing only the short form of the journal title, which abbreviation lists give.
QString writeShortTitleStyle(const QString &directory)
{
    const QString path = directory + u"/short.csl"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"in-text\" "
               "version=\"1.0\"><info><title>Short</title><id>short</id></info>"
               "<citation><layout><text variable=\"container-title\" form=\"short\"/></layout>"
               "</citation><bibliography><layout><text variable=\"container-title\" "
               "form=\"short\"/></layout></bibliography></style>\n");
    return path;
}

// A list "Name" in the folder "kind" ("user" or "share") abbreviating "Journal of Physics" as
// "J. Phys.", made the store's current list, the short-title style beside it, and an article
// in that journal; null when a file cannot be written.
Document::Pointer abbreviatedJournalFixture(const QTemporaryDir &directory, const QString &kind,
    const QString &name, AbbreviationsStore *store, QString *style)
{
    if (!QDir().mkpath(directory.filePath(kind)))
        return {};
    QFile list(directory.filePath(kind + u'/' + name + u".txt"_s));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    list.write("Journal of Physics\tJ. Phys.\n");
    list.close();
    store->setListsDirectories(directory.filePath(u"user"_s), directory.filePath(u"share"_s));
    store->setCurrentList(name);
    *style = writeShortTitleStyle(directory.path());
    if (style->isEmpty())
        return {};
    return makeDocument(Document::JournalArticle, { { u"Ann"_s, u"Lee"_s } }, u"Ice"_s, 2001,
        { { Document::PublicationField, u"Journal of Physics"_s } });
}

// Real references as our BibTeX importer brings them into a library: entries of the .bib files
// shipped with TeX Live, with accents, particles, translators, editors and shared authors.
QList<Document::Pointer> realReferences()
{
    QFile file(QFINDTESTDATA("data/real-references.bib"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    BibtexImportPlugin plugin;
    return plugin.importDocuments(nullptr, &file);
}

// The references cited as a word-processor document cites them: two at a time with a locator,
// a prefix or a suffix, then the first again alone and with another page, the second without
// its author. The same clusters as citeproc-js takes them, with the ids the engine gives.
QList<CslEngine::Cluster> citedAsInADocument(
    const QList<Document::Pointer> &documents, QJsonObject *items, QJsonArray *clusterJson)
{
    const QList<QVariantMap> firstItems
        = { { { u"locator"_s, u"12"_s }, { u"label"_s, u"page"_s } },
              { { u"prefix"_s, u"see "_s } }, { { u"suffix"_s, u", for instance"_s } },
              { { u"locator"_s, u"3"_s }, { u"label"_s, u"chapter"_s } } };
    QList<CslEngine::Cluster> clusters;
    for (int i = 0; i < documents.size(); i += 2) {
        CslEngine::Cluster cluster;
        cluster.noteIndex = int(clusters.size()) + 1;
        cluster.items.append({ documents.at(i), firstItems.at((i / 2) % firstItems.size()) });
        if (i + 1 < documents.size())
            cluster.items.append({ documents.at(i + 1), {} });
        clusters.append(cluster);
    }
    clusters.append({ { { documents.first(), {} } }, int(clusters.size()) + 1 });
    clusters.append(
        { { { documents.first(), { { u"locator"_s, u"15-17"_s } } } }, int(clusters.size()) + 1 });
    clusters.append(
        { { { documents.at(1), { { u"suppress-author"_s, true } } } }, int(clusters.size()) + 1 });

    QHash<const Document *, int> numbers;
    int number = 0;
    for (int c = 0; c < clusters.size(); ++c) {
        QJsonArray citationItems;
        for (const CslEngine::CitationItem &cited : std::as_const(clusters.at(c).items)) {
            ++number;
            const int id = numbers.value(cited.document.data(), number);
            if (id == number) {
                numbers.insert(cited.document.data(), number);
                items->insert(u"ITEM-%1"_s.arg(id),
                    QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(
                        cited.document, u"ITEM-%1"_s.arg(id), true)));
            }
            QJsonObject item = QJsonObject::fromVariantMap(cited.properties);
            item.insert(u"id"_s, u"ITEM-%1"_s.arg(id));
            citationItems.append(item);
        }
        clusterJson->append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(c) },
            { u"citationItems"_s, citationItems },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, clusters.at(c).noteIndex } } } });
    }
    return clusters;
}

QStringList stringsOf(const QJsonValue &value)
{
    QStringList strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &text : array)
        strings.append(text.toString());
    return strings;
}

// What the engine returns for one document of citeproc's "each" answer.
QString expectedAlone(const QJsonObject &entry)
{
    return CslEngine::referenceText(stringsOf(entry.value(u"entries"_s)),
        entry.value(u"noBibliography"_s).toBool(), entry.value(u"hangingIndent"_s).toBool(),
        u"<p>"_s);
}

// A document formatted alone by the engine, with its number as citeproc gives one formatted alone:
// the engine marks the number's place for the lists that number their rows.
QString numberedAlone(QString text)
{
    return CitationNumbers::withNumber(text, 1);
}

// The ids the reference script gives the documents of a request, in their order.
QJsonArray itemIds(qsizetype count)
{
    QJsonArray ids;
    for (qsizetype i = 1; i <= count; ++i)
        ids.append(u"ITEM-%1"_s.arg(i));
    return ids;
}

// The collation the page sorts by: the program's locale, English for the C locale.
QString pageCollation()
{
    return QLocale().language() == QLocale::C ? u"en-US"_s : QLocale().bcp47Name();
}

// The styles the real references are formatted in, each a row of its own.
const QList<std::pair<const char *, QString>> &realReferenceStyles()
{
    static const QList<std::pair<const char *, QString>> styles {
        // notes, with ibid and short forms of later citations
        { "chicago notes", u"chicago-note-bibliography.csl"_s },
        { "chicago full notes", u"chicago-fullnote-bibliography.csl"_s },
        { "mhra notes", u"modern-humanities-research-association.csl"_s },
        { "oscola legal notes", u"oscola.csl"_s },
        { "no bibliography", u"bluebook-inline.csl"_s },
        { "french notes, series in parentheses", u"universite-libre-de-bruxelles-histoire.csl"_s },
        { "polish notes", u"uniwersytet-kardynala-stefana-wyszynskiego-w-warszawie-przypis.csl"_s },
        // numeric
        { "ieee", u"ieee.csl"_s },
        { "vancouver", u"vancouver.csl"_s },
        { "ama", u"american-medical-association.csl"_s },
        { "nature", u"nature.csl"_s },
        { "acs short journal titles", u"american-chemical-society.csl"_s },
        { "two blanks after the number", u"iso690-numeric-lt.csl"_s },
        { "number in a margin of its own", u"american-journal-of-climate-change.csl"_s },
        // author-date, with year suffixes for the same author and year
        { "apa", u"apa.csl"_s },
        { "chicago author-date", u"chicago-author-date.csl"_s },
        { "harvard cite them right", u"harvard-cite-them-right.csl"_s },
        { "elsevier harvard", u"elsevier-harvard.csl"_s },
        { "asa", u"american-sociological-association.csl"_s },
        // a repeated author replaced by a dash
        { "mla", u"modern-language-association.csl"_s },
        // languages other than English
        { "german", u"din-1505-2.csl"_s },
        { "russian", u"gost-r-7-0-5-2008.csl"_s },
        { "japanese", u"sist02.csl"_s },
        { "chinese", u"china-national-standard-gb-t-7714-2015-author-date.csl"_s },
        { "brazilian portuguese", u"associacao-brasileira-de-normas-tecnicas.csl"_s },
        { "french", u"iso690-author-date-fr-no-abstract.csl"_s },
        // dependent styles through their parents, one in a language its parent does not use
        { "harvard1", u"dependent/harvard1.csl"_s },
        { "dependent in British English", u"dependent/behavioral-ecology.csl"_s },
        { "dependent in German, parent in English", u"dependent/neuroforum.csl"_s },
    };
    return styles;
}

// The styles the small library is cited in, each a row of its own, with the styles whose
// engines the page builds first: their locales are parsed then and shared, and each formats a
// made-up reference of its own.
struct CitedRow
{
    const char *row;
    QString style;
    QStringList builtAhead;
};
const QList<CitedRow> &citedLibraryRows()
{
    static const QList<CitedRow> rows {
        { "apa", u"apa.csl"_s, {} },
        { "ieee", u"ieee.csl"_s, {} },
        { "chicago notes", u"chicago-note-bibliography.csl"_s, {} },
        { "nature", u"nature.csl"_s, {} },
        { "harvard1 through its parent", u"dependent/harvard1.csl"_s, {} },
        { "apa built ahead after chicago notes", u"apa.csl"_s,
            { u"chicago-note-bibliography.csl"_s, u"apa.csl"_s } },
        { "a German style after apa and a French one", u"chicago-author-date-de.csl"_s,
            { u"apa.csl"_s, u"annales.csl"_s } },
    };
    return rows;
}

// The styles each document of the small library is formatted alone in.
const QList<std::pair<const char *, QString>> &aloneStyles()
{
    static const QList<std::pair<const char *, QString>> styles {
        { "apa", u"apa.csl"_s },
        { "ieee", u"ieee.csl"_s },
        { "chicago notes", u"chicago-note-bibliography.csl"_s },
        { "modern language association", u"modern-language-association.csl"_s },
        { "a German style", u"chicago-author-date-de.csl"_s },
        { "a style without bibliography", u"bluebook-inline.csl"_s },
        { "given names told apart within one reference",
            u"journal-of-the-american-association-of-laboratory-animal-science.csl"_s },
    };
    return styles;
}

// The file of a style of the library's rows: a dependent one's parent.
QString citedStylePath(const QString &style)
{
    const QString path = stylesDirectory + style;
    return style.startsWith(u"dependent/"_s) ? parentOf(path) : path;
}

// Each document of the library cited once, the first with a page, and the same clusters as
// citeproc-js takes them.
QList<CslEngine::Cluster> citedOnce(
    const QList<Document::Pointer> &documents, QJsonArray *clusterJson)
{
    QList<CslEngine::Cluster> clusters;
    for (int i = 0; i < documents.size(); ++i) {
        CslEngine::Cluster cluster;
        cluster.noteIndex = i + 1;
        cluster.items.append({ documents.at(i), {} });
        if (i == 0)
            cluster.items.first().properties.insert(u"locator"_s, u"12"_s);
        clusters.append(cluster);
        QJsonObject item { { u"id"_s, u"ITEM-%1"_s.arg(i + 1) } };
        if (i == 0)
            item.insert(u"locator"_s, u"12"_s);
        clusterJson->append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(i) },
            { u"citationItems"_s, QJsonArray { item } },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, i + 1 } } } });
    }
    return clusters;
}

QJsonObject citedLibraryRequest(const QString &style)
{
    const QList<Document::Pointer> documents = library();
    QJsonArray clusterJson;
    citedOnce(documents, &clusterJson);
    return { { u"style"_s, CslEngine::readStyleText(citedStylePath(style), nullptr) },
        { u"items"_s,
            QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(documents, false)) },
        { u"clusters"_s, clusterJson } };
}

// The library with a reference that sorts by its title, and one whose names only their given
// names tell apart: the processor's work on its list of one reference shows in the entry.
QList<Document::Pointer> aloneDocuments()
{
    return library()
        + QList<Document::Pointer> {
              makeDocument(Document::JournalArticle,
                  { { u"John"_s, u"Smith"_s }, { u"Jane"_s, u"Smith"_s }, { u"Ann"_s, u"Lee"_s },
                      { u"Bo"_s, u"Berg"_s }, { u"Cy"_s, u"Dahl"_s }, { u"Di"_s, u"Eng"_s },
                      { u"Ed"_s, u"Fox"_s }, { u"Fay"_s, u"Gray"_s } },
                  u"Two of one family among eight"_s, 2001,
                  { { Document::PublicationField, u"Journal of Physics"_s },
                      { Document::PagesField, u"1-9"_s } }),
              makeDocument(Document::Book, {}, u"The anonymous book"_s, 1999,
                  { { Document::PublisherField, u"Anon Press"_s } }),
          };
}

QJsonObject aloneRequest(const QString &style)
{
    const QList<Document::Pointer> documents = aloneDocuments();
    return { { u"style"_s, CslEngine::readStyleText(stylesDirectory + style, nullptr) },
        { u"items"_s,
            QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(documents, false)) },
        { u"each"_s, itemIds(documents.size()) } };
}

// The names of the answers kept beside the test for the styles of the rows.
QString citedAnswerName(const QString &style)
{
    return QFileInfo(style).baseName();
}

QString aloneAnswerName(const QString &style)
{
    return QFileInfo(style).baseName() + u"-each"_s;
}

} // namespace

// What the citation engine formats, beside citeproc-js run by node on the same items: the
// engine must give what the plain processor gives. How the engine handles its runs is tested in
// tst_CslEngine.
class TestCslEngineFormatting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void formatsAsCiteprocDoes_data();
    void formatsAsCiteprocDoes();
    void eachDocumentAloneAsCiteprocDoes_data();
    void eachDocumentAloneAsCiteprocDoes();
    void sortsAsTheProcessorDoes_data();
    void sortsAsTheProcessorDoes();
    void numberedStyleListsInTheOrderGiven_data();
    void numberedStyleListsInTheOrderGiven();
    void styleWithQuotesAndBackslashesFormats();
    void localesThePageCannotReadAreSent();
    void missingDocumentGivesThePlaceholder();
    void styleWithoutBibliographyListsThePlaceholder();
    void documentCitedAgainIsOneReference();
    void decodesReferencesOnceKeepingMarkup_data();
    void decodesReferencesOnceKeepingMarkup();
    void hangingIndentBecomesParagraphs();
    void numberPlaceMarkedAlone_data();
    void numberPlaceMarkedAlone();
    void testRecordMatchesGoldenText();
    void pageOfADeletedEngineServesTheNextInItsOwnAbbreviations();
    void editedAbbreviationShowsInTheNextRun_data();
    void editedAbbreviationShowsInTheNextRun();
    // Last, so that node has answered its many requests by then.
    void realReferencesAsCiteprocFormatsThem_data();
    void realReferencesAsCiteprocFormatsThem();

private:
    // A style's file and language as the registry resolves it, and node's two requests for
    // the real references in it; no file when the style cannot be read.
    struct RealReferencesRequests
    {
        QString fileName;
        QString locale;
        QJsonObject each;
        QJsonObject cited;
    };
    RealReferencesRequests realReferencesRequests(
        const QString &style, const QList<Document::Pointer> &documents);

    // Starts node on every request of the rows, answered while the page formats.
    void askNode();
    // node's answer to the request of that name; empty when node is not installed or failed.
    QJsonObject nodeAnswer(const QString &name);
    // node's answer, or the answer node gave once, kept beside the test, when node is not
    // installed.
    QJsonObject referenceAnswer(const QString &name);

    // The installed styles as the program's registry reads them, read once.
    QTemporaryDir m_userStyles;
    std::unique_ptr<CslStyles> m_registry;
    // node running citeproc-js on every request, one answer a line in the order asked: one
    // process answers every row, as starting it took most of a row's time, and it answers
    // while the page formats.
    std::unique_ptr<QProcess> m_node;
    QStringList m_nodeRequestNames;
    QList<QJsonObject> m_nodeAnswers;
};

void TestCslEngineFormatting::initTestCase()
{
    if (!setUpEngineTests())
        QSKIP("the citeproc-js page is not installed (tools/setup-debian.sh)");
    m_registry = std::make_unique<CslStyles>(QStringList { stylesDirectory, m_userStyles.path() });
    askNode();
}

void TestCslEngineFormatting::cleanupTestCase()
{
    // Still running when only some of the tests ran.
    if (m_node && m_node->state() != QProcess::NotRunning) {
        m_node->kill();
        m_node->waitForFinished();
    }
}

void TestCslEngineFormatting::askNode()
{
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    if (node.isEmpty() || !QFile::exists(citeproc))
        return;
    QList<std::pair<QString, QJsonObject>> requests;
    for (const CitedRow &row : citedLibraryRows()) {
        const QString name = citedAnswerName(row.style);
        if (std::none_of(requests.cbegin(), requests.cend(),
                [&name](const auto &request) { return request.first == name; }))
            requests.append({ name, citedLibraryRequest(row.style) });
    }
    for (const auto &[row, style] : aloneStyles())
        requests.append({ aloneAnswerName(style), aloneRequest(style) });
    const QList<Document::Pointer> documents = realReferences();
    for (const auto &[row, style] : realReferenceStyles()) {
        const RealReferencesRequests real = realReferencesRequests(style, documents);
        if (real.fileName.isEmpty())
            continue;
        requests.append({ style + u"|each"_s, real.each });
        requests.append({ style + u"|cited"_s, real.cited });
    }

    m_node = std::make_unique<QProcess>();
    m_node->start(node,
        { QFINDTESTDATA("data/citeproc-reference.js"), citeproc, localesDirectory, u"--lines"_s });
    for (const auto &[name, request] : std::as_const(requests)) {
        m_nodeRequestNames.append(name);
        m_node->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    }
    m_node->closeWriteChannel();
}

QJsonObject TestCslEngineFormatting::nodeAnswer(const QString &name)
{
    const qsizetype index = m_nodeRequestNames.indexOf(name);
    if (!m_node || index < 0)
        return {};
    while (m_nodeAnswers.size() <= index) {
        if (m_node->canReadLine()) {
            const QByteArray line = m_node->readLine().trimmed();
            if (!line.isEmpty())
                m_nodeAnswers.append(QJsonDocument::fromJson(line).object());
        } else if (!m_node->waitForReadyRead(120000)) {
            qWarning() << "node failed" << m_node->readAllStandardError();
            return {};
        }
    }
    const QJsonObject answer = m_nodeAnswers.at(index);
    if (answer.contains(u"error"_s))
        qWarning() << "node failed on" << name << answer.value(u"error"_s).toString();
    return answer.contains(u"error"_s) ? QJsonObject() : answer;
}

QJsonObject TestCslEngineFormatting::referenceAnswer(const QString &name)
{
    const QString golden
        = QString::fromUtf8(QUILLERY_TEST_DATA_DIR) + u"/golden/"_s + name + u".json"_s;
    const QJsonObject answer = nodeAnswer(name);
    if (!answer.isEmpty()) {
        if (qEnvironmentVariableIsSet("QUILLERY_UPDATE_GOLDEN")) {
            QFile file(golden);
            if (file.open(QIODevice::WriteOnly))
                file.write(QJsonDocument(answer).toJson());
        }
        return answer;
    }
    QFile file(golden);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestCslEngineFormatting::formatsAsCiteprocDoes_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("builtAhead");
    for (const CitedRow &row : citedLibraryRows())
        QTest::newRow(row.row) << row.style << row.builtAhead;
}

void TestCslEngineFormatting::formatsAsCiteprocDoes()
{
    QFETCH(QString, style);
    QFETCH(QStringList, builtAhead);
    CslEngine engine(nullptr);
    engine.setShowAccess(false);
    QVERIFY2(engine.loadStyle(citedStylePath(style)), qPrintable(engine.errorMessage()));
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    for (const QString &ahead : std::as_const(builtAhead))
        QVERIFY(engine.prepareStyle(stylesDirectory + ahead));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), builtAhead.size(), 60000);
    for (const QList<QVariant> &answer : std::as_const(prepared))
        QCOMPARE(answer.at(1).toString(), QString());

    QJsonArray clusterJson;
    const QList<CslEngine::Cluster> clusters = citedOnce(library(), &clusterJson);
    const CslEngine::Result result = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));

    const QJsonObject reference = referenceAnswer(citedAnswerName(style));
    QVERIFY2(!reference.isEmpty(), "no reference answer");
    QStringList citations = stringsOf(reference.value(u"citations"_s));
    for (QString &citation : citations)
        citation = CslEngine::decodeCharacterReferences(citation);
    QCOMPARE(result.citations, citations);
    QCOMPARE(result.bibliography,
        CslEngine::bibliographyText(stringsOf(reference.value(u"entries"_s)),
            reference.value(u"hangingIndent"_s).toBool(), u"<p>"_s));
}

void TestCslEngineFormatting::eachDocumentAloneAsCiteprocDoes_data()
{
    QTest::addColumn<QString>("style");
    for (const auto &[row, style] : aloneStyles())
        QTest::newRow(row) << style;
}

void TestCslEngineFormatting::eachDocumentAloneAsCiteprocDoes()
{
    QFETCH(QString, style);
    CslEngine engine(nullptr);
    engine.setShowAccess(false);
    QVERIFY(engine.loadStyle(stylesDirectory + style));
    const QList<Document::Pointer> documents = aloneDocuments();
    const CslEngine::Result first = waitForRun(engine, engine.formatDocuments(documents));
    QVERIFY2(first.ok(), qPrintable(first.errorMessage));
    // The same ids stand for other documents in a later run.
    const QList<Document::Pointer> reversed(documents.crbegin(), documents.crend());
    const CslEngine::Result second = waitForRun(engine, engine.formatDocuments(reversed));
    QVERIFY2(second.ok(), qPrintable(second.errorMessage));

    const QJsonArray reference = referenceAnswer(aloneAnswerName(style)).value(u"each"_s).toArray();
    QCOMPARE(reference.size(), documents.size());
    for (int i = 0; i < documents.size(); ++i) {
        const QString expected = expectedAlone(reference.at(i).toObject());
        QCOMPARE(numberedAlone(first.citations.at(i)), expected);
        QCOMPARE(numberedAlone(second.citations.at(documents.size() - 1 - i)), expected);
    }
}

void TestCslEngineFormatting::sortsAsTheProcessorDoes_data()
{
    // Each document as its family name (none for a work without author) and title; the words,
    // each in one entry only, in the order the bibliography must list them.
    QTest::addColumn<QList<QStringList>>("documents");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("accented names by the locale")
        << QList<QStringList> { { u"Zoë"_s, u"Z"_s }, { u"Müller"_s, u"M"_s },
               { u"Ängström"_s, u"A"_s }, { u"Zeller"_s, u"Z2"_s }, { u"Adams"_s, u"A2"_s } }
        << QStringList { u"Adams"_s, u"Ängström"_s, u"Müller"_s, u"Zeller"_s, u"Zoë"_s };
    // As citeproc-js orders them by itself: numbers by value, punctuation and case passed over.
    QTest::newRow("titles with numbers, brackets and quotes")
        << QList<QStringList> { { QString(), u"[Untitled] report"_s },
               { QString(), u"10 Lives of dogs"_s }, { QString(), u"\u201CQuoted\u201D ravens"_s },
               { QString(), u"9 Lives of cats"_s }, { QString(), u"apple orchards"_s } }
        << QStringList { u"cats"_s, u"dogs"_s, u"orchards"_s, u"ravens"_s, u"report"_s };
}

void TestCslEngineFormatting::sortsAsTheProcessorDoes()
{
    QFETCH(const QList<QStringList>, documents);
    QFETCH(const QStringList, order);
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    CslEngine::Cluster cluster;
    int year = 2001;
    for (const QStringList &document : documents) {
        const QList<QStringList> authors = document.first().isEmpty()
            ? QList<QStringList> {}
            : QList<QStringList> { { u"E."_s, document.first() } };
        cluster.items.append(
            { makeDocument(Document::Book, authors, document.last(), year++), {} });
    }
    const CslEngine::Result result = waitForRun(engine, engine.formatClusters({ cluster }, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QList<qsizetype> positions;
    for (const QString &word : order) {
        positions.append(result.bibliography.indexOf(word));
        QVERIFY2(positions.last() >= 0, qPrintable(word + u" in "_s + result.bibliography));
    }
    QVERIFY2(std::is_sorted(positions.cbegin(), positions.cend()), qPrintable(result.bibliography));
}

void TestCslEngineFormatting::numberedStyleListsInTheOrderGiven_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("ieee") << u"ieee.csl"_s;
    QTest::newRow("vancouver") << u"vancouver.csl"_s;
}

// A copy of a selection numbers its references in the selection's order, past the ninth too.
void TestCslEngineFormatting::numberedStyleListsInTheOrderGiven()
{
    QFETCH(QString, style);
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + style));
    const QStringList families { u"Zhang"_s, u"Abe"_s, u"Müller"_s, u"Brown"_s, u"Ågren"_s,
        u"Lee"_s, u"Ñúñez"_s, u"Smith"_s, u"Çelik"_s, u"Kowalski"_s, u"Dvořák"_s, u"Baker"_s };
    CslEngine::Cluster cluster;
    for (int i = 0; i < families.size(); ++i) {
        const Document::Pointer document = makeDocument(Document::JournalArticle,
            { { u"Ann"_s, families.at(i) } }, u"Paper%1"_s.arg(QChar(u'a' + i)), 2024 - i);
        cluster.items.append({ document, {} });
    }
    const CslEngine::Result result
        = waitForRun(engine, engine.formatClusters({ cluster }, CslEngine::BibliographyOnly));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QList<qsizetype> positions;
    for (const QString &family : families) {
        positions.append(result.bibliography.indexOf(family));
        QVERIFY2(positions.last() >= 0, qPrintable(family + u" in "_s + result.bibliography));
    }
    QVERIFY2(std::is_sorted(positions.cbegin(), positions.cend()), qPrintable(result.bibliography));
}

void TestCslEngineFormatting::styleWithQuotesAndBackslashesFormats()
{
    for (const QString &file : { u"data/quotes-and-backslashes.csl"_s, u"data/bom.csl"_s }) {
        CslEngine engine(nullptr);
        QVERIFY(engine.loadStyle(QFINDTESTDATA(file)));
        const Document::Pointer document = makeDocument(Document::Book, {}, u"Walden"_s, 1854);
        const CslEngine::Result result
            = waitForRun(engine, engine.formatClusters({ { { { document, {} } }, 0 } }, {}));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QVERIFY2(result.citations.value(0).contains(u"Walden\\"_s),
            qPrintable(result.citations.value(0)));
        QVERIFY2(result.bibliography.contains(u"\\"_s), qPrintable(result.bibliography));
    }
}

void TestCslEngineFormatting::localesThePageCannotReadAreSent()
{
    // The page reads the locale files itself; a page that cannot gets their texts instead.
    QTemporaryDir directory;
    for (const QString &name : { u"en-US"_s, u"de-DE"_s })
        QVERIFY(QFile::copy(localesDirectory + u"/locales-"_s + name + u".xml"_s,
            directory.filePath(u"locales-"_s + name + u".xml"_s)));
    CslEngine::setLocalesDirectory(directory.path());
    const auto restore = qScopeGuard([] { CslEngine::setLocalesDirectory(localesDirectory); });
    const Document::Pointer document = makeDocument(Document::BookSection,
        { { u"Hans"_s, u"Müller"_s } }, u"Über Kristalle"_s, 2001,
        { { Document::EditorsField,
            QVariant::fromValue(QList<QStringList> { { u"Vincent"_s, u"van Gogh"_s } }) } });
    const QString style = stylesDirectory + u"chicago-author-date-de.csl"_s;
    QString expected;
    for (const bool readable : { true, false }) {
        if (!readable) {
            // The engine has read the texts; the file is gone when a new page asks for it.
            QVERIFY(QFile::remove(directory.filePath(u"locales-de-DE.xml"_s)));
        }
        CslEngine engine(nullptr);
        QVERIFY(engine.loadStyle(style));
        const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QVERIFY2(result.citations.value(0).contains(u"hg. von Vincent van Gogh"_s),
            qPrintable(result.citations.value(0)));
        if (readable)
            expected = result.citations.value(0);
        QCOMPARE(result.citations.value(0), expected);
    }
}

void TestCslEngineFormatting::missingDocumentGivesThePlaceholder()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const CslEngine::Result result = waitForRun(
        engine, engine.formatClusters({ { { { document, {} } }, 0 }, { { { {}, {} } }, 0 } }, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 2);
    QVERIFY(result.citations.at(0).contains(u"Thoreau"_s));
    QCOMPARE(result.citations.at(1), u"{Document not in library}"_s);
}

// Such a style lists its citations as the bibliography: the missing document's entry is the
// placeholder too, not the processor's citation of the made-up record.
void TestCslEngineFormatting::styleWithoutBibliographyListsThePlaceholder()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"bluebook-inline.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const CslEngine::Result result = waitForRun(engine,
        engine.formatClusters({ { { { document, {} } }, 0 }, { { { {}, {} } }, 0 } }, {}, u"\n"_s));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 2);
    const QStringList entries = result.bibliography.split(u"\n"_s);
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries.at(0).contains(u"Thoreau"_s), qPrintable(entries.at(0)));
    QCOMPARE(entries.at(1), u"{Document not in library}"_s);
}

void TestCslEngineFormatting::documentCitedAgainIsOneReference()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const Document::Pointer walden
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const Document::Pointer nature
        = makeDocument(Document::Book, { { u"Ralph"_s, u"Emerson"_s } }, u"Nature"_s, 1836);
    const QList<CslEngine::Cluster> clusters { { { { walden, {} } }, 0 }, { { { nature, {} } }, 0 },
        { { { walden, {} } }, 0 } };
    const CslEngine::Result cited = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(cited.ok(), qPrintable(cited.errorMessage));
    QCOMPARE(cited.citations.size(), 3);
    QCOMPARE(cited.citations.at(2), cited.citations.at(0));
    QVERIFY(cited.citations.at(1) != cited.citations.at(0));
    const CslEngine::Result listed
        = waitForRun(engine, engine.formatClusters(clusters, CslEngine::BibliographyOnly));
    QVERIFY2(listed.ok(), qPrintable(listed.errorMessage));
    QCOMPARE(listed.bibliography.count(u"Walden"_s), 1);
    QCOMPARE(listed.bibliography.count(u"Nature"_s), 1);
}

void TestCslEngineFormatting::decodesReferencesOnceKeepingMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("quote mark") << u"O&#8217;Brien"_s << u"O\u2019Brien"_s;
    QTest::newRow("once only") << u"&#38;#51;"_s << u"&#38;#51;"_s;
    QTest::newRow("markup stays encoded")
        << u"a &#60;b&#62; &#38; c"_s << u"a &#60;b&#62; &#38; c"_s;
    QTest::newRow("none") << u"plain"_s << u"plain"_s;
}

void TestCslEngineFormatting::decodesReferencesOnceKeepingMarkup()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(CslEngine::decodeCharacterReferences(text), decoded);
}

void TestCslEngineFormatting::hangingIndentBecomesParagraphs()
{
    const QString p24 = u"<p style='margin-left:24pt;text-indent:-24.0pt'>"_s;
    QCOMPARE(CslEngine::rewriteBibliographyMarkers(
                 JSCitations::bibliography({ u"A"_s, u"B"_s }, true, u"<p>"_s)),
        p24 + u"A</p>"_s + p24 + u"B</p>"_s);
    QCOMPARE(CslEngine::rewriteBibliographyMarkers(u"A<p>B"_s), u"A<p>B"_s);
}

void TestCslEngineFormatting::numberPlaceMarkedAlone_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("number and text alike") << u"ieee.csl"_s;
    QTest::newRow("a blank kept after the number") << u"iso690-numeric-lt.csl"_s;
    QTest::newRow("a blank kept after the number's margin")
        << u"american-journal-of-climate-change.csl"_s;
}

void TestCslEngineFormatting::numberPlaceMarkedAlone()
{
    // The lists and copies put each document's own number in the place marked.
    QFETCH(QString, style);
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + style));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments(aloneDocuments()));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    for (const QString &text : result.citations)
        QVERIFY2(text.contains(CitationNumbers::placeholder()), qPrintable(text));
}

void TestCslEngineFormatting::testRecordMatchesGoldenText()
{
    const QString json = DocumentToCiteprocJson::serialize(QVariantMap {
        { u"ITEM-1"_s, QVariantMap { { u"id"_s, u"ITEM-1"_s }, { u"title"_s, u"A"_s } } },
        { u"ITEM-2"_s, QVariantMap { { u"id"_s, u"ITEM-2"_s }, { u"title"_s, u"B"_s } } } });
    const QStringList record = CslEngine::citeprocTestRecord(u"<style/>"_s, json,
        { u"{\"citationId\": \"CITATION-0\"}"_s, u"{\"citationId\": \"CITATION-1\"}"_s });
    QFile golden(QFINDTESTDATA("data/test-record.txt"));
    const QString text = record.join(u"\n--\n"_s);
    if (qEnvironmentVariableIsSet("QUILLERY_UPDATE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(text.toUtf8() + '\n');
        golden.close();
    }
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(text, QString::fromUtf8(golden.readAll()).chopped(1));
    QCOMPARE(CslEngine::citeprocTestRecord({}, {}, {}).at(13), u"[\n\n]"_s);
}

void TestCslEngineFormatting::pageOfADeletedEngineServesTheNextInItsOwnAbbreviations()
{
    QTemporaryDir directory;
    AbbreviationsStore store;
    QString style;
    const Document::Pointer document
        = abbreviatedJournalFixture(directory, u"share"_s, u"Default"_s, &store, &style);
    QVERIFY(document);

    auto *first = new CslEngine(&store);
    QVERIFY(first->loadStyle(style));
    const CslEngine::Result abbreviated = waitForRun(*first, first->formatDocuments({ document }));
    QVERIFY2(abbreviated.citations.value(0).contains(u"J. Phys."_s),
        qPrintable(abbreviated.citations.value(0) + abbreviated.errorMessage));
    delete first;

    // The loaded page is taken over at once; the processor's engines built for the first
    // engine's abbreviations are not.
    CslEngine second(nullptr);
    QVERIFY(second.loadStyle(style));
    QCOMPARE(second.engineLoadedStatus(), int(CslEngine::Loaded));
    const CslEngine::Result full = waitForRun(second, second.formatDocuments({ document }));
    QVERIFY2(full.citations.value(0).contains(u"Journal of Physics"_s),
        qPrintable(full.citations.value(0) + full.errorMessage));
}

void TestCslEngineFormatting::editedAbbreviationShowsInTheNextRun_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("changed") << u"Phys. J."_s << u"Phys. J."_s;
    QTest::newRow("removed") << QString() << u"Journal of Physics"_s;
}

void TestCslEngineFormatting::editedAbbreviationShowsInTheNextRun()
{
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    QTemporaryDir directory;
    // A list of the user's own: an abbreviation taken out of it leaves none.
    AbbreviationsStore store;
    QString style;
    const Document::Pointer document
        = abbreviatedJournalFixture(directory, u"user"_s, u"Mine"_s, &store, &style);
    QVERIFY(document);

    CslEngine engine(&store);
    QVERIFY(engine.loadStyle(style));
    const CslEngine::Result before = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(before.citations.value(0).contains(u"J. Phys."_s),
        qPrintable(before.citations.value(0) + before.errorMessage));

    // The page keeps its engine for the style: the next run must not answer from what the
    // engine looked up before the edit.
    QVERIFY(store.setUserEdit(u"Journal of Physics"_s, edit, u"Mine"_s));
    QCOMPARE(store.abbreviationOrPublication(u"Journal of Physics"_s), expected);
    const CslEngine::Result after = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(after.citations.value(0).contains(expected),
        qPrintable(after.citations.value(0) + after.errorMessage));
    QVERIFY2(
        !after.citations.value(0).contains(u"J. Phys."_s), qPrintable(after.citations.value(0)));
}

void TestCslEngineFormatting::realReferencesAsCiteprocFormatsThem_data()
{
    QTest::addColumn<QString>("style");
    for (const auto &[row, style] : realReferenceStyles())
        QTest::newRow(row) << style;
}

TestCslEngineFormatting::RealReferencesRequests TestCslEngineFormatting::realReferencesRequests(
    const QString &style, const QList<Document::Pointer> &documents)
{
    QFile file(stylesDirectory + style);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto info = CslStyles::parseStyleInfo(file.readAll());
    const auto resolved = info ? m_registry->resolveAlias(info->id) : std::nullopt;
    if (!resolved)
        return {};
    QJsonObject items;
    QJsonArray clusterJson;
    citedAsInADocument(documents, &items, &clusterJson);

    RealReferencesRequests requests { resolved->fileName, resolved->locale, {}, {} };
    QJsonObject request { { u"style"_s, CslEngine::readStyleText(resolved->fileName, nullptr) },
        { u"collation"_s, pageCollation() } };
    if (!resolved->locale.isEmpty())
        request.insert(u"lang"_s, resolved->locale);
    requests.each = request;
    requests.each.insert(
        u"items"_s, QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(documents, true)));
    requests.each.insert(u"each"_s, itemIds(documents.size()));
    requests.cited = request;
    requests.cited.insert(u"items"_s, items);
    requests.cited.insert(u"clusters"_s, clusterJson);
    return requests;
}

void TestCslEngineFormatting::realReferencesAsCiteprocFormatsThem()
{
    // Each reference alone, as the citation layout asks, and cited in clusters followed by the
    // bibliography, as the word-processor plug-ins ask; a dependent style formats through its
    // parent in its own language, as the style registry resolves it.
    QFETCH(QString, style);
    if (!m_node)
        QSKIP("node is not installed");
    const QList<Document::Pointer> documents = realReferences();
    QVERIFY(documents.size() > 2);
    const RealReferencesRequests requests = realReferencesRequests(style, documents);
    QVERIFY2(!requests.fileName.isEmpty(), qPrintable(style));

    CslEngine engine(nullptr);
    engine.setShowAccess(true);
    QVERIFY2(
        engine.loadStyle(requests.fileName, requests.locale), qPrintable(engine.errorMessage()));
    QJsonObject items;
    QJsonArray clusterJson;
    const QList<CslEngine::Cluster> clusters = citedAsInADocument(documents, &items, &clusterJson);
    const CslEngine::Result alone = waitForRun(engine, engine.formatDocuments(documents));
    QVERIFY2(alone.ok(), qPrintable(alone.errorMessage));
    const CslEngine::Result cited = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(cited.ok(), qPrintable(cited.errorMessage));
    // The page keeps the style's engine: the same again after the citations.
    const CslEngine::Result aloneAgain = waitForRun(engine, engine.formatDocuments(documents));
    QVERIFY2(aloneAgain.ok(), qPrintable(aloneAgain.errorMessage));

    const QJsonObject eachAnswers = nodeAnswer(style + u"|each"_s);
    const QJsonObject clustersAnswer = nodeAnswer(style + u"|cited"_s);
    QVERIFY2(!eachAnswers.isEmpty() && !clustersAnswer.isEmpty(), "no answer from node");
    const QJsonArray eachAnswer = eachAnswers.value(u"each"_s).toArray();
    QCOMPARE(eachAnswer.size(), documents.size());
    for (int i = 0; i < documents.size(); ++i) {
        const QString expected = expectedAlone(eachAnswer.at(i).toObject());
        QCOMPARE(numberedAlone(alone.citations.value(i)), expected);
        QCOMPARE(numberedAlone(aloneAgain.citations.value(i)), expected);
    }

    const QStringList citations = stringsOf(clustersAnswer.value(u"citations"_s));
    QCOMPARE(cited.citations.size(), citations.size());
    for (int i = 0; i < citations.size(); ++i)
        QCOMPARE(cited.citations.at(i), CslEngine::decodeCharacterReferences(citations.at(i)));
    // A style without bibliography lists its citations.
    QCOMPARE(cited.bibliography,
        CslEngine::bibliographyText(clustersAnswer.value(u"hasBibliography"_s).toBool()
                ? stringsOf(clustersAnswer.value(u"entries"_s))
                : citations,
            clustersAnswer.value(u"hangingIndent"_s).toBool(), u"<p>"_s));
}

QTEST_MAIN(TestCslEngineFormatting)
#include "tst_CslEngineFormatting.moc"
