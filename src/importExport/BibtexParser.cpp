#include "BibtexParser.h"

#include "ImportUtilities.h"

#include <shared/DebugLog.h>

#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// BibtexCitationKeys::CharsNotAllowedInKeyNames as bytes: they end types, keys and names.
constexpr const char *KeyNameStops = " \n\t\r\"#(){},=";
// What ends the key of an entry opened with a brace: bibtex and biber keep parentheses in it.
constexpr const char *BracedKeyStops = " \n\t\r\"#{},=";
// What ends a bare value that begins with a digit: the key-name stops and a comment.
constexpr const char *BareValueStops = " \n\t\r\"#(){},=%";

bool isSpaceByte(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Lines end in LF, CR LF or, in files of old Mac programs, CR alone.
bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes of multi-byte characters count as letters, so that names in any script read whole.
bool isLetterByte(char c)
{
    return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}

bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the well-formed UTF-8 sequence of more than one byte at bytes[i], or 0.
int utf8SequenceLength(const unsigned char *bytes, qsizetype i, qsizetype size)
{
    const unsigned char lead = bytes[i];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool isValidUtf8(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII, which most files are, eight bytes at a time.
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(bytes, i, size);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

BibtexParser::BibtexParser(QIODevice *device)
{
    auto *file = qobject_cast<QFile *>(device);
    if (file && file->isOpen() && file->size() > 0) {
        // Mapped, not copied: the device outlives the parser.
        if (uchar *map = file->map(0, file->size())) {
            m_file = file;
            m_map = map;
            m_data = QByteArray::fromRawData(reinterpret_cast<const char *>(map), file->size());
        }
    }
    if (!m_map && device && device->isOpen()) {
        device->seek(0);
        m_data = device->readAll();
    }
    const std::optional<QStringConverter::Encoding> unmarked
        = ImportUtilities::unmarkedUtf16(m_data);
    if (m_data.startsWith("\xFF\xFE") || m_data.startsWith("\xFE\xFF") || unmarked) {
        // UTF-16, with or without its byte-order mark, as some editors on Windows save text:
        // read as the UTF-8 it stands for.
        const bool littleEndian
            = unmarked ? *unmarked == QStringConverter::Utf16LE : m_data.startsWith("\xFF\xFE");
        const qsizetype mark = unmarked ? 0 : 2;
        const qsizetype units = (m_data.size() - mark) / 2;
        QString text(units, Qt::Uninitialized);
        const auto *bytes = reinterpret_cast<const uchar *>(m_data.constData()) + mark;
        for (qsizetype i = 0; i < units; ++i) {
            const uchar first = bytes[2 * i];
            const uchar second = bytes[2 * i + 1];
            text[i] = QChar(
                littleEndian ? char16_t(first | second << 8) : char16_t(first << 8 | second));
        }
        LOG_STANDARD << "reading UTF-16" << (littleEndian ? "(little-endian)" : "(big-endian)");
        if (m_file && m_map)
            m_file->unmap(m_map);
        m_file = nullptr;
        m_map = nullptr;
        m_data = text.toUtf8();
    } else if (m_data.startsWith("\xEF\xBB\xBF")) {
        m_pos = 3;
    }
    // Far beyond what any file's abbreviations give: each use adds a few dozen characters.
    m_expansionBudget = (qint64(1) << 24) + 16 * qint64(m_data.size());
    m_utf8 = isValidUtf8(m_data);
    if (!m_utf8)
        LOG_STANDARD << "not valid UTF-8, reading other bytes as Windows-1252";
    m_latex.addStandardMappings(LatexCommandParser::FromSettings);
    addPredefinedStrings();
    next();
}

BibtexParser::~BibtexParser()
{
    if (m_file && m_map)
        m_file->unmap(m_map);
}

namespace {

// Calls visit with the offset just after each place where word stands in data, in any letter
// case, until visit returns false. word is ASCII and not empty.
template<typename Visit>
void forEachOccurrence(const QByteArray &data, QLatin1StringView word, Visit visit)
{
    const char *begin = data.constData();
    const char *end = begin + data.size();
    const char lower = QChar::toLower(word.front().unicode()) & 0x7f;
    const char upper = QChar::toUpper(word.front().unicode()) & 0x7f;
    for (const char first : { lower, upper }) {
        for (const char *at = begin; at + word.size() <= end; ++at) {
            at = static_cast<const char *>(memchr(at, first, size_t(end - at)));
            if (!at || at + word.size() > end)
                break;
            if (qstrnicmp(at, word.data(), word.size()) == 0
                && !visit(at - begin + word.size()))
                return;
        }
        if (lower == upper)
            break;
    }
}

} // namespace

bool BibtexParser::containsWord(QLatin1StringView word) const
{
    if (word.isEmpty())
        return true;
    bool found = false;
    const auto stop = [&found](qsizetype) {
        found = true;
        return false;
    };
    forEachOccurrence(m_data, word, stop);
    if (found)
        return true;
    // A field's name loses its control characters when read ("cro\x18ssref" is crossref): the
    // word is looked for again without them, in the rare file that holds any.
    const qsizetype size = m_data.size();
    const auto controlLength = [this, size](qsizetype i) -> qsizetype {
        const uchar c = uchar(m_data.at(i));
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            return 1;
        if (c == 0xc2 && i + 1 < size && uchar(m_data.at(i + 1)) >= 0x80
            && uchar(m_data.at(i + 1)) < 0xa0)
            return 2;
        return 0;
    };
    QByteArray plain;
    bool anyControl = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (const qsizetype length = controlLength(i); length > 0) {
            if (!anyControl) {
                anyControl = true;
                plain.reserve(size);
                plain.append(m_data.constData(), i);
            }
            i += length - 1;
        } else if (anyControl) {
            plain.append(m_data.at(i));
        }
    }
    if (!anyControl)
        return false;
    forEachOccurrence(plain, word, stop);
    return found;
}

QSet<QString> BibtexParser::foldedTextsAfter(QLatin1StringView word) const
{
    QSet<QString> texts;
    if (word.isEmpty())
        return texts;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    forEachOccurrence(m_data, word, [&](qsizetype pos) {
        while (pos < size && isSpace(data[pos]))
            ++pos;
        if (pos >= size || data[pos] != '=')
            return true;
        ++pos;
        while (pos < size && isSpace(data[pos]))
            ++pos;
        if (pos >= size)
            return true;
        qsizetype begin = pos;
        if (data[pos] == '{' || data[pos] == '"') {
            const char close = data[pos] == '{' ? '}' : '"';
            begin = ++pos;
            while (pos < size && data[pos] != close)
                ++pos;
        } else {
            while (pos < size && !isSpace(data[pos]) && data[pos] != ',' && data[pos] != '}'
                && data[pos] != ')' && data[pos] != '#')
                ++pos;
        }
        texts.insert(simplified(decodeBytes(begin, pos)).toCaseFolded());
        return true;
    });
    return texts;
}

const QStringList &BibtexParser::keepMultipleValuesFields()
{
    static const QStringList names { u"keywords"_s };
    return names;
}

bool BibtexParser::isNameField(const QString &name)
{
    return name == "author"_L1 || name == "editor"_L1 || name == "translator"_L1;
}

bool BibtexParser::isVerbatimField(const QString &name)
{
    static const QStringList names { u"url"_s, u"doi"_s, u"eprint"_s, u"file"_s, u"pdf"_s,
        u"local-url"_s, u"sentelink"_s };
    return names.contains(name);
}

bool BibtexParser::isLinkField(const QString &name)
{
    return name == "url"_L1 || name == "doi"_L1 || name == "eprint"_L1;
}

QString BibtexParser::withoutSpecialCharacterEscapes(const QString &text)
{
    // Programs that write for plain bibtex escape the special characters of a link or a DOI
    // ("10.1000/abc{\\_}def", "a\\%20b"); no link or DOI holds a backslash before them.
    if (!text.contains(u'\\'))
        return text;
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c == u'{' && at + 3 < size && text.at(at + 1) == u'\\'
            && QStringView(u"_%&#$").contains(text.at(at + 2)) && text.at(at + 3) == u'}') {
            result += text.at(at + 2);
            at += 3;
        } else if (c == u'\\' && at + 1 < size && QStringView(u"_%&#$").contains(text.at(at + 1))) {
            result += text.at(at + 1);
            ++at;
        } else if (c == u'{' && QStringView(text).mid(at, 6) == u"{\\~{}}") {
            result += u'~';
            at += 5;
        } else if (c == u'\\' && QStringView(text).mid(at, 4) == u"\\~{}") {
            result += u'~';
            at += 3;
        } else {
            result += c;
        }
    }
    return result;
}

QString BibtexParser::cleanFieldName(const QString &name)
{
    // biber skips a control character where a name is expected, as no part of it. A comment
    // sign that follows one is none either: the name written out would start a comment.
    const auto dropped = [](QChar c) {
        return c.category() == QChar::Other_Control || c == u'%'
            || (c.unicode() < 0x80 && std::strchr(KeyNameStops, char(c.unicode())));
    };
    if (std::none_of(name.cbegin(), name.cend(), dropped))
        return name;
    QString result = name;
    result.removeIf(dropped);
    return result;
}

bool BibtexParser::preserveNewLinesInField(const QString &name)
{
    return name == "note"_L1 || name == "annote"_L1 || name == "abstract"_L1;
}

namespace {

// White space that a value's simplification folds: a tie's no-break space is kept.
bool isFoldedSpace(QChar c)
{
    return c.isSpace() && c != QChar(0x00A0);
}

} // namespace

QString BibtexParser::simplifiedPreservingNewLines(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool lastWasSpace = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        QChar c = text.at(at);
        // A carriage return alone ends a line, as older Macs wrote them.
        if (c == u'\r') {
            if (at + 1 < text.size() && text.at(at + 1) == u'\n')
                continue;
            c = u'\n';
        }
        if (isFoldedSpace(c)) {
            if (lastWasSpace && c != u'\n')
                continue;
            lastWasSpace = true;
        } else {
            lastWasSpace = false;
        }
        result.append(c);
    }
    return result;
}

QString BibtexParser::fromWindows1252(const char *bytes, qsizetype size)
{
    static constexpr char16_t High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
        0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018,
        0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153,
        0x009D, 0x017E, 0x0178 };
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte >= 0x80 && byte < 0xA0 ? QChar(High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString BibtexParser::fromUtf8OrWindows1252(const char *bytes, qsizetype size)
{
    // A file that is not UTF-8 throughout is most often UTF-8 with a few bytes of another
    // encoding: each well-formed sequence is read as UTF-8, every other byte as Windows-1252.
    const auto *data = reinterpret_cast<const unsigned char *>(bytes);
    QString text;
    text.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        if (data[i] < 0x80) {
            text += QLatin1Char(bytes[i]);
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(data, i, size);
        if (length > 0) {
            // fromUtf8 would drop a byte-order mark that stands alone.
            if (length == 3 && std::memcmp(bytes + i, "\xEF\xBB\xBF", 3) == 0)
                text += QChar(0xFEFF);
            else
                text += QString::fromUtf8(bytes + i, length);
            i += length;
        } else {
            text += fromWindows1252(bytes + i, 1);
            ++i;
        }
    }
    return text;
}

QString BibtexParser::decodeBytes(qsizetype begin, qsizetype end) const
{
    if (end <= begin)
        return QString();
    const char *bytes = m_data.constData() + begin;
    if (!m_utf8)
        return fromUtf8OrWindows1252(bytes, end - begin);
    // QString::fromUtf8 drops a byte-order mark at the start: one that begins a value is text.
    qsizetype marks = 0;
    while (end - begin - 3 * marks >= 3 && std::memcmp(bytes + 3 * marks, "\xEF\xBB\xBF", 3) == 0)
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes, end - begin);
    return QString(marks, QChar(0xFEFF))
        + QString::fromUtf8(bytes + 3 * marks, end - begin - 3 * marks);
}

QString BibtexParser::simplified(const QString &text)
{
    // Most values are simplified already: they are then shared, not copied.
    bool lastWasSpace = true;
    bool simple = true;
    for (const QChar c : text) {
        const bool space = isFoldedSpace(c);
        if (space && (lastWasSpace || c != u' ')) {
            simple = false;
            break;
        }
        lastWasSpace = space;
    }
    if (simple && !(lastWasSpace && !text.isEmpty()))
        return text;
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (isFoldedSpace(c)) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result += u' ';
        pendingSpace = false;
        result += c;
    }
    return result;
}

bool BibtexParser::needsDecoding(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}' || u == u'$' || u == u'~')
            return true;
    }
    return false;
}

