/*
 * Runs a citation styles menu against a real CslStyles registry that reads small .csl files from a
 * temporary directory. The files are written once for the whole class; before each test a new
 * registry is made from a recent list and a selected style put in the settings first. A test then
 * fills a local QMenu through CitationStylesMenu, triggers or hovers its actions, and looks at the
 * entries, the registry's state or a signal. Settings outlive the single test, so an old registry
 * has to be gone before new values are written.
 */
#include <citationFormat/CslStyles.h>
#include <ui/dialogs/CitationStylesMenu.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The ids written into the style files, stored in the settings and compared in the tests all come
// from here, so they agree as long as the same short name is used.
QString styleId(const QString &name)
{
    return u"http://styles.example/"_s + name;
}

// The menu's entries as text, "*" before the checked one, "-" for a separator.
QStringList entries(const QMenu &menu)
{
    QStringList texts;
    // With Alpha unchecked and Beta checked the result starts "Alpha", "*Beta", so one comparison
    // covers order, text and check mark.
    for (const QAction *entry : menu.actions())
        texts << (entry->isSeparator() ? u"-"_s
                                       : (entry->isChecked() ? u"*"_s : QString()) + entry->text());
    return texts;
}

} // namespace

class TestCitationStylesMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void listsTheRecentStylesWithTheCurrentChecked();
    void choosingAStyleMakesItCurrent();
    void titlesShowAsWritten();
    void aStyleThatCannotBeLoadedLeavesTheCheckMark();
    void openingTheMenuBuildsItsStylesAhead();
    void fixedEntriesAskForTheDialog_data();
    void fixedEntriesAskForTheDialog();

private:
    // A registry of the styles in directory, with the recent list B, a removed style, A.
    std::unique_ptr<CslStyles> makeStyles(const QString &directory);

    // Declared before the registry and so destroyed after it: the style files are still there
    // while the registry goes.
    QTemporaryDir m_directory;
    std::unique_ptr<CslStyles> m_styles;
};

void TestCitationStylesMenu::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A QSettings made without arguments finds its storage by these two names, so they are set
    // before the first one is made.
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CitationStylesMenu"_s);
    // There is no file for the id "removed", which the recent list names. The last title holds
    // both a single and a double ampersand, the two cases a menu text could change.
    const QList<std::pair<QString, QString>> styles
        = { { u"b"_s, u"Beta"_s }, { u"a"_s, u"Alpha"_s }, { u"c"_s, u"Gamma"_s },
              { u"d"_s, u"Taylor & Francis && Co"_s } };
    for (const auto &[name, title] : styles) {
        // The file is local to one pass of the loop; its destructor closes it, so the text is on
        // disk before a registry reads the directory.
        QFile file(m_directory.path() + u'/' + name + u".csl"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Escaping turns each ampersand of a title into an entity; with a bare one the file would
        // not be well-formed XML.
        file.write(u"<style><info><title>%1</title><id>%2</id></info></style>"_s
                       .arg(title.toHtmlEscaped(), styleId(name))
                       .toUtf8());
    }
}

void TestCitationStylesMenu::init()
{
    m_styles = makeStyles(m_directory.path());
}

std::unique_ptr<CslStyles> TestCitationStylesMenu::makeStyles(const QString &directory)
{
    // The registry let go stores its list as it goes.
    m_styles.reset();
    QSettings settings;
    // Removing the group takes its numbered keys too, so nothing of a longer list stays behind the
    // three entries written next.
    settings.remove(u"view/recentStyles"_s);
    settings.setValue(u"view/recentStyles/count"_s, 3);
    settings.setValue(u"view/recentStyles/0"_s, styleId(u"b"_s));
    settings.setValue(u"view/recentStyles/1"_s, styleId(u"removed"_s));
    settings.setValue(u"view/recentStyles/2"_s, styleId(u"a"_s));
    // Beta is the selected style at the start of a test, which the checks for an unchanged
    // selection rely on.
    Settings::global()->setValue(Settings::View_CitationStyle, styleId(u"b"_s));
    return std::make_unique<CslStyles>(QStringList { directory });
}

void TestCitationStylesMenu::listsTheRecentStylesWithTheCurrentChecked()
{
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    // The stored list is b, removed, a. The id without a file gives no entry, Alpha comes before
    // Beta although b is stored first, and the mark is on the selected Beta.
    QCOMPARE(entries(menu),
        QStringList({ u"Alpha"_s, u"*Beta"_s, u"More Styles..."_s, u"-"_s,
            u"Journal Abbreviations..."_s }));
}

void TestCitationStylesMenu::choosingAStyleMakesItCurrent()
{
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    // Set to false beforehand to show that choosing a style from the menu keeps the value instead
    // of turning it on.
    Settings::global()->setValue(Settings::View_CitationStyleShowAccess, false);
    menu.actions().first()->trigger();
    QCOMPARE(m_styles->selectedStyleId(), styleId(u"a"_s));
    QCOMPARE(m_styles->showAccess(), false);
    // The style just chosen stands at the end of the recent list, not at its front.
    QCOMPARE(m_styles->recentlyUsedStyleIds().last(), styleId(u"a"_s));
    QCOMPARE(entries(menu).mid(0, 2), QStringList({ u"*Alpha"_s, u"Beta"_s }));
}

