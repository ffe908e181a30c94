/*
 * Draws references on whichever page the writer has selected; the caller selects it first. Each
 * reference is a bold badge followed by small lines that end at a common right edge. Fonts are
 * selected before the text is placed, because right alignment relies on the width in the current
 * font.
 */
#include "MarginNoteRefAugmenter.h"

#include <QLocale>

namespace PdfAugmenter {

namespace {

constexpr double badgeX = 13;
constexpr double linesRight = 37;

} // namespace

MarginNoteRefAugmenter::MarginNoteRefAugmenter(QSharedPointer<PdfWriterFacade> writer)
    : m_writer(std::move(writer))
{
}

void MarginNoteRefAugmenter::writeSingleNote(
    const QString &defaultAuthor, int index, QSharedPointer<PdfNote> note)
{
    // At least two digits: index 4 gives "05", index 99 gives "100".
    const QString number = tr("%1").arg(index + 1, 2, 10, QChar(u'0'));
    const QString date
        = tr("%1").arg(QLocale().toString(note->modificationTime().date(), QLocale::ShortFormat));
    const QString author = tr("by: ") + (note->author().isEmpty() ? defaultAuthor : note->author());
    // Drawn where the note is shown, also on pages whose crop box does not start at 0.
    const double y = m_writer->mapUserSpaceToCropBox(note->position().point()).y();
    m_writer->selectFont(PdfWriterFacade::HelveticaBold, 8, 0);
    m_writer->drawNoteNumberWithBackground(badgeX, y, number, note->color());
    m_writer->selectFont(PdfWriterFacade::Helvetica, 6, 0);
    // The lines sit 9 and 18 below the badge's y, with the fraction cut off: y 700.6 gives 691 and
    // 682.
    writeTextElementToRight(date, linesRight, int(y - 6 - 3));
    writeTextElementToRight(author, linesRight, int(y - 12 - 6));
}

void MarginNoteRefAugmenter::writeStackedNotes(double y, int from, int to)
{
    // from 2 and to 5 give "3-5" and "3 notes:".
    const QString range = tr("%1-%2").arg(from + 1).arg(to);
    const QString count = tr("%1 notes:").arg(to - from);
    m_writer->selectFont(PdfWriterFacade::HelveticaBold, 8, 0);
    // The notes of a stack can differ in colour, so the badge uses the default one.
    m_writer->drawNoteNumberWithBackground(badgeX, y, range, Annotation::defaultColor());
    m_writer->selectFont(PdfWriterFacade::Helvetica, 6, 0);
    writeTextElementToRight(count, linesRight, int(y - 6 - 3));
}

void MarginNoteRefAugmenter::writeTextElementToRight(const QString &text, double right, int y)
{
    m_writer->writeText(right - m_writer->getTextWidth(text), y, text);
}

void MarginNoteRefAugmenter::writeTextElementToCenter(const QString &text, double width, int y)
{
    m_writer->writeText((width - m_writer->getTextWidth(text)) * 0.5 + 2, y, text);
}

} // namespace PdfAugmenter
