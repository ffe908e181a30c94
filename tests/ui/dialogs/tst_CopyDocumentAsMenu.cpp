/*
 * Copies documents through CopyDocumentAsMenu and checks what reaches the real clipboard as
 * formatted citation, LaTeX command, BibTeX or file info. Formatted citations are made
 * asynchronously by CslStyles, so those tests wait for a signal or for the clipboard to change,
 * while bibtex() is also called directly without a menu. fixture() supplies fresh documents, and
 * Styles holds a registry with one style copied from the system's style directory, which must be
 * installed. The locales directory is set once, before any test formats.
 */
#include <ui/dialogs/CopyDocumentAsMenu.h>

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <data/models/DocumentsModel.h>
#include <data/records/DocumentFile.h>
#include <localData/AbbreviationsStore.h>
#include <shared/GlobalSettings.h>
#include <shared/WorkerJob.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests share no members. What passes from one to the next is the clipboard and the global
// settings, so a test sets the values it depends on before it builds its menu.
class TestCopyDocumentAsMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copiesTheBibliographyAsHtmlAndText();
    void numberedStyleNumbersEachReference();
    void styleThatCannotFormatReportsAndCopiesNothing();
    void eachFormReachesTheClipboard_data();
    void eachFormReachesTheClipboard();
    void generatedBibtexKeysStayApartFromTheSelectionsKeys();
    void bibtexKeysOfOneBaseTakeTheFirstFreeSuffix_data();
    void bibtexKeysOfOneBaseTakeTheFirstFreeSuffix();
    void laterCopyReplacesAFormattedCopyUnderWay_data();
    void laterCopyReplacesAFormattedCopyUnderWay();
    void cancelledFormattedCopyCopiesNothing();
    void nothingSelected();
    void submenuEntriesAndShortcuts_data();
    void submenuEntriesAndShortcuts();
};

namespace {

// This hash sorts before hashB, which the expected order of the file info relies on.
const QString hashA = u"aaaa000000000000000000000000000000000001"_s;
const QString hashB = u"bbbb000000000000000000000000000000000002"_s;

// A: a book with a key and two files; B: an article with a key, sharing a file with A;
// C: an article without a key.
QHash<QString, Document::Pointer> fixture()
{
    // Each call makes new documents. Copying can write a key into C, and a shared set would carry
    // that key into the next test.
    Document::Pointer a = Document::create();
    a->setType(Document::Book);
    a->setAuthors({ { u"Anders"_s, u"Ängström"_s } });
    a->setFieldValue(Document::TitleField, u"Recherches sur le spectre solaire"_s);
    a->setYear(1868);
    a->setFieldValue(Document::CitationKeyField, u"angstrom1868"_s);
    // The hashes are given in descending order, so a sorted copy cannot come from merely keeping
    // the order of the files.
    a->setFiles({ DocumentFile(hashB, QUrl(), QUrl()), DocumentFile(hashA, QUrl(), QUrl()) });
    Document::Pointer b = Document::create();
    b->setType(Document::JournalArticle);
    b->setAuthors({ { u"Jane"_s, u"Smith"_s } });
    b->setFieldValue(Document::TitleField, u"Salts"_s);
    b->setFieldValue(Document::PublicationField, u"Journal of Chemistry"_s);
    b->setYear(2010);
    b->setFieldValue(Document::CitationKeyField, u"smith2010"_s);
    b->setFiles({ DocumentFile(hashA, QUrl(), QUrl()) });
    // C has no citation key; the LaTeX and BibTeX forms have to make one and store it in the
    // document.
    Document::Pointer c = Document::create();
    c->setType(Document::JournalArticle);
    c->setAuthors({ { u"Ann"_s, u"Jones"_s } });
    c->setFieldValue(Document::TitleField, u"Tides"_s);
    c->setYear(2011);
    return { { u"A"_s, a }, { u"B"_s, b }, { u"C"_s, c } };
}

// The citation styles with APA selected, from the system's style files.
struct Styles
{
    Styles()
    {
        QFile::copy(u"/usr/share/citation-style-language/styles/apa.csl"_s,
            directory.filePath(u"apa.csl"_s));
        styles = std::make_unique<CslStyles>(QStringList { directory.path() });
        styles->setSelectedStyleId(u"http://www.zotero.org/styles/apa"_s, false);
    }
    // Stands before the registry so that it is destroyed after it, and the style file outlives its
    // reader.
    QTemporaryDir directory;
    std::unique_ptr<CslStyles> styles;
};

} // namespace

