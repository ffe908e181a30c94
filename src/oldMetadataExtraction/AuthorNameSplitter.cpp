/*
 * Splits an author list into one text per person and supplies small string helpers.
 * Matcher::Parse() works in three passes: it cuts the text at separators, merges neighbouring
 * separators into one with their flags combined, and assembles names according to those flags.
 * SplitAuthors() builds a new Matcher for each call, so calls share no state.
 */
#include "AuthorNameSplitter.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

namespace {

// Single bits, so a merged run keeps all its kinds: ", and " becomes Comma | Blank | And. Zero is
// left for name text.
enum SeparatorFlag : unsigned int {
    Comma = 1,
    Semicolon = 2,
    FullStop = 4,
    Ampersand = 8,
    And = 16,
    EtAl = 32,
    Blank = 64,
    Colon = 128,
};

} // namespace

// Order matters on equal starts: " et al" must stand before " ", or the blank would win and "et
// al" would be read as name text.
Matcher::Matcher()
    : m_separators { { u","_s, Comma }, { u";"_s, Semicolon }, { u"."_s, FullStop },
        { u"&"_s, Ampersand }, { u"and "_s, And }, { u" et al"_s, EtAl }, { u" "_s, Blank },
        { u":"_s, Colon } }
{
}

QStringList Matcher::Parse(const QString &text) const
{
    // "and" joins names only as a word of its own: "Holland J" is one name.
    const auto occurrence = [&text](const HmmToken &separator, qsizetype from) {
        qsizetype at = text.indexOf(separator.text, from, Qt::CaseSensitive);
        while (separator.flags == And && at > 0 && text.at(at - 1).isLetterOrNumber())
            at = text.indexOf(separator.text, at + 1, Qt::CaseSensitive);
        return at;
    };
    // Cutting: the earliest separator wins, the earlier one in the table on equal starts. Each
    // separator's next occurrence is kept until the cut passes it, so a long text is read once
    // for each separator, not once for every piece.
    QVector<qsizetype> next(m_separators.size(), 0);
    for (qsizetype k = 0; k < m_separators.size(); ++k)
        next[k] = occurrence(m_separators.at(k), 0);
    QVector<HmmToken> pieces;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype best = -1;
        const HmmToken *winner = nullptr;
        for (qsizetype k = 0; k < m_separators.size(); ++k) {
            // Refreshes an occurrence that the last cut swallowed, such as the blank at the start
            // of " et al". A value of -1 stays, as no later occurrence can exist.
            if (next.at(k) >= 0 && next.at(k) < pos)
                next[k] = occurrence(m_separators.at(k), pos);
            const qsizetype at = next.at(k);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                winner = &m_separators.at(k);
            }
        }
        if (!winner) {
            pieces.append({ text.mid(pos), 0 });
            break;
        }
        if (best > pos)
            pieces.append({ text.mid(pos, best - pos), 0 });
        pieces.append(*winner);
        pos = best + winner->text.size();
    }

    // Merging runs of separators; those at either end of the text go.
    QVector<HmmToken> merged;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).flags == 0) {
            merged.append(pieces.at(i));
            continue;
        }
        HmmToken separator = pieces.at(i);
        while (i + 1 < pieces.size() && pieces.at(i + 1).flags != 0) {
            ++i;
            separator.text += pieces.at(i).text;
            separator.flags |= pieces.at(i).flags;
        }
        // Dropping the outer separators also takes a final full stop: "Smith J." gives "Smith J".
        if (!merged.isEmpty() && i + 1 < pieces.size())
            merged.append(separator);
    }

    // Assembling: a comma after a single piece joins a surname to its initials.
    QStringList names;
    QString current;
    int count = 0;
    for (const HmmToken &piece : std::as_const(merged)) {
        // The tests run from the strongest kind to the weakest, so ", and " ends a name although
        // it holds a comma. Text from "et al" or a colon on is ignored; the name gathered before
        // it is appended after the loop.
        if (piece.flags & (EtAl | Colon)) {
            break;
        } else if (piece.flags & (Semicolon | Ampersand | And)) {
            if (!current.isEmpty())
                names.append(current);
            current.clear();
            count = 0;
        } else if (piece.flags & Comma) {
            // In "Smith, J., Jones, K." the first comma finds count 1 and is kept, the one after
            // "J" finds count 3 and ends the name: "Smith, J" and "Jones, K".
            if (count == 1) {
                current += piece.text;
                count = 2;
            } else {
                if (!current.isEmpty())
                    names.append(current);
                current.clear();
                count = 0;
            }
        } else {
            // Blanks and full stops inside a name count as pieces too, so "John Smith" has three
            // and a comma after it ends the name.
            current += piece.text;
            ++count;
        }
    }
    if (!current.isEmpty())
        names.append(current);
    return names;
}

namespace StringUtils {

QStringList SplitAuthors(const QString &text)
{
    return Matcher().Parse(text);
}

int ExtractYear(const QString &text)
{
    static const QRegExp year(u"(19|20)\\d\\d"_s, Qt::CaseSensitive);
    // The search runs on a copy, since QRegExp stores its last match in the object and the static
    // one is shared by all calls.
    QRegExp pattern(year);
    const int at = pattern.indexIn(text);
    return at < 0 ? 0 : text.mid(at, 4).toInt();
}

QString GetPartUntilSymbol(const QString &text, QChar symbol)
{
    const qsizetype at = text.indexOf(symbol);
    return at < 0 ? QString() : text.left(at);
}

QString GetPartAfterSymbol(const QString &text, QChar symbol)
{
    const qsizetype at = text.indexOf(symbol);
    return at < 0 ? QString() : text.mid(at + 1);
}

QString RemoveLeadingSymbol(const QString &text, QChar symbol)
{
    // The test comes before the trimming, so a symbol behind a leading blank stays: " ,x" gives
    // ",x".
    return (text.startsWith(symbol) ? text.mid(1) : text).trimmed();
}

QString RemoveTrailingSymbol(const QString &text, QChar symbol)
{
    return (text.endsWith(symbol) ? text.chopped(1) : text).trimmed();
}

} // namespace StringUtils

QString GetAuthors(const QVector<Hmm::Result> &results)
{
    for (const Hmm::Result &result : results) {
        if (result.name == u"author"_s)
            return result.value;
    }
    return {};
}
