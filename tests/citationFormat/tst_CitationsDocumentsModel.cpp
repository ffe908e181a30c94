/*
 * Runs the citations table model against the real citation engine: documents sit in a group of a
 * fake store, a style is selected in CslStyles, and the model's citation column shows the
 * formatted text. That text arrives later, so a row is empty when first asked, and the tests poll
 * the rows or wait for a signal while the event loop runs. All but one of the tests share the
 * registry made in initTestCase over copies of a few installed styles. The selected style thus
 * carries over between tests, and those that format select their own first.
 */
#include "FakeDataStore.h"

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>

#include <data/records/Group.h>
#include <shared/CitationNumbers.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/CitationTextDelegate.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString debianStyles = u"/usr/share/citation-style-language/styles/"_s;
const QString apa = u"http://www.zotero.org/styles/apa"_s;
const QString ieee = u"http://www.zotero.org/styles/ieee"_s;
// A dependent style: it has no rules of its own and formats with those of harvard-cite-them-right.
const QString harvard1 = u"http://www.zotero.org/styles/harvard1"_s;
// How long the rows may wait for the engine. The first rows start the page, which took 13 to 28 s
// with a dozen copies of this test beside other work on eight cores, and over 30 s once.
constexpr int AnswerTimeoutMs = 90'000;

// IEEE's number as the engine leaves it for the lists and copies.
QString ieeeNumber()
{
    return u"[%1]"_s.arg(CitationNumbers::placeholder());
}

// The given name, the type and the journal are fixed, so a citation varies only by family name,
// title and year. Because every author is "A.", the tests can wait for text that all rows have in
// common.
Document::Pointer makeDocument(const QString &family, const QString &title, int year)
{
    Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setAuthors({ { u"A."_s, family } });
    document->setFieldValue(Document::TitleField, title);
    document->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
    document->setYear(year);
    return document;
}

} // namespace

class TestCitationsDocumentsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dependentStyleResolvesToItsParent();
    void citationColumnFollowsStyleAndDocuments();
    void rowsAskedOnceBeforeTheEngineStartsAreFormatted();
    void rowsShowTheStyleChosenLast_data();
    void rowsShowTheStyleChosenLast();
    void copiesCarryTheFormattedReferences();
    void copyingInAStyleWithoutBibliographyGivesEachCitation();
    void titlesKeepTheWordsOfTheNumberPlaceholder_data();
    void titlesKeepTheWordsOfTheNumberPlaceholder();

private:
    QString citation(const CitationsDocumentsModel &model, int row) const;
    QString citation(const CitationsDocumentsModel &model, const Document::Pointer &document) const;
    bool waitForCitations(CitationsDocumentsModel &model, const QString &contained);

    // Declared before m_styles, so it is destroyed after it and the style files outlast the
    // registry that reads them.
    QTemporaryDir m_directory;
    // Shared by the tests and released in cleanupTestCase, while the application still exists.
    std::unique_ptr<CslStyles> m_styles;
};

void TestCitationsDocumentsModel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
    const QString system = m_directory.path() + u"/system"_s;
    // QFile::copy does not create directories, so the one for dependent styles has to exist first.
    QVERIFY(QDir().mkpath(system + u"/dependent"_s));
    // Only these styles can be found. "nature", the parent of nature-physics, is left out on
    // purpose, because dependentStyleResolvesToItsParent needs a parent that is missing. A style
    // not installed on the machine fails the set-up here.
    for (const QString &file : { u"apa.csl"_s, u"ieee.csl"_s, u"harvard-cite-them-right.csl"_s,
             u"dependent/harvard1.csl"_s, u"dependent/nature-physics.csl"_s, u"art-history.csl"_s })
        QVERIFY(QFile::copy(debianStyles + file, system + u'/' + file));
    m_styles = std::make_unique<CslStyles>(QStringList { system, m_directory.path() + u"/user"_s });
}

