/*
 * Builds a small style registry from files in a temporary directory and drives the context menu
 * over it, checking which actions are enabled and what they do. The usual path is a row index
 * handed to the menu, then updateMenus(), then a trigger on an action; the effects are read back
 * from the registry, the disk, the clipboard or a signal spy. A question handler stands in for the
 * confirmation box, so no test waits for a person. The fixture is rebuilt before every test row,
 * because uninstalling deletes files.
 */
#include <citationFormat/CslStyles.h>
#include <ui/dialogs/StyleContextMenu.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString styleId(const QString &name)
{
    return u"https://styles.example/"_s + name;
}

// The title goes into the XML unescaped, so it must hold no markup characters. With a parent name
// the file gets an independent-parent link to that style's id; without one the link is left out. A
// failed QVERIFY marks the test as failed but returns only from this helper, so the caller carries
// on.
void writeStyle(
    const QString &directory, const QString &name, const QString &title, const QString &parent = {})
{
    // QFile creates no directories, so the target has to exist before the open.
    QDir().mkpath(directory);
    QFile file(directory + u'/' + name + u".csl"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString link = parent.isEmpty()
        ? QString()
        : u"<link href=\"%1\" rel=\"independent-parent\"/>"_s.arg(styleId(parent));
    // The three-argument arg() fills the placeholders in one pass, so a percent sign in a title is
    // not taken for a later placeholder. The file is closed, and so flushed, when it goes out of
    // scope, before a registry reads it.
    file.write(u"<style xmlns=\"http://purl.org/net/xbiblio/csl\"><info><title>%1</title>"
               "<id>%2</id>%3</info></style>"_s.arg(title, styleId(name), link)
                   .toUtf8());
}

} // namespace

class TestStyleContextMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void actionsFollowTheRow_data();
    void actionsFollowTheRow();
    void uninstallingAsksFirst_data();
    void uninstallingAsksFirst();
    void updatingAsksWhenOtherStylesComeAlong_data();
    void updatingAsksWhenOtherStylesComeAlong();
    void copiesTheStyleLink();
    void actsOnTheRegistrysOwnRows();

private:
    QModelIndex rowOf(const QString &name) const;

    // Each of these refers to ones declared before it: the menu to the proxy and the registry, the
    // proxy to the registry, the registry to files in the directory. Reverse destruction order
    // takes them down without a dangling pointer, so keep the order of declaration.
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<CslStyles> m_styles;
    std::unique_ptr<QSortFilterProxyModel> m_proxy;
    std::unique_ptr<StyleContextMenu> m_menu;
    QStringList m_questions;
};

void TestStyleContextMenu::initTestCase()
{
    // Sends the writable standard locations to test directories, so a run does not touch the
    // user's own data. It has to come before the first registry is made.
    QStandardPaths::setTestModeEnabled(true);
}

void TestStyleContextMenu::init()
{
    // The objects of the previous row go in order of dependence, users first. The old temporary
    // directory is deleted only by the assignment below, when no registry is left that reads from
    // it.
    m_menu.reset();
    m_proxy.reset();
    m_styles.reset();
    m_directory = std::make_unique<QTemporaryDir>();
    const QString system = m_directory->filePath(u"system"_s);
    const QString parents = m_directory->filePath(u"parents"_s);
    const QString user = m_directory->filePath(u"user"_s);
    // The styles form a chain, journal to middle to parent, in the user directory, while "shipped"
    // stands alone in the system one. The parents directory is named but nothing is written to it.
    writeStyle(system, u"shipped"_s, u"Shipped"_s);
    writeStyle(user, u"parent"_s, u"Parent"_s);
    writeStyle(user, u"middle"_s, u"Middle"_s, u"parent"_s);
    writeStyle(user, u"journal"_s, u"Journal"_s, u"middle"_s);
    CslStyles::setParentStylesDirectory(parents);
    m_styles = std::make_unique<CslStyles>(QStringList { system, parents, user });
    // Only parent and shipped are listed as having updates. Journal and middle are left out on
    // purpose: the tests expect them to be updatable through the chain.
    m_styles->setUpdateStyles({ styleId(u"parent"_s), styleId(u"shipped"_s) });
    m_proxy = std::make_unique<QSortFilterProxyModel>();
    m_proxy->setSourceModel(m_styles.get());
    m_proxy->sort(0);
    m_menu = std::make_unique<StyleContextMenu>(m_proxy.get(), m_styles.get(), nullptr);
    m_questions.clear();
}

QModelIndex TestStyleContextMenu::rowOf(const QString &name) const
{
    // The search runs downwards without wrapping, so it has to start at row 0. The index found
    // belongs to the proxy, which is the model the fixture's menu was built on.
    const QModelIndexList found = m_proxy->match(
        m_proxy->index(0, 0), CslStyles::StyleIdRole, styleId(name), 1, Qt::MatchExactly);
    // value(0) gives an invalid index when nothing matched, where first() would assert on the
    // empty list.
    return found.value(0);
}

void TestStyleContextMenu::actionsFollowTheRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("uninstall");
    QTest::addColumn<bool>("edit");

    QTest::newRow("empty space") << QString() << false << false << false;
    QTest::newRow("shipped style with an update") << u"shipped"_s << true << false << true;
    QTest::newRow("user style with an update") << u"parent"_s << true << true << true;
    // Journal is not in the update list itself; it gets its update action from parent, two links
    // up.
    QTest::newRow("marked through its parent") << u"journal"_s << true << true << true;

    // A style the registry has no update for.
    QTest::newRow("user style without update") << u"none"_s << false << true << true;
}

