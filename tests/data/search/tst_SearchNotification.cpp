/*
 * Checks the message, links, closing, index progress and repair action of the notification that
 * reports on a search. Most tests are table-driven: a function ending in _data fills the rows, and
 * its namesake runs once per row, fetches the columns and builds a notification from them.
 * Messages are compared as whole strings, so a change of wording or punctuation fails a row. What
 * the notification asks of its surroundings is observed as signals through QSignalSpy.
 */
#include <data/search/SearchNotification.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using State = SearchNotification::SearchState;
using Parameters = QList<SearchParameters>;
// Steps of the index's progress: completed, total.
using Progress = QList<std::pair<int, int>>;
// Lets a table column and QFETCH carry the list. The alias also keeps the comma of std::pair<int,
// int> out of the macro's arguments, which it would split in two.
Q_DECLARE_METATYPE(Progress)

class TestSearchNotification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test function, so the document types are registered
    // before a row or a notification uses them.
    void initTestCase() { Document::registerMetaTypes(); }
    void text_data();
    void text();
    void links_data();
    void links();
    void closingClearsTheSearch_data();
    void closingClearsTheSearch();
    void indexingProgress_data();
    void indexingProgress();
    void repairIsOfferedAfterAFailure();
};

// Each row holds the constructor's inputs and the complete message expected from them.
void TestSearchNotification::text_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("alternative");
    QTest::addColumn<Parameters>("fieldFilter");
    QTest::addColumn<bool>("allDocuments");
    // States travel through the tables as int, and the test casts them back to State.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    // Expected only in rows where allDocuments is false. It starts with the full stop that ends
    // the sentence before it.
    const QString link = u". Search in <a href=\"searchIn://allDocuments\">All Documents</a>"_s;
    const Parameters none;
    // The blanks and quotes typed around the word go, and the message sets its own quotes, so they
    // do not double.
    QTest::newRow("found, quotes at both ends dropped")
        << u" \"gene\" "_s << QString() << none << false << int(SearchNotification::SearchComplete)
        << QString() << 3 << u"<html>Results for \"gene\" in \"Lab\"%1</html>"_s.arg(link);
    QTest::newRow("nothing found, one quote dropped")
        << u"\"gene"_s << QString() << none << true << int(SearchNotification::SearchComplete)
        << QString() << 0 << u"<html>No results for \"gene\" in \"Lab\"</html>"_s;
    // The state is looked at before the count: 0 results while the search runs must not read as
    // "No results".
    QTest::newRow("running") << u"gene"_s << QString() << none << true
                             << int(SearchNotification::SearchInProgress) << QString() << 0
                             << u"<html>Searching for \"gene\" in \"Lab\"</html>"_s;
    // A suggestion changes the wording as well: with a count of 0 the message still begins with
    // "Results for".
    QTest::newRow("did you mean, whatever the count")
        << u"serch"_s << u"search"_s << none << true << int(SearchNotification::SearchComplete)
        << QString() << 0
        << u"<html>Results for \"serch\" in \"Lab\"; did you mean "
           "<a href=\"searchFor://search\">search</a>?</html>"_s;
    // Typed and suggested text is escaped in each of its three places: the query, the link's
    // address and the link's label. Left as it is, the view would take it for tags.
    QTest::newRow("markup typed or suggested is shown as text")
        << u"<img src=x> & co"_s << u"<b>x</b>"_s << none << true
        << int(SearchNotification::SearchComplete) << QString() << 0
        << u"<html>Results for \"&lt;img src=x&gt; &amp; co\" in \"Lab\"; did you mean "
           "<a href=\"searchFor://&lt;b&gt;x&lt;/b&gt;\">&lt;b&gt;x&lt;/b&gt;</a>?</html>"_s;
    // The 10,000 characters are cut to the first 100, which is "gene " twenty times, and an
    // ellipsis marks the cut.
    QTest::newRow("a pasted page of text: its start")
        << u"gene "_s.repeated(2000) << QString() << none << true
        << int(SearchNotification::SearchComplete) << QString() << 1
        << u"<html>Results for \"%1\u2026\" in \"Lab\"</html>"_s.arg(u"gene "_s.repeated(20));
    // Two entries of the list are alternatives, hence "or". Their values are shown in lower case
    // and escaped, and without a query neither the library's name nor the count is mentioned.
    QTest::newRow("field filter, no query")
        << QString() << QString()
        << Parameters { SearchParameters(Document::TagsField, { u"Red"_s }, {}),
               SearchParameters(Document::TagsField, { u"<Blue>"_s }, {}) }
        << true << int(SearchNotification::SearchComplete) << QString() << 2
        << u"<html>Showing documents tagged red or tagged &lt;blue&gt;</html>"_s;
    // Here += joins both fields in one entry, so both conditions apply and the message says "and".
    // The excluded author Roe is not mentioned.
    QTest::newRow("query and field filter")
        << u"gene"_s << QString()
        << Parameters { SearchParameters(Document::TagsField, { u"x"_s }, {})
               += SearchParameters(Document::AuthorsField, { u"Doe"_s }, { u"Roe"_s }) }
        << true << int(SearchNotification::SearchComplete) << QString() << 1
        << u"<html>Results for \"gene\" in \"Lab\" in documents tagged x and authored by "
           "doe</html>"_s;
    // With no query and no filter there is no sentence, whatever the count of 5, so the message is
    // the link alone with its leading full stop.
    QTest::newRow("empty query without field filter: only the link")
        << QString() << QString() << none << false << int(SearchNotification::SearchComplete)
        << QString() << 5 << u"<html>%1</html>"_s.arg(link);
    QTest::newRow("failed, error appended")
        << u"gene"_s << QString() << none << true << int(SearchNotification::SearchFailed)
        << u"disk <full>"_s << 0
        << u"<html>Unable to search for \"gene\" in \"Lab\". disk &lt;full&gt;</html>"_s;
    // The error is only ever appended to a sentence; with neither query nor filter there is none
    // to carry it.
    QTest::newRow("failed without message or field: error nowhere")
        << QString() << QString() << none << true << int(SearchNotification::SearchFailed)
        << u"disk full"_s << 0 << u"<html></html>"_s;
    // allDocuments is false, yet no link follows. The quotes inside the error are escaped to
    // &quot;, unlike those the message sets around a query itself.
    QTest::newRow("invalid query: the error is the message, never the link")
        << u"a"_s << QString() << none << false << int(SearchNotification::InvalidQuery)
        << u"Term \"a\" is too short"_s << 0 << u"<html>Term &quot;a&quot; is too short</html>"_s;
}

