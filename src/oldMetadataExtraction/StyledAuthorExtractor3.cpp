#include "StyledAuthorExtractor3.h"

#include "JournalInfo.h"
#include "RecognitionUtil.h"
#include "TextUtil.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const int SizeBoldItalic = 7;

// A combining diaeresis may follow a letter of a name.
const QString Diaeresis = u"\\x0308"_s;
const QString Particles = u"((van\\s+der\\s+)|(van\\s+)|(der\\s+)|(de\\s+)|(ter\\s+)|(den\\s+)|"
                          "(des\\s+)|(du\\s+)|(le\\s+))"_s;

QStringList nameTemplates()
{
    return {
        // mixed case
        u"([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.\\s)|\\s))*"
        "([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*){1}(\\s[A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*)*"_s,
        // upper case
        u"([A-Z][A-Z-'%param_1%]+\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.\\s)|\\s))*([A-Z][A-Z-'%param_1%]+){1}"
        "(\\s[A-Z][A-Z-'%param_1%]+)*"_s,
        // mixed case ending in initials
        u"([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.)|\\s))*"_s,
        // upper case ending in initials
        u"([A-Z][A-Z-'%param_1%]+\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.)|\\s))*"_s,
        // mixed case with a particle
        u"([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*\\s)+%param_3%([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*){1}"
        "(\\s[A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*)*"_s,
        // upper case with a particle
        u"([A-Z][A-Z-'%param_1%]+\\s)+%param_2%([A-Z][A-Z-'%param_1%]+){1}(\\s[A-Z][A-Z-'%param_1%]+)*"_s,
        // mixed case with initials and a particle
        u"([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.\\s)|\\s))*%param_3%"
        "([A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*){1}(\\s[A-Z][a-z-'%param_1%][A-Za-z-'%param_2%]*)*"_s,
        // upper case with initials and a particle
        u"([A-Z][A-Z-'%param_1%]*\\s)*([A-Z](\\.|\\s))?([A-Z]((\\.\\s)|\\s))*%param_2%([A-Z][A-Z-'%param_1%]*){1}"
        "(\\s[A-Z][A-Z-'%param_1%]*)*"_s,
    };
}

// The mixed-case templates use %param_2% for the diaeresis, the upper-case ones for the particles.
QString fillTemplate(QString pattern, bool mixedCase)
{
    pattern.replace(u"%param_1%"_s, Diaeresis);
    if (mixedCase) {
        pattern.replace(u"%param_2%"_s, Diaeresis);
        pattern.replace(u"%param_3%"_s, Particles);
    } else {
        pattern.replace(u"%param_2%"_s, Particles);
    }
    return pattern;
}

QRegExp wordListExpression(const QString &words)
{
    const QString pattern = words.isEmpty() ? u"^$"_s : u"\\b("_s + words + u")\\b"_s;
    return QRegExp(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
}

bool isUpperCaseWord(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() != QChar::Letter_Uppercase)
            return false;
    }
    return true;
}

QVector<QVector<Line>> splitBlocks(const QVector<QVector<Line>> &blocks, const QString &pattern)
{
    QVector<QVector<Line>> result;
    result.reserve(blocks.size());
    for (const QVector<Line> &block : blocks)
        result.append(RecognitionUtil::SplitBy(block, pattern));
    return result;
}

} // namespace

StyledAuthorExtractor3::StyledAuthorExtractor3(const QVector<JournalInfo> &journals,
                                               const QVector<QString> &,
                                               const QVector<QString> &skipWords,
                                               const QVector<QString> &stopWords)
{
    for (const JournalInfo &journal : journals)
        m_journalNames.insert(journal.GetLoweredName(), 0);

    const QStringList templates = nameTemplates();
    for (int i = 0; i < templates.size(); ++i) {
        const bool mixedCase = i % 2 == 0;
        m_namePatterns.append(
            QRegExp(fillTemplate(templates.at(i), mixedCase), Qt::CaseSensitive, QRegExp::RegExp));
    }

    m_skipWords = wordListExpression(TextUtil::JoinEscaped(skipWords));
    m_stopWords = wordListExpression(
        stopWords.isEmpty() ? QString()
                            : TextUtil::JoinEscaped(stopWords) + u'|' + QRegExp::escape(u"of"_s)
                                  + u'|' + QRegExp::escape(u"the"_s));
}

