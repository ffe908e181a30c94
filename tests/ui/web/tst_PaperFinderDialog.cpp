#include <ui/webScripts/JSNetwork.h>
#include <ui/webScripts/JSNetworkRequest.h>
#include <ui/webScripts/JSNetworkResponse.h>
#include <ui/webScripts/JSPaperFinder.h>
#include <ui/web/PaperFinderDialog.h>
#include <ui/web/WebView.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>

#include <organizer/Organizer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <common/SandboxedTestMain.h>
#include <common/WebPageScript.h>
#include <common/webservice/WebServiceStandIn.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

// The sample record behind most tests. The last of the three name parts is the family name: the
// file name uses just "Thompson", while the query joins all three as "D'Arcy Wentworth Thompson".
Document::Pointer growth()
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setFieldValue(Document::YearField, 1917);
    document->setAuthors({ { u"D'Arcy"_s, u"Wentworth"_s, u"Thompson"_s } });
    return document;
}

// What the finder's page says it came to: "found", "missed", or empty while it searches or
// before its process answers.
QString pageResult(WebView *view)
{
    // While the page has not set the variable, the expression yields an empty string and not an
    // undefined value, so callers have just one form of "no result yet" to handle.
    return QuilleryTest::runInPage(view, u"window.paperFinderResult || ''"_s, 5000).toString();
}

// Waits until the page has come to a result, and returns it; empty when it came to none. The
// first page waits for the web engine to start its processes: 10-13 s at a load of 25 on
// 8 cores, over 30 s at 50.
QString awaitPageResult(WebView *view)
{
    QString result;
    // The condition is run again and again while events are processed, and stores its last answer
    // in result. The text that ended the wait is thus the text returned, without asking the page
    // once more. The limit is 90 seconds.
    if (!QTest::qWaitFor([&] { return !(result = pageResult(view)).isEmpty(); }, 90000))
        return QString();
    return result;
}

using Site = QMap<QString, QByteArray>;

} // namespace

// Qt WebEngine needs custom URL schemes to be registered before the application object exists.
// That is why the registration sits in the static initMain() and not in initTestCase(), which runs
// too late for it.
class TestPaperFinderDialog : public QObject
{
    Q_OBJECT
public:
    // Local pages are shown as the program shows them.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void queryDescribesTheDocument_data();
    void queryDescribesTheDocument();
    void pageQueryReadsBackWhole();
    void savedPapersAreAttached();
    void responsesAreStoredByteForByte();
    void pageFindsThePaper_data();
    void pageFindsThePaper();
    void withoutAnOrganiserNothingIsAttached();
    void pageTellsOnlyOfAttachedPapers_data();
    void pageTellsOnlyOfAttachedPapers();
};

void TestPaperFinderDialog::initTestCase()
{
    // Test mode moves the standard paths to separate test locations, so that stored papers and
    // settings do not mix with the user's own.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    // Fixes the pattern for file names, so that savedPapersAreAttached() can expect a definite
    // name whatever the default pattern is.
    Settings::global()->setValue(
        Settings::Organiser_RenameFilesFormat, u"%a - %y - %t"_s, Settings::SessionOnly);
}

