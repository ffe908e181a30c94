/*
 * Turns text into tokens that carry layout flags, a format and a relative size. tokenize() drives
 * the work: readToken() skips white space and cuts one token, by matchRegExToken() or else as a
 * run of one character class, and the loop turns the skipped white space into line, paragraph and
 * attachment flags. Sizes are gathered beside the tokens and scaled once all are known.
 * tokenLines() then groups tokens by their NewLine flags, and stripTagTokens() takes label tags
 * out, handing their layout on to neighbouring tokens.
 */
#include "Tokenizer.h"

#include <quillery/CheckedSubjects.h>
#include <textExtraction/FormatStream.h>

#include <QHash>
#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct SpecialTokenPatterns
{
    // Matched anchored at the token's first character; the word boundary of the e-mail pattern
    // still sees the character before it.
    QRegularExpression tag { u"<[a-z/ '=0-9]+>"_s };
    QRegularExpression webAddress {
        u"(www\\.(?!\\.)|[a-z][a-z0-9+.-]*://)[^\\s<>'\"]+[^!,\\.\\s<>'\"\\]]"_s,
        QRegularExpression::UseUnicodePropertiesOption
    };
    QRegularExpression email { u"\\b(\\w|\\.|-)+@(\\w|\\.|-)+\\.\\w+\\b"_s,
        QRegularExpression::UseUnicodePropertiesOption };
};

const SpecialTokenPatterns &patterns()
{
    // Compiled on first use and shared by all calls; C++ initialises a local static once even when
    // several threads arrive together.
    static const SpecialTokenPatterns instance;
    return instance;
}

int anchoredMatchEnd(const QRegularExpression &pattern, const QString &text, int position)
{
    const QRegularExpressionMatch match
        = pattern.match(text, position, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption | CheckedSubjects::matchOptions(text));
    // capturedEnd() counts from the start of the text, not from position, so it serves directly as
    // the token's end.
    return match.hasMatch() ? int(match.capturedEnd()) : -1;
}

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// Cheap tests that the two address patterns need before they can match; most words fail them.
bool mayStartWebAddress(const QString &text, int position)
{
    if (!isAsciiLower(text.at(position)))
        return false;
    if (QStringView(text).mid(position).startsWith(u"www."))
        return true;
    int i = position + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!(isAsciiLower(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-'))
            break;
        ++i;
    }
    return QStringView(text).mid(i).startsWith(u"://");
}

bool isEmailNameChar(QChar c)
{
    // A superset of what the pattern's \w, "." and "-" admit.
    return c.isLetterOrNumber() || c.isMark() || c.category() == QChar::Punctuation_Connector
        || c == u'.' || c == u'-';
}

bool mayStartEmail(const QString &text, int position)
{
    int i = position;
    while (i < text.size() && isEmailNameChar(text.at(i)))
        ++i;
    // At least one name character must come before the "@": "a.b@c" stops at index 3 and passes, a
    // lone "@" does not.
    return i > position && i < text.size() && text.at(i) == u'@';
}

} // namespace

Tokenizer::~Tokenizer() = default;

int Tokenizer::charType(QChar c) const
{
    if (c.isSpace())
        return SpaceChar;
    // A mark is an accent of the letter before it, given apart ("n" U+0326).
    if (c.isLetterOrNumber() || c.isMark() || c == u'-')
        return WordChar;
    // Unicode counts angle brackets as mathematical symbols, so without classes of their own they
    // would run together with "=" or "+".
    if (c == u'<')
        return OpeningAngleChar;
    if (c == u'>')
        return ClosingAngleChar;
    if (c.isPunct())
        return PunctuationChar;
    return OtherChar;
}

int Tokenizer::matchRegExToken(const QString &text, int position) const
{
    if (position < 0 || position >= text.size())
        return -1;
    if (text.at(position) == u'<') {
        const int end = anchoredMatchEnd(patterns().tag, text, position);
        if (end >= 0)
            return end;
    }
    if (mayStartWebAddress(text, position)) {
        const int end = anchoredMatchEnd(patterns().webAddress, text, position);
        if (end >= 0)
            return end;
    }
    if (mayStartEmail(text, position)) {
        const int end = anchoredMatchEnd(patterns().email, text, position);
        if (end >= 0)
            return end;
    }
    return -1;
}

// Adds to *lineFeeds without clearing it; readToken() sets it to zero first. Only "\n" counts, so
// CR LF is one line feed.
int Tokenizer::skipWhiteSpace(const QString &text, int position, int *lineFeeds) const
{
    while (position < text.size() && text.at(position).isSpace()) {
        if (text.at(position) == u'\n')
            ++*lineFeeds;
        ++position;
    }
    return position;
}

