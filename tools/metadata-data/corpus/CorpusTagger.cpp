#include "CorpusTagger.h"

#include <textExtraction/FormatStream.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How far after a title the author names are looked for, in characters of the text.
constexpr int authorWindow = 4000;

int charType(QChar c)
{
    if (c.isSpace())
        return 2;
    if (c.isLetterOrNumber() || c == u'-')
        return 0;
    if (c == u'<')
        return 3;
    if (c == u'>')
        return 4;
    if (c.isPunct())
        return 1;
    return 5;
}

int specialTokenEnd(const QString &text, int position)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"<[a-z/ '=0-9]+>"_s),
        QRegularExpression(
            u"(www\\.(?!\\.)|[a-z][a-z0-9+.-]*://)[^\\s<>'\"]+[^!,\\.\\s<>'\"\\]]"_s),
        QRegularExpression(u"\\b(\\w|\\.|-)+@(\\w|\\.|-)+\\.\\w+\\b"_s,
            QRegularExpression::UseUnicodePropertiesOption),
    };
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(text, position,
            QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch())
            return int(match.capturedEnd());
    }
    return -1;
}

bool startsLine(const QString &text, int position)
{
    for (int i = position - 1; i >= 0 && text.at(i) != u'\n'; --i) {
        if (text.at(i).isLetterOrNumber())
            return false;
    }
    return true;
}

// Marks such as footnote digits may follow a title on its line; words may not.
bool endsLine(const QString &text, int position)
{
    for (int i = position; i < text.size() && text.at(i) != u'\n'; ++i) {
        if (text.at(i).isLetter())
            return false;
    }
    return true;
}

// A name or title must not start inside a word, nor end inside one; digits may follow
// (affiliation marks that the text glues to a surname).
bool onWordBounds(const QString &text, const CorpusTagger::Span &span)
{
    if (span.start > 0 && text.at(span.start - 1).isLetterOrNumber())
        return false;
    return span.end >= text.size() || !text.at(span.end).isLetter();
}

CorpusTagger::Span textSpan(const QVector<int> &origins, int keyStart, int keyLength)
{
    return { origins.at(keyStart), origins.at(keyStart + keyLength - 1) + 1 };
}

// The first match of needle in key from keyFrom whose text lies on word bounds and starts
// before textLimit; -1 if none.
int findOnWordBounds(const QString &text, const QString &key, const QVector<int> &origins,
    const QString &needle, int keyFrom, int textLimit)
{
    if (needle.isEmpty())
        return -1;
    for (int at = int(key.indexOf(needle, keyFrom)); at >= 0;
         at = int(key.indexOf(needle, at + 1))) {
        if (origins.at(at) >= textLimit)
            return -1;
        if (onWordBounds(text, textSpan(origins, at, int(needle.size()))))
            return at;
    }
    return -1;
}

int keyIndexAt(const QVector<int> &origins, int textPosition)
{
    return int(std::lower_bound(origins.begin(), origins.end(), textPosition) - origins.begin());
}

} // namespace

CorpusTagger::CorpusTagger(const QString &title, const QList<Author> &authors)
    : m_titleKey(matchKey(title))
    , m_authors(authors)
{
}

QVector<CorpusTagger::Span> CorpusTagger::tokenSpans(const QString &text)
{
    QVector<Span> spans;
    int position = 0;
    const int length = int(text.size());
    while (position < length) {
        while (position < length && text.at(position).isSpace())
            ++position;
        if (position >= length)
            break;
        int end = specialTokenEnd(text, position);
        if (end < 0) {
            const int type = charType(text.at(position));
            end = position + 1;
            while (end < length && charType(text.at(end)) == type)
                ++end;
        }
        spans.append({ position, end });
        position = end;
    }
    return spans;
}

