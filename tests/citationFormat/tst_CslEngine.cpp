#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <citationFormat/JSCitations.h>

#include <importExport/BibtexImportPlugin.h>

#include <localData/AbbreviationsStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString stylesDirectory = u"/usr/share/citation-style-language/styles/"_s;
const QString localesDirectory = u"/usr/share/citation-style-language/locales"_s;

Document::Pointer makeDocument(Document::Type type, const QList<QStringList> &authors,
    const QString &title, int year, const QHash<Document::Field, QVariant> &fields = {})
{
    Document::Pointer document = Document::create();
    document->setType(type);
    document->setAuthors(authors);
    document->setFieldValue(Document::TitleField, title);
    if (year)
        document->setYear(year);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        document->setFieldValue(it.key(), it.value());
    return document;
}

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

// The engine's answer for each document alone, or its citations and bibliography.
CslEngine::Result waitForRun(CslEngine &engine, int runId)
{
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    for (int round = 0; round < 200; ++round) {
        for (const QList<QVariant> &arguments : std::as_const(finished)) {
            const auto result = arguments.at(0).value<CslEngine::Result>();
            if (result.runId == runId)
                return result;
        }
        finished.wait(1000);
    }
    CslEngine::Result none;
    none.errorMessage = u"no answer"_s;
    return none;
}

// What citeproc-js gives for the same request run by node directly, or the answer node gave
// once, kept beside the test, when node is not installed.
QJsonObject referenceAnswer(const QString &name, const QJsonObject &request)
{
    const QString golden
        = QString::fromUtf8(QUILLERY_TEST_DATA_DIR) + u"/golden/"_s + name + u".json"_s;
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    if (!node.isEmpty() && QFile::exists(citeproc)) {
        QProcess process;
        process.start(
            node, { QFINDTESTDATA("data/citeproc-reference.js"), citeproc, localesDirectory });
        process.write(QJsonDocument(request).toJson());
        process.closeWriteChannel();
        if (process.waitForFinished(60000) && process.exitCode() == 0) {
            const QByteArray answer = process.readAllStandardOutput();
            if (qEnvironmentVariableIsSet("QUILLERY_UPDATE_GOLDEN")) {
                QFile file(golden);
                if (file.open(QIODevice::WriteOnly))
                    file.write(answer);
            }
            return QJsonDocument::fromJson(answer).object();
        }
        qWarning() << "node failed" << process.readAllStandardError();
    }
    QFile file(golden);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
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

// A small style whose references are the title after the style's own mark.
QString writeMarkedStyle(const QString &directory, const QString &mark)
{
    const QString path = directory + u"/marked-"_s + mark + u".csl"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QString layout
        = u"<layout><text variable=\"title\" prefix=\"%1:\"/></layout>"_s.arg(mark);
    file.write(
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<style xmlns=\"http://purl.org/net/xbiblio/csl\" class=\"in-text\" version=\"1.0\">"
        "<info><title>Marked %1</title><id>marked-%1</id></info>"
        "<citation>%2</citation><bibliography>%2</bibliography></style>\n"_s.arg(mark, layout)
            .toUtf8());
    return path;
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

// node running citeproc-js directly on each request, one answer a request; empty when node
// is not installed or did not answer them all.
QList<QJsonObject> nodeAnswers(const QList<QJsonObject> &requests)
{
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString citeproc
        = Locations::findDirectory(u"citeproc-js"_s) + u"/citeproc_commonjs.js"_s;
    if (node.isEmpty() || !QFile::exists(citeproc))
        return {};
    QProcess process;
    process.start(node,
        { QFINDTESTDATA("data/citeproc-reference.js"), citeproc, localesDirectory, u"--lines"_s });
    for (const QJsonObject &request : requests)
        process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << "node failed" << process.readAllStandardError();
        return {};
    }
    QList<QJsonObject> answers;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.trimmed().isEmpty())
            answers.append(QJsonDocument::fromJson(line).object());
    }
    return answers.size() == requests.size() ? answers : QList<QJsonObject>();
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
} // namespace

class TestCslEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formatsAsCiteprocDoes_data();
    void formatsAsCiteprocDoes();
    void eachDocumentAloneAsCiteprocDoes_data();
    void eachDocumentAloneAsCiteprocDoes();
    void realReferencesAsCiteprocFormatsThem_data();
    void realReferencesAsCiteprocFormatsThem();
    void sortsAsTheProcessorDoes_data();
    void sortsAsTheProcessorDoes();
    void largeRequestCrossesInParts();
    void largeRequestWaitingForABusyPoolIsNotTimedOut();
    void largeAnswerCrossesInPartsKeepingSurrogatePairs();
    void requestTextSplitsIntoParts_data();
    void requestTextSplitsIntoParts();
    void styleWithQuotesAndBackslashesFormats();
    void localesThePageCannotReadAreSent();
    void failedRunDoesNotBlockLaterRuns();
    void documentTheProcessorFailsOnCostsOnlyItsRow();
    void engineBuiltAheadFormatsAfterItsWarmUpFailed();
    void unansweredRunFailsAndThePageIsMadeAnew();
    void stylesTakenInTurnEachFormatInTheirOwn();
    void formattingGoesBeforeStylesPreparedAhead();
    void cancelledRunIsNeverAnswered();
    void withdrawnBuildAheadIsNeverAnswered();
    void engineThePageLetGoIsBuiltAheadAgain();
    void onlyTheLatestStyleAboutToBeChosenWaits();
    void freshInstallsMenuStylesAreBuiltAheadAfterTheFirstScreen();
    void missingDocumentGivesThePlaceholder();
    void styleWithoutBibliographyListsThePlaceholder();
    void documentCitedAgainIsOneReference();
    void manyDocumentsConvertedInSlices();
    void decodesReferencesOnceKeepingMarkup_data();
    void decodesReferencesOnceKeepingMarkup();
    void hangingIndentBecomesParagraphs();
    void testRecordMatchesGoldenText();
    void enginesDeletedWhileRunsAreUnderWay_data();
    void enginesDeletedWhileRunsAreUnderWay();
    void pageOfADeletedEngineServesTheNextInItsOwnAbbreviations();
    void editedAbbreviationShowsInTheNextRun_data();
    void editedAbbreviationShowsInTheNextRun();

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
    RealReferencesRequests realReferencesRequests(const QString &style);

    // The installed styles as the program's registry reads them, read once.
    QTemporaryDir m_userStyles;
    std::unique_ptr<CslStyles> m_registry;
    // What node answered for each style of realReferenceStyles(), the references alone and then
    // cited: one node process answers every row, as starting it took most of a row's time.
    QHash<QString, QList<QJsonObject>> m_nodeAnswers;
    bool m_nodeAsked = false;
};

void TestCslEngine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(localesDirectory);
    if (Locations::findDirectory(u"citeproc-js"_s).isEmpty())
        QSKIP("the citeproc-js page is not installed (tools/setup-debian.sh)");
}

void TestCslEngine::formatsAsCiteprocDoes_data()
{
    QTest::addColumn<QString>("style");
    // Styles whose engines the page builds first: their locales are parsed then and shared, and
    // each formats a made-up reference of its own.
    QTest::addColumn<QStringList>("builtAhead");
    QTest::newRow("apa") << u"apa.csl"_s << QStringList();
    QTest::newRow("ieee") << u"ieee.csl"_s << QStringList();
    QTest::newRow("chicago notes") << u"chicago-note-bibliography.csl"_s << QStringList();
    QTest::newRow("nature") << u"nature.csl"_s << QStringList();
    QTest::newRow("harvard1 through its parent") << u"dependent/harvard1.csl"_s << QStringList();
    QTest::newRow("apa built ahead after chicago notes")
        << u"apa.csl"_s << QStringList { u"chicago-note-bibliography.csl"_s, u"apa.csl"_s };
    QTest::newRow("a German style after apa and a French one")
        << u"chicago-author-date-de.csl"_s << QStringList { u"apa.csl"_s, u"annales.csl"_s };
}

void TestCslEngine::formatsAsCiteprocDoes()
{
    QFETCH(QString, style);
    QFETCH(QStringList, builtAhead);
    QString path = stylesDirectory + style;
    if (style.startsWith(u"dependent/"_s))
        path = parentOf(path);
    CslEngine engine(nullptr);
    engine.setShowAccess(false);
    QVERIFY2(engine.loadStyle(path), qPrintable(engine.errorMessage()));
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    for (const QString &ahead : std::as_const(builtAhead))
        QVERIFY(engine.prepareStyle(stylesDirectory + ahead));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), builtAhead.size(), 60000);
    for (const QList<QVariant> &answer : std::as_const(prepared))
        QCOMPARE(answer.at(1).toString(), QString());

    const QList<Document::Pointer> documents = library();
    QList<CslEngine::Cluster> clusters;
    QJsonArray clusterJson;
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
        clusterJson.append(QJsonObject { { u"citationID"_s, u"CITATION-%1"_s.arg(i) },
            { u"citationItems"_s, QJsonArray { item } },
            { u"properties"_s, QJsonObject { { u"noteIndex"_s, i + 1 } } } });
    }
    const CslEngine::Result result = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));

    const QJsonObject request { { u"style"_s, CslEngine::readStyleText(path, nullptr) },
        { u"items"_s,
            QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(documents, false)) },
        { u"clusters"_s, clusterJson } };
    const QJsonObject reference = referenceAnswer(QFileInfo(style).baseName(), request);
    QVERIFY2(!reference.isEmpty(), "no reference answer");
    QStringList citations = stringsOf(reference.value(u"citations"_s));
    for (QString &citation : citations)
        citation = CslEngine::decodeCharacterReferences(citation);
    QCOMPARE(result.citations, citations);
    QCOMPARE(result.bibliography,
        CslEngine::bibliographyText(stringsOf(reference.value(u"entries"_s)),
            reference.value(u"hangingIndent"_s).toBool(), u"<p>"_s));
}

void TestCslEngine::eachDocumentAloneAsCiteprocDoes_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("apa") << u"apa.csl"_s;
    QTest::newRow("ieee") << u"ieee.csl"_s;
    QTest::newRow("chicago notes") << u"chicago-note-bibliography.csl"_s;
    QTest::newRow("modern language association") << u"modern-language-association.csl"_s;
    QTest::newRow("a German style") << u"chicago-author-date-de.csl"_s;
    QTest::newRow("a style without bibliography") << u"bluebook-inline.csl"_s;
    QTest::newRow("given names told apart within one reference")
        << u"journal-of-the-american-association-of-laboratory-animal-science.csl"_s;
}

