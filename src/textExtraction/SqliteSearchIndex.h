#pragma once

#include "SqliteFtsUtils.h"

#include <shared/SearchParser.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class SqlQuery;
class SqlQueryCache;
class SqliteDatabase;
class SqliteIndexTermIterator;

// The documents index (search-index.sqlite): every document's field texts joined into one FTS4
// row, with a side row telling which field holds which stretch, so that matches come back per
// field with snippets. Created on the thread that attaches the library; indexing, removal and
// search run on the search engine's task thread.
//
// Writes are grouped into transactions on the thread that indexes: the first index() begins
// one, and it is committed by an index() a second or more after it began, by
// commitPendingChanges() (the indexing task calls it when its batch is done), by
// setLastIndexToken() (the end of a pass), search(), createTermIterator() and the destructor. No
// timer of another thread is involved, so no transaction is left open waiting for an event loop
// that never runs.
class SqliteSearchIndex final : public QObject
{
    Q_OBJECT
public:
    struct Field
    {
        QString name; // index field name: not empty, no blank
        QString text;
    };

    struct IndexDocument
    {
        QString id;
        QVector<SqliteSearchIndex::Field> fields;
    };

    // One stored row as read back.
    struct DocumentContent
    {
        QString content;
        QStringList fieldNames;
        QVector<int> fieldOffsets;
    };

    // A row's field names as read by a search.
    struct FieldNameList
    {
        QStringList names;
        // The fields that have a weight, the heaviest first (those of one weight in their
        // order in the row).
        QVector<int> byWeight;
    };

    struct FieldMatch
    {
        QString field; // index field name
        QString text; // the field's whole text
        QString snippet;
    };

    struct DocumentMatch
    {
        QString id;
        // One per stored field with at least one full-text match, in storage order.
        QVector<SqliteSearchIndex::FieldMatch> fieldMatches;
    };

    // The rows of one search, read in batches; owned by the caller of search() and destroyed
    // before the index.
    class SearchIterator
    {
    public:
        ~SearchIterator();
        SearchIterator(const SearchIterator &) = delete;
        SearchIterator &operator=(const SearchIterator &) = delete;

        // True once the rows are exhausted, or when the engine rejected the query.
        bool isFinished() const;
        QVector<SqliteSearchIndex::DocumentMatch> getResults(int n);
        // Why the index could not be read (a damaged or missing table, a disk error); empty
        // while every row read so far came as asked.
        QString failure() const { return m_failure; }
        // The most rows the search gives, where known before they are read (a result of most
        // of the library, whose matches are listed first); -1 otherwise.
        qsizetype expectedRows() const { return m_expectedRows; }

    private:
        friend class SqliteSearchIndex;
        SearchIterator(SqliteSearchIndex *index, std::unique_ptr<SqlQuery> query,
            const SearchParser::OrQuery &orQuery);

        std::unique_ptr<SqlQuery> m_query;
        SqliteSearchIndex *m_index;
        SearchParser::OrQuery m_orQuery;
        // The statement leaves offsets() out until a row passes verification.
        bool m_offsetsLater = false;
        // Set for searchBestFields(): by index field name.
        std::optional<QHash<QString, int>> m_fieldWeights;
        QHash<QByteArray, FieldNameList> m_fieldNameLists;
        // Set when the statement reads every row: by docid, whether the MATCH found it.
        std::vector<bool> m_matchedDocids;
        qsizetype m_expectedRows = -1;
        QString m_failure;
        // Where every row is read, the rows may be read at the same time by connections of
        // their own, one stretch of the stored order each, the statement then reading only the
        // stretches none of them could open. The matches are handed out as they are read, the
        // stretches taking turns in their order (the statement's turn first), a turn's worth
        // of each in its turn: the same rows, each stretch's in its stored order, and so the
        // whole result's in an order that only the rows decide.
        struct StretchRead;
        std::vector<std::unique_ptr<StretchRead>> m_stretches;
        // Whose turn it is: 0 for the statement, i for m_stretches[i - 1].
        size_t m_turn = 0;
        // The matches the statement has handed out in its turn.
        int m_turnMatches = 0;
        QVector<SqliteSearchIndex::DocumentMatch> m_stretchMatches;
        qsizetype m_nextStretchMatch = 0;
        // The stretches no connection of their own could open, to be read by the statement
        // after its own: (after, last] of the rowids.
        std::vector<std::pair<qint64, qint64>> m_unopenedStretches;
        // Tells the reads ahead to stop: the iterator goes.
        std::shared_ptr<std::atomic<bool>> m_stopReads;

