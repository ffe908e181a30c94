#include "SqliteSearchIndex.h"

#include "Snippet.h"
#include "SqliteIndexTermIterator.h"
#include "logging.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlQueryCache.h>
#include <shared/SqliteDatabase.h>

#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Writes are committed at the latest this long after the transaction began.
constexpr qint64 MaximumTransactionAgeMs = 1000;

struct MatchOffset
{
    int column = 0;
    int field = 0;
    int term = 0;
    int start = 0;
    int length = 0;
};

bool termMatchLessThan(const MatchOffset &left, const MatchOffset &right)
{
    if (left.field != right.field)
        return left.field < right.field;
    return left.start < right.start;
}

int indexOfAtLeast(const QVector<int> &values, int value)
{
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) >= value)
            return i;
    }
    return int(values.size());
}

void getFieldStartEnd(
    const SqliteSearchIndex::DocumentContent &content, int field, int *start, int *end)
{
    const int length = int(content.content.size());
    *start = std::clamp(content.fieldOffsets.at(field) + (field > 0 ? 1 : 0), 0, length);
    *end = field + 1 < content.fieldOffsets.size()
        ? std::clamp(content.fieldOffsets.at(field + 1), *start, length)
        : length;
}

// Case and diacritics folded away, as the unicode61 tokenizer does, so that verification
// agrees with what MATCH found. Marks are dropped one for one, keeping word boundaries.
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether c is a combining mark at which the tokenizer ends a word.
bool isWordBreakingMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing && !SqliteFtsUtils::isWordDiacritic(c.unicode());
}

// The letter the tokenizer reads a character as: a Latin letter with one accent as its letter,
// any other (a Greek or Cyrillic letter with its accent, one of two accents) as it stands.
QChar withoutLatinAccent(QChar c)
{
    if (c.unicode() < 0xC0 || c.decompositionTag() != QChar::Canonical)
        return c;
    const QString parts = QString(c).normalized(QString::NormalizationForm_D);
    if (parts.size() == 2 && parts.at(0).unicode() < 0x80 && parts.at(0).isLetter()
        && parts.at(1).category() == QChar::Mark_NonSpacing)
        return parts.at(0);
    return c;
}

QString foldForMatch(const QString &text)
{
    if (isAscii(text))
        return text.toLower();
    // A mark standing on its own in the text parts words where the tokenizer parts them, or
    // is dropped; a Latin letter with one accent is read as its letter.
    QString marked = text;
    if (std::any_of(text.cbegin(), text.cend(), isWordBreakingMark))
        std::replace_if(marked.begin(), marked.end(), isWordBreakingMark, QChar(u' '));
    QString folded;
    folded.reserve(marked.size());
    for (QChar c : std::as_const(marked)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        folded.append(withoutLatinAccent(c));
    }
    return folded.toCaseFolded();
}

// The runs of letters and digits, folded: the words as the full-text engine sees them.
QStringList foldedWords(const QString &text)
{
    const QString folded = foldForMatch(text);
    QStringList words;
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool isWord = i < folded.size() && folded.at(i).isLetterOrNumber();
        if (isWord && wordStart < 0)
            wordStart = i;
        else if (!isWord && wordStart >= 0) {
            words.append(folded.mid(wordStart, i - wordStart));
            wordStart = -1;
        }
    }
    return words;
}

// Whether the words of needle occur in text one after the other, the last one as a prefix
// when prefix is set. Punctuation counts as a word boundary, as it does for MATCH.
bool wordsMatch(const QString &text, const QStringList &needle, bool prefix)
{
    if (needle.isEmpty())
        return false;
    // Most rows of a field search fail it: plain text without the first word fails at once.
    if (isAscii(text) && isAscii(needle.first())
        && !text.contains(needle.first(), Qt::CaseInsensitive))
        return false;
    const QStringList haystack = foldedWords(text);
    for (qsizetype first = 0; first + needle.size() <= haystack.size(); ++first) {
        bool found = true;
        for (qsizetype i = 0; i < needle.size() && found; ++i) {
            const QString &word = haystack.at(first + i);
            const bool last = i + 1 == needle.size();
            found = (prefix && last) ? word.startsWith(needle.at(i)) : word == needle.at(i);
        }
        if (found)
            return true;
    }
    return false;
}

// The words of a term's value as the checks of a row see them.
QStringList termWords(const QString &value)
{
    return foldedWords(SearchParser::stripQueryOperators(value).remove(QChar(0xAD)).trimmed());
}

QString clauseMatchText(const SearchParser::AndQuery &query)
{
    QStringList included;
    QStringList excluded;
    for (const SearchParser::FieldQuery &fieldQuery : query.fieldQueries) {
        if (SqliteSearchIndex::ftsSearchFieldQuery(fieldQuery).isEmpty())
            continue;
        if (fieldQuery.include)
            included.append(SqliteFtsUtils::quotedTerm(fieldQuery.value));
        else
            excluded.append(SqliteFtsUtils::quotedTerm(fieldQuery.value));
    }
    return SqliteFtsUtils::clauseText(included, excluded);
}

// One field query made ready for checking many rows: its words are folded once per search.
struct TermCheck
{
    QString field;
    QStringList words;
    bool prefix = false;
    bool include = true;
};

using ClauseChecks = QVector<TermCheck>;

TermCheck termCheck(const SearchParser::FieldQuery &query)
{
    TermCheck check;
    check.field = query.field;
    check.prefix = SqliteFtsUtils::isPrefixTerm(query.value);
    check.words = termWords(query.value);
    check.include = query.include;
    return check;
}

QVector<ClauseChecks> termChecks(const SearchParser::OrQuery &query)
{
    QVector<ClauseChecks> clauses;
    clauses.reserve(query.clauses.size());
    for (const SearchParser::AndQuery &clause : query.clauses) {
        ClauseChecks checks;
        checks.reserve(clause.fieldQueries.size());
        for (const SearchParser::FieldQuery &fieldQuery : clause.fieldQueries)
            checks.append(termCheck(fieldQuery));
        clauses.append(checks);
    }
    return clauses;
}

// A phrase without field must lie within one field: MATCH sees the fields joined into one text
// and also finds it across the blank between two of them.
bool anyFieldMatches(const SqliteSearchIndex::DocumentContent &content, const TermCheck &check)
{
    if (content.fieldOffsets.isEmpty())
        return wordsMatch(content.content, check.words, check.prefix);
    for (int field = 0; field < content.fieldOffsets.size(); ++field) {
        int start = 0;
        int end = 0;
        getFieldStartEnd(content, field, &start, &end);
        if (wordsMatch(content.content.mid(start, end - start), check.words, check.prefix))
            return true;
    }
    return false;
}

// Whether MATCH alone decides the check, so that rows need not be read for it.
bool decidedByMatch(const TermCheck &check, bool verifyAnyField)
{
    // The words of a phrase must stand within one field, which MATCH does not see.
    return check.field.isEmpty() && !verifyAnyField && check.words.size() <= 1;
}

// verifyAnyField: terms without a field are checked against the text too, where MATCH did not
// decide them.
bool matchField(
    const TermCheck &check, const SqliteSearchIndex::DocumentContent &content, bool verifyAnyField)
{
    if (decidedByMatch(check, verifyAnyField))
        return true;
    const bool found = check.field.isEmpty()
        ? anyFieldMatches(content, check)
        : wordsMatch(
            SqliteSearchIndex::getFieldContent(content, check.field), check.words, check.prefix);
    return check.include ? found : !found;
}

bool matchClause(const ClauseChecks &checks, const SqliteSearchIndex::DocumentContent &content,
    bool verifyAnyField)
{
    return std::all_of(checks.cbegin(), checks.cend(),
        [&](const TermCheck &check) { return matchField(check, content, verifyAnyField); });
}

bool matchAnyClause(const QVector<ClauseChecks> &clauses,
    const SqliteSearchIndex::DocumentContent &content, bool verifyAnyField)
{
    return std::any_of(clauses.cbegin(), clauses.cend(),
        [&](const ClauseChecks &checks) { return matchClause(checks, content, verifyAnyField); });
}

bool needsVerification(const QVector<ClauseChecks> &clauses, bool verifyAnyField)
{
    for (const ClauseChecks &checks : clauses) {
        for (const TermCheck &check : checks) {
            if (!decidedByMatch(check, verifyAnyField))
                return true;
        }
    }
    return false;
}

bool verifiesAnyField(const SearchParser::OrQuery &query)
{
    return query.clauses.size() != 1 || SqliteSearchIndex::ftsSearchQuery(query).isEmpty();
}

// A word of a field's text as the full-text engine splits it: a run of letters and digits,
// with the marks that follow a letter. Positions count UTF-16 units of the text.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool ascii = true;
};

using WordSpans = QVarLengthArray<WordSpan, 256>;

