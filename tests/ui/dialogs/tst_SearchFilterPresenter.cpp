#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/search/SearchNotification.h>
#include <shared/widgets/SearchField_qt.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/SearchFilterPresenter.h>

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

using Values = QList<QVariant>;
Q_DECLARE_METATYPE(Values)

class TestSearchFilterPresenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    void selectedValuesBecomeTheFieldQuery_data();
    void selectedValuesBecomeTheFieldQuery();
    void typedQueryIsShownAsText();
};

void TestSearchFilterPresenter::selectedValuesBecomeTheFieldQuery_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<Values>("selected");
    QTest::addColumn<QString>("query");

    QTest::newRow("two tags, all required")
        << int(Document::TagsField) << Values { u"red"_s, u"dark blue"_s }
        << u"tag:\"red\" tag:\"dark blue\""_s;
    QTest::newRow("author name parts joined")
        << int(Document::AuthorsField) << Values { QStringList { u"J"_s, u"Doe"_s } }
        << u"author:\"J Doe\""_s;
    QTest::newRow("a quote cannot end the phrase")
        << int(Document::PublicationField) << Values { u"The \"Best\" OR x"_s }
        << u"publication:\"The  Best  OR x\""_s;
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
        item->setData(value, Qt::EditRole);
        values.appendRow(item);
    }
    QComboBox choice;
    choice.addItem(u"Filter"_s, field);
    SearchFilterPresenter presenter;
    presenter.setSearchFilters(&fieldFilter, &searchFilter, nullptr, nullptr);
    presenter.setFieldValues(&view, &choice);
    QCOMPARE(int(presenter.selectedFilterField()), field);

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
    presenter.startSearch(u"<i>x</i>"_s);
    const Notification::Pointer shown = bar.currentNotification();
    QVERIFY(qobject_cast<SearchNotification *>(shown.data()));
    QVERIFY2(shown->text().contains(u"&lt;i&gt;x&lt;/i&gt;"_s), qPrintable(shown->text()));
    // The selected collection is named by its shown name.
    QVERIFY2(shown->text().contains(u"All Documents"_s), qPrintable(shown->text()));

    // Clearing the search takes the search notification away.
    presenter.startSearch(QString());
    QVERIFY(!qobject_cast<SearchNotification *>(bar.currentNotification().data()));
}

QTEST_MAIN(TestSearchFilterPresenter)
#include "tst_SearchFilterPresenter.moc"