void TestCslEngine::eachDocumentAloneAsCiteprocDoes()
{
    // Also a reference that sorts by its title, and one whose names only their given names tell
    // apart: the processor's work on its list of one reference shows in the entry.
    QFETCH(QString, style);
    const QString path = stylesDirectory + style;
    CslEngine engine(nullptr);
    engine.setShowAccess(false);
    QVERIFY(engine.loadStyle(path));
    const QList<Document::Pointer> documents = library()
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
    const CslEngine::Result first = waitForRun(engine, engine.formatDocuments(documents));
    QVERIFY2(first.ok(), qPrintable(first.errorMessage));
    // The same ids stand for other documents in a later run.
    const QList<Document::Pointer> reversed(documents.crbegin(), documents.crend());
    const CslEngine::Result second = waitForRun(engine, engine.formatDocuments(reversed));
    QVERIFY2(second.ok(), qPrintable(second.errorMessage));

    const QJsonObject request { { u"style"_s, CslEngine::readStyleText(path, nullptr) },
        { u"items"_s,
            QJsonObject::fromVariantMap(DocumentToCiteprocJson::convert(documents, false)) },
        { u"each"_s, itemIds(documents.size()) } };
    const QJsonArray reference = referenceAnswer(QFileInfo(style).baseName() + u"-each"_s, request)
                                     .value(u"each"_s)
                                     .toArray();
    QCOMPARE(reference.size(), documents.size());
    for (int i = 0; i < documents.size(); ++i) {
        const QString expected = expectedAlone(reference.at(i).toObject());
        QCOMPARE(first.citations.at(i), expected);
        QCOMPARE(second.citations.at(documents.size() - 1 - i), expected);
    }
}

void TestCslEngine::realReferencesAsCiteprocFormatsThem_data()
{
    QTest::addColumn<QString>("style");
    for (const auto &[row, style] : realReferenceStyles())
        QTest::newRow(row) << style;
}

