#include "BibtexGenerator.h"

#include "BibtexParser.h"
#include "ImportUtilities.h"

#include <data/records/BibtexCitationKeys.h>
#include <shared/ExportUtilities.h>
#include <shared/NameParser.h>

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

BibtexGenerator::BibtexGenerator(QIODevice *device)
    : m_stream(device)
{
    m_stream.setEncoding(QStringConverter::Utf8);
    m_stream.setGenerateByteOrderMark(false);
    m_parser.addStandardMappings(LatexCommandParser::FromSettings);
}

void BibtexGenerator::writeEntry(
    const QString &type, const QString &key, const QHash<QString, QString> &fields)
{
    // A key typed by the user may hold blanks or commas, which would end the entry's key; a
    // key that can be read back is written as it is.
    static const QRegularExpression keyStops(u"[\\s\"#(){},=%\\\\\\p{Cc}]"_s);
    m_stream << u'@' << type << u'{'
             << (key.isEmpty() || key.contains(keyStops) ? BibtexCitationKeys::sanitiseKeyName(key)
                                                         : key);
    QStringList names = fields.keys();
    std::sort(names.begin(), names.end());
    bool written = false;
    for (const QString &name : std::as_const(names)) {
        const QString value = fields.value(name);
        if (value.isEmpty() || BibtexParser::cleanFieldName(name).isEmpty())
            continue;
        m_stream << ",\n";
        writeField(name, value);
        written = true;
    }
    // biber reads an entry without fields only with the comma after its key.
    if (!written)
        m_stream << u',';
    m_stream << "\n}\n";
}

void BibtexGenerator::writeEntry(const BibtexParser::Entry &entry)
{
    QHash<QString, QString> fields;
    for (auto it = entry.fields.cbegin(); it != entry.fields.cend(); ++it) {
        if (!fields.contains(it.key()))
            fields.insert(it.key(), entry.fields.value(it.key()));
    }
    writeEntry(entry.type, entry.key, fields);
}

QString BibtexGenerator::withTexDashes(const QString &text)
{
    if (!text.contains(u'-') && !text.contains(QChar(0x2013)) && !text.contains(QChar(0x2014)))
        return text;
    const auto isDash
        = [](QChar c) { return c == u'-' || c == QChar(0x2013) || c == QChar(0x2014); };
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Hyphens and dashes side by side are kept apart, so that they do not read back as one
        // dash or as a run of hyphens ("——" as "---{}---", not "------").
        if (isDash(c) && at > 0 && isDash(text.at(at - 1)))
            result += u"{}"_s;
        // After a backslash a dash is a command of its own, which the reader keeps as
        // written; "\\--" would read as a hyphenation hint and a hyphen.
        if (at > 0 && text.at(at - 1) == u'\\')
            result += c;
        else if (c == QChar(0x2013))
            result += u"--"_s;
        else if (c == QChar(0x2014))
            result += u"---"_s;
        else
            result += c;
    }
    return result;
}

QString BibtexGenerator::withTexQuotesApart(const QString &text)
{
    if (!text.contains(u"``"_s) && !text.contains(u"''"_s))
        return text;
    QString result;
    result.reserve(text.size() + 4);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // A quote after an odd run of backslashes names an accent ("\\''"): it makes no double
        // quote with the one after it, and "{}" there would be the accent's group.
        if ((c == u'`' || c == u'\'') && at > 0 && text.at(at - 1) == c) {
            qsizetype backslashes = 0;
            while (at - 2 - backslashes >= 0 && text.at(at - 2 - backslashes) == u'\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                result += u"{}"_s;
        }
        result += c;
    }
    return result;
}

void BibtexGenerator::writeField(const QString &rawName, const QString &value)
{
    const QString name = BibtexParser::cleanFieldName(rawName);
    QString text = value;
    if (!BibtexParser::isNameField(name) && !isVerbatimField(name)) {
        text = encodeValue(value);
        // A page range's "--" is a range, which the reader knows as such.
        if (name != u"pages"_s)
            text = withTexQuotesApart(withTexDashes(text));
        // A line of a note that starts with "@" and a type reads as the next entry where the
        // value's closing brace is missing: its "@" goes in braces, which the reader drops.
        static const QRegularExpression lineStartingWithAt(u"(\\n[ \\t\\r\\f\\v]*)@"_s);
        if (text.contains(u'\n'))
            text.replace(lineStartingWithAt, u"\\1{@}"_s);
    }
    if (name == u"title"_s)
        text = addBracesToPreserveCapitalization(text);
    if (name == u"month"_s) {
        m_stream << name << " = " << text;
        return;
    }
    text = ExportUtilities::balanceBibtexBraces(text);
    if (name == u"url"_s)
        text.replace(u"\\~{}"_s, u"~"_s);
    m_stream << name << " = {" << text << u'}';
}