void TestCopyDocumentAsMenu::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    // Lets a signal spy keep the job pointer that formattingStarted carries, and value() read it
    // back.
    qRegisterMetaType<WorkerJob *>();
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
}

void TestCopyDocumentAsMenu::copiesTheBibliographyAsHtmlAndText()
{
    QTemporaryDir directory;
    // The registry is given a directory with this one file, so the other styles installed on the
    // system play no part.
    QVERIFY(QFile::copy(
        u"/usr/share/citation-style-language/styles/apa.csl"_s, directory.filePath(u"apa.csl"_s)));
    CslStyles styles({ directory.path() });
    QVERIFY(styles.setSelectedStyleId(u"http://www.zotero.org/styles/apa"_s, false));
    Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setAuthors({ { u"Anders"_s, u"Ängström"_s } });
    document->setFieldValue(Document::TitleField, u"Recherches sur le spectre solaire"_s);
    document->setYear(1868);

    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    QSignalSpy copied(&menu, &CopyDocumentAsMenu::copied);
    QGuiApplication::clipboard()->clear();
    // No documents have been set yet, so this call must not report a copy; the next line checks
    // that before the selection is made.
    menu.copyAsFormattedCitation();
    QVERIFY(copied.isEmpty());
    menu.setDocuments({ document });
    menu.copyAsFormattedCitation();
    QVERIFY(copied.wait(30000));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The HTML form writes letters outside ASCII as decimal entities: "Ä" is 196 and "ö" is 246.
    // The plain text keeps the letters themselves.
    QVERIFY2(data->html().contains(u"&#196;ngstr&#246;m, A. (1868)."_s), qPrintable(data->html()));
    QVERIFY2(data->text().startsWith(u"Ängström, A. (1868). Recherches sur le spectre solaire."_s),
        qPrintable(data->text()));
    QVERIFY(!data->text().contains(u'<'));

    // The user's route: the entry's submenu, "Formatted Citation".
    QMenu *forms = action.menu();
    QVERIFY(forms);
    QAction *formatted = forms->findChild<QAction *>(u"copyAsFormattedCitationAction"_s);
    QVERIFY(formatted);
    QCOMPARE(formatted->text(), u"Formatted Citation"_s);
    // Emptied so that the text checked below can only come from the second copy, made through the
    // submenu.
    QGuiApplication::clipboard()->clear();
    formatted->trigger();
    // wait() returns for a signal emitted after it is called, so the copy already recorded by the
    // spy does not satisfy it.
    QVERIFY(copied.wait(30000));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"Ängström, A. (1868)."_s));
}

// A numbered style numbers the copied references 1, 2, 3 in the order of the selection, in both
// forms.
void TestCopyDocumentAsMenu::numberedStyleNumbersEachReference()
{
    QTemporaryDir directory;
    QVERIFY(QFile::copy(u"/usr/share/citation-style-language/styles/ieee.csl"_s,
        directory.filePath(u"ieee.csl"_s)));
    CslStyles styles({ directory.path() });
    QVERIFY(styles.setSelectedStyleId(u"http://www.zotero.org/styles/ieee"_s, false));
    const QHash<QString, Document::Pointer> all = fixture();
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    QSignalSpy copied(&menu, &CopyDocumentAsMenu::copied);
    // The order Smith, Jones, Ängström with the years 2010, 2011, 1868 is neither alphabetical nor
    // by year, so the numbers can only follow the selection.
    menu.setDocuments({ all.value(u"B"_s), all.value(u"C"_s), all.value(u"A"_s) });
    menu.copyAsFormattedCitation();
    QVERIFY(copied.wait(30000));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const QString &form : { data->text(), data->html() }) {
        const qsizetype first = form.indexOf(u"[1]"_s);
        const qsizetype second = form.indexOf(u"[2]"_s);
        const qsizetype third = form.indexOf(u"[3]"_s);
        // indexOf() gives -1 for a missing number, so the chain fails for an absent "[2]" or "[3]"
        // as well as for a wrong order.
        QVERIFY2(first >= 0 && first < second && second < third, qPrintable(form));
        // Three references must not yield a fourth number, nor may the name of the style
        // language's number variable show up as text.
        QVERIFY2(
            !form.contains(u"[4]"_s) && !form.contains(u"citation-number"_s), qPrintable(form));
        QVERIFY2(form.indexOf(u"Salts"_s) < form.indexOf(u"Tides"_s), qPrintable(form));
    }
    // As text each number leads its reference's line, as a reader sets it.
    const QStringList lines = data->text().split(u'\n', Qt::SkipEmptyParts);
    // Empty parts are skipped, so blank lines between the references do not count.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(u"[1] J. Smith"_s) && lines.at(0).contains(u"Salts"_s),
        qPrintable(data->text()));
    QVERIFY2(lines.at(1).startsWith(u"[2] A. Jones"_s) && lines.at(2).startsWith(u"[3] A. "_s),
        qPrintable(data->text()));
}

