/*
 * Cleans a text when constructed and breaks it greedily into lines, measured in the font the
 * writer has selected. Measuring and writing both go through splitLinesForWriter, which works only
 * until m_position reaches -1, so later calls reuse m_lines whatever font is then current. A text
 * with line breaks is split into paragraphs, each broken by a formatter of its own and appended to
 * m_lines.
 */
#include "BlockContentFormatter.h"

using namespace Qt::StringLiterals;

namespace PdfAugmenter {

namespace {

// Line breaks of every kind become "\n"; tabs and other control characters become blanks, which
// separate words as a blank does instead of being drawn as nothing.
QString normalised(QString text)
{
    // Pairs go first: the loop below would turn "\r\n" into two breaks and so add an empty line.
    text.replace(u"\r\n"_s, u"\n"_s);
    for (QChar &c : text) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c != u'\n' && (c.category() == QChar::Other_Control))
            c = u' ';
    }
    return text;
}

} // namespace

BlockContentFormatter::BlockContentFormatter(double width, QString text)
    : m_width(width)
    , m_text(normalised(std::move(text)))
{
}

QString BlockContentFormatter::getTextInMid(int start, int end) const
{
    return end == -1 ? m_text.mid(start) : m_text.mid(start, end - start);
}

double BlockContentFormatter::textWidth(const QString &text) const
{
    return m_writer ? m_writer->getTextWidth(text) : 0;
}

QString BlockContentFormatter::generateLineThatFits()
{
    if (m_position < 0)
        return QString();
    // e is the last blank up to which the line is known to fit; e == start means nothing fits yet.
    // With width 6 and characters 1 wide, "aa bbb cc" gives "aa bbb" and leaves m_position at 6,
    // on the blank, so the next piece is " cc", trimmed by the caller.
    const int start = m_position;
    int e = start;
    for (;;) {
        const int next = int(m_text.indexOf(u' ', e + 1));
        const QString piece = getTextInMid(start, next);
        const double w = textWidth(piece);
        if (e == start && w > m_width) {
            const int end = next == -1 ? int(m_text.size()) : next;
            int wordStart = start;
            while (wordStart < end && m_text.at(wordStart) == u' ')
                ++wordStart;
            const int characters = end - wordStart;
            // One character wider than the line cannot be cut: it becomes a line of its own.
            if (characters <= 1 || (characters == 2 && m_text.at(wordStart).isHighSurrogate())) {
                m_position = next;
                return getTextInMid(start, next);
            }
            // The blank put in here makes the next round measure only the first half: a word of 8
            // characters at 0 is cut at 4, then at 2 if still too wide.
            int cut = start + (end - start) / 2;
            // The piece may begin with blanks; a cut at or before the word's first character would
            // leave the word as long as it was and never end the splitting.
            if (cut <= wordStart)
                cut = wordStart + 1;
            // Moves the cut behind a surrogate pair instead of through it.
            if (m_text.at(cut - 1).isHighSurrogate())
                ++cut;
            m_text.insert(cut, u' ');
            continue;
        }
        if (next == -1) {
            if (w <= m_width) {
                m_position = -1;
                return getTextInMid(start, -1);
            }
            // e is past start here, since a first word that is too wide was handled above, so each
            // call moves forward.
            m_position = e;
            return getTextInMid(start, e);
        }
        if (w <= m_width) {
            e = next;
            continue;
        }
        m_position = e;
        return getTextInMid(start, e);
    }
}

void BlockContentFormatter::splitLinesForWriter(QSharedPointer<PdfWriterFacade> writer)
{
    m_writer = std::move(writer);
    // Each line break of the text starts a new line; an empty line between paragraphs stays.
    if (m_position == 0 && m_text.contains(u'\n')) {
        QStringList paragraphs = m_text.split(u'\n');
        while (!paragraphs.isEmpty() && paragraphs.constLast().trimmed().isEmpty())
            paragraphs.removeLast();
        while (!paragraphs.isEmpty() && paragraphs.constFirst().trimmed().isEmpty())
            paragraphs.removeFirst();
        for (const QString &paragraph : std::as_const(paragraphs)) {
            BlockContentFormatter part(m_width, paragraph);
            part.splitLinesForWriter(m_writer);
            m_lines += part.lines().isEmpty() ? QStringList { QString() } : part.lines();
        }
        m_position = -1;
        return;
    }
    while (m_position != -1) {
        const QString line = generateLineThatFits();
        if (!line.isEmpty())
            m_lines.append(line.trimmed());
    }
}

double BlockContentFormatter::getHeight(QSharedPointer<PdfWriterFacade> writer)
{
    splitLinesForWriter(writer);
    // Three lines at size 10.5 give 2 * 13.965 = 27.93.
    return (m_lines.size() - 1) * lineSpacing(writer->getFontSize());
}

void BlockContentFormatter::write(QSharedPointer<PdfWriterFacade> writer, double x, double y)
{
    splitLinesForWriter(writer);
    // Spacing follows the font selected now, while the breaks may date from an earlier call;
    // select the same font for both.
    const double spacing = lineSpacing(writer->getFontSize());
    for (const QString &line : std::as_const(m_lines)) {
        writer->writeText(x, y, line);
        y -= spacing;
    }
}

void BlockContentFormatter::writeToCenter(
    QSharedPointer<PdfWriterFacade> writer, double x, double y)
{
    splitLinesForWriter(writer);
    const double spacing = lineSpacing(writer->getFontSize());
    for (const QString &line : std::as_const(m_lines)) {
        writer->writeTextToCenter(x, y, m_width, line);
        y -= spacing;
    }
}

} // namespace PdfAugmenter