QString BibtexParser::withTexDashes(const QString &text)
{
    const qsizetype first = text.indexOf(u"--"_s);
    if (first < 0)
        return text;
    QString result = text.left(first);
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype at = first; at < size;) {
        // "\-" is a hyphenation hint, no dash; a dash in math is a minus.
        if (text.at(at) != u'-' || (at > 0 && text.at(at - 1) == u'\\')) {
            result += text.at(at++);
            continue;
        }
        qsizetype end = at;
        while (end < size && text.at(end) == u'-')
            ++end;
        const qsizetype run = end - at;
        if (run == 2)
            result += QChar(0x2013);
        else if (run == 3)
            result += QChar(0x2014);
        else
            result += QStringView(text).mid(at, run);
        at = end;
    }
    return result;
}

QString BibtexParser::withTexQuotes(const QString &text)
{
    if (!text.contains(u"``"_s) && !text.contains(u"''"_s))
        return text;
    QString result;
    result.reserve(text.size());
    bool math = false;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        const bool escaped = at > 0 && text.at(at - 1) == u'\\';
        if (c == u'$' && !escaped)
            math = !math;
        if (!math && !escaped && (c == u'`' || c == u'\'') && at + 1 < size
            && text.at(at + 1) == c) {
            result += QChar(c == u'`' ? 0x201C : 0x201D);
            ++at;
            continue;
        }
        result += c;
    }
    return result;
}

QString BibtexParser::composed(const QString &text)
{
    const bool beyondLatin
        = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0300; });
    if (!beyondLatin)
        return text;
    QString result = text;
    // A dotless i or j under an accent (what biber makes of "{\'\i}") is the accented letter:
    // no precomposed character exists for the dotless one, and a search for "García" would
    // miss it.
    for (qsizetype at = 0; at + 1 < result.size(); ++at) {
        const char16_t c = result.at(at).unicode();
        if ((c == 0x0131 || c == 0x0237) && result.at(at + 1).category() == QChar::Mark_NonSpacing)
            result[at] = c == 0x0131 ? u'i' : u'j';
    }
    return result.normalized(QString::NormalizationForm_C);
}

namespace {

// The markup of bibliography styles (apacite, biblatex-apa, the sort-key trick of classic
// files) that users' files carry, by what it prints.
enum class StyleMarkup {
    None,
    // Prints its argument: the command goes, its group stays (and keeps a corporate name whole).
    Argument,
    // Prints nothing, and nothing of its argument either.
    NothingWithArgument,
    // Prints nothing.
    Nothing,
    NoDate,
    InPress,
};

StyleMarkup styleMarkup(QStringView name)
{
    static constexpr std::pair<QStringView, StyleMarkup> commands[] {
        { u"bibcorporate", StyleMarkup::Argument },
        { u"bibliteral", StyleMarkup::Argument },
        { u"bibinitial", StyleMarkup::Argument },
        { u"autocap", StyleMarkup::Argument },
        { u"hbox", StyleMarkup::Argument },
        { u"mbox", StyleMarkup::Argument },
        { u"mkbibemph", StyleMarkup::Argument },
        { u"mkbibitalic", StyleMarkup::Argument },
        { u"mkbibbold", StyleMarkup::Argument },
        { u"mkbibacro", StyleMarkup::Argument },
        { u"APACcitebtitle", StyleMarkup::Argument },
        { u"hologo", StyleMarkup::Argument },
        { u"APACSortNoop", StyleMarkup::NothingWithArgument },
        { u"SortNoop", StyleMarkup::NothingWithArgument },
        { u"noopsort", StyleMarkup::NothingWithArgument },
        { u"bibeditortype", StyleMarkup::NothingWithArgument },
        { u"bibnodot", StyleMarkup::NothingWithArgument },
        { u"noop", StyleMarkup::NothingWithArgument },
        { u"sortnoop", StyleMarkup::NothingWithArgument },
        { u"protect", StyleMarkup::Nothing },
        { u"relax", StyleMarkup::Nothing },
        { u"ignorespaces", StyleMarkup::Nothing },
        { u"indexskipbracenodot", StyleMarkup::Nothing },
        { u"bibskipbracenodot", StyleMarkup::Nothing },
        { u"bibnodate", StyleMarkup::NoDate },
        { u"BIP", StyleMarkup::InPress },
    };
    for (const auto &[command, markup] : commands) {
        if (command == name)
            return markup;
    }
    return StyleMarkup::None;
}

} // namespace

bool BibtexParser::isReadAsMarkup(QStringView name)
{
    return styleMarkup(name) != StyleMarkup::None || isFontCommand(name) || isQuoteCommand(name);
}

bool BibtexParser::isQuoteCommand(QStringView name)
{
    // biblatex's, csquotes' and the titles package's (of frankenstein.bib: an article's, a
    // story's or a poem's title).
    return name == u"mkbibquote" || name == u"enquote" || name == u"textquote"
        || name == u"Wrapquotes" || name == u"article" || name == u"storytitle"
        || name == u"poemtitle" || name == u"essaytitle" || name == u"chaptertitle";
}

bool BibtexParser::isFontCommand(QStringView name)
{
    // The font commands taking their text as argument, then the declarations that change the
    // font or its size up to the end of their group, the last three the alphabets of mathematics
    // that AMS-TeX and LaTeX 2.09 declare. Looked up without building a string: this runs
    // for every command of every value read.
    static constexpr QStringView commands[] { u"emph", u"textit", u"textbf", u"textsl", u"textsc",
        u"textup", u"textmd", u"textrm", u"textsf", u"texttt", u"textnormal", u"em", u"it", u"bf",
        u"sl", u"sc", u"rm", u"sf", u"tt", u"itshape", u"bfseries", u"slshape", u"scshape",
        u"upshape", u"mdseries", u"rmfamily", u"sffamily", u"ttfamily", u"normalfont", u"tiny",
        u"scriptsize", u"footnotesize", u"small", u"normalsize", u"large", u"Large", u"LARGE",
        u"huge", u"Huge", u"sltt", u"eightrm", u"ninesmc", u"cal", u"scr", u"frak" };
    return std::any_of(std::begin(commands), std::end(commands),
        [name](QStringView command) { return command == name; });
}

// What an unknown command keeps as written loses its font commands too, so that the text
// reads the same when it is read again from a file this program wrote. For the same reason the
// writer's guards in any command's group lose their braces, as they do where braces are
// dropped: an "@" braced at the start of a line (lest the line read as the next entry), and the
// "{}" that keeps dashes side by side apart.
void BibtexParser::appendKeptAsWritten(QStringView text, bool keepFontCommands, QString *out)
{
    const auto isDash
        = [](QChar c) { return c == u'-' || c == QChar(0x2013) || c == QChar(0x2014); };
    const auto atLineStart = [&text](qsizetype at) {
        while (at > 0
            && (text.at(at - 1) == u' ' || text.at(at - 1) == u'\t' || text.at(at - 1) == u'\r'
                || text.at(at - 1) == u'\f' || text.at(at - 1) == u'\v'))
            --at;
        return at > 0 && text.at(at - 1) == u'\n';
    };
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = text.at(at);
        if (c == u'{' && text.mid(at, 3) == u"{@}" && atLineStart(at)) {
            *out += u'@';
            at += 3;
            continue;
        }
        if (c == u'{' && text.mid(at, 2) == u"{}" && at > 0 && isDash(text.at(at - 1))
            && at + 2 < size && isDash(text.at(at + 2))) {
            at += 2;
            continue;
        }
        if (c != u'\\' || at + 1 >= size) {
            *out += c;
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < size && LatexCommandParser::isAsciiLetter(text.at(end)))
            ++end;
        if (end == at + 1 || keepFontCommands) {
            // "\\", "\{" and the like: two characters of the text.
            *out += text.mid(at, 2);
            at += 2;
            continue;
        }
        const QStringView name = text.mid(at + 1, end - at - 1);
        if (at > 0 && (isFontCommand(name) || styleMarkup(name) == StyleMarkup::Argument)) {
            while (end < size && text.at(end).isSpace())
                ++end;
        } else {
            *out += text.mid(at, end - at);
        }
        at = end;
    }
}

namespace {

QStringView commandNameAt(const QString &text, qsizetype at, qsizetype *end);

// Commands whose argument is no text of the value: environments, references, spaces, colours,
// notes printed elsewhere and the set-up of a document. Unknown to the reader, they stay as
// written.
bool argumentIsNoText(QStringView name)
{
    static constexpr QStringView names[] { u"begin", u"end", u"label", u"ref", u"pageref", u"eqref",
        u"autoref", u"cref", u"Cref", u"index", u"glossary", u"footnote", u"footnotetext",
        u"thanks", u"marginpar", u"hspace", u"vspace", u"color", u"pagecolor", u"input", u"include",
        u"includegraphics", u"hyphenation", u"bibitem", u"bibliography", u"bibliographystyle",
        u"usepackage", u"RequirePackage", u"documentclass", u"setlength", u"addtolength",
        u"settowidth", u"newcounter", u"setcounter", u"addtocounter", u"stepcounter", u"value",
        u"arabic", u"roman", u"Roman", u"alph", u"Alph", u"fnsymbol", u"pagestyle",
        u"thispagestyle", u"typeout", u"message", u"special", u"char", u"symbol", u"iffalse",
        u"newenvironment", u"renewenvironment" };
    return std::any_of(
        std::begin(names), std::end(names), [name](QStringView other) { return other == name; });
}

} // namespace

qsizetype BibtexParser::textArgumentEnd(const QString &text, qsizetype open) const
{
    // Longer arguments are no title's words: they stay as written. Commands of the same kind
    // inside are checked on the way, so that none of them is looked at again.
    constexpr qsizetype MaxLength = 400;
    const qsizetype size = std::min(text.size(), open + MaxLength);
    if (open >= size || text.at(open) != u'{')
        return -1;
    // Each open group: whether it is such a command's argument, and whether it prints anything.
    struct Group
    {
        bool argument;
        bool printed;
    };
    QVarLengthArray<Group, 32> groups;
    bool afterCommand = true;
    for (qsizetype at = open; at < size; ++at) {
        const QChar c = text.at(at);
        const bool argument = afterCommand;
        afterCommand = false;
        switch (c.unicode()) {
        case u'{':
            groups.append({ argument, false });
            break;
        case u'}': {
            const Group group = groups.last();
            groups.removeLast();
            // An argument prints something, and is its command's only one.
            if (group.argument
                && (!group.printed || (at + 1 < text.size() && text.at(at + 1) == u'{')))
                return -1;
            if (groups.isEmpty())
                return at + 1;
            groups.last().printed = groups.last().printed || group.printed;
            break;
        }
        // Mathematics, alignment and parameters: no plain text.
        case u'$':
        case u'&':
        case u'#':
        case u'^':
        case u'_':
            return -1;
        case u'\\': {
            qsizetype end = 0;
            const QStringView name = commandNameAt(text, at, &end);
            if (!name.isEmpty() && LatexCommandParser::isAsciiLetter(name.front())
                && !m_latex.knowsCommand(name.toString()) && !isReadAsMarkup(name)) {
                if (end >= size || text.at(end) != u'{' || argumentIsNoText(name)
                    || m_definedCommands.contains(name.toString()))
                    return -1;
                afterCommand = true;
            } else {
                groups.last().printed = true;
            }
            at = end - 1;
            break;
        }
        default:
            if (c.isLetterOrNumber())
                groups.last().printed = true;
        }
    }
    return -1;
}

bool BibtexParser::startsWithPrintedLetter(QStringView text) const
{
    // After any braces: a letter (beyond ASCII the writer may write it as a command), or a
    // command that prints a letter, an accent, markup or nothing.
    qsizetype at = 0;
    while (at < text.size() && (text.at(at) == u'{' || text.at(at) == u'}' || text.at(at) == u'$'))
        ++at;
    if (at >= text.size())
        return false;
    const QChar c = text.at(at);
    if (c != u'\\')
        return LatexCommandParser::isAsciiLetter(c) || (c.unicode() >= 0x80 && c.isLetter());
    qsizetype end = at + 1;
    while (end < text.size() && LatexCommandParser::isAsciiLetter(text.at(end)))
        ++end;
    if (end == at + 1 && end < text.size())
        ++end;
    const QString next = text.mid(at + 1, end - at - 1).toString();
    if (isReadAsMarkup(next))
        return true;
    bool accent = false;
    if (!m_latex.knowsCommand(next, &accent))
        return false;
    // An accent over nothing ("\\^{}") is the sign itself.
    if (accent)
        return text.mid(end, 2) != u"{}";
    const QString printed = m_latex.decodeCommand(next, nullptr);
    return printed.isEmpty() || printed.front().isLetter();
}