TestCslEngine::RealReferencesRequests TestCslEngine::realReferencesRequests(const QString &style)
{
    if (!m_registry)
        m_registry
            = std::make_unique<CslStyles>(QStringList { stylesDirectory, m_userStyles.path() });
    QFile file(stylesDirectory + style);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto info = CslStyles::parseStyleInfo(file.readAll());
    const auto resolved = info ? m_registry->resolveAlias(info->id) : std::nullopt;
    if (!resolved)
        return {};
    const QList<Document::Pointer> documents = realReferences();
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

void TestCslEngine::realReferencesAsCiteprocFormatsThem()
{
    // Each reference alone, as the citation layout asks, and cited in clusters followed by the
    // bibliography, as the word-processor plug-ins ask; a dependent style formats through its
    // parent in its own language, as the style registry resolves it.
    QFETCH(QString, style);
    if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
        QSKIP("node is not installed");
    const RealReferencesRequests requests = realReferencesRequests(style);
    QVERIFY2(!requests.fileName.isEmpty(), qPrintable(style));
    const QList<Document::Pointer> documents = realReferences();
    QVERIFY(documents.size() > 2);

    if (!m_nodeAsked) {
        m_nodeAsked = true;
        QStringList styles;
        QList<QJsonObject> all;
        for (const auto &[row, other] : realReferenceStyles()) {
            const RealReferencesRequests otherRequests = realReferencesRequests(other);
            if (otherRequests.fileName.isEmpty())
                continue;
            styles.append(other);
            all << otherRequests.each << otherRequests.cited;
        }
        const QList<QJsonObject> answers = nodeAnswers(all);
        for (qsizetype i = 0; i < styles.size() && 2 * i + 1 < answers.size(); ++i)
            m_nodeAnswers.insert(styles.at(i), answers.mid(2 * i, 2));
    }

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

    const QList<QJsonObject> answers = m_nodeAnswers.value(style);
    QCOMPARE(answers.size(), 2);
    const QJsonArray eachAnswer = answers.at(0).value(u"each"_s).toArray();
    QCOMPARE(eachAnswer.size(), documents.size());
    for (int i = 0; i < documents.size(); ++i) {
        const QString expected = expectedAlone(eachAnswer.at(i).toObject());
        QCOMPARE(alone.citations.value(i), expected);
        QCOMPARE(aloneAgain.citations.value(i), expected);
    }

    const QJsonObject &clustersAnswer = answers.at(1);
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

void TestCslEngine::sortsAsTheProcessorDoes_data()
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

void TestCslEngine::sortsAsTheProcessorDoes()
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

void TestCslEngine::largeRequestCrossesInParts()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy parts(bridge, &JSCitations::runRequestPart);
    // Long titles make a request several parts long; the last author's name is not ASCII.
    constexpr int Count = 150;
    CslEngine::Cluster cluster;
    for (int i = 0; i < Count; ++i) {
        const QString author
            = i == Count - 1 ? u"Ängström"_s : u"Author%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        const QString title = u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0')) + QString(1200, u'w');
        cluster.items.append(
            { makeDocument(Document::Book, { { u"A."_s, author } }, title, 1900 + i), {} });
    }
    const CslEngine::Result result
        = waitForRun(engine, engine.formatClusters({ cluster }, CslEngine::BibliographyOnly));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY(parts.count() >= 1);
    qsizetype last = -1;
    for (int i = 0; i < Count - 1; ++i) {
        const qsizetype at
            = result.bibliography.indexOf(u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY2(at > last, qPrintable(u"title %1"_s.arg(i)));
        last = at;
    }
    // The entry of the last document sorts first, its name intact.
    const qsizetype named = result.bibliography.indexOf(u"Ängström"_s);
    QVERIFY2(named >= 0, qPrintable(result.bibliography.left(400)));
    QVERIFY(named < result.bibliography.indexOf(u"Author000"_s));

    // A small request after it crosses at once, and parts of the large one are not taken for it.
    parts.clear();
    const CslEngine::Result small = waitForRun(
        engine, engine.formatClusters({ { { { cluster.items.first().document, {} } }, 0 } }, {}));
    QVERIFY2(small.ok(), qPrintable(small.errorMessage));
    QVERIFY(parts.isEmpty());
    QVERIFY(small.bibliography.contains(u"Title 000"_s));
    QVERIFY(!small.bibliography.contains(u"Title 001"_s));
}

// The answer to many documents crosses in parts and is read on a worker; a pair of surrogates
// where a part ends stays whole.
void TestCslEngine::largeAnswerCrossesInPartsKeepingSurrogatePairs()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy answers(bridge, &JSCitations::runAnswered);
    const QString titleText = QString::fromUcs4(U"\U0001D504").repeated(600);
    constexpr int Count = 150;
    bool pairEndsAPart = false;
    // One character more in the first title moves every later pair by one place.
    for (int shift = 0; shift < 2; ++shift) {
        CslEngine::Cluster cluster;
        QStringList titles;
        for (int i = 0; i < Count; ++i) {
            titles.append(u"Title %1 "_s.arg(i, 3, 10, QLatin1Char('0'))
                + QString(i == 0 ? shift : 0, u'x') + titleText);
            cluster.items.append(
                { makeDocument(Document::Book,
                      { { u"A."_s, u"Author%1"_s.arg(i, 3, 10, QLatin1Char('0')) } }, titles.last(),
                      1900 + i),
                    {} });
        }
        answers.clear();
        const CslEngine::Result result
            = waitForRun(engine, engine.formatClusters({ cluster }, CslEngine::BibliographyOnly));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(answers.size(), 1);
        const QStringList parts = answers.first().at(1).toStringList();
        QVERIFY(parts.size() >= 2);
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            QVERIFY(!parts.at(i).back().isHighSurrogate());
            pairEndsAPart = pairEndsAPart || parts.at(i).back().isLowSurrogate();
        }
        for (const QString &title : std::as_const(titles))
            QVERIFY2(result.bibliography.contains(title), qPrintable(title.left(12)));
        QVERIFY(!result.bibliography.contains(QChar(QChar::ReplacementCharacter)));
    }
    QVERIFY(pairEndsAPart);
}

// A large request's text is not held up by other work on the shared pool, and the page's time
// to answer starts when the request has gone, not while its text waits to be written.
void TestCslEngine::largeRequestWaitingForABusyPoolIsNotTimedOut()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    QList<Document::Pointer> documents;
    for (int i = 0; i < 60; ++i)
        documents.append(makeDocument(Document::Book, { { u"A."_s, u"Author"_s } },
            u"Title %1"_s.arg(i, 3, 10, QLatin1Char('0')), 1900 + i));
    QVERIFY(waitForRun(engine, engine.formatDocuments(documents.first(1))).ok());
    auto *bridge = engine.findChild<JSCitations *>();
    QVERIFY(bridge);
    QSignalSpy sent(bridge, &JSCitations::requestSent);
    QSignalSpy finished(&engine, &CslEngine::runFinished);

    // Each of the pool's threads held until the scope ends.
    const auto hold = [](QThreadPool *pool) {
        const int threads = pool->maxThreadCount();
        const auto gate = std::make_shared<QSemaphore>();
        for (int i = 0; i < threads; ++i)
            pool->start([gate] { gate->acquire(); });
        return qScopeGuard([gate, threads] { gate->release(threads); });
    };
    {
        const auto shared = hold(QThreadPool::globalInstance());
        engine.formatDocuments(documents);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        const auto result = finished.first().at(0).value<CslEngine::Result>();
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(result.citations.size(), 60);
    }

    sent.clear();
    finished.clear();
    int runId = 0;
    {
        const auto own = hold(JSCitations::requestTextPool());
        engine.setRunTimeout(50);
        runId = engine.formatDocuments(documents);
        QTest::qWait(400);
        QVERIFY(sent.isEmpty());
        QVERIFY2(finished.isEmpty(),
            qPrintable(finished.value(0).value(0).value<CslEngine::Result>().errorMessage));
        engine.setRunTimeout(CslEngine::DefaultRunTimeoutMs);
    }
    const CslEngine::Result result = waitForRun(engine, runId);
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 60);
    QCOMPARE(sent.count(), 1);
}

