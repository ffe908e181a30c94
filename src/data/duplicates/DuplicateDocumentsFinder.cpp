#include "DuplicateDocumentsFinder.h"

#include <data/records/DocumentIdentifiers.h>
#include <shared/DebugLog.h>

#include <QMetaType>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QVarLengthArray>
#include <QWaitCondition>
#include <QtConcurrentMap>

#include <algorithm>
#include <deque>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
// The most UUIDs one thread reads of a list handed over.
constexpr qsizetype uuidSlice = 8192;
}

// Tokenises queued documents in batches. One mutex guards the queue and the flags and is held
// from the check of the queue to the wait, so a wake-up can never fall between the two.
class DuplicateDocumentsFinder::ImporterThread final : public QThread
{
public:
    ImporterThread(DuplicateDocumentsFinder *finder, int batchSize)
        : m_finder(finder)
        , m_batchSize(batchSize)
    {
    }

    // generation is the finder's count of resets when the documents were added: a reset
    // clears the queue, so every queued document shares it. The lists are kept as they are
    // handed over (a large one is never copied here); the batches are taken from them on this
    // thread. fields holds each document's fields as taken on the caller's thread, in lists of
    // uuidSlice documents each: this thread reads copies of the documents made from them, as the
    // caller may change its documents meanwhile.
    void enqueue(const QList<Document::Pointer> &documents,
        const QList<QList<Document::HeldFields>> &fields, quint64 generation,
        const EntryTag &firstEntry = {})
    {
        if (documents.isEmpty())
            return;
        QMutexLocker locker(&m_queueMutex);
        m_queue.push_back({ documents, fields, firstEntry, 0 });
        m_queued += documents.size();
        m_generation = generation;
        m_wakeCondition.wakeAll();
    }

    void reset()
    {
        QMutexLocker locker(&m_queueMutex);
        m_queue.clear();
        m_queued = 0;
        m_paused = false;
        m_wakeCondition.wakeAll();
    }

    void setPause(bool pause)
    {
        QMutexLocker locker(&m_queueMutex);
        m_paused = pause;
        if (!pause)
            m_wakeCondition.wakeAll();
    }

    void requestStop()
    {
        QMutexLocker locker(&m_queueMutex);
        m_stopRequested = true;
        m_wakeCondition.wakeAll();
    }

    void stop()
    {
        requestStop();
        wait();
    }

protected:
    void run() override
    {
        for (;;) {
            QList<Document::Pointer> batch;
            QList<Document::Pointer> copies;
            std::vector<EntryTag> tags;
            quint64 generation;
            {
                QMutexLocker locker(&m_queueMutex);
                while ((m_queued == 0 || m_paused) && !m_stopRequested)
                    m_wakeCondition.wait(&m_queueMutex);
                if (m_stopRequested || m_finder->stopping())
                    return;
                const qsizetype count = std::min<qsizetype>(m_batchSize, m_queued);
                batch.reserve(count);
                copies.reserve(count);
                tags.reserve(size_t(count));
                while (batch.size() < count) {
                    Chunk &chunk = m_queue.front();
                    const qsizetype taken
                        = std::min(count - batch.size(), chunk.documents.size() - chunk.taken);
                    for (qsizetype i = 0; i < taken; ++i) {
                        batch.append(chunk.documents.at(chunk.taken + i));
                        copies.append(chunk.documents.at(chunk.taken + i)
                                ? Document::createWithFields(
                                    chunk.fields.at((chunk.taken + i) / uuidSlice)
                                        .at((chunk.taken + i) % uuidSlice))
                                : Document::Pointer());
                        tags.push_back({ chunk.firstEntry.searchId, chunk.firstEntry.incarnation,
                            chunk.firstEntry.entry + chunk.taken + i });
                    }
                    chunk.taken += taken;
                    if (chunk.taken == chunk.documents.size())
                        m_queue.pop_front();
                }
                m_queued -= count;
                generation = m_generation;
            }
            m_finder->addDocumentsWorker(batch, copies, generation, tags);
        }
    }

private:
    struct Chunk
    {
        QList<Document::Pointer> documents;
        QList<QList<Document::HeldFields>> fields;
        EntryTag firstEntry;
        qsizetype taken = 0;
    };

    DuplicateDocumentsFinder *m_finder;
    std::deque<Chunk> m_queue;
    // The documents in the queue not taken yet.
    qsizetype m_queued = 0;
    quint64 m_generation = 0;
    bool m_stopRequested = false;
    bool m_paused = false;
    int m_batchSize;
    QMutex m_queueMutex;
    QWaitCondition m_wakeCondition;
};

namespace {

const QString noTitle = u"No Title"_s;

QString fieldText(const Document::Pointer &document, Document::Field field)
{
    switch (field) {
    case Document::TitleField: {
        const QString title = document->fieldValue<QString>(Document::TitleField);
        return title == noTitle ? QString() : title;
    }
    case Document::AuthorsField: {
        QString text;
        const QList<QStringList> persons
            = document->fieldValue<QList<QStringList>>(Document::AuthorsField);
        for (const QStringList &person : persons)
            text += person.join(u' ') + u' ';
        return text;
    }
    case Document::PmidField: {
        const quint64 pmid = document->pmid();
        return pmid == 0 ? QString() : QString::number(pmid);
    }
    case Document::YearField:
        return document->yearAsYYYYString();
    default:
        return document->fieldValue<QString>(field);
    }
}

// The first number of the text, whatever dash, blank or words come around it: "pp. 1-2" and
// "1\u20132" both give 1; with the letters just before it, in lower case, when asked (the
// pages S12 and e1234 are not the pages 12 and 1234). Empty when the text holds no digit.
QString leadingNumber(const QString &text, bool withLetters)
{
    qsizetype digit = 0;
    while (digit < text.size() && !text.at(digit).isDigit())
        ++digit;
    if (digit == text.size())
        return {};
    qsizetype start = digit;
    while (withLetters && start > 0 && text.at(start - 1).isLetter())
        --start;
    qsizetype end = digit;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.mid(start, end - start).toLower();
}

// How many keys two sorted arrays of keys, each key once in each, have in common.
qsizetype commonKeys(std::span<const quint64> first, std::span<const quint64> second)
{
    auto a = first.begin();
    auto b = second.begin();
    qsizetype common = 0;
    while (a != first.end() && b != second.end()) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            ++common;
            ++a;
            ++b;
        }
    }
    return common;
}

// The weighted share of common tokens over the fields both records have tokens in: a field
// counts only from its lowest similarity on. tokensOf(record, field) gives a field's sorted keys.
template <typename Record, typename TokensOf>
float score(const QHash<Document::Field, DuplicateDocumentsFinder::FieldParameters> &fields,
    const Record &a, const Record &b, TokensOf tokensOf)
{
    float total = 0;
    float sum = 0;
    for (const DuplicateDocumentsFinder::FieldParameters &row : fields) {
        if (!(row.flags & DuplicateDocumentsFinder::SimilarityFlag))
            continue;
        const std::span<const quint64> first = tokensOf(a, row.field);
        const std::span<const quint64> second = tokensOf(b, row.field);
        if (first.empty() || second.empty())
            continue;
        total += row.weight;
        const qsizetype common = commonKeys(first, second);
        const qsizetype all = qsizetype(first.size() + second.size()) - common;
        const float jaccard = float(common) / float(all);
        if (jaccard >= row.minSimilarity)
            sum += jaccard * row.weight;
    }
    if (sum < 0.0001f)
        return 0;
    return sum / total;
}

// Frees the containers on the pool's thread, whose destructor waits for it: nothing is left
// running after the finder.
template <typename T> void freeLater(QThreadPool &pool, std::unique_ptr<T> unused)
{
    pool.start([held = unused.release()] { delete held; });
}

} // namespace