QString BibtexParser::decodeValue(const QString &text, bool names) const
{
    QString stripped;
    stripped.reserve(text.size());
    // For each open brace, whether it (and its closing brace) was dropped, and the text that
    // its closing brace stands for.
    struct Group
    {
        bool dropped;
        QChar closer;
    };
    QVarLengthArray<Group, 32> groups;
    qsizetype commandWordEnd = -1; // in stripped: where the last command word ended
    bool commandWordKnown = false;
    // In text: where the argument of the last command of the file's style over a text ends.
    qsizetype textArgumentsEnd = -1;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            qsizetype end = at + 1;
            while (end < size && LatexCommandParser::isAsciiLetter(text.at(end)))
                ++end;
            const bool word = end > at + 1;
            // The starred form quotes inside a quotation: single marks.
            const bool inner = word && end + 1 < size && text.at(end) == u'*'
                && text.at(end + 1) == u'{'
                && QStringView(text).mid(at + 1, end - at - 1) == u"enquote";
            if (inner
                || (word && end < size && text.at(end) == u'{'
                    && isQuoteCommand(QStringView(text).mid(at + 1, end - at - 1)))) {
                // A quotation is its text in quotation marks.
                stripped += QChar(inner ? 0x2018 : 0x201C);
                groups.append({ true, QChar(inner ? 0x2019 : 0x201D) });
                at = end + (inner ? 2 : 1);
                commandWordEnd = -1;
                continue;
            }
            const StyleMarkup markup = word
                ? styleMarkup(QStringView(text).mid(at + 1, end - at - 1))
                : StyleMarkup::None;
            // A command that prints nothing goes where markup stands, before another command or
            // at the end of a group; before a word it may be what parts an accent from it. A
            // character beyond ASCII right after it counts as a command: the writer writes most
            // letters beyond ASCII as one ("\\\"{\\i}").
            qsizetype next = end;
            while (next < size && text.at(next).isSpace())
                ++next;
            // At the start of a group, or of the value, it binds letters for the initials
            // ("{\\relax Ch}ristensen"); right before a letter beyond ASCII it cannot be what
            // parts an accent from it ("\\protect\u00ef").
            // Between a word of the text and a blank it parts nothing from anything
            // ("question\\relax  of"): after a command's name or sign it may end that command.
            const auto afterPlainWord = [&text, at, end, next] {
                if (next == end || at == 0 || text.at(at - 1).isSpace())
                    return false;
                qsizetype start = at;
                while (start > 0 && LatexCommandParser::isAsciiLetter(text.at(start - 1)))
                    --start;
                if (start == at)
                    return text.at(at - 1).isLetterOrNumber()
                        && (at < 2 || text.at(at - 2) != u'\\');
                return start == 0 || text.at(start - 1) != u'\\';
            };
            const bool betweenWords = markup == StyleMarkup::Nothing && afterPlainWord();
            const bool beforeMarkup = next >= size || text.at(next) == u'\\'
                || text.at(next) == u'}' || at == 0 || text.at(at - 1) == u'{'
                || (next == end && text.at(next).unicode() >= 0x80) || betweenWords;
            if (markup != StyleMarkup::None && markup != StyleMarkup::Argument
                && (markup != StyleMarkup::Nothing || beforeMarkup)) {
                at = end;
                if (markup == StyleMarkup::NothingWithArgument) {
                    bool complete = false;
                    const qsizetype groupEnd
                        = m_latex.readArguments(text, int(at), u'{', u'}', &complete);
                    if (complete)
                        at = groupEnd;
                } else if (!betweenWords) {
                    // A command word ends at the blanks after it, as TeX reads it.
                    while (at < size && text.at(at).isSpace())
                        ++at;
                    if (at + 1 < size && text.at(at) == u'{' && text.at(at + 1) == u'}')
                        at += 2;
                }
                if (markup == StyleMarkup::NoDate)
                    stripped += u"n.d."_s;
                else if (markup == StyleMarkup::InPress)
                    stripped += u"in press"_s;
                commandWordEnd = -1;
                continue;
            }
            if (markup == StyleMarkup::Argument
                || (word && isFontCommand(QStringView(text).mid(at + 1, end - at - 1)))) {
                // Italics, bold and the like change how the text looks, not what it says:
                // the text stays, its group's braces go like any other's.
                at = end;
                while (at < size && text.at(at).isSpace())
                    ++at;
                commandWordEnd = -1;
                continue;
            }
            if (!word && end < size)
                ++end;
            bool takesArgument = false;
            const bool known = m_latex.knowsCommand(text.mid(at + 1, end - at - 1), &takesArgument);
            // A command of the file's own style over a text, one argument ("\\book{Murphy}",
            // "\\Package{amsmath}"): what it does to the text is not known, the text is what
            // a reader reads. Its group is read like any other. One the file's preamble defines
            // in a way the reader cannot expand stays as written.
            if (word && !known && !argumentIsNoText(QStringView(text).mid(at + 1, end - at - 1))
                && !m_definedCommands.contains(text.mid(at + 1, end - at - 1))) {
                // Inside such an argument, its commands of the kind were checked with it.
                bool printsText = at < textArgumentsEnd;
                if (!printsText) {
                    const qsizetype argumentEnd = textArgumentEnd(text, end);
                    printsText = argumentEnd > 0;
                    textArgumentsEnd = std::max(textArgumentsEnd, argumentEnd);
                }
                if (printsText) {
                    at = end;
                    commandWordEnd = -1;
                    continue;
                }
            }
            bool braced = false;
            if (!known || takesArgument) {
                // The command's own groups belong to it: an accent's argument, or what a
                // command without a mapping keeps as written, every group of it.
                // A group left open is no argument: its brace is an ordinary one.
                end = m_latex.readCommandGroups(text, int(end), &braced);
                for (bool more = braced && !known; more;)
                    end = m_latex.readCommandGroups(text, int(end), &more);
            }
            appendKeptAsWritten(QStringView(text).mid(at, end - at), known, &stripped);
            // A command word ends where its group's braces went, known or not: "{\\foo}bar"
            // is not "\\foobar"; nor does an accent without its group run into the letters
            // after a brace left open ("\\b{u" is not "\\bu").
            commandWordEnd = word && (!takesArgument || !braced) && !stripped.isEmpty()
                    && LatexCommandParser::isAsciiLetter(stripped.back())
                ? stripped.size()
                : -1;
            commandWordKnown = known;
            // Nor into what comes right after it and may print a letter: "\\foo\\'e" kept as
            // "\\fooé" would read back as another command.
            // Markup read as such only before a group ("\\enquote") stays as it is: a "{}" would
            // make it markup.
            if (!known && commandWordEnd == stripped.size()
                && !isReadAsMarkup(QStringView(text).mid(at + 1, end - at - 1))
                && startsWithPrintedLetter(QStringView(text).mid(end))) {
                stripped += u"{}"_s;
                commandWordEnd = -1;
            }
            at = end;
            continue;
        }
        if (c == u'{') {
            bool drop = !names || (!groups.isEmpty() && groups.last().dropped);
            if (names && groups.isEmpty() && at + 1 < size && text.at(at + 1) == u'\\') {
                // A special character ("{\\'e}"); a longer group keeps the words and commas
                // of a name together.
                bool complete = false;
                const qsizetype end = m_latex.readArguments(text, int(at), u'{', u'}', &complete);
                const QStringView group = QStringView(text).mid(at, end - at);
                drop = complete && !group.contains(u' ') && !group.contains(u',');
            }
            groups.append({ drop, QChar() });
            if (!drop) {
                stripped += c;
                ++at;
                continue;
            }
        } else if (c == u'}') {
            const bool drop = groups.isEmpty() ? !names : groups.last().dropped;
            const QChar closer = groups.isEmpty() ? QChar() : groups.last().closer;
            if (!groups.isEmpty())
                groups.removeLast();
            if (!closer.isNull()) {
                stripped += closer;
                ++at;
                continue;
            }
            if (!drop) {
                stripped += c;
                ++at;
                continue;
            }
        } else {
            stripped += c;
            ++at;
            continue;
        }
        // A dropped brace still ends a command word: "{\\ss}e" is not "\\sse".
        // One without expansion stays as written, and needs the group only before a letter.
        // Before the value's end, or only closing braces, it ends there anyway ("{Pe\\~\\TeX}").
        const auto endsValue = [&text, at] {
            return std::all_of(
                text.cbegin() + at + 1, text.cend(), [](QChar c) { return c == u'}'; });
        };
        if (commandWordEnd == stripped.size() && !endsValue()
            && (commandWordKnown || startsWithPrintedLetter(QStringView(text).mid(at + 1)))) {
            stripped += u"{}"_s;
            commandWordEnd = -1;
        }
        ++at;
    }
    // In names too a tie is a blank that does not break: it parts words as a blank does
    // ("W.~D. Ross"), and within a braced name it stays a no-break space.
    return m_latex.decode(stripped);
}

namespace {

QChar scriptCharacter(QChar c, bool raised)
{
    static constexpr char16_t superscriptDigits[]
        = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    if (c >= u'0' && c <= u'9')
        return raised ? QChar(superscriptDigits[c.unicode() - u'0'])
                      : QChar(char16_t(0x2080 + c.unicode() - u'0'));
    switch (c.unicode()) {
    case u'+':
        return QChar(raised ? 0x207A : 0x208A);
    case u'-':
    case 0x2212:
        return QChar(raised ? 0x207B : 0x208B);
    case u'=':
        return QChar(raised ? 0x207C : 0x208C);
    case u'(':
        return QChar(raised ? 0x207D : 0x208D);
    case u')':
        return QChar(raised ? 0x207E : 0x208E);
    default:
        return {};
    }
}

// The script's text in script characters, or nothing when one of them has none.
QString scriptText(QStringView text, bool raised)
{
    QString result;
    for (const QChar c : text) {
        const QChar script = scriptCharacter(c, raised);
        if (script.isNull())
            return {};
        result += script;
    }
    return result;
}

} // namespace

QString BibtexParser::withUnicodeScripts(const QString &text) const
{
    if (!text.contains(u'_') && !text.contains(u'^') && !text.contains(u"script{"))
        return text;
    QString result;
    result.reserve(text.size());
    bool math = false;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            const QStringView rest = QStringView(text).mid(at);
            const bool raised = rest.startsWith(u"\\textsuperscript{");
            if (raised || rest.startsWith(u"\\textsubscript{")) {
                const qsizetype open = text.indexOf(u'{', at);
                const qsizetype close = text.indexOf(u'}', open);
                const QStringView argument = QStringView(text).mid(open + 1, close - open - 1);
                if (close > open && !argument.contains(u'{') && !argument.contains(u'\\')) {
                    const QString script = scriptText(argument, raised);
                    // A raised ordinal ("19\\textsuperscript{th}") reads as its letters.
                    result += script.isEmpty() ? argument.toString() : script;
                    at = close + 1;
                    continue;
                }
            }
            // What the decoder keeps as written, an unknown command with its groups, stays so:
            // a "$" there opens or closes no mathematics of the text around it.
            qsizetype end = at + 1;
            while (end < size && LatexCommandParser::isAsciiLetter(text.at(end)))
                ++end;
            const QStringView name = QStringView(text).mid(at + 1, end - at - 1);
            // So does an accent over a group with a "$", which the decoder cannot put it on.
            bool takesArgument = false;
            if (name.isEmpty() && end < size && text.at(end) != u'$'
                && m_latex.knowsCommand(text.at(end), &takesArgument) && takesArgument) {
                bool complete = false;
                const qsizetype groupEnd = m_latex.readCommandGroups(text, int(end + 1), &complete);
                if (complete && QStringView(text).mid(end + 1, groupEnd - end - 1).contains(u'$')) {
                    result += QStringView(text).mid(at, groupEnd - at);
                    at = groupEnd;
                    continue;
                }
            }
            if (!name.isEmpty() && !m_latex.knowsCommand(name.toString())
                && !isReadAsMarkup(name)) {
                bool complete = false;
                const qsizetype groupEnd = m_latex.readCommandGroups(text, int(end), &complete);
                if (complete) {
                    result += QStringView(text).mid(at, groupEnd - at);
                    at = groupEnd;
                    continue;
                }
            }
            // An escaped character, "\\$" among them, is never a math delimiter.
            result += text.mid(at, 2);
            at += 2;
            continue;
        }
        if (c == u'$') {
            math = !math;
        } else if (math && (c == u'^' || c == u'_') && at + 1 < size) {
            const bool raised = c == u'^';
            const QStringView rest = QStringView(text).mid(at + 1);
            qsizetype length = 0;
            QString script;
            if (raised && (rest.startsWith(u"\\circ") || rest.startsWith(u"{\\circ}"))
                && !(rest.size() > 5 && rest.at(0) == u'\\' && rest.at(5).isLetter())) {
                script = QChar(0x00B0);
                length = rest.at(0) == u'{' ? 7 : 5;
            } else if (rest.at(0) == u'{') {
                const qsizetype close = rest.indexOf(u'}');
                if (close > 1) {
                    script = scriptText(rest.mid(1, close - 1), raised);
                    length = close + 1;
                }
            } else {
                script = scriptText(rest.first(1), raised);
                length = 1;
            }
            if (!script.isEmpty()) {
                result += script;
                at += 1 + length;
                continue;
            }
        }
        result += c;
        ++at;
    }
    return result;
}

