/*
 * Drives a SearchFilterPresenter with real filters, models, widgets and a notification bar, and
 * checks what comes out at the other end. Values selected in the list become the query text of the
 * field filter, while text given to startSearch shows up as a SearchNotification in the bar. Each
 * test builds its own set of objects and connects them through setSearchFilters and setFieldValues
 * before it selects or searches. The objects given to these two setters are declared ahead of the
 * presenter, so they outlive it. Where work goes on in the event loop, the tests poll with the
 * QTRY macros.
 */
#include "GatedSearchEngine.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/search/SearchNotification.h>
#include <data/sidebar/NoOpFilter.h>
#include <shared/widgets/SearchField_qt.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SearchFilterPresenter.h>

#include <QComboBox>
#include <QListView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Values = QList<QVariant>;
Q_DECLARE_METATYPE(Values)

class TestSearchFilterPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    // A slot with the _data suffix is no test itself: Qt Test calls it first to fill the table,
    // then runs the slot of the same name without the suffix once for each row.
    void selectedValuesBecomeTheFieldQuery_data();
    void selectedValuesBecomeTheFieldQuery();
    void typedQueryIsShownAsText();
    void disabledValueListKeepsTheBar();
    void unfinishedQueryOffersNoRepair_data();
    void unfinishedQueryOffersNoRepair();
    void renamedValueIsSelected();
    void fieldFilterMessageFollowsItsSearch();
    void storedFieldChoiceIsRestored_data();
    void storedFieldChoiceIsRestored();
};

void TestSearchFilterPresenter::selectedValuesBecomeTheFieldQuery_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<Values>("selected");
    QTest::addColumn<QString>("query");

    // Each value gives a term of its own, prefix and quotes included, and a space joins them. The
    // quotes keep "dark blue" one phrase instead of two words.
    QTest::newRow("two tags, all required")
        << int(Document::TagsField) << Values { u"red"_s, u"dark blue"_s }
        << u"tag:\"red\" tag:\"dark blue\""_s;
    // An author's value is a list of name parts, not a string; the parts are joined with a space
    // into one phrase, so "J" and "Doe" do not become two terms.
    QTest::newRow("author name parts joined")
        << int(Document::AuthorsField) << Values { QStringList { u"J"_s, u"Doe"_s } }
        << u"author:\"J Doe\""_s;
    // Each quote inside the value turns into a space, which with the space beside it makes two on
    // either side of Best. The phrase thus ends at its own closing quote and OR stays a word in
    // it, not an operator.
    QTest::newRow("a quote cannot end the phrase")
        << int(Document::PublicationField) << Values { u"The \"Best\" OR x"_s }
        << u"publication:\"The  Best  OR x\""_s;
    // Row 0 holds the empty value and stays selected when "gene" is added. The catch-all outweighs
    // the other values, so no term is left in the query.
    QTest::newRow("catch-all row first")
        << int(Document::KeywordsField) << Values { QString(), u"gene"_s } << QString();
}

void TestSearchFilterPresenter::selectedValuesBecomeTheFieldQuery()
{
    QFETCH(int, field);
    QFETCH(Values, selected);
    QFETCH(QString, query);

    SearchFilter fieldFilter;
    SearchFilter searchFilter;
    QStandardItemModel values;
    QListView view;
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.setModel(&values);
    for (const QVariant &value : std::as_const(selected)) {
        auto *item = new QStandardItem(value.toString()); // owned by the model
        // QStandardItem keeps Qt::EditRole and Qt::DisplayRole as one value, so this replaces the
        // text from the constructor. It matters for the author row: a list of two strings has no
        // string form, and only the raw value keeps both parts.
        item->setData(value, Qt::EditRole);
        values.appendRow(item);
    }
    QComboBox choice;
    // The field travels as the entry's user data, and selectedFilterField gives it back below; the
    // label plays no part in the check.
    choice.addItem(u"Filter"_s, field);
    SearchFilterPresenter presenter;
    // The presenter works without a search field and a bar, so null is passed for both and only
    // the filter's text is looked at.
    presenter.setSearchFilters(&fieldFilter, &searchFilter, nullptr, nullptr);
    presenter.setFieldValues(&view, &choice);
    QCOMPARE(int(presenter.selectedFilterField()), field);

    // Select adds to the selection without clearing it, so the rows pile up one at a time as with
    // several clicks. Only the query after the last row is compared.
    for (int row = 0; row < values.rowCount(); ++row)
        view.selectionModel()->select(values.index(row, 0), QItemSelectionModel::Select);
    QCOMPARE(fieldFilter.searchText(), query);
    QCOMPARE(fieldFilter.couldParseQuery(), true);
}