DuplicateDocumentsFinder::WorkIdentity DuplicateDocumentsFinder::workIdentity(
    const Document::Pointer &document)
{
    WorkIdentity identity;
    if (!document)
        return identity;
    // A DOI names one work whatever its case and however it is written as a link.
    identity.doi = DocumentIdentifiers::plainDoi(document->fieldValue<QString>(Document::DoiField))
                       .toLower();
    // A book's own pages may be its length, which editions change: only a part of something
    // is placed by its volume, issue and pages.
    if (document->fieldValue<QString>(Document::PublicationField).trimmed().isEmpty())
        return identity;
    // "Suppl. 2" and "S2" name one issue.
    identity.volume = leadingNumber(document->fieldValue<QString>(Document::VolumeField), false);
    identity.issue = leadingNumber(document->fieldValue<QString>(Document::IssueField), false);
    identity.firstPage = leadingNumber(document->fieldValue<QString>(Document::PagesField), true);
    return identity;
}

bool DuplicateDocumentsFinder::distinctWorks(const WorkIdentity &a, const WorkIdentity &b)
{
    const auto differ = [](const QString &first, const QString &second) {
        return !first.isEmpty() && !second.isEmpty() && first != second;
    };
    return differ(a.doi, b.doi) || differ(a.volume, b.volume) || differ(a.issue, b.issue)
        || differ(a.firstPage, b.firstPage);
}

DuplicateDocumentsFinder::FieldParameters::FieldParameters(Document::Field field, float weight,
    float minSimilarity, int shingleSize, float spareThreshold, int flags)
    : field(field)
    , weight(weight)
    , minSimilarity(minSimilarity)
    , shingleSize(shingleSize)
    , spareThreshold(spareThreshold)
    , flags(flags)
{
}

DuplicateDocumentsFinder::TokensCollection::TokensCollection()
    : m_documentsByToken(512)
    , m_shardIds(shardCount)
    , m_shardNextIds(shardCount, 0)
{
}

DuplicateDocumentsFinder::TokensCollection::TokensCollection(SearchParameters &parameters)
    : m_parameters(&parameters)
    , m_documentsByToken(512)
    , m_shardIds(shardCount)
    , m_shardNextIds(shardCount, 0)
{
}

QSet<quint32> DuplicateDocumentsFinder::TokensCollection::addTokens(
    const QString &uuid, const QString &value, int shingleSize)
{
    if (value.isEmpty() || !m_parameters)
        return {};
    const QSet<QString> stopWords(
        m_parameters->stopWords.cbegin(), m_parameters->stopWords.cend());
    return addTokenTexts(uuid, tokenTexts(*m_parameters, stopWords, value, shingleSize));
}

namespace {

constexpr quint64 fnvOffset = 14695981039346656037ull;

// FNV-1a over the UTF-16 units, continued from hash: a token's words hashed one after another
// give the hash of the token's text.
quint64 fnvHash(quint64 hash, QStringView text)
{
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    return hash;
}

// Mixes the hash so that its top bits vary too.
quint64 finishedKey(quint64 hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// The plain character a typographic hyphen, dash or apostrophe stands for, which the listed
// characters then remove or blank as they do the plain one; 0 for any other character.
char16_t plainForm(char16_t u)
{
    if (u >= 0x2010 && u <= 0x2013)
        return u'-';
    if (u == 0x2018 || u == 0x2019 || u == 0x02bc)
        return u'\'';
    return 0;
}

// Copies of one title often differ only in how their characters were written: accents
// composed or combined, or dropped by an older program; typographic quotes or the plain ones; a
// term in quotes or brackets. Each gives the same words here: accents go (a letter's other
// marks, such as those of kana, stay), quotes, brackets and long dashes part words. Typographic
// hyphens and apostrophes were made plain before, for the listed characters.
QString foldedWriting(QString text)
{
    const auto isOther = [](QChar c) { return c.unicode() >= 0x80; };
    const bool other = std::any_of(text.cbegin(), text.cend(), isOther);
    if (other)
        text = text.normalized(QString::NormalizationForm_D);
    QChar *out = text.data();
    const QChar *const end = text.constData() + text.size();
    for (const QChar *in = text.constData(); in != end; ++in) {
        const char16_t u = in->unicode();
        if (u < 0x80) {
            const bool part = u == u'"' || u == u'(' || u == u')' || u == u'[' || u == u']'
                || u == u'{' || u == u'}';
            *out++ = part ? QChar(u' ') : *in;
            continue;
        }
        if (u >= 0x0300 && u <= 0x036f)
            continue;
        switch (in->category()) {
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
            *out++ = QChar(u' ');
            continue;
        default:
            break;
        }
        *out++ = (u == 0x2014 || u == 0x2015) ? QChar(u' ') : *in;
    }
    text.truncate(out - text.constData());
    return other ? text.normalized(QString::NormalizationForm_C) : text;
}

// The kept words of the value (folded to lower case, listed characters removed or blanked,
// short and stop words dropped as the parameters say) and how they make tokens: visit(first,
// last) gets the words of each token in turn. The words are views into a text that lives until
// the call returns.
template <typename Visit>
void visitTokenWords(const DuplicateDocumentsFinder::SearchParameters &parameters,
    const QSet<QString> &stopWords, const QString &value, int shingleSize, Visit visit)
{
    if (value.isEmpty())
        return;
    // What each plain character becomes, looked up rather than searched for in the lists.
    enum : char { Kept, Removed, Blanked };
    char plain[128] = {};
    bool otherListed = false;
    for (const QChar c : parameters.blankedCharacters) {
        if (c.unicode() < 128)
            plain[c.unicode()] = Blanked;
        else
            otherListed = true;
    }
    // Removal wins over blanking, as it is checked first for every character.
    for (const QChar c : parameters.removedCharacters) {
        if (c.unicode() < 128)
            plain[c.unicode()] = Removed;
        else
            otherListed = true;
    }
    // A replacement that names a typographic character sees the text with only the listed
    // characters gone or blanked; the typographic forms are made plain after it, and the other
    // replacements see the plain text, so that one naming "-" meets every form of the hyphen.
    const bool replaced = !parameters.replacements.isEmpty();
    const auto namesTypographic = [](const QString &from) {
        return std::any_of(
            from.cbegin(), from.cend(), [](QChar c) { return plainForm(c.unicode()); });
    };
    const auto apply = [&](const QString &from, bool listed, bool typographic) {
        QString text(from.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (QChar c : from) {
            char kind = Kept;
            if (!listed) {
                // Only typographic forms are left to look at.
            } else if (c.unicode() < 128) {
                kind = plain[c.unicode()];
            } else if (otherListed && parameters.removedCharacters.contains(c)) {
                kind = Removed;
            } else if (otherListed && parameters.blankedCharacters.contains(c)) {
                kind = Blanked;
            }
            if (kind == Kept && typographic && c.unicode() >= 128) {
                if (const char16_t form = plainForm(c.unicode()); form != 0) {
                    // Not listed itself: it goes, or stays, as the plain character does.
                    c = QChar(form);
                    kind = plain[form];
                }
            }
            if (kind == Removed)
                continue;
            *out++ = kind == Blanked ? QChar(u' ') : c;
        }
        text.truncate(out - text.constData());
        return text;
    };
    QString text = apply(value, true, !replaced);
    if (replaced) {
        for (const auto &replacement : parameters.replacements) {
            if (namesTypographic(replacement.first))
                text.replace(replacement.first, replacement.second);
        }
        if (namesTypographic(text))
            text = apply(text, false, true);
        for (const auto &replacement : parameters.replacements) {
            if (!namesTypographic(replacement.first))
                text.replace(replacement.first, replacement.second);
        }
    }
    text = foldedWriting(std::move(text)).toLower();
    QVarLengthArray<QStringView, 64> words;
    {
        // Any white space parts words: a title broken over two lines, or holding a no-break
        // space, must still meet its copy written on one line.
        const QStringView all(text);
        qsizetype wordStart = -1;
        for (qsizetype i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i].isSpace()) {
                if (wordStart >= 0)
                    words.append(all.sliced(wordStart, i - wordStart));
                wordStart = -1;
            } else if (wordStart < 0) {
                wordStart = i;
            }
        }
    }
    const qsizetype wordCount = words.size();
    if (wordCount == 0)
        return;
    const qsizetype shingle = std::min<qsizetype>(std::max(shingleSize, 1), wordCount);
    const bool dropShort = wordCount >= parameters.minWordsForShortWords;
    const bool dropStop = wordCount >= parameters.minWordsForStopWords && !stopWords.isEmpty();
    qsizetype longestStopWord = 0;
    if (dropStop) {
        for (const QString &word : stopWords)
            longestStopWord = std::max(longestStopWord, word.size());
    }
    QVarLengthArray<QStringView, 64> kept;
    for (const QStringView word : words) {
        if (dropShort && word.size() <= parameters.shortWordLength)
            continue;
        // The word is looked up in place, without a copy of its text.
        if (dropStop && word.size() <= longestStopWord
            && stopWords.contains(QString::fromRawData(word.data(), word.size())))
            continue;
        kept.append(word);
    }
    // Too few words left for a shingle: the value gives no token.
    if (kept.size() < shingle)
        return;
    const qsizetype shingles = kept.size() - shingle + 1;
    for (qsizetype t = 0; t < shingles; ++t)
        visit(kept.cbegin() + t, kept.cbegin() + t + shingle);
}

} // namespace

