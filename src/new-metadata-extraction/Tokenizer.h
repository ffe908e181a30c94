#pragma once

#include "TaggedTokenRange.h"
#include "Token.h"
#include "TokenLine.h"

#include <QVector>

class FormatStream;

// Cuts the plain text of a document's first pages into tokens and lines. Styles and sizes come
// from the extractor's format runs, or without them from inline tags (<b>, </i>, <size 12>, ...).
// Stateless: one instance may serve several threads.
class Tokenizer
{
public:
    enum CharType {
        WordChar = 0, // letters, digits and "-"
        PunctuationChar = 1,
        SpaceChar = 2,
        OpeningAngleChar = 3,
        ClosingAngleChar = 4,
        OtherChar = 5,
    };

    virtual ~Tokenizer();

    // formats may be null.
    virtual QVector<Token> tokenize(const QString &text, FormatStream *formats) const;
    // A new line at token 0 and at every token that carries NewLine.
    QVector<TokenLine> tokenLines(const QVector<Token> &tokens) const;
    // Removes the tag tokens ("<title>", "</author>", ...) and returns the token ranges of the
    // label tags in the order they closed; tags left open are dropped.
    QVector<TaggedTokenRange> stripTagTokens(QVector<Token> *tokens) const;

    // Reads the token after *position, moving *position behind it; *lineFeeds counts the line
    // feeds skipped before it. A null text at the end of the text.
    Token readToken(const QString &text, int *position, int *lineFeeds) const;
    // The end of a tag, web address or e-mail address that starts at position, or -1.
    int matchRegExToken(const QString &text, int position) const;
    int charType(QChar c) const;
    int skipWhiteSpace(const QString &text, int position, int *lineFeeds) const;
    // Applies a formatting tag to the current style and size; false for any other token.
    bool parseFormattingTag(const Token &token, QFlags<Token::FormatFlag> *format, int *size) const;
    // sizes: one absolute size per token.
    void setRelativeFromAbsoluteSize(QVector<Token> *tokens, const QVector<int> &sizes) const;
};
