#include "SqliteFtsUtils.h"

#include "SqliteTokenizer.h"
#include "logging.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SqliteFtsUtils {

int utf8ToUtf16Pos(const QString &text, int utf8Pos)
{
    if (text.isEmpty() || utf8Pos <= 0)
        return 0;
    const int length = int(text.size());
    int bytes = 0;
    for (int i = 0; i < length; ++i) {
        char32_t codePoint = text.at(i).unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < length
            && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        bytes += utf8Bytes(codePoint);
        if (bytes >= utf8Pos)
            return i + 1;
    }
    return length;
}

QVector<int> utf8ToUtf16Positions(const QString &text, const QVector<int> &utf8Positions)
{
    QVector<int> order(utf8Positions.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return utf8Positions.at(a) < utf8Positions.at(b); });
    QVector<int> positions(utf8Positions.size());
    const int length = int(text.size());
    // The characters before next make up bytes bytes.
    int next = 0;
    int bytes = 0;
    for (const int index : std::as_const(order)) {
        const int utf8Pos = utf8Positions.at(index);
        if (text.isEmpty() || utf8Pos <= 0) {
            positions[index] = 0;
            continue;
        }
        // A position is reached by the code point that takes the count to it or past it; the
        // walk stops there, so a later, larger position goes on from the same point.
        while (bytes < utf8Pos && next < length) {
            char32_t codePoint = text.at(next).unicode();
            if (QChar::isHighSurrogate(codePoint) && next + 1 < length
                && text.at(next + 1).isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(text.at(next), text.at(next + 1));
                ++next;
            }
            ++next;
            bytes += utf8Bytes(codePoint);
        }
        positions[index] = bytes >= utf8Pos ? next : length;
    }
    return positions;
}

int utf8Bytes(unsigned int codePoint)
{
    if (codePoint <= 0x7F)
        return 1;
    if (codePoint <= 0x7FF)
        return 2;
    if (codePoint <= 0xFFFF)
        return 3;
    if (codePoint <= 0x1FFFFF)
        return 4;
    if (codePoint <= 0x3FFFFFF)
        return 5;
    if (codePoint <= 0x7FFFFFFF)
        return 6;
    return 0;
}

QString indexableText(const QString &text)
{
    const qsizetype size = text.size();
    const auto fits = [&](qsizetype i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate())
            return i + 1 < size && text.at(i + 1).isLowSurrogate();
        if (c.isLowSurrogate())
            return i > 0 && text.at(i - 1).isHighSurrogate();
        return !c.isNull();
    };
    qsizetype i = 0;
    while (i < size && fits(i))
        ++i;
    if (i == size)
        return text;
    QString result = text;
    for (; i < size; ++i) {
        if (!fits(i))
            result[i] = text.at(i).isNull() ? QChar(u' ') : QChar(QChar::ReplacementCharacter);
    }
    return result;
}

QVector<int> splitNumberList(const QString &text)
{
    // A search reads one list for each row it finds: the parts are read in place, without a
    // string made for each.
    QVector<int> numbers;
    numbers.reserve(text.count(u' ') + 1);
    for (const QStringView part : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
        // Up to 9 digits fit an int; anything else is read as the text's own conversion does.
        if (part.size() <= 9 && std::all_of(part.cbegin(), part.cend(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            })) {
            int number = 0;
            for (const QChar c : part)
                number = number * 10 + (c.unicode() - u'0');
            numbers.append(number);
        } else {
            numbers.append(part.toInt());
        }
    }
    return numbers;
}

bool isWordDiacritic(char32_t c)
{
    constexpr quint32 first = 0x08029fdf; // U+0300 to U+031F
    constexpr quint32 second = 0x000361f8; // U+0320 to U+0331
    if (c < 0x300 || c > 0x331)
        return false;
    return c < 0x320 ? (first >> (c - 0x300)) & 1 : (second >> (c - 0x320)) & 1;
}

namespace {

QString typedWords(const QString &term)
{
    QString words = term;
    words.remove(u'"');
    // Inside a phrase a "^" ties the word after it to the start of the text; typed, it only
    // parts words, as the tokenizer reads it in the text ("x^2").
    words.replace(u'^', u' ');
    // A soft hyphen (pasted from a web page) is inside its word, as the indexes keep it.
    words.remove(QChar(0xAD));
    return words.trimmed();
}

} // namespace

bool isPrefixTerm(const QString &term)
{
    return typedWords(term).endsWith(u'*');
}

QString quotedTerm(const QString &term)
{
    QString words = typedWords(term);
    const bool prefix = words.endsWith(u'*');
    // Inside a phrase a "*" only means something at the end; anywhere else it would split words.
    words.remove(u'*');
    words = words.trimmed();
    // The engine takes a star for a prefix only right after a word's last character: marks
    // typed between them ("lov.*") part no words and are left out, and so are accents that
    // stand alone after them ("lov.\u0325*"), a word the engine folds to nothing.
    const auto inWord = [](QChar c) {
        return c.isLetterOrNumber() || c.isSurrogate()
            || (c.category() == QChar::Mark_NonSpacing && isWordDiacritic(c.unicode()));
    };
    const auto accentsOnAWord = [](const QString &text) {
        qsizetype i = text.size();
        while (i > 0 && text.at(i - 1).category() == QChar::Mark_NonSpacing)
            --i;
        return i == text.size()
            || (i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1).isSurrogate()));
    };
    while (prefix && !words.isEmpty() && (!inWord(words.back()) || !accentsOnAWord(words)))
        words.chop(1);
    if (prefix && !words.isEmpty())
        words += u'*';
    return u'"' + words + u'"';
}

QString clauseText(const QStringList &included, const QStringList &excluded)
{
    if (included.isEmpty())
        return {};
    QString text = included.join(u' ');
    if (excluded.size() == 1)
        text += u" NOT "_s + excluded.first();
    else if (excluded.size() > 1)
        text += u" NOT ("_s + excluded.join(u" OR "_s) + u')';
    return text;
}

bool isExpressionTooDeep(const QString &matchText)
{
    // Each phrase is quoted, with no quotation mark inside: a tree of twelve leaves or fewer
    // is never deeper than the limit.
    if (matchText.count(u'"') <= 2 * 12)
        return false;
    SqliteDatabase database;
    if (!database.open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create)
        || !SqliteUtils::exec(&database,
            u"CREATE VIRTUAL TABLE temp.Probe USING fts4(text, tokenize=%1)"_s.arg(
                QString::fromUtf16(STANDARD_TOKENIZER))))
        return false;
    SqlQuery query(&database);
    if (!query.prepare(u"SELECT docid FROM temp.Probe WHERE text MATCH :query"_s))
        return false;
    query.bindValue(":query", matchText);
    return !query.exec() && database.errorText().contains(u"expression tree is too large"_s);
}

QString readFailure(const SqlQuery &query)
{
    if (!query.hadError()
        || (query.database() && query.database()->errorText().contains(u"malformed MATCH"_s)))
        return QString();
    return SqlQuery::errorString(query.errorType());
}

QStringList tokenizeString(SqliteDatabase *, const QString &tokenizerName, const QString &text,
    SqliteFtsUtils::TokenizeResult result)
{
    SqliteTokenizer tokenizer(tokenizerName);
    return tokenizer.tokens(text, result).value_or(QStringList());
}

} // namespace SqliteFtsUtils