namespace {

// biblatex's punctuation commands that would put a comma or the like between a name's parts
// ("House, Edward~M\\adddot\\addcomma"): they print after the name, so a name loses them.
QString withoutNamePunctuation(const QString &person)
{
    if (!person.contains(u"\\add"_s))
        return person;
    QString result = person;
    for (const QStringView command : { u"\\addcomma", u"\\addsemicolon", u"\\addcolon" }) {
        for (qsizetype at = result.indexOf(command); at >= 0; at = result.indexOf(command, at)) {
            qsizetype end = at + command.size();
            if (end < result.size() && LatexCommandParser::isAsciiLetter(result.at(end))) {
                at = end;
                continue;
            }
            if (QStringView(result).mid(end, 2) == u"{}")
                end += 2;
            result.remove(at, end - at);
        }
    }
    return result;
}

// LaTeX's "\\and", which parts the authors of a title block, between two persons of a list
// ("Philipp Lehman\\and Tim Enderling"): the list's own word.
QString withAndCommandsParting(const QString &names)
{
    if (!names.contains(u"\\and"_s))
        return names;
    QString result;
    result.reserve(names.size() + 8);
    int depth = 0;
    for (qsizetype at = 0; at < names.size(); ++at) {
        const QChar c = names.at(at);
        if (c == u'{')
            ++depth;
        else if (c == u'}')
            --depth;
        if (c == u'\\' && depth == 0 && QStringView(names).mid(at + 1, 3) == u"and"
            && (at + 4 >= names.size() || !LatexCommandParser::isAsciiLetter(names.at(at + 4)))
            && (at == 0 || names.at(at - 1) != u'\\')) {
            result += u" and "_s;
            at += 3;
            if (at + 2 < names.size() && names.at(at + 1) == u'{' && names.at(at + 2) == u'}')
                at += 2;
            continue;
        }
        result += c;
    }
    return result;
}

// bib2gls's commands that part a person's name for its sort value, as its examples write a
// name ("\\sortmediacreator{Charles}{Dickens}", "\\sortvonname{Ludwig}{van}{Beethoven}"):
// whatever a file's own definition sorts by, the arguments are the given names, the particle
// and the family name.
QString withSortedNamePartsAsName(const QString &person)
{
    if (!person.contains(u"\\sort"_s))
        return person;
    static const QRegularExpression parts(
        u"^\\s*\\\\(sortmediacreator|sortname|sortvonname)\\s*"
        "\\{((?:[^{}]|\\{[^{}]*\\})*)\\}\\s*\\{((?:[^{}]|\\{[^{}]*\\})*)\\}"
        "(?:\\s*\\{((?:[^{}]|\\{[^{}]*\\})*)\\})?\\s*$"_s);
    const QRegularExpressionMatch match = parts.match(person);
    const bool withParticle = match.captured(1) == u"sortvonname";
    if (!match.hasMatch() || withParticle != match.hasCaptured(4))
        return person;
    const QString given = match.captured(2).trimmed();
    const QString family = withParticle
        ? match.captured(3).trimmed() + u' ' + match.captured(4).trimmed()
        : match.captured(3).trimmed();
    return given.isEmpty() ? family : family + u", "_s + given;
}

// A given name written as its initial with the rest in brackets ("L[eslie] A. Aamport", as
// xampl.bib and apacite's examples give it, for styles that print initials): the whole name.
QString withBracketedNamesWhole(const QString &person)
{
    if (!person.contains(u'['))
        return person;
    static const QRegularExpression bracketed(u"(?<![\\p{L}\\[])(\\p{Lu})\\[(\\p{Ll}+)\\]"_s);
    QString result = person;
    result.replace(bracketed, u"\\1\\2"_s);
    return result;
}

// Commands the reader reads in ways of its own, whatever a file defines them as.
bool isReservedCommand(QStringView name)
{
    static constexpr QStringView names[] { u"url", u"href", u"path", u"doi", u"verb",
        u"textsuperscript", u"textsubscript", u"def", u"gdef", u"edef", u"xdef", u"let",
        u"newcommand", u"renewcommand", u"providecommand", u"DeclareRobustCommand", u"input",
        u"ifx", u"else", u"fi", u"undefined" };
    return std::any_of(std::begin(names), std::end(names),
        [name](QStringView reserved) { return reserved == name; });
}

// The name of the command whose backslash is at, and where it ends: a run of ASCII letters,
// or the one character after the backslash.
QStringView commandNameAt(const QString &text, qsizetype at, qsizetype *end)
{
    qsizetype e = at + 1;
    while (e < text.size() && LatexCommandParser::isAsciiLetter(text.at(e)))
        ++e;
    if (e == at + 1 && e < text.size())
        ++e;
    *end = e;
    return QStringView(text).mid(at + 1, e - at - 1);
}

qsizetype skipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

} // namespace

bool BibtexParser::isPlainMacroBody(const QString &body, int parameters) const
{
    const qsizetype size = body.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = body.at(at);
        if (c == u'#') {
            // Only the arguments: "##" and the like belong to definitions inside the body.
            if (at + 1 >= size || body.at(at + 1) < u'1'
                || body.at(at + 1).unicode() >= u'1' + parameters)
                return false;
            ++at;
            // The blanks that end the argument go ("#1\\unskip"), as the substitution does.
            if (QStringView(body).mid(at + 1, 7) == u"\\unskip"
                && (at + 8 >= size || !LatexCommandParser::isAsciiLetter(body.at(at + 8))))
                at += 7;
            continue;
        }
        // Mathematics, alignment and comments are beyond what a field's text can hold.
        if (c == u'$' || c == u'^' || c == u'_' || c == u'&' || c == u'%')
            return false;
        if (c != u'\\')
            continue;
        qsizetype end = 0;
        const QStringView name = commandNameAt(body, at, &end);
        const bool word = !name.isEmpty() && LatexCommandParser::isAsciiLetter(name.front());
        const bool known = m_latex.knowsCommand(name.toString())
            || (word
                && (isFontCommand(name) || styleMarkup(name) != StyleMarkup::None
                    || isQuoteCommand(name) || m_macros.contains(name.toString())
                    || builtInMacro(name)));
        if (!known || isReservedCommand(name))
            return false;
        at = end - 1;
    }
    return true;
}

void BibtexParser::learnMacros(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype at = text.indexOf(u'\\'); at >= 0; at = text.indexOf(u'\\', at)) {
        qsizetype end = 0;
        const QStringView command = commandNameAt(text, at, &end);
        at = end;
        const bool def = command == u"def" || command == u"gdef";
        const bool keepsFirst = command == u"newcommand" || command == u"providecommand";
        if (!def && !keepsFirst && command != u"renewcommand" && command != u"DeclareRobustCommand")
            continue;
        qsizetype i = at;
        if (!def && i < size && text.at(i) == u'*')
            ++i;
        i = skipBlanks(text, i);
        const bool braced = !def && i < size && text.at(i) == u'{';
        if (braced)
            i = skipBlanks(text, i + 1);
        if (i >= size || text.at(i) != u'\\')
            continue;
        const QString name = commandNameAt(text, i, &i).toString();
        if (name.isEmpty() || !LatexCommandParser::isAsciiLetter(name.front()))
            continue;
        m_definedCommands.insert(name);
        if (braced) {
            i = skipBlanks(text, i);
            if (i >= size || text.at(i) != u'}')
                continue;
            ++i;
        }
        i = skipBlanks(text, i);
        int parameters = 0;
        QString delimiter;
        if (def) {
            // "#1#2{": anything else before the body delimits an argument, which is not plain,
            // but for one argument that runs up to a command ("\\def\\toenglish
            // #1\\endtoenglish{").
            while (i + 1 < size && parameters < 9 && text.at(i) == u'#'
                && text.at(i + 1) == QChar(char16_t(u'1' + parameters))) {
                ++parameters;
                i += 2;
            }
            if (parameters == 1 && i + 1 < size && text.at(i) == u'\\'
                && LatexCommandParser::isAsciiLetter(text.at(i + 1))) {
                delimiter = commandNameAt(text, i, &i).toString();
                i = skipBlanks(text, i);
            }
        } else if (i < size && text.at(i) == u'[') {
            const qsizetype close = text.indexOf(u']', i);
            bool number = false;
            parameters = close < 0
                ? -1
                : QStringView(text).mid(i + 1, close - i - 1).trimmed().toInt(&number);
            if (!number || parameters < 0 || parameters > 9)
                continue;
            i = skipBlanks(text, close + 1);
            // An optional argument with its default.
            if (i < size && text.at(i) == u'[')
                continue;
        }
        if (i >= size || text.at(i) != u'{')
            continue;
        bool complete = false;
        const qsizetype bodyEnd = m_latex.readArguments(text, int(i), u'{', u'}', &complete);
        if (!complete)
            continue;
        at = bodyEnd;
        const bool known = m_latex.knowsCommand(name) || isFontCommand(name)
            || styleMarkup(name) != StyleMarkup::None || isQuoteCommand(name)
            || isReservedCommand(name);
        if (known || (keepsFirst && m_macros.contains(name)))
            continue;
        const QString body = text.mid(i + 1, bodyEnd - i - 2);
        m_macroDelimiters.remove(name);
        if (isPlainMacroBody(body, parameters)) {
            m_macros.insert(name, Macro { parameters, body });
            if (!delimiter.isEmpty())
                m_macroDelimiters.insert(name, delimiter);
        } else {
            m_macros.remove(name);
        }
    }
}

