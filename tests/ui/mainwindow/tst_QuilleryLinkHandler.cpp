#include <ui/mainwindow/QuilleryLinkHandler.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes every link offered to it and remembers it.
class RecordingHandler final : public GenericLinkHandler
{
public:
    // The list is borrowed: it has to outlive this handler, which writes through the pointer on
    // each link offered.
    explicit RecordingHandler(QStringList *calls)
        : GenericLinkHandler(nullptr)
        , m_calls(calls)
    {
    }
    // Answers Handled whatever the URL is, so an empty list after a test means that the link was
    // not offered here at all. The using-declaration below keeps any other overloads of handle()
    // visible, which this override would otherwise hide.
    int handle(const QUrl &url) override
    {
        *m_calls << u"offered %1"_s.arg(url.toString());
        return Handled;
    }
    using GenericLinkHandler::handle;

private:
    QStringList *m_calls;
};

} // namespace

class TestQuilleryLinkHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void grammar_data();
    void grammar();

private:
    // A folder that really exists on disk while the tests run, needed for the case where open-url
    // is given a folder. It is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestQuilleryLinkHandler::initTestCase()
{
    // A failure here stops the run before grammar_data() builds a link from the path of a folder
    // that was not created.
    QVERIFY(m_dir.isValid());
}

// Qt Test pairs this with grammar() by its name. An empty "emitted" means that nothing may be
// recorded, and an empty "warning" that any warning fails the case.
void TestQuilleryLinkHandler::grammar_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("emitted");
    QTest::addColumn<QString>("warning");

    // The host alone would mean signing in, so the 0 shows that a foreign scheme is passed over
    // without a warning, whatever follows it.
    QTest::newRow("other scheme") << u"https://signin/"_s << 0 << QString() << QString();
    // An unknown host is logged with its name and the whole link. A known host with parts that do
    // not fit gives the same -1 but logs nothing, as the import cases below show.
    QTest::newRow("unknown host") << u"quillery://teleport/x"_s << -1 << QString()
                                  << u"Unsupported Quillery link type \"teleport\" in URL "
                                     "\"quillery://teleport/x\""_s;
    QTest::newRow("join is not this handler's")
        << u"quillery://join"_s << -1 << QString()
        << u"Unsupported Quillery link type \"join\" in URL \"quillery://join\""_s;

    QTest::newRow("import with referrer")
        << u"quillery://import/ris?referrer=abc"_s << 1 << u"import ris abc"_s << QString();
    // A referrer that is present but empty stays empty, so the text ends in a space. The default
    // is used when the link has no referrer, as in the loop below.
    QTest::newRow("import with empty referrer")
        << u"quillery://import/ris?referrer="_s << 1 << u"import ris "_s << QString();
    for (const QString &format : { u"endnote-xml"_s, u"pdf"_s, u"any"_s, u"bibtex"_s, u"ris"_s }) {
        QTest::addRow("import %s", qPrintable(format))
            << u"quillery://import/%1"_s.arg(format) << 1 << u"import %1 QuilleryLink"_s.arg(format)
            << QString();
    }
    // Slashes inside the format drop out: "bib" and "tex" arrive as "bibtex", which is a known
    // format.
    QTest::newRow("import format split by slashes")
        << u"quillery://import/bib/tex"_s << 1 << u"import bibtex QuilleryLink"_s << QString();
    QTest::newRow("import without format")
        << u"quillery://import"_s << -1 << QString() << QString();
    // QUrl lower-cases the host but leaves the path as written, so "RIS" does not match "ris".
    QTest::newRow("import format is case-sensitive")
        << u"quillery://import/RIS"_s << -1 << QString() << QString();

    // QUrl turns the host into "signin" while parsing. The handler therefore has to compare with
    // the lower-case form, although links and messages spell it "signIn".
    QTest::newRow("sign in, host in any case")
        << u"quillery://signIn"_s << 1 << u"sign in"_s << QString();
    // The old link still works: it emits the same signal as signIn and logs the warning as well.
    QTest::newRow("general settings sign in")
        << u"quillery://settings/general"_s << 1 << u"sign in"_s
        << u"quillery://settings/general is deprecated. Please use quillery://signIn or "
           "quillery://accountDetails"_s;
    // The numbers are the values of PreferencesDialog::Tab, so reordering that enum breaks these
    // cases. The slash after "proxy-settings" checks that a trailing slash is accepted here,
    // unlike after a folder id.
    const QList<std::pair<QString, int>> tabs { { u"account-details"_s, 1 },
        { u"proxy-settings/"_s, 2 }, { u"folder-monitoring"_s, 3 }, { u"metadata-fields"_s, 4 },
        { u"zotero-settings"_s, 5 }, { u"bibtex-settings"_s, 6 } };
    for (const auto &[name, tab] : tabs) {
        QTest::addRow("settings %s", qPrintable(name)) << u"quillery://settings/%1"_s.arg(name) << 1
                                                       << u"preferences %1"_s.arg(tab) << QString();
    }
    QTest::newRow("settings page outside the table")
        << u"quillery://settings/colours"_s << -1 << QString() << QString();

    // The slug is passed on as written: both spellings of "favorites" are accepted, and neither is
    // changed into the other.
    for (const QString &slug :
        { u"all-documents"_s, u"recently-added"_s, u"my-publications"_s, u"quickstart"_s,
            u"quillery-suggest"_s, u"favorites"_s, u"favourites"_s, u"unsorted"_s }) {
        QTest::addRow("filter %s", qPrintable(slug)) << u"quillery://library/filter/%1"_s.arg(slug)
                                                     << 1 << u"filter %1"_s.arg(slug) << QString();
    }
    // A filter link may have more parts than it needs, whereas folder and document links are
    // refused when they are too long.
    QTest::newRow("filter ignores further parts")
        << u"quillery://library/filter/unsorted/x"_s << 1 << u"filter unsorted"_s << QString();
    QTest::newRow("unknown filter")
        << u"quillery://library/filter/trash"_s << -1 << QString() << QString();
    QTest::newRow("library without parts")
        << u"quillery://library/filter"_s << -1 << QString() << QString();
    QTest::newRow("library unknown part")
        << u"quillery://library/shelf/x"_s << -1 << QString() << QString();
    QTest::newRow("folder") << u"quillery://library/folder/F"_s << 1 << u"folder F"_s << QString();
    // The path ends in a slash, so an id part exists but is empty, and that is refused like a
    // missing one.
    QTest::newRow("folder with empty id")
        << u"quillery://library/folder/"_s << -1 << QString() << QString();
    // Parts are counted with the host, and a trailing slash adds an empty one: library, folder, F
    // and "" make four, where a folder link has three.
    QTest::newRow("folder with four parts")
        << u"quillery://library/folder/F/"_s << -1 << QString() << QString();
    // The recorded text is id, group and file between bars, so "D||" means that neither a group
    // nor a file was given.
    QTest::newRow("document") << u"quillery://library/document/D"_s << 1 << u"document D||"_s
                              << QString();
    // The word "pdf" is passed on in the place of a file hash. After "files" the hash itself is
    // passed on and the word is dropped, as the next case shows.
    QTest::newRow("document pdf") << u"quillery://library/document/D/pdf"_s << 1
                                  << u"document D||pdf"_s << QString();
    QTest::newRow("document file")
        << u"quillery://library/document/D/files/H"_s << 1 << u"document D||H"_s << QString();
    QTest::newRow("document with empty id")
        << u"quillery://library/document/"_s << -1 << QString() << QString();
    QTest::newRow("document files without hash")
        << u"quillery://library/document/D/files"_s << -1 << QString() << QString();
    QTest::newRow("document other word")
        << u"quillery://library/document/D/attachments/H"_s << -1 << QString() << QString();
    QTest::newRow("document too long")
        << u"quillery://library/document/D/files/H/x"_s << -1 << QString() << QString();

    // A link without a tab selects "overview". With a trailing slash the tab is there but empty,
    // and the link is refused instead of getting that default.
    QTest::newRow("group") << u"quillery://group/42"_s << 1 << u"group 42 overview"_s << QString();
    QTest::newRow("group tab") << u"quillery://group/42/members"_s << 1 << u"group 42 members"_s
                               << QString();
    QTest::newRow("group empty tab") << u"quillery://group/42/"_s << -1 << QString() << QString();
    QTest::newRow("group unknown tab")
        << u"quillery://group/42/settings"_s << -1 << QString() << QString();
    // The signal carries the group id as a quint64, so text that is not a number cannot be passed
    // on.
    QTest::newRow("group id not a number")
        << u"quillery://group/abc"_s << -1 << QString() << QString();
    QTest::newRow("group without id") << u"quillery://group"_s << -1 << QString() << QString();
    // The same signal as for a library document, now with the group id in the middle: "D|42|".
    QTest::newRow("group document")
        << u"quillery://group/42/document/D"_s << 1 << u"document D|42|"_s << QString();
    QTest::newRow("group document file")
        << u"quillery://group/42/document/D/files/H"_s << 1 << u"document D|42|H"_s << QString();
    QTest::newRow("group other word")
        << u"quillery://group/42/notes/D"_s << -1 << QString() << QString();
    QTest::newRow("group seven parts")
        << u"quillery://group/42/document/D/files/H/x"_s << -1 << QString() << QString();

    QTest::newRow("install web importer")
        << u"quillery://install/webImporter"_s << 1 << u"install web importer"_s << QString();
    QTest::newRow("install other")
        << u"quillery://install/toolbar"_s << -1 << QString() << QString();

    // The style id is what follows "csl//". QUrl reads "?v=2" as the query of the outer link, yet
    // it has to come back as part of the id.
    QTest::newRow("csl https") << u"quillery://csl//https://styles.example.org/apa?v=2"_s << 1
                               << u"style https://styles.example.org/apa?v=2"_s << QString();
    QTest::newRow("csl repository id") << u"quillery://csl//http://www.zotero.org/styles/apa"_s << 1
                                       << u"style http://www.zotero.org/styles/apa"_s << QString();
    // Which ids may be fetched is the window's decision, not the grammar's.
    QTest::newRow("csl of a file") << u"quillery://csl//file:///etc/passwd"_s << 1
                                   << u"style file:///etc/passwd"_s << QString();
    // Without the second slash no id is cut out, and the whole link is passed on as the id.
    QTest::newRow("csl with one slash")
        << u"quillery://csl/apa"_s << 1 << u"style quillery://csl/apa"_s << QString();

    const QString folder = QUrl::fromLocalFile(m_dir.path()).toString();
    // The link to open is the fragment. The test creates no such file, so the offer does not
    // depend on the file being there.
    QTest::newRow("open-url file") << u"quillery://open-url#file:///home/u/paper.pdf"_s << 1
                                   << u"offered file:///home/u/paper.pdf"_s << QString();
    // The link is escaped twice: %2523 decodes to %23 and that to "#", %2520 to %20 and that to a
    // space. The text has a plain space because QUrl::toString() shows it decoded.
    QTest::newRow("open-url escaped in the path")
        << u"quillery://open-url/%2523file:///home/u/my%2520paper.pdf"_s << 1
        << u"offered file:///home/u/my paper.pdf"_s << QString();
    // The recorder takes any URL, so the empty list shows that the folder was turned down before
    // it was offered.
    QTest::newRow("open-url folder refused")
        << u"quillery://open-url#%1"_s.arg(folder) << 0 << QString() << QString();
    QTest::newRow("open-url https") << u"quillery://open-url#https://example.org/a?b=c"_s << 1
                                    << u"offered https://example.org/a?b=c"_s << QString();
    QTest::newRow("open-url bare host") << u"quillery://open-url#example.org"_s << 1
                                        << u"offered http://example.org"_s << QString();
    // This and the two cases below have nothing to open: no fragment, an empty one, and a file URL
    // without a path. They give 0 and not the -1 of a malformed link.
    QTest::newRow("open-url without link")
        << u"quillery://open-url"_s << 0 << QString() << QString();
    QTest::newRow("open-url empty fragment")
        << u"quillery://open-url#"_s << 0 << QString() << QString();
    QTest::newRow("open-url file without path")
        << u"quillery://open-url#file://"_s << 0 << QString() << QString();
}

