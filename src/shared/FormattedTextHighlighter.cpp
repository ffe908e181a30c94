#include "FormattedTextHighlighter.h"

#include "FormattedText.h"

#include <QBrush>
#include <QColor>
#include <QFont>

using namespace Qt::StringLiterals;

static QTextCharFormat formatForMethod(FormattedTextHighlighter::HighlightMethod method)
{
    QTextCharFormat format;
    switch (method) {
    case FormattedTextHighlighter::BackgroundHighlight:
        format.setBackground(QBrush(QColor(Qt::yellow).lighter(150)));
        format.setForeground(QBrush(Qt::black));
        break;
    case FormattedTextHighlighter::BoldHighlight:
        format.setFontWeight(QFont::Bold);
        break;
    }
    return format;
}

FormattedTextHighlighter::FormattedTextHighlighter()
    : m_highlightFormat(formatForMethod(BackgroundHighlight))
{
}

void FormattedTextHighlighter::setHighlightFormat(const QTextCharFormat &format)
{
    m_highlightFormat = format;
}

void FormattedTextHighlighter::setHighlightFormat(HighlightMethod method)
{
    m_highlightFormat = formatForMethod(method);
}

void FormattedTextHighlighter::setHighlightedPhrases(const QStringList &phrases)
{
    m_phrases = phrases;
    QStringList alternatives;
    alternatives.reserve(phrases.size());
    for (const QString &phrase : phrases) {
        if (!phrase.isEmpty())
            alternatives.append(QRegularExpression::escape(phrase));
    }
    // An empty alternative would match at every word start.
    if (alternatives.isEmpty()) {
        m_expression = QRegularExpression();
        return;
    }
    // Unicode properties: letters outside ASCII are word characters too.
    m_expression = QRegularExpression(u"(\\W|^)(%1)"_s.arg(alternatives.join(u'|')),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

int FormattedTextHighlighter::highlight(FormattedText &text) const
{
    if (m_expression.pattern().isEmpty() || !m_expression.isValid())
        return 0;
    const QString plain = text.text();
    int count = 0;
    qsizetype offset = 0;
    while (offset <= plain.size()) {
        // Matching a view that begins at the offset lets "^" match there.
        const QRegularExpressionMatch match = m_expression.match(QStringView(plain).mid(offset));
        if (!match.hasMatch())
            break;
        const qsizetype start = offset + match.capturedStart(2);
        text.mergeFormat(int(start), int(match.capturedLength(2)), m_highlightFormat);
        ++count;
        offset = start + 1;
    }
    return count;
}