// Commands of biblatex and LaTeX that users' files carry, read as if each file defined them;
// a file's own definition comes first.
const BibtexParser::Macro *BibtexParser::builtInMacro(QStringView name)
{
    using LetterCase = Macro::LetterCase;
    static const std::pair<QStringView, Macro> macros[] {
        { u"mkbibparens", { 1, u"(#1)"_s } },
        { u"mkbibbrackets", { 1, u"[#1]"_s } },
        { u"foreignlanguage", { 2, u"#2"_s } },
        // bib2gls's sort commands, as its examples print them where they sort by nothing.
        { u"sortmediacreator", { 2, u"#1 #2"_s } },
        { u"sortname", { 2, u"#1 #2"_s } },
        { u"sortvonname", { 3, u"#1 #2 #3"_s } },
        { u"sortart", { 2, u"#1 #2"_s } },
        // llncs.cls's double-struck letters, drawn of roman or sans-serif ones.
        { u"bbbc", { 0, u"\u2102"_s } },
        { u"bbbf", { 0, u"\U0001D53D"_s } },
        { u"bbbh", { 0, u"\u210D"_s } },
        { u"bbbk", { 0, u"\U0001D542"_s } },
        { u"bbbm", { 0, u"\U0001D544"_s } },
        { u"bbbn", { 0, u"\u2115"_s } },
        { u"bbbone", { 0, u"\U0001D7D9"_s } },
        { u"bbbp", { 0, u"\u2119"_s } },
        { u"bbbq", { 0, u"\u211A"_s } },
        { u"bbbr", { 0, u"\u211D"_s } },
        { u"bbbs", { 0, u"\U0001D54A"_s } },
        { u"bbbt", { 0, u"\U0001D54B"_s } },
        { u"bbbz", { 0, u"\u2124"_s } },
        // A logo its file draws in the logo font ("{\\manfnt FEAT}\\-{\\manfnt POST}"): its
        // letters.
        { u"FEATPOST", { 0, u"FEATPOST"_s } },
        { u"lowercase", { 1, u"#1"_s, LetterCase::Lower } },
        { u"MakeLowercase", { 1, u"#1"_s, LetterCase::Lower } },
        { u"uppercase", { 1, u"#1"_s, LetterCase::Upper } },
        { u"MakeUppercase", { 1, u"#1"_s, LetterCase::Upper } },
        // The names, acronyms and logos of the TeX community's bibliographies, which take
        // them from the journal's and the archive's style files: each as it prints, a logo as
        // its letters. Font changes of those files print their text.
        { u"acro", { 1, u"#1"_s } },
        { u"pkg", { 1, u"#1"_s } },
        { u"pgm", { 1, u"#1"_s } },
        { u"smash", { 1, u"#1"_s } },
        { u"ssf", { 0, QString() } },
        { u"slnine", { 0, QString() } },
        { u"smc", { 0, QString() } },
        { u"TUB", { 0, u"TUGboat"_s } },
        { u"TUG", { 0, u"TeX Users Group"_s } },
        { u"tug", { 0, u"TUG"_s } },
        { u"UG", { 0, u"Users Group"_s } },
        { u"AMS", { 0, u"American Mathematical Society"_s } },
        { u"AmS", { 0, u"AMS"_s } },
        { u"AmSTeX", { 0, u"AMS-TeX"_s } },
        { u"AMSTEX", { 0, u"AMS-TeX"_s } },
        { u"AmSLaTeX", { 0, u"AMS-LaTeX"_s } },
        { u"LAMSTeX", { 0, u"LAMS-TeX"_s } },
        { u"AllTeX", { 0, u"(La)TeX"_s } },
        { u"La", { 0, u"La"_s } },
        { u"LyX", { 0, u"LyX"_s } },
        { u"XyM", { 0, u"XyM"_s } },
        { u"XyMTeX", { 0, u"XyMTeX"_s } },
        { u"OMEGA", { 0, u"OMEGA"_s } },
        { u"DVD", { 0, u"DVD"_s } },
        { u"KOMAScript", { 0, u"KOMA-Script"_s } },
        { u"PiCTeX", { 0, u"PiCTeX"_s } },
        { u"pdfTeX", { 0, u"pdfTeX"_s } },
        { u"SliTeX", { 0, u"SliTeX"_s } },
        { u"TeXXeT", { 0, u"TeX-XeT"_s } },
        { u"TikZ", { 0, u"TikZ"_s } },
        { u"NTS", { 0, u"NTS"_s } },
        { u"PS", { 0, u"PostScript"_s } },
        { u"POSTSCRIPT", { 0, u"PostScript"_s } },
        { u"CMR", { 0, u"Computer Modern"_s } },
        { u"Thanh", { 0, u"H\u00E0n~Th\u1EBF~Th\u00E0nh"_s } },
        { u"Dash", { 0, u"\\thinspace\\emdash\\thinspace"_s } },
        { u"VAX", { 0, u"VAX"_s } },
        { u"WEB", { 0, u"WEB"_s } },
        { u"ANSI", { 0, u"ANSI"_s } },
        { u"CTAN", { 0, u"CTAN"_s } },
        { u"HTML", { 0, u"HTML"_s } },
        { u"ISO", { 0, u"ISO"_s } },
        { u"PDF", { 0, u"PDF"_s } },
        { u"SGML", { 0, u"SGML"_s } },
        { u"UNIX", { 0, u"UNIX"_s } },
        { u"XML", { 0, u"XML"_s } },
        { u"TeXLive", { 0, u"TeX Live"_s } },
        { u"eTeX", { 0, u"e-TeX"_s } },
        { u"TeXworks", { 0, u"TeXworks"_s } },
        { u"TeXtures", { 0, u"Textures"_s } },
        { u"PreTeX", { 0, u"PreTeX"_s } },
        { u"slMF", { 0, u"METAFONT"_s } },
        { u"Xy", { 0, u"Xy"_s } },
        { u"Xypic", { 0, u"Xy-pic"_s } },
        { u"Tib", { 0, u"Tib"_s } },
        { u"NTG", { 0, u"NTG"_s } },
        { u"DVI", { 0, u"DVI"_s } },
        { u"Java", { 0, u"Java"_s } },
        { u"MacOSX", { 0, u"Mac OS X"_s } },
        { u"SMC", { 0, QString() } },
        // More of TUGboat's logos, names and font changes, as its style file prints them.
        { u"SC", { 0, u"Steering Committee"_s } },
        { u"Abstract", { 0, u"[Abstract]"_s } },
        { u"mtex", { 0, u"T\u00CAX"_s } },
        { u"JTeX", { 0, u"JTeX"_s } },
        { u"PiC", { 0, u"PIC"_s } },
        { u"DVItoVDU", { 0, u"DVItoVDU"_s } },
        { u"VorTeX", { 0, u"VorTeX"_s } },
        { u"TeXMaG", { 0, u"TeXMaG"_s } },
        { u"plain", { 0, u"plain"_s } },
        { u"otr", { 0, u"otr"_s } },
        { u"BaSiX", { 0, u"BaSiX"_s } },
        { u"CSTUG", { 0, u"CSTUG"_s } },
        { u"uktug", { 0, u"UK TUG"_s } },
        { u"archiTeX", { 0, u"ArchiTeX"_s } },
        { u"JemTeX", { 0, u"JemTeX"_s } },
        { u"LexiTeX", { 0, u"LexiTeX"_s } },
        { u"NexTeX", { 0, u"NexTeX"_s } },
        { u"XYMTeX", { 0, u"XyMTeX"_s } },
        { u"CONTEXT", { 0, u"ConTeXt"_s } },
        { u"NetBibTeX", { 0, u"NetBibTeX"_s } },
        { u"TeXML", { 0, u"TeXML"_s } },
        { u"WARMreader", { 0, u"WARMreader"_s } },
        { u"warmreader", { 0, u"WARMreader"_s } },
        { u"FDNTeX", { 0, u"FDNTeX"_s } },
        { u"GeX", { 0, u"GeX"_s } },
        { u"mathsPIC", { 0, u"mathsPIC"_s } },
        { u"curve", { 0, u"CurVe"_s } },
        { u"MTeX", { 0, u"MTeX"_s } },
        { u"eOmega", { 0, u"eOmega"_s } },
        { u"dvitosvg", { 0, u"DVI2SVG"_s } },
        { u"VnTeX", { 0, u"VnTeX"_s } },
        { u"ExTeX", { 0, u"ExTeX"_s } },
        { u"origLaTeX", { 0, u"LaTeX"_s } },
        { u"gmLaTeXplain", { 0, u"gmLaTeXplain"_s } },
        { u"AcroFLeX", { 0, u"AcroFLeX"_s } },
        { u"ringhalfrighti", { 0, u"'"_s } },
        { u"CSS", { 0, u"CSS"_s } },
        { u"Bib", { 0, u"Bib"_s } },
        { u"CS", { 0, u"CS"_s } },
        { u"GNU", { 0, u"GNU"_s } },
        { u"Xe", { 0, u"Xe"_s } },
        { u"AMSTeX", { 0, u"AMS-TeX"_s } },
        { u"AMSLaTeX", { 0, u"AMS-LaTeX"_s } },
    };
    for (const auto &[command, macro] : macros) {
        if (command == name)
            return &macro;
    }
    return nullptr;
}

QString BibtexParser::withMacrosExpanded(const QString &text) const
{
    if (!text.contains(u'\\'))
        return text;
    QString result;
    expandMacros(text, 0, nullptr, &result);
    return result;
}

namespace {

// Text that the reading of a value gives back as it stands: its special characters escaped,
// its dashes kept apart.
QString asLiteralText(QStringView text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        switch (c.unicode()) {
        case u'\\':
            result += u"\\textbackslash{}"_s;
            break;
        case u'~':
            result += u"\\textasciitilde{}"_s;
            break;
        case u'^':
            result += u"\\textasciicircum{}"_s;
            break;
        case u'{':
        case u'}':
        case u'_':
        case u'%':
        case u'#':
        case u'&':
        case u'$':
            result += u'\\';
            result += c;
            break;
        case u'-':
            result += c;
            if (at + 1 < text.size() && text.at(at + 1) == u'-')
                result += u"{}"_s;
            break;
        default:
            result += c;
        }
    }
    return result;
}

// biblatex's, natbib's, apacite's and LaTeX's citation commands ("\\cite", "\\citep",
// "\\citeNP", "\\parencite", "\\Textcite"...).
bool isCitationCommand(QStringView name)
{
    return name.startsWith(u"cite") || name.startsWith(u"Cite") || name.endsWith(u"cite");
}

QString ordinalSuffix(QStringView number)
{
    const int last = number.back().unicode() - u'0';
    const bool teen = number.size() > 1 && number.at(number.size() - 2) == u'1';
    if (teen || last < 1 || last > 3)
        return u"th"_s;
    return last == 1 ? u"st"_s : last == 2 ? u"nd"_s : u"rd"_s;
}

bool isPrintedCommand(QStringView name)
{
    return name == u"url" || name == u"path" || name == u"nolinkurl" || name == u"verb"
        || name == u"href" || isCitationCommand(name) || name == u"nth" || name == u"tubissue"
        || name == u"kern" || name == u"hskip" || name == u"phantom" || name == u"hphantom"
        || name == u"vphantom" || name == u"linebreak" || name == u"pagebreak" || name == u"lips"
        || name == u"accent" || name == u"mathbb" || name == u"Bbb" || name == u"begin";
}

// The accent command of a position of TeX's text fonts (OT1, which plain TeX's \\accent
// numbers), or nothing.
QStringView accentOfPosition(int position)
{
    switch (position) {
    case 18:
        return u"`";
    case 19:
        return u"'";
    case 20:
        return u"v";
    case 21:
        return u"u";
    case 22:
        return u"=";
    case 23:
        return u"r";
    case 24:
        return u"c";
    case 94:
        return u"^";
    case 95:
        return u".";
    case 125:
        return u"H";
    case 126:
        return u"~";
    case 127:
        return u"\"";
    default:
        return {};
    }
}

// A double-struck capital ("\\mathbb{Z}"), or nothing.
QString doubleStruck(QStringView letter)
{
    if (letter.size() != 1 || letter.front() < u'A' || letter.front() > u'Z')
        return {};
    switch (letter.front().unicode()) {
    case u'C':
        return QString(QChar(0x2102));
    case u'H':
        return QString(QChar(0x210D));
    case u'N':
        return QString(QChar(0x2115));
    case u'P':
        return QString(QChar(0x2119));
    case u'Q':
        return QString(QChar(0x211A));
    case u'R':
        return QString(QChar(0x211D));
    case u'Z':
        return QString(QChar(0x2124));
    default:
        const char32_t code = 0x1D538 + (letter.front().unicode() - u'A');
        return QString::fromUcs4(&code, 1);
    }
}