bool isAsciiWordCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Calls f(word) for each word of the text in order until it returns true; true when one did.
template <typename F> bool forEachWord(QStringView text, F &&f)
{
    qsizetype start = -1;
    bool ascii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        bool inWord = false;
        if (c < 0x80) {
            inWord = isAsciiWordCharacter(c);
        } else {
            const QChar character(c);
            inWord = character.isLetterOrNumber()
                || (start >= 0 && character.category() == QChar::Mark_NonSpacing
                    && !isWordBreakingMark(character));
        }
        if (inWord) {
            if (start < 0) {
                start = i;
                ascii = true;
            }
            ascii = ascii && c < 0x80;
        } else if (start >= 0) {
            if (f(WordSpan { start, i, ascii }))
                return true;
            start = -1;
        }
    }
    return start >= 0 && f(WordSpan { start, text.size(), ascii });
}

void collectWords(QStringView text, WordSpans *words)
{
    words->clear();
    forEachWord(text, [words](const WordSpan &word) {
        words->append(word);
        return false;
    });
}

// Whether the word, folded, is the needle (folded), or begins with it for a prefix.
bool wordIs(QStringView text, const WordSpan &word, const QString &needle, bool prefix)
{
    const QStringView view = text.sliced(word.start, word.end - word.start);
    if (word.ascii) {
        if (view.size() < needle.size() || (!prefix && view.size() != needle.size()))
            return false;
        for (qsizetype i = 0; i < needle.size(); ++i) {
            char16_t c = view.at(i).unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (c != needle.at(i).unicode())
                return false;
        }
        return true;
    }
    const QString folded = foldForMatch(view.toString());
    return prefix ? folded.startsWith(needle) : folded == needle;
}

// Whether the words of the check begin at this word, one after the other.
bool termAt(QStringView text, const WordSpans &words, qsizetype first, const TermCheck &check)
{
    if (first + check.words.size() > words.size())
        return false;
    for (qsizetype i = 0; i < check.words.size(); ++i) {
        const bool last = i + 1 == check.words.size();
        if (!wordIs(text, words.at(first + i), check.words.at(i), check.prefix && last))
            return false;
    }
    return true;
}

bool holdsTerm(QStringView text, const WordSpans &words, const TermCheck &check)
{
    for (qsizetype first = 0; first < words.size(); ++first) {
        if (termAt(text, words, first, check))
            return true;
    }
    return false;
}

// The included terms of every clause, as MATCH looks for them: offsets() reports them alone.
QVector<TermCheck> includedTerms(const QVector<ClauseChecks> &clauses)
{
    QVector<TermCheck> terms;
    for (const ClauseChecks &checks : clauses) {
        for (const TermCheck &check : checks) {
            if (!check.include || check.words.isEmpty())
                continue;
            const bool known = std::any_of(terms.cbegin(), terms.cend(), [&](const TermCheck &t) {
                return t.words == check.words && t.prefix == check.prefix;
            });
            if (!known)
                terms.append(check);
        }
    }
    return terms;
}

// The fields that have a weight, the heaviest first; those of one weight in their order.
QVector<int> fieldsByWeight(const QStringList &fieldNames, const QHash<QString, int> &weights)
{
    QVarLengthArray<std::pair<int, int>, 32> order; // (weight, field)
    for (int field = 0; field < fieldNames.size(); ++field) {
        const auto weight = weights.constFind(fieldNames.at(field));
        if (weight != weights.cend())
            order.append({ *weight, field });
    }
    std::stable_sort(order.begin(), order.end(),
        [](const auto &left, const auto &right) { return left.first > right.first; });
    QVector<int> fields;
    fields.reserve(order.size());
    for (const auto &entry : order)
        fields.append(entry.second);
    return fields;
}

// A text read as UTF-8 from the file, as SqliteQuery::value() makes it a string: a leading
// U+FEFF is the text's own.
QString utf8String(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(text.sliced(3));
    return QString::fromUtf8(text);
}

// The row's field names, and with weights its fields by weight, shared with the rows read
// before that have the same. Looked up by the stored text, so that no string is made for a
// list seen before.
const SqliteSearchIndex::FieldNameList &fieldNameList(QByteArrayView fieldNames,
    const QHash<QString, int> *weights, QHash<QByteArray, SqliteSearchIndex::FieldNameList> *lists)
{
    // A library whose documents have fields of their own each would fill the table: past this
    // it starts again.
    constexpr qsizetype MostLists = 512;
    const auto found
        = lists->constFind(QByteArray::fromRawData(fieldNames.data(), fieldNames.size()));
    if (found != lists->cend())
        return *found;
    if (lists->size() >= MostLists)
        lists->clear();
    SqliteSearchIndex::FieldNameList list;
    if (!fieldNames.isEmpty())
        list.names = utf8String(fieldNames).split(u' ');
    if (weights)
        list.byWeight = fieldsByWeight(list.names, *weights);
    return *lists->insert(fieldNames.toByteArray(), list);
}

// The stored field of the highest weight that holds one of the terms; -1 when none does.
// byWeight is fieldsByWeight() of the row's field names.
int bestField(const SqliteSearchIndex::DocumentContent &content, const QVector<TermCheck> &terms,
    const QVector<int> &byWeight)
{
    const int fields
        = int(std::min<qsizetype>(content.fieldOffsets.size(), content.fieldNames.size()));
    WordSpans words;
    for (const int field : byWeight) {
        if (field >= fields)
            continue;
        int start = 0;
        int end = 0;
        getFieldStartEnd(content, field, &start, &end);
        const QStringView text = QStringView(content.content).sliced(start, end - start);
        // Words of one word are looked for as the text is read, stopping at the first found:
        // a common word or a short prefix is mostly found near the start of the field.
        const bool found = forEachWord(text, [&](const WordSpan &word) {
            return std::any_of(terms.cbegin(), terms.cend(), [&](const TermCheck &term) {
                return term.words.size() == 1
                    && wordIs(text, word, term.words.first(), term.prefix);
            });
        });
        if (found)
            return field;
        const bool phrases = std::any_of(terms.cbegin(), terms.cend(),
            [](const TermCheck &term) { return term.words.size() > 1; });
        if (!phrases)
            continue;
        collectWords(text, &words);
        for (const TermCheck &term : terms) {
            if (term.words.size() > 1 && holdsTerm(text, words, term))
                return field;
        }
    }
    return -1;
}

// The terms of a best-field read, all of one word, looked for in each row's text as read.
struct RowTextTerms
{
    QVector<TermCheck> terms;
    // The words that are plain ASCII, with their prefix flags: the only ones a word of ASCII
    // letters can be.
    QList<std::pair<QByteArray, bool>> asciiWords;
};

// The terms of a best-field read whose rows need no check beyond MATCH and hold no phrase:
// each row's best field is then found without a DocumentContent made of it. Empty otherwise.
std::optional<RowTextTerms> rowTextTerms(const QVector<TermCheck> &terms, bool verified)
{
    if (verified || terms.isEmpty())
        return std::nullopt;
    RowTextTerms result;
    result.terms = terms;
    for (const TermCheck &term : terms) {
        if (term.words.size() != 1)
            return std::nullopt;
        const QString &word = term.words.first();
        if (isAscii(word))
            result.asciiWords.append({ word.toLatin1(), term.prefix });
    }
    return result;
}

// The numbers of a stored list ("0 12 40") as splitNumberList() reads them; false for a list
// that holds anything but numbers of up to 9 digits between blanks.
bool readNumberList(QByteArrayView text, QVarLengthArray<int, 32> *numbers)
{
    numbers->clear();
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        int number = 0;
        int digits = 0;
        for (; i < text.size() && text[i] != ' '; ++i, ++digits) {
            if (text[i] < '0' || text[i] > '9' || digits == 9)
                return false;
            number = number * 10 + (text[i] - '0');
        }
        numbers->append(number);
    }
    return true;
}

// A row's text read as UTF-8 into a string kept from row to row, as SqliteQuery::value()
// reads it (a leading U+FEFF is the text's own); false for a text that is not valid UTF-8.
bool readRowText(QByteArrayView text, QString *buffer)
{
    if (!text.isValidUtf8())
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    buffer->resize(text.size());
    const QChar *end = decoder.appendToBuffer(buffer->data(), text);
    buffer->resize(end - buffer->constData());
    return true;
}

// asciiTextHolds() of one word of letters and digits, at least one long, in a field's bytes.
bool asciiBytesHold(const char *data, qsizetype size, const QByteArray &word, bool prefix)
{
    const qsizetype length = word.size();
    // The last place a word can begin at, plus one.
    const qsizetype places = size - length + 1;
    if (places <= 0)
        return false;
    const char first = word.at(0);
    const char upper = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
    const auto next = [&](char c, qsizetype from) {
        if (from >= places)
            return places;
        const void *found = std::memchr(data + from, c, size_t(places - from));
        return found ? qsizetype(static_cast<const char *>(found) - data) : places;
    };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    qsizetype lowerAt = next(first, 0);
    qsizetype upperAt = upper != first ? next(upper, 0) : places;
    while (true) {
        const qsizetype i = std::min(lowerAt, upperAt);
        if (i >= places)
            return false;
        if (i == 0 || !isAsciiWordCharacter(data[i - 1])) {
            qsizetype k = 0;
            while (k < length && lower(data[i + k]) == word.at(k))
                ++k;
            if (k == length
                && (prefix || i + length == size || !isAsciiWordCharacter(data[i + length])))
                return true;
        }
        if (i == lowerAt)
            lowerAt = next(first, i + 1);
        if (i == upperAt)
            upperAt = next(upper, i + 1);
    }
}