void TestCopyDocumentAsMenu::styleThatCannotFormatReportsAndCopiesNothing()
{
    QTemporaryDir directory;
    QFile style(directory.filePath(u"broken.csl"_s));
    QVERIFY(style.open(QIODevice::WriteOnly));
    // The XML is well formed and its title and id can be read, so selecting the style works. Only
    // the unknown element in the layout makes formatting fail, which is the path tested here.
    style.write("<?xml version=\"1.0\"?>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" "
                "class=\"in-text\" version=\"1.0\"><info><title>Broken</title>"
                "<id>http://example.org/broken</id></info><citation><layout>"
                "<bogus-element/></layout></citation></style>\n");
    // Closed by hand because the QFile lives to the end of the test; the text has to be on disk
    // before the registry reads it.
    style.close();
    CslStyles styles({ directory.path() });
    QVERIFY(styles.setSelectedStyleId(u"http://example.org/broken"_s, false));
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Walden"_s);
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    QSignalSpy failed(&menu, &CopyDocumentAsMenu::copyFailed);
    // A known text on the clipboard shows afterwards that a failed copy neither replaced nor
    // cleared it.
    QGuiApplication::clipboard()->setText(u"kept"_s);
    menu.setDocuments({ document });
    menu.copyAsFormattedCitation();
    QVERIFY(failed.wait(30000));
    QVERIFY(failed.first().at(0).toString().contains(u"CSL error"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
}

void TestCopyDocumentAsMenu::eachFormReachesTheClipboard_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<bool>("abbreviate");
    QTest::addColumn<QString>("match"); // "is", "has" or "lacks"
    // "%C" stands for the key C was given.
    QTest::addColumn<QString>("expected");

    QTest::newRow("formatted citation, HTML with entities")
        << u"copyAsFormattedCitationAction"_s << u"text/html"_s << QStringList { u"A"_s }
        << false << u"has"_s << u"&#196;ngstr&#246;m, A. (1868)."_s;
    QTest::newRow("formatted citation, plain text")
        << u"copyAsFormattedCitationAction"_s << u"text/plain"_s << QStringList { u"A"_s }
        << false << u"has"_s << u"Ängström, A. (1868). Recherches sur le spectre solaire."_s;
    // B is chosen before A, so smith2010 has to come first although angstrom1868 is first by name
    // and by year.
    QTest::newRow("LaTeX command, keys in document order")
        << u"copyAsCitationKeyAction"_s << u"text/plain"_s << QStringList { u"B"_s, u"A"_s }
        << false << u"is"_s << u"\\cite{smith2010,angstrom1868}"_s;
    QTest::newRow("LaTeX command gives a key to a document without one")
        << u"copyAsCitationKeyAction"_s << u"text/plain"_s << QStringList { u"A"_s, u"C"_s }
        << false << u"is"_s << u"\\cite{angstrom1868,%C}"_s;
    QTest::newRow("BibTeX entry") << u"copyAsBibtexAction"_s << u"text/plain"_s
                                  << QStringList { u"B"_s } << false << u"has"_s
                                  << u"Journal of Chemistry"_s;
    // The abbreviation comes from the list file the test writes, which pairs "Journal of
    // Chemistry" with "J. Chem.".
    QTest::newRow("BibTeX entry with abbreviated journals")
        << u"copyAsBibtexAction"_s << u"text/plain"_s << QStringList { u"B"_s } << true
        << u"has"_s << u"J. Chem."_s;
    // The brace and the comma frame the key as at the start of a BibTeX entry, so the key has to
    // be the entry's own and not text inside a field.
    QTest::newRow("BibTeX entry gives a key to a document without one")
        << u"copyAsBibtexAction"_s << u"text/plain"_s << QStringList { u"A"_s, u"C"_s } << false
        << u"has"_s << u"{%C,"_s;
    // B holds hashA, and A holds hashB and hashA: three files in all, of which two lines remain,
    // in ascending order.
    QTest::newRow("file info, sorted, a shared file once")
        << u"copyFileInfoAction"_s << u"text/plain"_s << QStringList { u"B"_s, u"A"_s } << false
        << u"is"_s << hashA + u"\n"_s + hashB;
    QTest::newRow("file info of a document without files")
        << u"copyFileInfoAction"_s << u"text/plain"_s << QStringList { u"C"_s } << false
        << u"is"_s << QString(u""_s);
}

// A key made for a document without one never repeats a key the selection already has.
void TestCopyDocumentAsMenu::generatedBibtexKeysStayApartFromTheSelectionsKeys()
{
    const QHash<QString, Document::Pointer> all = fixture();
    Document::Pointer sameAuthorAndYear = Document::create();
    sameAuthorAndYear->setType(Document::JournalArticle);
    sameAuthorAndYear->setAuthors({ { u"Ann"_s, u"Jones"_s } });
    sameAuthorAndYear->setFieldValue(Document::TitleField, u"Currents"_s);
    sameAuthorAndYear->setYear(2011);
    // This is just the key that C's author and year would give, and C is in the same selection, so
    // C needs a different one.
    sameAuthorAndYear->setFieldValue(Document::CitationKeyField, u"Jones2011"_s);
    const QString text = CopyDocumentAsMenu::bibtex({ sameAuthorAndYear, all.value(u"C"_s) }, nullptr);
    // The key is read from the document itself, since bibtex() stores what it makes there.
    const QString given = all.value(u"C"_s)->fieldValue<QString>(Document::CitationKeyField);
    QVERIFY(!given.isEmpty());
    QVERIFY(given != u"Jones2011"_s);
    // The comma after the key keeps a longer one such as "Jones2011a" from being counted.
    QCOMPARE(text.count(u"{Jones2011,"_s), 1);
    QCOMPARE(text.count(u"{%1,"_s.arg(given)), 1);
}

// Each copy is a selection: "Smith" by A. Smith of 1998 without a key, "-" without a person,
// "=K" holding the key K; "|" starts another copy. A key is the first the search from "a" (from
// 2 without a person) finds free among the selection's keys and those made before it.
void TestCopyDocumentAsMenu::bibtexKeysOfOneBaseTakeTheFirstFreeSuffix_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QStringList>("keys");

    // Thirty equal documents take the plain key, then the suffixes a to z, then three more: 1 + 26
    // + 3. The suffix counts in base 26 with "a" as zero, so number 26 after "z" (25) is "ba", not
    // "aa".
    QStringList many(30, u"Smith"_s);
    QStringList manyKeys { u"Smith1998"_s };
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        manyKeys.append(u"Smith1998"_s + QChar(letter));
    manyKeys << u"Smith1998ba"_s << u"Smith1998bb"_s << u"Smith1998bc"_s;
    QTest::newRow("suffixes past z") << many << manyKeys;
    // The first Smith finds the plain key taken and gets "a"; the second finds "a" and "b" taken
    // and gets "c". Without a person the base is "Unknown" with no year, and as "Unknown2" is
    // held, the next two get 3 and 4.
    QTest::newRow("keys the selection holds skipped")
        << QStringList { u"=Smith1998"_s, u"Smith"_s, u"=Smith1998b"_s, u"Smith"_s, u"-"_s,
               u"=Unknown2"_s, u"-"_s, u"-"_s }
        << QStringList { u"Smith1998"_s, u"Smith1998a"_s, u"Smith1998b"_s, u"Smith1998c"_s,
               u"Unknown"_s, u"Unknown2"_s, u"Unknown3"_s, u"Unknown4"_s };
    // In the first copy "a" is held, so Smith gets "b". The second selection no longer holds "a",
    // and the search must offer it again: taken keys are those of the current selection, not of
    // earlier copies.
    QTest::newRow("a key freed between two copies")
        << QStringList { u"=Smith1998"_s, u"=Smith1998a"_s, u"Smith"_s, u"|"_s, u"=Smith1998"_s,
               u"Smith"_s }
        << QStringList { u"Smith1998"_s, u"Smith1998a"_s, u"Smith1998b"_s, u"|"_s, u"Smith1998"_s,
               u"Smith1998a"_s };
}

