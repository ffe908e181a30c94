/*
 * Drives a CatalogLinkBadge through its public calls, synthetic mouse and hover events, and a
 * lookup service whose signals the tests emit by hand. Addresses the badge hands to
 * QDesktopServices land in the list of one Browser object that all test functions share, so no
 * real browser starts and the tests can count and read what was opened. That list is emptied
 * before each function and data row. Where a modal message box may come up, the test queues a zero
 * timer before the action, because the box runs its own event loop and the lines after the action
 * wait until it is closed.
 */
#include <localData/Event.h>
#include <sync/CanonicalDocumentService.h>
#include <localData/EventLog.h>
#include <shared/Account.h>
#include <ui/details/CatalogLinkBadge.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace catalog_link_badge_test {

// Stands in for the desktop's browser.
class Browser final : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // QDesktopServices calls this by name, so it has to stay a slot with a single QUrl parameter
    // and keep the name given to setUrlHandler().
    void openUrl(const QUrl &url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// The tests declare the log before the badge that points to it, so the badge is destroyed first.
class KeptEvents final : public EventLog
{
public:
    // Nothing is filtered out, so a check on the number of events also catches an unexpected extra
    // one.
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// The uuid is what the answers of the lookup service are matched against, and it also ends up in
// the opened link.
Document::Pointer makeDocument(const QString &uuid, bool hidden = false)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::UuidField, uuid);
    document->setFieldValue(Document::TitleField, u"A title"_s);
    if (hidden)
        document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
    return document;
}

// An entry counts as found when both parts are there: an empty id or an empty address each leave
// the badge with nothing to open, as the rows of states_data() show.
CanonicalDocument entry(const QString &id, const QString &url = u"https://www.quillery.org/c/1"_s)
{
    CanonicalDocument record(id);
    record.setCatalogUrl(QUrl(url));
    return record;
}

// Closes the next modal message box and keeps its text.

} // namespace catalog_link_badge_test

using namespace catalog_link_badge_test;