void TestSearchFilterPresenter::typedQueryIsShownAsText()
{
    SearchFilter fieldFilter;
    SearchFilter searchFilter;
    SearchField_qt field(nullptr);
    NotificationBar bar;
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, &field, &bar);

    NoOpFilter allDocuments(u"All Documents"_s, nullptr);
    presenter.setFilter(&allDocuments);
    // The message text is markup, so a typed query has to be escaped before it is put in;
    // unescaped, the tags would vanish from the message and x would be drawn in italics.
    presenter.startSearch(u"<i>x</i>"_s);
    const Notification::Pointer shown = bar.currentNotification();
    QVERIFY(qobject_cast<SearchNotification *>(shown.data()));
    QVERIFY2(shown->text().contains(u"&lt;i&gt;x&lt;/i&gt;"_s), qPrintable(shown->text()));
    // The selected collection is named by its shown name.
    QVERIFY2(shown->text().contains(u"All Documents"_s), qPrintable(shown->text()));

    // Clearing the search takes the search notification away.
    presenter.startSearch(QString());
    // The cast gives null for a null pointer as well as for another type, so an empty bar and a
    // bar with some other notification both pass.
    QVERIFY(!qobject_cast<SearchNotification *>(bar.currentNotification().data()));
}

void TestSearchFilterPresenter::unfinishedQueryOffersNoRepair_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("field name without a value") << u"title:"_s;
    QTest::newRow("exclusion without a word") << u"kernels -"_s;
    QTest::newRow("value list left open") << u"author:smith,"_s;
    // A pasted page: the message quotes its start.
    QTest::newRow("thousands of characters left open") << u"kernels "_s.repeated(1250) + u'-';
}

// A search half typed is not a failure: the user is asked to finish it, and the index is not
// offered for repair.
void TestSearchFilterPresenter::unfinishedQueryOffersNoRepair()
{
    QFETCH(QString, query);
    SearchFilter fieldFilter;
    SearchFilter searchFilter;
    SearchField_qt field(nullptr);
    NotificationBar bar;
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, &field, &bar);
    NoOpFilter allDocuments(u"All Documents"_s, nullptr);
    presenter.setFilter(&allDocuments);
    presenter.startSearch(query);
    const Notification::Pointer shown = bar.currentNotification();
    QVERIFY(qobject_cast<SearchNotification *>(shown.data()));
    QVERIFY2(shown->text().contains(u"Finish typing"_s), qPrintable(shown->text()));
    // The longest query has 1250 * 8 + 1 = 10001 characters, so this holds only if the message
    // quotes a part of it. The limit counts the markup of the message too.
    QVERIFY2(shown->text().size() < 300, qPrintable(shown->text()));
    QVERIFY(shown->actions().isEmpty());
}

// While a header widget is shown the search and the value list are off, the field choice stays
// on, and clearing the search leaves the bar as it is.
void TestSearchFilterPresenter::disabledValueListKeepsTheBar()
{
    SearchFilter fieldFilter;
    SearchFilter searchFilter;
    SearchField_qt field(nullptr);
    NotificationBar bar;
    QStandardItemModel values;
    QListView view;
    view.setModel(&values);
    QComboBox choice;
    choice.addItem(u"Filter by My Tags"_s, int(Document::TagsField));
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, &field, &bar);
    presenter.setFieldValues(&view, &choice);

    // A search comes first, so that there is a notification in the bar for the disabled presenter
    // to keep.
    presenter.startSearch(u"river"_s);
    QVERIFY(qobject_cast<SearchNotification *>(bar.currentNotification().data()));
    presenter.setEnabled(false);
    QVERIFY(!view.isEnabled());
    QVERIFY(!field.isEnabled());
    QVERIFY(choice.isEnabled());
    presenter.startSearch(QString());
    QVERIFY(qobject_cast<SearchNotification *>(bar.currentNotification().data()));

    presenter.setEnabled(true);
    QVERIFY(view.isEnabled());
    // The same call that changed nothing while disabled now clears the notification, which shows
    // that the enabled state made the difference.
    presenter.startSearch(QString());
    QVERIFY(!qobject_cast<SearchNotification *>(bar.currentNotification().data()));
}