// The lists of a note ("\\begin{itemize} \\item a \\item b \\end{itemize}"), each item on a
// line of its own after a bullet, its number or its label; as written when a list holds
// another or does not end.
QString withListsAsLines(const QString &text)
{
    static const QRegularExpression begin(u"\\\\begin\\s*\\{(itemize|enumerate|description)\\}"_s);
    if (!text.contains(u"\\begin"_s))
        return text;
    QString result;
    qsizetype copied = 0;
    for (QRegularExpressionMatch match = begin.match(text); match.hasMatch();
         match = begin.match(text, copied)) {
        const QString kind = match.captured(1);
        const QString endText = u"\\end{"_s + kind + u'}';
        const qsizetype end = text.indexOf(endText, match.capturedEnd());
        const QStringView body
            = QStringView(text).mid(match.capturedEnd(), end < 0 ? 0 : end - match.capturedEnd());
        if (end < 0 || body.contains(u"\\begin"_s)) {
            result += QStringView(text).mid(copied, match.capturedEnd() - copied);
            copied = match.capturedEnd();
            continue;
        }
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        // A line ends without the blanks before its end, and a list's lines follow the text
        // before them without an empty line between.
        const auto endLine = [&result] {
            while (!result.isEmpty() && result.back() != u'\n' && result.back().isSpace())
                result.chop(1);
            if (!result.isEmpty() && result.back() != u'\n')
                result += u'\n';
        };
        int number = 0;
        qsizetype at = 0;
        // Text before the first item stays as it is.
        for (qsizetype item = body.indexOf(u"\\item"_s); item >= 0;
             item = body.indexOf(u"\\item"_s, item + 5)) {
            const qsizetype nameEnd = item + 5;
            if (nameEnd < body.size() && LatexCommandParser::isAsciiLetter(body.at(nameEnd)))
                continue;
            result += body.mid(at, item - at);
            at = nameEnd;
            QString label;
            if (at < body.size() && body.at(at) == u'[') {
                const qsizetype close = body.indexOf(u']', at);
                if (close > at) {
                    label = body.mid(at + 1, close - at - 1).trimmed().toString();
                    at = close + 1;
                }
            }
            if (label.isEmpty() && kind == u"enumerate")
                label = QString::number(++number) + u'.';
            else if (label.isEmpty() && kind == u"itemize")
                label = QString(QChar(0x2022));
            endLine();
            if (!label.isEmpty())
                result += u'{' + label + u"} "_s;
            while (at < body.size() && body.at(at).isSpace())
                ++at;
        }
        result += body.mid(at);
        copied = end + endText.size();
        // The text after the list starts a line of its own.
        qsizetype next = copied;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (next < text.size() && text.at(next) != u'}')
            endLine();
        copied = next;
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

bool isDigitsOnly(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool BibtexParser::isReadAsText(QStringView name)
{
    return isReadAsMarkup(name) || builtInMacro(name) || isPrintedCommand(name)
        || name == u"textsuperscript" || name == u"textsubscript";
}

QString BibtexParser::withPrintedCommands(const QString &listed) const
{
    if (!listed.contains(u'\\'))
        return listed;
    const QString text = withListsAsLines(listed);
    const qsizetype size = text.size();
    // The group at `at` if it closes: its text and where it ends.
    const auto groupAt = [&](qsizetype at, QString *inside) -> qsizetype {
        if (at >= size || text.at(at) != u'{')
            return -1;
        bool complete = false;
        const qsizetype close = m_latex.readArguments(text, int(at), u'{', u'}', &complete);
        if (!complete)
            return -1;
        *inside = text.mid(at + 1, close - at - 2);
        return close;
    };
    // "[...]" at `at`, if it closes.
    const auto optionAt = [&](qsizetype at, QString *inside) -> qsizetype {
        if (at >= size || text.at(at) != u'[')
            return -1;
        const qsizetype close = text.indexOf(u']', at);
        if (close < 0)
            return -1;
        *inside = text.mid(at + 1, close - at - 1);
        return close + 1;
    };
    QString result;
    qsizetype copied = 0;
    qsizetype at = text.indexOf(u'\\');
    while (at >= 0) {
        qsizetype end = 0;
        const QStringView name = commandNameAt(text, at, &end);
        QString printed;
        qsizetype next = -1;
        if (name.isEmpty() || !LatexCommandParser::isAsciiLetter(name.front())
            || m_macros.contains(name.toString())) {
            // An escaped character, or a command of the file's own.
        } else if (name == u"url" || name == u"path" || name == u"nolinkurl" || name == u"verb") {
            // The url package's verbatim argument: in braces, or between two like characters,
            // as "\\verb|x|" has it.
            const qsizetype open = skipBlanks(text, end);
            QString inside;
            next = groupAt(open, &inside);
            if (next < 0 && open < size && text.at(open) != u'{' && text.at(open) != u'}'
                && !text.at(open).isLetterOrNumber() && !text.at(open).isSpace()) {
                const qsizetype close = text.indexOf(text.at(open), open + 1);
                if (close > open) {
                    inside = text.mid(open + 1, close - open - 1);
                    next = close + 1;
                }
            }
            // The writer's guard of an "@" that starts a line is no part of the link.
            static const QRegularExpression guardedAt(u"(\\n[ \\t\\r\\f\\v]*)\\{@\\}"_s);
            inside.replace(guardedAt, u"\\1@"_s);
            inside = withoutSpecialCharacterEscapes(inside);
            // A backslash of its own would go out as a command ("\\verb|\\tt|"): such a
            // text stays as written, and so does an empty one, which is what it leaves.
            if (inside.contains(u'\\') || inside.isEmpty())
                next = -1;
            printed = u'{' + asLiteralText(inside) + u'}';
        } else if (name == u"href") {
            // The link's text is what prints.
            QString link, shown;
            const qsizetype linkEnd = groupAt(skipBlanks(text, end), &link);
            next = linkEnd < 0 ? -1 : groupAt(skipBlanks(text, linkEnd), &shown);
            printed = u'{' + shown + u'}';
        } else if (isCitationCommand(name)) {
            // A citation the text makes: the cited keys, in brackets, and a page after them.
            qsizetype i = skipBlanks(text, end);
            if (i < size && text.at(i) == u'*')
                ++i;
            QStringList options;
            for (QString option; options.size() < 2;) {
                const qsizetype optionEnd = optionAt(skipBlanks(text, i), &option);
                if (optionEnd < 0)
                    break;
                options.append(option);
                i = optionEnd;
            }
            QString keys;
            next = groupAt(skipBlanks(text, i), &keys);
            if (keys.trimmed().isEmpty())
                next = -1;
            else if (name != u"nocite") {
                QStringList cited;
                for (const QString &key : keys.split(u','))
                    cited.append(asLiteralText(key.trimmed()));
                cited.removeAll(QString());
                // natbib's and biblatex's "[see][p.~3]": a note before and one after.
                const QString before = options.size() == 2 ? options.first().trimmed() : QString();
                const QString after = options.isEmpty() ? QString() : options.last().trimmed();
                printed = u"{["_s + (before.isEmpty() ? QString() : before + u' ')
                    + cited.join(u", "_s) + (after.isEmpty() ? QString() : u", "_s + after)
                    + u"]}"_s;
            }
        } else if (name == u"nth") {
            QString number;
            next = groupAt(skipBlanks(text, end), &number);
            number = number.trimmed();
            if (!isDigitsOnly(number))
                next = -1;
            else
                printed = number + ordinalSuffix(number);
        } else if (name == u"tubissue") {
            // TUGboat's volume and issue: "\\tubissue 11(4)", "\\tubissue{\\bf 12}(2)".
            qsizetype i = skipBlanks(text, end);
            QString volume;
            next = groupAt(i, &volume);
            if (next < 0) {
                next = i;
                while (next < size && text.at(next).isDigit())
                    ++next;
                volume = text.mid(i, next - i);
                if (volume.isEmpty())
                    next = -1;
            }
            if (next >= 0) {
                printed = u"{TUGboat~"_s + volume;
                const qsizetype close
                    = next < size && text.at(next) == u'(' ? text.indexOf(u')', next) : -1;
                if (close > next + 1) {
                    printed += u", no.~"_s + text.mid(next + 1, close - next - 1);
                    next = close + 1;
                }
                printed += u'}';
            }
        } else if (name == u"phantom" || name == u"hphantom" || name == u"vphantom") {
            // The room of a text, without it: a blank, or nothing when it is only a height.
            QString inside;
            next = groupAt(skipBlanks(text, end), &inside);
            printed = name == u"vphantom" ? u"{}"_s : u"{ }"_s;
        } else if (name == u"linebreak" || name == u"pagebreak") {
            // Where a line may break: no text.
            QString option;
            next = optionAt(end, &option);
            if (next < 0)
                next = end;
            printed = u"{}"_s;
        } else if (name == u"lips") {
            // The titles package's ellipsis, with the blank after it kept.
            next = end;
            printed = u"\\ldots{}"_s;
        } else if (name == u"accent") {
            // Plain TeX's accent by its place in the font ("Dv\\accent'27ur"): decimal, octal
            // after "'", hexadecimal after '"'; over the letter or group after it.
            static const QRegularExpression number(
                u"\\G\\s*(?:'([0-7]{1,3})|\"([0-9A-Fa-f]{1,2})|([0-9]{1,3})) ?"_s);
            const QRegularExpressionMatch match = number.match(text, end);
            if (match.hasMatch()) {
                bool ok = false;
                const int position = !match.captured(1).isEmpty() ? match.captured(1).toInt(&ok, 8)
                    : !match.captured(2).isEmpty()                ? match.captured(2).toInt(&ok, 16)
                                                                  : match.captured(3).toInt(&ok);
                const QStringView accent = accentOfPosition(ok ? position : -1);
                const qsizetype letter = match.capturedEnd();
                QString over;
                qsizetype overEnd = groupAt(letter, &over);
                if (overEnd < 0 && letter < size && text.at(letter).isLetter()) {
                    over = text.at(letter);
                    overEnd = letter + 1;
                }
                if (!accent.isEmpty() && overEnd > 0) {
                    printed = u'\\' + accent.toString() + u'{' + over + u'}';
                    next = overEnd;
                }
            }
        } else if (name == u"mathbb" || name == u"Bbb") {
            // AMS-TeX's \Bbb is the same; both take a letter without braces too ("\Bbb Z").
            QString letter;
            next = groupAt(end, &letter);
            if (next < 0) {
                qsizetype after = end;
                while (after < size && text.at(after) == u' ')
                    ++after;
                if (after < size && text.at(after).isLetter()) {
                    letter = text.at(after);
                    next = after + 1;
                }
            }
            printed = doubleStruck(letter);
            if (printed.isEmpty())
                next = -1;
        } else if (name == u"kern" || name == u"hskip") {
            // A kern prints no text: its dimension and the one blank that may end it go too.
            static const QRegularExpression dimension(
                u"\\G\\s*[-+]?\\s*(?:\\d+\\.?\\d*|\\.\\d+)\\s*(?:em|ex|pt|pc|in|bp|cm|mm|dd|cc|sp|mu) ?"_s);
            const QRegularExpressionMatch match = dimension.match(text, end);
            if (match.hasMatch()) {
                next = match.capturedEnd();
                printed = u"{}"_s;
            }
        }
        if (next < 0) {
            at = text.indexOf(u'\\', end);
            continue;
        }
        result += QStringView(text).mid(copied, at - copied);
        result += printed;
        copied = next;
        at = text.indexOf(u'\\', next);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

bool BibtexParser::expandMacros(
    const QString &text, int depth, qsizetype *budget, QString *out) const
{
    // Far beyond what plain abbreviations give; a command that expands to itself, or to
    // ever more of itself, reaches one of them.
    constexpr int MaxDepth = 16;
    const qsizetype size = text.size();
    qsizetype copied = 0;
    qsizetype at = text.indexOf(u'\\');
    while (at >= 0) {
        qsizetype end = 0;
        const QStringView name = commandNameAt(text, at, &end);
        const Macro *macro = nullptr;
        bool builtIn = false;
        QString delimiter;
        if (!name.isEmpty() && LatexCommandParser::isAsciiLetter(name.front())) {
            const auto defined = m_macros.constFind(name.toString());
            builtIn = defined == m_macros.constEnd();
            macro = builtIn ? builtInMacro(name) : &*defined;
            if (!builtIn && !m_macroDelimiters.isEmpty())
                delimiter = m_macroDelimiters.value(name.toString());
        }
        if (!macro) {
            at = text.indexOf(u'\\', end);
            continue;
        }
        // Arguments as TeX reads them: a braced group, a command or one character.
        QStringList arguments;
        qsizetype next = end;
        if (!delimiter.isEmpty()) {
            // Up to the delimiting command, outside any group the argument opens; the blanks
            // after the first command word are no text.
            next = skipBlanks(text, next);
            int depth = 0;
            for (qsizetype i = next; i < size; ++i) {
                const QChar c = text.at(i);
                if (c == u'{') {
                    ++depth;
                } else if (c == u'}') {
                    if (--depth < 0)
                        break;
                } else if (c == u'\\') {
                    qsizetype wordEnd = 0;
                    const QStringView command = commandNameAt(text, i, &wordEnd);
                    if (depth == 0 && command == delimiter) {
                        arguments.append(text.mid(next, i - next));
                        next = wordEnd;
                        break;
                    }
                    i = wordEnd - 1;
                }
            }
        }
        for (int k = 0; delimiter.isEmpty() && k < macro->parameters; ++k) {
            next = skipBlanks(text, next);
            if (next >= size || text.at(next) == u'}')
                break;
            if (text.at(next) == u'{') {
                bool complete = false;
                const qsizetype close
                    = m_latex.readArguments(text, int(next), u'{', u'}', &complete);
                if (!complete)
                    break;
                arguments.append(text.mid(next + 1, close - next - 2));
                next = close;
            } else if (text.at(next) == u'\\') {
                qsizetype argumentEnd = 0;
                commandNameAt(text, next, &argumentEnd);
                arguments.append(text.mid(next, argumentEnd - next));
                next = argumentEnd;
            } else {
                arguments.append(text.at(next));
                ++next;
            }
        }
        // A group left open is no argument: the command stays as written. So does a change of
        // letter case around commands, whose names it would change.
        if (arguments.size() < macro->parameters
            || (macro->letterCase != Macro::LetterCase::None
                && arguments.constFirst().contains(u'\\'))) {
            at = text.indexOf(u'\\', end);
            continue;
        }
        if (macro->letterCase != Macro::LetterCase::None) {
            QString &argument = arguments.first();
            argument = macro->letterCase == Macro::LetterCase::Lower ? argument.toLower()
                                                                     : argument.toUpper();
        }
        // A command word ends at the blanks after it. The files that take a name or logo
        // from a style of their own mean the blank before a word after it ("the \\SC
        // meeting"), which their journal's style prints.
        if (macro->parameters == 0) {
            const qsizetype after = skipBlanks(text, next);
            if (!builtIn || macro->body.isEmpty() || after == next || after >= size
                || !text.at(after).isLetterOrNumber())
                next = after;
        }
        // In braces, as TeX keeps the expansion's tokens apart from the text after it.
        QString substituted;
        substituted.reserve(macro->body.size() + 2);
        substituted += u'{';
        const QString &body = macro->body;
        for (qsizetype i = 0; i < body.size(); ++i) {
            const QChar c = body.at(i);
            if (c == u'\\' && i + 1 < body.size()) {
                substituted += QStringView(body).mid(i, 2);
                ++i;
            } else if (c == u'#' && i + 1 < body.size()) {
                QString argument = arguments.at(body.at(i + 1).unicode() - u'1');
                ++i;
                if (QStringView(body).mid(i + 1, 7) == u"\\unskip"
                    && (i + 8 >= body.size()
                        || !LatexCommandParser::isAsciiLetter(body.at(i + 8)))) {
                    while (!argument.isEmpty() && argument.back().isSpace())
                        argument.chop(1);
                    i += 7;
                }
                substituted += argument;
            } else {
                substituted += c;
            }
        }
        substituted += u'}';
        qsizetype ownBudget = 8 * size + 4096;
        qsizetype *left = depth == 0 ? &ownBudget : budget;
        *left -= substituted.size();
        QString expanded;
        if (depth >= MaxDepth || *left < 0
            || !expandMacros(substituted, depth + 1, left, &expanded)) {
            if (depth > 0)
                return false;
            LOG_STANDARD << "The preamble's command" << name.toString()
                         << "expands without end: kept as written";
            at = text.indexOf(u'\\', end);
            continue;
        }
        *out += QStringView(text).mid(copied, at - copied);
        *out += expanded;
        copied = next;
        at = text.indexOf(u'\\', next);
    }
    *out += QStringView(text).mid(copied);
    return true;
}

void BibtexParser::addPredefinedStrings()
{
    static const char *const Months[12][2] = { { "jan", "January" }, { "feb", "February" },
        { "mar", "March" }, { "apr", "April" }, { "may", "May" }, { "jun", "June" },
        { "jul", "July" }, { "aug", "August" }, { "sep", "September" }, { "oct", "October" },
        { "nov", "November" }, { "dec", "December" } };
    for (const auto &month : Months)
        m_strings.insert(QString::fromLatin1(month[0]), QString::fromLatin1(month[1]));
}

// Reading bytes.

void BibtexParser::skipWhitespace()
{
    // Between the parts of an entry, as outside entries, '%' starts a comment that runs to the
    // end of its line: biber and biblatex users' files read so. Inside a value it is text.
    while (!atEnd()) {
        const char c = peekByte();
        if (isSpaceByte(c)) {
            ++m_pos;
        } else if (c == '%') {
            while (!atEnd() && !isLineEnd(peekByte()))
                ++m_pos;
        } else {
            break;
        }
    }
}

QString BibtexParser::readUntil(
    const char *stopCharacters, bool consumeStop, bool skipLeadingWhitespace)
{
    if (skipLeadingWhitespace)
        skipWhitespace();
    const qsizetype begin = m_pos;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        const char c = data[m_pos];
        const bool escaped = m_pos > begin && data[m_pos - 1] == '\\';
        if (c != '\0' && std::strchr(stopCharacters, c) && !escaped) {
            const QString text = decodeBytes(begin, m_pos);
            if (consumeStop)
                ++m_pos;
            return text;
        }
        ++m_pos;
    }
    return decodeBytes(begin, m_pos);
}

QString BibtexParser::readUntilNested(char open, char close, bool stopAtNextEntry)
{
    const qsizetype begin = m_pos;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    int depth = 1;
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == open) {
            ++depth;
        } else if (c == close) {
            if (depth == 1) {
                const QString text = decodeBytes(begin, m_pos);
                ++m_pos;
                return text;
            }
            --depth;
        } else if (stopAtNextEntry && c == '@' && lineStartsEntryAt(m_pos)) {
            // The value's closing brace is missing: the next entry is not part of it.
            LOG_STANDARD << "Value not closed before the next entry at byte" << m_pos;
            return decodeBytes(begin, m_pos);
        }
        ++m_pos;
    }
    return decodeBytes(begin, m_pos);
}

QString BibtexParser::readQuoted(char quote)
{
    const qsizetype begin = m_pos;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    int depth = 0;
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            depth = std::max(0, depth - 1);
        } else if (c == quote && depth == 0 && (m_pos == begin || data[m_pos - 1] != '\\')) {
            const QString text = decodeBytes(begin, m_pos);
            ++m_pos;
            return text;
        } else if (c == '@' && lineStartsEntryAt(m_pos)) {
            LOG_STANDARD << "Value not closed before the next entry at byte" << m_pos;
            return decodeBytes(begin, m_pos);
        }
        ++m_pos;
    }
    return decodeBytes(begin, m_pos);
}

