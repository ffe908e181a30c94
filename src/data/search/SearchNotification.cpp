/*
 * Composes one message in the constructor from the query, the field filter, the scope and the
 * state, and keeps it so that index progress can take its place and later give way to it. A click
 * on a link arrives in linkActivated(), which turns the link's target into a signal; closing takes
 * the same path with an empty search text. The state is fixed for the notification's life.
 */
#include "SearchNotification.h"

#include <quillery/StringUtils.h>
#include <shared/DebugLog.h>

#include <QIcon>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// linkActivated() compares this target as a whole, but takes the next one as a prefix, followed by
// "://" and the text to search for.
const QString allDocumentsLink = u"searchIn://allDocuments"_s;
const QString searchForLink = u"searchFor"_s;

QString prettyPrintField(const QString &text, const QString &label, Document::Field field,
    const SearchParameters &parameters)
{
    const QStringList terms = parameters.mustContain(field);
    if (terms.isEmpty())
        return {};
    // The text so far only decides whether " and " is needed: tags x and y with author z give
    // "tagged x, y and authored by z".
    QString added;
    if (!text.isEmpty())
        added += SearchNotification::tr(" and ");
    // Both values go into one arg() call, so a "%1" or "%2" inside a term is not taken for a place
    // marker.
    return added + u"%1 %2"_s.arg(label, terms.join(u", "_s));
}

QString prettyPrintSearchParameter(const SearchParameters &parameters)
{
    // The order of the rows is the order in the sentence, and a field without a row adds nothing.
    // The labels are only marked for translation here; tr() looks them up in the loop.
    const std::pair<const char *, Document::Field> rows[] = {
        { QT_TRANSLATE_NOOP("SearchNotification", "tagged"), Document::TagsField },
        { QT_TRANSLATE_NOOP("SearchNotification", "authored by"), Document::AuthorsField },
        { QT_TRANSLATE_NOOP("SearchNotification", "with keyword"), Document::KeywordsField },
        { QT_TRANSLATE_NOOP("SearchNotification", "published in"), Document::PublicationField },
        { QT_TRANSLATE_NOOP("SearchNotification", "where title contains"), Document::TitleField },
    };
    QString text;
    for (const auto &[label, field] : rows)
        text += prettyPrintField(text, SearchNotification::tr(label), field, parameters);
    return text;
}

} // namespace

