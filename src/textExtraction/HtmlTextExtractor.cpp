#include "HtmlTextExtractor.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The Latin-1 letters from U+00C0 on, by their entity names.
constexpr const char *latin1Letters[] = { "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring",
    "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave",
    "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute",
    "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml" };

char32_t namedCharacter(const QString &name)
{
    static const QHash<QString, char32_t> characters = [] {
        QHash<QString, char32_t> table;
        char32_t c = 0xC0;
        for (const char *letter : latin1Letters)
            table.insert(QString::fromLatin1(letter), c++);
        table.insert(u"OElig"_s, 0x152);
        table.insert(u"oelig"_s, 0x153);
        table.insert(u"Scaron"_s, 0x160);
        table.insert(u"scaron"_s, 0x161);
        table.insert(u"Yuml"_s, 0x178);
        table.insert(u"shy"_s, 0xAD);
        return table;
    }();
    return characters.value(name, 0);
}

// The text an entity (its name or number, between "&" and ";") stands for in the page's words:
// a letter or digit as itself, and a soft hyphen, which is inside a word; anything else as a
// blank, so that the words beside it stay apart.
QString entityText(const QString &entity)
{
    char32_t c = 0;
    if (entity.startsWith(u'#')) {
        const bool hex = entity.size() > 1 && (entity.at(1) == u'x' || entity.at(1) == u'X');
        bool ok = false;
        const uint number = entity.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (ok && number <= 0x10FFFF && !QChar::isSurrogate(number))
            c = number;
    } else {
        c = namedCharacter(entity);
    }
    if (c == 0 || (!QChar::isLetterOrNumber(c) && c != 0xAD))
        return u" "_s;
    return QString::fromUcs4(&c, 1);
}

// The page's text: in the encoding its byte order mark or its own declaration names, else in
// UTF-8 when the bytes are UTF-8, else in the 8-bit encoding that pages without a declaration
// are written in (Windows-1252, which holds Latin-1's letters).
QString decodedPage(const QByteArray &bytes)
{
    if (const auto encoding = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*encoding).decode(bytes);
    static const QRegularExpression declaration(
        u"<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(4096)));
    if (match.hasMatch()) {
        QStringDecoder declared(match.captured(1).toLatin1().constData());
        if (declared.isValid())
            return declared.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? QString(windows.decode(bytes)) : QString::fromLatin1(bytes);
}

bool isEntityCharacter(QChar c, const QString &entitySoFar)
{
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || (c == u'#' && entitySoFar.isEmpty());
}

} // namespace

bool HtmlTextExtractor::extractText(
    QTextStream *out, int firstPage, int pageCount, ExtractFlags flags, FormatStream *formats)
{
    Q_UNUSED(pageCount)
    Q_UNUSED(flags)
    Q_UNUSED(formats)
    if (firstPage > 0 || !device() || !out)
        return false;

    // A second extraction reads the same text, not an exhausted device.
    if (!device()->isSequential() && !device()->seek(0))
        return false;
    const QString page = decodedPage(device()->readAll());
    int depth = 0;
    bool inEntity = false;
    QString entity;
    bool afterTag = false;
    bool lastWasSpace = false;
    // The name of the tag being read, and whether it is still being read.
    QString tagName;
    bool inTagName = false;
    QChar previous;
    // Inside a script, a style sheet or a comment: nothing is text up to the end mark, and a
    // "<" there opens no tag ("if (a < b)").
    QString hiddenUntil;
    QString hiddenTail;
    const auto write = [&](QChar c) {
        const bool isSpace = c.isSpace() || c == u'\n';
        if (isSpace && lastWasSpace)
            return;
        // A tag between two words separates them.
        if (afterTag && !isSpace)
            *out << u' ';
        *out << c;
        afterTag = false;
        lastWasSpace = isSpace;
    };
    const auto writeText = [&](const QString &text) {
        for (const QChar c : text)
            write(c);
    };
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        if (!hiddenUntil.isEmpty()) {
            hiddenTail += c;
            if (hiddenTail.size() > hiddenUntil.size())
                hiddenTail.remove(0, 1);
            if (hiddenTail.compare(hiddenUntil, Qt::CaseInsensitive) != 0)
                continue;
            // A comment ends with its mark; a script's end tag is read on as a tag.
            if (hiddenUntil == u"-->"_s) {
                afterTag = true;
            } else {
                depth = 1;
                inTagName = false;
                tagName.clear();
            }
            hiddenUntil.clear();
            hiddenTail.clear();
            continue;
        }
        if (inEntity) {
            if (c == u';' && !entity.isEmpty()) {
                inEntity = false;
                writeText(entityText(std::exchange(entity, QString())));
                continue;
            }
            if (isEntityCharacter(c, entity) && entity.size() < 32) {
                entity += c;
                continue;
            }
            // No entity: the ampersand and what followed it are text ("R&D", "Tom & Jerry").
            inEntity = false;
            writeText(u'&' + std::exchange(entity, QString()));
        }
        if (c == u'\r')
            continue;
        // Only a letter, "/", "!" or "?" after it makes "<" a tag's start: "3 < 4" is text.
        const QChar next = i + 1 < page.size() ? page.at(i + 1) : QChar();
        const bool opensTag
            = next.isLetter() || next == u'/' || next == u'!' || next == u'?' || depth > 0;
        if (c == u'<' && opensTag) {
            if (++depth == 1) {
                tagName.clear();
                inTagName = true;
            }
            previous = c;
            continue;
        }
        if (depth == 1 && inTagName) {
            if (c.isLetterOrNumber() || (tagName.isEmpty() && c == u'/')
                || (tagName.startsWith(u'!') && c == u'-') || (tagName.isEmpty() && c == u'!')) {
                tagName += c.toLower();
                if (tagName == u"!--"_s) {
                    depth = 0;
                    inTagName = false;
                    hiddenUntil = u"-->"_s;
                }
                previous = c;
                continue;
            }
            inTagName = false;
        }
        if (c == u'>' && depth > 0) {
            --depth;
            afterTag = true;
            if (depth == 0 && previous != u'/' && (tagName == u"script"_s || tagName == u"style"_s))
                hiddenUntil = u"</"_s + tagName;
            previous = c;
            continue;
        }
        previous = c;
        // An ampersand inside a tag, as in a link's address, starts no entity.
        if (depth > 0)
            continue;
        if (c == u'&') {
            inEntity = true;
            continue;
        }
        write(c);
    }
    if (inEntity)
        writeText(u'&' + entity);
    return true;
}

QString HtmlTextExtractor::extractorName() const
{
    return u"html"_s;
}