// Whether a field of ASCII characters holds one of the words: its words are the runs of ASCII
// letters and digits, compared without letter case, as wordIs() compares them. The field is
// read as decoded (char16_t) or in the row's UTF-8 bytes (char), which are the same characters.
// Each word is looked for where its first character stands at the start of a word, rather than
// word by word: most of a field's characters are passed over with one comparison.
template <typename Char>
bool asciiTextHolds(
    const Char *data, qsizetype size, const QList<std::pair<QByteArray, bool>> &words)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    for (const auto &[word, prefix] : words) {
        const qsizetype length = word.size();
        // The words looked for are folded runs of letters and digits: any other is never
        // found, and an empty prefix begins every word.
        if (length == 0) {
            if (prefix
                && std::any_of(data, data + size, [](Char c) { return isAsciiWordCharacter(c); }))
                return true;
            continue;
        }
        if (!std::all_of(
                word.cbegin(), word.cend(), [](char c) { return isAsciiWordCharacter(c); }))
            continue;
        const char first = word.at(0);
        if constexpr (std::is_same_v<Char, char>) {
            // In bytes the places where the first letter stands, in either case, are found by
            // memchr(), which passes over the others many bytes at a time.
            if (asciiBytesHold(data, size, word, prefix))
                return true;
            continue;
        }
        for (qsizetype i = 0; i + length <= size; ++i) {
            if (lower(char16_t(data[i])) != char16_t(first)
                || (i > 0 && isAsciiWordCharacter(data[i - 1])))
                continue;
            qsizetype k = 1;
            while (k < length && lower(char16_t(data[i + k])) == char16_t(word.at(k)))
                ++k;
            if (k == length
                && (prefix || i + length == size || !isAsciiWordCharacter(data[i + length])))
                return true;
        }
    }
    return false;
}

// Whether a field that holds other characters than ASCII holds one of the single-word terms.
bool fieldHolds(QStringView fieldText, const RowTextTerms &terms)
{
    return forEachWord(fieldText, [&](const WordSpan &word) {
        return std::any_of(terms.terms.cbegin(), terms.terms.cend(), [&](const TermCheck &term) {
            return wordIs(fieldText, word, term.words.first(), term.prefix);
        });
    });
}

// bestField() of a row of single-word terms, its text and field offsets as read: a field of
// ASCII text is looked at in a tighter loop.
int bestFieldOfRow(QStringView text, const QVarLengthArray<int, 32> &offsets, int fieldNameCount,
    const RowTextTerms &terms, const QVector<int> &byWeight)
{
    const int fields = int(std::min<qsizetype>(offsets.size(), fieldNameCount));
    const int length = int(text.size());
    for (const int field : byWeight) {
        if (field >= fields)
            continue;
        // As getFieldStartEnd() bounds the field.
        const int start = std::clamp(offsets.at(field) + (field > 0 ? 1 : 0), 0, length);
        const int end = field + 1 < offsets.size()
            ? std::clamp(offsets.at(field + 1), start, length)
            : length;
        const QStringView fieldText = text.sliced(start, end - start);
        const bool found = QtPrivate::isAscii(fieldText)
            ? asciiTextHolds(fieldText.utf16(), fieldText.size(), terms.asciiWords)
            : fieldHolds(fieldText, terms);
        if (found)
            return field;
    }
    return -1;
}

// bestFieldOfRow() on the row's UTF-8 bytes where the fields it reads are ASCII, in which a
// byte is a character: most rows hold their best field in the first fields by weight, and
// decoding the whole row (its abstract mostly) would cost more than the look. False, with
// nothing found, where a field to read holds another character: the row is decoded then.
bool bestFieldOfAsciiRow(QByteArrayView text, const QVarLengthArray<int, 32> &offsets,
    int fieldNameCount, const RowTextTerms &terms, const QVector<int> &byWeight, int *best)
{
    const int fields = int(std::min<qsizetype>(offsets.size(), fieldNameCount));
    const qsizetype length = text.size();
    const char *data = text.data();
    // The bytes before this one are ASCII; read on as far as a field needs.
    qsizetype asciiEnd = 0;
    const auto asciiUpTo = [&](qsizetype end) {
        if (end <= asciiEnd)
            return true;
        if (!QtPrivate::isAscii(QLatin1StringView(data + asciiEnd, end - asciiEnd)))
            return false;
        asciiEnd = end;
        return true;
    };
    for (const int field : byWeight) {
        if (field >= fields)
            continue;
        // The offsets count characters; the text is as long in characters as in bytes only
        // where it is ASCII throughout, which the last field needs to know.
        const bool last = field + 1 >= offsets.size();
        if (last && !asciiUpTo(length))
            return false;
        const qsizetype start
            = std::clamp<qsizetype>(qsizetype(offsets.at(field)) + (field > 0 ? 1 : 0), 0, length);
        const qsizetype end
            = last ? length : std::clamp<qsizetype>(offsets.at(field + 1), start, length);
        // Where an offset lies past the bytes the text may hold fewer characters: decoded,
        // the bounds come out as bestFieldOfRow() clamps them.
        if ((!last && offsets.at(field + 1) > length) || !asciiUpTo(end))
            return false;
        if (asciiTextHolds(data + start, end - start, terms.asciiWords)) {
            *best = field;
            return true;
        }
    }
    *best = -1;
    return true;
}

// bestFieldOfRow() on a row's UTF-8 bytes where a field before or in those read holds another
// character than ASCII: the fields' bounds, which count UTF-16 characters, are found in the bytes
// in one walk, and only a field read that is not ASCII is decoded, instead of the whole row (its
// abstract mostly). False, with nothing found, where the text is not valid UTF-8 or a bound falls
// inside a character: the row is read otherwise then.
bool bestFieldOfUtf8Row(QByteArrayView text, const QVarLengthArray<int, 32> &offsets,
    int fieldNameCount, const RowTextTerms &terms, const QVector<int> &byWeight, QString *buffer,
    int *best)
{
    *best = -1;
    // The characters at which the fields may start or end (as bestFieldOfRow() bounds them), in
    // order, each with its byte; one past the text's end is its end.
    QVarLengthArray<std::pair<qint64, qsizetype>, 64> bounds;
    for (qsizetype field = 0; field < offsets.size(); ++field) {
        const qint64 offset = std::max(offsets.at(field), 0);
        bounds.append({ offset, 0 });
        bounds.append({ offset + 1, 0 });
    }
    std::sort(bounds.begin(), bounds.end());
    const qsizetype size = text.size();
    const auto *data = reinterpret_cast<const uchar *>(text.data());
    qint64 characters = 0;
    qsizetype byte = 0;
    for (auto &[character, at] : bounds) {
        while (characters < character && byte < size) {
            // Most of a row is ASCII: 32 or eight bytes at a time where all are.
            if (character - characters >= 32 && size - byte >= 32) {
                quint64 chunks[4] = {};
                std::memcpy(chunks, data + byte, sizeof chunks);
                const quint64 all = chunks[0] | chunks[1] | chunks[2] | chunks[3];
                if ((all & 0x8080808080808080ULL) == 0) {
                    characters += 32;
                    byte += 32;
                    continue;
                }
            }
            if (character - characters >= 8 && size - byte >= 8) {
                quint64 chunk = 0;
                std::memcpy(&chunk, data + byte, sizeof chunk);
                if ((chunk & 0x8080808080808080ULL) == 0) {
                    characters += 8;
                    byte += 8;
                    continue;
                }
            }
            const uchar lead = data[byte];
            const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // The bytes walked are checked as they come, a character at a time where it is not
            // ASCII, and those after the walk at its end: the whole text is valid UTF-8.
            if (lead >= 0x80
                && !QByteArrayView(data + byte, std::min(length, size - byte)).isValidUtf8())
                return false;
            // Beyond the Basic Multilingual Plane a character is a surrogate pair.
            characters += length == 4 ? 2 : 1;
            byte += length;
        }
        // Inside a surrogate pair, where the decoded text would be cut between its halves.
        if (characters > character)
            return false;
        at = byte;
    }
    if (byte < size && !QByteArrayView(data + byte, size - byte).isValidUtf8())
        return false;
    const auto byteOf = [&bounds](qint64 character) {
        const auto found = std::lower_bound(bounds.cbegin(), bounds.cend(),
            std::pair<qint64, qsizetype>(character, 0),
            [](const auto &left, const auto &right) { return left.first < right.first; });
        return found->second;
    };
    const int fields = int(std::min<qsizetype>(offsets.size(), fieldNameCount));
    const char *bytes = text.data();
    for (const int field : byWeight) {
        if (field >= fields)
            continue;
        const qsizetype start
            = byteOf(qint64(std::max(offsets.at(field), 0)) + (field > 0 ? 1 : 0));
        const qsizetype end = field + 1 < offsets.size()
            ? std::max(byteOf(std::max(offsets.at(field + 1), 0)), start)
            : size;
        const QByteArrayView fieldBytes(bytes + start, end - start);
        bool found = false;
        if (QtPrivate::isAscii(QLatin1StringView(fieldBytes.data(), fieldBytes.size()))) {
            found = asciiTextHolds(fieldBytes.data(), fieldBytes.size(), terms.asciiWords);
        } else {
            if (!readRowText(fieldBytes, buffer))
                return false;
            found = fieldHolds(*buffer, terms);
        }
        if (found) {
            *best = field;
            return true;
        }
    }
    return true;
}