void TestCslEngine::requestTextSplitsIntoParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    const QString pair = QString::fromUcs4(U"\U0001D49C");
    QTest::newRow("shorter than a part") << u"abc"_s << QStringList { u"abc"_s };
    QTest::newRow("empty") << QString() << QStringList { QString() };
    QTest::newRow("parts of four")
        << u"abcdefghij"_s << QStringList { u"abcd"_s, u"efgh"_s, u"ij"_s };
    QTest::newRow("a pair of surrogates stays in one part")
        << (u"abc"_s + pair + u"defg"_s) << QStringList { u"abc"_s + pair, u"defg"_s };
}

void TestCslEngine::requestTextSplitsIntoParts()
{
    QFETCH(const QString, text);
    QFETCH(const QStringList, parts);
    QCOMPARE(JSCitations::requestParts(text, 4), parts);
}

void TestCslEngine::styleWithQuotesAndBackslashesFormats()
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

void TestCslEngine::localesThePageCannotReadAreSent()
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

void TestCslEngine::failedRunDoesNotBlockLaterRuns()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(QFINDTESTDATA("data/unknown-element.csl")));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const CslEngine::Result failed = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorMessage.contains(u"CSL error: "_s), qPrintable(failed.errorMessage));
    QVERIFY(failed.citations.isEmpty());

    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const CslEngine::Result later = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(later.ok(), qPrintable(later.errorMessage));
    QVERIFY(later.citations.value(0).contains(u"Thoreau"_s));
    QVERIFY(engine.errorMessage().isEmpty());
}

void TestCslEngine::documentTheProcessorFailsOnCostsOnlyItsRow()
{
    // The processor fails on a document without author in this style, and its engine fails on
    // every document after that one: the documents after it are formatted as without it.
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(QFINDTESTDATA("data/nested-substitute.csl")));
    const Document::Pointer walden
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const Document::Pointer anonymous = makeDocument(Document::Book, {}, u"Beowulf"_s, 1000);
    const Document::Pointer nature
        = makeDocument(Document::Book, { { u"Ralph"_s, u"Emerson"_s } }, u"Nature"_s, 1836);
    const CslEngine::Result failed
        = waitForRun(engine, engine.formatDocuments({ walden, anonymous, nature }));
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorMessage.contains(u"1 of 3"_s), qPrintable(failed.errorMessage));
    const CslEngine::Result good = waitForRun(engine, engine.formatDocuments({ walden, nature }));
    QVERIFY2(good.ok(), qPrintable(good.errorMessage));
    QVERIFY2(good.citations.value(1).contains(u"Nature"_s), qPrintable(good.citations.value(1)));
    QCOMPARE(
        failed.citations, QStringList({ good.citations.at(0), QString(), good.citations.at(1) }));
}

void TestCslEngine::engineBuiltAheadFormatsAfterItsWarmUpFailed()
{
    // The engine built ahead formats made-up references, among them one without author, on
    // which this style's engine breaks.
    CslEngine engine(nullptr);
    const QString style = QFINDTESTDATA("data/nested-substitute.csl");
    QVERIFY(engine.loadStyle(style));
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    QVERIFY(engine.prepareStyle(style));
    QVERIFY(prepared.wait(30000));
    const Document::Pointer walden
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ walden }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY2(
        result.citations.value(0).contains(u"Walden"_s), qPrintable(result.citations.value(0)));
}

void TestCslEngine::unansweredRunFailsAndThePageIsMadeAnew()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    engine.setRunTimeout(1);
    const CslEngine::Result late = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY(!late.ok());
    QVERIFY(late.errorMessage.contains(u"did not answer"_s));
    engine.setRunTimeout(CslEngine::DefaultRunTimeoutMs);
    const CslEngine::Result again = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(again.ok(), qPrintable(again.errorMessage));
    QVERIFY(again.citations.value(0).contains(u"Walden"_s));
}

void TestCslEngine::stylesTakenInTurnEachFormatInTheirOwn()
{
    // More styles than the page keeps engines for, then the first again: its engine was let go
    // and is built anew from the style.
    QTemporaryDir directory;
    CslEngine engine(nullptr);
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QStringList marks;
    for (int i = 0; i < 20; ++i)
        marks.append(QString::number(i));
    marks += { u"3"_s, u"19"_s, u"0"_s };
    for (const QString &mark : std::as_const(marks)) {
        QVERIFY(engine.loadStyle(writeMarkedStyle(directory.path(), mark)));
        const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
        QVERIFY2(result.ok(), qPrintable(result.errorMessage));
        QCOMPARE(result.citations.value(0).trimmed(),
            u"<div class=\"csl-entry\">%1:Walden</div>"_s.arg(mark));
    }
    // A style built ahead formats as when built by its first run.
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(prepared.wait(30000));
    QCOMPARE(prepared.first().at(1).toString(), QString());
    QVERIFY(engine.loadStyle(stylesDirectory + u"apa.csl"_s));
    const CslEngine::Result apa = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(apa.citations.value(0).contains(u"Thoreau, H. (1854). <i>Walden</i>."_s),
        qPrintable(apa.citations.value(0)));
}