DuplicateDocumentsFinder::WorkKeys DuplicateDocumentsFinder::workKeys(const WorkIdentity &identity)
{
    const auto key = [](const QString &text) -> quint64 {
        if (text.isEmpty())
            return 0;
        // Two texts of one key would only miss telling two works apart.
        const quint64 hash = fnvHash(fnvOffset, text);
        return hash == 0 ? 1 : hash;
    };
    return { key(identity.doi), key(identity.volume), key(identity.issue),
        key(identity.firstPage) };
}

bool DuplicateDocumentsFinder::distinctWorks(const WorkKeys &a, const WorkKeys &b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != 0 && b[i] != 0 && a[i] != b[i])
            return true;
    }
    return false;
}

QStringList DuplicateDocumentsFinder::TokensCollection::tokenTexts(
    const SearchParameters &parameters, const QSet<QString> &stopWords, const QString &value,
    int shingleSize)
{
    QStringList result;
    QSet<QString> produced;
    QHash<QString, int> nextNumbers;
    visitTokenWords(parameters, stopWords, value, shingleSize,
        [&](const QStringView *first, const QStringView *last) {
            qsizetype length = 0;
            for (const QStringView *word = first; word != last; ++word)
                length += word->size();
            QString token;
            token.reserve(length);
            for (const QStringView *word = first; word != last; ++word)
                token += *word;
            if (produced.contains(token)) {
                // Every number below the one a repeat took last is taken already, so the
                // search for a free one goes on from there.
                int &next = nextNumbers[token];
                for (int n = next;; ++n) {
                    const QString numbered = token + u'~' + QString::number(n);
                    if (!produced.contains(numbered)) {
                        next = n + 1;
                        token = numbered;
                        break;
                    }
                }
            }
            produced.insert(token);
            result.append(token);
        });
    return result;
}

std::vector<quint64> DuplicateDocumentsFinder::TokensCollection::tokenKeys(
    const SearchParameters &parameters, const QSet<QString> &stopWords, const QString &value,
    int shingleSize)
{
    // The hashes before mixing, so that a repeat's number can still be hashed onto its text.
    QVarLengthArray<quint64, 128> hashes;
    visitTokenWords(parameters, stopWords, value, shingleSize,
        [&](const QStringView *first, const QStringView *last) {
            quint64 hash = fnvOffset;
            for (const QStringView *word = first; word != last; ++word)
                hash = fnvHash(hash, *word);
            hashes.append(hash);
        });
    std::vector<quint64> keys;
    keys.reserve(size_t(hashes.size()));
    for (const quint64 hash : std::as_const(hashes))
        keys.push_back(finishedKey(hash));
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.cbegin(), keys.cend()) == keys.cend())
        return keys;
    // A text that comes again is numbered as tokenTexts() numbers it; this is rare.
    keys.clear();
    QSet<quint64> produced;
    QHash<quint64, int> nextNumbers;
    for (const quint64 hash : std::as_const(hashes)) {
        quint64 key = finishedKey(hash);
        if (produced.contains(key)) {
            int &next = nextNumbers[key];
            const quint64 marked = fnvHash(hash, u"~");
            for (int n = next;; ++n) {
                const quint64 numbered = finishedKey(fnvHash(marked, QString::number(n)));
                if (!produced.contains(numbered)) {
                    next = n + 1;
                    key = numbered;
                    break;
                }
            }
        }
        produced.insert(key);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

quint64 DuplicateDocumentsFinder::TokensCollection::wordsKey(
    const SearchParameters &parameters, const QString &value)
{
    SearchParameters keepEveryWord = parameters;
    keepEveryWord.minWordsForShortWords = std::numeric_limits<int>::max();
    keepEveryWord.minWordsForStopWords = std::numeric_limits<int>::max();
    quint64 key = 0;
    // A shingle as long as the value: its one token holds every word.
    visitTokenWords(keepEveryWord, {}, value, std::numeric_limits<int>::max(),
        [&key](const QStringView *first, const QStringView *last) {
            quint64 hash = fnvOffset;
            for (const QStringView *word = first; word != last; ++word)
                hash = fnvHash(hash, *word);
            key = finishedKey(hash);
        });
    return key;
}

QSet<quint32> DuplicateDocumentsFinder::TokensCollection::addTokenTexts(
    const QString &uuid, const QStringList &tokens)
{
    QSet<quint32> result;
    result.reserve(tokens.size());
    if (!m_recordsDocuments) {
        std::vector<quint8> shards(size_t(tokens.size()));
        for (qsizetype i = 0; i < tokens.size(); ++i)
            shards[size_t(i)] = quint8(shardOf(tokens.at(i)));
        std::vector<quint32> ids(size_t(tokens.size()));
        for (quint32 shard = 0; shard < shardCount; ++shard)
            addShardTokenTexts(shard, tokens, shards.data(), ids.data());
        for (const quint32 id : ids)
            result.insert(id);
        return result;
    }
    for (const QString &token : tokens) {
        auto known = m_tokenIds.constFind(token);
        quint32 id;
        if (known == m_tokenIds.cend()) {
            id = m_nextTokenId++;
            m_tokenIds.insert(token, id);
            if (id == quint32(m_documentsByToken.size()))
                m_documentsByToken.append(QSet<QString>());
        } else {
            id = known.value();
        }
        if (m_recordsDocuments)
            m_documentsByToken[id].insert(uuid);
        result.insert(id);
    }
    return result;
}

quint64 DuplicateDocumentsFinder::TokensCollection::tokenKey(QStringView token)
{
    // The chance that any two of ten million tokens share a key is about three in a million.
    return finishedKey(fnvHash(fnvOffset, token));
}

void DuplicateDocumentsFinder::TokensCollection::addShardTokenTexts(
    quint32 shard, const QStringList &tokens, const quint8 *shards, quint32 *ids)
{
    QHash<quint64, quint32> &dictionary = m_shardIds[shard];
    quint32 &nextId = m_shardNextIds[shard];
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (shards[i] != shard)
            continue;
        const quint64 key = tokenKey(tokens.at(i));
        const auto known = dictionary.constFind(key);
        if (known != dictionary.cend()) {
            ids[i] = *known;
        } else {
            ids[i] = nextId++ * shardCount + shard;
            dictionary.insert(key, ids[i]);
        }
    }
}