void TestCopyDocumentAsMenu::bibtexKeysOfOneBaseTakeTheFirstFreeSuffix()
{
    QFETCH(QStringList, selections);
    QFETCH(QStringList, keys);

    QStringList written;
    // The list is joined by line breaks and cut at a line that is only "|", so the last row
    // becomes two selections, of three documents and of two.
    for (const QString &selection : selections.join(u'\n').split(u"\n|\n"_s)) {
        QList<Document::Pointer> documents;
        for (const QString &spec : selection.split(u'\n')) {
            Document::Pointer document = Document::create();
            document->setType(Document::Report);
            document->setYear(1998);
            // A document with a given key gets no author. A "-" matches neither this test nor the
            // next, so it is left with neither key nor author.
            if (spec.startsWith(u'='))
                document->setFieldValue(Document::CitationKeyField, spec.mid(1));
            if (spec == u"Smith"_s)
                document->setAuthors({ { u"A."_s, spec } });
            documents.append(document);
        }
        // Puts the "|" between two copies but not before the first, as the expected keys have it.
        if (!written.isEmpty())
            written.append(u"|"_s);
        const QString text = CopyDocumentAsMenu::bibtex(documents, nullptr);
        for (const QString &line : text.split(u'\n')) {
            // An entry's first line has the form "@type{key,"; what follows the brace, less the
            // comma, is the key. The keys are gathered in the order of the entries.
            if (line.startsWith(u'@'))
                written.append(line.mid(line.indexOf(u'{') + 1).remove(u','));
        }
    }
    QCOMPARE(written, keys);
}