void TestCslEngine::formattingGoesBeforeStylesPreparedAhead()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());

    QStringList order;
    QString brokenError;
    connect(&engine, &CslEngine::runFinished, this, [&order] { order.append(u"run"_s); });
    connect(
        &engine, &CslEngine::stylePrepared, this, [&](const QString &path, const QString &error) {
            order.append(QFileInfo(path).fileName());
            if (path.endsWith(u"unknown-element.csl"_s))
                brokenError = error;
        });
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(QFINDTESTDATA("data/unknown-element.csl")));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s));
    QVERIFY(!engine.prepareStyle(stylesDirectory + u"no-such-style.csl"_s));
    // Asked again to go first, a waiting style moves ahead of the others and answers once.
    QVERIFY(engine.prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s, QString(),
        CslEngine::PrepareBeforeOthers));
    (void)engine.formatDocuments({ document });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, 60000);
    QTest::qWait(200);
    QCOMPARE(order.size(), 4);
    // Only the engine being built when the run was asked goes before it; the loaded style
    // stays IEEE.
    QVERIFY2(order.indexOf(u"run"_s) <= 1, qPrintable(order.join(u", "_s)));
    QVERIFY2(
        order.indexOf(u"chicago-note-bibliography.csl"_s) < order.indexOf(u"unknown-element.csl"_s),
        qPrintable(order.join(u", "_s)));
    QVERIFY2(brokenError.contains(u"CSL error: "_s), qPrintable(brokenError));
    const CslEngine::Result later = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(later.ok(), qPrintable(later.errorMessage));
    QVERIFY2(later.citations.value(0).contains(u"H. Thoreau, <i>Walden</i>"_s),
        qPrintable(later.citations.value(0)));
}

void TestCslEngine::cancelledRunIsNeverAnswered()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    const int inPage = engine.formatDocuments({ document });
    const int queued = engine.formatDocuments({ document });
    QVERIFY(!engine.cancelRun(inPage));
    QVERIFY(engine.cancelRun(queued));
    QVERIFY(!engine.cancelRun(queued));
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    QList<int> answered;
    for (const QList<QVariant> &arguments : std::as_const(finished))
        answered.append(arguments.at(0).value<CslEngine::Result>().runId);
    QVERIFY(answered.contains(inPage));
    QVERIFY(!answered.contains(queued));
}

void TestCslEngine::withdrawnBuildAheadIsNeverAnswered()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    QStringList prepared;
    connect(&engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path) { prepared.append(QFileInfo(path).fileName()); });
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QVERIFY(engine.prepareStyle(stylesDirectory + u"nature.csl"_s));
    // The build in the page stays; of the waiting ones only the one of that file and language
    // goes.
    QVERIFY(!engine.withdrawPreparation(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.withdrawPreparation(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QVERIFY(!engine.withdrawPreparation(stylesDirectory + u"nature.csl"_s, u"de-DE"_s));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), 2, 60000);
    QTest::qWait(200);
    QCOMPARE(prepared, QStringList({ u"apa.csl"_s, u"nature.csl"_s }));
}

// The page keeps a limited number of engines and lets the least recently used go: a style whose
// engine went is built again when asked ahead, not taken as built.
void TestCslEngine::engineThePageLetGoIsBuiltAheadAgain()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    QVERIFY(waitForRun(engine, engine.formatDocuments({ document })).ok());
    // One style in many languages is as many engines; more than the page keeps.
    const QStringList locales = QDir(localesDirectory).entryList({ u"locales-*.xml"_s }).mid(0, 20);
    QCOMPARE(locales.size(), 20);
    const QString style = stylesDirectory + u"nature.csl"_s;
    QSignalSpy prepared(&engine, &CslEngine::stylePrepared);
    for (const QString &file : locales)
        QVERIFY(engine.prepareStyle(style, file.mid(8, file.size() - 12)));
    QTRY_COMPARE_WITH_TIMEOUT(prepared.size(), locales.size(), 120000);
    const QString first = locales.first().mid(8, locales.first().size() - 12);
    const QString last = locales.last().mid(8, locales.last().size() - 12);

    // The build of an engine the page holds is answered at once; the first one's waits its
    // turn behind the build in the page.
    QVERIFY(engine.prepareStyle(stylesDirectory + u"apa.csl"_s));
    QVERIFY(engine.prepareStyle(style, last));
    QVERIFY(!engine.withdrawPreparation(style, last));
    QVERIFY(engine.prepareStyle(style, first));
    QVERIFY(engine.withdrawPreparation(style, first));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
}