void TestQuilleryLinkHandler::grammar()
{
    QFETCH(QString, link);
    QFETCH(int, result);
    QFETCH(QString, emitted);
    QFETCH(QString, warning);

    // Made anew for each case, so no connection or handler is carried over from the one before.
    QuilleryLinkHandler handler(nullptr);
    QStringList calls;
    RecordingHandler openUrlHandler(&calls);
    handler.addOpenUrlHandler(&openUrlHandler);
    // Sender and receiver live in the same thread, so the lambdas run during the emit and the list
    // is complete when handle() returns.
    connect(&handler, &QuilleryLinkHandler::showImportFileDialog, this,
        [&calls](const QString &format, const QString &referrer) {
            calls << u"import %1 %2"_s.arg(format, referrer);
        });
    // Recorded as a number, to match the tab values in the table.
    connect(&handler, &QuilleryLinkHandler::showPreferencesDialog, this,
        [&calls](PreferencesDialog::Tab tab) { calls << u"preferences %1"_s.arg(int(tab)); });
    connect(&handler, &QuilleryLinkHandler::selectFilterBySlug, this,
        [&calls](const QString &slug) { calls << u"filter %1"_s.arg(slug); });
    connect(&handler, &QuilleryLinkHandler::installWebImporter, this,
        [&calls] { calls << u"install web importer"_s; });
    // One arg() call with three texts fills the places in a single pass, so a "%1" inside an id
    // would not be replaced again.
    connect(&handler, &QuilleryLinkHandler::selectDocumentById, this,
        [&calls](const QString &id, const QString &groupId, const QString &file) {
            calls << u"document %1|%2|%3"_s.arg(id, groupId, file);
        });
    connect(&handler, &QuilleryLinkHandler::selectGroupById, this,
        [&calls](quint64 groupId, const QString &tab) {
            calls << u"group %1 %2"_s.arg(groupId).arg(tab);
        });
    connect(&handler, &QuilleryLinkHandler::selectFolderById, this,
        [&calls](const QString &folderId) { calls << u"folder %1"_s.arg(folderId); });
    connect(&handler, &QuilleryLinkHandler::useStyleId, this,
        [&calls](const QString &styleId) { calls << u"style %1"_s.arg(styleId); });
    connect(&handler, &QuilleryLinkHandler::showSignIn, this, [&calls] { calls << u"sign in"_s; });

    // Both calls have to come before handle(). ignoreMessage() also fails the case when the
    // expected warning does not come, so the text is checked and not just silenced.
    if (warning.isEmpty())
        QTest::failOnWarning(QRegularExpression(u".*"_s));
    else
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QCOMPARE(handler.handle(QUrl(link)), result);
    // The whole list is compared, so a second signal fails the case as surely as a missing one. An
    // empty "emitted" has to become an empty list, not a list with one empty text.
    QCOMPARE(calls, emitted.isEmpty() ? QStringList() : QStringList { emitted });
}

// A core application is enough, because no widget is built: of PreferencesDialog just the Tab enum
// is used.
QTEST_GUILESS_MAIN(TestQuilleryLinkHandler)
#include "tst_QuilleryLinkHandler.moc"