QString CorpusTagger::matchKey(const QString &text, QVector<int> *origins)
{
    QString key;
    key.reserve(text.size());
    if (origins) {
        origins->clear();
        origins->reserve(text.size());
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            if (c.isLetterOrNumber()) {
                key.append(c.toLower());
                if (origins)
                    origins->append(i);
            }
            continue;
        }
        // Letters without a decomposition that fonts commonly draw as base letter and mark.
        static const QHash<char16_t, QString> plain = {
            { u'ł', u"l"_s },
            { u'Ł', u"l"_s },
            { u'ø', u"o"_s },
            { u'Ø', u"o"_s },
            { u'đ', u"d"_s },
            { u'Đ', u"d"_s },
            { u'ı', u"i"_s },
            { u'ß', u"ss"_s },
            { u'æ', u"ae"_s },
            { u'Æ', u"ae"_s },
            { u'œ', u"oe"_s },
            { u'Œ', u"oe"_s },
        };
        const auto known = plain.constFind(c.unicode());
        const QString parts = known != plain.constEnd()
            ? *known
            : QString(c).normalized(QString::NormalizationForm_KD).toCaseFolded();
        for (const QChar part : parts) {
            if (part.isLetterOrNumber()) {
                key.append(part);
                if (origins)
                    origins->append(i);
            }
        }
    }
    return key;
}

QVector<CorpusTagger::Span> CorpusTagger::findTitles(const QString &text, const QString &key,
    const QVector<int> &origins, const FormatStream *formats) const
{
    QVector<Span> wholeLines;
    Span largest;
    int largestSize = -1;
    for (int at = findOnWordBounds(text, key, origins, m_titleKey, 0, int(text.size())); at >= 0;
         at = findOnWordBounds(text, key, origins, m_titleKey, at + 1, int(text.size()))) {
        const Span span = textSpan(origins, at, int(m_titleKey.size()));
        if (startsLine(text, span.start) && endsLine(text, span.end))
            wholeLines.append(span);
        const int size = formats ? formats->formatAt(span.start).fontSize : 0;
        if (size > largestSize) {
            largestSize = size;
            largest = span;
        }
    }
    // A title that shares its line with something else (a margin column, a header) still
    // counts when it is the only way to find it.
    if (wholeLines.isEmpty() && largestSize >= 0)
        wholeLines.append(largest);
    return wholeLines;
}

bool CorpusTagger::findAuthors(const QString &text, const QString &key, const QVector<int> &origins,
    int from, int to, QVector<Span> *found, QStringList *missing) const
{
    // Each name is looked for from the title on: the reading order of a block of names with
    // affiliation marks is not always the printed order.
    const int keyFrom = keyIndexAt(origins, from);
    for (const Author &author : m_authors) {
        const QString full = matchKey(author.given + author.surname);
        const QString surname = matchKey(author.surname);
        int length = int(full.size());
        int at = findOnWordBounds(text, key, origins, full, keyFrom, to);
        if (at < 0) {
            length = int(surname.size());
            at = findOnWordBounds(text, key, origins, surname, keyFrom, to);
        }
        if (at < 0) {
            missing->append(author.given + u' ' + author.surname);
            continue;
        }
        found->append(textSpan(origins, at, length));
    }
    return missing->isEmpty();
}