QSet<QString> DuplicateDocumentsFinder::TokensCollection::getIdsFromTokenId(quint32 tokenId) const
{
    return tokenId < quint32(m_documentsByToken.size()) ? m_documentsByToken.at(tokenId)
                                                        : QSet<QString>();
}

DuplicateDocumentsFinder::TokensCollection DuplicateDocumentsFinder::TokensCollection::takeTokens()
{
    TokensCollection taken;
    std::swap(taken.m_documentsByToken, m_documentsByToken);
    std::swap(taken.m_tokenIds, m_tokenIds);
    std::swap(taken.m_nextTokenId, m_nextTokenId);
    std::swap(taken.m_shardIds, m_shardIds);
    std::swap(taken.m_shardNextIds, m_shardNextIds);
    return taken;
}

void DuplicateDocumentsFinder::TokensCollection::reset()
{
    m_documentsByToken.clear();
    m_tokenIds.clear();
    m_nextTokenId = 0;
    m_shardIds.assign(shardCount, {});
    m_shardNextIds.assign(shardCount, 0);
}

DuplicateDocumentsFinder::TokenizedDocument::TokenizedDocument(const Document::Pointer &document)
    : m_uuid(document ? document->uuid() : QString())
    , m_source(document)
{
}

std::span<const quint64> DuplicateDocumentsFinder::TokenizedDocument::tokens(
    Document::Field field) const
{
    quint32 start = 0;
    for (const FieldEnd &fieldEnd : m_fieldEnds) {
        if (fieldEnd.field == field)
            return std::span<const quint64>(m_keys).subspan(start, fieldEnd.end - start);
        start = fieldEnd.end;
    }
    return {};
}

void DuplicateDocumentsFinder::TokenizedDocument::setTokens(
    const std::vector<Document::Field> &fields, const std::vector<std::vector<quint64>> &keys)
{
    size_t count = 0;
    size_t fieldsWithTokens = 0;
    for (const std::vector<quint64> &fieldKeys : keys) {
        count += fieldKeys.size();
        fieldsWithTokens += fieldKeys.empty() ? 0 : 1;
    }
    m_keys.clear();
    m_keys.reserve(count);
    m_fieldEnds.clear();
    m_fieldEnds.reserve(fieldsWithTokens);
    for (size_t i = 0; i < fields.size() && i < keys.size(); ++i) {
        if (keys[i].empty())
            continue;
        m_keys.insert(m_keys.end(), keys[i].cbegin(), keys[i].cend());
        m_fieldEnds.push_back({ fields[i], quint32(m_keys.size()) });
    }
}

DuplicateDocumentsFinder::DuplicateDocumentsFinder(QObject *parent)
    : QObject(parent)
    , m_importer(std::make_unique<ImporterThread>(this, 300))
{
    qRegisterMetaType<DuplicateDocumentsFinder::FieldParameters>(
        "DuplicateDocumentsFinder::FieldParameters");
    qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");
    qRegisterMetaType<QList<QList<QString>>>("QList<QList<QString> >");
    m_threadPool.setMaxThreadCount(1);
    m_importer->start(QThread::InheritPriority);
}

DuplicateDocumentsFinder::~DuplicateDocumentsFinder()
{
    m_stopping = true;
    m_importer->stop();
    m_threadPool.waitForDone();
}

DuplicateDocumentsFinder *DuplicateDocumentsFinder::buildDefault(QObject *parent)
{
    auto *finder = new DuplicateDocumentsFinder(parent);
    const struct
    {
        Document::Field field;
        float weight;
        float minSimilarity;
        int shingleSize;
        int flags;
    } rows[] = {
        { Document::TitleField, 0.3f, 0.6f, 2, 7 },
        { Document::YearField, 0.15f, 1.0f, 1, 5 },
        { Document::AuthorsField, 0.35f, 0.6f, 1, 5 },
        { Document::PublicationField, 0.1f, 0.3f, 1, 5 },
        { Document::AbstractField, 0.5f, 0.8f, 3, 5 },
        { Document::IssueField, 0.1f, 1.0f, 1, 5 },
        { Document::VolumeField, 0.1f, 1.0f, 1, 5 },
        { Document::PagesField, 0.05f, 1.0f, 1, 5 },
        { Document::ChapterField, 0.05f, 1.0f, 1, 5 },
        { Document::CityField, 0.05f, 1.0f, 1, 5 },
        { Document::DateAccessedField, 0.05f, 1.0f, 1, 5 },
        { Document::DoiField, 0.05f, 1.0f, 1, 5 },
        { Document::EditionField, 0.05f, 1.0f, 1, 5 },
        { Document::IsbnField, 0.05f, 1.0f, 1, 5 },
        { Document::GenreField, 0.05f, 1.0f, 1, 5 },
        { Document::NoteField, 0.05f, 1.0f, 1, 5 },
        { Document::PublisherField, 0.05f, 1.0f, 1, 5 },
        { Document::ShortTitleField, 0.05f, 1.0f, 1, 5 },
        { Document::RevisionNumberField, 0.05f, 1.0f, 1, 5 },
    };
    for (const auto &row : rows)
        finder->addFieldParameters(FieldParameters(
            row.field, row.weight, row.minSimilarity, row.shingleSize, 0.9f, row.flags));

    SearchParameters parameters;
    parameters.minWordsForStopWords = 9;
    parameters.minWordsForShortWords = 8;
    parameters.shortWordLength = 2;
    parameters.duplicateThreshold = 0.5f;
    parameters.stopWords = { u"a"_s, u"an"_s, u"and"_s, u"are"_s, u"as"_s, u"at"_s, u"be"_s,
        u"but"_s, u"by"_s, u"for"_s, u"if"_s, u"in"_s, u"into"_s, u"is"_s, u"it"_s, u"no"_s,
        u"not"_s, u"of"_s, u"on"_s, u"or"_s, u"s"_s, u"such"_s, u"t"_s, u"that"_s, u"the"_s,
        u"their"_s, u"then"_s, u"there"_s, u"these"_s, u"they"_s, u"this"_s, u"to"_s, u"was"_s,
        u"will"_s, u"with"_s };
    parameters.removedCharacters = { u'-', u'\'', u'<', u'>' };
    parameters.blankedCharacters = { u':', u',', u';', u'.', u'+', u'*', u'?', u'!', u'/', u'~' };
    finder->setSearchParameters(parameters);
    return finder;
}

void DuplicateDocumentsFinder::setSearchParameters(const SearchParameters &parameters)
{
    QMutexLocker locker(&m_documentsMutex);
    m_searchParameters = parameters;
    m_parametersChanged = true;
}

DuplicateDocumentsFinder::SearchParameters DuplicateDocumentsFinder::searchParameters() const
{
    QMutexLocker locker(&m_documentsMutex);
    return m_searchParameters;
}

void DuplicateDocumentsFinder::addFieldParameters(const FieldParameters &fieldParameters)
{
    QMutexLocker locker(&m_documentsMutex);
    m_fieldParameters.insert(fieldParameters.field, fieldParameters);
    m_parametersChanged = true;
}

DuplicateDocumentsFinder::FieldParameters DuplicateDocumentsFinder::fieldParameters(
    Document::Field field) const
{
    QMutexLocker locker(&m_documentsMutex);
    return m_fieldParameters.value(field);
}

void DuplicateDocumentsFinder::removeFieldParameters(Document::Field field)
{
    QMutexLocker locker(&m_documentsMutex);
    m_fieldParameters.remove(field);
    m_parametersChanged = true;
}

