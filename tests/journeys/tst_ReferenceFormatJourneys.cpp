#include "JourneySupport.h"

#include "../importExport/zotero/ZoteroFixture.h"

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FieldsTreeView.h>

#include <shared/Notification.h>

#include <common/SandboxedTestMain.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Journey;

// A reading list kept in another reference manager comes in as RIS and goes out as EndNote XML.
class TestReferenceFormatJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void risImportLeavesAsEndnoteXml();
    void whatAnImportOrExportCouldNotDoIsTold();
    void longQuotedTextsAreToldInAFewWords_data();
    void longQuotedTextsAreToldInAFewWords();
    void zoteroLibraryThatCannotBeReadSaysWhyOnce();
    void zoteroLibraryComesInWithItsPapersAndCollections();
    void listCutShortSaysSoBeforeItsPapersLeftOut();

private:
    QTemporaryDir m_home;
};

void TestReferenceFormatJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestReferenceFormatJourneys::risImportLeavesAsEndnoteXml()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const QString ris = m_home.filePath(u"reading list.ris"_s);
    {
        QFile file(ris);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("TY  - JOUR\r\nT1  - Seed dispersal by birds\r\nin vivo and in the field\r\n"
                   "AU  - Jordano, Pedro\r\nPY  - 2003\r\nJO  - Ecology\r\nER  - \r\n\r\n"
                   "TY  - BOOK\r\nT1  - On Growth and Form\r\nAU  - Thompson, D'Arcy\r\n"
                   "PY  - 1917\r\nPB  - Cambridge University Press\r\nER\r\n"
                   "TY  - CHAP\r\nT1  - Mutualistic networks\r\nA1  - Bascompte, Jordi\r\n"
                   "PY  - 2007\r\nER  - \r\n");
    }
    const QStringList titles { u"Mutualistic networks"_s, u"On Growth and Form"_s,
        u"Seed dispersal by birds in vivo and in the field"_s };

    Program program;
    QVERIFY(program.start());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    program.dialogs()->files = QStringList { ris };
    QVERIFY(chooseMenuEntry(
        program.window(), program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(program.window());
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(program.table()), titles, 30000);
    QVERIFY(program.warnings.isEmpty());
    QVERIFY(screenshot(program.window(), u"reference-formats-imported.png"_s));

    // Everything selected, then File › Export… as EndNote XML.
    QVERIFY(clickRow(program.table(), 0));
    QTest::keyClick(program.table(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(program.window()->selectedDocuments().size(), titles.size());
    const QString exported = m_home.filePath(u"reading list.xml"_s);
    program.dialogs()->saveTarget = exported;
    program.dialogs()->saveFormat = u"*.xml"_s;
    QVERIFY(
        chooseMenuEntry(program.window(), program.form()->menuFile, program.form()->actionExport));
    waitForJobs(program.window());
    QTRY_VERIFY(QFileInfo(exported).size() > 0);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QCOMPARE(xml.count("<record>"), titles.size());
    for (const QString &title : titles)
        QVERIFY2(xml.contains("<title>" + title.toUtf8() + "</title>"), qPrintable(title));
    QVERIFY(xml.contains("<ref-type name=\"Book Section\">7</ref-type>"));
}

// A list exported on another computer names its papers where they lay there, outside the list's
// folder: the references come in, and the notice says which paper was kept as a link only. Then
// an export into a folder that is not there says so, and writes nothing.
void TestReferenceFormatJourneys::whatAnImportOrExportCouldNotDoIsTold()
{
    useDataDirectory(m_home.filePath(u"library-2"_s));
    QDir().mkpath(m_home.filePath(u"papers"_s));
    const QString paper = m_home.filePath(u"papers/jordano.pdf"_s);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/seed-dispersal.pdf"), paper));
    QDir().mkpath(m_home.filePath(u"lists"_s));
    const QString ris = m_home.filePath(u"lists/from another computer.ris"_s);
    {
        QFile file(ris);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("TY  - JOUR\r\nT1  - Seed dispersal by birds\r\nAU  - Jordano, Pedro\r\n"
                   "PY  - 2003\r\nL1  - "
            + QUrl::fromLocalFile(paper).toEncoded() + "\r\nER  - \r\n");
    }

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { ris };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    QTRY_COMPARE_WITH_TIMEOUT(
        shownTitles(program.table()), QStringList { u"Seed dispersal by birds"_s }, 30000);
    QVERIFY(documentAt(program.table(), 0)->files().isEmpty());
    QTRY_VERIFY(window->form()->notificationBar->currentNotification());
    const QString notice = window->form()->notificationBar->currentNotification()->text();
    QVERIFY2(notice.contains(u"\"%1\" lies outside the folder of the imported file"_s.arg(paper)),
        qPrintable(notice));
    QVERIFY(screenshot(window, u"reference-formats-link-kept.png"_s));

    QVERIFY(clickRow(program.table(), 0));
    const QString nowhere = m_home.filePath(u"no such folder/reading list.ris"_s);
    program.dialogs()->saveTarget = nowhere;
    program.dialogs()->saveFormat = u"*.ris"_s;
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionExport));
    QTRY_COMPARE(program.warnings.size(), 1);
    QVERIFY2(program.warnings.constFirst().contains(QDir::toNativeSeparators(nowhere)),
        qPrintable(program.warnings.constFirst()));
    QVERIFY(!QFileInfo::exists(nowhere));
}

