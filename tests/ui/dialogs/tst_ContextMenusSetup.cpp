/*
 * Builds the two context menus from sixteen plain actions and one submenu, then compares each
 * menu's order and separators as a single line of text. An action the window lacks is passed as
 * null, and its place must close up without stray separators.
 */
#include <ui/dialogs/ContextMenusSetup.h>

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

class TestContextMenusSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bothMenusInTheirOrder_data();
    void bothMenusInTheirOrder();
};

namespace {

// The menu's entries by text, "-" for a separator.
QString layout(const QMenu &menu)
{
    QStringList items;
    for (const QAction *action : menu.actions())
        items << (action->isSeparator() ? u"-"_s : action->text());
    return items.join(u' ');
}

} // namespace

void TestContextMenusSetup::bothMenusInTheirOrder_data()
{
    QTest::addColumn<QStringList>("missing"); // actions the window does not have
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The first menu has no a7 and shows a6 just before MarkAs; the second opens with a6 and a7
    // instead.
    QTest::newRow("every action")
        << QStringList()
        << u"a11 - a1 a2 a3 - a4 a5 a6 MarkAs - a8 a9 a10 - a12 - a13 a14 a15 a16"_s
        << u"a6 a7 - a11 - a1 a2 a3 - a4 a5 MarkAs - a8 a9 a10 - a12 - a13 a14 a15 a16"_s;
    // No line opens a menu or follows another.
    QTest::newRow("a window without some")
        << QStringList { u"a1"_s, u"a2"_s, u"a4"_s, u"a5"_s, u"a11"_s }
        << u"a3 - a6 MarkAs - a8 a9 a10 - a12 - a13 a14 a15 a16"_s
        << u"a6 a7 - a3 - MarkAs - a8 a9 a10 - a12 - a13 a14 a15 a16"_s;
}

void TestContextMenusSetup::bothMenusInTheirOrder()
{
    QFETCH(QStringList, missing);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QList<QAction *> actions;
    for (int i = 1; i <= 16; ++i) {
        const QString name = u"a%1"_s.arg(i);
        // A missing action still takes its slot as null, so the later ones keep their numbers.
        actions.append(missing.contains(name) ? nullptr : new QAction(name, this));
    }
    QMenu markAs(u"MarkAs"_s);
    QMenu list;
    QMenu duplicates;
    // Turns the names' count from 1 into list positions: a(1) is at index 0.
    const auto a = [&actions](int n) { return actions.at(n - 1); };
    // The object is a temporary, gone after this statement; the menus stay filled without it.
    ContextMenusSetup(&list, &duplicates, a(1), a(2), a(3), a(4), a(5), a(6), a(7), &markAs,
        a(8), a(9), a(10), a(11), a(12), a(13), a(14), a(15), a(16));
    QCOMPARE(layout(list), first);
    QCOMPARE(layout(duplicates), second);
    // One submenu, shown in both.
    QVERIFY(list.actions().contains(markAs.menuAction()));
    QVERIFY(duplicates.actions().contains(markAs.menuAction()));
    // Deleting a null pointer does nothing, so the missing slots need no check.
    qDeleteAll(actions);
}

QTEST_MAIN(TestContextMenusSetup)
#include "tst_ContextMenusSetup.moc"
