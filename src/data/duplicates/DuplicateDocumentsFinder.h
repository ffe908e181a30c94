#pragma once

#include <data/records/Document.h>

#include <QChar>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

class QThread;

// The library's token-clustering duplicate engine, shared by the window with the duplicate
// review and the word-processor plug-ins. Clients open numbered searches, add documents (an
// importer thread tokenises them in batches) and ask for the clusters, which the finder's one
// pool thread computes and reports as lists of document UUIDs. Every public operation is called
// on the thread that owns the finder; the signals come from the importer and pool threads.
class DuplicateDocumentsFinder : public QObject
{
    Q_OBJECT
public:
    enum FieldFlag { TokenizeFlag = 1, CandidateFlag = 2, SimilarityFlag = 4 };

    // One row of the field table. spareThreshold is kept and copied, never read.
    struct FieldParameters
    {
        FieldParameters() = default;
        FieldParameters(Document::Field field, float weight, float minSimilarity, int shingleSize,
            float spareThreshold, int flags);

        Document::Field field = Document::AddedFieldShort;
        float weight = 0;
        float minSimilarity = 0;
        int shingleSize = 0;
        float spareThreshold = 0;
        int flags = 0;
    };

    struct SearchParameters
    {
        int minWordsForStopWords = 0;
        int minWordsForShortWords = 0;
        int shortWordLength = 0;
        float duplicateThreshold = 0;
        QStringList stopWords;
        QList<QChar> removedCharacters;
        QList<QChar> blankedCharacters;
        QList<QPair<QString, QString>> replacements;
    };

    // The token dictionary of one field: ids are dense and private to the collection. The
    // finder's own records hold each token's tokenKey() instead, which needs no dictionary.
    class TokensCollection
    {
    public:
        TokensCollection();
        explicit TokensCollection(SearchParameters &parameters);

        // The token ids of the value, recorded for the uuid; empty only for a value without
        // words.
        QSet<quint32> addTokens(const QString &uuid, const QString &value, int shingleSize);
        // The two steps of addTokens: the words of the value made into tokens, which needs no
        // collection and runs outside the lock, and the tokens given ids and recorded.
        static QStringList tokenTexts(const SearchParameters &parameters,
            const QSet<QString> &stopWords, const QString &value, int shingleSize);
        // The tokenKey() of each of tokenTexts' tokens, sorted and each once, made without
        // a string for any token.
        static std::vector<quint64> tokenKeys(const SearchParameters &parameters,
            const QSet<QString> &stopWords, const QString &value, int shingleSize);
        // One key of all the words of the value, none dropped; 0 for a value without words.
        static quint64 wordsKey(const SearchParameters &parameters, const QString &value);
        QSet<quint32> addTokenTexts(const QString &uuid, const QStringList &tokens);
        // A collection that does not record documents keeps its dictionary in shards, which
        // give out ids side by side: a token's id is its number in its shard times shardCount
        // plus the shard. addShardTokenTexts gives ids to those of the tokens that fall in the
        // shard (shards holds each token's shardOf()) and writes them at their place in ids;
        // it may run for different shards at once.
        static constexpr quint32 shardCount = 8;
        // A shard's dictionary holds a 64-bit key of each token rather than its text: a large
        // library's abstracts give tens of millions of tokens.
        static quint64 tokenKey(QStringView token);
        static quint32 shardOf(const QString &token) { return quint32(tokenKey(token) >> 61); }
        void addShardTokenTexts(
            quint32 shard, const QStringList &tokens, const quint8 *shards, quint32 *ids);
        QSet<QString> getIdsFromTokenId(quint32 tokenId) const;
        // A collection that only gives out ids keeps just its dictionary, which saves most of
        // the memory of a large check.
        void setRecordsDocuments(bool records) { m_recordsDocuments = records; }
        bool recordsDocuments() const { return m_recordsDocuments; }
        int tokensCount() const { return int(m_documentsByToken.size()); }
        void reset();
        // Empties the collection like reset() and gives back what it held.
        TokensCollection takeTokens();

    private:
        const SearchParameters *m_parameters = nullptr;
        bool m_recordsDocuments = true;
        quint32 m_nextTokenId = 0;
        QVector<QSet<QString>> m_documentsByToken;
        QHash<QString, quint32> m_tokenIds;
        std::vector<QHash<quint64, quint32>> m_shardIds;
        std::vector<quint32> m_shardNextIds;
    };

