#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class SqliteDatabase;
class SqlQuery;

// What both full-text indexes share: conversion of the engine's UTF-8 byte offsets, its number
// lists, the quoting of terms for MATCH, and a tokenizer run outside any table.
namespace SqliteFtsUtils {

inline constexpr char16_t STANDARD_TOKENIZER[] = u"unicode61";

enum TokenizeResult {
    SourceText = 0, // each token as the stretch of the input it came from
    NormalizedTokens = 1, // each token as the tokenizer folds it
};

// The UTF-16 position just after the code point in which byte position utf8Pos falls; 0 for
// utf8Pos <= 0, the text's length past its end.
int utf8ToUtf16Pos(const QString &text, int utf8Pos);
// utf8ToUtf16Pos of each byte position, in the order given, in one walk over the text.
QVector<int> utf8ToUtf16Positions(const QString &text, const QVector<int> &utf8Positions);
int utf8Bytes(unsigned int codePoint);
// Text as the engine can hold it: the engine ends a text at a zero and reads half of a
// surrogate pair together with what follows it, so a zero becomes a blank and half a pair
// U+FFFD. Each unit stays in its place, so positions in the text keep their meaning.
QString indexableText(const QString &text);
// Blank-separated decimal numbers; a part that is no number reads as 0.
QVector<int> splitNumberList(const QString &text);

// The combining marks the unicode61 tokenizer reads as part of a word, and drops: the common
// Latin accents. It parts words at every other mark (an Arabic vowel, an Indic virama, a Latin
// mark below such as U+0318), as it does at punctuation.
bool isWordDiacritic(char32_t c);

// One term as an FTS phrase that the MATCH grammar cannot read as an operator: `"` inside it
// are dropped (the tokenizer drops them anyway), and a trailing "*" becomes a prefix search
// inside the quotes. A phrase typed in quotes stays one phrase; an empty term gives "".
// Whether a typed term asks for its last word as a prefix: a star ends it, before blanks and the
// marks that only part words.
bool isPrefixTerm(const QString &term);
QString quotedTerm(const QString &term);
// The included phrases of a clause, then its excluded ones: "a" "b" NOT "c", or with several
// exclusions "a" NOT ("c" OR "d"), since the engine refuses a chain of twelve NOTs. Empty
// without an included phrase: NOT needs a left side.
QString clauseText(const QStringList &included, const QStringList &excluded);

// Whether the engine refuses the MATCH text as an expression deeper than it holds (it balances
// runs of AND and OR, and takes twelve levels): a long query of exclusions and alternatives.
// Asked of the engine on a private in-memory table, and only of a text of more than twelve
// phrases, which no fewer can reach.
bool isExpressionTooDeep(const QString &matchText);

// Why a read of an index failed, for the user: empty when it did not, and when only the MATCH
// text was refused (the query then finds nothing; the index itself is sound).
QString readFailure(const SqlQuery &query);

// The database is not used: the tokenizer runs on a private in-memory connection.
// Empty on failure, with a warning.
QStringList tokenizeString(SqliteDatabase *database, const QString &tokenizerName,
    const QString &text, SqliteFtsUtils::TokenizeResult result);

} // namespace SqliteFtsUtils