void TestPaperFinderDialog::queryDescribesTheDocument_data()
{
    QTest::addColumn<Document::Pointer>("document");
    QTest::addColumn<QJsonObject>("query");
    // A record always has a title: without one it holds the placeholder.
    const Document::Pointer blank = Document::create();
    // The placeholder is read from a blank record and not spelled out, so the test does not depend
    // on its wording.
    const QString placeholder = blank->fieldValue<QString>(Document::TitleField);
    // All keys are present even when nothing is known: text is empty, the author list is an empty
    // array, and the PubMed id and the year are 0. The page can read any key without checking that
    // it exists.
    QTest::newRow("nothing known")
        << blank
        << QJsonObject { { u"arxiv"_s, u""_s }, { u"authors"_s, QJsonArray() }, { u"doi"_s, u""_s },
               { u"pmid"_s, 0 }, { u"publication"_s, u""_s }, { u"publisher"_s, u""_s },
               { u"title"_s, placeholder }, { u"year"_s, 0 } };
    Document::Pointer full = growth();
    full->setFieldValue(Document::DoiField, u"10.1000/growth"_s);
    // The record holds the PubMed id as text, while the query carries it as the number 123456.
    full->setFieldValue(Document::PmidField, u"123456"_s);
    full->setFieldValue(Document::PublisherField, u"Cambridge University Press"_s);
    QTest::newRow("book") << full
                          << QJsonObject { { u"arxiv"_s, u""_s },
                                 { u"authors"_s, QJsonArray { u"D'Arcy Wentworth Thompson"_s } },
                                 { u"doi"_s, u"10.1000/growth"_s }, { u"pmid"_s, 123456 },
                                 { u"publication"_s, u""_s },
                                 { u"publisher"_s, u"Cambridge University Press"_s },
                                 { u"title"_s, u"On Growth and Form"_s }, { u"year"_s, 1917 } };
    Document::Pointer odd = Document::create();
    odd->setFieldValue(Document::PmidField, u"PMC-none"_s);
    // "PMC-none" cannot be read as a number and gives 0, the same as no id at all. The expected
    // query is therefore that of the blank record, which the first row spells out in full.
    QJsonObject oddQuery = PaperFinderDialog::query(blank);
    QTest::newRow("PubMed id that is no number") << odd << oddQuery;
}

void TestPaperFinderDialog::queryDescribesTheDocument()
{
    QFETCH(Document::Pointer, document);
    QFETCH(QJsonObject, query);
    QCOMPARE(PaperFinderDialog::query(document), query);
}

void TestPaperFinderDialog::pageQueryReadsBackWhole()
{
    Document::Pointer document = growth();
    // The title is full of characters that mean something in a query string. Left as they are, "&"
    // would split the item, "#" would end the query, and "+" would come back as a blank.
    document->setFieldValue(Document::TitleField, u"C++ & Fortran: 50% faster? #1 é ∑"_s);
    document->setAuthors({ { u"Ana"_s, u"Muñoz"_s }, { u"Bo"_s, u"Li"_s } });
    // This address contains "?", "&" and "=" itself, so it comes back whole only if it is encoded
    // as a value.
    Settings::global()->setValue(
        Settings::PaperFinder_DoiUrl, u"http://127.0.0.1:8/doi?x=1&y="_s, Settings::SessionOnly);
    const QUrlQuery items = PaperFinderDialog::pageQuery(document, Settings::global());
    // The page splits at "&" and "=" and reads "+" as a blank, as a browser does.
    const QString encoded = items.query(QUrl::FullyEncoded);
    // A plus sign in the title must travel as %2B, because the page would read a bare "+" as a
    // blank and "C++" would lose both of its signs.
    QVERIFY(!encoded.contains(u'+'));
    QMap<QString, QString> read;
    for (const QString &item : encoded.split(u'&')) {
        const QStringList pair = item.split(u'=');
        // Exactly two parts means that no "=" inside a value was left unencoded, neither in the
        // DOI address nor in the JSON.
        QCOMPARE(pair.size(), 2);
        read.insert(pair.at(0), QUrl::fromPercentEncoding(pair.at(1).toUtf8()));
    }
    // QMap returns its keys sorted, so the order of the items in the query string does not matter
    // here.
    QCOMPARE(read.keys(), QStringList({ u"arxivPdfUrl"_s, u"doiUrl"_s, u"query"_s }));
    QCOMPARE(QJsonDocument::fromJson(read.value(u"query"_s).toUtf8()).object(),
        PaperFinderDialog::query(document));
    QCOMPARE(PaperFinderDialog::query(document).value(u"authors"_s).toArray(),
        QJsonArray({ u"Ana Muñoz"_s, u"Bo Li"_s }));
    QCOMPARE(read.value(u"doiUrl"_s), u"http://127.0.0.1:8/doi?x=1&y="_s);
    // This address was not set by the test, so the value is the default from the settings.
    QCOMPARE(read.value(u"arxivPdfUrl"_s), u"https://arxiv.org/pdf/"_s);
    // The setting is global to the process. Removing it lets later tests start from the default
    // again.
    Settings::global()->remove(Settings::PaperFinder_DoiUrl);
}