// The style menu's entry or the dialog's row the pointer rests on is built ahead of the others;
// once the pointer has moved on to another, a build of the earlier one still waiting is
// withdrawn, unless it is a recently used style's.
void TestCslEngine::onlyTheLatestStyleAboutToBeChosenWaits()
{
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    const QString root = u"http://www.zotero.org/styles/"_s;
    QVERIFY(styles.setSelectedStyleId(root + u"ieee"_s, true));
    styles.addToRecentlyUsed(root + u"nature"_s);
    QSignalSpy ready(&styles, &CslStyles::citationsReady);
    styles.requestCitations(
        { makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854) });
    QVERIFY(ready.wait(60000));
    auto *engine = styles.findChild<CslEngine *>();
    QVERIFY(engine);
    // The registry also builds its recently used styles ahead a while after formatting: IEEE's
    // is answered as built, and a style may be answered twice.
    QSet<QString> prepared;
    connect(engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path) { prepared.insert(QFileInfo(path).fileName()); });

    // APA goes into the page; the others wait behind it.
    styles.prepareStyle(root + u"apa"_s);
    styles.prepareStyle(root + u"vancouver"_s);
    styles.prepareStyle(root + u"nature"_s);
    styles.prepareStyle(root + u"elsevier-harvard"_s);
    // A dependent style's engine is its parent's, in the dependent's language.
    styles.prepareStyle(root + u"harvard1"_s);
    // Built after every style waiting before it.
    const QString last = u"chicago-author-date.csl"_s;
    QVERIFY(engine->prepareStyle(stylesDirectory + last));
    QTRY_VERIFY_WITH_TIMEOUT(prepared.contains(last), 60000);
    prepared.remove(last);
    prepared.remove(u"ieee.csl"_s);
    QCOMPARE(prepared,
        QSet<QString>({ u"apa.csl"_s, u"harvard-cite-them-right.csl"_s, u"nature.csl"_s }));
}

// Without recently used styles the style menu lists the default ones: once the window's first
// screen is formatted and formatting rests, every one of them is built ahead.
void TestCslEngine::freshInstallsMenuStylesAreBuiltAheadAfterTheFirstScreen()
{
    QSettings().remove(u"view/recentStyles"_s);
    Settings::global()->remove(Settings::View_CitationStyle);
    const auto cleanUp = qScopeGuard([] {
        QSettings().remove(u"view/recentStyles"_s);
        Settings::global()->remove(Settings::View_CitationStyle);
    });
    QTemporaryDir userStyles;
    CslStyles styles({ stylesDirectory, userStyles.path() });
    styles.readStylesConfiguration();
    QStringList menuFiles;
    for (const CslStyles::StyleInformation &style : styles.recentlyUsedStyles())
        menuFiles.append(QFileInfo(styles.resolveAlias(style.id)->fileName).fileName());
    menuFiles.sort();
    QCOMPARE(menuFiles.size(), int(CslStyles::RecentStylesLimit));

    QSignalSpy ready(&styles, &CslStyles::citationsReady);
    QSignalSpy allPrepared(&styles, &CslStyles::recentStylesPrepared);
    styles.requestCitations(
        { makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854) });
    QVERIFY(ready.wait(60000));
    auto *engine = styles.findChild<CslEngine *>();
    QVERIFY(engine);
    QStringList prepared;
    connect(engine, &CslEngine::stylePrepared, this,
        [&prepared](const QString &path, const QString &error) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            prepared.append(QFileInfo(path).fileName());
        });
    QVERIFY(allPrepared.wait(120000));
    prepared.sort();
    QCOMPARE(prepared, menuFiles);
}

void TestCslEngine::missingDocumentGivesThePlaceholder()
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
void TestCslEngine::styleWithoutBibliographyListsThePlaceholder()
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

void TestCslEngine::documentCitedAgainIsOneReference()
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

// A run over many documents converts them a few at a time: here one a turn. Numbers, a document
// cited again and a missing one come out as they do when all are converted at once.
void TestCslEngine::manyDocumentsConvertedInSlices()
{
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    engine.setConversionSlice(0);
    QList<CslEngine::Cluster> clusters;
    for (int i = 0; i < 120; ++i) {
        const QString title = u"Title %1"_s.arg(i, 3, 10, QLatin1Char('0'));
        clusters.append(
            { { { makeDocument(Document::Book, { { u"A."_s, u"Author"_s } }, title, 1900 + i),
                  {} } },
                0 });
    }
    clusters.append({ { clusters.first().items.first(), { {}, {} } }, 0 });
    clusters.append(clusters.at(1));
    const CslEngine::Result result = waitForRun(engine, engine.formatClusters(clusters, {}));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QCOMPARE(result.citations.size(), 122);
    QCOMPARE(result.citations.at(0), u"[1]"_s);
    QCOMPARE(result.citations.at(119), u"[120]"_s);
    QCOMPARE(result.citations.at(120), u"{Document not in library}"_s);
    QCOMPARE(result.citations.at(121), u"[2]"_s);
    QCOMPARE(result.bibliography.count(u"Title 001"_s), 1);
    QVERIFY(result.bibliography.contains(u"Title 119"_s));

    // A run taken back while its documents are converted is never answered; the next one is.
    QSignalSpy finished(&engine, &CslEngine::runFinished);
    const int cancelled = engine.formatClusters(clusters, {});
    QVERIFY(engine.cancelRun(cancelled));
    const CslEngine::Result next = waitForRun(engine, engine.formatClusters(clusters.first(1), {}));
    QVERIFY2(next.ok(), qPrintable(next.errorMessage));
    for (const QList<QVariant> &arguments : std::as_const(finished))
        QVERIFY(arguments.at(0).value<CslEngine::Result>().runId != cancelled);

    // Taking back the run being converted lets a ready run queued behind it go to the page.
    finished.clear();
    const int converting = engine.formatClusters(clusters, {});
    const int behind = engine.formatClusters(clusters.first(1), {});
    QVERIFY(engine.cancelRun(converting));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
    const auto answered = finished.first().at(0).value<CslEngine::Result>();
    QCOMPARE(answered.runId, behind);
    QVERIFY2(answered.ok(), qPrintable(answered.errorMessage));
}

