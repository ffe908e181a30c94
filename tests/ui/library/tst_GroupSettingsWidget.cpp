/*
 * Checks the header shown for the selected collection: the rich text of its title, its icon, and
 * whether the settings button is offered. Most rows carry a function instead of a ready filter,
 * because a filter has to hang below the library or shared group of a Header built afresh for that
 * row. The test slot builds the Header, runs the function on it and hands the result to setFilter.
 * It then finds the label or button by object name and compares what it shows.
 */
#include <ui/library/GroupSettingsWidget.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/sidebar/SimpleGroup.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The header over a small sidebar: a library, a shared group with a folder and a private folder.
struct Header
{
    // Members are built in the order declared and destroyed in reverse. The group takes the
    // address of the library, so the library has to stand above it; the window goes last, and the
    // header with it.
    QWidget window;
    GroupSettingsWidget *header = new GroupSettingsWidget(&window);
    LibraryGroup library { nullptr, nullptr };
    SharedGroup group { u"Lab & Co"_s, &library, nullptr, nullptr };

    // Searched anew at each call, by type and object name. A label that is renamed or changes its
    // type gives null here.
    QLabel *title() const { return header->findChild<QLabel *>(u"groupNameLabel"_s); }
    QPushButton *button() const
    {
        return header->findChild<QPushButton *>(u"editSettingsButton"_s);
    }
};

using Prepare = std::function<Filter *(Header &)>;

} // namespace

// addColumn and QFETCH pass values through the meta-type system, which has to know the function
// type. The macro specialises a Qt template, so it stands at global scope and not in the unnamed
// namespace.
Q_DECLARE_METATYPE(Prepare)

class TestGroupSettingsWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titles_data();
    void titles();
    void longNamesAreElidedAndLeaveNoRoomForTheGroup();
    void simpleModeTextIsEscaped();
    void collectionIconIsShown_data();
    void collectionIconIsShown();
    void settingsButtonFollowsTheCollection_data();
    void settingsButtonFollowsTheCollection();
    void showingSettingsWithoutAStoreDoesNothing();
};

// The expected titles are compared whole, tags included, so a change to the markup must be
// repeated in these rows.
void TestGroupSettingsWidget::titles_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("title");

    // The lambda is wrapped in Prepare because the type streamed into a row must be exactly the
    // type of its column; a bare lambda has a type of its own.
    QTest::newRow("markup in a folder name is shown as text") << Prepare([](Header &h) -> Filter * {
        return new Folder(u"<i>Notes</i> & more"_s, &h.library, &h.library, nullptr);
    }) << u"<html><b>&lt;i&gt;Notes&lt;/i&gt; &amp; more</b></html>"_s;
    QTest::newRow("own shared group") << Prepare([](Header &h) -> Filter * {
        // Being the owner wins over the profile name: Ann is set, yet the link reads "you". The &
        // in the address has to become &amp; inside the href.
        h.group.setIsOwner(true);
        h.group.setOwnerWebProfile({ { u"Ann"_s }, QUrl(u"https://example.org/p?a=1&b=2"_s) });
        return &h.group;
    }) << u"<html><b>Lab &amp; Co</b>, owned by <a href=\"https://example.org/p?a=1&amp;b=2\">you</a></html>"_s;
    QTest::newRow("someone else's group names the owner, escaped") << Prepare([](Header &h)
                                                                                  -> Filter * {
        h.group.setIsOwner(false);
        // The two parts of the name come out joined by a space, with the markup in the second one
        // escaped.
        h.group.setOwnerWebProfile(
            { { u"Eve"_s, u"<script>x</script>"_s }, QUrl(u"https://example.org/eve"_s) });
        return &h.group;
    }) << u"<html><b>Lab &amp; Co</b>, owned by <a href=\"https://example.org/eve\">Eve &lt;script&gt;x&lt;/script&gt;</a></html>"_s;
    QTest::newRow("subscribed collection names its creator") << Prepare([](Header &h) -> Filter * {
        auto *folder = new Folder(u"Reading"_s, &h.library, &h.library, nullptr);
        folder->setAccessType(SyncedFilter::SubscribedAccess);
        // Quotes are expected in two forms: &quot; in the visible name, but %22 in the address,
        // where a bare quote would end the href attribute early.
        folder->setCreatorName(u"Bob \"B\" <b@x>"_s);
        folder->setCreatorProfileUrl(QUrl(u"https://example.org/bob\"onclick=\"x"_s));
        return folder;
    }) << u"<html><b>Reading</b>, created by <a href=\"https://example.org/bob%22onclick=%22x\">Bob &quot;B&quot; &lt;b@x&gt;</a></html>"_s;
    QTest::newRow("folder inside a shared group names the group") << Prepare(
        [](Header &h) -> Filter * {
            return new Folder(u"Drafts"_s, &h.group, &h.group, nullptr);
        }) << u"<html><b>Drafts</b> in <b>Lab &amp; Co</b></html>"_s;
}