QString BibtexGenerator::encodeValue(const QString &text, bool namePart) const
{
    // The reader drops braces and reads "~" as a tie: a brace or a tilde of the text goes out
    // escaped, a no-break space as a tie. A command the translator does not know was read as
    // written and goes out
    // so, with its arguments; so does an accent over a group it cannot put the accent on
    // ("\\'{\\tt x}").
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const qsizetype size = text.size();
    qsizetype start = 0;
    bool afterCommandWord = false;
    const auto flush = [&](qsizetype end) {
        if (end <= start)
            return;
        // The reader reads the character references of HTML ("&amp;"), in a name before its TeX
        // commands and elsewhere after them. An ampersand that starts one goes out so that it
        // reads back as itself and TeX still reads the file (a bare "&" or "#" stops it): in a
        // name escaped and parted from the rest by an empty group ("\&{}amp;"), elsewhere as
        // a reference of its own, escaped ("\&\#38;amp;").
        const QString segment = text.mid(start, end - start);
        const QString kept = ImportUtilities::withCharacterReferencesKept(segment);
        QString encoded = m_parser.encode(kept);
        if (namePart && kept.size() != segment.size())
            encoded.replace(m_parser.encode(u"&#38;"_s), m_parser.encode(u"&"_s) + u"{}"_s);
        // A group right after a command word would be read as its argument: "{\\ss} " is
        // written "\\ss{} " there.
        const qsizetype close = encoded.indexOf(u'}');
        if (afterCommandWord && encoded.startsWith(u"{\\"_s) && close > 2)
            encoded = encoded.mid(1, close - 1) + u"{}"_s + encoded.mid(close + 1);
        result += encoded;
        afterCommandWord = false;
    };
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            qsizetype end = at + 1;
            while (end < size && LatexCommandParser::isAsciiLetter(text.at(end)))
                ++end;
            const bool word = end > at + 1;
            if (!word && end < size)
                ++end;
            bool takesArgument = false;
            const QString name = text.mid(at + 1, end - at - 1);
            const bool known
                = m_parser.knowsCommand(name, &takesArgument) && !m_parser.isWrittenAsCommand(name);
            if (!word && !known)
                continue;
            if (namePart && !known
                && (BibtexParser::isReadAsMarkup(name) || m_parser.knowsCommand(name)))
                continue;
            if (known && !takesArgument)
                continue;
            bool complete = false;
            end = m_parser.readCommandGroups(text, int(end), &complete);
            // The reader keeps every group of a command it does not know.
            for (bool more = complete && !known; more;)
                end = m_parser.readCommandGroups(text, int(end), &more);
            // The reader parts a command word it keeps from a letter after it: one right
            // before a letter was text, a backslash and letters.
            if (!known && word && !complete && end < size && text.at(end).isLetter())
                continue;
            if (known && !complete) {
                // An accent without a group takes the next character, or the next command, as
                // the reader reads it: over what it cannot accent ("\\.~") it stays as written.
                int argumentEnd = int(at);
                m_parser.readCommand(text, &argumentEnd, nullptr, nullptr);
                const QString command = text.mid(at, argumentEnd - at);
                if (argumentEnd <= end || command.back() == u'{' || command.back() == u'}'
                    || command.back() == u'\\' || m_parser.decode(command) != command)
                    continue;
                end = argumentEnd;
            } else if (known) {
                // The reader keeps an accent's group as written and decodes it alone: what it
                // could not decode is written back unchanged, anything else as its text.
                const QString command = text.mid(at, end - at);
                if (m_parser.decode(command) != command)
                    continue;
            }
            flush(at);
            result += QStringView(text).mid(at, end - at);
            afterCommandWord = LatexCommandParser::isAsciiLetter(text.at(end - 1));
            start = end;
            at = end - 1;
        }
    }
    flush(size);
    return result;
}