void TestStyleContextMenu::actionsFollowTheRow()
{
    QFETCH(QString, name);
    QFETCH(bool, update);
    QFETCH(bool, uninstall);
    QFETCH(bool, edit);

    // This style is written after init() has filled the registry, so the registry must read its
    // directories again. That comes before rowOf(), which would otherwise find no such row.
    if (name == u"none"_s) {
        writeStyle(m_directory->filePath(u"user"_s), u"none"_s, u"None"_s);
        m_styles->readLocalStyles();
    }
    m_menu->setModelIndex(name.isEmpty() ? QModelIndex() : rowOf(name));
    m_menu->updateMenus();
    QCOMPARE(m_menu->updateAction()->isEnabled(), update);
    QCOMPARE(m_menu->uninstallAction()->isEnabled(), uninstall);
    QCOMPARE(m_menu->editAction()->isEnabled(), edit);
    // Copying shares the "edit" column, as both need no more than a style under the pointer. The
    // count below is the same for empty space, so actions are disabled there, not taken out.
    QCOMPARE(m_menu->copyAction()->isEnabled(), edit);
    QCOMPARE(m_menu->actions().size(), 5);
}

void TestStyleContextMenu::uninstallingAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestStyleContextMenu::uninstallingAsksFirst()
{
    QFETCH(bool, answer);
    m_menu->setQuestionHandler([this, answer](const QString &text) {
        m_questions << text;
        return answer;
    });
    // The file name is fetched before the trigger, because after a "yes" the registry no longer
    // has the style to ask about.
    const QString file = m_styles->styleInformation(styleId(u"journal"_s)).fileName;
    m_menu->setModelIndex(rowOf(u"journal"_s));
    m_menu->updateMenus();
    m_menu->uninstallAction()->trigger();

    QCOMPARE(m_questions, QStringList { u"Are you sure that you want to uninstall the style?"_s });
    // Both checks use the negated answer: "yes" must remove the style from the registry and from
    // disk, "no" must leave both as they were.
    QCOMPARE(m_styles->available(styleId(u"journal"_s)), !answer);
    QCOMPARE(QFile::exists(file), !answer);
}

void TestStyleContextMenu::updatingAsksWhenOtherStylesComeAlong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("requested");

    // The answer here is "no", yet the download is still expected, which shows that the handler is
    // not consulted. Middle brings along only parent; journal brings middle and parent, and that
    // second companion is what calls for a question.
    QTest::newRow("one style comes along: no question")
        << u"middle"_s << false << QString() << true;
    QTest::newRow("two styles come along, yes")
        << u"journal"_s << true
        << u"The following styles:\n\nMiddle\nParent\n\nwill be updated, do you want to "
           "continue?"_s
        << true;
    QTest::newRow("two styles come along, no") << u"journal"_s << false << u"*"_s << false;
}

void TestStyleContextMenu::updatingAsksWhenOtherStylesComeAlong()
{
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, requested);

    m_menu->setQuestionHandler([this, answer](const QString &text) {
        m_questions << text;
        return answer;
    });
    QSignalSpy download(m_styles.get(), &CslStyles::downloadStyleId);
    m_menu->setModelIndex(rowOf(name));
    m_menu->updateMenus();
    m_menu->updateAction()->trigger();

    // An empty expectation means that nothing was asked, "*" means one question of any wording,
    // and other text must match exactly.
    if (question.isEmpty())
        QVERIFY(m_questions.isEmpty());
    else if (question != u"*"_s)
        QCOMPARE(m_questions, QStringList { question });
    else
        QCOMPARE(m_questions.size(), 1);
    // One request goes out, for the chosen style alone; the styles that come along get no signal
    // of their own.
    QCOMPARE(download.size(), requested ? 1 : 0);
    if (requested) {
        QCOMPARE(download.first().at(0).toString(), styleId(name));
        QCOMPARE(download.first().at(1).value<CslStyles::ActionPostDownload>(),
            CslStyles::NothingAfterDownload);
    }
}

void TestStyleContextMenu::copiesTheStyleLink()
{
    m_menu->setModelIndex(rowOf(u"parent"_s));
    m_menu->updateMenus();
    m_menu->copyAction()->trigger();
    // The clipboard owns this object, so it is only read here. The link must be there both as text
    // and as a URL, for targets that take only one of them.
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), styleId(u"parent"_s));
    QCOMPARE(copied->urls(), QList<QUrl> { QUrl(styleId(u"parent"_s)) });
}

void TestStyleContextMenu::actsOnTheRegistrysOwnRows()
{
    // Here the menu gets no proxy, so it must take indexes of the registry itself and not try to
    // map them. An index from m_proxy would belong to the wrong model.
    StyleContextMenu menu(m_styles.get(), nullptr);
    menu.setQuestionHandler([](const QString &) { return true; });
    const QModelIndexList found = m_styles->match(
        m_styles->index(0, 0), CslStyles::StyleIdRole, styleId(u"parent"_s), 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    menu.setModelIndex(found.first());
    menu.updateMenus();
    QVERIFY(menu.uninstallAction()->isEnabled());
    QVERIFY(menu.updateAction()->isEnabled());
    QSignalSpy download(m_styles.get(), &CslStyles::downloadStyleId);
    menu.updateAction()->trigger();
    QCOMPARE(download.size(), 1);
    QCOMPARE(download.first().first().toString(), styleId(u"parent"_s));
}

QTEST_MAIN(TestStyleContextMenu)
#include "tst_StyleContextMenu.moc"
