/*
 * Drives a settings group over a map-backed store to check two things. Nested scopes put their
 * names in front of a key while they are open, and clearing the group reaches past the open scope
 * to the whole store.
 */
#include <common/MapSettingStore.h>
#include <shared/ScopedSettingsGroup.h>
#include <shared/SettingsGroup.h>

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scopesPrefixNames();
    void clearEmptiesWholeStore();
};

void TestSettingsGroup::scopesPrefixNames()
{
    MapSettingStore store;
    SettingsGroup group(&store);
    group.setValue(u"top"_s, 0);
    {
        ScopedSettingsGroup outer(u"ExtraFields"_s, &group);
        {
            ScopedSettingsGroup inner(u"Book"_s, &group);
            QCOMPARE(group.fullKeyName(u"field"_s), u"ExtraFields/Book/field"_s);
            group.setValue(u"field"_s, 1);
        }
        group.setValue(u"field"_s, 2);
        // With only ExtraFields open, Book/field resolves to ExtraFields/Book/field, the key the
        // inner scope wrote, so a slash in a name works like an open group.
        QCOMPARE(group.value(u"Book/field"_s, QVariant()), QVariant(1));
        group.remove(u"field"_s);
    }
    group.endGroup(); // unbalanced: nothing open, nothing happens
    QCOMPARE(group.fullKeyName(u"field"_s), u"field"_s);
    const QHash<QString, QVariant> expected { { u"top"_s, 0 }, { u"ExtraFields/Book/field"_s, 1 } };
    QCOMPARE(store.values, expected);
}

void TestSettingsGroup::clearEmptiesWholeStore()
{
    MapSettingStore store;
    store.values.insert(u"elsewhere"_s, 1);
    SettingsGroup group(&store);
    ScopedSettingsGroup scope(u"ExtraFields"_s, &group);
    group.setValue(u"a"_s, 2);
    group.clear();
    // The key elsewhere lies outside the open group and still goes: clear() takes no notice of the
    // prefix, unlike remove().
    QVERIFY(store.values.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsGroup)
#include "tst_SettingsGroup.moc"