        void noteFailure();
        // The next matches of the statement.
        QVector<SqliteSearchIndex::DocumentMatch> readStatement(int n);
        // Takes the next turn's matches into m_stretchMatches, or reads the statement's; false
        // once every stretch is read and handed out.
        bool takeTurn(int n, QVector<SqliteSearchIndex::DocumentMatch> *statementMatches);
        bool stretchesLeft() const;
    };

    explicit SqliteSearchIndex(const QString &path, QObject *parent = nullptr);
    ~SqliteSearchIndex() override;

    QString filePath() const { return m_path; }
    // Opens the file and creates the schema on first use; a failed open is retried next time.
    SqliteDatabase *database() const;

    int count() const;
    QByteArray lastIndexToken() const;
    void setLastIndexToken(const QByteArray &token);

    // The query's MATCH text is bound as a parameter; a query the engine rejects gives a
    // finished iterator without results.
    std::unique_ptr<SqliteSearchIndex::SearchIterator> search(const SearchParser::OrQuery &query);
    // The same rows as search(), each with at most one field match, without text or snippet:
    // the field of the highest weight that holds a match (fields without a weight are not
    // looked at; none when no weighted field holds one). Reads no offsets() and cuts no
    // snippets, so that a result of most of the library costs little more than its MATCH; the
    // snippets of the rows shown come from findFieldMatches().
    // With wholeResult, every row is to be read: a result of most of the library is then read
    // in one pass over the rows, in the order they are stored rather than by docid (where
    // several connections read stretches of it at once, the stretches' turns interleave them).
    std::unique_ptr<SqliteSearchIndex::SearchIterator> searchBestFields(
        const SearchParser::OrQuery &query, const QHash<QString, int> &fieldWeights,
        bool wholeResult = false);
    QVector<SqliteSearchIndex::DocumentMatch> getResults(
        SqlQuery *query, int n, const SearchParser::OrQuery &orQuery);
    // Commits pending writes first, so that their terms are listed.
    std::unique_ptr<SqliteIndexTermIterator> createTermIterator();
    QStringList tokenize(const QString &text, SqliteFtsUtils::TokenizeResult mode) const;

    // Each commit leaves a segment of the full-text index, and MATCH looks every term up in
    // each one: after a pass over a large library there are dozens. This merges them into one
    // (same rows found), rewriting the full-text index: about 2 s for 100,000 documents. Call
    // it on the indexing thread; pending writes are committed first.
    void mergeSegments();
    // Ends the transaction that index() began, if any; call it on the indexing thread.
    void commitPendingChanges();
    bool hasPendingChanges() const { return m_pendingCommit; }

