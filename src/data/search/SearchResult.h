#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// What one library search found: per document key (the UUID text) a score, the fields it
// matched in with their snippets and a snippet of its file text; plus the words suggested in
// place of query words and an error text for the user.
class SearchResult
{
public:
    struct FieldMatch
    {
        FieldMatch() = default;
        FieldMatch(Document::Field field, const QString &text);

        Document::Field field = Document::NullField;
        QString text; // the snippet around the match; may be empty

        bool operator==(const FieldMatch &other) const = default;
    };

    // Makes the field matches of a document, for the entries added without them: a search
    // that matches most of a large library cuts the snippets of the rows shown only.
    class FieldMatcher
    {
    public:
        virtual ~FieldMatcher() = default;
        virtual QList<SearchResult::FieldMatch> fieldMatches(
            const Document::Pointer &document) const = 0;
    };

    struct MatchInfo
    {
        int score = -1; // -1 until a positive score is given
        // Set where the record below is the one the store held under the key when the entry
        // got its revision: a table unchanged since then holds no other record at its address.
        bool documentIsKeys = false;
        QList<FieldMatch> fieldMatches;
        // Set where the entry's field matches are made when asked for with the document;
        // fieldMatches then holds only those added besides.
        std::shared_ptr<const SearchResult::FieldMatcher> fieldMatcher;
        QString fullTextSnippet;
        // New with every change of the entry and never given twice in the program's run: two
        // results whose entries for a key have one revision hold the same entry, so that who
        // shows a result that grows reads again only what changed.
        quint64 revision = 0;
        // The record the entry was made for, where known: a hint for who looks for the record's
        // row, which compares it with the records it holds and never reads through it (the
        // record may have gone since).
        const Document *document = nullptr;
    };

    // Creates the key's entry when missing. A positive score replaces the entry's score (the
    // last one wins, scores are not summed); the field matches are appended. Returns the entry,
    // valid until this result next changes.
    const MatchInfo &addResult(
        const QString &key, const QList<FieldMatch> &fieldMatches, int score);
    // As addResult() with no field matches: the entry's are made by the matcher when asked
    // for with the document.
    // With documentIsKeys, the document is the record the store holds under the key now.
    const MatchInfo &addResultMatchedLater(const QString &key, int score,
        const std::shared_ptr<const SearchResult::FieldMatcher> &matcher,
        const Document *document = nullptr, bool documentIsKeys = false);
    const MatchInfo &setFullTextSnippet(const QString &key, const QString &snippet);
    void setSuggestedReplacements(const QHash<QString, QString> &replacements);
    void setErrorText(const QString &text);
    void setSearchText(const QString &text);
    void setFullTextMatches(const QHash<QString, QString> &matches);
    // Puts a copy of another result's entry in place of the key's, revision included.
    void setMatch(const QString &key, const MatchInfo &match);
    // Lists a copy of an entry in this part that the result it is merged into holds already:
    // the job puts the entries of a new document straight into its published result as it
    // takes them, and the part only tells of them, without a table of its own. The key has no
    // other entry in this part and is not taken back by it. Listed entries are read as this
    // result's entries, but found by key only through a pass over them: a part is read whole.
    void listEntry(const QString &key, const MatchInfo &match);
    // Makes room for this many listed entries.
    void reserveListed(int count);
    // How a merge takes the part's listed entries: into the table like its other entries, or
    // left out where the result holds them already (the job's published result).
    enum class ListedEntries { Insert, AlreadyHeld };
    // Takes the key's entry out and notes the key as taken back: a part that holds this
    // result's changes takes the entry out of the result it is merged into. An entry given to
    // the key later replaces the note.
    void removeResult(const QString &key);
    // Takes in a part of a later state of the same search: its entries in place of those of
    // their keys, its taken-back keys out, and its suggestions, error text, search text and
    // file matches in place of these. Costs the part's size, not this result's, when this result is
    // not shared; an empty result shares the part's entries instead, unless room for them was
    // made (reserve).
    void merge(const SearchResult &part, ListedEntries listed = ListedEntries::Insert);
    // Takes the suggestions, error text, search text and file matches of a later state of the
    // same search, as merge() does, but none of its entries.
    void mergeDetails(const SearchResult &part);

    // Makes room for this many entries, so that growing up to them costs no rehash.
    void reserve(int count);
    // Lets go of the result. Freeing one of many entries takes longer than a turn of the
    // window's event loop may: such a result is freed on a pool thread.
    static void release(SearchResult &&result);
    // Lets go of a shared result in the same way when this is its last holder.
    static void release(std::shared_ptr<const SearchResult> &&result);

    // The revision given last, to an entry of any result.
    static quint64 lastRevision();
    int count() const { return int(m_results.size() + m_listed.size()); }
    bool contains(const QString &key) const { return match(key) != nullptr; }
    int score(const QString &key) const;
    // Calls f(key, matchInfo) for every key, in no defined order.
    template <typename F> void forEachMatch(F &&f) const
    {
        for (const ListedEntry &entry : m_listed)
            f(entry.first, entry.second);
        for (auto it = m_results.cbegin(); it != m_results.cend(); ++it)
            f(it.key(), it.value());
    }
    // The listed entries (listEntry()), in the order listed.
    using ListedEntry = std::pair<QString, MatchInfo>;
    const QList<ListedEntry> &listedEntries() const { return m_listed; }
    // The entries of the table, that is all but the listed ones, in no defined order: an
    // iterator stays valid while this result, or a copy sharing its entries, is not changed.
    // Lets a reader take a large result in slices.
    using ConstIterator = QHash<QString, MatchInfo>::const_iterator;
    ConstIterator cbegin() const { return m_results.cbegin(); }
    ConstIterator cend() const { return m_results.cend(); }
    // The key's entry; null when there is none.
    const MatchInfo *match(const QString &key) const;
    // The key's entry in the table, the listed entries left out: a look-up that costs no pass.
    const MatchInfo *matchInTable(const QString &key) const;
    // The field matches stored in the key's entry. An entry made by addResultMatchedLater()
    // holds none of its own: ask with the document.
    QList<FieldMatch> fieldMatches(const QString &key) const;
    // The key's field matches, made by the entry's matcher from the document where the entry
    // was added without them, in front of those stored.
    QList<FieldMatch> fieldMatches(const QString &key, const Document::Pointer &document) const;
    QString fullTextSnippet(const QString &key) const;
    // The keys, highest score first; equal scores in no defined order.
    QStringList sortedResults() const;
    QStringList results() const { return sortedResults(); }
    // The keys taken back by removeResult() that have no entry again since.
    const QSet<QString> &removedKeys() const { return m_removedKeys; }
    QHash<QString, QString> suggestedReplacements() const { return m_suggestedReplacements; }
    QString errorText() const { return m_errorText; }
    QString searchText() const { return m_searchText; }
    QHash<QString, QString> fullTextMatches() const { return m_fullTextMatches; }

private:
    QHash<QString, MatchInfo> m_results;
    QList<ListedEntry> m_listed;
    QSet<QString> m_removedKeys;
    QString m_searchText;
    QHash<QString, QString> m_suggestedReplacements;
    QString m_errorText;
    QHash<QString, QString> m_fullTextMatches;
};

Q_DECLARE_METATYPE(SearchResult)
