#include "SearchFilterPresenter.h"

#include "NotificationBar.h"

#include <data/models/FieldsModel.h>
#include <data/models/SearchFilter.h>
#include <data/records/Filter.h>
#include <data/search/SearchNotification.h>
#include <data/sidebar/NoOpFilter.h>
#include <shared/DebugLog.h>
#include <shared/widgets/SearchField.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QSettings>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One term of the field filter's query; empty for the catch-all row. The grammar has no escape
// inside a phrase, so a double quote in a value becomes a blank rather than ending it early.
QString fieldTerm(Document::Field field, const QVariant &value)
{
    QString text
        = field == Document::AuthorsField ? value.toStringList().join(u' ') : value.toString();
    text.replace(u'"', u' ');
    if (text.trimmed().isEmpty())
        return {};
    switch (field) {
    case Document::AuthorsField:
        return u"author:\"%1\""_s.arg(text);
    case Document::KeywordsField:
        return u"keyword:\"%1\""_s.arg(text);
    case Document::TagsField:
        return u"tag:\"%1\""_s.arg(text);
    case Document::PublicationField:
        return u"publication:\"%1\""_s.arg(text);
    default:
        return {};
    }
}

} // namespace

SearchFilterPresenter::SearchFilterPresenter(QObject *parent)
    : QObject(parent)
{
}

SearchFilterPresenter::~SearchFilterPresenter() = default;

void SearchFilterPresenter::setSearchFilters(SearchFilter *fieldFilter, SearchFilter *searchFilter,
    SearchField *searchField, NotificationBar *notificationBar)
{
    for (SearchFilter *filter : { m_fieldFilter.data(), m_searchFilter.data() }) {
        if (filter)
            disconnect(filter, nullptr, this, nullptr);
    }
    m_fieldFilter = fieldFilter;
    m_searchFilter = searchFilter;
    m_searchField = searchField;
    m_notificationBar = notificationBar;
    // The notification follows either filter's search to its end: the field filter's would
    // otherwise say for ever that it runs.
    for (SearchFilter *filter : { m_fieldFilter.data(), m_searchFilter.data() }) {
        if (filter)
            connect(filter, &SearchFilter::updated, this, &SearchFilterPresenter::searchUpdated);
    }
}

void SearchFilterPresenter::setFieldValues(QAbstractItemView *valueView, QComboBox *fieldChoice)
{
    m_valueView = valueView;
    m_fieldChoice = fieldChoice;
    if (m_fieldChoice) {
        connect(m_fieldChoice, &QComboBox::currentIndexChanged, this,
            &SearchFilterPresenter::filterTypeChanged);
    }
    filterTypeChanged();
}

Document::Field SearchFilterPresenter::selectedFilterField() const
{
    return m_fieldChoice ? Document::Field(m_fieldChoice->currentData(Qt::UserRole).toInt())
                         : Document::Field(0);
}

void SearchFilterPresenter::setValueModels(const QMap<Document::Field, FieldsModel *> &models)
{
    m_valueModels = models;
}

void SearchFilterPresenter::readSettings(const QSettings &settings, Document::Field defaultField)
{
    if (!m_fieldChoice)
        return;
    const int defaultIndex = m_fieldChoice->findData(int(defaultField), Qt::UserRole);
    bool isNumber = false;
    int index = settings.value(u"view/selectedFilter"_s, defaultIndex).toInt(&isNumber);
    // An index from another version or a damaged file would leave the list without values.
    if (!isNumber || index < 0 || index >= m_fieldChoice->count())
        index = defaultIndex;
    m_fieldChoice->setCurrentIndex(index);
    filterTypeChanged();
}

void SearchFilterPresenter::writeSettings(QSettings *settings) const
{
    if (settings && m_fieldChoice)
        settings->setValue(u"view/selectedFilter"_s, m_fieldChoice->currentIndex());
}

