#include "RecognitionUtil.h"

#include "TextUtil.h"

#include <QRegExp>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

template <typename LineType>
QVector<LineType> partsByMask(
    const QVector<LineType> &lines, int fontSize, int comparisonMask, int conditionMask)
{
    using RU = RecognitionUtil;
    const bool bySize = comparisonMask & RU::FontSizeMask;
    const bool byBold = comparisonMask & RU::BoldMask;
    const bool byItalic = comparisonMask & RU::ItalicMask;

    int previousSize = -1;
    bool previousBold = false;
    bool previousItalic = false;
    bool changed = false;
    bool taken = false;
    LineType run;
    QVector<LineType> runs;

    for (const LineType &line : lines) {
        for (const auto &word : line.words) {
            if (taken && !RU::HasLetters(word.text)) {
                run.words.append(word);
                continue;
            }
            const Style &style = word.style;
            bool accepted = true;
            if (bySize) {
                if (style.fontSize != previousSize)
                    changed = true;
                if ((conditionMask & RU::HasFontSize) && style.fontSize != fontSize)
                    accepted = false;
                if ((conditionMask & RU::HasOtherFontSize) && style.fontSize == fontSize)
                    accepted = false;
            }
            if (byBold) {
                if (style.bold != previousBold)
                    changed = true;
                if ((conditionMask & RU::IsBold) && !style.bold)
                    accepted = false;
                if ((conditionMask & RU::IsNotBold) && style.bold)
                    accepted = false;
            }
            if (byItalic) {
                if (style.italic != previousItalic)
                    changed = true;
                if ((conditionMask & RU::IsItalic) && !style.italic)
                    accepted = false;
                if ((conditionMask & RU::IsNotItalic) && style.italic)
                    accepted = false;
            }
            if (bySize)
                previousSize = style.fontSize;
            if (byBold)
                previousBold = style.bold;
            if (byItalic)
                previousItalic = style.italic;
            if (accepted) {
                if (changed) {
                    if (!run.words.isEmpty())
                        runs.append(run);
                    run = LineType();
                }
                run.words.append(word);
                taken = true;
                changed = false;
            } else {
                taken = false;
            }
        }
    }
    if (!run.words.isEmpty())
        runs.append(run);
    return runs;
}

bool equalUnderMask(const Style &first, const Style &second, int mask)
{
    if ((mask & RecognitionUtil::UnderlinedMask) && first.underlined != second.underlined)
        return false;
    return RecognitionUtil::EqualStyles(first, second, mask);
}

QStringList splitNonEmpty(const QString &text, const QRegExp &separator)
{
    return separator.splitString(text, Qt::SkipEmptyParts);
}

} // namespace

bool RecognitionUtil::EqualStyles(const Style &first, const Style &second, int mask)
{
    if ((mask & FontSizeMask) && first.fontSize != second.fontSize)
        return false;
    if ((mask & BoldMask) && first.bold != second.bold)
        return false;
    if ((mask & ItalicMask) && first.italic != second.italic)
        return false;
    return true;
}

IndexedWord RecognitionUtil::ConvertWordToIndexedWord(const Word &word)
{
    return IndexedWord(word.text, word.style);
}

IndexedLine RecognitionUtil::ConvertLineToIndexedLine(const Line &line)
{
    IndexedLine result;
    result.words.reserve(line.words.size());
    for (const Word &word : line.words)
        result.words.append(ConvertWordToIndexedWord(word));
    return result;
}

QVector<IndexedLine> RecognitionUtil::ConvertLinesToIndexedLines(const QVector<Line> &lines)
{
    QVector<IndexedLine> result;
    result.reserve(lines.size());
    for (const Line &line : lines)
        result.append(ConvertLineToIndexedLine(line));
    return result;
}

QVector<Line> RecognitionUtil::GetPartsByMask(
    const QVector<Line> &lines, int fontSize, int comparisonMask, int conditionMask)
{
    return partsByMask(lines, fontSize, comparisonMask, conditionMask);
}

QVector<IndexedLine> RecognitionUtil::GetPartsByMask(
    const QVector<IndexedLine> &lines, int fontSize, int comparisonMask, int conditionMask)
{
    return partsByMask(lines, fontSize, comparisonMask, conditionMask);
}