// The search notification's rename merges the old value into the new one on every document
// that has it, and the list then selects the new value once it has read the documents again.
void TestSearchFilterPresenter::renamedValueIsSelected()
{
    QStandardItemModel documents;
    // One document has only the old value, one has it beside another value, and one lacks it and
    // must come through unchanged.
    const QList<QStringList> tags { { u"red"_s }, { u"red"_s, u"blue"_s }, { u"green"_s } };
    QList<Document::Pointer> created;
    for (const QStringList &list : tags) {
        created.append(Document::create());
        created.last()->setFieldValue(Document::TagsField, list);
        auto *item = new QStandardItem; // owned by the model
        // FieldsModel reads the document and its field through these two roles, so a plain item
        // model can take the place of DocumentsModel.
        item->setData(QVariant::fromValue(created.last()), DocumentsModel::DocumentRole);
        item->setData(QVariant::fromValue(Document::TagsField), DocumentsModel::FieldRole);
        documents.appendRow(item);
    }
    FieldsModel values(Document::TagsField, nullptr, FieldsModel::ShowCatchAll);
    values.setSourceModel(&documents);
    values.update();
    QListView view;
    view.setModel(&values);
    QComboBox choice;
    choice.addItem(u"Filter by My Tags"_s, int(Document::TagsField));
    SearchFilter fieldFilter;
    SearchFilter searchFilter;
    NotificationBar bar;
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, nullptr, &bar);
    presenter.setFieldValues(&view, &choice);
    // Tells the presenter which model lists the values of which field; the rename below names only
    // the field, and the merge runs in the model found for it.
    presenter.setValueModels({ { Document::TagsField, &values } });

    presenter.startSearch(u"red"_s);
    auto *notification = qobject_cast<SearchNotification *>(bar.currentNotification().data());
    QVERIFY(notification);
    // The list learns of changed documents from its source, as from the document model; it
    // reads them again when the presenter updates it, here a row a turn as a large library.
    values.setDynamicUpdate(false);
    values.setRowsPerTurn(1);
    // The value itself is of no interest: the item had no display data yet, so setting some makes
    // the model report a change of its row.
    documents.item(0)->setData(1, Qt::DisplayRole);
    Q_EMIT notification->rename(Document::TagsField, u"red"_s, u"crimson"_s);
    // The documents too are read a row a turn before they change.
    QVERIFY(values.isMerging());
    // The merge needs several turns of the event loop for its three rows, and the documents may be
    // compared only after it has ended.
    QTRY_VERIFY(!values.isMerging());

    QCOMPARE(
        created.at(0)->fieldValue<QStringList>(Document::TagsField), QStringList { u"crimson"_s });
    // The document also keeps "blue"; contains leaves the order of its two tags open.
    QVERIFY(created.at(1)->fieldValue<QStringList>(Document::TagsField).contains(u"crimson"_s));
    QCOMPARE(
        created.at(2)->fieldValue<QStringList>(Document::TagsField), QStringList { u"green"_s });
    // The list reads its documents again a row a turn after the merge, so the new value turns up
    // in it, and can be selected, only some turns later.
    QTRY_COMPARE(view.currentIndex().data(Qt::DisplayRole).toString(), u"crimson"_s);
}