void TestCitationsDocumentsModel::cleanupTestCase()
{
    // The registry's page goes after the current event, before the web profile goes with the
    // application.
    m_styles.reset();
    // deleteLater only posts an event, and no event loop runs after this to deliver it, so it is
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asking is not passive: a row without a cached text makes the model request it, and gives an
// empty string until the answer is there.
QString TestCitationsDocumentsModel::citation(const CitationsDocumentsModel &model, int row) const
{
    return model.index(row, model.columnForField(Document::CitationField)).data().toString();
}

// Finds the row by its document, so that tests need not know the model's row order. A document
// that is not in the model gives an empty string.
QString TestCitationsDocumentsModel::citation(
    const CitationsDocumentsModel &model, const Document::Pointer &document) const
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (DocumentsModel::document(model.index(row, 0)) == document)
            return citation(model, row);
    }
    return {};
}

// Polls until every row's citation contains the given text, or until AnswerTimeoutMs has passed. A
// model without rows succeeds at once. Text left over from before a change can satisfy it too, so
// contained should be something only the new state shows.
bool TestCitationsDocumentsModel::waitForCitations(
    CitationsDocumentsModel &model, const QString &contained)
{
    const QDeadlineTimer deadline(AnswerTimeoutMs);
    while (true) {
        // After the first row that does not match, && skips the remaining rows of this round; they
        // are asked in a later one.
        bool all = true;
        for (int row = 0; row < model.rowCount(); ++row)
            all = all && citation(model, row).contains(contained);
        if (all)
            return true;
        // Tested after the rows, so they are looked at at least once, and again after the last
        // wait.
        if (deadline.hasExpired())
            return false;
        // Runs the event loop, which the engine's answers need in order to arrive.
        QTest::qWait(100);
    }
}

void TestCitationsDocumentsModel::dependentStyleResolvesToItsParent()
{
    const auto resolved = m_styles->resolveAlias(harvard1);
    QVERIFY(resolved);
    // The resolved file is the parent's, not the dependent style's own.
    QVERIFY(resolved->fileName.endsWith(u"/harvard-cite-them-right.csl"_s));
    // nature-physics names "nature" as its parent, which is not installed here.
    QVERIFY(m_styles->available(u"http://www.zotero.org/styles/nature-physics"_s));
    // Being listed is not enough: a style whose parent is missing is available but resolves to
    // nothing, just like an unknown id.
    QVERIFY(!m_styles->resolveAlias(u"http://www.zotero.org/styles/nature-physics"_s));
    QVERIFY(!m_styles->resolveAlias(u"http://www.zotero.org/styles/unknown"_s));
}