void SearchFilterPresenter::filterTypeChanged()
{
    // The list shows another field's values now: the old field's terms no longer apply.
    if (m_fieldFilter)
        m_fieldFilter->setFilterFixedString(QString());
    disconnect(m_selectionConnection);
    if (m_valueView && m_valueView->selectionModel()) {
        m_selectionConnection
            = connect(m_valueView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &SearchFilterPresenter::selectedFilterChanged);
    }
    // After the selection model's own connections, so that it has let go of rows that went.
    for (const QMetaObject::Connection &connection : std::as_const(m_valuesConnections))
        disconnect(connection);
    m_valuesConnections.clear();
    if (m_valueView && m_valueView->model()) {
        const QAbstractItemModel *values = m_valueView->model();
        m_valuesConnections = {
            connect(values, &QAbstractItemModel::layoutChanged, this,
                &SearchFilterPresenter::valuesChanged),
            connect(values, &QAbstractItemModel::modelReset, this,
                &SearchFilterPresenter::valuesChanged),
        };
    }
    updateSearchNotification();
}

QString SearchFilterPresenter::selectedTerms() const
{
    const Document::Field field = selectedFilterField();
    QStringList terms;
    const QModelIndexList selected = m_valueView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // The catch-all row (an empty value) stands for every document of the entry.
        const QString term = fieldTerm(field, index.data(Qt::EditRole));
        if (term.isEmpty())
            break;
        terms.append(term);
    }
    return terms.join(u' ');
}

void SearchFilterPresenter::selectedFilterChanged()
{
    if (!m_fieldFilter || !m_valueView || !m_valueView->selectionModel())
        return;
    m_fieldFilter->setFilterFixedString(selectedTerms());
    updateSearchNotification();
}

void SearchFilterPresenter::valuesChanged()
{
    if (!m_fieldFilter || !m_valueView || !m_valueView->selectionModel())
        return;
    // A selected value that no document holds any more (an edit undone, its last document
    // deleted, renamed elsewhere) loses its row, and the selection model drops it without a
    // word: the filter must not go on narrowing the list to it.
    if (selectedTerms() == m_fieldFilter->searchText())
        return;
    LOG_VERBOSE << "a value the list was filtered by is gone";
    // Left without a selection, the list falls back to "All", as the sidebar does when its
    // entry goes.
    if (m_valueView->selectionModel()->hasSelection())
        selectedFilterChanged();
    else
        clearFilter();
}

void SearchFilterPresenter::setFilter(const Filter *filter)
{
    m_filter = filter;
    m_filterName = filter ? filter->data(Qt::DisplayRole).toString() : QString();
    m_allDocuments = qobject_cast<const NoOpFilter *>(filter) != nullptr;
    updateSearchNotification();
}

void SearchFilterPresenter::startSearch(const QString &text)
{
    if (!m_searchFilter)
        return;
    m_searchFilter->setFilterFixedString(text);
    updateSearchNotification();
}

void SearchFilterPresenter::setEnabled(bool enabled)
{
    if (m_searchField)
        m_searchField->setEnabled(enabled);
    if (m_fieldFilter)
        m_fieldFilter->setEnabled(enabled);
    if (m_searchFilter)
        m_searchFilter->setEnabled(enabled);
    // The field choice stays usable.
    if (m_valueView)
        m_valueView->setEnabled(enabled);
}