void TestCslEngine::decodesReferencesOnceKeepingMarkup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("quote mark") << u"O&#8217;Brien"_s << u"O\u2019Brien"_s;
    QTest::newRow("once only") << u"&#38;#51;"_s << u"&#38;#51;"_s;
    QTest::newRow("markup stays encoded")
        << u"a &#60;b&#62; &#38; c"_s << u"a &#60;b&#62; &#38; c"_s;
    QTest::newRow("none") << u"plain"_s << u"plain"_s;
}

void TestCslEngine::decodesReferencesOnceKeepingMarkup()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(CslEngine::decodeCharacterReferences(text), decoded);
}

void TestCslEngine::hangingIndentBecomesParagraphs()
{
    const QString p24 = u"<p style='margin-left:24pt;text-indent:-24.0pt'>"_s;
    QCOMPARE(CslEngine::rewriteBibliographyMarkers(
                 JSCitations::bibliography({ u"A"_s, u"B"_s }, true, u"<p>"_s)),
        p24 + u"A</p>"_s + p24 + u"B</p>"_s);
    QCOMPARE(CslEngine::rewriteBibliographyMarkers(u"A<p>B"_s), u"A<p>B"_s);
}

void TestCslEngine::testRecordMatchesGoldenText()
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

void TestCslEngine::enginesDeletedWhileRunsAreUnderWay_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("before the page loads") << u"loading"_s;
    QTest::newRow("while the page builds an engine") << u"building"_s;
    QTest::newRow("while engines are built ahead") << u"preparing"_s;
    QTest::newRow("after a change of style") << u"changed"_s;
    QTest::newRow("by a slot of its answer") << u"answer"_s;
    QTest::newRow("later, by a slot of its answer") << u"answerLater"_s;
}

void TestCslEngine::enginesDeletedWhileRunsAreUnderWay()
{
    // Engines and their pages made and deleted in turn, at the moments a window or a registry
    // may go: nothing is answered to an engine deleted, and a new one formats as before.
    QFETCH(QString, when);
    const Document::Pointer document
        = makeDocument(Document::Book, { { u"Henry"_s, u"Thoreau"_s } }, u"Walden"_s, 1854);
    for (int round = 0; round < 6; ++round) {
        auto *engine = new CslEngine(nullptr);
        const QPointer<CslEngine> alive(engine);
        QVERIFY(engine->loadStyle(stylesDirectory + u"ieee.csl"_s));
        if (when == u"loading"_s) {
            (void)engine->formatDocuments({ document });
            QTest::qWait(round * 40);
            delete engine;
            continue;
        }
        QVERIFY(waitForRun(*engine, engine->formatDocuments({ document })).ok());
        if (when == u"building"_s) {
            QVERIFY(engine->loadStyle(stylesDirectory + u"apa.csl"_s));
            (void)engine->formatDocuments({ document });
            QTest::qWait(round * 30);
            delete engine;
        } else if (when == u"preparing"_s) {
            QVERIFY(engine->prepareStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(engine->prepareStyle(stylesDirectory + u"chicago-note-bibliography.csl"_s));
            QTest::qWait(round * 60);
            delete engine;
        } else if (when == u"changed"_s) {
            QVERIFY(engine->prepareStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(engine->loadStyle(stylesDirectory + u"apa.csl"_s));
            QVERIFY(waitForRun(*engine, engine->formatDocuments({ document })).ok());
            delete engine;
        } else {
            // A slot deletes the engine while the page's channel hands over the answer; the
            // second run is never answered.
            const bool later = when == u"answerLater"_s;
            QSignalSpy finished(engine, &CslEngine::runFinished);
            QObject::connect(engine, &CslEngine::runFinished, engine, [engine, later] {
                if (later)
                    engine->deleteLater();
                else
                    delete engine;
            });
            (void)engine->formatDocuments({ document });
            (void)engine->formatDocuments({ document });
            QTRY_VERIFY_WITH_TIMEOUT(!alive, 30000);
            QTest::qWait(50);
            QCOMPARE(finished.size(), 1);
        }
    }
    CslEngine engine(nullptr);
    QVERIFY(engine.loadStyle(stylesDirectory + u"ieee.csl"_s));
    const CslEngine::Result result = waitForRun(engine, engine.formatDocuments({ document }));
    QVERIFY2(result.ok(), qPrintable(result.errorMessage));
    QVERIFY(result.citations.value(0).contains(u"Walden"_s));
}

void TestCslEngine::pageOfADeletedEngineServesTheNextInItsOwnAbbreviations()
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

void TestCslEngine::editedAbbreviationShowsInTheNextRun_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("changed") << u"Phys. J."_s << u"Phys. J."_s;
    QTest::newRow("removed") << QString() << u"Journal of Physics"_s;
}

void TestCslEngine::editedAbbreviationShowsInTheNextRun()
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

QTEST_MAIN(TestCslEngine)
#include "tst_CslEngine.moc"
