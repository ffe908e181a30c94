/*
 * Runs LocalFileLinkHandler::handle() on real files, folders and named pipes in a temporary
 * directory and checks the returned result, the signal sent and the user being asked or not. Each
 * data row carries one LinkCase; the test builds that entry on disk, sets up a fresh handler,
 * attaches its spies and only then makes the call. Pipe rows also start a helper thread that must
 * be gone before the directory is. A separate test passes links that do not point to local files.
 */
#include <common/TestUtils.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/LocalFileLinkHandler.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Missing creates nothing on disk, so the link points to a name that does not exist.
enum class Entry { File, Folder, Missing, Pipe };
// Import stands for one importFromUrls signal, Viewer for one openViewerTab signal; Nothing
// expects neither of them.
enum class Outcome { Import, Viewer, Nothing };
// None installs no callback at all, which is a different case from Refuse, where a callback is
// installed and returns false.
enum class Confirmation { None, Refuse, Accept };

// The defaults describe a link from the program itself that ends in an import, so rows name only
// the leading fields. Initialisation goes by position: a new field belongs at the end, or the
// values in the existing rows shift.
struct LinkCase
{
    QString name;
    Entry entry = Entry::File;
    // Written to disk for Entry::File only; viewer rows also derive the expected hash from it.
    QByteArray content;
    bool importNewPdfs = true;
    LocalFileLinkHandler::Origin origin = LocalFileLinkHandler::Origin::Program;
    Confirmation confirmation = Confirmation::None;
    int result = GenericLinkHandler::Handled;
    Outcome outcome = Outcome::Import;
    // Text the link's path goes on with after the entry's name.
    QString tail;
};

// Starts with the PDF header that the "broken.pdf" row lacks.
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n");

// Should anyone open the pipe for reading, a writer comes after a while and goes at once, so
// that the reader sees the end of the pipe: the test then fails instead of hanging.
class PipeReleaser
{
public:
    // The lambda owns its encoded copy of the path, so the thread does not depend on the caller's
    // string. It may read m_done at once, which is why that member is declared, and so
    // initialised, before m_thread.
    explicit PipeReleaser(const QString &path)
        : m_thread([this, name = QFile::encodeName(path)] {
            // Rounds 0 to 39 only sleep; round 40 opens the pipe after its own sleep, so the first
            // try comes after 41 * 50 ms, about two seconds. A test that leaves the pipe alone is
            // normally over long before that.
            for (int round = 0; !m_done; ++round) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // Without a reader, a writer that does not wait is refused (ENXIO).
                const int fd = round >= 40 ? ::open(name.constData(), O_WRONLY | O_NONBLOCK) : -1;
                // fd is -1 both in the early rounds and when the open was refused; the loop then
                // just tries again.
                if (fd >= 0)
                    ::close(fd);
            }
        })
    {
    }
    // The flag has to be set before the join, or the loop would not end. The wait is about one
    // sleep of 50 ms at most, and destroying a thread that is still joinable would terminate the
    // program.
    ~PipeReleaser()
    {
        m_done = true;
        m_thread.join();
    }

private:
    // Atomic because the test's thread writes it while the helper thread reads it.
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

} // namespace

// Lets QTest columns and QFETCH carry a LinkCase. The macro has to stand at global scope, after
// the complete type.
Q_DECLARE_METATYPE(LinkCase)

class TestLocalFileLinkHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void handlesLocalFiles_data();
    void handlesLocalFiles();
    void notAFileLinkIsInvalid();
};

// Qt Test calls this once before the first test. The spies store signal arguments as QVariant,
// which needs the types known to the meta-object system.
void TestLocalFileLinkHandler::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
}