void SearchFilterPresenter::clearFilter()
{
    if (m_valueView && m_valueView->selectionModel() && m_valueView->model()
        && m_valueView->model()->rowCount() > 0) {
        m_valueView->selectionModel()->setCurrentIndex(
            m_valueView->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    }
    if (m_fieldFilter)
        m_fieldFilter->setFilterFixedString(QString());
    updateSearchNotification();
}

void SearchFilterPresenter::searchUpdated()
{
    if (m_searchField && !m_searchField->isEnabled())
        return;
    if (m_searchFilter && !m_searchFilter->couldParseQuery())
        return;
    updateSearchNotification();
}

void SearchFilterPresenter::updateSearchNotification()
{
    if (!m_searchFilter || !m_notificationBar)
        return;
    const QString fieldText = m_fieldFilter ? m_fieldFilter->searchText() : QString();
    if (m_searchFilter->searchText().isEmpty() && fieldText.isEmpty()) {
        // Only our own notification goes: the bar may be showing someone else's. While the
        // value list is disabled (a header widget is shown) the bar keeps what it shows.
        if ((!m_valueView || m_valueView->isEnabled())
            && qobject_cast<SearchNotification *>(m_notificationBar->currentNotification().data()))
            m_notificationBar->dismissNotification();
        return;
    }

    QString errorText = m_searchFilter->errorText();
    if (errorText.isEmpty() && m_fieldFilter)
        errorText = m_fieldFilter->errorText();
    const int fieldError = m_fieldFilter ? m_fieldFilter->errorType() : ParseException::NoError;
    SearchNotification::SearchState state = SearchNotification::Finished;
    QString badTerm;
    Document::Field badField = Document::NullField;
    if (m_searchFilter->errorType() == ParseException::TokenTooShort) {
        badTerm = m_searchFilter->tokenError();
        errorText = tr("Term \"%1\" is too short").arg(badTerm);
        state = SearchNotification::TermTooShort;
    } else if (fieldError == ParseException::TokenTooShort) {
        badTerm = m_fieldFilter->tokenError();
        errorText = tr("Term \"%1\" is too short").arg(badTerm);
        badField = selectedFilterField();
        state = SearchNotification::TermTooShort;
    } else if (errorText.isEmpty()
        && (m_searchFilter->errorType() == ParseException::SyntaxError
            || fieldError == ParseException::SyntaxError)) {
        // A search being typed ("title:", "kernels -") is no failure of the index: there is
        // nothing to repair, and the list keeps the last search that could be read.
        errorText = tr("Finish typing \"%1\" to search for it")
                        .arg(SearchNotification::shortenedQuery(m_searchFilter->searchText()));
        state = SearchNotification::InvalidQuery;
    } else if (!errorText.isEmpty() || m_searchFilter->errorType() != ParseException::NoError
        || fieldError != ParseException::NoError) {
        state = SearchNotification::Failed;
    } else if (m_searchFilter->searchInProgress()
        || (m_fieldFilter && m_fieldFilter->searchInProgress())) {
        state = SearchNotification::InProgress;
    }

    auto *notification = new SearchNotification(m_searchFilter->searchText(),
        m_searchFilter->alternativeSearchText(),
        m_fieldFilter ? m_fieldFilter->searchParameters() : QList<SearchParameters>(), m_filterName,
        m_allDocuments, state, errorText, badField, badTerm, m_searchFilter->rowCount());
    if (m_searchField)
        connect(
            notification, &SearchNotification::beginSearch, m_searchField, &SearchField::setText);
    connect(
        notification, &SearchNotification::clearFilter, this, &SearchFilterPresenter::clearFilter);
    connect(notification, &SearchNotification::selectAllDocuments, this,
        &SearchFilterPresenter::selectAllDocuments);
    connect(notification, &SearchNotification::rename, this, &SearchFilterPresenter::rename);
    if (SearchEngine *engine = m_searchFilter->searchEngine()) {
        connect(notification, &SearchNotification::repairRequested, engine, [engine] {
            if (!engine->repairIndex())
                LOG_STANDARD << "the search index could not be repaired";
        });
        if (state == SearchNotification::InProgress) {
            connect(engine, &SearchEngine::indexingProgressChanged, notification,
                &SearchNotification::indexingProgressChanged);
        }
    }
    m_notificationBar->addNotification(Notification::Pointer(notification, &QObject::deleteLater));
}

void SearchFilterPresenter::rename(
    Document::Field field, const QString &oldValue, const QString &newValue)
{
    FieldsModel *model = m_valueModels.value(field);
    if (!model)
        return;
    model->doMerge(field, { QVariant(oldValue) }, QVariant(newValue));
    if (!model->isMerging()) {
        selectRenamedValue(newValue);
        return;
    }
    // A large library's documents are read and changed over several turns.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(model, &FieldsModel::mergesFinished, this, [this, connection, newValue] {
        disconnect(*connection);
        selectRenamedValue(newValue);
    });
}

void SearchFilterPresenter::selectRenamedValue(const QString &newValue)
{
    FieldsModel *shown = m_valueModels.value(selectedFilterField());
    if (!shown || !shown->needsUpdate()) {
        selectValue(newValue);
        return;
    }
    // A large library's values are read over several turns: the new value is selected when
    // the list has it (a small library's at once).
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection
        = connect(shown, &QAbstractItemModel::layoutChanged, this, [this, connection, newValue] {
              disconnect(*connection);
              selectValue(newValue);
          });
    shown->updateInSlices();
}

void SearchFilterPresenter::selectValue(const QString &value)
{
    if (!m_valueView || !m_valueView->model())
        return;
    const QAbstractItemModel *model = m_valueView->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == value) {
            m_valueView->setCurrentIndex(index);
            return;
        }
    }
}
