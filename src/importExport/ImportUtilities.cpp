#include "ImportUtilities.h"

#include "ArxivIdExtractor.h"

#include <data/records/Document.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

QList<QPair<int, int>> ImportUtilities::extractPageRanges(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    QList<QPair<int, int>> ranges;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype firstDash = part.indexOf(u'-');
        int first = 0;
        int last = 0;
        if (firstDash < 0) {
            first = part.toInt(ok, 10);
            if (ok && !*ok)
                return ranges;
            last = first;
        } else {
            const qsizetype lastDash = part.lastIndexOf(u'-');
            // Pages between the first and the last ("1-2-3") are passed over; other text there
            // ("300-318; 62 (Autumn): 41-56") makes the part no range of pages.
            const QStringView between = QStringView(part).mid(firstDash, lastDash - firstDash);
            if (std::any_of(between.cbegin(), between.cend(),
                    [](QChar c) { return !c.isDigit() && c != u'-' && c != u' '; })) {
                if (ok)
                    *ok = false;
                return ranges;
            }
            const QString firstText = part.left(firstDash);
            QString lastText = part.mid(lastDash + 1);
            first = firstText.toInt(ok, 10);
            if (ok && !*ok)
                return ranges;
            last = lastText.toInt(ok, 10);
            if (ok && !*ok)
                return ranges;
            if (last < first) {
                if (lastText.size() < firstText.size()) {
                    // An abbreviated last page: 123-45 is 123-145.
                    lastText = firstText.left(firstText.size() - lastText.size()) + lastText;
                    last = lastText.toInt(ok, 10);
                    if (ok && !*ok)
                        return ranges;
                    if (last < first)
                        std::swap(first, last);
                } else {
                    std::swap(first, last);
                }
            }
        }
        ranges.append(qMakePair(first, last));
    }
    std::stable_sort(ranges.begin(), ranges.end(), pageRangeLessThan);
    return ranges;
}

QString ImportUtilities::convertPageRange(const QString &text, bool *ok)
{
    bool converted = true;
    const QList<QPair<int, int>> ranges = extractPageRanges(text, &converted);
    if (ok)
        *ok = converted;
    // Article numbers such as 045123 are kept as printed: read as numbers they lose their zero.
    // A range of them ("044501--044512") gets the one hyphen every other range has.
    static const QRegularExpression leadingZero(QStringLiteral("^\\s*0\\d+\\s*$"));
    static const QRegularExpression leadingZeroRange(
        QStringLiteral("^\\s*(0\\d+)\\s*-{1,3}\\s*(\\d+)\\s*$"));
    // The first page of a part; a last page "01" abbreviates ("1999-01").
    static const QRegularExpression anyLeadingZero(QStringLiteral("(?:^|,)\\s*0\\d"));
    if (!converted || leadingZero.match(text).hasMatch())
        return text;
    if (const QRegularExpressionMatch range = leadingZeroRange.match(text); range.hasMatch()) {
        const QString first = range.captured(1);
        QString last = range.captured(2);
        if (last.size() < first.size())
            last = first.left(first.size() - last.size()) + last;
        return first + u'-' + last;
    }
    if (anyLeadingZero.match(text).hasMatch())
        return text;
    QStringList parts;
    parts.reserve(ranges.size());
    for (const auto &range : ranges) {
        parts.append(range.first == range.second
                ? QString::number(range.first)
                : QString::number(range.first) + u'-' + QString::number(range.second));
    }
    return parts.join(u',');
}

bool ImportUtilities::pageRangeLessThan(const QPair<int, int> &a, const QPair<int, int> &b)
{
    return a.first < b.first;
}

DocumentFile ImportUtilities::createDocumentFile(const QString &path)
{
    DocumentFile file;
    QFile input(path);
    if (!QFileInfo(path).isFile() || !input.open(QIODevice::ReadOnly))
        return file;
    file.setHash(Document::generateHash(&input));
    file.setLocalFile(QUrl::fromLocalFile(path));
    return file;
}

QString ImportUtilities::fileInsideFolder(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty() || !QDir::isAbsolutePath(folder))
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir::isAbsolutePath(path) ? path : QDir(folder).filePath(path));
    const QString resolved = file.canonicalFilePath();
    if (root.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return QString();
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return resolved.startsWith(prefix) ? resolved : QString();
}