// Texts of the user's files that the import notice quotes, each thousands of characters long: a
// line of no RIS at all at the end of a list, as a file that is no reading list gives, and the
// title of a paper the library holds, added again. The notice quotes their start, in characters
// the user can read, and leaves the window room for its library and its own Close button.
void TestReferenceFormatJourneys::longQuotedTextsAreToldInAFewWords_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("imports");
    QTest::addColumn<QString>("told");

    QByteArray junk;
    for (int i = 0; i < 4000; ++i)
        junk += "wq\x01\x7fz\x02 ";
    QTest::newRow("line of no RIS")
        << u"not quite a list.ris"_s
        << "TY  - JOUR\r\nT1  - Seed dispersal by birds\r\nAU  - Jordano, Pedro\r\n"
           "PY  - 2003\r\nER  - \r\n\r\n"
            + junk + "\r\n"
        << 1 << u"\"not quite a list.ris\": RIS entry is not valid: wq z wq z"_s;
    QByteArray title;
    for (int i = 0; i < 400; ++i)
        title += "longword" + QByteArray::number(i) + ' ';
    QTest::newRow("long title added again")
        << u"long title.bib"_s << "@article{lt, title = {" + title.trimmed() + "}, year = {2020}}\n"
        << 2 << u"Already in your library, so not added again: \"longword0 longword1 "_s;
}

void TestReferenceFormatJourneys::longQuotedTextsAreToldInAFewWords()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, imports);
    QFETCH(QString, told);
    useDataDirectory(m_home.filePath(u"library-"_s + QString::fromLatin1(QTest::currentDataTag())));
    const QString list = m_home.filePath(fileName);
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    for (int i = 0; i < imports; ++i) {
        program.dialogs()->files = QStringList { list };
        QVERIFY(
            chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
        waitForJobs(window);
        QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 1, 30000);
    }
    NotificationBar *bar = window->form()->notificationBar;
    QTRY_VERIFY(bar->currentNotification());
    QVERIFY(screenshot(window,
        u"reference-formats-long-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()))
            .replace(u' ', u'-')));
    const QString notice = bar->currentNotification()->text();
    QVERIFY2(notice.contains(told), qPrintable(notice.left(300)));
    QVERIFY2(notice.size() < 600, qPrintable(u"%1 characters"_s.arg(notice.size())));
    QVERIFY(std::none_of(notice.cbegin(), notice.cend(),
        [](QChar c) { return c.category() == QChar::Other_Control; }));
    auto *close = bar->findChild<QAbstractButton *>(u"notificationBarCloseButton"_s);
    QVERIFY(close);
    QTRY_VERIFY(close->isVisible());
    const QRect shown(close->mapTo(window, QPoint(0, 0)), close->size());
    QVERIFY2(window->rect().contains(shown),
        qPrintable(u"Close at %1,%2"_s.arg(shown.x()).arg(shown.y())));
    QVERIFY(bar->height() < window->height() / 4);
}

// File > Import... > Zotero Library with a file that only bears the library's name: the notice
// gives the reader's reason once, and the library stays as it was.
void TestReferenceFormatJourneys::zoteroLibraryThatCannotBeReadSaysWhyOnce()
{
    useDataDirectory(m_home.filePath(u"library-zotero"_s));
    QDir().mkpath(m_home.filePath(u"Zotero"_s));
    const QString zotero = m_home.filePath(u"Zotero/zotero.sqlite"_s);
    {
        QFile file(zotero);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my reading notes, kept under the wrong name\n");
    }

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    auto *importMenu = window->findChild<QMenu *>(u"importMenu"_s);
    QVERIFY(importMenu);
    program.dialogs()->files = QStringList { zotero };
    QVERIFY(chooseSubmenuEntry(window, program.form()->menuFile, importMenu,
        window->findChild<QAction *>(u"importMenu_zotero"_s)));
    waitForJobs(window);
    NotificationBar *bar = window->form()->notificationBar;
    QTRY_VERIFY(bar->currentNotification());
    QVERIFY(screenshot(window, u"reference-formats-zotero-unread.png"_s));
    const QString notice = bar->currentNotification()->text();
    QCOMPARE(notice,
        u"\"zotero.sqlite\" could not be read as a Zotero database; nothing was imported."_s);
    QCOMPARE(program.table()->model()->rowCount(), 0);
}