// The bar says the field filter's search runs until its result is in, then what the list shows.
void TestSearchFilterPresenter::fieldFilterMessageFollowsItsSearch()
{
    // Answers each search with an empty result; the gate of the base class decides when the answer
    // gets through.
    class NothingFound final : public GatedSearchEngine
    {
    protected:
        SearchResult find(const QList<SearchParameters> &) override { return {}; }
    };
    NothingFound engine;
    // The gate is closed before anything is searched. With it open the result could be in before
    // the test looks, and the state in progress would be missed.
    engine.closeGate();
    SearchFilter fieldFilter;
    fieldFilter.setSearchEngine(&engine);
    SearchFilter searchFilter;
    searchFilter.setSearchEngine(&engine);
    QStandardItemModel values;
    values.appendRow(new QStandardItem(u"All"_s)); // owned by the model
    auto *red = new QStandardItem(u"red"_s); // owned by the model
    red->setData(u"red"_s, Qt::EditRole);
    values.appendRow(red);
    QListView view;
    view.setModel(&values);
    QComboBox choice;
    choice.addItem(u"Filter by My Tags"_s, int(Document::TagsField));
    NotificationBar bar;
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, nullptr, &bar);
    presenter.setFieldValues(&view, &choice);

    view.setCurrentIndex(values.index(1, 0));
    QCOMPARE(fieldFilter.searchText(), u"tag:\"red\""_s);
    // Asks the bar anew on each call, since its notification may be replaced between two looks.
    // The -1 for a bar without a search notification makes a comparison fail with a readable value
    // instead of following a null pointer.
    const auto shownState = [&bar] {
        const auto *shown = qobject_cast<SearchNotification *>(bar.currentNotification().data());
        return shown ? int(shown->searchState()) : -1;
    };
    QCOMPARE(shownState(), int(SearchNotification::SearchInProgress));
    engine.openGate();
    QTRY_COMPARE(shownState(), int(SearchNotification::SearchComplete));
    QVERIFY2(
        bar.currentNotification()->text().contains(u"Showing documents tagged &quot;red&quot;"_s),
        qPrintable(bar.currentNotification()->text()));
}

void TestSearchFilterPresenter::storedFieldChoiceIsRestored_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("field");

    QTest::newRow("nothing stored: the default entry") << QVariant() << int(Document::AuthorsField);
    // Counted from 0 in the choice box filled by the test: 0 keywords, 1 authors, 2 tags, 3
    // publications.
    QTest::newRow("a stored index") << QVariant(3) << int(Document::PublicationField);
    QTest::newRow("past the end") << QVariant(7) << int(Document::AuthorsField);
    // QComboBox takes -1 to mean no entry at all, so passing it on would leave the value list
    // without a field.
    QTest::newRow("negative") << QVariant(-1) << int(Document::AuthorsField);
    // QVariant::toInt gives 0 for such text, which would pick the keywords entry. Expecting the
    // authors instead means that the failed conversion has to be noticed.
    QTest::newRow("not a number") << QVariant(u"tags"_s) << int(Document::AuthorsField);
}

// The field choice comes back after a restart; an index that names no entry must still give
// the value list a field, so the list is not left empty.
void TestSearchFilterPresenter::storedFieldChoiceIsRestored()
{
    QFETCH(QVariant, stored);
    QFETCH(int, field);

    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"window.ini"_s), QSettings::IniFormat);
    if (stored.isValid())
        settings.setValue(u"view/selectedFilter"_s, stored);

    SearchFilter fieldFilter;
    fieldFilter.setFilterFixedString(u"tag:\"old\""_s);
    QStandardItemModel values;
    QListView view;
    view.setModel(&values);
    QComboBox choice;
    choice.addItem(u"Filter by Author Keywords"_s, int(Document::KeywordsField));
    choice.addItem(u"Filter by Authors"_s, int(Document::AuthorsField));
    choice.addItem(u"Filter by My Tags"_s, int(Document::TagsField));
    choice.addItem(u"Filter by Publications"_s, int(Document::PublicationField));
    // Starts on the tags, which no row of the table expects, so each row needs a real change of
    // the choice.
    choice.setCurrentIndex(2);
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, nullptr, nullptr, nullptr);
    presenter.setFieldValues(&view, &choice);
    // Set once more after setFieldValues, so that there is text to clear when readSettings runs,
    // whatever the setup did to the filter.
    fieldFilter.setFilterFixedString(u"tag:\"old\""_s);

    presenter.readSettings(settings);
    QCOMPARE(int(presenter.selectedFilterField()), field);
    // The old field's terms no longer apply to the new list.
    QCOMPARE(fieldFilter.searchText(), QString());

    choice.setCurrentIndex(0);
    presenter.writeSettings(&settings);
    QCOMPARE(settings.value(u"view/selectedFilter"_s).toInt(), 0);
    // The stored 0 must win over the default given here: index 0 is a valid choice, not a sign
    // that nothing was stored.
    presenter.readSettings(settings, Document::TagsField);
    QCOMPARE(presenter.selectedFilterField(), Document::KeywordsField);
}

QTEST_MAIN(TestSearchFilterPresenter)
#include "tst_SearchFilterPresenter.moc"