void TestLocalFileLinkHandler::handlesLocalFiles_data()
{
    using Origin = LocalFileLinkHandler::Origin;
    QTest::addColumn<LinkCase>("link");
    QTest::newRow("PDF with upper-case suffix is imported")
        << LinkCase { u"Paper.PDF"_s, Entry::File, pdfBytes };
    // No suffix at all, so only the bytes can lead to the import.
    QTest::newRow("PDF content decides, not the name")
        << LinkCase { u"paper"_s, Entry::File, pdfBytes };
    // Same bytes as above, but with importNewPdfs off the file goes to a viewer.
    QTest::newRow("PDF opens in a viewer tab without import")
        << LinkCase { u"paper.pdf"_s, Entry::File, pdfBytes, false, Origin::Program,
               Confirmation::None, GenericLinkHandler::Handled, Outcome::Viewer };
    QTest::newRow("upper-case .BIB is imported")
        << LinkCase { u"refs.BIB"_s, Entry::File, "@article{a, title={A}}" };
    QTest::newRow(".doc is invalid") << LinkCase { u"letter.doc"_s, Entry::File, "text", true,
        Origin::Program, Confirmation::None, GenericLinkHandler::Invalid, Outcome::Nothing };
    // With importing off this would be a viewer case; the content alone turns it into Invalid.
    QTest::newRow("unreadable or broken PDF is invalid")
        << LinkCase { u"broken.pdf"_s, Entry::File, "no header", false, Origin::Program,
               Confirmation::None, GenericLinkHandler::Invalid, Outcome::Nothing };
    QTest::newRow("folder is imported whatever its name")
        << LinkCase { u"letters.doc"_s, Entry::Folder, {}, true };
    QTest::newRow("missing .ris is still passed on")
        << LinkCase { u"gone.ris"_s, Entry::Missing, {}, true };
    // No callback means nobody can agree, and the answer is Ignored rather than Invalid.
    QTest::newRow("outside import without confirmation is refused")
        << LinkCase { u"refs.bib"_s, Entry::File, "@misc{a}", true, Origin::Outside,
               Confirmation::None, GenericLinkHandler::Ignored, Outcome::Nothing };
    QTest::newRow("outside import refused by the user")
        << LinkCase { u"home"_s, Entry::Folder, {}, true, Origin::Outside, Confirmation::Refuse,
               GenericLinkHandler::Ignored, Outcome::Nothing };
    QTest::newRow("outside import confirmed by the user")
        << LinkCase { u"paper.pdf"_s, Entry::File, pdfBytes, true, Origin::Outside,
               Confirmation::Accept, GenericLinkHandler::Handled, Outcome::Import };
    // The callback would accept, so the empty list of asked links shows that the pipe was turned
    // down first.
    QTest::newRow("pipe is refused before the user is asked")
        << LinkCase { u"refs.ris"_s, Entry::Pipe, {}, true, Origin::Outside, Confirmation::Accept,
               GenericLinkHandler::Invalid, Outcome::Nothing };
    QTest::newRow("pipe named like a reference list is refused")
        << LinkCase { u"refs.bib"_s, Entry::Pipe, {}, true, Origin::Program, Confirmation::None,
               GenericLinkHandler::Invalid, Outcome::Nothing };
    // A link's "%00" gives its path a nul: the system opens the name up to it.
    QTest::newRow("path going on after a nul past a pipe is refused")
        << LinkCase { u"p"_s, Entry::Pipe, {}, true, Origin::Program, Confirmation::None,
               GenericLinkHandler::Invalid, Outcome::Nothing, QChar(0) + u".ris"_s };
    QTest::newRow("outside PDF only viewed needs no confirmation")
        << LinkCase { u"paper.pdf"_s, Entry::File, pdfBytes, false, Origin::Outside,
               Confirmation::None, GenericLinkHandler::Handled, Outcome::Viewer };
}