void DuplicateDocumentsFinder::removeFieldParameters(const FieldParameters &fieldParameters)
{
    removeFieldParameters(fieldParameters.field);
}

bool DuplicateDocumentsFinder::uniqueIdDiscard(
    const TokenizedDocument &a, const TokenizedDocument &b) const
{
    const Document::Pointer first = a.source();
    const Document::Pointer second = b.source();
    if (!first || !second)
        return false;
    for (const Document::Field field : { Document::IsbnField, Document::IssnField }) {
        if (first->fieldValue<QString>(field) != second->fieldValue<QString>(field))
            return true;
    }
    if (first->pmid() != second->pmid())
        return true;
    for (const Document::Field field : { Document::ArxivIdField, Document::DoiField }) {
        if (first->fieldValue<QString>(field) != second->fieldValue<QString>(field))
            return true;
    }
    return false;
}

// Runs with m_documentsMutex held by the caller.
float DuplicateDocumentsFinder::similarity(
    const TokenizedDocument &a, const TokenizedDocument &b) const
{
    if (!a.source() || !b.source())
        return -1;
    return score(m_fieldParameters, a, b,
        [](const TokenizedDocument &record, Document::Field field) { return record.tokens(field); });
}

QList<float> DuplicateDocumentsFinder::similarity(const QString &uuid, const QList<QString> &uuids)
{
    QList<float> result;
    result.reserve(uuids.size());
    for (const QString &other : uuids) {
        QMutexLocker locker(&m_documentsMutex);
        result.append(
            similarity(m_tokenizedDocuments.value(uuid), m_tokenizedDocuments.value(other)));
    }
    return result;
}

QList<float> DuplicateDocumentsFinder::similarity(
    const Document::Pointer &document, const QList<Document::Pointer> &documents) const
{
    return scorer().similarity(document, documents);
}

DuplicateDocumentsFinder::Scorer DuplicateDocumentsFinder::scorer() const
{
    Scorer scorer;
    QMutexLocker locker(&m_documentsMutex);
    scorer.m_fields = m_fieldParameters;
    scorer.m_parameters = m_searchParameters;
    scorer.m_stopWords
        = QSet<QString>(m_searchParameters.stopWords.cbegin(), m_searchParameters.stopWords.cend());
    return scorer;
}

QList<float> DuplicateDocumentsFinder::Scorer::similarity(
    const Document::Pointer &document, const QList<Document::Pointer> &documents) const
{
    using Tokens = QHash<Document::Field, std::vector<quint64>>;
    const auto tokenise = [this](const Document::Pointer &record) {
        Tokens tokens;
        for (const FieldParameters &row : m_fields) {
            if (row.flags & TokenizeFlag)
                tokens.insert(row.field,
                    TokensCollection::tokenKeys(m_parameters, m_stopWords,
                        fieldText(record, row.field), row.shingleSize));
        }
        return tokens;
    };
    const auto tokensOf = [](const Tokens &tokens, Document::Field field) {
        const auto found = tokens.constFind(field);
        return found == tokens.cend() ? std::span<const quint64>()
                                      : std::span<const quint64>(*found);
    };
    QList<float> result;
    result.reserve(documents.size());
    const Tokens first = document ? tokenise(document) : Tokens();
    for (const Document::Pointer &other : documents)
        result.append(
            document && other ? score(m_fields, first, tokenise(other), tokensOf) : -1.0f);
    return result;
}

void DuplicateDocumentsFinder::addDocumentsWorker(const QList<Document::Pointer> &documents)
{
    quint64 generation;
    {
        QMutexLocker locker(&m_documentsMutex);
        generation = m_generation;
    }
    addDocumentsWorker(documents, documents, generation, {});
}

void DuplicateDocumentsFinder::addDocumentsWorker(const QList<Document::Pointer> &documents,
    const QList<Document::Pointer> &copies, quint64 generation, const std::vector<EntryTag> &tags)
{
    Q_EMIT addDocumentsStarted(documents);
    std::vector<FieldParameters> fields;
    std::vector<Document::Field> tokenFields;
    SearchParameters parameters;
    // A document another search tokenised already only gains this search: its tokens are never
    // made again. So does a document met twice in the batch.
    struct Prepared
    {
        Document::Pointer document;
        Document::Pointer original;
        QString uuid;
        TokenizedDocument record;
    };
    std::vector<Prepared> prepared;
    QStringList repeated;
    const auto current = [this, generation] {
        return generation == m_generation && !m_stopping && m_activeSearchCount > 0;
    };
    {
        QMutexLocker locker(&m_documentsMutex);
        if (!current()) {
            Q_EMIT addDocumentsFinished(documents);
            return;
        }
        parameters = m_searchParameters;
        for (const FieldParameters &row : std::as_const(m_fieldParameters)) {
            if (row.flags & TokenizeFlag) {
                fields.push_back(row);
                tokenFields.push_back(row.field);
            }
        }
        QSet<QString> batch;
        prepared.reserve(size_t(copies.size()));
        for (qsizetype i = 0; i < copies.size(); ++i) {
            const Document::Pointer &document = copies.at(i);
            if (!document)
                continue;
            QString uuid = document->uuid();
            auto known = m_tokenizedDocuments.find(uuid);
            if (known != m_tokenizedDocuments.end()) {
                ++known->searchCount;
            } else if (batch.contains(uuid)) {
                repeated.append(uuid);
            } else {
                batch.insert(uuid);
                prepared.push_back({ document, documents.value(i), std::move(uuid), {} });
            }
        }
    }
    // Each document's records are made on the pool's threads, outside the lock: a token's key
    // needs no dictionary, so the records are complete here.
    const QSet<QString> stopWords(parameters.stopWords.cbegin(), parameters.stopWords.cend());
    QtConcurrent::blockingMap(prepared, [&](Prepared &entry) {
        std::vector<std::vector<quint64>> keys;
        keys.reserve(fields.size());
        quint64 copyKey = 0;
        for (const FieldParameters &row : fields) {
            const QString text = fieldText(entry.document, row.field);
            keys.push_back(
                TokensCollection::tokenKeys(parameters, stopWords, text, row.shingleSize));
            // An identical copy of a record is a duplicate even where the field's words are all
            // too short or too common to make a token.
            if (copyKey == 0 && keys.back().empty() && (row.flags & CandidateFlag)) {
                if (const quint64 words = TokensCollection::wordsKey(parameters, text))
                    copyKey = words ^ quint64(row.field);
            }
        }
        entry.record = TokenizedDocument(entry.document);
        entry.record.setTokens(tokenFields, keys);
        entry.record.copyKey = copyKey;
        entry.record.identity = workKeys(workIdentity(entry.document));
        // The record holds the document handed in, which the caller keeps anyway, not the
        // copy it was read from: a copy for every record of a large check costs tens of
        // megabytes, and the finder only asks whether a record has its document.
        entry.record.m_source = entry.original;
    });
    QMutexLocker locker(&m_documentsMutex);
    // A reset since the batch began: its documents belong to no search any more.
    if (!current()) {
        locker.unlock();
        Q_EMIT addDocumentsFinished(documents);
        return;
    }
    QStringList added;
    added.reserve(qsizetype(prepared.size()));
    m_tokenizedDocuments.reserve(m_tokenizedDocuments.size() + qsizetype(prepared.size()));
    for (Prepared &entry : prepared) {
        entry.record.searchCount = 1;
        m_tokenizedDocuments.insert(entry.uuid, std::move(entry.record));
        added.append(entry.uuid);
    }
    for (const QString &uuid : std::as_const(repeated))
        ++m_tokenizedDocuments[uuid].searchCount;
    {
        QMutexLocker progressLocker(&m_progressMutex);
        for (const QString &uuid : std::as_const(added))
            m_tokenizedUuids.insert(uuid);
        countEntries(tags, copies);
    }
    locker.unlock();
    m_documentsChanged = true;
    Q_EMIT addDocumentsFinished(documents);
}