QString BibtexParser::readName()
{
    return readUntil(KeyNameStops, false, true);
}

void BibtexParser::skipComment()
{
    skipWhitespace();
    if (!atEnd() && (peekByte() == '{' || peekByte() == '(')) {
        // A delimited comment is skipped whole, also when it spans lines or holds '@'.
        const char open = peekByte();
        ++m_pos;
        readUntilNested(open, open == '{' ? '}' : ')', false);
        return;
    }
    readUntil("\n\r", true, true);
}

void BibtexParser::skipToNextAt()
{
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    bool atLineStart = m_pos == 0 || isLineEnd(data[m_pos - 1]);
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == '@' && (m_pos == 0 || data[m_pos - 1] != '\\'))
            return;
        if (c == '%' && atLineStart) {
            while (m_pos < size && !isLineEnd(data[m_pos]))
                ++m_pos;
            continue;
        }
        if (isLineEnd(c))
            atLineStart = true;
        else if (c != ' ' && c != '\t')
            atLineStart = false;
        ++m_pos;
    }
}

bool BibtexParser::entryStartsAt(qsizetype at) const
{
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    if (at >= size || data[at] != '@')
        return false;
    ++at;
    while (at < size && isSpaceByte(data[at]))
        ++at;
    if (at >= size || !isAsciiLetter(data[at]))
        return false;
    while (at < size && !std::strchr(KeyNameStops, data[at]))
        ++at;
    while (at < size && isSpaceByte(data[at]))
        ++at;
    return at < size && (data[at] == '{' || data[at] == '(');
}

bool BibtexParser::lineStartsEntryAt(qsizetype at) const
{
    const char *data = m_data.constData();
    for (qsizetype before = at - 1; before >= 0 && !isLineEnd(data[before]); --before) {
        if (data[before] != ' ' && data[before] != '\t' && data[before] != '\r')
            return false;
    }
    return entryStartsAt(at);
}

bool BibtexParser::atEntryStart()
{
    skipWhitespace();
    return entryStartsAt(m_pos);
}

// Tokens.

BibtexParser::Token BibtexParser::readToken()
{
    skipWhitespace();
    if (atEnd())
        return Token(EndOfFileToken);
    const char c = m_data.at(m_pos++);
    if (c == '@') {
        m_tokenText = readName();
        if (m_tokenText.compare("string"_L1, Qt::CaseInsensitive) == 0)
            return Token(StringToken);
        if (m_tokenText.compare("comment"_L1, Qt::CaseInsensitive) == 0)
            return Token(CommentToken);
        if (m_tokenText.compare("preamble"_L1, Qt::CaseInsensitive) == 0)
            return Token(PreambleToken);
        return Token(EntryToken);
    }
    if (isLetterByte(c)) {
        --m_pos;
        m_tokenText = readUntil(KeyNameStops, false, false).toLower();
        return Token(NameToken);
    }
    if (isDigitByte(c)) {
        // A bare value such as 2010a keeps its letters rather than losing its digits.
        const qsizetype begin = m_pos - 1;
        while (!atEnd() && isDigitByte(peekByte()))
            ++m_pos;
        // So does a bare value such as 5--7 or 1999/2000, which would otherwise end the entry
        // there and lose the fields after it.
        if (!atEnd() && !isDigitByte(peekByte()) && !isSpaceByte(peekByte()) && peekByte() != '%'
            && peekByte() != '@' && !std::strchr(KeyNameStops, peekByte()))
            readUntil(BareValueStops, false, false);
        m_tokenText = decodeBytes(begin, m_pos);
        return Token(NumberToken);
    }
    switch (c) {
    case '"':
    case '\'':
        return Token(QuoteToken, QChar::fromLatin1(c));
    case '#':
        return Token(ConcatenateToken);
    case '{':
    case '(':
        return Token(OpenToken, QChar::fromLatin1(c));
    case '}':
    case ')':
        return Token(CloseToken, QChar::fromLatin1(c));
    case ',':
        return Token(CommaToken);
    case '=':
        return Token(EqualsToken);
    default:
        return Token(CharacterToken, QChar::fromLatin1(c));
    }
}

BibtexParser::TokenType BibtexParser::nextToken()
{
    m_currentToken = readToken();
    return m_currentToken.type;
}

BibtexParser::TokenType BibtexParser::peekToken()
{
    const qsizetype position = m_pos;
    const QString text = m_tokenText;
    const TokenType type = nextToken();
    m_pos = position;
    m_tokenText = text;
    return type;
}

void BibtexParser::eatToken(BibtexParser::TokenType expected)
{
    if (nextToken() != expected) {
        LOG_STANDARD << "Unexpected token" << int(m_currentToken.type) << "expected"
                     << int(expected) << "at byte" << m_pos;
    }
}

// Parsing.

BibtexParser::Entry BibtexParser::next()
{
    Entry result = m_nextEntry;
    m_nextEntry = Entry();
    m_hasNext = false;
    while (m_currentToken.type != EndOfFileToken) {
        skipToNextAt();
        const qsizetype at = m_pos;
        switch (nextToken()) {
        case StringToken:
            parseStringEntry();
            break;
        case PreambleToken:
            learnMacros(ImportUtilities::withoutControlCharacters(parseValue()));
            break;
        case CommentToken:
            skipComment();
            break;
        case EntryToken:
            // An '@' in free text ("name@example.org", "@ home") starts nothing.
            if (!entryStartsAt(at)) {
                LOG_VERBOSE << "skipped '@' outside an entry at byte" << at;
                break;
            }
            m_nextEntry = parseRecordEntry();
            m_hasNext = true;
            return result;
        case EndOfFileToken:
            return result;
        default:
            break;
        }
    }
    return result;
}

BibtexParser::Entry BibtexParser::parseRecordEntry()
{
    Entry entry;
    entry.type = m_tokenText.toLower();
    eatToken(OpenToken);
    entry.key = m_currentToken.type == OpenToken && m_currentToken.value == u'{'
        ? readUntil(BracedKeyStops, false, true)
        : readName();
    // An entry written without its key ("@article{title = {...}, ...}") or without the comma
    // after it ("@article{key title = {...}") would lose every field: what stands there is its
    // first field. Such an entry is reported as damaged, once, as one cut short is.
    QString firstFieldName;
    bool damaged = false;
    const auto reportDamage = [&] {
        if (!std::exchange(damaged, true))
            m_damagedEntries.append(entry.key);
    };
    skipWhitespace();
    if (!atEnd() && peekByte() == '=' && !entry.key.isEmpty()) {
        LOG_STANDARD << "entry without key at byte" << m_pos;
        firstFieldName = std::exchange(entry.key, QString());
        reportDamage();
    } else if (!atEnd() && isAsciiLetter(peekByte()) && !entry.key.isEmpty()) {
        const qsizetype afterKey = m_pos;
        const QString name = readName();
        skipWhitespace();
        if (!atEnd() && peekByte() == '=') {
            LOG_STANDARD << "no comma after the key" << entry.key;
            firstFieldName = name;
            reportDamage();
        } else {
            m_pos = afterKey;
        }
    }
    const QStringList &multiple = keepMultipleValuesFields();
    while (true) {
        // A missing closing brace ends the entry at the next one, which stays unread.
        if (atEntryStart()) {
            LOG_STANDARD << "Expected right brace" << entry.key;
            reportDamage();
            return entry;
        }
        if (firstFieldName.isEmpty()) {
            const TokenType token = nextToken();
            // A comma left out between two fields: the next one is read all the same.
            if (token == NameToken) {
                skipWhitespace();
                if (!atEnd() && peekByte() == '=') {
                    LOG_STANDARD << "no comma before the field" << m_tokenText << "of" << entry.key;
                    firstFieldName = m_tokenText;
                    reportDamage();
                }
            }
            if (firstFieldName.isEmpty()) {
                if (token != CommaToken)
                    break;
                if (atEntryStart())
                    continue;
                // A comma before the closing bracket is valid BibTeX: its empty field is only
                // logged, the first time, as files that write one write it in every entry.
                if (!atEnd() && (peekByte() == '}' || peekByte() == ')')) {
                    if (!std::exchange(m_emptyFieldNameLogged, true))
                        LOG_STANDARD << "Empty field name at byte" << m_pos;
                    continue;
                }
            }
        }
        const QPair<QString, QString> field = parseField(std::exchange(firstFieldName, QString()));
        if (field.first.isEmpty())
            continue;
        QString value;
        if (isVerbatimField(field.first)) {
            value = isLinkField(field.first) ? withoutSpecialCharacterEscapes(field.second)
                                             : field.second;
        } else if (isNameField(field.first)) {
            // Split as written, as bibtex does, and decode each person on its own.
            QStringList persons = Entry::splitNameList(withAndCommandsParting(field.second));
            for (QString &person : persons) {
                // Before the punctuation goes: a reference ends in a semicolon ("M&#252;ller").
                person = ImportUtilities::withCharacterReferencesDecoded(person);
                person
                    = withoutNamePunctuation(withMacrosExpanded(withSortedNamePartsAsName(person)));
                if (needsDecoding(person))
                    person = decodeValue(person, true).simplified();
                person = withBracketedNamesWhole(composed(person));
            }
            persons.removeAll(QString());
            value = persons.join(u" and "_s);
            entry.names.insert(field.first, persons);
        } else {
            value = withPrintedCommands(withMacrosExpanded(field.second));
            // Page ranges keep their hyphens: the page reader knows "--".
            if (field.first != "pages"_L1)
                value = withTexQuotes(withTexDashes(value));
            value = withUnicodeScripts(value);
            if (needsDecoding(value)) {
                // Dropped braces and decoded line breaks leave white space to simplify again.
                value = decodeValue(value, false);
                value = preserveNewLinesInField(field.first) ? simplifiedPreservingNewLines(value)
                                                             : simplified(value);
            }
            // Records fetched from web services keep their sources' character references
            // ("Food &amp; Function"), also behind an escaped ampersand ("{\&}amp;"). The
            // blank of a line end's ("&#10;") is simplified as the value's own are.
            const QString read = ImportUtilities::withCharacterReferencesDecoded(value);
            if (read != value) {
                value = preserveNewLinesInField(field.first) ? simplifiedPreservingNewLines(read)
                                                             : simplified(read);
            }
            value = composed(value);
        }
        if (multiple.contains(field.first))
            entry.fields.insert(field.first, value);
        else
            entry.fields.replace(field.first, value);
    }
    if (m_currentToken.type == EndOfFileToken) {
        LOG_STANDARD << "Expected right brace: the file ends inside entry" << entry.key;
        reportDamage();
    } else if (m_currentToken.type != CloseToken) {
        LOG_STANDARD << "Expected right brace" << entry.key << "at byte" << m_pos;
        reportDamage();
    } else if (fieldsFollowClose()) {
        LOG_STANDARD << "fields after the closing brace of" << entry.key << "at byte" << m_pos;
        reportDamage();
    }
    return entry;
}

