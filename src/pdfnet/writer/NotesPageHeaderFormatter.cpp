/*
 * Lays out the heading from the top down: each block's baseline is found by lowering y from the
 * one before, so the order of the steps is the layout.
 */
#include "NotesPageHeaderFormatter.h"

#include "BlockContentFormatter.h"

namespace PdfAugmenter {

NotesPageHeaderFormatter::NotesPageHeaderFormatter(
    double labelGray, QSharedPointer<PdfWriterFacade> writer, QString title, QString people)
    : m_labelGray(labelGray)
    , m_writer(std::move(writer))
    , m_title(std::move(title))
    , m_people(std::move(people))
{
}

void NotesPageHeaderFormatter::writeStartPageHeader(double y)
{
    m_writer->selectFont(PdfWriterFacade::HelveticaBoldOblique, 13, m_labelGray);
    m_writer->writeText(35, y, tr("Annotations", "on note content page header"));
    m_writer->drawImageToRight(PdfWriterFacade::Logo, 582, y, 1);
    m_writer->drawHorizontalLine(ruleColor(), 35, y - 4, 582);
    y = y - 4 - 30;
    m_writer->selectFont(PdfWriterFacade::TimesBold, 18, 0);
    // The column runs from 70 to 547, so its centre, 308.5, is also that of the rule from 35 to
    // 582.
    BlockContentFormatter title(477, m_title);
    title.writeToCenter(m_writer, 70, y);
    // Measured while the title's font is still selected.
    y = y - title.getHeight(m_writer) - 25;
    m_writer->selectFont(PdfWriterFacade::TimesRoman, 14, 0);
    BlockContentFormatter people(477, m_people);
    people.writeToCenter(m_writer, 70, y);
}

} // namespace PdfAugmenter
