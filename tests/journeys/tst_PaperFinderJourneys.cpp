#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/WebServiceStandIn.h>

#include <data/records/DocumentFile.h>

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/web/PaperFinderDialog.h>

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString nestedTitle = u"The nested assembly of plant–animal mutualistic networks"_s;
const QString nestedDoi = u"10.1073/pnas.1633576100"_s;
// The page sends the DOI as one path segment, its "/" encoded.
QString encodedDoi()
{
    return QString::fromLatin1(QUrl::toPercentEncoding(nestedDoi));
}

// The dialog as it stands on the screen, beside the test executable.
bool dialogScreenshot(QWidget *dialog, const QString &name)
{
    QPixmap shot;
    if (QGuiApplication::platformName() == u"xcb"_s && dialog->screen())
        shot = dialog->screen()->grabWindow(dialog->winId());
    if (shot.isNull())
        shot = dialog->grab();
    return shot.save(QCoreApplication::applicationDirPath() + u'/' + name);
}

} // namespace

class TestPaperFinderJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findFullTextAttachesThePaperTheDoiPageLinks();

private:
    QTemporaryDir m_home;
    WebServiceStandIn m_server;
};

void TestPaperFinderJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    Settings::global()->setValue(Settings::Feature_PaperFinder, true, Settings::SessionOnly);
    // The finder's page asks the stand-in in place of arXiv and the DOI resolver.
    Settings::global()->setValue(Settings::PaperFinder_ArxivPdfUrl,
        m_server.url(u"/arxiv/pdf/"_s).toString(), Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::PaperFinder_DoiUrl, m_server.url(u"/doi/"_s).toString(), Settings::SessionOnly);
}

// The user selects a paper of their reading list that has a DOI and chooses Find Full Text. The
// page follows the DOI to the publisher's page, which names its PDF; the PDF is stored in the
// library's downloads and attached to the paper while the dialog shows what it found. The user
// closes the dialog.
void TestPaperFinderJourneys::findFullTextAttachesThePaperTheDoiPageLinks()
{
    QFile source(QFINDTESTDATA("data/papers/seed-dispersal.pdf"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray pdf = source.readAll();
    const QByteArray landing = "<!DOCTYPE html><html><head><meta name=\"citation_pdf_url\" "
                               "content=\""
        + m_server.url(u"/files/nested.pdf"_s).toEncoded()
        + "\"></head><body>The nested assembly</body></html>";
    m_server.reply("GET", u"/doi/"_s + encodedDoi(), StandInReply::ok(landing, "text/html"));
    m_server.reply("GET", u"/files/nested.pdf"_s, StandInReply::ok(pdf, "application/pdf"));

    useDataDirectory(m_home.filePath(u"library-paper-finder"_s));
    Program program;
    QVERIFY(program.start());
    const QString list = m_home.filePath(u"field-ecology.bib"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/field-ecology.bib"), list));
    QVERIFY(importList(program, list, bibtexTitles().size()));
    DocumentsView *table = program.table();
    QVERIFY(clickTitle(table, nestedTitle));
    const Document::Pointer document = documentAt(table, rowOfTitle(table, nestedTitle));
    QTRY_COMPARE(program.window()->detailsPane()->documentEditor()->document(), document);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), nestedDoi);
    QVERIFY(document->files().isEmpty());

    // The dialog runs modally: the user's part in it is played from a timer.
    bool dialogSeen = false;
    bool shotTaken = false;
    QElapsedTimer sinceAttached;
    QTimer user;
    user.setInterval(50);
    connect(&user, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<PaperFinderDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        if (document->files().isEmpty())
            return;
        if (!sinceAttached.isValid())
            sinceAttached.start();
        // The page says what it found a moment after it handed the paper over.
        if (sinceAttached.elapsed() < 1000)
            return;
        shotTaken = dialogScreenshot(dialog, u"paper-finder-found.png"_s);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    });
    user.start();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, this, [] {
        if (auto *dialog = qobject_cast<PaperFinderDialog *>(QApplication::activeModalWidget())) {
            dialogScreenshot(dialog, u"paper-finder-nothing.png"_s);
            dialog->reject();
        }
    });
    giveUp.start(30000);
    QVERIFY(chooseMenuEntry(
        program.window(), program.form()->menuSettings, program.form()->actionFindPaper));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && dialogSeen, 40000);
    user.stop();
    QVERIFY(shotTaken);

    const QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 1);
    const QString path = files.constFirst().localFile().toLocalFile();
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(Locations::downloadLocation()).absolutePath());
    QCOMPARE(QFileInfo(path).suffix(), u"pdf"_s);
    QFile stored(path);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), pdf);
    QStringList asked;
    for (const RecordedRequest &request : m_server.requests())
        asked << request.path;
    QCOMPARE(asked, QStringList({ u"/doi/"_s + encodedDoi(), u"/files/nested.pdf"_s }));
    QVERIFY(screenshot(program.window(), u"paper-finder-attached.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPaperFinderJourneys)
#include "tst_PaperFinderJourneys.moc"
