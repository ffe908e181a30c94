#include "SearchFilterPresenter.h"

#include "NotificationBar.h"

#include <data/models/SearchFilter.h>
#include <data/records/Filter.h>
#include <data/search/SearchNotification.h>
#include <data/sidebar/NoOpFilter.h>
#include <shared/DebugLog.h>
#include <shared/widgets/SearchField.h>

using namespace Qt::StringLiterals;

SearchFilterPresenter::SearchFilterPresenter(QObject *parent)
    : QObject(parent)
{
}

SearchFilterPresenter::~SearchFilterPresenter() = default;

void SearchFilterPresenter::setSearchFilters(SearchFilter *fieldFilter, SearchFilter *searchFilter,
    SearchField *searchField, NotificationBar *notificationBar)
{
    if (m_searchFilter)
        disconnect(m_searchFilter, nullptr, this, nullptr);
    m_fieldFilter = fieldFilter;
    m_searchFilter = searchFilter;
    m_searchField = searchField;
    m_notificationBar = notificationBar;
    if (m_searchFilter)
        connect(
            m_searchFilter, &SearchFilter::updated, this, &SearchFilterPresenter::searchUpdated);
}

void SearchFilterPresenter::setFilter(const Filter *filter)
{
    m_filter = filter;
    m_filterName = filter ? filter->data(Qt::EditRole).toString() : QString();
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
}

void SearchFilterPresenter::clearFilter()
{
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
        // Only our own notification goes: the bar may be showing someone else's.
        if (qobject_cast<SearchNotification *>(m_notificationBar->currentNotification().data()))
            m_notificationBar->dismissNotification();
        return;
    }

    QString errorText = m_searchFilter->errorText();
    if (errorText.isEmpty() && m_fieldFilter)
        errorText = m_fieldFilter->errorText();
    const int fieldError = m_fieldFilter ? m_fieldFilter->errorType() : ParseException::NoError;
    SearchNotification::SearchState state = SearchNotification::SearchComplete;
    QString badTerm;
    if (m_searchFilter->errorType() == ParseException::TokenTooShort) {
        badTerm = m_searchFilter->tokenError();
        errorText = tr("Term \"%1\" is too short").arg(badTerm);
        state = SearchNotification::InvalidQuery;
    } else if (fieldError == ParseException::TokenTooShort) {
        badTerm = m_fieldFilter->tokenError();
        errorText = tr("Term \"%1\" is too short").arg(badTerm);
        state = SearchNotification::InvalidQuery;
    } else if (!errorText.isEmpty() || m_searchFilter->errorType() != ParseException::NoError
        || fieldError != ParseException::NoError) {
        state = SearchNotification::SearchFailed;
    } else if (m_searchFilter->searchInProgress()
        || (m_fieldFilter && m_fieldFilter->searchInProgress())) {
        state = SearchNotification::SearchInProgress;
    }

    auto *notification = new SearchNotification(m_searchFilter->searchText(),
        m_searchFilter->alternativeSearchText(),
        m_fieldFilter ? m_fieldFilter->searchParameters() : QList<SearchParameters>(), m_filterName,
        m_allDocuments, state, errorText, Document::NullField, badTerm, m_searchFilter->rowCount());
    if (m_searchField)
        connect(
            notification, &SearchNotification::beginSearch, m_searchField, &SearchField::setText);
    connect(
        notification, &SearchNotification::clearFilter, this, &SearchFilterPresenter::clearFilter);
    connect(notification, &SearchNotification::selectAllDocuments, this,
        &SearchFilterPresenter::selectAllDocuments);
    if (SearchEngine *engine = m_searchFilter->searchEngine()) {
        connect(notification, &SearchNotification::repairRequested, engine, [engine] {
            if (!engine->repairIndex())
                LOG_STANDARD << "the search index could not be repaired";
        });
        if (state == SearchNotification::SearchInProgress) {
            connect(engine, &SearchEngine::indexingProgressChanged, notification,
                &SearchNotification::indexingProgressChanged);
        }
    }
    m_notificationBar->addNotification(Notification::Pointer(notification, &QObject::deleteLater));
}
