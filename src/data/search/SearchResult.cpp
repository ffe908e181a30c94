/*
 * Holds a search's matches in a table by key and combines partial results into a whole one. A part
 * can carry entries in its table, entries listed beside it and keys to take away; merge() applies
 * them in an order that lets the table win over the list and removals come last. Look-ups likewise
 * try the table before the list. Large results are handed to a pool thread to be freed.
 */
#include "SearchResult.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// One counter serves all results, so revisions can be compared between them: an entry with a
// revision above an earlier lastRevision() was stamped after that call. The atomic increment gives
// threads different numbers, starting at 1.
std::atomic<quint64> s_lastRevision = 0;

quint64 nextRevision()
{
    return ++s_lastRevision;
}

// Freeing a result of this many entries is left to a pool thread.
constexpr int ManyEntries = 2000;

} // namespace

SearchResult::FieldMatch::FieldMatch(Document::Field field, const QString &text)
    : field(field)
    , text(text)
{
}

// Adds to an entry that exists already: its field matches grow, and a score of 0 or less leaves
// the earlier score. Score 5 followed by 0 keeps 5, with the matches of both calls. The reference
// points into the table, so a later insertion may make it invalid.
const SearchResult::MatchInfo &SearchResult::addResult(
    const QString &key, const QList<FieldMatch> &fieldMatches, int score)
{
    // A key still marked as removed would be inserted by merge() and then taken out again.
    m_removedKeys.remove(key);
    MatchInfo &info = m_results[key];
    if (score > 0)
        info.score = score;
    info.fieldMatches += fieldMatches;
    // No record comes with this call, so none is known to be the key's at the new revision.
    info.documentIsKeys = false;
    info.revision = nextRevision();
    return info;
}

const SearchResult::MatchInfo &SearchResult::addResultMatchedLater(const QString &key, int score,
    const std::shared_ptr<const FieldMatcher> &matcher, const Document *document,
    bool documentIsKeys)
{
    m_removedKeys.remove(key);
    MatchInfo &info = m_results[key];
    if (score > 0)
        info.score = score;
    // The matcher is replaced even by null, whereas an earlier record stays when no document is
    // given.
    info.fieldMatcher = matcher;
    if (document)
        info.document = document;
    // The record is known to be the key's at the new revision only where it is given so.
    info.documentIsKeys = document && documentIsKeys;
    info.revision = nextRevision();
    return info;
}

const SearchResult::MatchInfo &SearchResult::setFullTextSnippet(
    const QString &key, const QString &snippet)
{
    m_removedKeys.remove(key);
    MatchInfo &info = m_results[key];
    info.fullTextSnippet = snippet;
    info.documentIsKeys = false;
    info.revision = nextRevision();
    return info;
}

quint64 SearchResult::lastRevision()
{
    return s_lastRevision.load();
}

void SearchResult::setSuggestedReplacements(const QHash<QString, QString> &replacements)
{
    m_suggestedReplacements = replacements;
}

void SearchResult::setErrorText(const QString &text)
{
    m_errorText = text;
}

void SearchResult::setSearchText(const QString &text)
{
    m_searchText = text;
}

void SearchResult::setFullTextMatches(const QHash<QString, QString> &matches)
{
    m_fullTextMatches = matches;
}

void SearchResult::setMatch(const QString &key, const MatchInfo &match)
{
    m_removedKeys.remove(key);
    // Replaces the whole entry and keeps the revision it came with, unlike the adding methods,
    // which stamp a new one.
    m_results.insert(key, match);
}

void SearchResult::listEntry(const QString &key, const MatchInfo &match)
{
    m_listed.append({ key, match });
}

void SearchResult::reserveListed(int count)
{
    if (m_listed.capacity() < count)
        m_listed.reserve(count);
}

void SearchResult::removeResult(const QString &key)
{
    m_results.remove(key);
    // Noted even when the key has no entry here, since the result that this part is merged into
    // may have one.
    m_removedKeys.insert(key);
}