Token Tokenizer::readToken(const QString &text, int *position, int *lineFeeds) const
{
    *lineFeeds = 0;
    int start = skipWhiteSpace(text, *position, lineFeeds);
    if (start >= text.size()) {
        *position = text.size();
        return Token();
    }
    int end = matchRegExToken(text, start);
    if (end < 0) {
        const int type = charType(text.at(start));
        // The run takes at least one character, so reading always advances. "pH=7" gives "pH", "="
        // and "7". Addresses and tags are tried only at a token's start, not inside a run.
        end = start + 1;
        while (end < text.size() && charType(text.at(end)) == type)
            ++end;
    }
    Token token;
    token.text = text.mid(start, end - start);
    *position = end;
    return token;
}

bool Tokenizer::parseFormattingTag(
    const Token &token, QFlags<Token::FormatFlag> *format, int *size) const
{
    const QString &text = token.text;
    if (text == "<b>"_L1)
        format->setFlag(Token::Bold, true);
    else if (text == "</b>"_L1)
        format->setFlag(Token::Bold, false);
    else if (text == "<i>"_L1)
        format->setFlag(Token::Italic, true);
    else if (text == "</i>"_L1)
        format->setFlag(Token::Italic, false);
    else if (text == "<u>"_L1)
        format->setFlag(Token::Underlined, true);
    else if (text == "</u>"_L1)
        format->setFlag(Token::Underlined, false);
    else if (text.startsWith("<size"_L1)) {
        static const QRegularExpression digits(u"\\d+"_s);
        const QRegularExpressionMatch match = digits.match(text);
        // A size tag without digits, or with a number too large for int, leaves *size as it was
        // but still counts as a formatting tag.
        if (match.hasMatch()) {
            bool ok = false;
            const int value = match.captured().toInt(&ok);
            if (ok)
                *size = value;
        }
    } else if (text == "</size>"_L1)
        *size = 0;
    else
        return false;
    return true;
}

QVector<Token> Tokenizer::tokenize(const QString &text, FormatStream *formats) const
{
    QVector<Token> tokens;
    QVector<int> sizes;
    QFlags<Token::FormatFlag> currentFormat;
    int currentSize = 0;
    int pendingLineFeeds = 0;
    // White space before the token or before the formatting tags dropped in front of it.
    bool pendingSpace = false;
    int position = 0;

    while (position < text.size()) {
        int lineFeeds = 0;
        const int before = position;
        Token token = readToken(text, &position, &lineFeeds);
        // Added up rather than assigned, because a dropped formatting tag skips the reset at the
        // loop's end. In "a\n<b>\nb" without format runs, the feeds on both sides of the tag make
        // 2, so "b" opens a paragraph.
        pendingLineFeeds += lineFeeds;
        // Only white space was left; a token that was cut has at least one character and so is not
        // null.
        if (token.text.isNull())
            break;
        // The token ends at position, so its start lies behind the old position only if white
        // space was skipped.
        pendingSpace = pendingSpace || position - token.text.size() > before;

        int size = 0;
        if (formats) {
            // The token's own last character: the text extractor gives the blank in front of a
            // word that opens a new run to that run, and no run covers the end of the text.
            const FormatStream::Format format = formats->formatAt(position - 1);
            token.format = QFlags<Token::FormatFlag>::fromInt(
                format.style & (Token::Bold | Token::Italic | Token::Underlined));
            size = format.fontSize;
        } else {
            // Inline tags set the style only when there are no format runs. Label tags such as
            // "<title>" are refused by parseFormattingTag() and stay as tokens for
            // stripTagTokens().
            if (token.text.startsWith(u'<') && token.text.endsWith(u'>')
                && parseFormattingTag(token, &currentFormat, &currentSize))
                continue;
            token.format = currentFormat;
            size = currentSize;
        }
        // Runs once for each token appended below, which keeps sizes and tokens parallel; dropped
        // tags have left the iteration by now.
        sizes.append(size);

        if (pendingLineFeeds == 0) {
            token.layout = Token::SameLine | Token::SameParagraph;
        } else {
            token.layout = Token::NewLine;
            // A line's end shows only when the next line's first token arrives, so the flag is set
            // on the token before.
            if (!tokens.isEmpty())
                tokens.last().layout |= Token::LineEnd;
            if (pendingLineFeeds == 1) {
                token.layout |= Token::SameParagraph;
            } else {
                token.layout |= Token::NewParagraph;
                if (tokens.size() >= 2)
                    tokens.last().layout |= Token::ParagraphEnd;
            }
        }
        // Attached means no white space in front: in "end." the full stop is attached to "end".
        // The first token has nothing to attach to.
        if (!pendingSpace && !tokens.isEmpty())
            token.layout |= Token::Attached;
        tokens.append(token);
        pendingLineFeeds = 0;
        pendingSpace = false;
    }

    // No later token will mark the end of the last line.
    if (!tokens.isEmpty())
        tokens.last().layout |= Token::LineEnd;
    if (!sizes.isEmpty())
        setRelativeFromAbsoluteSize(&tokens, sizes);
    return tokens;
}