// File > Import... > Zotero Library with a library of another reference manager: its items come
// in, those in its trash and its feeds stay out, the paper stored with an item is attached to it,
// and the collection it was filed in becomes a tag the sidebar's tag list offers.
void TestReferenceFormatJourneys::zoteroLibraryComesInWithItsPapersAndCollections()
{
    useDataDirectory(m_home.filePath(u"library-zotero-read"_s));
    const QString zotero
        = makeZoteroLibrary(m_home.filePath(u"Zotero-read"_s), u"zotero-current.sql"_s);
    QVERIFY(!zotero.isEmpty());

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    auto *importMenu = window->findChild<QMenu *>(u"importMenu"_s);
    QVERIFY(importMenu);
    program.dialogs()->files = QStringList { zotero };
    QVERIFY(chooseSubmenuEntry(window, program.form()->menuFile, importMenu,
        window->findChild<QAction *>(u"importMenu_zotero"_s)));
    waitForJobs(window);
    DocumentsView *table = program.table();
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 3, 30000);
    QCOMPARE(shownTitles(table),
        (QStringList { u"A statute"_s, u"A study of everything"_s, u"Cycle book"_s }));
    QVERIFY(screenshot(window, u"reference-formats-zotero-read.png"_s));
    QVERIFY2(program.warnings.isEmpty(), qPrintable(program.warnings.join(u'\n')));

    const Document::Pointer study = libraryByTitle(window).value(u"A study of everything"_s);
    QVERIFY(study);
    QStringList attached;
    bool paperAttached = false;
    for (const auto &file : study->files()) {
        const QFileInfo copy(file.localFilePath());
        attached << copy.fileName();
        paperAttached
            = paperAttached || (copy.fileName().endsWith(u"paper.pdf"_s) && copy.size() > 0);
    }
    QVERIFY2(paperAttached, qPrintable(attached.join(u", "_s)));

    // The tag list offers the collection; a click on it lists the one item filed there.
    auto *tags = window->findChild<FieldsTreeView *>();
    QVERIFY(tags && tags->isVisible());
    QModelIndex filed;
    QTRY_VERIFY((filed = findEntry(tags->model(), u"Folder - B - C"_s)).isValid());
    tags->scrollTo(filed);
    QTest::mouseClick(tags->viewport(), Qt::LeftButton, {}, tags->visualRect(filed).center());
    QTRY_COMPARE(shownTitles(table), QStringList { u"A study of everything"_s });
}

// A .bib file copied from another computer got cut short on its way: its last entry stops in the
// middle of a name. Its entries name papers in a folder beside the list's, which are not
// attached. The notice tells first that an entry was cut short, and which, before the papers
// left out; it told only the first three papers and "more such problems".
void TestReferenceFormatJourneys::listCutShortSaysSoBeforeItsPapersLeftOut()
{
    useDataDirectory(m_home.filePath(u"library-cut-short"_s));
    const QString papers = m_home.filePath(u"cut-short/papers"_s);
    QVERIFY(QDir().mkpath(papers));
    QVERIFY(QDir().mkpath(m_home.filePath(u"cut-short/lists"_s)));
    QByteArray bib;
    for (int i = 1; i <= 4; ++i) {
        const QString paper = papers + u"/paper-%1.pdf"_s.arg(i);
        QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/seed-dispersal.pdf"), paper));
        bib += "@article{entry" + QByteArray::number(i) + ",\n  title = {Paper " + QByteArray::number(i)
            + "},\n  year = {2001},\n  file = {:" + paper.toUtf8() + ":pdf}\n}\n";
    }
    bib += "@article{Hassan2019,\n  author = {Hassan, Gi";
    const QString list = m_home.filePath(u"cut-short/lists/copied.bib"_s);
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bib);
    }

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files = QStringList { list };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(window);
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 5, 30000);
    NotificationBar *bar = window->form()->notificationBar;
    QTRY_VERIFY(bar->currentNotification());
    QVERIFY(screenshot(window, u"reference-formats-cut-short.png"_s));
    const QString notice = bar->currentNotification()->text();
    QVERIFY2(notice.contains(u"1 BibTeX entry (Hassan2019) was not closed where it should be"_s),
        qPrintable(notice));
    QVERIFY2(notice.contains(u"paper-1.pdf\" lies outside the folder"_s), qPrintable(notice));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestReferenceFormatJourneys)
#include "tst_ReferenceFormatJourneys.moc"