// Follows one model through a first formatting, a change to a numbered style, an edited title and
// a dependent style, while a view shows the column.
void TestCitationsDocumentsModel::citationColumnFollowsStyleAndDocuments()
{
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    const QList<Document::Pointer> documents = { makeDocument(u"Müller"_s, u"Crystals"_s, 2001),
        makeDocument(u"Zoë"_s, u"Ice"_s, 2019), makeDocument(u"Ängström"_s, u"Spectra"_s, 1868) };
    group.addDocuments(documents);
    store.setGroups({ &group });
    QVERIFY(m_styles->setSelectedStyleId(apa, false));
    // Declared after the store and the group, so it is destroyed before the things it reads.
    CitationsDocumentsModel model(&store, m_styles.get(), nullptr);
    // Watches the model through all the steps below and turns any breach of the item model rules
    // into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int column = model.columnForField(Document::CitationField);

    // The first answer never waits for the engine.
    QCOMPARE(citation(model, 0), QString());
    // In APA each row reads like "Müller, A. (2001)", so this text marks all three as formatted.
    QVERIFY(waitForCitations(model, u", A. ("_s));
    QVERIFY2(citation(model, documents.at(1)).contains(u"Zoë, A. (2019). Ice."_s),
        qPrintable(citation(model, documents.at(1))));

    QTableView view;
    view.setModel(&model);
    // The view is the delegate's parent and deletes it.
    view.setItemDelegateForColumn(column, new CitationTextDelegate(&view));
    for (int c = 0; c < model.columnCount(); ++c)
        view.setColumnHidden(c, c != column);
    view.horizontalHeader()->setStretchLastSection(true);
    view.resize(800, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Created only after the APA answers are in, so its first entry comes from the change of
    // style.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_styles->setSelectedStyleId(ieee, false));
    // No event loop has run since the selection, so the model must announce the change within the
    // call itself and not when the new texts arrive.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).value<QModelIndex>().column(), column);
    // A numbered style leaves the number's place to the list, which numbers its rows.
    QVERIFY(waitForCitations(model, ieeeNumber()));
    // IEEE sets the title in quotation marks with the comma inside, which tells its text from
    // APA's.
    QVERIFY2(citation(model, documents.at(1)).contains(u"“Ice,”"_s),
        qPrintable(citation(model, documents.at(1))));
    // Only the citations' text changed, not the rows' documents: the lists above keep what
    // they know of each row.
    for (const QList<QVariant> &change : std::as_const(changed))
        QCOMPARE(change.at(2).value<QList<int>>(), (QList<int> { Qt::DisplayRole, Qt::EditRole }));
    view.viewport()->update();
    QTest::qWait(200);
    // The picture is only there to be looked at; whether it could be saved is not checked.
    view.grab().save(
        QCoreApplication::applicationDirPath() + u"/tst_CitationsDocumentsModel.png"_s);

    documents.at(1)->setFieldValue(Document::TitleField, u"Glaciers"_s);
    // The old text has the number's place as well and may satisfy this at once. The check for
    // "Glaciers" below is the one that proves the row was formatted anew.
    QVERIFY(waitForCitations(model, ieeeNumber()));
    QTRY_VERIFY_WITH_TIMEOUT(
        citation(model, documents.at(1)).contains(u"Glaciers"_s), AnswerTimeoutMs);

    // A dependent style formats with its parent's rules.
    QVERIFY(m_styles->setSelectedStyleId(harvard1, false));
    QTRY_VERIFY_WITH_TIMEOUT(
        citation(model, documents.at(0)).contains(u"Müller, A. (2001)"_s), 30000);
}

// Each row is asked exactly once and never polled, because waitForCitations would ask again and so
// hide a request lost while the engine is starting.
void TestCitationsDocumentsModel::rowsAskedOnceBeforeTheEngineStartsAreFormatted()
{
    // A registry of its own: the first rows asked start its engine.
    CslStyles styles({ m_directory.path() + u"/system"_s, m_directory.path() + u"/user"_s });
    QVERIFY(styles.setSelectedStyleId(apa, false));
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    const QList<Document::Pointer> documents = { makeDocument(u"Müller"_s, u"Crystals"_s, 2001),
        makeDocument(u"Zoë"_s, u"Ice"_s, 2019) };
    group.addDocuments(documents);
    store.setGroups({ &group });
    CitationsDocumentsModel model(&store, &styles, nullptr);
    // The spy must exist before the rows are asked, or an early signal would be missed.
    QSignalSpy ready(&styles, &CslStyles::citationsReady);
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(citation(model, row), QString());
    // One signal has to cover both rows: the loop below expects both texts in the cache without
    // another wait.
    QVERIFY(ready.wait(60000));
    for (const Document::Pointer &document : documents) {
        // Reads the registry's cache directly, since going through the model could start a new
        // request.
        const std::optional<QString> text = styles.cachedCitation(document);
        QVERIFY(text);
        // APA puts a full stop after the year, as in "(2001). Crystals".
        QVERIFY2(text->contains(u"). "_s), qPrintable(*text));
    }
}

// Every case starts from rows already formatted in APA; the styles are then chosen one after
// another, and the last must win.
void TestCitationsDocumentsModel::rowsShowTheStyleChosenLast_data()
{
    QTest::addColumn<QStringList>("styles");
    // How the last style's engine is built ahead: "recent", "pointed at" (the style menu's entry
    // under the pointer, chosen before its engine is built), or not at all.
    QTest::addColumn<QString>("builtAhead");
    // Text that only the last style gives: Harvard writes "(2001) ‘Crystals", APA "(2001).
    // Crystals", and IEEE starts with the number's place.
    QTest::addColumn<QString>("marker");
    QTest::newRow("changed twice at once")
        << QStringList { ieee, harvard1 } << QString() << u") ‘"_s;
    // APA is both the start and the end, so a late IEEE answer would show as a wrong text in the
    // rows.
    QTest::newRow("back before the change is formatted")
        << QStringList { ieee, apa } << QString() << u"). "_s;
    QTest::newRow("to a recently used style built ahead")
        << QStringList { harvard1 } << u"recent"_s << u") ‘"_s;
    QTest::newRow("to a style pointed at, through its parent")
        << QStringList { harvard1 } << u"pointed at"_s << u") ‘"_s;
    // The style prepared is harvard1 in each "pointed at" case, so here the engine built ahead is
    // not the one chosen.
    QTest::newRow("pointed at, then another chosen")
        << QStringList { ieee } << u"pointed at"_s << ieeeNumber();
}

void TestCitationsDocumentsModel::rowsShowTheStyleChosenLast()
{
    QFETCH(QStringList, styles);
    QFETCH(QString, builtAhead);
    QFETCH(QString, marker);
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    group.addDocuments({ makeDocument(u"Müller"_s, u"Crystals"_s, 2001),
        makeDocument(u"Zoë"_s, u"Ice"_s, 2019) });
    store.setGroups({ &group });
    // The shared registry may still have another test's style selected.
    QVERIFY(m_styles->setSelectedStyleId(apa, false));
    CitationsDocumentsModel model(&store, m_styles.get(), nullptr);
    QVERIFY(waitForCitations(model, u"). "_s));
    if (builtAhead == u"recent"_s) {
        m_styles->addToRecentlyUsed(styles.constLast());
        QSignalSpy prepared(m_styles.get(), &CslStyles::recentStylesPrepared);
        m_styles->prepareRecentStyles();
        // Waits until the style is ready, so that the change below meets a finished engine.
        QVERIFY(prepared.wait(60000));
    } else if (builtAhead == u"pointed at"_s) {
        // Not waited for, unlike the recent styles: the selection has to overtake the preparation.
        m_styles->prepareStyle(harvard1);
    }
    // Each change is shown and its rows asked for before the engine has answered.
    for (const QString &style : std::as_const(styles)) {
        QVERIFY(m_styles->setSelectedStyleId(style, false));
        // The text is of no interest; asking is what sends the request for this style.
        for (int row = 0; row < model.rowCount(); ++row)
            (void)citation(model, row);
        // Handles only the events that are pending now, so the next style is chosen without
        // waiting for this one's answer.
        QCoreApplication::processEvents();
    }
    QVERIFY(waitForCitations(model, marker));
    // No answer of an earlier style comes in after the last one.
    QTest::qWait(300);
    // Looks at every row once more, as a late answer could have replaced a text that was right
    // before.
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY2(citation(model, row).contains(marker), qPrintable(citation(model, row)));
}

// Covers the copy formats, the bibliography request and the numbering of copied references, first
// in APA and then in IEEE.
void TestCitationsDocumentsModel::copiesCarryTheFormattedReferences()
{
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    const QList<Document::Pointer> documents = { makeDocument(u"Ängström"_s, u"Spectra"_s, 1868) };
    group.addDocuments(documents);
    store.setGroups({ &group });
    QVERIFY(m_styles->setSelectedStyleId(apa, false));
    CitationsDocumentsModel model(&store, m_styles.get(), nullptr);
    // Copies are made from citations already formatted, so the text has to be there first.
    QVERIFY(waitForCitations(model, u"(1868)"_s));

    // A format that the model does not produce gives an invalid variant, not an empty text.
    QVERIFY(!model.createMimeData(u"text/uri-list"_s, documents).isValid());
    const QString html = model.createMimeData(u"text/html"_s, documents).toString();
    // HTML copies write characters beyond ASCII as decimal references: Ä is 196 and ö is 246.
    QVERIFY2(html.contains(u"&#196;ngstr&#246;m"_s), qPrintable(html));
    QVERIFY(html.contains(u"~"_s) || !html.contains(u"&#126;"_s));
    const QString plain = model.createMimeData(u"text/plain"_s, documents).toString();
    QVERIFY2(plain.startsWith(u"Ängström, A. (1868). Spectra."_s), qPrintable(plain));
    QVERIFY(!plain.contains(u'<'));

    QSignalSpy bibliography(m_styles.get(), &CslStyles::bibliographyReady);
    const int request = m_styles->requestBibliography(documents);
    QVERIFY(bibliography.wait(30000));
    // The signal's first argument is the number that requestBibliography returned, by which an
    // answer is matched to its request.
    QCOMPARE(bibliography.first().at(0).toInt(), request);
    QVERIFY2(bibliography.first().at(1).toString().contains(u"Ängström"_s),
        qPrintable(bibliography.first().at(1).toString()));
    // A character beyond the basic plane is one reference, not one for each surrogate.
    QCOMPARE(CitationsDocumentsModel::convertUnicodeToXmlEntities(u"é~\U0001F600\U0001D504"_s),
        u"&#233;~&#128512;&#120068;"_s);

    // A numbered style: the documents copied are numbered in their order, from 1.
    const QList<Document::Pointer> three = { makeDocument(u"Curie"_s, u"Radium"_s, 1903),
        makeDocument(u"Bohr"_s, u"Atoms"_s, 1913), makeDocument(u"Noether"_s, u"Rings"_s, 1921) };
    // The group now has four documents, but only these three are copied. Numbers therefore have to
    // follow the copy and not the model's rows.
    group.addDocuments(three);
    QVERIFY(m_styles->setSelectedStyleId(ieee, false));
    QVERIFY(waitForCitations(model, ieeeNumber()));
    const QString numbered = model.createMimeData(u"text/plain"_s, three).toString();
    // Checks the sequence [1], Radium, [2], Atoms, [3], Rings. A missing piece has the position -1
    // and breaks one of the comparisons.
    QVERIFY2(numbered.indexOf(u"[1]"_s) >= 0
            && numbered.indexOf(u"[1]"_s) < numbered.indexOf(u"Radium"_s)
            && numbered.indexOf(u"[2]"_s) > numbered.indexOf(u"Radium"_s)
            && numbered.indexOf(u"[2]"_s) < numbered.indexOf(u"Atoms"_s)
            && numbered.indexOf(u"[3]"_s) > numbered.indexOf(u"Atoms"_s)
            && numbered.indexOf(u"[3]"_s) < numbered.indexOf(u"Rings"_s),
        qPrintable(numbered));
    QVERIFY(!numbered.contains(u"citation-number"_s));
    // A drop into a text editor keeps each number on its reference's line.
    QVERIFY2(numbered.split(u'\n', Qt::SkipEmptyParts).value(1).startsWith(u"[2] "_s)
            && numbered.split(u'\n', Qt::SkipEmptyParts).value(1).contains(u"Atoms"_s),
        qPrintable(numbered));
    QVERIFY(model.createMimeData(u"text/html"_s, three).toString().contains(u"[2]"_s));
    const QString number = CitationNumbers::placeholder();
    // Each placeholder takes the next number, also within one paragraph: the four become 1, 2, 3
    // and 4, and the adjacent pair reads "34". The bare words "citation-number" are not a
    // placeholder and stay.
    QCOMPARE(CitationsDocumentsModel::numberCitations(
                 u"<p>%1 a %1</p><p>%1%1 citation-number</p>"_s.arg(number)),
        u"<p>1 a 2</p><p>34 citation-number</p>"_s);
}

void TestCitationsDocumentsModel::copyingInAStyleWithoutBibliographyGivesEachCitation()
{
    // A note style that has no bibliography: Copy As gave nothing and told the user the
    // documents could not be formatted, while the citations view showed them.
    const QList<Document::Pointer> documents = { makeDocument(u"Noether"_s, u"Rings"_s, 1921),
        makeDocument(u"Curie"_s, u"Radium"_s, 1903) };
    QVERIFY(m_styles->setSelectedStyleId(u"http://www.zotero.org/styles/art-history"_s, false));
    // Works on the registry alone, as a bibliography request takes the documents directly and
    // needs neither store nor model.
    QSignalSpy bibliography(m_styles.get(), &CslStyles::bibliographyReady);
    const int request = m_styles->requestBibliography(documents);
    QVERIFY(bibliography.wait(AnswerTimeoutMs));
    QCOMPARE(bibliography.first().at(0).toInt(), request);
    QCOMPARE(bibliography.first().at(2).toString(), QString());
    const QString html = bibliography.first().at(1).toString();
    // Each document as its own citation, in the order copied.
    const QStringList lines
        = CitationsDocumentsModel::plainText(html).split(u'\n', Qt::SkipEmptyParts);
    // Noether (1921) was passed before Curie (1903), so sorting by name or by year would swap the
    // two lines and fail the checks below.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(
        lines.at(0).contains(u"Noether"_s) && lines.at(0).contains(u"Rings"_s), qPrintable(html));
    QVERIFY2(
        lines.at(1).contains(u"Curie"_s) && lines.at(1).contains(u"Radium"_s), qPrintable(html));
}

