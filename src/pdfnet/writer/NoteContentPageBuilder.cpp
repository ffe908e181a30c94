/*
 * Lays out note entries from top to bottom on pages appended to the document. m_currentPage and
 * m_currentY hold the place of the next entry between calls, and addPage resets both. Each entry
 * is measured before anything of it is drawn, so that its header and text can move to a new page
 * together. Fonts are selected again after each header, which changes the writer's font.
 */
#include "NoteContentPageBuilder.h"

#include "BlockContentFormatter.h"
#include "NoteHeaderFormatter.h"
#include "NotesPageHeaderFormatter.h"

namespace PdfAugmenter {

namespace {

constexpr double pageWidth = 612;
constexpr double pageHeight = 790;
constexpr double firstBaseline = 730;
// Text keeps more than this above a page's lower edge.
constexpr double bottomSpace = 30;
constexpr double fontSize = 10.5;

} // namespace

NoteContentPageBuilder::NoteContentPageBuilder(
    QSharedPointer<PdfWriterFacade> writer, QString defaultAuthor)
    : m_writer(std::move(writer))
    , m_defaultAuthor(std::move(defaultAuthor))
{
    addPage();
}

void NoteContentPageBuilder::buildNoteContentPages(
    const QString &title, const QString &people, const QList<QSharedPointer<PdfNote>> &notes)
{
    m_writer->selectPage(m_currentPage);
    NotesPageHeaderFormatter header(0.6, m_writer, title, people);
    header.writeStartPageHeader(m_currentY);
    // The head's height follows Helvetica's line breaks although it is written in Times.
    m_writer->selectFont(PdfWriterFacade::Helvetica, 18, 0);
    const double titleHeight = BlockContentFormatter(477, title).getHeight(m_writer);
    m_writer->selectFont(PdfWriterFacade::Helvetica, 14, 0);
    const double peopleHeight = BlockContentFormatter(477, people).getHeight(m_writer);
    // Heights run from first to last baseline, so single lines count 0 and the 80 covers the rest.
    // A title of two lines at size 18 adds 23.94: 730 - 23.94 - 80 = 626.06.
    m_currentY -= titleHeight + peopleHeight + 80;
    for (int i = 0; i < notes.size(); ++i)
        addNote(i, notes.at(i), notes.at(i)->color());
}

void NoteContentPageBuilder::addNote(int index, QSharedPointer<PdfNote> note, const QColor &color)
{
    NoteHeaderFormatter header(8, fontSize, 4, 14.5, 70, 582, index, note, m_defaultAuthor, color);
    m_writer->selectFont(PdfWriterFacade::Helvetica, fontSize, 0);
    BlockContentFormatter text(482, note->note());
    const double textHeight = text.getHeight(m_writer);
    const double headerHeight = header.height();
    // The header takes 21 + 8 + 14.5 = 43.5; with three lines of text the entry needs 71.43 and
    // stays only if m_currentY is above 101.43.
    if (!isPlaceOnCurrentPageForHeight(headerHeight + textHeight))
        addPage();
    m_writer->selectPage(m_currentPage);
    m_writer->selectFont(PdfWriterFacade::Helvetica, fontSize, 0);
    header.write(m_currentY, m_writer);
    m_currentY -= headerHeight;
    m_writer->selectFont(PdfWriterFacade::Helvetica, fontSize, 0);
    const QStringList lines = text.lines();
    if (lines.isEmpty()) {
        // Without lines textHeight is -13.965, so the next entry starts 16.035 lower.
        m_currentY -= textHeight + 30;
        return;
    }
    const double spacing = BlockContentFormatter::lineSpacing(fontSize);
    double y = m_currentY;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            y -= spacing;
        // Tested for each line, as an entry taller than a page overruns even a new one; the header
        // is not repeated.
        if (y <= bottomSpace) {
            addPage();
            m_writer->selectPage(m_currentPage);
            y = m_currentY;
        }
        m_writer->writeText(70, y, lines.at(i));
    }
    m_currentY = y - 30;
}

bool NoteContentPageBuilder::isPlaceOnCurrentPageForHeight(double height) const
{
    return m_currentY - height > bottomSpace;
}

void NoteContentPageBuilder::addPage()
{
    m_currentPage = m_writer->addPageToEnd(pageWidth, pageHeight);
    m_currentY = firstBaseline;
}

} // namespace PdfAugmenter