void TestCopyDocumentAsMenu::eachFormReachesTheClipboard()
{
    QFETCH(QString, entry);
    QFETCH(QString, format);
    QFETCH(QStringList, documents);
    QFETCH(bool, abbreviate);
    QFETCH(QString, match);
    QFETCH(QString, expected);

    Settings *settings = Settings::global();
    // Has to be on before the menu is made: the file info entry is there only with this setting,
    // and its row looks the action up.
    settings->setValue(Settings::Debug_CopyFileInfoMenuItem, true);
    // Written for each row, on or off, because a global setting would otherwise carry over from
    // the row before.
    settings->setValue(Settings::Bibtex_UsePublicationAbbreviations, abbreviate);
    QTemporaryDir lists;
    QVERIFY(QDir(lists.path()).mkpath(u"bundled"_s) && QDir(lists.path()).mkpath(u"user"_s));
    QFile list(lists.filePath(u"bundled/Default.txt"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("Journal of Chemistry\tJ. Chem.\n");
    // Closing puts the line on disk before the store is pointed at the directories.
    list.close();
    AbbreviationsStore abbreviations;
    abbreviations.setListsDirectories(lists.filePath(u"user"_s), lists.filePath(u"bundled"_s));

    Styles styles;
    DocumentsModel model(nullptr, nullptr);
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, styles.styles.get(), nullptr);
    menu.setDocumentsModel(&model);
    menu.setAbbreviationsStore(&abbreviations);
    const QHash<QString, Document::Pointer> all = fixture();
    QList<Document::Pointer> chosen;
    for (const QString &name : std::as_const(documents))
        chosen.append(all.value(name));
    menu.setDocuments(chosen);

    // The actions are found by object name, so the rows do not depend on the texts shown in the
    // submenu.
    QAction *item = action.menu()->findChild<QAction *>(entry);
    QVERIFY(item);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Some forms are copied at once and others after formatting. Waiting for this marker to vanish
    // covers both without knowing which signal to expect.
    clipboard->setText(u"sentinel"_s);
    item->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(clipboard->text() != u"sentinel"_s, 30000);
    const QMimeData *data = clipboard->mimeData();
    QVERIFY(data && data->hasFormat(format));
    const QString copied = QString::fromUtf8(data->data(format));
    // C's key exists only after the copy, so the placeholder is filled in here and not in the data
    // rows.
    expected.replace(u"%C"_s, all.value(u"C"_s)->fieldValue<QString>(Document::CitationKeyField));
    // With no key, the placeholder would leave a brace next to a comma, as in
    // "\cite{angstrom1868,}". An entry lacking its key could then match, so this case fails by
    // itself.
    if (expected.contains(u"{,"_s) || expected.contains(u",}"_s))
        QFAIL("the document without a key was not given one");
    if (match == u"is"_s)
        QCOMPARE(copied, expected);
    else if (match == u"has"_s)
        QVERIFY2(copied.contains(expected), qPrintable(copied));
    else
        QVERIFY2(!copied.contains(expected), qPrintable(copied));
    // The short name has to replace the full one, not stand beside it.
    if (abbreviate)
        QVERIFY2(!copied.contains(u"Journal of Chemistry"_s), qPrintable(copied));
}

void TestCopyDocumentAsMenu::laterCopyReplacesAFormattedCopyUnderWay_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("BibTeX entry") << u"copyAsBibtexAction"_s << u"{smith2010,"_s;
    QTest::newRow("file info") << u"copyFileInfoAction"_s << hashA;
    QTest::newRow("LaTeX command") << u"copyAsCitationKeyAction"_s << u"\\cite{smith2010}"_s;
}