void SearchResult::merge(const SearchResult &part, ListedEntries listed)
{
    // The listed entries first: where the part's table holds a key too, its entry is the later.
    // Room made for more entries is kept: growing the part's table would rehash it.
    if (m_results.isEmpty() && m_results.capacity() < part.m_results.size()
        && (listed == ListedEntries::AlreadyHeld || part.m_listed.isEmpty())) {
        // Takes the part's whole table in one assignment, sharing its entries until one side
        // changes. An empty result with room reserved for 10000 entries takes a part of 500 one by
        // one instead, and so keeps its room.
        m_results = part.m_results;
    } else {
        if (listed == ListedEntries::Insert) {
            for (const ListedEntry &entry : part.m_listed)
                m_results.insert(entry.first, entry.second);
        }
        for (auto it = part.m_results.cbegin(); it != part.m_results.cend(); ++it)
            m_results.insert(it.key(), it.value());
    }
    // A removal detaches shared entries even when the key has none.
    for (const QString &key : part.m_removedKeys) {
        if (m_results.contains(key))
            m_results.remove(key);
    }
    mergeDetails(part);
}

void SearchResult::mergeDetails(const SearchResult &part)
{
    // These replace what was there instead of adding to it, so each part must carry the current
    // values: a part with an empty error text clears an earlier error.
    m_searchText = part.m_searchText;
    m_suggestedReplacements = part.m_suggestedReplacements;
    m_errorText = part.m_errorText;
    m_fullTextMatches = part.m_fullTextMatches;
}

void SearchResult::reserve(int count)
{
    if (m_results.capacity() < count)
        m_results.reserve(count);
}

void SearchResult::release(SearchResult &&result)
{
    // 1999 entries are freed right here, 2000 go to the pool. Either way the caller's object is
    // left empty.
    if (result.count() < ManyEntries) {
        result = SearchResult();
        return;
    }
    // Entries shared with copies elsewhere only lose a reference there.
    QThreadPool::globalInstance()->start(
        [released = std::exchange(result, SearchResult())]() mutable {
            released = SearchResult();
        });
}

void SearchResult::release(std::shared_ptr<const SearchResult> &&result)
{
    // While others hold the result, only this reference is dropped and nothing large is freed. The
    // null test comes first because the count is read through the pointer.
    if (!result || result.use_count() > 1 || result->count() < ManyEntries) {
        result.reset();
        return;
    }
    QThreadPool::globalInstance()->start(
        [released = std::exchange(result, nullptr)]() mutable { released.reset(); });
}

const SearchResult::MatchInfo *SearchResult::matchInTable(const QString &key) const
{
    // constFind() does not detach a table shared with copies. The pointer returned holds only
    // until the table changes.
    const auto it = m_results.constFind(key);
    return it == m_results.cend() ? nullptr : &it.value();
}

const SearchResult::MatchInfo *SearchResult::match(const QString &key) const
{
    if (const MatchInfo *found = matchInTable(key))
        return found;
    // The list is searched from front to back, so a key missing from the table costs a pass over
    // the listed entries.
    for (const ListedEntry &entry : m_listed) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

int SearchResult::score(const QString &key) const
{
    const MatchInfo *found = match(key);
    // -1 tells that the key has no entry.
    return found ? found->score : -1;
}

QList<SearchResult::FieldMatch> SearchResult::fieldMatches(const QString &key) const
{
    const MatchInfo *found = match(key);
    return found ? found->fieldMatches : QList<FieldMatch>();
}

QList<SearchResult::FieldMatch> SearchResult::fieldMatches(
    const QString &key, const Document::Pointer &document) const
{
    const MatchInfo *found = match(key);
    if (!found)
        return {};
    if (!found->fieldMatcher || !document)
        return found->fieldMatches;
    // The matcher works its matches out from the document at each call, and they come before the
    // stored ones. Without a document only the stored ones can be given.
    return found->fieldMatcher->fieldMatches(document) + found->fieldMatches;
}

QString SearchResult::fullTextSnippet(const QString &key) const
{
    const MatchInfo *found = match(key);
    return found ? found->fullTextSnippet : QString();
}

QStringList SearchResult::sortedResults() const
{
    QList<std::pair<QString, int>> scored;
    scored.reserve(count());
    forEachMatch([&scored](const QString &key, const MatchInfo &match) {
        scored.append({ key, match.score });
    });
    // Highest score first. The sort is not stable, so keys with equal scores come in no defined
    // order: scores 3, 7, 7 put both sevens first, either one leading.
    std::sort(scored.begin(), scored.end(),
        [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList keys;
    keys.reserve(scored.size());
    for (const auto &pair : std::as_const(scored))
        keys.append(pair.first);
    return keys;
}