SearchNotification::SearchNotification(const QString &searchText, const QString &alternativeText,
    const QList<SearchParameters> &fieldFilter, const QString &scopeName, bool scopeIsAllDocuments,
    SearchState state, const QString &errorText, Document::Field, const QString &, int resultCount)
    : Notification(QIcon(), QString(), false, nullptr)
    , m_hasFieldFilter(!fieldFilter.isEmpty())
    , m_scopeName(scopeName)
    , m_searchState(state)
{
    connect(this, &Notification::triggered, this, &SearchNotification::triggerButton);

    QString query = searchText.trimmed();
    if (query.startsWith(u'"'))
        query.remove(0, 1);
    // Each end loses at most one quote, paired or not. A lone quote is gone after the first step,
    // which leaves an empty query.
    if (query.endsWith(u'"'))
        query.chop(1);
    // Shortened before it is escaped: a cut made afterwards could split an entity such as "&amp;"
    // and would count markup as typed characters.
    const QString shownQuery = shortenedQuery(query).toHtmlEscaped();
    const QString shownScope = scopeName.toHtmlEscaped();

    QString message;
    if (state != InvalidQuery) {
        QString format;
        switch (state) {
        case SearchComplete:
            format = resultCount != 0 ? tr("Results for \"%1\" in \"%2\"")
                                      : tr("No results for \"%1\" in \"%2\"");
            break;
        case SearchInProgress:
            format = tr("Searching for \"%1\" in \"%2\"");
            break;
        case SearchFailed:
            format = tr("Unable to search for \"%1\" in \"%2\"");
            break;
        default:
            break;
        }
        // With an empty query and no alternative the message stays empty, and the field
        // description below becomes the whole sentence.
        if (alternativeText.isEmpty()) {
            if (!query.isEmpty())
                message = format.arg(shownQuery, shownScope);
        } else {
            format = fieldFilter.isEmpty()
                ? tr("Results for \"%1\" in \"%2\"; did you mean <a href=\"%3://%4\">%4</a>?")
                : tr("Results for \"%1\" in \"%2\". (did you mean <a href=\"%3://%4\">%4</a>?)");
            message = format.arg(
                shownQuery, shownScope, searchForLink, alternativeText.toHtmlEscaped());
        }
    }

    QString fieldDescription = prettyPrintSearchParameters(fieldFilter).toHtmlEscaped();
    if (!fieldDescription.isEmpty()) {
        // The opening depends on what stands before it: after a query's message the filter
        // continues that sentence, while alone it starts one, such as "Showing documents tagged
        // x".
        if (!message.isEmpty())
            fieldDescription.prepend(tr(" in documents "));
        else if (state == SearchFailed)
            fieldDescription.prepend(tr("Unable to show documents "));
        else
            fieldDescription.prepend(tr("Showing documents "));
    }

    if (state == SearchFailed) {
        // The error belongs at the end of the sentence, so it goes to the description, which
        // follows the message, whenever there is one.
        const QString error = u". %1"_s.arg(errorText.toHtmlEscaped());
        if (!fieldDescription.isEmpty())
            fieldDescription += error;
        else if (!message.isEmpty())
            message += error;
        addAction(RepairAction, tr("Repair"));
    } else if (state == InvalidQuery) {
        message = errorText.toHtmlEscaped();
    }

    QString link;
    if (!scopeIsAllDocuments && state != InvalidQuery)
        link = tr(". Search in <a href=\"%1\">All Documents</a>").arg(allDocumentsLink);

    m_message = u"<html>"_s + message + fieldDescription + link + u"</html>"_s;
    setText(m_message);
    setCloseActionText(tr("Clear"));
}

SearchNotification::~SearchNotification() = default;

QString SearchNotification::prettyPrintSearchParameters(const QList<SearchParameters> &parameters)
{
    QStringList descriptions;
    for (const SearchParameters &parameter : parameters)
        descriptions.append(prettyPrintSearchParameter(parameter));
    // Lowers the terms along with the labels: a tag "DNA" reads "dna".
    return descriptions.join(tr(" or ")).toLower();
}

void SearchNotification::linkActivated(const QString &location)
{
    if (location == allDocumentsLink) {
        Q_EMIT selectAllDocuments();
    } else if (location.startsWith(searchForLink)) {
        QString text = location;
        text.remove(searchForLink + u"://"_s);
        Q_EMIT beginSearch(text);
        if (text.isEmpty() && m_hasFieldFilter)
            Q_EMIT clearFilter();
    }
}

void SearchNotification::close(Notification::CloseReason reason)
{
    // The target without a text makes linkActivated() emit beginSearch() with an empty string and
    // then, if there was a field filter, clearFilter().
    linkActivated(searchForLink + u"://"_s);
    Notification::close(reason);
}

QString SearchNotification::shortenedQuery(const QString &query)
{
    constexpr qsizetype longestShown = 100;
    if (query.size() <= longestShown)
        return query;
    return StringUtils::truncated(query, longestShown) + QChar(0x2026);
}

void SearchNotification::indexingProgressChanged(int completed, int total)
{
    // A field filter's message says what the list is narrowed to, and its Clear ends that: the
    // index's progress never takes its place.
    if (m_searchState != SearchInProgress || m_hasFieldFilter || total <= 0)
        return;
    // Once the index is done, the search's own message is back.
    if (completed >= total) {
        setText(m_message);
        return;
    }
    // Rounds to the nearest whole number, in floating point so that the product cannot overflow an
    // int: 2 of 3 gives 67, and 199 of 200 already shows 100 although the index is not done.
    const int percent = int(std::floor(completed * 100.0 / total + 0.5));
    setText(tr("Updating search index - %1% complete").arg(percent));
}

void SearchNotification::triggerButton(int code)
{
    if (code != RepairAction)
        return;
    LOG_STANDARD << "User requested metadata index reset.";
    Q_EMIT repairRequested();
}