QVector<QVector<Line>> RecognitionUtil::GetPartsByMaskEx(const QVector<Line> &lines, int mask)
{
    QVector<QVector<Line>> blocks;
    if (lines.isEmpty() || lines.first().words.isEmpty())
        return blocks;

    Style reference = lines.first().words.first().style;
    Line current;
    QVector<Line> block;
    bool lineClosed = false;
    for (const Line &line : lines) {
        for (const Word &word : line.words) {
            if (word.text.isEmpty())
                continue;
            if (equalUnderMask(word.style, reference, mask)) {
                current.words.append(word);
                continue;
            }
            if (!(lineClosed && current.words.isEmpty()))
                block.append(current);
            blocks.append(block);
            block.clear();
            current = Line();
            current.words.append(word);
            lineClosed = false;
            reference = word.style;
        }
        if (!current.words.isEmpty()) {
            block.append(current);
            current = Line();
            lineClosed = true;
        }
    }
    blocks.append(block);
    return blocks;
}

QString RecognitionUtil::TrimChars(const QString &text, const QString &chars)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && chars.contains(text.at(first)))
        ++first;
    while (last >= first && chars.contains(text.at(last)))
        --last;
    return text.mid(first, last - first + 1);
}

Line RecognitionUtil::TrimChars(const Line &line, const QString &chars)
{
    Line result;
    for (const Word &word : line.words) {
        const QString text = TrimChars(word.text, chars);
        if (text.isEmpty())
            continue;
        Word trimmed = word;
        trimmed.text = text;
        result.words.append(trimmed);
    }
    return result;
}

