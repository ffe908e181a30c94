/*
 * Draws an entry's head downwards from y, selecting a font before each text and leaving the last
 * one selected. height() works out the space from the same sizes without the writer, so a change
 * to the vertical steps in write has to be matched there. With font size 10.5, gap 4 and margin
 * 14.5, the date lies 19 below y and the height is 43.5, which leaves 24.5 down to the note's
 * text.
 */
#include "NoteHeaderFormatter.h"

#include "NotesPageHeaderFormatter.h"

using namespace Qt::StringLiterals;

namespace PdfAugmenter {

NoteHeaderFormatter::NoteHeaderFormatter(double numberFontSize, double fontSize, double ruleGap,
    double bottomMargin, int left, int right, int index, QSharedPointer<PdfNote> note,
    QString defaultAuthor, QColor color)
    : m_numberFontSize(numberFontSize)
    , m_fontSize(fontSize)
    , m_ruleGap(ruleGap)
    , m_bottomMargin(bottomMargin)
    , m_left(left)
    , m_right(right)
    , m_index(index)
    , m_note(std::move(note))
    , m_defaultAuthor(std::move(defaultAuthor))
    , m_color(std::move(color))
{
}

void NoteHeaderFormatter::write(double y, QSharedPointer<PdfWriterFacade> writer)
{
    // Used only when neither the note nor the caller names an author.
    if (m_defaultAuthor.isEmpty())
        m_defaultAuthor = u"Quillery User"_s;
    const QString number = tr("%1").arg(m_index + 1, 2, 10, QChar(u'0'));
    writer->selectFont(PdfWriterFacade::HelveticaBold, m_numberFontSize, 0);
    writer->drawNoteNumberWithBackground(35, y, number, m_color);
    writer->selectFont(PdfWriterFacade::HelveticaBold, m_fontSize, 0);
    writer->writeText(m_left, y, m_note->author().isEmpty() ? m_defaultAuthor : m_note->author());
    const QString label = tr("Page no. ");
    const QString page = u"%1"_s.arg(m_note->position().pageNumber());
    // Both widths are taken in the bold font selected above, although the label is drawn in the
    // regular one. With right 582 and widths 50 and 12 the label starts at 515.
    const double labelWidth = writer->getTextWidth(label);
    const double pageWidth = writer->getTextWidth(page);
    writer->selectFont(PdfWriterFacade::Helvetica, m_fontSize, 0);
    writer->writeText(int(m_right - labelWidth - pageWidth - 5), y, label);
    writer->selectFont(PdfWriterFacade::HelveticaBold, m_fontSize, 0);
    writer->writeTextToRight(m_right, y, page);
    y = y - (m_ruleGap + 0.5);
    writer->drawHorizontalLine(NotesPageHeaderFormatter::ruleColor(), 35, y, m_right);
    y = y - m_fontSize - m_ruleGap;
    writer->selectFont(PdfWriterFacade::Helvetica, m_fontSize, 0.5);
    // Without an AM/PM mark in the format, the hours run from 0 to 23.
    writer->writeText(m_left, y, m_note->creationTime().toString(u"d/M/yyyy h:mm"_s));
}

} // namespace PdfAugmenter