void TestPaperFinderDialog::savedPapersAreAttached()
{
    Organizer organizer(Settings::global());
    PaperFinderDialog dialog(&organizer);
    const Document::Pointer document = growth();
    // search() makes this the document that savePaper() attaches to, so it has to come first.
    dialog.search(document);
    const QByteArray pdf = "%PDF-1.4\n% a paper\n%%EOF\n";
    // The second paper has other bytes but belongs to the same document, so both get their names
    // from the same fields. The test below makes sure that they still end up in two files.
    const QByteArray preprint = "%PDF-1.4\n% its preprint\n%%EOF\n";
    QVERIFY(dialog.paperFinder()->savePaper(pdf));
    QVERIFY(dialog.paperFinder()->savePaper(preprint));

    QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 2);
    // A stored file is identified by the SHA-1 of its bytes, written in hexadecimal. The same hash
    // later decides whether a paper is attached already.
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha1).toHex());
    QCOMPARE(files.at(0).hash(), hash);
    const QFileInfo first(files.at(0).localFile().toLocalFile());
    const QFileInfo second(files.at(1).localFile().toLocalFile());
    QVERIFY(first.exists());
    QVERIFY(second.exists());
    QVERIFY(first.absoluteFilePath() != second.absoluteFilePath());
    QCOMPARE(first.dir(), QDir(Locations::downloadLocation()));
    // The pattern "%a - %y - %t" gives "Thompson - 1917 - On Growth and Form". Only the start of
    // the name is compared, so an addition before the suffix would be accepted.
    QVERIFY(first.fileName().startsWith(u"Thompson - 1917 - On Growth and Form"_s));
    QCOMPARE(first.suffix(), u"pdf"_s);

    // The same paper found again is attached already: no second attachment, no second copy.
    const qsizetype stored = QDir(Locations::downloadLocation()).entryList(QDir::Files).size();
    // savePaper() returns true for a paper that is attached already, so true means that the
    // document has the paper and not that a file was written. The file count shows that nothing
    // was added.
    QVERIFY(dialog.paperFinder()->savePaper(pdf));
    QCOMPARE(document->files(), files);
    QCOMPARE(QDir(Locations::downloadLocation()).entryList(QDir::Files).size(), stored);
    // Both copies are removed so that the next step really starts without a local file for this
    // hash.
    QFile::remove(first.absoluteFilePath());
    QFile::remove(second.absoluteFilePath());

    // A file the document lists without a copy here gets the one found.
    files = { DocumentFile(hash, QUrl(), QUrl(u"https://example.org/files/paper"_s)) };
    // The new list has a single entry with the right hash and a web address but an empty local
    // address.
    document->setFiles(files);
    QVERIFY(dialog.paperFinder()->savePaper(pdf));
    files = document->files();
    // The entry is matched by its hash and given the local copy. A second entry beside it would
    // mean that the match failed.
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), hash);
    QVERIFY(QFileInfo(files.first().localFilePath()).isFile());
    QFile::remove(files.first().localFilePath());
}