void DuplicateDocumentsFinder::candidatePass(const QHash<Document::Field, FieldParameters> &fields)
{
    m_candidatePairs.clear();
    m_indexedUuids.clear();
    m_indexedUuids.reserve(m_tokenizedDocuments.size());
    std::vector<const TokenizedDocument *> records;
    records.reserve(size_t(m_tokenizedDocuments.size()));
    for (auto it = m_tokenizedDocuments.begin(); it != m_tokenizedDocuments.end(); ++it) {
        it->clusterId.clear();
        m_indexedUuids.append(it.key());
        records.push_back(&*it);
    }
    size_t distinctPairs = 0;
    for (const FieldParameters &row : fields) {
        if (!(row.flags & CandidateFlag))
            continue;
        // Who holds each token, from the records themselves: (token, document index), sorted,
        // so that each token's holders follow one another in the order of the documents.
        std::vector<std::pair<quint64, quint32>> holdings;
        for (quint32 index = 0; index < quint32(records.size()); ++index) {
            for (const quint64 token : records[index]->tokens(row.field))
                holdings.emplace_back(token, index);
        }
        std::sort(holdings.begin(), holdings.end());
        for (size_t first = 0; first < holdings.size() && keepUpdating();) {
            const quint64 token = holdings[first].first;
            size_t end = first + 1;
            while (end < holdings.size() && holdings[end].first == token)
                ++end;
            // Every two holders of the token make a pair.
            for (size_t a = first; a + 1 < end; ++a) {
                const quint64 smaller = holdings[a].second;
                for (size_t b = a + 1; b < end; ++b)
                    m_candidatePairs.push_back((smaller << 32) | holdings[b].second);
                // Most pairs come once for each shared token.
                if (m_candidatePairs.size() > 2 * distinctPairs + (size_t(1) << 24)) {
                    std::sort(m_candidatePairs.begin(), m_candidatePairs.end());
                    m_candidatePairs.erase(
                        std::unique(m_candidatePairs.begin(), m_candidatePairs.end()),
                        m_candidatePairs.end());
                    distinctPairs = m_candidatePairs.size();
                }
            }
            first = end;
        }
    }
    // Records whose candidate field gave no token meet the copies of its exact words.
    std::vector<std::pair<quint64, quint32>> copies;
    for (quint32 index = 0; index < quint32(records.size()); ++index) {
        if (records[index]->copyKey != 0)
            copies.emplace_back(records[index]->copyKey, index);
    }
    std::sort(copies.begin(), copies.end());
    for (size_t first = 0; first < copies.size() && keepUpdating();) {
        size_t end = first + 1;
        while (end < copies.size() && copies[end].first == copies[first].first)
            ++end;
        for (size_t a = first; a + 1 < end; ++a) {
            for (size_t b = a + 1; b < end; ++b)
                m_candidatePairs.push_back((quint64(copies[a].second) << 32) | copies[b].second);
        }
        first = end;
    }
    std::sort(m_candidatePairs.begin(), m_candidatePairs.end());
    m_candidatePairs.erase(
        std::unique(m_candidatePairs.begin(), m_candidatePairs.end()), m_candidatePairs.end());
}