// Past this many matches a whole result's rows are read by several connections at once.
int s_fewestMatchesReadInStretches = 4000;
// The most connections that read one result's rows: beyond them the window's intake of the
// matches, not the reading, decides when the whole result is in.
constexpr int MostStretches = 4;
// The matches a read ahead takes between its looks at whether it is still wanted, and that
// each stretch hands out in its turn.
int s_matchesPerStretchTurn = 512;
// A stretch's first turn comes in two batches, the first of this many matches, so that the
// first matches do not wait for a whole turn's rows to be read.
constexpr int FirstStretchBatch = 8;

} // namespace

// One stretch of the stored rows, read on a thread of its own through a connection of its own;
// its matches wait here in batches of a turn each until the iterator takes them.
struct SqliteSearchIndex::SearchIterator::StretchRead
{
    qint64 after = 0;
    qint64 last = 0;
    std::mutex mutex;
    std::condition_variable batchReady;
    std::deque<QVector<SqliteSearchIndex::DocumentMatch>> batches;
    QString failure;
    // Set when the read has ended: opened tells whether a connection of its own read it.
    bool done = false;
    bool opened = false;
    // Every batch is taken and the end looked at: the stretch has no more turns.
    bool handedOut = false;
    // Destroyed first: waits for the read, which uses the members above.
    std::future<void> reading;
};

int SqliteSearchIndex::setFewestMatchesReadInStretches(int count)
{
    return std::exchange(s_fewestMatchesReadInStretches, std::max(count, 1));
}

int SqliteSearchIndex::setMatchesPerStretchTurn(int count)
{
    return std::exchange(s_matchesPerStretchTurn, std::max(count, 1));
}

SqliteSearchIndex::SearchIterator::SearchIterator(
    SqliteSearchIndex *index, std::unique_ptr<SqlQuery> query, const SearchParser::OrQuery &orQuery)
    : m_query(std::move(query))
    , m_index(index)
    , m_orQuery(orQuery)
{
}

SqliteSearchIndex::SearchIterator::~SearchIterator()
{
    // The reads ahead use the docids' marks: each ends at its next batch, and its future waits
    // for it.
    if (m_stopReads)
        m_stopReads->store(true);
    m_stretches.clear();
}

bool SqliteSearchIndex::SearchIterator::stretchesLeft() const
{
    return !m_unopenedStretches.empty()
        || std::any_of(m_stretches.cbegin(), m_stretches.cend(),
            [](const std::unique_ptr<StretchRead> &stretch) { return !stretch->handedOut; });
}

bool SqliteSearchIndex::SearchIterator::isFinished() const
{
    if (m_query->hasResult() || m_nextStretchMatch < m_stretchMatches.size())
        return false;
    // A read that failed ends the result, as it ends a single pass.
    return !m_failure.isEmpty() || !stretchesLeft();
}

void SqliteSearchIndex::SearchIterator::noteFailure()
{
    if (m_failure.isEmpty())
        m_failure = SqliteFtsUtils::readFailure(*m_query);
}

bool SqliteSearchIndex::SearchIterator::takeTurn(
    int n, QVector<SqliteSearchIndex::DocumentMatch> *statementMatches)
{
    const size_t turns = m_stretches.size() + 1;
    // Each pass hands out matches, ends a turn or takes a stretch's end.
    while (m_failure.isEmpty()) {
        if (m_turn == 0) {
            if (!m_query->hasResult() && !m_unopenedStretches.empty()) {
                // Read in the statement's turns once its own rows are out.
                const auto [after, last] = m_unopenedStretches.front();
                m_unopenedStretches.erase(m_unopenedStretches.begin());
                m_query = scanStatement(m_index->database(), std::pair(after, last));
                noteFailure();
                continue;
            }
            if (m_query->hasResult() && m_turnMatches < s_matchesPerStretchTurn) {
                *statementMatches = readStatement(std::min(n, s_matchesPerStretchTurn - m_turnMatches));
                m_turnMatches += int(statementMatches->size());
                if (!statementMatches->isEmpty())
                    return true;
                continue;
            }
        } else if (StretchRead &stretch = *m_stretches.at(m_turn - 1); !stretch.handedOut) {
            std::unique_lock lock(stretch.mutex);
            stretch.batchReady.wait(lock, [&] { return stretch.done || !stretch.batches.empty(); });
            if (!stretch.batches.empty()) {
                m_stretchMatches = std::move(stretch.batches.front());
                stretch.batches.pop_front();
                m_nextStretchMatch = 0;
                // A turn may come in more than one batch: it ends with its last match.
                m_turnMatches += int(m_stretchMatches.size());
                if (m_turnMatches < s_matchesPerStretchTurn) {
                    if (m_nextStretchMatch < m_stretchMatches.size())
                        return true;
                    continue;
                }
            } else {
                stretch.handedOut = true;
                if (!stretch.opened)
                    m_unopenedStretches.emplace_back(stretch.after, stretch.last);
                else if (m_failure.isEmpty())
                    m_failure = stretch.failure;
            }
        }
        m_turn = (m_turn + 1) % turns;
        m_turnMatches = 0;
        if (m_nextStretchMatch < m_stretchMatches.size())
            return true;
        if (!m_query->hasResult() && !stretchesLeft())
            return false;
    }
    return false;
}

QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::SearchIterator::getResults(int n)
{
    if (n <= 0)
        return {};
    if (m_stretches.empty())
        return readStatement(n);
    if (m_nextStretchMatch >= m_stretchMatches.size()) {
        QVector<DocumentMatch> statementMatches;
        if (!takeTurn(n, &statementMatches) || !statementMatches.isEmpty())
            return statementMatches;
    }
    const qsizetype count
        = std::min<qsizetype>(std::max(n, 0), m_stretchMatches.size() - m_nextStretchMatch);
    const auto first = m_stretchMatches.begin() + m_nextStretchMatch;
    QVector<DocumentMatch> matches(
        std::make_move_iterator(first), std::make_move_iterator(first + count));
    m_nextStretchMatch += count;
    if (m_nextStretchMatch >= m_stretchMatches.size()) {
        m_stretchMatches.clear();
        m_nextStretchMatch = 0;
    }
    return matches;
}

QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::SearchIterator::readStatement(int n)
{
    ReadStatistics statistics;
    statistics.fieldNameLists = &m_fieldNameLists;
    if (!m_matchedDocids.empty())
        statistics.matchedDocids = &m_matchedDocids;
    const QVector<DocumentMatch> matches = m_index->readResults(m_query.get(), n, m_orQuery,
        m_offsetsLater, m_fieldWeights ? &*m_fieldWeights : nullptr, &statistics);
    noteFailure();
    // Where most rows pass, leaving offsets() out saves little and each batch runs the MATCH
    // a second time: the rest is read with offsets() in the rows.
    if (m_offsetsLater && !isFinished() && matches.size() * 8 >= statistics.rowsRead) {
        m_query = m_index->matchWithOffsets(ftsSearchQuery(m_orQuery), statistics.lastDocid);
        m_offsetsLater = false;
    }
    return matches;
}