bool BibtexParser::fieldsFollowClose() const
{
    // A closing brace too many in a value closes its entry there, and the fields after it,
    // up to the entry's own closing brace, are text between entries. That text is taken up to
    // the next entry or the first empty line, without the lines commented out.
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    QByteArray stray;
    bool lineIsEmpty = false;
    for (qsizetype at = m_pos; at < size; ++at) {
        const char c = data[at];
        if (c == '@' && entryStartsAt(at))
            break;
        if (isLineEnd(c)) {
            if (c == '\r' && at + 1 < size && data[at + 1] == '\n')
                ++at;
            if (lineIsEmpty)
                break;
            lineIsEmpty = true;
            stray += '\n';
            continue;
        }
        if (lineIsEmpty && c == '%') {
            while (at + 1 < size && !isLineEnd(data[at + 1]))
                ++at;
            continue;
        }
        if (c != ' ' && c != '\t')
            lineIsEmpty = false;
        stray += c;
    }
    stray = stray.trimmed();
    if (!stray.endsWith('}') && !stray.endsWith(')'))
        return false;
    static const QRegularExpression field(u"(?:^|[,\n])\\s*[A-Za-z][\\w.:+-]*\\s*=\\s*[{\"0-9]"_s);
    return field.match(QString::fromLatin1(stray)).hasMatch();
}

QPair<QString, QString> BibtexParser::parseField(const QString &nameRead)
{
    const QString name = cleanFieldName((nameRead.isEmpty() ? readName() : nameRead).toLower());
    if (name.isEmpty()) {
        // Once a file: a run of commas would write a line for each.
        if (!std::exchange(m_emptyFieldNameLogged, true))
            LOG_STANDARD << "Empty field name at byte" << m_pos;
        return {};
    }
    eatToken(EqualsToken);
    QString value = ImportUtilities::withoutControlCharacters(parseValue());
    value = preserveNewLinesInField(name) ? simplifiedPreservingNewLines(value) : simplified(value);
    // Other values lose their braces when they are decoded.
    if (isVerbatimField(name) && value.startsWith(u'{') && value.endsWith(u'}')) {
        int depth = 0;
        bool closesEarly = false;
        for (qsizetype i = 1; i < value.size() - 1; ++i) {
            if (value.at(i) == u'{')
                ++depth;
            else if (value.at(i) == u'}' && --depth < 0) {
                closesEarly = true;
                break;
            }
        }
        if (!closesEarly)
            value = value.mid(1, value.size() - 2);
    }
    return { name, value };
}

QString BibtexParser::parseValue()
{
    // A loop, not recursion: a value may join thousands of pieces with '#'.
    QString value;
    do {
        if (atEntryStart()) {
            LOG_STANDARD << "Could not parse value, the next entry starts at byte" << m_pos;
            break;
        }
        switch (nextToken()) {
        case QuoteToken:
            value += readQuoted(m_currentToken.value.toLatin1());
            break;
        case OpenToken: {
            const bool brace = m_currentToken.value == u'{';
            value += readUntilNested(brace ? '{' : '(', brace ? '}' : ')');
            break;
        }
        case NumberToken:
            value += m_tokenText;
            break;
        case NameToken: {
            const auto found = m_strings.constFind(m_tokenText);
            if (found != m_strings.cend()) {
                if (found.value().size() <= m_expansionBudget) {
                    m_expansionBudget -= found.value().size();
                    value += found.value();
                } else if (m_expansionBudget >= 0) {
                    LOG_STANDARD << "String entries expand beyond" << m_data.size()
                                 << "bytes of file many times over: left out from byte" << m_pos;
                    m_expansionBudget = -1;
                }
            } else
                LOG_STANDARD << "String entry" << m_tokenText << "has not been defined";
            break;
        }
        default:
            LOG_STANDARD << "Could not parse value, unexpected token" << int(m_currentToken.type)
                         << "at byte" << m_pos;
            break;
        }
        if (peekToken() != ConcatenateToken)
            break;
        eatToken(ConcatenateToken);
    } while (true);
    return value;
}

void BibtexParser::parseStringEntry()
{
    eatToken(OpenToken);
    const QString name = readName().toLower();
    if (name.isEmpty()) {
        LOG_STANDARD << "Empty string name at byte" << m_pos;
        return;
    }
    eatToken(EqualsToken);
    m_strings.insert(name, parseValue());
    eatToken(CloseToken);
}

// Entry.

QStringList BibtexParser::Entry::splitNames(const QString &fieldName) const
{
    const auto found = names.constFind(fieldName);
    return found != names.cend() ? found.value() : splitNameList(fields.value(fieldName));
}

QStringList BibtexParser::Entry::splitNameList(const QString &text)
{
    const auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QStringList result;
    const qsizetype size = text.size();
    int depth = 0;
    qsizetype nameStart = 0;
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            --depth;
        } else if (depth == 0 && (c == u'a' || c == u'A') && at + 3 <= size
            && QStringView(text).mid(at, 3).compare(u"and", Qt::CaseInsensitive) == 0
            && (at == 0 || !isWordCharacter(text.at(at - 1)))
            && (at + 3 == size || !isWordCharacter(text.at(at + 3)))) {
            QString name = QStringView(text).mid(nameStart, at - nameStart).trimmed().toString();
            // A control space before the "and" ("Lehman\\ and") is the blank that parts it.
            if (name.endsWith(u'\\') && text.at(at - 1).isSpace()) {
                qsizetype backslashes = 0;
                while (backslashes < name.size() && name.at(name.size() - 1 - backslashes) == u'\\')
                    ++backslashes;
                if (backslashes % 2 == 1)
                    name = name.chopped(1).trimmed();
            }
            if (!name.isEmpty())
                result.append(name);
            at += 2;
            nameStart = at + 1;
        }
    }
    // Braces open to the end: the last name is dropped.
    const QString name = QStringView(text).mid(nameStart).trimmed().toString();
    if (depth == 0 && !name.isEmpty())
        result.append(name);
    return result;
}

namespace {

// 1 to 12 from an English or local month name or its start, or from the month's number.
int monthOfWord(QStringView word)
{
    // biblatex's month is its number; BibTeX's styles print a number as it is.
    bool isNumber = false;
    const int number = word.toInt(&isNumber, 10);
    if (isNumber)
        return number >= 1 && number <= 12 ? number : 0;
    // The month strings expand to English names whatever the system's language.
    const QLocale english(QLocale::English);
    const QLocale system = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        if (english.monthName(month).startsWith(word, Qt::CaseInsensitive)
            || system.monthName(month).startsWith(word, Qt::CaseInsensitive))
            return month;
    }
    return 0;
}

// A day of the month written in one or two digits, 0 for anything else.
int dayOfWord(QStringView word, int month)
{
    if (month == 0 || word.isEmpty() || word.size() > 2
        || !std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    const int day = word.toInt();
    // No year here: the 29th of February may be.
    return day >= 1 && day <= QDate(2000, month, 1).daysInMonth() ? day : 0;
}

struct MonthAndDay
{
    int month = 0;
    int day = 0;
};

// The month of a BibTeX month text and the day written beside its name: after it ("June 6",
// jun # "~6" as BibTeX's own manual writes it, a range's first day "June 5--7") or before it
// ("6~June").
MonthAndDay monthAndDay(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A word ends at what follows it: a blank, a tie, a full stop ("Sept."), a dash or a
    // slash.
    const auto isSign = [](QChar c) { return !c.isLetterOrNumber(); };
    const auto firstEnd = std::find_if(text.cbegin() + 1, text.cend(), isSign);
    const QStringView first = QStringView(text.cbegin(), firstEnd);
    const auto secondStart = std::find_if_not(firstEnd, text.cend(), isSign);
    const QStringView second
        = QStringView(secondStart, std::find_if(secondStart, text.cend(), isSign));
    const int named = second.isEmpty() || second.front().isDigit() ? 0 : monthOfWord(second);
    if (const int day = dayOfWord(first, named); day != 0)
        return { named, day };
    const int month = monthOfWord(first);
    return { month, first.front().isDigit() ? 0 : dayOfWord(second, month) };
}

} // namespace

int BibtexParser::Entry::month() const
{
    return monthAndDay(fields.value(u"month"_s)).month;
}

int BibtexParser::Entry::day() const
{
    bool ok = false;
    const int day = fields.value(u"day"_s).toInt(&ok, 10);
    if (ok && day >= 1 && day <= 31)
        return day;
    return monthAndDay(fields.value(u"month"_s)).day;
}

int BibtexParser::Entry::year() const
{
    const QString text = fields.value(u"year"_s);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value;
    // The year after its month ("06/2019", "June 2019"): the number before it is no year.
    static const QRegularExpression afterMonth(
        u"^\\s*(?:\\d{1,2}[/.-]|(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)\\p{L}*\\.?,?"
        u"\\s+)(\\d{4})\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = afterMonth.match(text); match.hasMatch())
        return match.captured(1).toInt();
    // A year with a letter that tells two works of one author and year apart ("2010a"), or
    // the first year of a range ("1999/2000", "1999--2000"), is that year.
    qsizetype digits = 0;
    while (digits < text.size() && digits < 5 && text.at(digits).isDigit()
        && text.at(digits).unicode() < 0x80)
        ++digits;
    // As library catalogues give it: "c2004", "[2004]", "[ca. 2004?]", "©2004". A year
    // in words ("circa 1900") is none.
    static const QRegularExpression catalogueMark(u"^\\s*(?:[\\[(\u00a9\u2117]|[cp]\\d)"_s);
    if (digits < 1)
        return catalogueMark.match(text).hasMatch() ? ImportUtilities::yearOf(text) : 0;
    if (digits > 4)
        return 0;
    // A year whose last digits are not known ("19xx", "198?", "19--", read as "19\u2013") is
    // none.
    if (digits < 4 && digits < text.size()
        && QStringView(u"?xX_-\u2013\u2014").contains(text.at(digits)))
        return 0;
    return QStringView(text).left(digits).toInt();
}

QDateTime BibtexParser::Entry::dateTime() const
{
    const int y = year();
    const int m = month();
    if (y == 0 || m == 0)
        return QDateTime();
    return QDateTime(QDate(y, m, 1), QTime(0, 0));
}

QString BibtexParser::Entry::pages() const
{
    const QString text = fields.value(u"pages"_s);
    if (text.isEmpty())
        return text;
    bool ok = false;
    const QString converted = ImportUtilities::convertPageRange(text, &ok);
    if (ok)
        return converted;
    // Pages that are no numbers ("S12--S14", "e1--e12") get the one hyphen of a range of
    // numbers too; LaTeX's dashes would stay two hyphens in every other format.
    static const QRegularExpression texDash(u"(?<!\\\\)-{2,3}"_s);
    return QString(text).replace(texDash, u"-"_s);
}

QString BibtexParser::Entry::note() const
{
    QStringList parts;
    for (const QString &name : { u"annote"_s, u"annotation"_s, u"note"_s, u"comment"_s }) {
        const QString value = fields.value(name);
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(u'\n');
}

void BibtexParser::Entry::importFields(const BibtexParser::Entry &other)
{
    for (auto it = other.fields.keyBegin(); it != other.fields.keyEnd(); ++it) {
        if (fields.contains(*it))
            continue;
        fields.insert(*it, other.fields.value(*it));
        const auto persons = other.names.constFind(*it);
        if (persons != other.names.cend())
            names.insert(*it, persons.value());
    }
}
