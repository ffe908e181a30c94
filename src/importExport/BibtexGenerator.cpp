#include "BibtexGenerator.h"

#include "BibtexParser.h"

#include <data/records/BibtexCitationKeys.h>
#include <shared/ExportUtilities.h>
#include <shared/NameParser.h>

#include <QIODevice>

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
    // A key typed by the user may hold blanks or commas, which would end the entry's key.
    m_stream << u'@' << type << u'{' << BibtexCitationKeys::sanitiseKeyName(key);
    QStringList names = fields.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QString value = fields.value(name);
        if (name.isEmpty() || value.isEmpty())
            continue;
        m_stream << ",\n";
        writeField(name, value);
    }
    m_stream << "\n}\n";
}

void BibtexGenerator::writeField(const QString &name, const QString &value)
{
    QString text = value;
    if (!BibtexParser::isNameField(name) && !isVerbatimField(name))
        text = encodeValue(value);
    const QString fieldName = BibtexCitationKeys::sanitiseKeyName(name);
    if (name == u"title"_s)
        text = addBracesToPreserveCapitalization(text);
    if (name == u"month"_s) {
        m_stream << fieldName << " = " << text;
        return;
    }
    text = ExportUtilities::balanceBibtexBraces(text);
    if (name == u"url"_s)
        text.replace(u"\\~{}"_s, u"~"_s);
    m_stream << fieldName << " = {" << text << u'}';
}

QString BibtexGenerator::encodeValue(const QString &text) const
{
    // Braces protect words and "~" is a tie in BibTeX: both come back from the reader as they
    // were written, so they go out unescaped.
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'{' && text.at(i) != u'}' && text.at(i) != u'~')
            continue;
        result += m_parser.encode(text.mid(start, i - start));
        if (i < text.size())
            result += text.at(i);
        start = i + 1;
    }
    return result;
}

QString BibtexGenerator::formatNames(const QList<QStringList> &persons) const
{
    QStringList names;
    names.reserve(persons.size());
    for (const QStringList &person : persons) {
        QStringList parts;
        parts.reserve(person.size());
        for (const QString &part : person)
            parts.append(encodeValue(part));
        QString name = NameParser::formatName(parts, NameParser::BibtexOutput);
        // A one-part name (an institution) must stay one last name: unprotected, BibTeX
        // splits "World health organization" into given, von and last parts.
        if (parts.size() == 1 && (parts.first().contains(u' ') || parts.first().contains(u','))
            && !(name.startsWith(u'{') && name.endsWith(u'}')
                && ExportUtilities::balanceBibtexBraces(name.mid(1, name.size() - 2))
                    == name.mid(1, name.size() - 2)))
            name = u'{' + name + u'}';
        names.append(name);
    }
    return names.join(u" and "_s);
}

QString BibtexGenerator::formatPageRange(const QString &pages) const
{
    return ExportUtilities::cleanPageRange(pages).replace(u"-"_s, u"--"_s);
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