SqliteSearchIndex::SqliteSearchIndex(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_database(std::make_unique<SqliteDatabase>())
    , m_queryCache(std::make_unique<SqlQueryCache>(m_database.get(), nullptr))
{
}

SqliteSearchIndex::~SqliteSearchIndex()
{
    commitPendingChanges();
    m_queryCache.reset();
    if (m_database->isOpen())
        m_database->close();
}

SqliteDatabase *SqliteSearchIndex::database() const
{
    if (!m_database->isOpen() || m_database->filePath().isEmpty())
        initIndex();
    return m_database.get();
}

void SqliteSearchIndex::initIndex() const
{
    SqliteDatabase *db = m_database.get();
    if (!db->open(m_path, SqliteDatabase::ReadWrite | SqliteDatabase::Create)) {
        qCWarning(lcTextExtraction) << "Failed to open search index";
        db->close();
        return;
    }
    // The file is read through the page cache, not mapped: a search of a common word reads
    // most rows' text, and every page of a mapping it touched stays in the program's resident
    // memory (about 210 MiB of a 100,000-document index). Copying the pages out costs such a
    // search about a tenth more time ("the" over 100,000 documents).
    {
        SqlQuery create(db);
        if (!create.exec(u"CREATE TABLE IF NOT EXISTS SchemaVersion (key VARCHAR PRIMARY KEY, "
                         "value INTEGER NOT NULL)"_s))
            return;
        SqlQuery version(db);
        if (version.exec(u"SELECT value FROM SchemaVersion WHERE key = 'version'"_s)
            && version.next() && version.value(0).toInt() > 0) {
            return;
        }
    }
    // All or nothing: a schema left half-made would never be completed by a later open.
    SqlTransaction transaction(db);
    const QString tokenizer = QString::fromUtf16(SqliteFtsUtils::STANDARD_TOKENIZER);
    const QStringList statements {
        u"CREATE TABLE Documents (id VARCHAR NOT NULL,docid INTEGER NOT NULL UNIQUE,"
        "fieldNames VARCHAR,fieldOffsets VARCHAR,PRIMARY KEY (id))"_s,
        u"CREATE VIRTUAL TABLE DocumentFullText USING fts4(content, tokenize=%1)"_s.arg(tokenizer),
        u"CREATE TRIGGER Documents_Delete BEFORE DELETE ON Documents BEGIN   DELETE FROM "
        "DocumentFullText WHERE docid = old.docid; END"_s,
        u"CREATE TABLE UpdateTokens (key VARCHAR PRIMARY KEY NOT NULL,value BLOB)"_s,
        u"CREATE VIRTUAL TABLE DocumentTerms USING fts4aux(DocumentFullText)"_s,
    };
    for (const QString &statement : statements) {
        SqlQuery query(db);
        if (!query.exec(statement)) {
            transaction.rollback();
            return;
        }
    }
    SqlQuery version(db);
    version.prepare(
        u"INSERT OR REPLACE INTO SchemaVersion (key, value) VALUES ('version', :value)"_s);
    version.bindValue(":value", 1);
    if (!version.exec())
        transaction.rollback();
}

SqlQuery *SqliteSearchIndex::cachedQuery(const QString &text)
{
    SqlQuery *query = m_queryCache->cachedQuery(text);
    // A statement that failed to prepare (the file was unusable then) is tried again.
    if (!query->isPrepared())
        query->prepare(text);
    return query;
}

int SqliteSearchIndex::count() const
{
    SqlQuery query(database());
    if (query.exec(u"SELECT COUNT(*) FROM Documents"_s) && query.next())
        return query.value(0).toInt();
    return 0;
}

QByteArray SqliteSearchIndex::lastIndexToken() const
{
    SqlQuery query(database());
    query.prepare(u"SELECT value FROM UpdateTokens WHERE key = :key"_s);
    query.bindValue(":key", u"documents"_s);
    if (query.exec() && query.next())
        return query.value(0).toByteArray();
    return {};
}

void SqliteSearchIndex::setLastIndexToken(const QByteArray &token)
{
    commitPendingChanges();
    // A document the index did not take is older than the token would be: it would never be
    // read again.
    if (m_writeFailed) {
        LOG_STANDARD << "search index token kept at" << lastIndexToken() << "after a failed write";
        return;
    }
    SqlQuery query(database());
    query.prepare(u"INSERT OR REPLACE INTO UpdateTokens (key, value) VALUES (:key, :value)"_s);
    query.bindValue(":key", u"documents"_s);
    query.bindValue(":value", token);
    query.exec();
    // The token marks a finished pass: it is committed together with the pass's writes.
    commitPendingChanges();
}

void SqliteSearchIndex::index(const IndexDocument &document)
{
    SqliteDatabase *db = database();
    if (!db->isOpen())
        return;
    beginAutoCommit();

    // INSERT OR REPLACE drops the old row without its delete trigger, which would leave the old
    // full-text row behind, found by searches under a docid nothing points to. The delete runs
    // only for a document the index holds: a statement with a trigger makes the full-text table
    // write out the terms it holds in memory, so that a new index would be written a segment a
    // document and merged again and again.
    SqlQuery *stored = cachedQuery(u"SELECT 1 FROM Documents WHERE id = :id"_s);
    stored->bindValue(":id", document.id);
    // When the look-up fails, the delete decides.
    const bool held = !stored->exec() || stored->next() || stored->hadError();
    stored->reset();
    if (held) {
        SqlQuery *remove = cachedQuery(u"DELETE FROM Documents WHERE id = :id"_s);
        remove->bindValue(":id", document.id);
        if (!remove->exec())
            m_writeFailed = true;
    }

    writeRow(document, nextDocid());

    if (m_transactionAge.elapsed() >= MaximumTransactionAgeMs)
        autocommit();
}

void SqliteSearchIndex::index(const QList<IndexDocument> &documents)
{
    index(documents, {});
}

void SqliteSearchIndex::index(const QList<IndexDocument> &documents, const QStringList &removedIds)
{
    SqliteDatabase *db = database();
    if (!db->isOpen() || (documents.isEmpty() && removedIds.isEmpty()))
        return;
    // A document twice in the batch is written twice, the later one replacing the earlier.
    QSet<QString> ids;
    ids.reserve(documents.size());
    for (const IndexDocument &document : documents)
        ids.insert(document.id);
    QStringList removed;
    removed.reserve(removedIds.size());
    for (const QString &id : removedIds) {
        if (!ids.contains(id))
            removed.append(id);
    }
    const auto oneByOne = [this, &documents, &removed] {
        for (const IndexDocument &document : documents)
            index(document);
        for (const QString &id : std::as_const(removed))
            remove(id);
    };
    if (ids.size() != documents.size())
        return oneByOne();
    beginAutoCommit();

    // The old rows of the batch all go in one delete before any row is written: the full-text
    // table writes out the terms it holds in memory at each statement that fires the trigger,
    // and also when a docid comes below the one before it. One delete, taking the rows by
    // ascending docid, and then the new rows above every docid held, make the batch one
    // segment, as a batch of new documents is, where a delete before each row made a segment
    // of each document. The rows keep the order of their docids that index() one after the
    // other gives them.
    QList<qint64> held;
    SqlQuery *stored = cachedQuery(u"SELECT docid FROM Documents WHERE id = :id"_s);
    const auto lookUp = [&held, stored](const QString &id) {
        stored->bindValue(":id", id);
        const bool found = stored->exec() && stored->next();
        const bool failed = stored->hadError();
        if (found)
            held.append(stored->value(0).toLongLong());
        stored->reset();
        return !failed;
    };
    // When a look-up fails, the delete of each document decides.
    for (const IndexDocument &document : documents) {
        if (!lookUp(document.id))
            return oneByOne();
    }
    for (const QString &id : std::as_const(removed)) {
        if (!lookUp(id))
            return oneByOne();
    }
    const int first = nextDocid();
    if (!held.isEmpty()) {
        std::sort(held.begin(), held.end());
        QStringList docids;
        docids.reserve(held.size());
        for (const qint64 docid : std::as_const(held))
            docids.append(QString::number(docid));
        SqlQuery *remove = cachedQuery(u"DELETE FROM Documents WHERE docid IN (SELECT value "
                                       "FROM json_each(:docids) ORDER BY value)"_s);
        remove->bindValue(":docids", QString(u'[' + docids.join(u',') + u']'));
        if (!remove->exec())
            m_writeFailed = true;
    }
    for (qsizetype i = 0; i < documents.size(); ++i)
        writeRow(documents.at(i), first + int(i));

    if (m_transactionAge.elapsed() >= MaximumTransactionAgeMs)
        autocommit();
}

int SqliteSearchIndex::nextDocid()
{
    SqlQuery *maxDocid = cachedQuery(u"SELECT MAX(docid) FROM Documents"_s);
    int docid = 1;
    if (maxDocid->exec() && maxDocid->next())
        docid = maxDocid->value(0).toInt() + 1;
    maxDocid->reset();
    return docid;
}

void SqliteSearchIndex::writeRow(const IndexDocument &document, int docid)
{
    QString fieldNames;
    QString fieldOffsets;
    QString content;
    createRowContent(document, fieldNames, fieldOffsets, content);
    SqlQuery *insertDocument
        = cachedQuery(u"INSERT OR REPLACE INTO Documents (id, docId, fieldNames, fieldOffsets)"
                      "VALUES (:id, :docId, :fieldNames, :fieldOffsets)"_s);
    insertDocument->bindValue(":id", document.id);
    insertDocument->bindValue(":docId", docid);
    insertDocument->bindValue(":fieldNames", fieldNames);
    insertDocument->bindValue(":fieldOffsets", fieldOffsets);
    if (insertDocument->exec()) {
        SqlQuery *insertText = cachedQuery(
            u"INSERT INTO DocumentFullText (docid, content) VALUES (:docId, :content)"_s);
        insertText->bindValue(":docId", docid);
        insertText->bindValue(":content", content);
        if (!insertText->exec())
            m_writeFailed = true;
    } else {
        m_writeFailed = true;
    }
}

void SqliteSearchIndex::remove(const QString &docId)
{
    SqlQuery query(database());
    query.prepare(u"DELETE FROM Documents WHERE id = :id"_s);
    query.bindValue(":id", docId);
    query.exec();
}

void SqliteSearchIndex::erase()
{
    SqlQuery query(database());
    query.exec(u"DELETE FROM Documents"_s);
}

void SqliteSearchIndex::beginAutoCommit()
{
    if (m_pendingCommit && m_commitThread != QThread::currentThread()) {
        // The transaction belongs to the thread that writes; another thread's writes start
        // their own.
        LOG_VERBOSE << "search index written from another thread; committing first";
        autocommit();
    }
    if (m_pendingCommit)
        return;
    m_database->startTransaction();
    m_pendingCommit = true;
    m_commitThread = QThread::currentThread();
    m_transactionAge.start();
}

void SqliteSearchIndex::autocommit()
{
    if (!m_pendingCommit)
        return;
    m_pendingCommit = false;
    m_commitThread = nullptr;
    if (!m_database->endTransaction()) {
        m_writeFailed = true;
        LOG_STANDARD << "commit of the search index failed:" << m_database->errorText();
    }
}

void SqliteSearchIndex::commitPendingChanges()
{
    autocommit();
}

void SqliteSearchIndex::mergeSegments()
{
    commitPendingChanges();
    SqlQuery merge(database());
    if (!merge.exec(u"INSERT INTO DocumentFullText(DocumentFullText) VALUES('optimize')"_s))
        LOG_STANDARD << "merging the search index failed:" << merge.errorReport();
}

std::unique_ptr<SqliteIndexTermIterator> SqliteSearchIndex::createTermIterator()
{
    commitPendingChanges();
    return std::make_unique<SqliteIndexTermIterator>(database(), u"DocumentTerms"_s);
}

QStringList SqliteSearchIndex::tokenize(
    const QString &text, SqliteFtsUtils::TokenizeResult mode) const
{
    return SqliteFtsUtils::tokenizeString(
        nullptr, QString::fromUtf16(SqliteFtsUtils::STANDARD_TOKENIZER), text, mode);
}

std::unique_ptr<SqliteSearchIndex::SearchIterator> SqliteSearchIndex::searchBestFields(
    const SearchParser::OrQuery &query, const QHash<QString, int> &fieldWeights, bool wholeResult)
{
    commitPendingChanges();
    const QString matchText = ftsSearchQuery(query);
    if (wholeResult && !matchText.isEmpty() && !query.clauses.isEmpty()) {
        if (std::unique_ptr<SearchIterator> iterator
            = scanBestFields(query, matchText, fieldWeights)) {
            iterator->m_fieldWeights = fieldWeights;
            return iterator;
        }
    }
    auto statement = std::make_unique<SqlQuery>(database());
    // The fields are looked at in the row's text: offsets() is never asked for.
    QString text = u"SELECT id, fieldNames, fieldOffsets, '', content, Documents.docid "
                   "FROM Documents JOIN DocumentFullText ON Documents.docid = "
                   "DocumentFullText.docid"_s;
    if (!matchText.isEmpty())
        text += u" WHERE content MATCH :query"_s;
    statement->prepare(text);
    if (!matchText.isEmpty())
        statement->bindValue(":query", matchText);
    if (!query.clauses.isEmpty() && statement->exec())
        statement->next();
    std::unique_ptr<SearchIterator> iterator(new SearchIterator(this, std::move(statement), query));
    iterator->m_fieldWeights = fieldWeights;
    iterator->noteFailure();
    return iterator;
}

std::unique_ptr<SqliteSearchIndex::SearchIterator> SqliteSearchIndex::scanBestFields(
    const SearchParser::OrQuery &query, const QString &matchText,
    const QHash<QString, int> &fieldWeights)
{
    // Reading a row's text through the MATCH looks the row up in two tables, which costs about
    // twice a pass over the rows in their stored order: where most documents match, their
    // docids are read first and the rows then in one pass.
    QVector<qint64> docids;
    {
        SqlQuery match(database());
        match.prepare(u"SELECT docid FROM DocumentFullText WHERE content MATCH :query"_s);
        match.bindValue(":query", matchText);
        if (!match.exec())
            return nullptr;
        while (match.next())
            docids.append(match.int64Value(0));
        if (!SqliteFtsUtils::readFailure(match).isEmpty())
            return nullptr;
    }
    SqlQuery highest(database());
    if (!highest.exec(u"SELECT MAX(docid) FROM Documents"_s) || !highest.next())
        return nullptr;
    // Where fewer match, the pass reads more rows that are no match than it saves (the MATCH
    // then runs once more, as the rows' own read).
    const qint64 rows = highest.value(0).toLongLong();
    if (qint64(docids.size()) * 4 < rows)
        return nullptr;
    // Looked up for every row of the pass: a mark by docid costs less than a search.
    std::vector<bool> matched(size_t(std::max<qint64>(rows, 0)) + 1, false);
    for (const qint64 docid : std::as_const(docids)) {
        if (docid >= 0 && docid <= rows)
            matched[size_t(docid)] = true;
    }
    // A large result's rows are read in stretches of the stored order at once, each by a
    // connection of its own, and the stretches hand out their matches in turns as they are
    // read: the thread that takes them hands them on meanwhile, instead of reading a stretch
    // itself and leaving the others' matches to wait until it is through. The index's
    // connection reads a stretch only where no connection of its own could.
    int stretches = 1;
    qint64 firstRowid = 0;
    qint64 lastRowid = 0;
    if (docids.size() >= s_fewestMatchesReadInStretches && !m_path.isEmpty()
        && m_path != u":memory:"_s) {
        SqlQuery bounds(database());
        // Each bound its own aggregate: MIN() and MAX() together make SQLite read every row.
        if (bounds.exec(u"SELECT (SELECT MIN(rowid) FROM Documents), "
                        "(SELECT MAX(rowid) FROM Documents)"_s)
            && bounds.next()) {
            firstRowid = bounds.int64Value(0);
            lastRowid = bounds.int64Value(1);
            stretches = int(std::clamp<qint64>(
                std::min<qint64>(QThread::idealThreadCount(), lastRowid - firstRowid + 1), 1,
                MostStretches));
        }
    }
    const qint64 stretchRows = (lastRowid - firstRowid + 1 + stretches - 1) / stretches;
    std::unique_ptr<SqlQuery> statement = scanStatement(database(),
        stretches > 1 ? std::optional(std::pair(firstRowid - 1, firstRowid - 1)) : std::nullopt);
    std::unique_ptr<SearchIterator> iterator(new SearchIterator(this, std::move(statement), query));
    iterator->m_matchedDocids = std::move(matched);
    iterator->m_expectedRows = docids.size();
    iterator->noteFailure();
    if (stretches > 1) {
        iterator->m_stopReads = std::make_shared<std::atomic<bool>>(false);
        // What the reads use lives in the iterator, which waits for them before it goes.
        const std::vector<bool> *marks = &iterator->m_matchedDocids;
        const QString path = m_path;
        for (int i = 0; i < stretches; ++i) {
            auto stretch = std::make_unique<SearchIterator::StretchRead>();
            stretch->after = firstRowid - 1 + i * stretchRows;
            stretch->last = i + 1 == stretches ? lastRowid : stretch->after + stretchRows;
            stretch->reading = std::async(std::launch::async,
                [this, path, query, fieldWeights, marks, read = stretch.get(),
                    stop = iterator->m_stopReads] {
                    const auto end = [read](bool opened, const QString &failure) {
                        const std::lock_guard lock(read->mutex);
                        read->opened = opened;
                        read->failure = failure;
                        read->done = true;
                        read->batchReady.notify_one();
                    };
                    SqliteDatabase connection;
                    if (!connection.open(path, SqliteDatabase::ReadOnly | SqliteDatabase::NoMutex)) {
                        end(false, {});
                        return;
                    }
                    {
                        std::unique_ptr<SqlQuery> rows
                            = scanStatement(&connection, std::pair(read->after, read->last));
                        if (!SqliteFtsUtils::readFailure(*rows).isEmpty()) {
                            rows.reset();
                            connection.close();
                            end(false, {});
                            return;
                        }
                        QHash<QByteArray, FieldNameList> lists;
                        const int turn = s_matchesPerStretchTurn;
                        qint64 matchesRead = 0;
                        while (rows->hasResult() && !stop->load()) {
                            ReadStatistics statistics;
                            statistics.fieldNameLists = &lists;
                            statistics.matchedDocids = marks;
                            const int n = matchesRead == 0 ? std::min(FirstStretchBatch, turn)
                                                           : turn - int(matchesRead % turn);
                            QVector<DocumentMatch> batch = readResults(
                                rows.get(), n, query, false, &fieldWeights, &statistics);
                            if (batch.isEmpty())
                                continue;
                            matchesRead += batch.size();
                            const std::lock_guard lock(read->mutex);
                            read->batches.push_back(std::move(batch));
                            read->batchReady.notify_one();
                        }
                        const QString failure = SqliteFtsUtils::readFailure(*rows);
                        rows.reset();
                        connection.close();
                        end(true, failure);
                    }
                });
            iterator->m_stretches.push_back(std::move(stretch));
        }
    }
    return iterator;
}

std::unique_ptr<SqlQuery> SqliteSearchIndex::scanStatement(
    SqliteDatabase *database, std::optional<std::pair<qint64, qint64>> stretch)
{
    auto statement = std::make_unique<SqlQuery>(database);
    QString text = u"SELECT Documents.id, fieldNames, fieldOffsets, '', c0content, "
                   "Documents.docid FROM Documents CROSS JOIN DocumentFullText_content "
                   "ON DocumentFullText_content.docid = Documents.docid"_s;
    if (stretch)
        text += u" WHERE Documents.rowid > :after AND Documents.rowid <= :last"_s;
    statement->prepare(text);
    if (stretch) {
        statement->bindValue(":after", stretch->first);
        statement->bindValue(":last", stretch->second);
    }
    if (statement->exec())
        statement->next();
    return statement;
}

std::unique_ptr<SqliteSearchIndex::SearchIterator> SqliteSearchIndex::search(
    const SearchParser::OrQuery &query)
{
    // A search is the indexing thread's next task: nothing written before it stays uncommitted.
    commitPendingChanges();
    auto statement = std::make_unique<SqlQuery>(database());
    const QString matchText = ftsSearchQuery(query);
    if (matchText.isEmpty()) {
        // A clause of exclusions alone has no MATCH form: every row is read and verified.
        statement->prepare(u"SELECT id, fieldNames, fieldOffsets, '', content, Documents.docid "
                           "FROM Documents JOIN DocumentFullText ON Documents.docid = "
                           "DocumentFullText.docid"_s);
    } else if (needsVerification(termChecks(query), verifiesAnyField(query))) {
        // offsets() tokenizes the whole row again: it is asked for only once a row has passed
        // verification, since with a common word most rows fail it.
        statement->prepare(u"SELECT id, fieldNames, fieldOffsets, '', content, Documents.docid "
                           "FROM Documents JOIN DocumentFullText ON Documents.docid = "
                           "DocumentFullText.docid WHERE content MATCH :query"_s);
        statement->bindValue(":query", matchText);
    } else {
        statement->prepare(u"SELECT id, fieldNames, fieldOffsets, OFFSETS(DocumentFullText), "
                           "content, Documents.docid FROM Documents JOIN DocumentFullText ON "
                           "Documents.docid = DocumentFullText.docid WHERE content MATCH :query"_s);
        statement->bindValue(":query", matchText);
    }
    // Standing on the first row lets isFinished() tell the end before a batch comes back empty.
    if (!query.clauses.isEmpty() && statement->exec())
        statement->next();
    std::unique_ptr<SearchIterator> iterator(new SearchIterator(this, std::move(statement), query));
    iterator->m_offsetsLater
        = !matchText.isEmpty() && needsVerification(termChecks(query), verifiesAnyField(query));
    iterator->noteFailure();
    return iterator;
}

std::unique_ptr<SqlQuery> SqliteSearchIndex::matchWithOffsets(
    const QString &matchText, qint64 afterDocid)
{
    auto statement = std::make_unique<SqlQuery>(database());
    statement->prepare(u"SELECT id, fieldNames, fieldOffsets, OFFSETS(DocumentFullText), "
                       "content, Documents.docid FROM Documents JOIN DocumentFullText ON "
                       "Documents.docid = DocumentFullText.docid WHERE content MATCH :query "
                       "AND DocumentFullText.docid > :after"_s);
    statement->bindValue(":query", matchText);
    statement->bindValue(":after", afterDocid);
    if (statement->exec())
        statement->next();
    return statement;
}

QHash<qint64, QVector<int>> SqliteSearchIndex::matchOffsets(
    const QString &matchText, const QVector<qint64> &docids)
{
    QHash<qint64, QVector<int>> offsets;
    if (docids.isEmpty())
        return offsets;
    QStringList numbers;
    numbers.reserve(docids.size());
    for (const qint64 docid : docids)
        numbers.append(QString::number(docid));
    // The MATCH runs again over the candidates, but offsets() only for the rows of the list.
    SqlQuery query(database());
    query.prepare(u"SELECT docid, OFFSETS(DocumentFullText) FROM DocumentFullText WHERE content "
                  "MATCH :query AND docid IN (%1)"_s.arg(numbers.join(u',')));
    query.bindValue(":query", matchText);
    if (!query.exec())
        return offsets;
    while (query.next()) {
        offsets.insert(query.value(0).toLongLong(),
            SqliteFtsUtils::splitNumberList(query.value(1).toString()));
    }
    return offsets;
}

QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::getResults(
    SqlQuery *query, int n, const SearchParser::OrQuery &orQuery)
{
    const bool offsetsLater = !ftsSearchQuery(orQuery).isEmpty()
        && needsVerification(termChecks(orQuery), verifiesAnyField(orQuery));
    ReadStatistics statistics;
    return readResults(query, n, orQuery, offsetsLater, nullptr, &statistics);
}

QVector<SqliteSearchIndex::DocumentMatch> SqliteSearchIndex::readResults(SqlQuery *query, int n,
    const SearchParser::OrQuery &orQuery, bool offsetsLater,
    const QHash<QString, int> *fieldWeights, ReadStatistics *statistics)
{
    // With one clause MATCH decided its terms without field; with several, a row found by
    // one clause must not pass another clause's field checks on that clause's word alone.
    const bool verifyAnyField = verifiesAnyField(orQuery);
    const QVector<ClauseChecks> clauses = termChecks(orQuery);
    const QString matchText = offsetsLater ? ftsSearchQuery(orQuery) : QString();
    const QVector<TermCheck> terms = fieldWeights ? includedTerms(clauses) : QVector<TermCheck>();
    QVector<DocumentMatch> matches;
    QVector<DocumentContent> contents;
    QVector<qint64> docids;
    QHash<QByteArray, FieldNameList> ownLists;
    QHash<QByteArray, FieldNameList> *lists
        = statistics->fieldNameLists ? statistics->fieldNameLists : &ownLists;
    // A result of most of the library reads most rows' text: where the terms allow it, a row's
    // best field is found in its text decoded into one string kept from row to row, its field
    // lists and offsets read in place.
    const std::optional<RowTextTerms> rowTerms = fieldWeights
        ? rowTextTerms(terms, needsVerification(clauses, verifyAnyField))
        : std::nullopt;
    QVarLengthArray<int, 32> offsets;
    QString rowText;
    while (matches.size() < n && query->hasResult()) {
        if (statistics->matchedDocids) {
            const qint64 docid = query->int64Value(5);
            const std::vector<bool> &matched = *statistics->matchedDocids;
            if (docid < 0 || size_t(docid) >= matched.size() || !matched[size_t(docid)]) {
                query->next();
                continue;
            }
        }
        const FieldNameList &fieldList = fieldNameList(query->utf8Text(1), fieldWeights, lists);
        if (rowTerms) {
            const QByteArrayView offsetsText = query->utf8Text(2);
            const QByteArrayView text = query->utf8Text(4);
            const int fieldNames = int(fieldList.names.size());
            int field = -1;
            bool read
                = !offsetsText.isNull() && !text.isNull() && readNumberList(offsetsText, &offsets);
            if (read
                && !bestFieldOfAsciiRow(
                    text, offsets, fieldNames, *rowTerms, fieldList.byWeight, &field)
                && !bestFieldOfUtf8Row(
                    text, offsets, fieldNames, *rowTerms, fieldList.byWeight, &rowText, &field)) {
                read = readRowText(text, &rowText);
                if (read)
                    field = bestFieldOfRow(
                        rowText, offsets, fieldNames, *rowTerms, fieldList.byWeight);
            }
            if (read) {
                // The key as value() reads it, without a variant made for it.
                const QByteArrayView id = query->utf8Text(0);
                DocumentMatch match { id.isNull() ? query->value(0).toString() : utf8String(id),
                    {} };
                if (field >= 0)
                    match.fieldMatches.append(FieldMatch { fieldList.names.at(field), {}, {} });
                statistics->lastDocid = query->int64Value(5);
                ++statistics->rowsRead;
                query->next();
                matches.append(std::move(match));
                continue;
            }
        }
        DocumentContent content;
        const QString id = query->value(0).toString();
        content.fieldNames = fieldList.names;
        const QVector<int> byWeight = fieldList.byWeight;
        content.fieldOffsets = SqliteFtsUtils::splitNumberList(query->value(2).toString());
        const QString offsetText = query->value(3).toString();
        content.content = query->value(4).toString();
        const qint64 docid = query->value(5).toLongLong();
        query->next();
        ++statistics->rowsRead;
        statistics->lastDocid = docid;

        if (!matchAnyClause(clauses, content, verifyAnyField))
            continue;
        if (fieldWeights) {
            DocumentMatch match { id, {} };
            const int field = bestField(content, terms, byWeight);
            if (field >= 0)
                match.fieldMatches.append(FieldMatch { content.fieldNames.at(field), {}, {} });
            matches.append(match);
            continue;
        }
        if (offsetsLater) {
            matches.append(DocumentMatch { id, {} });
            contents.append(content);
            docids.append(docid);
            continue;
        }
        matches.append(DocumentMatch {
            id, toFieldMatches(content, SqliteFtsUtils::splitNumberList(offsetText)) });
    }
    if (offsetsLater) {
        const QHash<qint64, QVector<int>> offsets = matchOffsets(matchText, docids);
        for (qsizetype i = 0; i < matches.size(); ++i)
            matches[i].fieldMatches = toFieldMatches(contents.at(i), offsets.value(docids.at(i)));
    }
    return matches;
}

QString SqliteSearchIndex::ftsSearchFieldQuery(const SearchParser::FieldQuery &query)
{
    if (SearchParser::stripQueryOperators(query.value).trimmed().isEmpty())
        return {};
    if (query.include)
        return SqliteFtsUtils::quotedTerm(query.value);
    // MATCH would also exclude a row whose fields hold a phrase's words across their boundary.
    if (query.field.isEmpty() && termWords(query.value).size() <= 1)
        return u"NOT "_s + SqliteFtsUtils::quotedTerm(query.value);
    return {};
}

QString SqliteSearchIndex::ftsSearchAndQuery(const SearchParser::AndQuery &query)
{
    return clauseMatchText(query);
}

QString SqliteSearchIndex::ftsSearchQuery(const SearchParser::OrQuery &query)
{
    QString text;
    if (query.clauses.size() == 1) {
        text = clauseMatchText(query.clauses.first());
    } else {
        QStringList clauses;
        for (const SearchParser::AndQuery &clause : query.clauses) {
            const QString clauseText = clauseMatchText(clause);
            // One clause that MATCH cannot express makes the whole query a scan.
            if (clauseText.isEmpty())
                return {};
            clauses.append(u'(' + clauseText + u')');
        }
        text = clauses.join(u" OR "_s);
    }
    // So does an expression deeper than the engine takes: refused, it would find nothing.
    return SqliteFtsUtils::isExpressionTooDeep(text) ? QString() : text;
}

QVector<SqliteSearchIndex::FieldMatch> SqliteSearchIndex::toFieldMatches(
    const DocumentContent &content, const QVector<int> &offsets)
{
    QVector<FieldMatch> fieldMatches;
    if (content.fieldOffsets.isEmpty())
        return fieldMatches;
    // The start and the end of each match as byte positions, turned into characters in one
    // walk over the row.
    QVector<int> bytePositions;
    bytePositions.reserve(offsets.size() / 2);
    for (int i = 0; i + 3 < offsets.size(); i += 4) {
        bytePositions.append(offsets.at(i + 2));
        bytePositions.append(offsets.at(i + 2) + offsets.at(i + 3));
    }
    const QVector<int> positions
        = SqliteFtsUtils::utf8ToUtf16Positions(content.content, bytePositions);
    QVector<MatchOffset> records;
    records.reserve(offsets.size() / 4);
    for (int i = 0; i + 3 < offsets.size(); i += 4) {
        const int start = positions.at(i / 2);
        const int end = positions.at(i / 2 + 1);
        const int field = std::max(indexOfAtLeast(content.fieldOffsets, start) - 1, 0);
        records.append(MatchOffset { offsets.at(i), field, offsets.at(i + 1), start, end - start });
    }
    std::sort(records.begin(), records.end(), termMatchLessThan);

    for (int first = 0; first < records.size();) {
        const int field = records.at(first).field;
        int last = first;
        while (last < records.size() && records.at(last).field == field)
            ++last;
        int fieldStart = 0;
        int fieldEnd = 0;
        getFieldStartEnd(content, field, &fieldStart, &fieldEnd);
        QVector<Snippet::Match> matches;
        matches.reserve(last - first);
        for (int i = first; i < last; ++i) {
            matches.append(
                Snippet::Match { records.at(i).length, records.at(i).start - fieldStart, 0 });
        }
        if (field < content.fieldNames.size()) {
            const QString text = content.content.mid(fieldStart, fieldEnd - fieldStart);
            fieldMatches.append(FieldMatch {
                content.fieldNames.at(field), text, Snippet::createSnippet(text, matches) });
        }
        first = last;
    }
    return fieldMatches;
}

bool SqliteSearchIndex::matchOrQuery(
    const SearchParser::OrQuery &query, const QVector<FieldMatch> &, const DocumentContent &content)
{
    return matchAnyClause(termChecks(query), content, verifiesAnyField(query));
}

bool SqliteSearchIndex::matchAndQuery(const SearchParser::AndQuery &query,
    const QVector<FieldMatch> &, const DocumentContent &content)
{
    ClauseChecks checks;
    for (const SearchParser::FieldQuery &fieldQuery : query.fieldQueries)
        checks.append(termCheck(fieldQuery));
    return matchClause(checks, content, false);
}

bool SqliteSearchIndex::matchFieldQuery(const SearchParser::FieldQuery &query,
    const QVector<FieldMatch> &, const DocumentContent &content)
{
    return matchField(termCheck(query), content, false);
}

QVector<SqliteSearchIndex::FieldMatch> SqliteSearchIndex::findFieldMatches(
    const DocumentContent &content, const SearchParser::OrQuery &query)
{
    QVector<FieldMatch> fieldMatches;
    const QVector<TermCheck> terms = includedTerms(termChecks(query));
    if (terms.isEmpty())
        return fieldMatches;
    const int fields
        = int(std::min<qsizetype>(content.fieldOffsets.size(), content.fieldNames.size()));
    WordSpans words;
    for (int field = 0; field < fields; ++field) {
        int start = 0;
        int end = 0;
        getFieldStartEnd(content, field, &start, &end);
        const QString text = content.content.mid(start, end - start);
        collectWords(text, &words);
        QVector<Snippet::Match> matches;
        for (const TermCheck &term : terms) {
            for (qsizetype first = 0; first < words.size(); ++first) {
                if (!termAt(text, words, first, term))
                    continue;
                // Each word of a phrase is a match of its own, as offsets() reports them.
                for (qsizetype i = 0; i < term.words.size(); ++i) {
                    const WordSpan &word = words.at(first + i);
                    matches.append(
                        Snippet::Match { int(word.end - word.start), int(word.start), 0 });
                }
            }
        }
        if (matches.isEmpty())
            continue;
        std::sort(matches.begin(), matches.end(),
            [](const Snippet::Match &left, const Snippet::Match &right) {
                return left.start < right.start;
            });
        fieldMatches.append(FieldMatch {
            content.fieldNames.at(field), text, Snippet::createSnippet(text, matches) });
    }
    return fieldMatches;
}

QStringList SqliteSearchIndex::searchWords(const QString &text)
{
    return foldedWords(text);
}

SqliteSearchIndex::FieldTermCheck SqliteSearchIndex::fieldTermCheck(const QString &termValue)
{
    const TermCheck check = termCheck(SearchParser::FieldQuery { {}, termValue, true });
    return FieldTermCheck { check.words, check.prefix };
}

bool SqliteSearchIndex::fieldTextHolds(const QString &fieldText, const FieldTermCheck &check)
{
    return wordsMatch(fieldText, check.words, check.prefix);
}

SqliteSearchIndex::DocumentContent SqliteSearchIndex::rowContent(const IndexDocument &document)
{
    QString fieldNames;
    QString fieldOffsets;
    DocumentContent content;
    createRowContent(document, fieldNames, fieldOffsets, content.content);
    if (!fieldNames.isEmpty())
        content.fieldNames = fieldNames.split(u' ');
    content.fieldOffsets = SqliteFtsUtils::splitNumberList(fieldOffsets);
    return content;
}

QString SqliteSearchIndex::getFieldContent(const DocumentContent &content, const QString &fieldName)
{
    const int field = int(content.fieldNames.indexOf(fieldName));
    if (field < 0 || field >= content.fieldOffsets.size())
        return {};
    int start = 0;
    int end = 0;
    getFieldStartEnd(content, field, &start, &end);
    return content.content.mid(start, end - start);
}

void SqliteSearchIndex::createRowContent(
    const IndexDocument &document, QString &fieldNames, QString &fieldOffsets, QString &content)
{
    fieldNames.clear();
    fieldOffsets.clear();
    content.clear();
    for (const Field &field : document.fields) {
        if (field.name.isEmpty()) {
            qCWarning(lcTextExtraction) << "Ignoring empty field name";
            continue;
        }
        if (field.name.contains(u' ')) {
            qCWarning(lcTextExtraction).noquote()
                << u"Field names may not contain spaces: \"%1\""_s.arg(field.name);
            continue;
        }
        if (field.text.isEmpty())
            continue;
        if (!fieldNames.isEmpty())
            fieldNames += u' ';
        fieldNames += field.name;
        if (!fieldOffsets.isEmpty())
            fieldOffsets += u' ';
        fieldOffsets += QString::number(content.size());
        if (!content.isEmpty())
            content += u' ';
        content += SqliteFtsUtils::indexableText(field.text);
    }
}