void TestPaperFinderDialog::responsesAreStoredByteForByte()
{
    QByteArray pdf = "%PDF-1.5\n"_ba;
    // Appends the byte values 0 to 255, for 272 bytes in all with the header and the trailer. A
    // conversion to text on the way to the disk, or a stop at the NUL, would change the result.
    for (int i = 0; i < 256; ++i)
        pdf.append(char(i));
    pdf.append("\n%%EOF\n");
    WebServiceStandIn server;
    server.reply("GET", u"/paper.pdf"_s, StandInReply::ok(pdf, "application/pdf"));
    Organizer organizer(Settings::global());
    PaperFinderDialog dialog(&organizer);
    const Document::Pointer document = growth();
    dialog.search(document);
    JSNetwork *network = dialog.network();
    QCOMPARE(network->tempFileTemplate(), u"quillery-paper-finder-XXXXXX"_s);
    // The finder and the dialog share one network. This is what lets savePaper() tell the page's
    // own responses from those of another network.
    QCOMPARE(dialog.paperFinder()->network(), network);
    auto *response = qobject_cast<JSNetworkResponse *>(
        network->fetch(network->createRequest(server.url(u"/paper.pdf"_s).toString())));
    QVERIFY(response);
    // Not finished yet: nothing is stored.
    QVERIFY(!dialog.paperFinder()->savePaper(response));
    QVERIFY(document->files().isEmpty());
    // The event loop has not run since fetch(), so the response cannot finish unnoticed before the
    // spy is connected.
    QSignalSpy finished(response, &JSNetworkResponse::finished);
    QVERIFY(finished.wait(10000));

    // A response of another network is not the page's to store.
    NetworkAccess access;
    // The foreign response is finished and carries the same bytes from the same address, so the
    // network it came from is the one reason left to refuse it.
    JSNetwork other(&access, nullptr);
    auto *foreign = qobject_cast<JSNetworkResponse *>(
        other.fetch(other.createRequest(server.url(u"/paper.pdf"_s).toString())));
    QVERIFY(QSignalSpy(foreign, &JSNetworkResponse::finished).wait(10000));
    QVERIFY(!dialog.paperFinder()->savePaper(foreign));
    QVERIFY(document->files().isEmpty());

    // The same response that was refused above is accepted now that it has finished.
    QVERIFY(dialog.paperFinder()->savePaper(response));
    QCOMPARE(document->files().size(), 1);
    QFile stored(document->files().constFirst().localFile().toLocalFile());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), pdf);
    QCOMPARE(document->files().constFirst().hash(),
        QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha1).toHex()));
    stored.remove();
}

