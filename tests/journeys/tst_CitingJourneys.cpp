#include "JourneySupport.h"

#include <httpServer/HttpServerSecret.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <wordProcessorIntegration/PluginServer.h>

#include <common/SandboxedTestMain.h>

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

QString plainText(const QString &html)
{
    QTextDocument text;
    text.setHtml(html);
    return text.toPlainText().simplified();
}

// The reference the citation layout shows on the row, as the user reads it.
QString shownReference(const DocumentsView *table, int row)
{
    return plainText(cellText(table, row, Document::CitationField));
}

QAction *styleEntry(QMenu *styles, const QString &title)
{
    for (QAction *entry : styles->actions()) {
        if (entry->text() == title)
            return entry;
    }
    return nullptr;
}

QAction *namedEntry(QMenu *menu, const QString &name)
{
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == name)
            return entry;
    }
    return nullptr;
}

// What a word processor's plug-in sends the program's local server.
QNetworkReply *postFromPlugin(
    QNetworkAccessManager *network, const QString &path, const QJsonObject &body)
{
    const quint16 port
        = quint16(Settings::global()->value(Settings::General_HttpServerPort).toInt());
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader(
        "X-Quillery-Secret", HttpServerSecret::read(HttpServerSecret::filePath(port)));
    return network->post(request, QJsonDocument(body).toJson());
}

} // namespace

class TestCitingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void citationLayoutFollowsTheStyleAndCopiesAsReferences();
    void styleAskedForByThePluginShowsItsOpenDialogOnTop();
    void styleDialogTakesTheKeysAndEscapeClosesIt();
    void citationEditorAnswersEscapeAndReturnInItsOptions();
    void citationPickedThenFormattedInTwoStyles();
    void styleOfAnotherLanguageCitesWhatIsMissing();

private:
    QTemporaryDir m_home;
};

void TestCitingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// The reading list shown as references: View › Library as Citations formats every row in the
// selected style, View › Citation Style changes them all, and Edit › Copy As puts the selected
// ones on the clipboard as they are shown.
void TestCitingJourneys::citationLayoutFollowsTheStyleAndCopiesAsReferences()
{
    useDataDirectory(m_home.filePath(u"library-citing"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-citing"_s))));
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();

    QVERIFY(chooseMenuEntry(window, form->menuView, form->actionViewAsCitations));
    QTRY_VERIFY(form->actionViewAsCitations->isChecked());
    QVERIFY(table->fieldColumn(Document::CitationField) >= 0);
    const QString nested = bibtexTitles().at(0);
    const int row = rowOfTitle(table, nested);
    QVERIFY(row >= 0);
    // The first style is the author-date one every new library starts with.
    const QString authorDate = u"Bascompte, J., Jordano, P., Melián, C. J., & Olesen, J. M. "
                               "(2003). The nested assembly of plant–animal mutualistic "
                               "networks."_s;
    const bool formatted
        = QTest::qWaitFor([&] { return shownReference(table, row).startsWith(authorDate); }, 60000);
    QVERIFY(screenshot(window, u"citing-1-author-date.png"_s));
    const auto header = [](const DocumentsView *view) {
        return view->model()
            ->headerData(view->fieldColumn(Document::CitationField), Qt::Horizontal)
            .toString();
    };
    QVERIFY2(header(table).startsWith(u"Formatted Citation - American Psychological"_s),
        qPrintable(header(table)));
    QVERIFY2(formatted, qPrintable(shownReference(table, row)));
    // Middle initials stay initials, also those spelled like a name particle.
    const int corridors = rowOfTitle(table, bibtexTitles().at(6));
    QTRY_VERIFY2_WITH_TIMEOUT(
        shownReference(table, corridors).contains(u"Orrock, J. L., Weldon, A."_s),
        qPrintable(shownReference(table, corridors)), 60000);

    // View › Citation Style › IEEE: every shown row follows, without a restart.
    QTRY_VERIFY_WITH_TIMEOUT(styleEntry(form->menuCitationStyle, u"IEEE"_s), 30000);
    QVERIFY(chooseSubmenuEntry(window, form->menuView, form->menuCitationStyle,
        styleEntry(form->menuCitationStyle, u"IEEE"_s)));
    QTRY_VERIFY(styleEntry(form->menuCitationStyle, u"IEEE"_s)->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(shownReference(table, row)
                                 .contains(u"J. Bascompte, P. Jordano, C. J. Melián, and J. M. "
                                           "Olesen, “The nested assembly of plant–animal "
                                           "mutualistic networks,”"_s),
        60000);
    const QString herrera = bibtexTitles().at(1);
    QTRY_VERIFY2_WITH_TIMEOUT(
        shownReference(table, rowOfTitle(table, herrera)).contains(u"C. M. Herrera, “A Study"_s),
        qPrintable(shownReference(table, rowOfTitle(table, herrera))), 60000);
    QVERIFY(screenshot(window, u"citing-2-numbered-style.png"_s));

    // Edit › Copy As with two rows selected: both references, as text and as HTML.
    QVERIFY(clickTitle(table, nested));
    QVERIFY(clickTitle(table, herrera, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);
    QGuiApplication::clipboard()->clear();
    QMenu *copyAs = form->actionCopyAs->menu();
    QVERIFY(copyAs);
    QVERIFY(chooseSubmenuEntry(window, form->menuEdit, copyAs,
        copyAs->findChild<QAction *>(u"copyAsFormattedCitationAction"_s)));
    const auto copied = [] { return QGuiApplication::clipboard()->mimeData(); };
    QTRY_VERIFY2_WITH_TIMEOUT(copied() && copied()->hasHtml(),
        qPrintable(program.warnings.join(u'\n') + u" / on the clipboard: "_s
            + (copied() ? copied()->formats().join(u' ') : QString())),
        30000);
    const QString text = copied()->text();
    QVERIFY2(text.contains(u"J. Bascompte, P. Jordano, C. J. Melián, and J. M. Olesen"_s),
        qPrintable(text));
    QVERIFY2(text.contains(u"C. M. Herrera, “A Study of Avian Frugivores"_s), qPrintable(text));
    QVERIFY2(!text.contains(u'<'), qPrintable(text));
    QVERIFY(plainText(copied()->html()).contains(u"J. Bascompte, P. Jordano"_s));
    QVERIFY(program.warnings.isEmpty());

    // The style chosen is the one the next start shows.
    QVERIFY(program.restart());
    window = program.window();
    table = program.table();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    if (!program.form()->actionViewAsCitations->isChecked())
        QVERIFY(chooseMenuEntry(
            window, program.form()->menuView, program.form()->actionViewAsCitations));
    QTRY_VERIFY_WITH_TIMEOUT(shownReference(table, rowOfTitle(table, nested))
                                 .contains(u"J. Bascompte, P. Jordano, C. J. Melián"_s),
        60000);
    QVERIFY(screenshot(window, u"citing-3-after-restart.png"_s));
    QCOMPARE(header(table), u"Formatted Citation - IEEE"_s);
}

// The word processor's plug-in asks for a citation style while the user has the style dialog
// open from View › Citation Style › More Styles…: the window comes to the front for the plug-in,
// and the dialog with it, in front of the window, where the user can see it and click Done; the
// plug-in hears the choice. Asked again, with the dialog closed, the same.
void TestCitingJourneys::styleAskedForByThePluginShowsItsOpenDialogOnTop()
{
    useDataDirectory(m_home.filePath(u"library-plugin-style"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    skipTips(window);
    QAction *moreStyles = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (moreStyles = namedEntry(form->menuCitationStyle, u"moreCitationStylesAction"_s)), 30000);
    QVERIFY(chooseSubmenuEntry(window, form->menuView, form->menuCitationStyle, moreStyles));
    QTRY_VERIFY(window->citationStyleDialog() && window->citationStyleDialog()->isVisible());
    CitationStyleDialog *dialog = window->citationStyleDialog();
    auto *done = dialog->findChild<QPushButton *>(u"doneButton"_s);
    QVERIFY(done);

    QNetworkAccessManager network;
    QSignalSpy asked(window->pluginServer(), &PluginServer::requestCitationStyle);
    for (const QString &round : { u"open"_s, u"closed"_s }) {
        std::unique_ptr<QNetworkReply> reply(postFromPlugin(&network,
            u"/citationStyle/choose/interactive"_s, { { u"currentStyleUrl"_s, QString() } }));
        QVERIFY(asked.wait(30000));
        QTRY_VERIFY(dialog->isVisible());
        // What stands on the screen where the user points, as the display stacks its windows.
        const QPoint onDone = done->mapToGlobal(done->rect().center());
        const bool onTop
            = QTest::qWaitFor([&] { return QApplication::topLevelAt(onDone) == dialog; }, 5000);
        QVERIFY(screenshot(window, u"citing-plugin-style-%1.png"_s.arg(round)));
        QWidget *front = QApplication::topLevelAt(onDone);
        QVERIFY2(onTop,
            qPrintable(u"dialog %1 before: %2 stands in front of it"_s.arg(round,
                front ? QString::fromLatin1(front->metaObject()->className()) : u"nothing"_s)));
        QTest::mouseClick(done, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(QJsonDocument::fromJson(reply->readAll())
                    .object()
                    .value(u"citationStyleUrl"_s)
                    .toString()
                    .startsWith(u"http"_s));
        QTRY_VERIFY(!dialog->isVisible());
    }
}

// The user opens the style dialog from View › Citation Style, on its abbreviations and then on
// its styles, and types at once: the keys reach the dialog, not the window behind it, and Escape
// closes it each time. The dialog did not take the keyboard: Escape went to the window and the
// dialog stayed until clicked into.
void TestCitingJourneys::styleDialogTakesTheKeysAndEscapeClosesIt()
{
    useDataDirectory(m_home.filePath(u"library-style-keys"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    skipTips(window);
    QTRY_VERIFY_WITH_TIMEOUT(
        namedEntry(form->menuCitationStyle, u"moreCitationStylesAction"_s), 30000);
    for (const QString &entryName :
        { u"journalAbbreviationsAction"_s, u"moreCitationStylesAction"_s }) {
        QTest::mouseMove(window->centralWidget(), window->centralWidget()->rect().center());
        QVERIFY(chooseSubmenuEntry(window, form->menuView, form->menuCitationStyle,
            namedEntry(form->menuCitationStyle, entryName)));
        QTRY_VERIFY(window->citationStyleDialog() && window->citationStyleDialog()->isVisible());
        CitationStyleDialog *dialog = window->citationStyleDialog();
        const bool hasKeys = QTest::qWaitFor(
            [dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }, 5000);
        QVERIFY(screenshot(dialog, u"citing-style-dialog-%1.png"_s.arg(entryName)));
        QVERIFY2(hasKeys,
            qPrintable(entryName + u": the keys go to "_s
                + (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title()
                                                  : u"no window"_s)));
        QWidget *typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && dialog->isAncestorOf(typedAt));
        QTest::keyClick(typedAt, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    }
    QVERIFY(program.warnings.isEmpty());
}

// The plug-in asks for a citation: the citation editor comes up, the user types a name, takes
// the suggestion with Return and clicks the reference to give it a prefix or a page. Escape in
// the prefix field cancels, and the plug-in hears of no reference; Return in the page field
// sends the reference with its page.
void TestCitingJourneys::citationEditorAnswersEscapeAndReturnInItsOptions()
{
    useDataDirectory(m_home.filePath(u"library-citation-editor"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-citation-editor"_s))));
    MainWindow *window = program.window();
    skipTips(window);

    QNetworkAccessManager network;
    const auto citedItems = [&](const QString &field, const QString &typed, Qt::Key key) {
        QWidget *editor = nullptr;
        const auto shown = [&] {
            editor = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"CitationEditorClass"_s && top->isVisible())
                    editor = top;
            }
            return editor != nullptr;
        };
        // The editor of the last citation goes away first.
        if (!QTest::qWaitFor([&] { return !shown(); }, 5000))
            return QJsonArray { u"the last citation editor stays"_s };
        std::unique_ptr<QNetworkReply> reply(postFromPlugin(&network,
            u"/citation/choose/interactive"_s, { { u"citationEditorHint"_s, QString() } }));
        if (!QTest::qWaitFor(shown, 30000))
            return QJsonArray { u"no citation editor"_s };
        auto *references = editor->findChild<QLineEdit *>(u"referencesEdit"_s);
        auto *suggestions = editor->findChild<QListView *>(u"searchResultsList"_s);
        QTest::keyClicks(references, u"Bascompte"_s);
        if (!QTest::qWaitFor([&] { return suggestions->isVisible(); }, 10000))
            return QJsonArray { u"no suggestion"_s };
        // Lines wider than the list end in an ellipsis.
        screenshot(editor, u"citing-editor-suggestions.png"_s);
        QTest::keyClick(references, Qt::Key_Return);
        // A click on the reference taken shows its options.
        QTest::mouseClick(references, Qt::LeftButton, {}, QPoint(8, references->height() / 2));
        auto *option = editor->findChild<QLineEdit *>(field);
        if (!QTest::qWaitFor([&] { return option->isVisible(); }, 5000))
            return QJsonArray { u"no options"_s };
        QTest::mouseClick(option, Qt::LeftButton);
        QTest::keyClicks(option, typed);
        screenshot(editor, u"citing-editor-%1.png"_s.arg(field));
        QTest::keyClick(option, key);
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
            return QJsonArray { u"no answer"_s };
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (!answer.contains(u"citationCluster"_s))
            return QJsonArray { u"no cluster"_s };
        return answer.value(u"citationCluster"_s).toObject().value(u"citationItems"_s).toArray();
    };

    const QJsonArray cancelled = citedItems(u"prefixEdit"_s, u"see"_s, Qt::Key_Escape);
    QVERIFY2(cancelled.isEmpty(), QJsonDocument(cancelled).toJson().constData());
    const QJsonArray sent = citedItems(u"locatorEdit"_s, u"12"_s, Qt::Key_Return);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().isObject(), qPrintable(sent.first().toString()));
    QCOMPARE(sent.first().toObject().value(u"locator"_s).toString(), u"12"_s);
    const QString title
        = sent.first().toObject().value(u"itemData"_s).toObject().value(u"title"_s).toString();
    // The first suggestion: a paper that cites the name in its text may come before his own.
    QVERIFY2(libraryByTitle(window).contains(title),
        QJsonDocument(sent.first().toObject()).toJson().constData());
}

// What a plug-in does for one citation: the user picks the paper in the citation editor, then the
// plug-in asks for the citation and the bibliography in one style and again in another, as after
// a change of style in the word processor.
void TestCitingJourneys::citationPickedThenFormattedInTwoStyles()
{
    useDataDirectory(m_home.filePath(u"library-citation-formatting"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program,
        copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-citation-formatting"_s))));
    skipTips(program.window());

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> chosen(postFromPlugin(
        &network, u"/citation/choose/interactive"_s, { { u"citationEditorHint"_s, QString() } }));
    QWidget *editor = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == u"CitationEditorClass"_s && top->isVisible())
                    editor = top;
            }
            return editor != nullptr;
        },
        30000));
    auto *references = editor->findChild<QLineEdit *>(u"referencesEdit"_s);
    auto *suggestions = editor->findChild<QListView *>(u"searchResultsList"_s);
    QTest::keyClicks(references, u"Bascompte"_s);
    QTRY_VERIFY_WITH_TIMEOUT(suggestions->isVisible(), 10000);
    QTest::keyClick(references, Qt::Key_Return); // takes the suggestion
    QTest::keyClick(references, Qt::Key_Return); // sends the citation
    QTRY_VERIFY_WITH_TIMEOUT(chosen->isFinished(), 10000);
    const QJsonObject cluster
        = QJsonDocument::fromJson(chosen->readAll()).object().value(u"citationCluster"_s).toObject();
    QCOMPARE(cluster.value(u"citationItems"_s).toArray().size(), 1);
    // The first suggestion: a paper that cites the name in its text may come before his own.
    const QString author = cluster.value(u"citationItems"_s)
                               .toArray()
                               .first()
                               .toObject()
                               .value(u"itemData"_s)
                               .toObject()
                               .value(u"author"_s)
                               .toArray()
                               .first()
                               .toObject()
                               .value(u"family"_s)
                               .toString();
    QVERIFY(!author.isEmpty());

    const auto formatted = [&](const QString &style) {
        std::unique_ptr<QNetworkReply> reply(postFromPlugin(&network,
            u"/formattedCitationsAndBibliography/interactive"_s,
            { { u"citationStyleUrl"_s, style },
                { u"citationClusters"_s,
                    QJsonArray { QJsonObject { { u"citationCluster"_s, cluster } } } } }));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, programTimeout))
            return QStringList { u"no answer"_s };
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QJsonArray clusters = answer.value(u"citationClusters"_s).toArray();
        QFile bibliography(answer.value(u"bibliography"_s).toString());
        if (clusters.size() != 1 || !bibliography.open(QIODevice::ReadOnly))
            return QStringList { u"no citation or bibliography"_s };
        const QString entry = plainText(QString::fromUtf8(bibliography.readAll()));
        bibliography.close();
        bibliography.remove();
        return QStringList { clusters.first().toObject().value(u"formattedText"_s).toString(),
            entry };
    };
    const QStringList apa = formatted(u"http://www.zotero.org/styles/apa"_s);
    QCOMPARE(apa.size(), 2);
    QVERIFY2(apa.at(0).startsWith(u'(' + author), qPrintable(apa.join(u" | "_s)));
    QVERIFY2(apa.at(1).startsWith(author), qPrintable(apa.join(u" | "_s)));
    const QStringList ieee = formatted(u"http://www.zotero.org/styles/ieee"_s);
    QCOMPARE(ieee.size(), 2);
    QCOMPARE(ieee.at(0), u"[1]"_s);
    QVERIFY2(ieee.at(1).startsWith(u"[1]"_s) && ieee.at(1).contains(author),
        qPrintable(ieee.join(u" | "_s)));
    QVERIFY(program.warnings.isEmpty());
}

// References that miss what styles expect (a year, the authors, all but the title) and one by an
// organisation, shown as citations in a style found by its language in View › Citation Style ›
// More Styles...: each row says what is missing in the style's language, and the organisation is
// named as written, not as a person's surname and initials.
void TestCitingJourneys::styleOfAnotherLanguageCitesWhatIsMissing()
{
    useDataDirectory(m_home.filePath(u"library-missing-fields"_s));
    const QString list = m_home.filePath(u"missing fields.bib"_s);
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@article{noyear, author = {Okafor, Chidi}, title = {A paper without a year},"
                   " journal = {Ecology}}\n"
                   "@article{noauthor, title = {A paper without authors}, year = {2010},"
                   " journal = {Ecology}}\n"
                   "@techreport{who2019, author = {{World Health Organization}},"
                   " title = {Global report on soil}, year = {2019}, institution = {WHO}}\n"
                   "@book{nothing, title = {Only a title}}\n");
    }
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, list, 4));
    skipTips(window);
    QVERIFY(chooseMenuEntry(window, form->menuView, form->actionViewAsCitations));
    QTRY_VERIFY(form->actionViewAsCitations->isChecked());

    QTRY_VERIFY_WITH_TIMEOUT(
        namedEntry(form->menuCitationStyle, u"moreCitationStylesAction"_s), 30000);
    // The pointer leaves the menu it chose from, as a hand does.
    QTest::mouseMove(window->centralWidget(), window->centralWidget()->rect().center());
    QVERIFY(chooseSubmenuEntry(window, form->menuView, form->menuCitationStyle,
        namedEntry(form->menuCitationStyle, u"moreCitationStylesAction"_s)));
    QTRY_VERIFY(window->citationStyleDialog() && window->citationStyleDialog()->isVisible());
    CitationStyleDialog *dialog = window->citationStyleDialog();
    auto *search = dialog->findChild<QLineEdit *>(u"installedSearchField"_s);
    auto *styles = dialog->findChild<QListView *>(u"styleNameList"_s);
    QVERIFY(search && styles);
    QTRY_COMPARE(QApplication::focusWidget(), search);
    QTest::keyClicks(search, u"Canada"_s);
    const QString french
        = u"American Psychological Association 6th edition (Provost) (Français - Canada)"_s;
    QModelIndex row;
    QTRY_VERIFY([&] {
        const QModelIndexList found = styles->model()->match(
            styles->model()->index(0, 0), Qt::DisplayRole, french, 1, Qt::MatchExactly);
        row = found.value(0);
        return row.isValid();
    }());
    styles->scrollTo(row);
    QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, styles->visualRect(row).center());
    auto *done = dialog->findChild<QPushButton *>(u"doneButton"_s);
    QVERIFY(done);
    QTest::mouseClick(done, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());

    const QStringList expected { u"Okafor, C. (n.d.). A paper without a year. Ecology."_s,
        u"A paper without authors. (2010). Ecology."_s,
        u"World Health Organization. (2019). Global report on soil. WHO."_s,
        u"Only a title. (n.d.). (S.l.): (s.n.)."_s };
    const auto shown = [table] {
        QStringList references;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            references << shownReference(table, row);
        return references;
    };
    for (const QString &reference : expected)
        QTRY_VERIFY2_WITH_TIMEOUT(shown().contains(reference), qPrintable(shown().join(u'|')),
            60000);
    QVERIFY(screenshot(window, u"citing-missing-fields-other-language.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCitingJourneys)
#include "tst_CitingJourneys.moc"