    // What tells two records of one title apart as works of their own: the DOI, and for a part
    // of a journal or a book its volume, issue and first page. Empty texts where the document
    // has none.
    struct WorkIdentity
    {
        QString doi;
        QString volume;
        QString issue;
        QString firstPage;
    };
    static WorkIdentity workIdentity(const Document::Pointer &document);
    // Whether the two are surely two works: one of the four is in both and differs. Many
    // editorials of a journal's year share their title, year and journal, and only these tell
    // them apart.
    static bool distinctWorks(const WorkIdentity &a, const WorkIdentity &b);
    // The same as four 64-bit keys, 0 for an empty text, which a large check holds for every
    // document at a small part of the texts' memory.
    using WorkKeys = std::array<quint64, 4>;
    static WorkKeys workKeys(const WorkIdentity &identity);
    static bool distinctWorks(const WorkKeys &a, const WorkKeys &b);

    class TokenizedDocument
    {
    public:
        TokenizedDocument() = default;
        explicit TokenizedDocument(const Document::Pointer &document);

        Document::Pointer source() const { return m_source; }
        QString uuid() const { return m_uuid; }
        bool imported() const { return m_imported; }
        void markImported() { m_imported = true; }

        // The field's tokenKeys(), sorted and each once; empty when the field has none.
        std::span<const quint64> tokens(Document::Field field) const;
        // Replaces every field's tokens: keys[i] are the sorted keys of fields[i].
        void setTokens(const std::vector<Document::Field> &fields,
            const std::vector<std::vector<quint64>> &keys);

        QString clusterId;
        quint8 searchCount = 0;
        WorkKeys identity {};
        // All the words of a candidate field that gave no token (a title made only of short and
        // stop words), as one key: exact copies of it still become a candidate pair. 0 for none.
        quint64 copyKey = 0;

    private:
        friend class DuplicateDocumentsFinder;
        struct FieldEnd
        {
            Document::Field field;
            quint32 end;
        };
        QString m_uuid;
        Document::Pointer m_source;
        bool m_imported = false;
        // A large library's records hold tens of millions of keys: each record keeps those of
        // all its fields in one array, the fields with tokens marking where theirs end.
        std::vector<FieldEnd> m_fieldEnds;
        std::vector<quint64> m_keys;
    };

    class Search
    {
    public:
        Search() = default;
        explicit Search(int id)
            : m_id(id)
        {
        }
        int id() const { return m_id; }
        bool active() const { return m_active; }
        void reserve() { m_active = true; }
        void release()
        {
            documentIds.clear();
            m_active = false;
        }
        void addDocuments(const QList<QString> &uuids)
        {
            // The first list is shared rather than copied one string at a time.
            if (documentIds.isEmpty())
                documentIds = uuids;
            else
                documentIds.append(uuids);
            m_active = true;
        }

        QList<QString> documentIds;

    private:
        int m_id = -1;
        bool m_active = false;
    };

    class ImporterThread;

    explicit DuplicateDocumentsFinder(QObject *parent = nullptr);
    ~DuplicateDocumentsFinder() override;

    // A finder with the default field table and search parameters, owned by parent (or by the
    // caller without one).
    static DuplicateDocumentsFinder *buildDefault(QObject *parent);

    // True when the two documents differ in one of ISBN, ISSN, PMID, arXiv id or DOI; false
    // when either record has no document.
    bool uniqueIdDiscard(const TokenizedDocument &a, const TokenizedDocument &b) const;

    // In [0, 1]; -1 when either record has no document.
    float similarity(const TokenizedDocument &a, const TokenizedDocument &b) const;
    QList<float> similarity(const QString &uuid, const QList<QString> &uuids);
    // Tokenises the documents on the calling thread; they need not be in any search, and no
    // search changes.
    QList<float> similarity(
        const Document::Pointer &document, const QList<Document::Pointer> &documents) const;

    // The field table and search parameters as they are now: scores documents on any thread,
    // as similarity() does, without the finder.
    class Scorer
    {
    public:
        // In [0, 1] for each of documents; -1 when either document is null.
        QList<float> similarity(
            const Document::Pointer &document, const QList<Document::Pointer> &documents) const;

    private:
        friend class DuplicateDocumentsFinder;
        QHash<Document::Field, FieldParameters> m_fields;
        SearchParameters m_parameters;
        QSet<QString> m_stopWords;
    };
    Scorer scorer() const;

    void updateClusters();
    QHash<QString, QSet<QString>> clusters() const;
    bool clustersNeedUpdate() const { return m_documentsChanged || m_parametersChanged; }