int ImportUtilities::yearOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int year = trimmed.toInt(&ok);
    if (ok)
        return year;
    static const QRegularExpression leadingYear(
        u"^(\\d{4})(?:\\p{L}|\\s*[-\u2013\u2014]\\s*\\d)"_s);
    if (const QRegularExpressionMatch match = leadingYear.match(trimmed); match.hasMatch())
        return match.captured(1).toInt();
    // As library catalogues give the year of a book: "c2004", "[2004]", "©2004", "2004.",
    // "[ca. 2004?]", "p1998", and the year of publication before the copyright's ("2005,
    // c2004", "2005 [c2004]").
    static const QRegularExpression catalogueYear(
        u"^[\\[(]?(?:c|ca\\.|circa|\u00a9|\u2117|p)?\\s*(\\d{4})\\??[\\])]?\\.?"
        u"(?:,?\\s*[\\[(]?(?:c|\u00a9|\u2117|p)\\s*\\d{4}[\\])]?\\.?)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = catalogueYear.match(trimmed);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ImportUtilities::withSurnameComma(const QString &name)
{
    static const QRegularExpression initialsAtEnd(u"^(\\S.*?)\\s+((?:\\p{Lu}\\.?-?){1,3})$"_s);
    const QString trimmed = name.trimmed();
    if (trimmed.contains(u','))
        return trimmed;
    const QRegularExpressionMatch match = initialsAtEnd.match(trimmed);
    return match.hasMatch() ? match.captured(1) + u", "_s + match.captured(2) : trimmed;
}

namespace {

// The catalogues' terms of a person's role in the work, in English, in lower case as the
// cataloguing rules write them, at the end of a heading. The first stands after a comma or after
// the dates ("b. 1928 author, illustrator."): given names that are such words stay ("Hoang, Minh
// tr").
const QRegularExpression &headingRoles()
{
    static const QString roleTerm = u"(?:joint\\s+)?(?:author|editor|translator|illustrator|"
                                    "compiler|contributor|photographer|composer|narrator|"
                                    "interviewer|interviewee|ed|eds|tr|trans|comp|ill|"
                                    "(?:author|writer) of (?:introduction|foreword|preface|"
                                    "afterword)|editor of compilation)\\.?"_s;
    static const QRegularExpression roles(u"(?:,|(?<=[\\d?-]))\\s+"_s + roleTerm + u"(?:,?\\s+"_s
        + roleTerm + u")*\\s*$"_s);
    return roles;
}

} // namespace

bool ImportUtilities::isTranslatorHeading(const QString &name)
{
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return false;
    // A role's word right after the comma is the given name, as withoutHeadingAdditions keeps it.
    const QRegularExpressionMatch match = headingRoles().match(name, comma);
    if (!match.hasMatch() || match.capturedStart() <= comma)
        return false;
    static const QRegularExpression separators(u"[\\s,.]+"_s);
    const QStringList words = match.captured().split(separators, Qt::SkipEmptyParts);
    static const QStringList translatorWords { u"joint"_s, u"translator"_s, u"tr"_s, u"trans"_s };
    return std::all_of(words.cbegin(), words.cend(),
        [](const QString &word) { return translatorWords.contains(word); });
}

QString ImportUtilities::withoutHeadingAdditions(const QString &name)
{
    const QRegularExpression &roles = headingRoles();
    // Born, died, flourished or a span of years, after a comma ("1775-1817", "1950-",
    // "b. 1928", "ca. 1500-1560").
    static const QRegularExpression dates(
        u",\\s*(?:(?:b|d|fl|ca)\\.\\s*|active\\s+|approximately\\s+)?-?\\d{3,4}(?:\\?)?"
        "(?:\\s*-\\s*(?:(?:ca\\.\\s*)?\\d{3,4}(?:\\?)?)?)?\\.?\\s*$"_s);
    // The given names in full after their initials, which start as they do.
    static const QRegularExpression fullerForm(u"\\s*\\((\\w)[^()]*\\)\\s*$"_s);
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return name;
    QString heading = name;
    const auto removeAtEnd = [&heading, comma](const QRegularExpression &addition) {
        const QRegularExpressionMatch match = addition.match(heading, comma);
        if (match.hasMatch())
            heading.truncate(match.capturedStart());
        return match.hasMatch();
    };
    const bool role = removeAtEnd(roles);
    const bool dated = removeAtEnd(dates);
    // Only beside those: a name written surname first may hold a part in brackets of its own
    // ("Six, H.-W. (Hans-Werner)").
    if (const QRegularExpressionMatch match = fullerForm.match(heading, comma); (role || dated)
        && match.hasMatch()
        && heading.mid(comma + 1).trimmed().startsWith(match.captured(1), Qt::CaseInsensitive))
        heading.truncate(match.capturedStart());
    return heading.size() > comma + 1 ? heading : name;
}

QString ImportUtilities::plainArxivId(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression label(
        u"^arxiv:\\s*"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression link(
        u"^(?:https?://)?(?:www\\.|export\\.)?arxiv\\.org/(?:abs|pdf)/(.+?)(?:\\.pdf)?/?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString identifier = trimmed;
    if (const QRegularExpressionMatch match = label.match(trimmed); match.hasMatch())
        identifier = trimmed.mid(match.capturedLength());
    else if (const QRegularExpressionMatch match = link.match(trimmed); match.hasMatch())
        identifier = match.captured(1);
    return ArxivIdExtractor::isArxivId(identifier) ? identifier : trimmed;
}

namespace {

const QRegularExpression &characterReference()
{
    static const QRegularExpression reference(
        u"&(?:#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6})|(amp|lt|gt|quot|apos|nbsp));"_s);
    return reference;
}

// The character a reference matched names, or nothing where it names none.
QString referencedCharacter(const QRegularExpressionMatch &match)
{
    static const QHash<QString, QString> named { { u"amp"_s, u"&"_s }, { u"lt"_s, u"<"_s },
        { u"gt"_s, u">"_s }, { u"quot"_s, u"\""_s }, { u"apos"_s, u"'"_s },
        { u"nbsp"_s, QString(QChar(0x00A0)) } };
    if (match.hasCaptured(3))
        return named.value(match.captured(3));
    bool ok = false;
    const char32_t code = match.hasCaptured(1) ? match.captured(1).toUInt(&ok, 10)
                                               : match.captured(2).toUInt(&ok, 16);
    // NUL, halves of surrogate pairs and numbers past Unicode name no character.
    if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
        return QString();
    // Nor does a control character, which prints nothing: but a tab or a line's end, which
    // reads as the blank it shows as.
    if (code == u'\t' || code == u'\n' || code == u'\r')
        return u" "_s;
    if (QChar::category(code) == QChar::Other_Control)
        return QString();
    return QString::fromUcs4(&code, 1);
}

// text with each reference that names a character rewritten: rewrite gives, for a match, the
// text that stands in for its first characters and how many of them (nothing where it is left
// as written).
template <typename Rewrite>
QString withReferencesRewritten(const QString &text, const Rewrite &rewrite)
{
    if (!text.contains(u'&'))
        return text;
    QString result;
    qsizetype done = 0;
    for (auto it = characterReference().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto [replacement, replaced] = rewrite(match);
        if (replacement.isEmpty())
            continue;
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += replacement;
        done = match.capturedStart() + replaced;
    }
    if (done == 0)
        return text;
    result += QStringView(text).mid(done);
    return result;
}

} // namespace

QString ImportUtilities::withCharacterReferencesDecoded(const QString &text)
{
    return withReferencesRewritten(text, [](const QRegularExpressionMatch &match) {
        return std::pair { referencedCharacter(match), match.capturedLength() };
    });
}

QString ImportUtilities::withCharacterReferencesKept(const QString &text)
{
    // The ampersand as a reference of its own: "&amp;" goes out "&#38;amp;".
    return withReferencesRewritten(text, [](const QRegularExpressionMatch &match) {
        return std::pair { referencedCharacter(match).isEmpty() ? QString() : u"&#38;"_s,
            qsizetype(1) };
    });
}

QString ImportUtilities::withoutControlCharacters(const QString &text)
{
    const auto isControl
        = [](QChar c) { return c.category() == QChar::Other_Control && !c.isSpace(); };
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString result = text;
    result.removeIf(isControl);
    return result;
}

std::optional<QStringConverter::Encoding> ImportUtilities::unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 128) / 2;
    if (pairs < 2)
        return std::nullopt;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == '\0';
        const bool second = bytes[2 * i + 1] == '\0';
        if (first && second)
            return std::nullopt;
        zeroFirst += first;
        zeroSecond += second;
    }
    // Most characters of a reference file are ASCII; a few may be other letters, and of those a
    // few have a zero byte of their own on the other side (U+4E00, U+3000, U+0100, half of a
    // surrogate pair): one such character left the whole file unread.
    if (zeroSecond * 4 >= pairs * 3 && zeroFirst * 8 <= pairs)
        return QStringConverter::Utf16LE;
    if (zeroFirst * 4 >= pairs * 3 && zeroSecond * 8 <= pairs)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

QString ImportUtilities::withLoneSurrogatesReplaced(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate())
            continue;
        if (result.isNull())
            result = text;
        result[i] = QChar::ReplacementCharacter;
    }
    return result.isNull() ? text : result;
}

QString ImportUtilities::noteMarkupOfText(const QString &text)
{
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    QString markup = text.toHtmlEscaped();
    markup.replace(lineEnd, u"<m:linebreak/>"_s);
    return u"<m:note>"_s + markup + u"</m:note>"_s;
}

QString ImportUtilities::noteOfText(const QString &text)
{
    // What the note's reader takes for the start of a tag.
    static const QRegularExpression tagStart(u"<[A-Za-z/!?]"_s);
    // The elements of the notes that programs write in HTML.
    static const QRegularExpression htmlTag(
        u"</?(?:a|b|blockquote|br|code|div|em|font|h[1-6]|hr|i|img|li|ol|p|pre|s|span|strong|"
        "sub|sup|table|tbody|td|th|thead|tr|u|ul)(?:\\s[^<>]*)?/?>"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(tagStart) || text.contains(htmlTag))
        return text;
    return noteMarkupOfText(text);
}