// The first title always has the words "citation-number" in it; the cases vary the second title,
// the style and whether the rows were formatted before copying.
void TestCitationsDocumentsModel::titlesKeepTheWordsOfTheNumberPlaceholder_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("formatted"); // false: copied before the engine answered
    QTest::addColumn<QString>("secondTitle");
    QTest::addColumn<QString>("firstNumber"); // before the first title; empty for none
    QTest::addColumn<QString>("secondNumber");
    const QString words = u"citation-number"_s;
    QTest::newRow("numbered style") << ieee << true << words << u"[1]"_s << u"[2]"_s;
    QTest::newRow("author-date style") << apa << true << words << QString() << QString();
    // harvard1 is selected but no row is asked, so the copy has to do without the engine's text.
    QTest::newRow("not formatted yet") << harvard1 << false << words << QString() << QString();
    // Here the title is the placeholder itself, markup included, in a style that has no numbers.
    // It must come out as the title and not as a number.
    QTest::newRow("the placeholder's markup in a title")
        << apa << true << CitationNumbers::placeholder() << QString() << QString();
}

// What a copy and a drag carry: a title's own words are never taken for the number's place.
void TestCitationsDocumentsModel::titlesKeepTheWordsOfTheNumberPlaceholder()
{
    QFETCH(QString, style);
    QFETCH(bool, formatted);
    QFETCH(QString, secondTitle);
    QFETCH(QString, firstNumber);
    QFETCH(QString, secondNumber);
    const QString first = u"Café and the citation-number problem"_s;
    const QString &second = secondTitle;
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    const QList<Document::Pointer> documents
        = { makeDocument(u"Curie"_s, first, 1903), makeDocument(u"Bohr"_s, second, 1913) };
    group.addDocuments(documents);
    store.setGroups({ &group });
    QVERIFY(m_styles->setSelectedStyleId(style, false));
    CitationsDocumentsModel model(&store, m_styles.get(), nullptr);
    // Both years, 1903 and 1913, contain "19", so this wait works for each style.
    if (formatted)
        QVERIFY(waitForCitations(model, u"19"_s));
    else
        QVERIFY(!m_styles->cachedCitation(documents.first()));

    QModelIndexList rows;
    // Collects the rows in the order of documents, whatever the model's own order, so that drag
    // and copy can be held to the same expectations.
    for (const Document::Pointer &document : documents) {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (DocumentsModel::document(model.index(row, 0)) == document)
                rows.append(model.index(row, 0));
        }
    }
    // The caller owns what mimeData returns.
    const std::unique_ptr<QMimeData> dragged(model.mimeData(rows));
    QVERIFY(dragged);
    const QString copied = model.createMimeData(u"text/plain"_s, documents).toString();
    for (const QString &text : { copied, dragged->text() }) {
        const qsizetype firstTitle = text.indexOf(first);
        // Searched only after the end of the first title, because "citation-number" also occurs
        // inside that one and would be found there.
        const qsizetype secondTitle = text.indexOf(second, firstTitle + first.size());
        QVERIFY2(firstTitle >= 0 && secondTitle > firstTitle, qPrintable(text));
        // This is how the first title would read if its words had been replaced by the number 1.
        QVERIFY2(!text.contains(u" 1 problem"_s), qPrintable(text));
        if (!firstNumber.isEmpty()) {
            QVERIFY2(text.indexOf(firstNumber) < firstTitle, qPrintable(text));
            const qsizetype at = text.indexOf(secondNumber);
            // The second number must stand between the two titles, in front of its own reference.
            QVERIFY2(at > firstTitle && at < secondTitle, qPrintable(text));
        }
    }
    const QString html = model.createMimeData(u"text/html"_s, documents).toString();
    // The HTML copy keeps the words too; é becomes the reference 233.
    QVERIFY2(html.contains(u"Caf&#233; and the citation-number problem"_s), qPrintable(html));
}

// A full application is needed, since one test shows a table view.
QTEST_MAIN(TestCitationsDocumentsModel)
#include "tst_CitationsDocumentsModel.moc"