void TestLocalFileLinkHandler::handlesLocalFiles()
{
    QFETCH(LinkCase, link);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(link.name);
    if (link.entry == Entry::File)
        QVERIFY(TestUtils::writeFile(path, link.content));
    else if (link.entry == Entry::Folder)
        QVERIFY(QDir(dir.path()).mkdir(link.name));
    // Declared after dir and therefore destroyed before it: the thread has stopped when the
    // directory is removed.
    std::unique_ptr<PipeReleaser> releaser;
    if (link.entry == Entry::Pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        releaser = std::make_unique<PipeReleaser>(path);
    }
    // The tail goes into the link only. In the nul row the entry on disk is "p" while the link's
    // path reads "p", nul, ".ris".
    const QUrl url = QUrl::fromLocalFile(path + link.tail);

    LocalFileLinkHandler handler(nullptr);
    handler.setImportNewPdfs(link.importNewPdfs);
    QList<QUrl> asked;
    if (link.confirmation != Confirmation::None) {
        handler.setImportConfirmation([&asked, &link](const QUrl &url) {
            asked.append(url);
            return link.confirmation == Confirmation::Accept;
        });
    }
    // The spies must exist before handle() runs. No event loop is spun afterwards, so the signals
    // have to come during the call.
    QSignalSpy imports(&handler, &LocalFileLinkHandler::importFromUrls);
    QSignalSpy viewers(&handler, &LocalFileLinkHandler::openViewerTab);

    QCOMPARE(handler.handle(url, link.origin), link.result);

    QCOMPARE(imports.size(), link.outcome == Outcome::Import ? 1 : 0);
    QCOMPARE(viewers.size(), link.outcome == Outcome::Viewer ? 1 : 0);
    if (link.outcome == Outcome::Import) {
        // The link is passed on unchanged as the only list element, together with a fixed source
        // label and a false flag.
        QCOMPARE(imports.at(0).at(0).value<QList<QUrl>>(), QList<QUrl> { url });
        QCOMPARE(imports.at(0).at(1).toString(), u"CommandLine/Dock"_s);
        QCOMPARE(imports.at(0).at(2).toBool(), false);
    }
    if (link.outcome == Outcome::Viewer) {
        const auto file = viewers.at(0).at(0).value<DocumentFile>();
        const auto document = viewers.at(0).at(1).value<Document::Pointer>();
        const QString sha1 = QString::fromLatin1(
            QCryptographicHash::hash(link.content, QCryptographicHash::Sha1).toHex());
        QCOMPARE(file.hash(), sha1);
        QCOMPARE(file.localFile(), url);
        QVERIFY(file.remoteFile().isEmpty());
        QVERIFY(document);
        // Viewing must not add to the library: the document is new, unsaved, in no group, and
        // holds just the viewed file.
        QVERIFY(!document->isSaved());
        QVERIFY(!document->group());
        QCOMPARE(document->files().size(), 1);
        QCOMPARE(document->files().at(0).hash(), sha1);
    }
    // A refusal still counts as asking, an invalid link does not. The outside folder row with
    // Refuse gives true although its result is Ignored; the outside pipe row with Accept gives
    // false because its result is Invalid.
    const bool asksUser = link.origin == LocalFileLinkHandler::Origin::Outside
        && link.confirmation != Confirmation::None && link.result != GenericLinkHandler::Invalid;
    // Comparing whole lists also catches a user being asked twice.
    QCOMPARE(asked, asksUser ? QList<QUrl> { url } : QList<QUrl> {});
}

// The first link ends in ".bib", so its scheme is what sets it apart from a file that would be
// imported.
void TestLocalFileLinkHandler::notAFileLinkIsInvalid()
{
    LocalFileLinkHandler handler(nullptr);
    QSignalSpy imports(&handler, &LocalFileLinkHandler::importFromUrls);
    QCOMPARE(handler.handle(QUrl(u"https://example.org/refs.bib"_s)), GenericLinkHandler::Invalid);
    QCOMPARE(handler.handle(u"quillery://library"_s), GenericLinkHandler::Invalid);
    QVERIFY(imports.isEmpty());
}

// Runs on a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLocalFileLinkHandler)
#include "tst_LocalFileLinkHandler.moc"
