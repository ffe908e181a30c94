#include "NoteHtmlFormatter.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isListLine(const QString &line)
{
    for (const QChar c : line) {
        if (c.isSpace())
            continue;
        return c == u'-' || c == u'*';
    }
    return false;
}

QString listItemText(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    ++i; // the bullet
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    return line.mid(i);
}

// The address without what ends the sentence around it: punctuation, a closing quote, and a
// closing bracket that no bracket inside the address opened ("(see https://x.org/a)", while
// "https://x.org/wiki/Set_(mathematics)" keeps its own). The text is escaped already.
QString withoutTrailingPunctuation(QString address)
{
    static const QString quote = u"&quot;"_s;
    while (!address.isEmpty()) {
        const QChar last = address.back();
        if (address.endsWith(quote)) {
            address.chop(quote.size());
        } else if (address.endsWith(u"&amp;"_s) || address.endsWith(u"&lt;"_s)
            || address.endsWith(u"&gt;"_s)) {
            break; // a character of the address, escaped
        } else if (QStringView(u"!.?,;:'").contains(last)) {
            address.chop(1);
        } else if (const qsizetype bracket = QStringView(u")]}").indexOf(last); bracket >= 0) {
            const QChar opening = QStringView(u"([{").at(bracket);
            if (address.count(last) <= address.count(opening))
                break;
            address.chop(1);
        } else {
            break;
        }
    }
    return address;
}

} // namespace

QString NoteHtmlFormatter::htmlFromPlainText(const QString &text) const
{
    QString html = text.trimmed().toHtmlEscaped();
    if (html.isEmpty())
        return QString();
    convertList(&html);
    html.replace(u'\n', u"<br/>"_s);
    convertUrlsToLinks(&html);
    return html;
}

void NoteHtmlFormatter::convertList(QString *text) const
{
    const QStringList lines = text->split(u'\n');
    QString result;
    result.reserve(text->size() + 32);
    bool listOpen = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (isListLine(line)) {
            // The line end before the list and those of its items go: the tags break the lines.
            if (!listOpen)
                result += u"<ul>"_s;
            listOpen = true;
            result += u"<li>"_s + listItemText(line) + u"</li>"_s;
            continue;
        }
        if (listOpen)
            result += u"</ul>"_s;
        else if (i > 0)
            result += u'\n';
        listOpen = false;
        result += line;
    }
    if (listOpen)
        result += u"</ul>"_s;
    *text = result;
}

void NoteHtmlFormatter::convertUrlsToLinks(QString *text) const
{
    static const QRegularExpression address(u"([a-z]+://|www.)[^ \\n<]+"_s);
    static const QStringList linkSchemes { u"http"_s, u"https"_s, u"ftp"_s };
    // Written into a new text in one pass: replacing each address in place moved the rest of
    // the note at every link, and a note of many links took seconds to show.
    QString result;
    qsizetype copied = 0;
    bool linked = false;
    QRegularExpressionMatchIterator matches = address.globalMatch(*text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString linkText = withoutTrailingPunctuation(match.captured(0));
        const qsizetype schemeEnd = linkText.indexOf(u"://"_s);
        if (schemeEnd >= 0 && !linkSchemes.contains(linkText.left(schemeEnd)))
            continue;
        if (!std::exchange(linked, true))
            result.reserve(text->size() * 2);
        const QString href = schemeEnd >= 0 ? linkText : u"http://"_s + linkText;
        result += QStringView(*text).mid(copied, match.capturedStart(0) - copied);
        result += u"<a href=\"%1\">%2</a>"_s.arg(href, linkText);
        copied = match.capturedStart(0) + linkText.size();
    }
    if (!linked)
        return;
    result += QStringView(*text).mid(copied);
    *text = result;
}

bool NoteHtmlFormatter::isOpenableLink(const QUrl &url)
{
    static const QStringList schemes { u"http"_s, u"https"_s, u"ftp"_s, u"mailto"_s };
    return url.isValid() && schemes.contains(url.scheme().toLower());
}