// A menu entry reads "&" as the mark of its shortcut letter; a style's title shows as written.
void TestCitationStylesMenu::titlesShowAsWritten()
{
    // Let go before the settings are written; otherwise its own list would be stored over the
    // single entry set below.
    m_styles.reset();
    QSettings settings;
    settings.setValue(u"view/recentStyles/count"_s, 1);
    settings.setValue(u"view/recentStyles/0"_s, styleId(u"d"_s));
    m_styles = std::make_unique<CslStyles>(QStringList { m_directory.path() });
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    // Finds the entry by its style id, since its text is what is being tested. The actions are
    // read again on each call, and null means the entry is not there yet, so the lambda can be
    // polled.
    const auto entry = [&menu]() -> QAction * {
        const QList<QAction *> actions = menu.actions();
        for (QAction *action : actions) {
            if (action->data() == styleId(u"d"_s))
                return action;
        }
        return nullptr;
    };
    QTRY_VERIFY2(entry(), qPrintable(entries(menu).join(u"|"_s)));
    // The text the menu paints: shortcut marks taken out.
    QCOMPARE(entry()->iconText(), u"Taylor & Francis && Co"_s);
    // The registry stores its list as it goes, before the next test sets its own.
    m_styles.reset();
}

// A style whose file was damaged since it was last used is refused: the mark stays on the style
// that is still selected.
void TestCitationStylesMenu::aStyleThatCannotBeLoadedLeavesTheCheckMark()
{
    // A directory of its own keeps the damaged a.csl away from the tests that load the whole one.
    QTemporaryDir directory;
    QVERIFY(QFile::copy(m_directory.filePath(u"b.csl"_s), directory.filePath(u"b.csl"_s)));
    QFile damaged(directory.filePath(u"a.csl"_s));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // The info part is complete, so title and id can be read and Alpha is listed, but the text
    // ends inside the citation element and the style cannot be loaded.
    damaged.write(
        u"<style><info><title>Alpha</title><id>%1</id></info><citation>"_s.arg(styleId(u"a"_s))
            .toUtf8());
    damaged.close();
    m_styles = makeStyles(directory.path());
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    QCOMPARE(entries(menu).mid(0, 2), QStringList({ u"Alpha"_s, u"*Beta"_s }));
    QSignalSpy failed(m_styles.get(), &CslStyles::selectStyleFailed);

    // Qt checks a checkable action before it emits triggered, so a refused style needs its mark
    // taken back and Beta's restored.
    menu.actions().first()->trigger();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(m_styles->selectedStyleId(), styleId(u"b"_s));
    QCOMPARE(entries(menu).mid(0, 2), QStringList({ u"Alpha"_s, u"*Beta"_s }));
}

void TestCitationStylesMenu::openingTheMenuBuildsItsStylesAhead()
{
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    QSignalSpy prepared(m_styles.get(), &CslStyles::recentStylesPrepared);
    // Emitting the signal stands in for opening the menu, without a popup on the screen.
    Q_EMIT menu.aboutToShow();
    QVERIFY(prepared.wait(5000));
    // Resting on an entry, then choosing another, selects the one chosen.
    menu.actions().at(1)->hover();
    // Twice the rest time lets the hover on Beta take effect before Alpha is chosen.
    QTest::qWait(CitationStylesMenu::HoverRestMs * 2);
    menu.actions().at(0)->trigger();
    QCOMPARE(m_styles->selectedStyleId(), styleId(u"a"_s));
}

void TestCitationStylesMenu::fixedEntriesAskForTheDialog_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<CitationStyleDialog::Tab>("tab");
    QTest::newRow("more styles: the installed ones")
        << u"More Styles..."_s << CitationStyleDialog::InstalledTab;
    QTest::newRow("journal abbreviations")
        << u"Journal Abbreviations..."_s << CitationStyleDialog::AbbreviationsTab;
}

void TestCitationStylesMenu::fixedEntriesAskForTheDialog()
{
    QFETCH(QString, entry);
    QFETCH(CitationStyleDialog::Tab, tab);
    QMenu menu;
    CitationStylesMenu styles(&menu, m_styles.get(), nullptr);
    QSignalSpy asked(&styles, &CitationStylesMenu::showCitationStyleDialog);
    for (QAction *action : menu.actions()) {
        if (action->text() == entry)
            action->trigger();
    }
    // A text that matched no action would leave the spy empty; the comparison then ends the test
    // before first() is called on it.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().value<CitationStyleDialog::Tab>(), tab);
    QCOMPARE(m_styles->selectedStyleId(), styleId(u"b"_s));
}

QTEST_MAIN(TestCitationStylesMenu)
#include "tst_CitationStylesMenu.moc"