void TestSearchNotification::text()
{
    QFETCH(QString, search);
    QFETCH(QString, alternative);
    QFETCH(Parameters, fieldFilter);
    QFETCH(bool, allDocuments);
    QFETCH(int, state);
    QFETCH(QString, error);
    QFETCH(int, count);
    QFETCH(QString, text);

    const SearchNotification notification(search, alternative, fieldFilter, u"Lab"_s, allDocuments,
        State(state), error, Document::NullField, QString(), count);
    QCOMPARE(notification.text(), text);
    // The label does not depend on the state, so it is checked for each row.
    QCOMPARE(notification.closeActionText(), u"Clear"_s);
}

// The column searches lists the texts beginSearch must carry, in order; clears and allDocuments
// count the emissions of clearFilter and selectAllDocuments.
void TestSearchNotification::links_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("fieldFilter");
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<int>("clears");
    QTest::addColumn<int>("allDocuments");

    // Widening the search keeps the field filter: one is set here, and clearFilter must still not
    // be emitted.
    QTest::newRow("all documents")
        << u"searchIn://allDocuments"_s << true << QStringList() << 0 << 1;
    QTest::newRow("corrected query")
        << u"searchFor://gene map"_s << true << QStringList { u"gene map"_s } << 0 << 0;
    // A list of one empty string means one search for nothing, which differs from the empty list
    // of no search at all.
    QTest::newRow("empty query clears the field filter")
        << u"searchFor://"_s << true << QStringList { QString() } << 1 << 0;
    QTest::newRow("empty query, no field filter")
        << u"searchFor://"_s << false << QStringList { QString() } << 0 << 0;
    QTest::newRow("other links do nothing")
        << u"https://example.org"_s << true << QStringList() << 0 << 0;
}

void TestSearchNotification::links()
{
    QFETCH(QString, location);
    QFETCH(bool, fieldFilter);
    QFETCH(QStringList, searches);
    QFETCH(int, clears);
    QFETCH(int, allDocuments);

    SearchNotification notification(u"gene"_s, QString(),
        fieldFilter ? Parameters { SearchParameters(Document::TagsField, { u"x"_s }, {}) }
                    : Parameters(),
        u"Lab"_s, false, SearchNotification::SearchComplete, QString(), Document::NullField,
        QString(), 1);
    // A spy records only what is emitted after its construction, so all three must exist before
    // the link is activated.
    QSignalSpy begin(&notification, &SearchNotification::beginSearch);
    QSignalSpy clear(&notification, &SearchNotification::clearFilter);
    QSignalSpy all(&notification, &SearchNotification::selectAllDocuments);
    notification.linkActivated(location);
    QStringList begun;
    // Collects the texts instead of counting emissions, so that a search with the wrong text fails
    // too.
    for (const QList<QVariant> &arguments : std::as_const(begin))
        begun.append(arguments.at(0).toString());
    QCOMPARE(begun, searches);
    QCOMPARE(clear.size(), clears);
    QCOMPARE(all.size(), allDocuments);
}