// The bibliography formatted after the user chose another form never reaches the clipboard;
// each command copies once.
void TestCopyDocumentAsMenu::laterCopyReplacesAFormattedCopyUnderWay()
{
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    Settings::global()->setValue(Settings::Debug_CopyFileInfoMenuItem, true);
    Styles styles;
    DocumentsModel model(nullptr, nullptr);
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, styles.styles.get(), nullptr);
    menu.setDocumentsModel(&model);
    menu.setDocuments({ fixture().value(u"B"_s) });
    QSignalSpy copied(&menu, &CopyDocumentAsMenu::copied);
    // The registry still finishes the replaced bibliography. This spy tells when it has arrived,
    // so that the count of copies is checked after the moment it could have gone wrong.
    QSignalSpy formatted(styles.styles.get(), &CslStyles::bibliographyReady);
    QAction *later = action.menu()->findChild<QAction *>(entry);
    QVERIFY(later);

    menu.copyAsFormattedCitation();
    // Triggered without going back to the event loop, so the formatted copy is still under way
    // when the second command comes.
    later->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(copied.count(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!formatted.isEmpty(), 30000);
    // Time for forms made of the late bibliography to reach the clipboard.
    QTest::qWait(300);
    QCOMPARE(copied.count(), 1);
    QVERIFY2(QGuiApplication::clipboard()->text().contains(expected),
        qPrintable(QGuiApplication::clipboard()->text()));

    // A formatted copy asked for afterwards still arrives.
    menu.copyAsFormattedCitation();
    // The count goes from 1 to 2: being replaced must not leave the menu ignoring later
    // bibliographies.
    QTRY_COMPARE_WITH_TIMEOUT(copied.count(), 2, 30000);
    QVERIFY(QGuiApplication::clipboard()->text().contains(u"Smith, J. (2010). Salts."_s));
}