QString BibtexGenerator::formatName(const QStringList &person) const
{
    // Written as "Last, Given Given": the reader gives back these parts. A part that would be
    // split again (a comma, an "and", a lone multi-word last name) is braced.
    const auto protect = [this](const QString &text, bool protectBlanks, qsizetype keptFrom = -1) {
        // A tilde in a name is the character itself: written bare it would be read as a tie.
        // One after an accent is that accent's, kept as written ("\\'~").
        static const QRegularExpression bareTilde(u"(?<!\\\\)(?<!\\\\['`^\"~=.])~"_s);
        static const QRegularExpression keyedSign(u"(?<!\\\\)="_s);
        const QString part = text.simplified();
        const qsizetype head = keptFrom >= 0 ? keptFrom : part.size();
        const QString encoded = ExportUtilities::balanceBibtexBraces(
            encodeValue(part.left(head), true).replace(bareTilde, u"\\~{}"_s) + part.mid(head));
        // A part holding an "=" of its own (no macron's "\\=") is braced as well: bare,
        // "key=value" pieces read as biblatex's keyed form of a name ("family=Vries, given=Hugo").
        const bool split = encoded.contains(u',') || (protectBlanks && encoded.contains(u' '))
            || encoded.contains(keyedSign)
            || BibtexParser::Entry::splitNameList(encoded) != QStringList { encoded };
        if (split)
            return u'{' + encoded + u'}';
        // A command word at the end would take the blank before the next part with it.
        const qsizetype backslash = encoded.lastIndexOf(u'\\');
        if (backslash >= 0 && backslash + 1 < encoded.size()
            && std::all_of(encoded.cbegin() + backslash + 1, encoded.cend(),
                [](QChar c) { return LatexCommandParser::isAsciiLetter(c); }))
            return encoded + u"{}"_s;
        return encoded;
    };
    // An unknown command's brackets left open in a part ("\\M[") take the text after it up to
    // their close, which the reader keeps as written: that text goes out as it is.
    const auto openBrackets = [this](const QString &encoded, qsizetype *openAt = nullptr) {
        int open = 0;
        for (qsizetype at = encoded.indexOf(u'\\'); at >= 0; at = encoded.indexOf(u'\\', at + 1)) {
            qsizetype end = at + 1;
            while (end < encoded.size() && LatexCommandParser::isAsciiLetter(encoded.at(end)))
                ++end;
            const QString name = encoded.mid(at + 1, end - at - 1);
            if (name.isEmpty() || end >= encoded.size() || encoded.at(end) != u'['
                || (m_parser.knowsCommand(name) && !m_parser.isWrittenAsCommand(name)))
                continue;
            bool complete = false;
            const int close = m_parser.readArguments(encoded, int(end), u'[', u']', &complete);
            if (!complete) {
                if (openAt)
                    *openAt = end + 1;
                for (qsizetype i = end; i < encoded.size(); ++i)
                    open += encoded.at(i) == u'[' ? 1 : encoded.at(i) == u']' ? -1 : 0;
                return open;
            }
            at = close - 1;
        }
        return 0;
    };
    // The part of a given name inside such brackets, written as it is, and the rest encoded.
    // A given name that opens brackets closed by the given names after it ("\\M[\u00ff z]")
    // is kept from the bracket on: keptFrom there.
    int open = 0;
    qsizetype givenKeptFrom = -1;
    const auto protectGiven = [&](const QString &text) {
        const QString part = text.simplified();
        qsizetype keptEnd = 0;
        for (; open > 0 && keptEnd < part.size(); ++keptEnd) {
            open += part.at(keptEnd) == u'[' ? 1 : part.at(keptEnd) == u']' ? -1 : 0;
            if (open == 0) {
                ++keptEnd;
                break;
            }
        }
        const QString kept = part.left(keptEnd);
        if (keptEnd == 0 || kept.contains(u',') || kept.contains(u' ')
            || BibtexParser::Entry::splitNameList(kept) != QStringList { kept }) {
            open = 0;
            const QString result = protect(part, true, keptEnd == 0 ? givenKeptFrom : -1);
            open = openBrackets(result);
            return result;
        }
        const QString rest = keptEnd < part.size() ? protect(part.mid(keptEnd), true) : QString();
        open = open > 0 ? open : openBrackets(rest);
        return kept + rest;
    };
    if (person.isEmpty())
        return QString();
    const bool hasGiven = std::any_of(person.cbegin(), person.cend() - 1,
        [&](const QString &part) { return !protect(part, true).isEmpty(); });
    // A suffix goes in the third part ("Randall, Jr., John"): "Randall Jr., John" would make
    // it part of the family name for biber and biblatex.
    QString lastName = person.last().simplified();
    QString suffix;
    // A last name holding a comma of its own is written braced, whole.
    static const QRegularExpression suffixAtEnd(u"^([^,]*[^,\\s]) (Jr\\.?|Sr\\.?|II|III|IV)$"_s);
    const QRegularExpressionMatch match = suffixAtEnd.match(lastName);
    if (match.hasMatch() && hasGiven) {
        lastName = match.captured(1);
        suffix = match.captured(2);
    }
    // The text after such brackets in the last name, closed by a given name, is kept too.
    qsizetype keptFrom = -1;
    int lastOpen = openBrackets(lastName, &keptFrom);
    if (lastOpen > 0 && hasGiven) {
        QString after = suffix;
        for (qsizetype i = 0; i + 1 < person.size(); ++i)
            after += person.at(i);
        for (qsizetype i = 0; i < after.size() && lastOpen > 0; ++i)
            lastOpen += after.at(i) == u'[' ? 1 : after.at(i) == u']' ? -1 : 0;
    }
    QString last = protect(lastName, !hasGiven, lastOpen == 0 ? keptFrom : -1);
    if (!hasGiven)
        return last;
    if (last.isEmpty())
        last = u"{}"_s;
    open = openBrackets(last + suffix);
    QStringList given;
    for (qsizetype i = 0; i + 1 < person.size(); ++i) {
        const bool inside = open > 0;
        givenKeptFrom = -1;
        if (!inside) {
            qsizetype from = -1;
            int opened = openBrackets(person.at(i).simplified(), &from);
            for (qsizetype j = i + 1; j + 1 < person.size() && opened > 0; ++j) {
                for (const QChar c : person.at(j))
                    opened += c == u'[' ? 1 : c == u']' ? -1 : 0;
            }
            if (opened <= 0)
                givenKeptFrom = from;
        }
        QString part = protectGiven(person.at(i));
        if (part.isEmpty())
            continue;
        // A lone letter is an initial, whose period the reader takes off again.
        if (!inside && part.size() == 1 && part.at(0).isUpper())
            part += u'.';
        given.append(part);
    }
    // biber skips the whole entry when a name holds more than two commas, braced ones
    // included, unless the name begins with a brace and ends with one. Bracing the last name
    // and the last given name changes none of the parts BibTeX and we read.
    const qsizetype commas
        = last.count(u',') + given.join(QString()).count(u',') + (suffix.isEmpty() ? 1 : 2);
    if (commas > 2) {
        if (!last.startsWith(u'{'))
            last = u'{' + last + u'}';
        if (!given.last().endsWith(u'}'))
            given.last() = u'{' + given.last() + u'}';
    }
    // Given names that are a suffix word alone go after an empty suffix part ("Hill,, Jr."):
    // "Hill, Jr." would read back as the last name's suffix.
    const QString givenText = given.join(u' ');
    if (suffix.isEmpty() && NameParser::isNameSuffix(givenText, Qt::CaseInsensitive))
        return last + u",, "_s + givenText;
    return last + (suffix.isEmpty() ? QString() : u", "_s + suffix) + u", "_s + givenText;
}