    int newSearch();
    // A number that is not an active search is ignored.
    void deleteSearch(int searchId);
    Search search(int searchId) const;
    // (tokenised documents of the search, documents of the search).
    QPair<int, int> addDocumentsProgress(int searchId) const;
    bool indexed(const QString &uuid) const;
    void reset();
    bool keepUpdating() const { return !m_stopping && m_activeSearchCount > 0; }
    bool stopping() const { return m_stopping; }
    QThread *importer() const;
    void removeTokenizedDoc(const QString &) { }

    // Tokenises a batch: the importer thread's step.
    void addDocumentsWorker(const QList<Document::Pointer> &documents);

Q_SIGNALS:
    void findDuplicatesResults(int searchId, const QList<QList<QString>> &results);
    void findDuplicatesStarted(int searchId);
    void findDuplicatesFinished(int searchId);
    void duplicatesFound(int nbDuplicates);
    void addDocumentsStarted(const QList<Document::Pointer> &uuids);
    void addDocumentsFinished(const QList<Document::Pointer> &uuids);

public Q_SLOTS:
    void setSearchParameters(const DuplicateDocumentsFinder::SearchParameters &parameters);
    DuplicateDocumentsFinder::SearchParameters searchParameters() const;
    void addFieldParameters(const DuplicateDocumentsFinder::FieldParameters &fieldParameters);
    DuplicateDocumentsFinder::FieldParameters fieldParameters(Document::Field field) const;
    void removeFieldParameters(Document::Field field);
    void removeFieldParameters(const DuplicateDocumentsFinder::FieldParameters &fieldParameters);
    void addDocument(int searchId, const Document::Pointer &doc);
    void addDocuments(int searchId, const QList<Document::Pointer> &docs);
    void findDuplicates(int searchId, const QList<QString> &restrictTo = {});

private:
    // Where a queued document came from: an entry of a search's documentIds. incarnation tells
    // a search from a later one that reuses its number.
    struct EntryTag
    {
        int searchId = -1;
        quint64 incarnation = 0;
        qsizetype entry = 0;
    };
    // Which entries of a search have a record, kept up to date as batches are tokenised so
    // that the progress is known without looking every entry up.
    struct SearchProgress
    {
        quint64 incarnation = 0;
        std::vector<char> counted;
        qsizetype done = 0;
        // Records were removed since the entries were counted: they are counted again.
        bool recount = false;
    };

    void candidatePass(const QHash<Document::Field, FieldParameters> &fields);
    void clusteringPass(float threshold);
    void processSearch(int searchId, const QList<QString> &restrictTo);
    // A batch added before the reset numbered generation records nothing. The documents are
    // reported; their copies, one for each, are read.
    void addDocumentsWorker(const QList<Document::Pointer> &documents,
        const QList<Document::Pointer> &copies, quint64 generation,
        const std::vector<EntryTag> &tags);
    // Marks the entries as having records; runs with m_progressMutex held.
    void countEntries(const std::vector<EntryTag> &tags, const QList<Document::Pointer> &documents);

    // m_documentsMutex guards the field table, the search parameters, the tokenised
    // documents, the candidate pairs, the cluster table and the generation.
    mutable QMutex m_documentsMutex;
    QHash<Document::Field, FieldParameters> m_fieldParameters;
    SearchParameters m_searchParameters;
    QHash<QString, TokenizedDocument> m_tokenizedDocuments;
    // Candidate pairs as (smaller index << 32 | larger index) into m_indexedUuids, the order of
    // the tokenised documents at the last candidate pass.
    std::vector<quint64> m_candidatePairs;
    QList<QString> m_indexedUuids;
    QHash<QString, QSet<QString>> m_clusters;
    // The keys of m_tokenizedDocuments, changed with them under both mutexes (this one taken
    // second) and read for progress under m_progressMutex alone.
    mutable QMutex m_progressMutex;
    QSet<QString> m_tokenizedUuids;
    // Indexed by search number, also under m_progressMutex.
    mutable QVector<SearchProgress> m_searchProgress;
    quint64 m_nextIncarnation = 1;
    // Counts resets: a batch that began before one records nothing, since its token ids
    // belong to collections that are gone.
    quint64 m_generation = 0;

    mutable QMutex m_searchesMutex;
    QVector<Search> m_searches;
    std::atomic<int> m_activeSearchCount { 0 };

    std::atomic<bool> m_documentsChanged { false };
    std::atomic<bool> m_parametersChanged { false };
    std::atomic<bool> m_stopping { false };

    std::unique_ptr<ImporterThread> m_importer;
    QThreadPool m_threadPool;
};

Q_DECLARE_METATYPE(DuplicateDocumentsFinder::FieldParameters)
Q_DECLARE_METATYPE(DuplicateDocumentsFinder::SearchParameters)
