#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class FieldsModel;
class Filter;
class QAbstractItemView;
class QComboBox;
class QSettings;
class NotificationBar;
class SearchField;
class SearchFilter;

// The search field's presenter: the field filter and the text-search filter stacked over the
// folder filter take their queries from it, and it keeps a search notification in the bar that
// tells what is searched for, the outcome or the error. It also remembers which sidebar entry
// is selected: its name, and whether it is All Documents.
class SearchFilterPresenter : public QObject
{
    Q_OBJECT
public:
    explicit SearchFilterPresenter(QObject *parent = nullptr);
    ~SearchFilterPresenter() override;

    // None owned; any may be null.
    void setSearchFilters(SearchFilter *fieldFilter, SearchFilter *searchFilter,
        SearchField *searchField, NotificationBar *notificationBar);

    // The list of one field's values under the sidebar and the choice of that field (item data:
    // the Document::Field). Selected values narrow the field filter to the documents that carry
    // all of them. When a selected value leaves the list (no document holds it any more), the
    // filter follows what stays selected, or falls back to the catch-all row. Neither owned.
    void setFieldValues(QAbstractItemView *valueView, QComboBox *fieldChoice);
    Document::Field selectedFilterField() const;
    // The value lists by field, for renaming a value from the search notification. Not owned.
    void setValueModels(const QMap<Document::Field, FieldsModel *> &models);

    // The field choice under "view/selectedFilter" as its index. A missing or unusable index
    // chooses the entry of defaultField.
    void readSettings(
        const QSettings &settings, Document::Field defaultField = Document::AuthorsField);
    void writeSettings(QSettings *settings) const;

    void setFilter(const Filter *filter);
    const Filter *filter() const { return m_filter; }
    QString filterName() const { return m_filterName; }
    bool isAllDocuments() const { return m_allDocuments; }

    // The search field's text on the library tab.
    void startSearch(const QString &text);
    void setEnabled(bool enabled);

public Q_SLOTS:
    // Ends the field filter: every document of the sidebar entry shows again.
    void clearFilter();

Q_SIGNALS:
    void selectAllDocuments();

private:
    // The value list shows another field's values.
    void filterTypeChanged();
    void selectedFilterChanged();
    // The value list's rows changed: a selected value may be gone.
    void valuesChanged();
    // The field filter's query for the values selected in the list.
    QString selectedTerms() const;
    void searchUpdated();
    void updateSearchNotification();
    void rename(Document::Field field, const QString &oldValue, const QString &newValue);
    // Selects the renamed value once the value list shows it.
    void selectRenamedValue(const QString &value);
    // Makes the first row showing the text the value list's current row.
    void selectValue(const QString &value);

    QPointer<SearchFilter> m_fieldFilter;
    QPointer<SearchFilter> m_searchFilter;
    QPointer<SearchField> m_searchField;
    QPointer<NotificationBar> m_notificationBar;
    QPointer<QAbstractItemView> m_valueView;
    QPointer<QComboBox> m_fieldChoice;
    QMetaObject::Connection m_selectionConnection;
    QList<QMetaObject::Connection> m_valuesConnections;
    QMap<Document::Field, FieldsModel *> m_valueModels;
    const Filter *m_filter = nullptr;
    QString m_filterName;
    bool m_allDocuments = false;
};