QString RecognitionUtil::RemoveBoundedSymbols(const QString &text, const QString &pattern)
{
    const QRegExp atStart(u"^"_s + pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    const QRegExp atEnd(pattern + u"$"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    return atEnd.replaceIn(atStart.replaceIn(text, QString()), QString());
}

Line RecognitionUtil::RemoveBoundedSymbols(const Line &line, const QString &pattern)
{
    Line result;
    for (const Word &word : line.words) {
        const QString text = RemoveBoundedSymbols(word.text, pattern);
        if (text.isEmpty())
            continue;
        Word cleaned = word;
        cleaned.text = text;
        result.words.append(cleaned);
    }
    return result;
}

QVector<Line> RecognitionUtil::RemoveBoundedSymbols(
    const QVector<Line> &lines, const QString &pattern)
{
    QVector<Line> result;
    for (const Line &line : lines) {
        const Line cleaned = RemoveBoundedSymbols(line, pattern);
        if (!cleaned.words.isEmpty())
            result.append(cleaned);
    }
    return result;
}

bool RecognitionUtil::HasLetters(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

QVector<Line> RecognitionUtil::SplitBy(const Line &line, const QString &pattern)
{
    QVector<Line> result;
    if (line.words.isEmpty())
        return result;
    const QRegExp separator(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    const Style style = line.words.first().style;
    const QString blank = u"\\s"_s;
    Line current;
    auto addWord = [&current, &style](const QString &text) {
        Word word;
        word.text = text;
        word.style = style;
        current.words.append(word);
    };
    auto closeLine = [&current, &result] {
        if (!current.words.isEmpty())
            result.append(current);
        current = Line();
    };

    for (const Word &word : line.words) {
        const QString &text = word.text;
        qsizetype position = 0;
        qsizetype searchFrom = 0;
        while (searchFrom <= text.size()) {
            const int match = separator.indexIn(text, int(searchFrom));
            if (match < 0)
                break;
            const int length = separator.matchedLength();
            if (length <= 0) {
                // An empty match separates nothing; look further so the scan ends.
                searchFrom = match + 1;
                continue;
            }
            const QString piece = RemoveBoundedSymbols(text.mid(position, match - position), blank);
            if (!piece.isEmpty())
                addWord(piece);
            closeLine();
            position = match + length;
            searchFrom = position;
        }
        if (position < text.size()) {
            const QString rest = RemoveBoundedSymbols(text.mid(position), blank);
            if (!rest.isEmpty())
                addWord(rest);
        }
    }
    closeLine();
    return result;
}

QVector<Line> RecognitionUtil::SplitBy(const QVector<Line> &lines, const QString &pattern)
{
    QVector<Line> result;
    for (const Line &line : lines)
        result += SplitBy(line, pattern);
    return result;
}

QVector<Line> RecognitionUtil::GetVariants(const Line &line)
{
    QVector<Line> result;
    const qsizetype count = line.words.size();
    result.reserve(count * (count + 1) / 2);
    for (qsizetype start = 0; start < count; ++start) {
        for (qsizetype end = start; end < count; ++end) {
            Line variant;
            variant.words = line.words.mid(start, end - start + 1);
            result.append(variant);
        }
    }
    return result;
}

QVector<Line> RecognitionUtil::RemoveEmptyLines(const QVector<Line> &lines)
{
    const QRegExp wordCharacter(u"\\w"_s, Qt::CaseSensitive, QRegExp::RegExp);
    QVector<Line> result;
    for (const Line &line : lines) {
        if (wordCharacter.indexIn(line.GetText()) >= 0)
            result.append(line);
    }
    return result;
}

QVector<Line> RecognitionUtil::GetBlockByFontSize(
    const QVector<QVector<Line>> &blocks, int fontSize, bool &found)
{
    for (const QVector<Line> &block : blocks) {
        if (!block.isEmpty() && !block.first().words.isEmpty()
            && block.first().words.first().style.fontSize == fontSize) {
            found = true;
            return block;
        }
    }
    found = false;
    return {};
}

QVector<QVector<Line>> RecognitionUtil::RemoveBlockByFontSize(
    const QVector<QVector<Line>> &blocks, int fontSize)
{
    QVector<QVector<Line>> result;
    for (const QVector<Line> &block : blocks) {
        if (!block.isEmpty() && !block.first().words.isEmpty()
            && block.first().words.first().style.fontSize != fontSize)
            result.append(block);
    }
    return result;
}

QVector<QVector<Line>> RecognitionUtil::RemoveLineWithNWords(
    const QVector<QVector<Line>> &blocks, unsigned int count)
{
    QVector<QVector<Line>> result;
    for (const QVector<Line> &block : blocks) {
        QVector<Line> kept;
        for (const Line &line : block) {
            if (line.words.size() > qsizetype(count))
                kept.append(line);
        }
        if (!kept.isEmpty())
            result.append(kept);
    }
    return result;
}

QVector<QVector<Line>> RecognitionUtil::RemoveLinesByRegExps(
    const QVector<QVector<Line>> &blocks, const QRegExp &expression)
{
    QVector<QVector<Line>> result;
    for (const QVector<Line> &block : blocks) {
        QVector<Line> kept;
        for (const Line &line : block) {
            if (expression.indexIn(line.GetText()) < 0)
                kept.append(line);
        }
        if (!kept.isEmpty())
            result.append(kept);
    }
    return result;
}

QVector<QVector<Line>> RecognitionUtil::RemoveEmptyBlocks(const QVector<QVector<Line>> &blocks)
{
    QVector<QVector<Line>> result;
    for (const QVector<Line> &block : blocks) {
        const QVector<Line> kept = RemoveEmptyLines(block);
        if (!kept.isEmpty())
            result.append(kept);
    }
    return result;
}

PersonName RecognitionUtil::ExtractPersonName(const QString &text)
{
    PersonName name;
    const QRegExp separator(u"\\.|\\s"_s, Qt::CaseSensitive, QRegExp::RegExp);

    if (text.contains(u',')) {
        const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return name;
        name.lastName = TextUtil::RemoveSpecialSymbols(parts.at(0));
        if (parts.size() < 2)
            return name;
        const QString given = parts.at(1).trimmed();
        if (given.size() == 2 && given.at(0).isLetter() && given.at(1).isLetter()
            && TextUtil::IsUpper(given)) {
            name.firstName = given.at(0);
            name.middleName = given.at(1);
            return name;
        }
        const QStringList pieces = splitNonEmpty(given, separator);
        if (!pieces.isEmpty())
            name.firstName = TextUtil::RemoveSpecialSymbols(pieces.at(0));
        if (pieces.size() > 1)
            name.middleName = TextUtil::RemoveSpecialSymbols(pieces.at(1));
        return name;
    }

    const QStringList pieces = splitNonEmpty(text, separator);
    switch (pieces.size()) {
    case 0:
        break;
    case 1:
        name.lastName = pieces.at(0);
        break;
    case 2: {
        const QString &one = pieces.at(0);
        const QString &two = pieces.at(1);
        if (two.size() == 1) {
            name.firstName = two;
            name.lastName = one;
        } else if (two.size() == 2 && two.at(1).category() == QChar::Letter_Uppercase) {
            name.firstName = two.at(0);
            name.lastName = one;
            name.middleName = two.at(1);
        } else if (one.size() == 2 && TextUtil::IsUpper(one) && !TextUtil::IsUpper(two)) {
            name.firstName = one.at(0);
            name.lastName = two;
            name.middleName = one.at(1);
        } else {
            name.firstName = one;
            name.lastName = two;
        }
        break;
    }
    default:
        if (pieces.at(0).size() == 1 && pieces.at(1).size() > 1) {
            name.firstName = pieces.at(1);
            name.lastName = pieces.at(2);
            name.middleName = pieces.at(0);
        } else {
            name.firstName = pieces.at(0);
            name.lastName = pieces.at(2);
            name.middleName = pieces.at(1);
        }
        break;
    }
    return name;
}