    // The MATCH text of a parsed query. Every term is quoted as a phrase, so that words such as
    // AND, NEAR or a stray ")" are searched as words; exclusions follow the included terms
    // of their clause. An exclusion within a field, or of several words, leaves nothing here:
    // verification checks it.
    // Empty when a clause has no included term, which MATCH cannot express (NOT needs a left
    // side): search() then reads every row and verification decides.
    static QString ftsSearchQuery(const SearchParser::OrQuery &query);
    static QString ftsSearchAndQuery(const SearchParser::AndQuery &query);
    static QString ftsSearchFieldQuery(const SearchParser::FieldQuery &query);
    // offsets: the engine's offsets() groups over content.
    static QVector<SqliteSearchIndex::FieldMatch> toFieldMatches(
        const SqliteSearchIndex::DocumentContent &content, const QVector<int> &offsets);
    // Re-checks what MATCH cannot: field restrictions, exclusions, and that a phrase without
    // field lies within one field. With several clauses, or none that MATCH can express, terms
    // without a field are checked against the fields too, so that a row found by one clause
    // does not pass another on that other clause's fields alone.
    static bool matchOrQuery(const SearchParser::OrQuery &query,
        const QVector<SqliteSearchIndex::FieldMatch> &fieldMatches,
        const SqliteSearchIndex::DocumentContent &content);
    static bool matchAndQuery(const SearchParser::AndQuery &query,
        const QVector<SqliteSearchIndex::FieldMatch> &fieldMatches,
        const SqliteSearchIndex::DocumentContent &content);
    static bool matchFieldQuery(const SearchParser::FieldQuery &query,
        const QVector<SqliteSearchIndex::FieldMatch> &fieldMatches,
        const SqliteSearchIndex::DocumentContent &content);
    // The field matches a search gives for this row: one per field holding a word of an
    // included term (a phrase's words one after the other, within the field), in storage
    // order, with its text and snippet. Found in the fields' words, folded as the full-text
    // engine folds them, rather than through offsets(): made for one row when it is shown.
    static QVector<SqliteSearchIndex::FieldMatch> findFieldMatches(
        const SqliteSearchIndex::DocumentContent &content, const SearchParser::OrQuery &query);
    // The words of a text as the full-text engine sees them: runs of letters and digits,
    // their case and diacritics folded away.
    static QStringList searchWords(const QString &text);
    // An included field term as the check of a row sees it, its words folded once for the
    // texts of many documents' fields.
    struct FieldTermCheck
    {
        QStringList words;
        bool prefix = false;
    };
    static SqliteSearchIndex::FieldTermCheck fieldTermCheck(const QString &termValue);
    // Whether a field's text, as a row holds it, passes the check of the term that a search
    // makes of the field's stretch of the row: the term's words one after the other, the last
    // one begun where it is a prefix. False for a term without a word.
    static bool fieldTextHolds(
        const QString &fieldText, const SqliteSearchIndex::FieldTermCheck &check);
    // The row a document would be stored as.
    static SqliteSearchIndex::DocumentContent rowContent(
        const SqliteSearchIndex::IndexDocument &document);
    // The first field of that name; empty when there is none.
    static QString getFieldContent(
        const SqliteSearchIndex::DocumentContent &content, const QString &fieldName);
    static void createRowContent(const SqliteSearchIndex::IndexDocument &document,
        QString &fieldNames, QString &fieldOffsets, QString &content);
    // The fewest matches of a whole result whose rows are read by several connections at once;
    // tests set fewer. Returns the number before.
    static int setFewestMatchesReadInStretches(int count);
    // The matches a stretch hands out in its turn; tests set fewer. Returns the number before.
    static int setMatchesPerStretchTurn(int count);

public Q_SLOTS:
    // Replaces an earlier row of the same id, full-text row included.
    void index(const SqliteSearchIndex::IndexDocument &document);
    // As index() of each document in turn (the same rows, in the same order), written so that
    // documents the index holds cost what new ones do. The indexing task's slices come here.
    void index(const QList<SqliteSearchIndex::IndexDocument> &documents);
    // The same, with remove() of each of removedIds in the one delete that takes out the old
    // rows of the batch, so that a pass of edits and removals costs one segment. An id both
    // written and removed is written.
    void index(
        const QList<SqliteSearchIndex::IndexDocument> &documents, const QStringList &removedIds);
    void remove(const QString &docId);
    void erase();

private:
    void initIndex() const;
    // Above every docid held.
    int nextDocid();
    void writeRow(const SqliteSearchIndex::IndexDocument &document, int docid);
    struct ReadStatistics
    {
        int rowsRead = 0;
        qint64 lastDocid = 0;
        // The field lists read so far by their stored text: most rows share one of a few, and a
        // row's list then shares the one made for the first.
        QHash<QByteArray, FieldNameList> *fieldNameLists = nullptr;
        // When set, the rows read are every row: only the docids marked here are matches.
        const std::vector<bool> *matchedDocids = nullptr;
    };
    // searchBestFields() of a result of most rows, read in one pass; null where few rows match
    // or the MATCH failed.
    std::unique_ptr<SearchIterator> scanBestFields(const SearchParser::OrQuery &query,
        const QString &matchText, const QHash<QString, int> &fieldWeights);
    // The pass of scanBestFields() over the rows whose rowid lies in (after, last], standing
    // on the first one; without bounds over every row.
    static std::unique_ptr<SqlQuery> scanStatement(
        SqliteDatabase *database, std::optional<std::pair<qint64, qint64>> stretch);
    QVector<SqliteSearchIndex::DocumentMatch> readResults(SqlQuery *query, int n,
        const SearchParser::OrQuery &orQuery, bool offsetsLater,
        const QHash<QString, int> *fieldWeights, ReadStatistics *statistics);
    // offsets() of the rows with these docids, for a MATCH that they all satisfy.
    QHash<qint64, QVector<int>> matchOffsets(
        const QString &matchText, const QVector<qint64> &docids);
    // The rows after docid with offsets() in each row, standing on the first one.
    std::unique_ptr<SqlQuery> matchWithOffsets(const QString &matchText, qint64 afterDocid);
    SqlQuery *cachedQuery(const QString &text);
    void beginAutoCommit();
    void autocommit();

    QString m_path;
    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<SqlQueryCache> m_queryCache;
    bool m_pendingCommit = false;
    // A write or commit failed since this index was opened: the token stays where it is, so
    // that the next start reads the documents again.
    bool m_writeFailed = false;
    QThread *m_commitThread = nullptr;
    QElapsedTimer m_transactionAge;
};

Q_DECLARE_METATYPE(SqliteSearchIndex::IndexDocument)