void DuplicateDocumentsFinder::clusteringPass(float threshold)
{
    m_clusters.clear();
    // Labels are rebuilt from the pairs; stale ones from an earlier update would keep a
    // document out of the cluster that carries its old label.
    for (TokenizedDocument &record : m_tokenizedDocuments)
        record.clusterId.clear();
    // The clusters are the connected parts of the graph of similar pairs: a pair whose two
    // documents are already joined adds nothing, so it is not scored.
    const qsizetype count = m_indexedUuids.size();
    std::vector<quint32> leader(static_cast<size_t>(count));
    std::iota(leader.begin(), leader.end(), 0u);
    const auto root = [&leader](quint32 index) {
        while (leader[index] != index) {
            leader[index] = leader[leader[index]];
            index = leader[index];
        }
        return index;
    };
    // The same without shortening the paths, for the threads that score while nothing joins.
    const auto currentRoot = [&leader](quint32 index) {
        while (leader[index] != index)
            index = leader[index];
        return index;
    };
    std::vector<TokenizedDocument *> records(size_t(count), nullptr);
    // Whether the record has its document: a pair that names one without scores -1.
    std::vector<char> scorable(size_t(count), 0);
    for (qsizetype i = 0; i < count; ++i) {
        const auto found = m_tokenizedDocuments.find(m_indexedUuids.at(i));
        if (found != m_tokenizedDocuments.end()) {
            records[size_t(i)] = &*found;
            scorable[size_t(i)] = found->source() ? 1 : 0;
        }
    }
    // The scored fields' keys of every document, as (first, size) in the records' own sorted
    // arrays: the pairs are scored by merging them, as similarity() scores two records with the
    // same arithmetic.
    struct ScoredField
    {
        Document::Field field;
        float weight;
        float minSimilarity;
    };
    // A field without tokens in any record adds nothing to any pair's score: it is left out,
    // which spares a large library's check a place for it in every record.
    std::vector<ScoredField> scored;
    for (const FieldParameters &row : std::as_const(m_fieldParameters)) {
        if (!(row.flags & SimilarityFlag))
            continue;
        const bool held = std::any_of(records.cbegin(), records.cend(),
            [&row](const TokenizedDocument *record) {
                return record && !record->tokens(row.field).empty();
            });
        if (held)
            scored.push_back({ row.field, row.weight, row.minSimilarity });
    }
    const size_t fieldCount = scored.size();
    std::vector<std::span<const quint64>> tokens(size_t(count) * fieldCount);
    for (qsizetype i = 0; i < count; ++i) {
        const TokenizedDocument *record = records[size_t(i)];
        if (!record || !scorable[size_t(i)])
            continue;
        for (size_t f = 0; f < fieldCount; ++f)
            tokens[size_t(i) * fieldCount + f] = record->tokens(scored[f].field);
    }
    // The fields are merged cheapest first, and a pair is given up as soon as what its fields
    // could still bring cannot reach the threshold.
    std::vector<size_t> cheapestFirst(fieldCount);
    {
        std::vector<size_t> sizes(fieldCount, 0);
        for (size_t i = 0; i < size_t(count); ++i) {
            for (size_t f = 0; f < fieldCount; ++f)
                sizes[f] += tokens[i * fieldCount + f].size();
        }
        std::iota(cheapestFirst.begin(), cheapestFirst.end(), size_t(0));
        std::stable_sort(cheapestFirst.begin(), cheapestFirst.end(),
            [&sizes](size_t a, size_t b) { return sizes[a] < sizes[b]; });
    }
    const auto jaccard = [&](quint32 first, quint32 second, size_t f) {
        const std::span<const quint64> a = tokens[first * fieldCount + f];
        const std::span<const quint64> b = tokens[second * fieldCount + f];
        const qsizetype common = commonKeys(a, b);
        return float(common) / float(qsizetype(a.size() + b.size()) - common);
    };
    // Whether the pair scores at least the threshold. Each field's share is first bounded by
    // the sizes of the two sets (no more tokens in common than the smaller one holds); every
    // bound is at least the share merging gives, and floating-point sums and quotients never
    // fall when a term grows, so a pair given up could not have reached the threshold. Once
    // every field is merged, the sum is made in the table's order, exactly as similarity()
    // makes it.
    const auto similar = [&](quint32 first, quint32 second) {
        if (distinctWorks(records[first]->identity, records[second]->identity))
            return false;
        QVarLengthArray<float, 32> terms(qsizetype(fieldCount), 0.0f);
        QVarLengthArray<char, 32> present(qsizetype(fieldCount), 0);
        float total = 0;
        for (size_t f = 0; f < fieldCount; ++f) {
            const size_t aSize = tokens[first * fieldCount + f].size();
            const size_t bSize = tokens[second * fieldCount + f].size();
            if (aSize == 0 || bSize == 0)
                continue;
            present[qsizetype(f)] = 1;
            total += scored[f].weight;
            const float most = float(std::min(aSize, bSize)) / float(std::max(aSize, bSize));
            // A field of negative weight can only lower the sum: its bound is nothing.
            if (scored[f].weight > 0 && most >= scored[f].minSimilarity)
                terms[qsizetype(f)] = most * scored[f].weight;
        }
        const auto reaches = [&] {
            float score = 0;
            for (size_t f = 0; f < fieldCount; ++f)
                score += terms[qsizetype(f)];
            if (score < 0.0001f)
                score = 0;
            else
                score /= total;
            return !(score < threshold);
        };
        // Dividing by a total that is not positive would turn the bound around.
        const bool bounded = total > 0;
        if (bounded && !reaches())
            return false;
        for (const size_t f : cheapestFirst) {
            // Nothing to merge where even the bound gives nothing.
            if (!present[qsizetype(f)] || (scored[f].weight >= 0 && terms[qsizetype(f)] == 0))
                continue;
            const float share = jaccard(first, second, f);
            terms[qsizetype(f)] = share >= scored[f].minSimilarity ? share * scored[f].weight : 0;
            if (bounded && !reaches())
                return false;
        }
        return reaches();
    };
    std::vector<bool> joined(size_t(count), false);
    // The pairs go in their order, a block at a time: the block's pairs are scored on the
    // pool's threads (those already joined when the block begins are skipped), and then joined
    // in order, so the clusters and their labels are those of scoring one pair after another.
    constexpr size_t blockSize = size_t(1) << 18;
    constexpr size_t sliceSize = 4096;
    std::vector<char> accepted;
    std::vector<size_t> slices;
    for (size_t blockStart = 0; blockStart < m_candidatePairs.size(); blockStart += blockSize) {
        if (!keepUpdating())
            return;
        const size_t blockEnd = std::min(m_candidatePairs.size(), blockStart + blockSize);
        accepted.assign(blockEnd - blockStart, 0);
        slices.clear();
        for (size_t slice = blockStart; slice < blockEnd; slice += sliceSize)
            slices.push_back(slice);
        QtConcurrent::blockingMap(slices, [&](size_t sliceStart) {
            const size_t sliceEnd = std::min(blockEnd, sliceStart + sliceSize);
            for (size_t p = sliceStart; p < sliceEnd; ++p) {
                const quint64 pair = m_candidatePairs[p];
                const quint32 first = quint32(pair >> 32);
                const quint32 second = quint32(pair & 0xffffffffu);
                if (!scorable[first] || !scorable[second])
                    continue;
                if (currentRoot(first) == currentRoot(second))
                    continue;
                accepted[p - blockStart] = similar(first, second) ? 1 : 0;
            }
        });
        for (size_t p = blockStart; p < blockEnd; ++p) {
            if (!accepted[p - blockStart])
                continue;
            const quint64 pair = m_candidatePairs[p];
            const quint32 first = quint32(pair >> 32);
            const quint32 second = quint32(pair & 0xffffffffu);
            const quint32 firstRoot = root(first);
            const quint32 secondRoot = root(second);
            if (firstRoot == secondRoot)
                continue;
            leader[secondRoot] = firstRoot;
            joined[first] = true;
            joined[second] = true;
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (!joined[size_t(i)])
            continue;
        const QString &label = m_indexedUuids.at(root(quint32(i)));
        records[size_t(i)]->clusterId = label;
        m_clusters[label].insert(m_indexedUuids.at(i));
    }
}

void DuplicateDocumentsFinder::updateClusters()
{
    int count;
    {
        QMutexLocker locker(&m_documentsMutex);
        const bool documentsChanged = m_documentsChanged.exchange(false);
        const bool parametersChanged = m_parametersChanged.exchange(false);
        if (documentsChanged)
            candidatePass(m_fieldParameters);
        if (documentsChanged || parametersChanged)
            clusteringPass(m_searchParameters.duplicateThreshold);
        count = int(m_clusters.size());
    }
    Q_EMIT duplicatesFound(count);
}

QHash<QString, QSet<QString>> DuplicateDocumentsFinder::clusters() const
{
    QMutexLocker locker(&m_documentsMutex);
    return m_clusters;
}

int DuplicateDocumentsFinder::newSearch()
{
    int searchId = -1;
    {
        QMutexLocker locker(&m_searchesMutex);
        ++m_activeSearchCount;
        for (Search &search : m_searches) {
            if (!search.active()) {
                search.reserve();
                searchId = search.id();
                break;
            }
        }
        if (searchId < 0) {
            Search search(int(m_searches.size()));
            search.reserve();
            m_searches.append(search);
            searchId = search.id();
        }
    }
    // Documents still queued for an earlier search of the same number count for none.
    QMutexLocker locker(&m_progressMutex);
    if (searchId >= m_searchProgress.size())
        m_searchProgress.resize(searchId + 1);
    m_searchProgress[searchId] = SearchProgress();
    m_searchProgress[searchId].incarnation = m_nextIncarnation++;
    return searchId;
}

void DuplicateDocumentsFinder::deleteSearch(int searchId)
{
    QList<QString> released;
    bool last;
    {
        QMutexLocker locker(&m_searchesMutex);
        LOG_ASSERT(
            searchId >= 0 && searchId < m_searches.size() && m_searches.at(searchId).active(),
            return );
        released = m_searches.at(searchId).documentIds;
        m_searches[searchId].release();
        // Counted down first, so that a running cluster update ends early instead of holding
        // the documents while they are released.
        last = --m_activeSearchCount == 0;
    }
    {
        QMutexLocker locker(&m_progressMutex);
        if (searchId < m_searchProgress.size())
            m_searchProgress[searchId] = SearchProgress();
    }
    if (last) {
        // Every document goes: the reset drops them all at once.
        reset();
        return;
    }
    auto unused = std::make_unique<std::vector<TokenizedDocument>>();
    {
        QMutexLocker locker(&m_documentsMutex);
        for (const QString &uuid : std::as_const(released)) {
            auto record = m_tokenizedDocuments.find(uuid);
            if (record == m_tokenizedDocuments.end())
                continue;
            if (--record->searchCount == 0) {
                unused->push_back(std::move(*record));
                m_tokenizedDocuments.erase(record);
                QMutexLocker progressLocker(&m_progressMutex);
                m_tokenizedUuids.remove(uuid);
                // Other searches may have counted the document.
                for (SearchProgress &progress : m_searchProgress)
                    progress.recount = true;
            }
        }
    }
    freeLater(m_threadPool, std::move(unused));
}

DuplicateDocumentsFinder::Search DuplicateDocumentsFinder::search(int searchId) const
{
    QMutexLocker locker(&m_searchesMutex);
    return searchId >= 0 && searchId < m_searches.size() ? m_searches.at(searchId) : Search();
}

void DuplicateDocumentsFinder::addDocuments(int searchId, const QList<Document::Pointer> &docs)
{
    // The UUIDs of a whole library take a while to read: they are read on the pool's threads,
    // a slice each, while this thread waits, and the documents themselves go to the importer as
    // one shared list. So do their fields as they are now, from which the importer makes the
    // copies it reads, since this thread may change a document while it is tokenised: each list
    // is shared with its document until either changes. Each pool thread makes the list of its own
    // slice's fields: one list for a whole library is some 17 MB of fresh memory, whose first
    // touch alone held this thread for tens of milliseconds at 300,000 documents.
    QList<QString> uuids(docs.size());
    // One slice more than the full ones, so that an empty list has one too.
    QList<QList<Document::HeldFields>> fields(docs.size() / uuidSlice + 1);
    QString *out = uuids.data();
    QList<Document::HeldFields> *fieldsOut = fields.data();
    const auto readUuids = [&docs, out, fieldsOut](qsizetype from) {
        const qsizetype to = std::min(docs.size(), from + uuidSlice);
        QList<Document::HeldFields> &slice = fieldsOut[from / uuidSlice];
        slice.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) {
            const Document::Pointer &document = docs.at(i);
            out[i] = document ? document->uuid() : QString();
            slice.append(document ? document->heldFields() : Document::HeldFields());
        }
    };
    if (docs.size() <= uuidSlice) {
        readUuids(0);
    } else {
        std::vector<qsizetype> slices;
        for (qsizetype from = 0; from < docs.size(); from += uuidSlice)
            slices.push_back(from);
        QtConcurrent::blockingMap(slices, readUuids);
    }
    qsizetype firstEntry;
    {
        QMutexLocker locker(&m_searchesMutex);
        LOG_ASSERT(
            searchId >= 0 && searchId < m_searches.size() && m_searches.at(searchId).active(),
            return );
        firstEntry = m_searches.at(searchId).documentIds.size();
        m_searches[searchId].addDocuments(uuids);
    }
    quint64 incarnation;
    {
        QMutexLocker locker(&m_progressMutex);
        if (searchId >= m_searchProgress.size())
            m_searchProgress.resize(searchId + 1);
        SearchProgress &progress = m_searchProgress[searchId];
        incarnation = progress.incarnation;
        if (progress.counted.size() != size_t(firstEntry))
            progress.recount = true;
        progress.counted.resize(size_t(firstEntry + uuids.size()), 0);
        // A document another search tokenised already counts at once.
        if (!progress.recount && !m_tokenizedUuids.isEmpty()) {
            for (qsizetype i = 0; i < uuids.size(); ++i) {
                if (m_tokenizedUuids.contains(uuids.at(i))) {
                    progress.counted[size_t(firstEntry + i)] = 1;
                    ++progress.done;
                }
            }
        }
    }
    quint64 generation;
    {
        QMutexLocker locker(&m_documentsMutex);
        generation = m_generation;
    }
    m_importer->enqueue(docs, fields, generation, { searchId, incarnation, firstEntry });
}