void TestSearchNotification::closingClearsTheSearch_data()
{
    QTest::addColumn<bool>("fieldFilter");
    QTest::newRow("with field filter") << true;
    QTest::newRow("without") << false;
}

// Closing by the user takes the search back: one beginSearch with an empty text, and clearFilter
// only where a field filter is set.
void TestSearchNotification::closingClearsTheSearch()
{
    QFETCH(bool, fieldFilter);
    SearchNotification notification(u"gene"_s, QString(),
        fieldFilter ? Parameters { SearchParameters(Document::TagsField, { u"x"_s }, {}) }
                    : Parameters(),
        u"Lab"_s, true, SearchNotification::SearchComplete, QString(), Document::NullField,
        QString(), 1);
    QSignalSpy begin(&notification, &SearchNotification::beginSearch);
    QSignalSpy clear(&notification, &SearchNotification::clearFilter);
    QSignalSpy closed(&notification, &Notification::closed);
    notification.close(Notification::ClosedByUser);
    QCOMPARE(begin.size(), 1);
    QCOMPARE(begin.at(0).at(0).toString(), QString());
    QCOMPARE(clear.size(), fieldFilter ? 1 : 0);
    // Clearing the search comes on top of the closing, which is still announced exactly once.
    QCOMPARE(closed.size(), 1);
}

// An empty text in a row means that the message from before the progress reports is expected.
void TestSearchNotification::indexingProgress_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fieldFilter");
    QTest::addColumn<Progress>("progress");
    QTest::addColumn<QString>("text");

    const int running = SearchNotification::SearchInProgress;
    QTest::newRow("a third") << running << false << Progress { { 1, 3 } }
                             << u"Updating search index - 33% complete"_s;
    // The percentage is rounded, not cut off: 2 of 3 is 66.7 and shows as 67, while 1 of 3 shows
    // as 33.
    QTest::newRow("two thirds") << running << false << Progress { { 2, 3 } }
                                << u"Updating search index - 67% complete"_s;
    QTest::newRow("half") << running << false << Progress { { 1, 2 } }
                          << u"Updating search index - 50% complete"_s;
    // A total of 0 has no percentage, and dividing by it must be avoided; the search's message
    // stays.
    QTest::newRow("no total") << running << false << Progress { { 0, 0 } } << QString();
    // The first step shows 50%, the second completes the total. The search's message then returns
    // instead of a lasting "100% complete".
    QTest::newRow("index done: the search's message again")
        << running << false << Progress { { 1, 2 }, { 2, 2 } } << QString();
    QTest::newRow("a field filter's message stays")
        << running << true << Progress { { 1, 2 } } << QString();
    QTest::newRow("ignored once finished")
        << int(SearchNotification::SearchComplete) << false << Progress { { 1, 2 } } << QString();
}

void TestSearchNotification::indexingProgress()
{
    QFETCH(int, state);
    QFETCH(bool, fieldFilter);
    QFETCH(Progress, progress);
    QFETCH(QString, text);

    const Parameters filter = fieldFilter
        ? Parameters { SearchParameters(Document::AuthorsField, { u"Wiesel Torsten"_s }, {}) }
        : Parameters();
    SearchNotification notification(u"gene"_s, QString(), filter, u"Lab"_s, true, State(state),
        QString(), Document::NullField, QString(), 0);
    // Read before the first progress report, because later the message may have been replaced.
    const QString before = notification.text();
    for (const auto &[completed, total] : std::as_const(progress))
        notification.indexingProgressChanged(completed, total);
    QCOMPARE(notification.text(), text.isEmpty() ? before : text);
}

// A failed search offers exactly one action, the repair, and triggering it emits repairRequested.
void TestSearchNotification::repairIsOfferedAfterAFailure()
{
    SearchNotification failed(u"gene"_s, QString(), {}, u"Lab"_s, true,
        SearchNotification::SearchFailed, QString(), Document::NullField, QString(), 0);
    QCOMPARE(failed.actions().size(), 1);
    QCOMPARE(failed.actions().at(0).first, int(SearchNotification::RepairAction));
    QSignalSpy repair(&failed, &SearchNotification::repairRequested);
    // An identifier other than RepairAction must not start a repair.
    failed.trigger(1);
    QCOMPARE(repair.size(), 0);
    failed.trigger(SearchNotification::RepairAction);
    QCOMPARE(repair.size(), 1);

    // A search that completed has nothing to repair and so offers no action.
    const SearchNotification done(u"gene"_s, QString(), {}, u"Lab"_s, true,
        SearchNotification::SearchComplete, QString(), Document::NullField, QString(), 1);
    QVERIFY(done.actions().isEmpty());
}

QTEST_GUILESS_MAIN(TestSearchNotification)
#include "tst_SearchNotification.moc"