QString CorpusTagger::tag(const QString &text, const FormatStream *formats)
{
    m_problems.clear();
    QVector<int> origins;
    const QString key = matchKey(text, &origins);
    if (m_titleKey.isEmpty()) {
        m_problems.append(u"the title has no letters"_s);
        return {};
    }
    const QVector<Span> titles = findTitles(text, key, origins, formats);
    if (titles.isEmpty()) {
        m_problems.append(u"title not found"_s);
        return {};
    }

    QVector<std::pair<Span, QString>> runs;
    QStringList bestMissing;
    bool complete = false;
    for (int i = 0; i < titles.size(); ++i) {
        runs.append({ titles.at(i), u"title"_s });
        const int to = std::min(i + 1 < titles.size() ? titles.at(i + 1).start : int(text.size()),
            titles.at(i).end + authorWindow);
        QVector<Span> names;
        QStringList missing;
        if (findAuthors(text, key, origins, titles.at(i).end, to, &names, &missing))
            complete = true;
        else if (bestMissing.isEmpty() || missing.size() < bestMissing.size())
            bestMissing = missing;
        for (const Span &name : std::as_const(names))
            runs.append({ name, u"author"_s });
    }
    if (!complete) {
        m_problems.append(u"authors not found: "_s + bestMissing.join(u"; "_s));
        return {};
    }

    const QVector<Span> tokens = tokenSpans(text);
    QVector<Label> labels;
    for (const auto &[span, name] : std::as_const(runs)) {
        const auto first = std::upper_bound(tokens.begin(), tokens.end(), span.start,
            [](int position, const Span &token) { return position < token.end; });
        const auto last = std::lower_bound(tokens.begin(), tokens.end(), span.end,
            [](const Span &token, int position) { return token.start < position; });
        if (first == tokens.end() || last == tokens.begin())
            continue;
        labels.append({ int(first - tokens.begin()), int(last - tokens.begin()) - 1, name });
    }
    std::sort(labels.begin(), labels.end(),
        [](const Label &a, const Label &b) { return a.firstToken < b.firstToken; });
    // Two names glued into one token make one run; runs of different labels never share a
    // token, the later one gives way.
    QVector<Label> merged;
    for (const Label &label : std::as_const(labels)) {
        if (!merged.isEmpty() && label.firstToken <= merged.last().lastToken) {
            if (label.name == merged.last().name)
                merged.last().lastToken = std::max(merged.last().lastToken, label.lastToken);
            continue;
        }
        merged.append(label);
    }
    return render(text, tokens, merged, formats);
}

QString CorpusTagger::render(const QString &text, const QVector<Span> &tokens,
    const QVector<Label> &labels, const FormatStream *formats) const
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    int style = 0;
    int size = 0;
    int position = 0;
    auto label = labels.begin();
    const Label *open = nullptr;
    // An opening label tag goes right behind the token before its run, not in front of the
    // run's first token: glued to that token it would give it the layout of a word that
    // follows another on its line once the tag is stripped.
    auto openLabel = [&](int token) {
        if (label != labels.end() && label->firstToken == token) {
            open = &*label;
            ++label;
            out.append(u"<"_s + open->name + u'>');
        }
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const Span &token = tokens.at(i);
        out.append(QStringView(text).mid(position, token.start - position));
        if (formats) {
            // The tokenizer gives a token the format of its last character.
            const FormatStream::Format format = formats->formatAt(token.end - 1);
            static const std::pair<int, QChar> styles[] = {
                { FormatStream::Bold, u'b' },
                { FormatStream::Italic, u'i' },
                { FormatStream::Underlined, u'u' },
            };
            for (const auto &[bit, name] : styles) {
                if ((style & bit) && !(format.style & bit))
                    out.append(u"</"_s + name + u'>');
            }
            for (const auto &[bit, name] : styles) {
                if (!(style & bit) && (format.style & bit))
                    out.append(u"<"_s + name + u'>');
            }
            style = format.style;
            const int wanted = std::max(0, format.fontSize);
            if (wanted != size) {
                out.append(wanted == 0 ? u"</size>"_s : u"<size %1>"_s.arg(wanted));
                size = wanted;
            }
        }
        // Only a run that starts the text opens here, after the formats: a tag counts among
        // the sizes of the text with the size in force.
        if (i == 0)
            openLabel(0);
        out.append(QStringView(text).mid(token.start, token.end - token.start));
        if (open && open->lastToken == i) {
            out.append(u"</"_s + open->name + u'>');
            open = nullptr;
        }
        openLabel(i + 1);
        position = token.end;
    }
    out.append(QStringView(text).mid(position));
    return out;
}