void TestGroupSettingsWidget::titles()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, title);
    // Must exist before the row's function runs and outlive the filter it returns, which points
    // into this header's library or group.
    Header h;
    h.header->setFilter(prepare(h));
    QCOMPARE(h.title()->text(), title);
}

void TestGroupSettingsWidget::longNamesAreElidedAndLeaveNoRoomForTheGroup()
{
    Header h;
    // 300 wide letters, far more than the title has room for.
    const QString longName(300, u'W');
    auto *folder = new Folder(longName, &h.group, &h.group, nullptr);
    h.header->setFilter(folder);
    const QString text = h.title()->text();
    // The ellipsis shows that the name was cut. The folder lies in the shared group just like
    // "Drafts" in titles_data, but here the " in " part is dropped because the name has used up
    // the room.
    QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
    QVERIFY2(!text.contains(u" in "_s), qPrintable(text));
    int width = 0;
    // The width comes back through the last argument and may not exceed the 400 asked for.
    h.header->formatFilterNameForHeader(longName, 400, &width);
    QVERIFY(width <= 400);
}

void TestGroupSettingsWidget::simpleModeTextIsEscaped()
{
    Header h;
    // A filter with a settings button is set first, so that the hidden button and the null filter
    // below are the work of setSimpleMode.
    h.header->setFilter(&h.group);
    h.header->setSimpleMode(u"Search: <img src=x onerror=alert(1)> & more"_s, QIcon());
    QCOMPARE(h.title()->text(), u"<b>Search: &lt;img src=x onerror=alert(1)&gt; &amp; more</b>"_s);
    // The window is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the button itself was hidden.
    QVERIFY(h.button()->isHidden());
    QCOMPARE(h.header->filter(), nullptr);
}

void TestGroupSettingsWidget::collectionIconIsShown_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::newRow("shared group") << Prepare([](Header &h) -> Filter * { return &h.group; });
    QTest::newRow("private folder") << Prepare([](Header &h) -> Filter * {
        auto *folder = new Folder(u"Reading"_s, &h.library, &h.library, nullptr);
        folder->setAccessType(SyncedFilter::PrivateAccess);
        return folder;
    });
}

void TestGroupSettingsWidget::collectionIconIsShown()
{
    QFETCH(Prepare, prepare);
    Header h;
    h.header->setFilter(prepare(h));
    const QPixmap icon = h.header->findChild<QLabel *>(u"collectionIcon"_s)->pixmap();
    QVERIFY(!icon.isNull());
    // Measured in device-independent pixels, so the check holds on scaled screens: at a ratio of
    // 2, a pixmap of 32 by 32 still counts as 16 by 16.
    QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(16, 16));
}

// Settings are expected for a top-level folder of the library and for a shared group itself, but
// not for anything nested below either of them, nor for a local group.
void TestGroupSettingsWidget::settingsButtonFollowsTheCollection_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("hasSettings");

    QTest::newRow("top-level folder") << Prepare([](Header &h) -> Filter * {
        return new Folder(u"Top"_s, &h.library, &h.library, nullptr);
    }) << true;
    QTest::newRow("sub-folder") << Prepare([](Header &h) -> Filter * {
        auto *top = new Folder(u"Top"_s, &h.library, &h.library, nullptr);
        return new Folder(u"Sub"_s, top, top, nullptr);
    }) << false;
    QTest::newRow("folder in a shared group") << Prepare([](Header &h) -> Filter * {
        return new Folder(u"In group"_s, &h.group, &h.group, nullptr);
    }) << false;
    QTest::newRow("shared group") << Prepare([](Header &h) -> Filter * { return &h.group; })
                                  << true;
    QTest::newRow("local group") << Prepare([](Header &h) -> Filter * {
        return new SimpleGroup(u"Local"_s, &h.library);
    }) << false;
}

void TestGroupSettingsWidget::settingsButtonFollowsTheCollection()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, hasSettings);
    Header h;
    Filter *filter = prepare(h);
    h.header->setFilter(filter);
    // The predicate and the button are checked separately, so that they cannot drift apart.
    QCOMPARE(h.header->filterHasSettings(filter), hasSettings);
    QCOMPARE(!h.button()->isHidden(), hasSettings);
}

void TestGroupSettingsWidget::showingSettingsWithoutAStoreDoesNothing()
{
    Header h;
    h.header->setFilter(&h.group);
    // Created after setFilter, so only signals sent by showSettings are counted.
    QSignalSpy visibility(h.header, &GroupSettingsWidget::settingsVisibilityChanged);
    h.header->showSettings(WebEnums::EditGroupSettings);
    QVERIFY(!h.header->settingsVisible());
    QCOMPARE(h.header->webView(), nullptr);
    QCOMPARE(visibility.size(), 0);
    // The refused request must not leave the button disabled, or the user could not click it
    // again.
    QVERIFY(h.button()->isEnabled());
}

QTEST_MAIN(TestGroupSettingsWidget)
#include "tst_GroupSettingsWidget.moc"