// Each row gives the identifiers, the site's answers, and the exact requests, result and text to
// expect. The sources are asked in a fixed order: arXiv first, and the DOI only if that brought no
// paper. The first row has a DOI as well, and yet it must not be asked for.
void TestPaperFinderDialog::pageFindsThePaper_data()
{
    QTest::addColumn<QString>("arxiv");
    QTest::addColumn<QString>("doi");
    // path -> what the stand-in answers there; the rest is 404
    QTest::addColumn<Site>("site");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("found");
    // what the page's list of steps says
    QTest::addColumn<QString>("told");
    const QByteArray pdf = "%PDF-1.4\n% found\n%%EOF\n";
    // Builds a landing page that names its PDF in the citation_pdf_url meta tag, the place where
    // the finder looks for a link. An empty argument leaves the tag in place but without an
    // address.
    const auto landing = [](const QByteArray &link) {
        return "<!DOCTYPE html><html><head><meta name=\"citation_pdf_url\" content=\"" + link
            + "\"></head><body>landing</body></html>";
    };
    QTest::newRow("arXiv PDF") << u"2101.00001"_s << u"10.1000/a"_s
                               << Site { { u"/arxiv/pdf/2101.00001"_s, pdf } } << true
                               << QStringList { u"/arxiv/pdf/2101.00001"_s } << true
                               << u"arXiv 2101.00001: full text found and attached."_s;
    // The slash inside a DOI is sent as %2F, so "10.1000/b" stays one path segment:
    // /doi/10.1000%2Fb. The arXiv address has no route here and answers 404, which the page
    // reports as "not available".
    QTest::newRow("no arXiv PDF, the DOI answers with one")
        << u"2101.00002"_s << u"10.1000/b"_s << Site { { u"/doi/10.1000%2Fb"_s, pdf } } << true
        << QStringList { u"/arxiv/pdf/2101.00002"_s, u"/doi/10.1000%2Fb"_s } << true
        << u"arXiv 2101.00002: not available.\nDOI 10.1000/b: full text found and attached."_s;
    QTest::newRow("landing page without a PDF link")
        << QString() << u"10.1000/c"_s << Site { { u"/doi/10.1000%2Fc"_s, landing("") } } << true
        << QStringList { u"/doi/10.1000%2Fc"_s } << false
        << u"DOI 10.1000/c: no PDF linked.\nNo full text was found for this document."_s;
    // A link to a local file is treated as no link at all: the page reports that no PDF is linked,
    // and the landing page remains the only request.
    QTest::newRow("landing page linking a local file")
        << QString() << u"10.1000/d"_s
        << Site { { u"/doi/10.1000%2Fd"_s, landing("file:///etc/passwd") } } << true
        << QStringList { u"/doi/10.1000%2Fd"_s } << false
        << u"DOI 10.1000/d: no PDF linked.\nNo full text was found for this document."_s;
    // Its path and query characters stay inside the resolver's path.
    QTest::newRow("DOI with path and query characters")
        << QString() << u"10.1/../../x?y#z"_s
        << Site { { u"/doi/10.1%2F..%2F..%2Fx%3Fy%23z"_s, pdf } } << true
        << QStringList { u"/doi/10.1%2F..%2F..%2Fx%3Fy%23z"_s } << true
        << u"DOI 10.1/../../x?y#z: full text found and attached."_s;
    // Without either identifier the search must still end with a result, and without a single
    // request.
    QTest::newRow("nothing to look for")
        << QString() << QString() << Site() << true << QStringList() << false
        << u"The document has neither an arXiv identifier nor a DOI to look for."_s;
    // Offline: no site answers at all, which is not the site lacking the paper.
    QTest::newRow("no connection")
        << u"2101.00003"_s << u"10.1000/e"_s << Site() << false << QStringList() << false
        << u"arXiv 2101.00003: could not be reached.\nDOI 10.1000/e: could not be reached.\n"
           "No full text was found for this document: the sites could not be reached. Check "
           "your connection, then try again."_s;
}

void TestPaperFinderDialog::pageFindsThePaper()
{
    QFETCH(QString, arxiv);
    QFETCH(QString, doi);
    QFETCH(Site, site);
    QFETCH(bool, reachable);
    QFETCH(QStringList, asked);
    QFETCH(bool, found);
    QFETCH(QString, told);
    WebServiceStandIn server;
    for (auto it = site.cbegin(); it != site.cend(); ++it) {
        // The content type follows the body, so that a PDF and a landing page are each served as a
        // real site would serve them.
        const bool isPdf = it.value().startsWith("%PDF");
        server.reply("GET", it.key(),
            StandInReply::ok(it.value(), isPdf ? "application/pdf"_ba : "text/html"_ba));
    }
    QUrl base = server.url(u"/"_s);
    // Finds a port where nobody listens: the probe is given a free port by the system and gives it
    // up when this block ends. Connections there are then refused, while the real server keeps
    // running and must record no request.
    if (!reachable) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        base.setPort(probe.serverPort());
    }
    // The page's query takes both addresses from the settings, so they are set before the search
    // starts. Each ends in a slash because the identifier is appended to it: "arxiv/pdf/" and
    // "2101.00001" give /arxiv/pdf/2101.00001.
    Settings::global()->setValue(Settings::PaperFinder_ArxivPdfUrl,
        base.resolved(QUrl(u"arxiv/pdf/"_s)).toString(), Settings::SessionOnly);
    Settings::global()->setValue(Settings::PaperFinder_DoiUrl,
        base.resolved(QUrl(u"doi/"_s)).toString(), Settings::SessionOnly);
    Organizer organizer(Settings::global());
    PaperFinderDialog dialog(&organizer);
    Document::Pointer document = growth();
    if (!arxiv.isEmpty())
        document->setFieldValue(Document::ArxivIdField, arxiv);
    if (!doi.isEmpty())
        document->setFieldValue(Document::DoiField, doi);
    dialog.show();
    dialog.search(document);
    auto *view = dialog.findChild<WebView *>(u"paperFinderView"_s);
    QCOMPARE(awaitPageResult(view), found ? u"found"_s : u"missed"_s);
    // innerText puts the steps on lines of their own, which is where the line breaks in the
    // expected text come from.
    QCOMPARE(QuilleryTest::runInPage(view, u"document.getElementById('steps').innerText"_s, 5000)
                 .toString(),
        told);
    QStringList paths;
    for (const RecordedRequest &request : server.requests())
        paths << request.path;
    // The lists are compared whole, so an extra request, a repeated one or a different order fails
    // the test.
    QCOMPARE(paths, asked);
    QCOMPARE(document->files().size(), found ? 1 : 0);
    // The download folder is shared by all rows, so the stored paper is removed to keep it from
    // affecting the next row.
    if (found)
        QFile::remove(document->files().constFirst().localFile().toLocalFile());
    Settings::global()->remove(Settings::PaperFinder_ArxivPdfUrl);
    Settings::global()->remove(Settings::PaperFinder_DoiUrl);
}