class TestCatalogLinkBadge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Done once, before the first badge or service exists and before a signal carries a
        // CanonicalDocument.
        CanonicalDocument::registerMetaTypes();
        // The file and ftp schemes are caught as well, so that an address the badge ought to
        // refuse would show up in the list instead of starting a program on the desktop.
        for (const QString &scheme : { u"http"_s, u"https"_s, u"file"_s, u"ftp"_s })
            QDesktopServices::setUrlHandler(scheme, &m_browser, "openUrl");
    }
    // The handlers point to m_browser, so they are taken back while that object still exists.
    void cleanupTestCase()
    {
        for (const QString &scheme : { u"http"_s, u"https"_s, u"file"_s, u"ftp"_s })
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // QTest runs this before every test function and every data row, so a count of opened
    // addresses belongs to that row alone.
    void init() { m_browser.opened.clear(); }

    // The column "found" tells whether there is something to open, which depends on the entry
    // alone. The tooltip puts the hidden flag first: both hidden rows have the same text, with or
    // without an entry.
    void states_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("tooltip");
        const QString page = u"https://www.quillery.org/c/1"_s;
        QTest::newRow("entry known")
            << u"c1"_s << page << false << true
            << u"Click to view the article page for this document on Quillery Web"_s;
        QTest::newRow("no entry")
            << QString() << page << false << false
            << u"No matching article page was found for this document on Quillery Web"_s;
        // An entry the catalogue gave no page has nothing to open.
        QTest::newRow("entry without a page")
            << u"c1"_s << QString() << false << false
            << u"No matching article page was found for this document on Quillery Web"_s;
        QTest::newRow("hidden, no entry")
            << QString() << page << true << false
            << u"This document has been hidden from the Quillery Web catalog."_s;
        // Hiding changes the tooltip and turns off the lookup, but an entry that was given anyway
        // stays usable: the menu is enabled and a click opens one page.
        QTest::newRow("hidden, entry given")
            << u"c1"_s << page << true << true
            << u"This document has been hidden from the Quillery Web catalog."_s;
    }
    // No service is attached here, so the entry shown is just the one passed to
    // setCanonicalDocument().
    void states()
    {
        QFETCH(QString, id);
        QFETCH(QString, url);
        QFETCH(bool, hidden);
        QFETCH(bool, found);
        QFETCH(QString, tooltip);
        CatalogLinkBadge badge;
        QCOMPARE(badge.objectName(), u"catalogLinkBadge"_s);
        badge.setUserDocument(makeDocument(u"u1"_s, hidden));
        badge.setCanonicalDocument(entry(id, url));
        QCOMPARE(badge.toolTip(), tooltip);
        // The flag of the document decides this by itself; whether an entry is known plays no
        // part.
        QCOMPARE(badge.isCatalogLookupDisabled(badge.userDocument()), hidden);

        // The call has to return while the menu is still up, since the following lines read its
        // actions; a menu run in its own event loop would hold the test here.
        badge.showCatalogActionMenu(QPoint(0, 0));
        QMenu *menu = badge.actionMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        // Both actions follow the entry together: without a page there is neither anything to open
        // nor a link to copy.
        for (QAction *action : menu->actions())
            QCOMPARE(action->isEnabled(), found);
        menu->close();

        // A click without an entry to open asks again and opens nothing, and tells of no failure.
        badge.resize(badge.sizeHint());
        bool failureShown = false;
        // Queued before the click. If the click brought up a box, the timer would fire inside the
        // box's event loop, note it and close it; otherwise it fires in processEvents() below and
        // finds no modal widget.
        QTimer::singleShot(0, &badge, [&failureShown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                failureShown = true;
                box->accept();
            }
        });
        QTest::mouseClick(&badge, Qt::LeftButton);
        // Lets the timer run while failureShown, which it holds by reference, is still in scope.
        QCoreApplication::processEvents();
        QCOMPARE(m_browser.opened.size(), found ? 1 : 0);
        QVERIFY(!failureShown);
    }

    // Each check follows its signal with no event loop in between, so the badge has to take the
    // answers in directly, not through a queued connection.
    void serviceAnswers()
    {
        // Declared before the badge so that it outlives it.
        CanonicalDocumentService service;
        CatalogLinkBadge badge;
        badge.setCanonicalDocumentService(&service);
        QCOMPARE(badge.canonicalDocumentService(), &service);
        Document::Pointer first = makeDocument(u"u-a"_s);
        // Without a cache or a lookup the service fails at once: no entry.
        badge.setUserDocument(first);
        QVERIFY(badge.canonicalDocument().id().isEmpty());

        // The first argument names the document the answer is for; "u-a" is the uuid of the one
        // shown, so its entry is taken.
        Q_EMIT service.canonicalDocumentSearchResult(u"u-a"_s, entry(u"A"_s), CanonicalDocumentService::LOOKUP);
        QCOMPARE(badge.canonicalDocument().id(), u"A"_s);
        // Answers for a document shown earlier are ignored.
        Q_EMIT service.canonicalDocumentSearchResult(u"u-b"_s, entry(u"B"_s), CanonicalDocumentService::LOOKUP);
        QCOMPARE(badge.canonicalDocument().id(), u"A"_s);
        // A failure for another document must not clear the entry either: "A" stays.
        Q_EMIT service.canonicalDocumentSearchFailed(u"u-b"_s, CanonicalDocumentService::NOTFOUND, CanonicalDocumentService::LOOKUP);
        QCOMPARE(badge.canonicalDocument().id(), u"A"_s);
        // The same failure with the uuid of the shown document does clear it.
        Q_EMIT service.canonicalDocumentSearchFailed(u"u-a"_s, CanonicalDocumentService::NOTFOUND, CanonicalDocumentService::LOOKUP);
        QVERIFY(badge.canonicalDocument().id().isEmpty());

        // Removing the document keeps what is shown; detaching the service stops its answers.
        Q_EMIT service.canonicalDocumentSearchResult(u"u-a"_s, entry(u"A"_s), CanonicalDocumentService::LOOKUP);
        badge.documentRemoved(first);
        QVERIFY(!badge.userDocument());
        QCOMPARE(badge.canonicalDocument().id(), u"A"_s);
        badge.setCanonicalDocumentService(nullptr);
        // No document is shown any more, so an empty uuid is the one that could pass for a match.
        // That "A" survives is therefore due to the detached service and not to the comparison of
        // uuids.
        Q_EMIT service.canonicalDocumentSearchFailed(QString(), CanonicalDocumentService::NOTFOUND, CanonicalDocumentService::LOOKUP);
        QCOMPARE(badge.canonicalDocument().id(), u"A"_s);
    }

    // The background darkens under the pointer, from 238 to 229, just where there is an entry to
    // click on; without one it keeps its resting colour.
    void hover_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("hoveredBackground");
        QTest::newRow("entry known") << u"c1"_s << QColor(229, 229, 229);
        QTest::newRow("no entry") << QString() << QColor(238, 238, 238);
    }
    void hover()
    {
        QFETCH(QString, id);
        QFETCH(QColor, hoveredBackground);
        CatalogLinkBadge badge;
        badge.setCanonicalDocument(entry(id));
        // The spare width keeps the content away from the sampled pixel. By the rule checked in
        // layoutCentresContent(), 40 extra pixels put the icon at (40 + 6) / 2 = 23, well to the
        // right of x = 3.
        badge.resize(badge.sizeHint() + QSize(40, 10));
        const QPoint corner(3, badge.height() - 3);
        QCOMPARE(badge.grab().toImage().pixelColor(corner), QColor(238, 238, 238));

        // Sent straight to the widget, which is not on screen, so the real pointer has no
        // influence. The last position is the previous one, here outside the badge.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(&badge, &enter);
        QVERIFY(badge.isHovered());
        QCOMPARE(badge.grab().toImage().pixelColor(corner), hoveredBackground);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(5, 5));
        QApplication::sendEvent(&badge, &leave);
        QVERIFY(!badge.isHovered());
        QCOMPARE(badge.grab().toImage().pixelColor(corner), QColor(238, 238, 238));
    }

    // The version and the uuid contain characters that have a meaning in a query. Unescaped,
    // "2.1&x=y #z" would end utm_medium at "2.1", add an item x and turn the rest into a fragment.
    void linkItemsInOrder()
    {
        // The version belongs to the whole process, so the last line of this function empties it
        // again.
        QCoreApplication::setApplicationVersion(u"2.1&x=y #z"_s);
        KeptEvents events;
        CatalogLinkBadge badge;
        badge.setEventLog(&events);
        badge.setUserDocument(makeDocument(u"{a&b=c}"_s));
        // The development server's pages are opened on the public host.
        badge.setCanonicalDocument(
            entry(u"c1"_s, u"https://"_s + Account::devServer() + u"/catalog/p?ref=1"_s));
        badge.resize(badge.sizeHint());
        QTest::mouseClick(&badge, Qt::LeftButton);

        QCOMPARE(m_browser.opened.size(), 1);
        const QUrl opened = m_browser.opened.first();
        // The host is replaced, while the path and the item the address already had are kept.
        QCOMPARE(opened.host(), u"www.quillery.org"_s);
        QCOMPARE(opened.path(), u"/catalog/p"_s);
        // Decoding fully lets the expected values be written as plain text. A list of pairs,
        // unlike a map, also keeps the order of the items and repeated names.
        const QList<QPair<QString, QString>> items
            = QUrlQuery(opened).queryItems(QUrl::FullyDecoded);
        // The item from the catalogue's address comes first and the four added ones follow it.
        const QList<QPair<QString, QString>> expected = {
            { u"ref"_s, u"1"_s },
            { u"utm_source"_s, u"desktop"_s },
            { u"utm_medium"_s, u"2.1&x=y #z"_s },
            { u"utm_campaign"_s, u"open_catalog"_s },
            { u"userDocumentId"_s, u"{a&b=c}"_s },
        };
        QCOMPARE(items, expected);
        QCOMPARE(events.events.size(), 1);
        QCOMPARE(events.events.first().type(), Event::ViewCatalog);
        QCoreApplication::setApplicationVersion(QString());
    }

    // The copied address is the bare one of the entry, without the utm items and the document id
    // that are added when a page is opened.
    void copyLink()
    {
        CatalogLinkBadge badge;
        badge.setCanonicalDocument(entry(u"c1"_s, u"https://www.quillery.org/c/42"_s));
        badge.showCatalogActionMenu(QPoint(0, 0));
        // The action is picked by position, so its text is checked before it is triggered; a
        // reordered menu then fails there and not with a puzzling clipboard.
        QAction *copy = badge.actionMenu()->actions().at(1);
        QCOMPARE(copy->text(), u"Copy Link"_s);
        copy->trigger();
        badge.actionMenu()->close();
        QCOMPARE(QApplication::clipboard()->text(), u"https://www.quillery.org/c/42"_s);
        QVERIFY(m_browser.opened.isEmpty());
    }

    // Both rows have a full entry with id and address, so it is the scheme that makes the badge
    // refuse.
    void onlyWebAddressesOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("ftp") << u"ftp://example.org/x"_s;
    }
    void onlyWebAddressesOpen()
    {
        QFETCH(QString, url);
        KeptEvents events;
        CatalogLinkBadge badge;
        badge.setEventLog(&events);
        badge.setUserDocument(makeDocument(u"u1"_s));
        badge.setCanonicalDocument(entry(u"c1"_s, url));
        QString shown;
        // Has to be queued before the call below, which does not return until the box is closed.
        // If no box came up, "shown" would stay empty and the comparison of texts would fail.
        QTimer::singleShot(0, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        // Called by name, so it must stay a slot or an invokable method. On the same thread the
        // call is direct and returns once the box has been dealt with.
        QMetaObject::invokeMethod(&badge, "openArticleInBrowser");
        QVERIFY(m_browser.opened.isEmpty());
        QCOMPARE(shown, u"There was a problem opening %1 in your browser"_s.arg(url));
        // The attempt is recorded although nothing was opened.
        QCOMPARE(events.events.size(), 1);
    }

    // The parts stand in a row: icon, a gap of 3, text, and a margin of 6 that counts in the hint.
    // With an icon of 16 and a text of 100 the text starts at 19 and the hint is 16 + 3 + 100 + 6
    // = 125 wide.
    void layoutCentresContent()
    {
        CatalogLinkBadge badge;
        QRect text;
        QRect icon;
        // The size of -1 by -1 asks for the natural layout, which starts at the origin.
        const QSize hint = badge.doLayout(QSize(-1, -1), &text, &icon);
        QCOMPARE(icon.topLeft(), QPoint(0, 0));
        QCOMPARE(text.left(), icon.width() + 3);
        QCOMPARE(hint.width(), icon.width() + 3 + text.width() + 6);
        QCOMPARE(badge.sizeHint(), hint);
        badge.doLayout(hint + QSize(100, 20), &text, &icon);
        // Icon, gap and text are centred without the margin of 6, so 100 extra pixels put the icon
        // at (100 + 6) / 2 = 53, whatever the width of the hint.
        QCOMPARE(icon.left(), (hint.width() + 100 - (hint.width() - 6)) / 2);
    }

private:
    // A member, so that it lives from initTestCase() to cleanupTestCase(), the time during which
    // the handlers point to it.
    Browser m_browser;
};

QTEST_MAIN(TestCatalogLinkBadge)
#include "tst_CatalogLinkBadge.moc"
