#include "ReferenceBlocker.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

QVector<QString> ReferenceBlocker::BlockReferences(const QVector<Line> &lines)
{
    const QVector<QString> texts = TextProcessing::FilterLines(lines);
    if (texts.isEmpty())
        return {};
    return TextProcessing::JoinLines(TextProcessing::MarkupLines(texts));
}

QVector<QString> TextProcessing::FilterLines(const QVector<Line> &lines)
{
    QVector<QString> texts;
    for (const Line &line : lines) {
        const QString text = line.GetText();
        if (text.size() > 3)
            texts.append(StringUtils::ConvertSpecialSymbols(text));
    }
    return texts;
}

QVector<TextProcessing::PropertedLine> TextProcessing::MarkupLines(const QVector<QString> &texts)
{
    qsizetype longest = 0;
    for (const QString &text : texts)
        longest = qMax(longest, text.size());
    // The largest integer strictly below 0.7 times the longest length, in exact arithmetic.
    const qsizetype tenfold = 7 * longest;
    const qsizetype threshold = tenfold % 10 == 0 ? tenfold / 10 - 1 : tenfold / 10;

    QVector<PropertedLine> result;
    result.reserve(texts.size());
    for (const QString &text : texts) {
        PropertedLine line;
        line.text = text;
        if (text.size() < threshold)
            line.properties |= ShortLine;
        if (!text.isEmpty()) {
            const QChar first = text.front();
            const QChar last = text.back();
            if (first.category() == QChar::Letter_Lowercase)
                line.properties |= StartsLowerCase;
            if (last == u'.')
                line.properties |= EndsWithFullStop;
            if (last.isDigit()
                || (last == u'.' && text.size() > 1 && text.at(text.size() - 2).isDigit()))
                line.properties |= EndsWithNumber;
            if (last == u',' || last == u';' || last == u'-')
                line.properties |= EndsOpen;
        }
        if (StringUtils::TextStartsWithNumber(text))
            line.properties |= StartsWithNumber;
        result.append(line);
    }
    return result;
}

QVector<QString> TextProcessing::JoinLines(const QVector<PropertedLine> &lines)
{
    QVector<QString> references;
    Reference current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PropertedLine &line = lines.at(i);
        ConcatLineToReference(current, line.text);
        const int next = i + 1 < lines.size() ? lines.at(i + 1).properties : 0;
        const int endSigns = bool(line.properties & ShortLine)
            + bool(line.properties & EndsWithFullStop) + bool(line.properties & EndsWithNumber)
            + bool(next & StartsWithNumber);
        if (endSigns >= 2 && !(next & StartsLowerCase) && !(line.properties & EndsOpen)) {
            references.append(StringUtils::RemoveLeadingNumbers(current.text));
            current = Reference();
        }
    }
    // The section ends the last reference whatever its last line looks like.
    const QString last = StringUtils::RemoveLeadingNumbers(current.text);
    if (!last.isEmpty())
        references.append(last);
    return references;
}

void TextProcessing::ConcatLineToReference(Reference &reference, const QString &line)
{
    bool removed = false;
    QString text = StringUtils::RemoveHyphen(line, removed);
    if (!removed)
        text += u' ';
    reference.text += StringUtils::ConvertSpecialSymbols(text);
}

bool StringUtils::TextStartsWithNumber(const QString &text)
{
    const QRegExp number(u"^(\\d{1,3}\\.|\\[\\d{1,3}\\])"_s, Qt::CaseSensitive, QRegExp::RegExp);
    return number.indexIn(text) == 0;
}

QString StringUtils::RemoveLeadingNumbers(const QString &text)
{
    QString result = text.trimmed();
    qsizetype start = 0;
    while (start < result.size()) {
        const QChar c = result.at(start);
        if (c != u'.' && c != u' ' && c != u'[' && c != u']' && !c.isDigit())
            break;
        ++start;
    }
    return result.mid(start);
}

QString StringUtils::RemoveHyphen(const QString &text, bool &removed)
{
    removed = false;
    if (text.size() > 1 && text.endsWith(u'-') && !text.at(text.size() - 2).isDigit()) {
        removed = true;
        return text.left(text.size() - 1);
    }
    return text;
}

QString StringUtils::ConvertSpecialSymbols(const QString &text)
{
    QString result = text;
    result.replace(QChar(0x201C), u'"');
    result.replace(QChar(0x201D), u'"');
    result.replace(QChar(0x2013), u'-');
    result.replace(QChar(0x2014), u'-');
    return result;
}