void TestPaperFinderDialog::withoutAnOrganiserNothingIsAttached()
{
    PaperFinderDialog dialog(nullptr);
    const Document::Pointer document = growth();
    dialog.show();
    dialog.search(document);
    // Without an organiser a found paper cannot be stored, and the document keeps its files.
    QVERIFY(!dialog.paperFinder()->savePaper("%PDF-1.4\n"));
    QVERIFY(document->files().isEmpty());
}

void TestPaperFinderDialog::pageTellsOnlyOfAttachedPapers_data()
{
    QTest::addColumn<bool>("organised");
    QTest::addColumn<qint64>("bodyLimit");
    // Each row has exactly one obstacle. Here the size limit is the default, so only the missing
    // organiser prevents storing; in the next row there is an organiser, and only the limit of
    // 1024 bytes stands in the way.
    QTest::newRow("no organiser to store it") << false << JSNetwork::defaultMaximumBodySize;
    QTest::newRow("PDF over the size limit") << true << qint64(1024);
}

void TestPaperFinderDialog::pageTellsOnlyOfAttachedPapers()
{
    QFETCH(bool, organised);
    QFETCH(qint64, bodyLimit);
    // The body has 9 + 4096 + 7 = 4112 bytes, about four times the limit in the second row and not
    // a problem in the first.
    const QByteArray pdf = "%PDF-1.4\n" + QByteArray(4096, 'x') + "\n%%EOF\n";
    WebServiceStandIn server;
    server.reply("GET", u"/arxiv/pdf/2101.00009"_s, StandInReply::ok(pdf, "application/pdf"));
    Settings::global()->setValue(Settings::PaperFinder_ArxivPdfUrl,
        server.url(u"/arxiv/pdf/"_s).toString(), Settings::SessionOnly);
    Organizer organizer(Settings::global());
    PaperFinderDialog dialog(organised ? &organizer : nullptr);
    // The limit has to be in place before search(), because the page starts fetching on its own
    // after that.
    dialog.network()->setMaximumBodySize(bodyLimit);
    Document::Pointer document = growth();
    document->setFieldValue(Document::ArxivIdField, u"2101.00009"_s);
    dialog.show();
    dialog.search(document);
    auto *view = dialog.findChild<WebView *>(u"paperFinderView"_s);
    // The server does answer with a PDF, but the page must report "missed", since its result
    // stands for an attached paper and not for a successful download.
    QCOMPARE(awaitPageResult(view), u"missed"_s);
    // One request shows that the page really asked for the paper. There is no second one, because
    // the document has no DOI to fall back on.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(document->files().isEmpty());
    Settings::global()->remove(Settings::PaperFinder_ArxivPdfUrl);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPaperFinderDialog)
#include "tst_PaperFinderDialog.moc"