QVector<QString> StyledAuthorExtractor3::Extract(const QVector<Line> &lines) const
{
    QVector<QVector<Line>> blocks = RecognitionUtil::GetPartsByMaskEx(lines, SizeBoldItalic);
    blocks = RecognitionUtil::RemoveEmptyBlocks(blocks);
    bool found = false;
    blocks = Delete2ndSizedFontBlock(blocks, found);
    if (!found)
        return {};
    blocks = splitBlocks(blocks, u";|,"_s);
    blocks = RecognitionUtil::RemoveLinesByRegExps(blocks, m_stopWords);
    blocks = splitBlocks(blocks, u"(and )|( and)|(^and$)|( &)|(& )|(^&$)"_s);
    for (QVector<Line> &block : blocks) {
        block = RecognitionUtil::RemoveBoundedSymbols(
            block, u"(((and )|( and)|(^and$)|( &)|(& )|(^&$))*|(\\*)*|(\\?)*)"_s);
    }
    blocks = RecognitionUtil::RemoveLineWithNWords(blocks, 1);
    blocks = UpdateStyleUppercase(blocks);

    QVector<QString> names;
    Style current;
    for (const QVector<Line> &block : std::as_const(blocks)) {
        for (const Line &piece : block) {
            Style pieceStyle = piece.words.first().style;
            for (const QRegExp &pattern : m_namePatterns) {
                if (FindAuthor(pattern, names, current, pieceStyle, piece))
                    break;
            }
        }
    }
    return names;
}

QVector<QString> StyledAuthorExtractor3::Extract(const Line &line) const
{
    return Extract(QVector<Line>{line});
}

bool StyledAuthorExtractor3::FindAuthor(QRegExp pattern, QVector<QString> &names,
                                        Style &currentStyle, Style &pieceStyle,
                                        const Line &piece) const
{
    const QString text = piece.GetText();
    if (!pattern.exactMatch(text))
        return false;
    QRegExp skipWords = m_skipWords;
    if (skipWords.indexIn(text) >= 0)
        return false;
    if (m_journalNames.contains(text.toLower()))
        return false;

    if (names.isEmpty()) {
        names.append(text);
        currentStyle = piece.words.first().style;
    } else if (currentStyle.fontSize < pieceStyle.fontSize) {
        currentStyle = pieceStyle;
        names.clear();
        names.append(text);
    } else if (RecognitionUtil::EqualStyles(pieceStyle, currentStyle, SizeBoldItalic)) {
        // Among names of one style, a change between capitals and mixed case starts afresh.
        if (pieceStyle.allCaps != currentStyle.allCaps)
            names.clear();
        currentStyle = pieceStyle;
        names.append(text);
    }
    return true;
}

int StyledAuthorExtractor3::GetMaxFontSize(const QVector<QVector<Line>> &blocks) const
{
    int largest = 0;
    for (const QVector<Line> &block : blocks) {
        for (const Line &line : block) {
            if (!line.words.isEmpty())
                largest = qMax(largest, line.words.first().style.fontSize);
        }
    }
    return largest;
}

QVector<QVector<Line>>
StyledAuthorExtractor3::UpdateStyleUppercase(const QVector<QVector<Line>> &blocks) const
{
    QVector<QVector<Line>> result = blocks;
    for (QVector<Line> &block : result) {
        for (Line &line : block) {
            for (Word &word : line.words)
                word.style.allCaps = isUpperCaseWord(word.text);
        }
    }
    return result;
}

QVector<QVector<Line>>
StyledAuthorExtractor3::Delete2ndSizedFontBlock(const QVector<QVector<Line>> &blocks,
                                                bool &found) const
{
    found = true;
    QVector<QVector<Line>> current = blocks;
    for (;;) {
        const int size = GetMaxFontSize(current);
        if (size == 0) {
            found = false;
            return current;
        }
        bool hasBlock = false;
        const QVector<Line> block = RecognitionUtil::GetBlockByFontSize(current, size, hasBlock);
        if (!hasBlock) {
            found = false;
            return current;
        }
        bool real = false;
        for (const Line &line : block) {
            for (const Word &word : line.words)
                real = real || word.text.size() >= 2;
        }
        current = RecognitionUtil::RemoveBlockByFontSize(current, size);
        if (real)
            return current;
    }
}