// Maps the most frequent size to 0.5, larger sizes up to 1 and smaller ones down to 0, each side
// on its own scale. For 10, 10, 10, 8 and 18 the mode is 10: 18 gives 8 / 8 * 0.5 + 0.5 = 1, and 8
// gives -2 / 2 * 0.5 + 0.5 = 0.
void Tokenizer::setRelativeFromAbsoluteSize(QVector<Token> *tokens, const QVector<int> &sizes) const
{
    QHash<int, int> counts;
    int largest = 0;
    int smallest = std::numeric_limits<int>::max();
    for (int size : sizes) {
        ++counts[size];
        largest = std::max(largest, size);
        smallest = std::min(smallest, size);
    }
    int mode = 0;
    int modeCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // QHash iterates in no fixed order, so equal counts are settled for the smaller size to
        // keep the result repeatable.
        if (it.value() > modeCount || (it.value() == modeCount && it.key() < mode)) {
            mode = it.key();
            modeCount = it.value();
        }
    }
    float upper = float(largest - mode);
    float lower = float(mode - smallest);
    // Sizes are whole numbers, so the floor matters only for a difference of 0. It keeps equal
    // sizes from dividing 0 by 0; they get 0.5.
    if (!(upper > 0.1f))
        upper = 0.1f;
    if (!(lower > 0.1f))
        lower = 0.1f;

    const int count = std::min<int>(tokens->size(), sizes.size());
    for (int i = 0; i < count; ++i) {
        const int size = sizes.at(i);
        const float divisor = size < mode ? lower : upper;
        (*tokens)[i].relativeSize = float(size - mode) / divisor * 0.5f + 0.5f;
    }
}

QVector<TokenLine> Tokenizer::tokenLines(const QVector<Token> &tokens) const
{
    QVector<TokenLine> lines;
    int start = 0;
    for (int i = 1; i < tokens.size(); ++i) {
        if (tokens.at(i).layout & Token::NewLine) {
            lines.append(TokenLine(tokens, start, i - 1));
            start = i;
        }
    }
    if (!tokens.isEmpty())
        lines.append(TokenLine(tokens, start, tokens.size() - 1));
    return lines;
}

// Ranges index the stripped sequence: i - removed is the number of tokens kept so far. For
// "<title>", "A", "B", "</title>" the range starts at 0 - 0 = 0 and ends at 3 - 1 = 2, one past
// "B".
QVector<TaggedTokenRange> Tokenizer::stripTagTokens(QVector<Token> *tokens) const
{
    QVector<Token> output;
    output.reserve(tokens->size());
    QVector<TaggedTokenRange> open;
    QVector<TaggedTokenRange> closed;
    int removed = 0;
    bool pendingNewLine = false;
    // A token after a tag is attached to the token before the tag only when the tag was too.
    bool pendingSpace = false;

    for (int i = 0; i < tokens->size(); ++i) {
        const Token &token = tokens->at(i);
        if (!(token.text.startsWith(u'<') && token.text.endsWith(u'>'))) {
            output.append(token);
            // The line start of a removed tag passes to the next kept token; otherwise
            // tokenLines() would join two lines.
            if (pendingNewLine) {
                output.last().layout |= Token::NewLine;
                pendingNewLine = false;
            }
            if (pendingSpace || output.size() == 1)
                output.last().layout &= ~Token::Attached;
            pendingSpace = false;
            continue;
        }
        if (token.layout & Token::NewLine)
            pendingNewLine = true;
        if (!(token.layout & Token::Attached))
            pendingSpace = true;
        // Likewise a tag that closed its line hands LineEnd back to the last kept token.
        if ((token.layout & Token::LineEnd) && !output.isEmpty())
            output.last().layout |= Token::LineEnd;

        QString name;
        for (QChar c : token.text) {
            if (c.isLetter())
                name.append(c);
        }
        if (token.text.contains(u'/')) {
            // A closing tag ends the range opened last, without comparing names; with no range
            // open it is just removed.
            if (!open.isEmpty()) {
                TaggedTokenRange range = open.takeLast();
                range.end = i - removed;
                closed.append(range);
            }
        } else {
            open.append(TaggedTokenRange { i - removed, -1, name });
        }
        // Counted only after the tag's own index was used, so that index is the place of the next
        // kept token.
        ++removed;
    }
    *tokens = output;
    return closed;
}