QString BibtexGenerator::formatNames(const QList<QStringList> &persons) const
{
    QStringList names;
    names.reserve(persons.size());
    for (const QStringList &person : persons) {
        const QString name = formatName(person);
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(u" and "_s);
}

QString BibtexGenerator::formatPageRange(const QString &pages) const
{
    // A range's hyphen is written "--" unless the reader would then not give back the pages,
    // which it does from the text as it stands ("V-1--V-4", "9-", "2105\u20132117").
    const auto readBack = [](const QString &text) {
        bool ok = false;
        const QString converted = ImportUtilities::convertPageRange(text, &ok);
        return ok ? converted : text;
    };
    const QString clean = ExportUtilities::cleanPageRange(pages);
    const QString doubled = QString(clean).replace(u"-"_s, u"--"_s);
    if (readBack(doubled) == pages)
        return doubled;
    for (const QString &text : { clean, pages }) {
        if (readBack(text) == pages)
            return text;
    }
    return doubled;
}

QString BibtexGenerator::monthVariableName(int month)
{
    static const char *const names[]
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    if (month < 1 || month > 12)
        return u"unknown"_s;
    return QString::fromLatin1(names[month - 1]);
}

QString BibtexGenerator::addBracesToPreserveCapitalization(const QString &text) const
{
    const bool hasCapital = std::any_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.category() == QChar::Letter_Uppercase; });
    return hasCapital ? u'{' + text + u'}' : text;
}

bool BibtexGenerator::isVerbatimField(const QString &name)
{
    return name == u"url"_s || name == u"doi"_s || name == u"eprint"_s || name == u"file"_s;
}