void DuplicateDocumentsFinder::addDocument(int searchId, const Document::Pointer &doc)
{
    addDocuments(searchId, { doc });
}

QPair<int, int> DuplicateDocumentsFinder::addDocumentsProgress(int searchId) const
{
    const QList<QString> uuids = search(searchId).documentIds;
    // Not m_documentsMutex: the GUI thread asks after every batch and must never wait for a
    // batch's token ids or for a cluster update.
    QMutexLocker locker(&m_progressMutex);
    if (searchId < 0 || searchId >= m_searchProgress.size())
        return { 0, int(uuids.size()) };
    SearchProgress &progress = m_searchProgress[searchId];
    // The batches count their entries as they go; after a record was removed, or should the
    // counts not match the search, every entry is looked up again.
    if (progress.recount || progress.counted.size() != size_t(uuids.size())) {
        progress.counted.assign(size_t(uuids.size()), 0);
        progress.done = 0;
        for (qsizetype i = 0; i < uuids.size(); ++i) {
            if (m_tokenizedUuids.contains(uuids.at(i))) {
                progress.counted[size_t(i)] = 1;
                ++progress.done;
            }
        }
        progress.recount = false;
    }
    return { int(progress.done), int(uuids.size()) };
}

void DuplicateDocumentsFinder::countEntries(
    const std::vector<EntryTag> &tags, const QList<Document::Pointer> &documents)
{
    for (size_t i = 0; i < tags.size() && qsizetype(i) < documents.size(); ++i) {
        const EntryTag &tag = tags[i];
        // A document without a record (none, or a null one) is not counted.
        if (!documents.at(qsizetype(i)) || tag.searchId < 0
            || tag.searchId >= m_searchProgress.size())
            continue;
        SearchProgress &progress = m_searchProgress[tag.searchId];
        if (progress.incarnation != tag.incarnation
            || tag.entry >= qsizetype(progress.counted.size())
            || progress.counted[size_t(tag.entry)])
            continue;
        progress.counted[size_t(tag.entry)] = 1;
        ++progress.done;
    }
}

void DuplicateDocumentsFinder::findDuplicates(int searchId, const QList<QString> &restrictTo)
{
    Q_EMIT findDuplicatesStarted(searchId);
    m_threadPool.start([this] { updateClusters(); });
    m_threadPool.start([this, searchId, restrictTo] { processSearch(searchId, restrictTo); });
}

void DuplicateDocumentsFinder::processSearch(int searchId, const QList<QString> &restrictTo)
{
    const Search slot = search(searchId);
    if (slot.id() < 0 || !slot.active())
        return;
    const QHash<QString, QSet<QString>> table = clusters();
    const QSet<QString> members(slot.documentIds.cbegin(), slot.documentIds.cend());
    const QSet<QString> restricted(restrictTo.cbegin(), restrictTo.cend());
    QList<QList<QString>> results;
    for (const QSet<QString> &cluster : table) {
        if (m_stopping || m_activeSearchCount < 1)
            break;
        QList<QString> found;
        for (const QString &uuid : cluster) {
            if (members.contains(uuid))
                found.append(uuid);
        }
        if (found.size() < 2)
            continue;
        if (!restricted.isEmpty()
            && std::none_of(found.cbegin(), found.cend(),
                [&restricted](const QString &uuid) { return restricted.contains(uuid); }))
            continue;
        results.append(found);
    }
    Q_EMIT findDuplicatesFinished(searchId);
    Q_EMIT findDuplicatesResults(searchId, results);
}

bool DuplicateDocumentsFinder::indexed(const QString &uuid) const
{
    QMutexLocker locker(&m_documentsMutex);
    return m_tokenizedDocuments.contains(uuid);
}

void DuplicateDocumentsFinder::reset()
{
    QList<int> active;
    {
        QMutexLocker locker(&m_searchesMutex);
        for (const Search &search : std::as_const(m_searches)) {
            if (search.active())
                active.append(search.id());
        }
    }
    for (const int searchId : std::as_const(active))
        deleteSearch(searchId);
    m_importer->reset();
    // A large check leaves millions of tokens and sets behind: they are taken out under the
    // lock and freed on the pool's thread, which takes a good part of a second.
    struct Unused
    {
        QHash<QString, QSet<QString>> clusters;
        std::vector<quint64> candidatePairs;
        QList<QString> indexedUuids;
        QHash<QString, TokenizedDocument> tokenizedDocuments;
        QSet<QString> tokenizedUuids;
    };
    auto unused = std::make_unique<Unused>();
    {
        QMutexLocker locker(&m_documentsMutex);
        std::swap(unused->clusters, m_clusters);
        std::swap(unused->candidatePairs, m_candidatePairs);
        std::swap(unused->indexedUuids, m_indexedUuids);
        std::swap(unused->tokenizedDocuments, m_tokenizedDocuments);
        ++m_generation;
        QMutexLocker progressLocker(&m_progressMutex);
        std::swap(unused->tokenizedUuids, m_tokenizedUuids);
        for (SearchProgress &progress : m_searchProgress)
            progress.recount = true;
    }
    m_documentsChanged = false;
    m_parametersChanged = false;
    freeLater(m_threadPool, std::move(unused));
}

QThread *DuplicateDocumentsFinder::importer() const
{
    return m_importer.get();
}