// A formatted copy is offered as a job while it is under way; cancelled, it ends and nothing
// reaches the clipboard, and the next copy arrives as before.
void TestCopyDocumentAsMenu::cancelledFormattedCopyCopiesNothing()
{
    Styles styles;
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, styles.styles.get(), nullptr);
    const QHash<QString, Document::Pointer> documents = fixture();
    menu.setDocuments({ documents.value(u"A"_s), documents.value(u"B"_s) });
    QSignalSpy copied(&menu, &CopyDocumentAsMenu::copied);
    QSignalSpy failed(&menu, &CopyDocumentAsMenu::copyFailed);
    QSignalSpy started(&menu, &CopyDocumentAsMenu::formattingStarted);
    QSignalSpy formatted(styles.styles.get(), &CslStyles::bibliographyReady);
    // A copy that arrives, its job ending with it; the page is loaded after it.
    menu.copyAsFormattedCitation();
    // Checked without waiting, so the job has to be announced before copyAsFormattedCitation()
    // returns.
    QCOMPARE(started.count(), 1);
    // A QPointer turns null when the job is deleted, which the check further down waits for; a
    // plain pointer would dangle.
    QPointer<WorkerJob> job = started.last().at(0).value<WorkerJob *>();
    QVERIFY(job);
    QCOMPARE(job->progressMessage(), u"Formatting 2 reference(s) for the clipboard"_s);
    QSignalSpy ended(job.data(), &WorkerJob::finished);
    QVERIFY(copied.wait(30000));
    QCOMPARE(ended.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 5000); // deleted by itself, nobody having taken it

    // The spies are emptied so that the checks after the cancelling see nothing of the first,
    // completed copy.
    copied.clear();
    formatted.clear();
    QGuiApplication::clipboard()->setText(u"kept"_s);
    menu.setDocuments({ documents.value(u"B"_s) });
    menu.copyAsFormattedCitation();
    QCOMPARE(started.count(), 2);
    job = started.last().at(0).value<WorkerJob *>();
    QVERIFY(job);
    QSignalSpy cancelledEnded(job.data(), &WorkerJob::finished);
    job->cancel();
    // The job has to end inside cancel(), and just once; no events are processed between the two
    // lines.
    QCOMPARE(cancelledEnded.count(), 1);
    // Time for a bibliography still formatted to come back: the loaded page answers two
    // references within a few hundred milliseconds.
    QTest::qWait(3000);
    // Cancelling goes further than replacing a copy: the registry must not deliver the
    // bibliography at all, and the cancelled copy is not reported as failed either.
    QVERIFY(formatted.isEmpty());
    QVERIFY(copied.isEmpty());
    QVERIFY(failed.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);

    // The next copy arrives as before.
    menu.copyAsFormattedCitation();
    QVERIFY(copied.wait(30000));
    QVERIFY(QGuiApplication::clipboard()->text().contains(u"Smith, J. (2010). Salts."_s));
}

void TestCopyDocumentAsMenu::nothingSelected()
{
    Settings::global()->setValue(Settings::Debug_CopyFileInfoMenuItem, true);
    Styles styles;
    DocumentsModel model(nullptr, nullptr);
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, styles.styles.get(), nullptr);
    menu.setDocumentsModel(&model);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // A citation command of nothing is no command: the clipboard keeps what it held.
    clipboard->setText(u"kept"_s);
    menu.copyAsCitationKey();
    // Gives a copy that arrives late the time to show before the clipboard is compared.
    QTest::qWait(100);
    QCOMPARE(clipboard->text(), u"kept"_s);
    // The lists replace it, empty as they are.
    menu.copyFileInfo();
    // No waiting here: the file info has to be on the clipboard when the call returns.
    QCOMPARE(clipboard->text(), QString());
    // The marker is put back, since the file info has just replaced it and the BibTeX check needs
    // something to replace.
    clipboard->setText(u"kept"_s);
    menu.copyBibtex();
    QVERIFY(!clipboard->text().contains(u"kept"_s));
}

void TestCopyDocumentAsMenu::submenuEntriesAndShortcuts_data()
{
    QTest::addColumn<bool>("fileInfo");
    QTest::addColumn<QStringList>("entries");
    // Each entry is written as its text, a bar and its shortcut; nothing after the bar means there
    // is no shortcut.
    const QStringList three { u"Formatted Citation|Ctrl+Shift+C"_s,
        u"LaTeX Citation Command|Ctrl+K"_s, u"BibTeX Entry|"_s };
    QTest::newRow("usual") << false << three;
    QTest::newRow("with the support entry") << true << three + QStringList { u"File Info|"_s };
}

void TestCopyDocumentAsMenu::submenuEntriesAndShortcuts()
{
    QFETCH(bool, fileInfo);
    QFETCH(QStringList, entries);
    Settings::global()->setValue(Settings::Debug_CopyFileInfoMenuItem, fileInfo);
    QAction action(u"Copy As"_s);
    // Made without a style registry, since neither the entries nor their shortcuts depend on one.
    CopyDocumentAsMenu menu(&action, nullptr);
    QStringList shown;
    // The portable form writes a shortcut the same way on each platform, so the expected "Ctrl+K"
    // holds everywhere.
    for (const QAction *item : action.menu()->actions())
        shown << item->text() + u'|' + item->shortcut().toString(QKeySequence::PortableText);
    QCOMPARE(shown, entries);
}

QTEST_MAIN(TestCopyDocumentAsMenu)
#include "tst_CopyDocumentAsMenu.moc"
