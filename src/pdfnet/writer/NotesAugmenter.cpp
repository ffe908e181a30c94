/*
 * Visits the pages in order, selects each and finds the run of notes that belongs to it, from
 * m_rangeBegin up to, not including, m_rangeEnd; margin references and ghost notes are then drawn
 * for that run. The list must be sorted by page, since the scans stop at the first note that does
 * not match. Badge numbers are list positions plus 1, so they agree with the note pages only if
 * those receive the same order.
 */
#include "NotesAugmenter.h"

#include "MarginNoteRefAugmenter.h"

namespace PdfAugmenter {

namespace {

// A note less than this far below the first note of a stack joins the stack.
constexpr double stackDistance = 30;

} // namespace

NotesAugmenter::NotesAugmenter(const QList<QSharedPointer<PdfNote>> &notes,
    PdfAugmenterSettingsTO settings, QSharedPointer<PdfWriterFacade> writer, QString defaultAuthor)
    : m_notes(notes)
    , m_writer(std::move(writer))
    , m_addNoteLinks(settings.addNoteLinks)
    , m_addHighlights(settings.addHighlights)
    , m_addGhostNotes(settings.addGhostNotes)
    , m_includeArticleContent(settings.includeArticleContent)
    , m_addNoteContentPages(settings.addNoteContentPages)
    , m_addNoteAnnotations(settings.addNoteAnnotations)
    , m_defaultAuthor(std::move(defaultAuthor))
{
}

int NotesAugmenter::pageOf(int index) const
{
    return m_notes.at(index)->position().pageNumber();
}

// Where the selected page shows the note: on a turned page user space's y runs across it.
double NotesAugmenter::yOf(int index) const
{
    return m_writer->mapUserSpaceToCropBox(m_notes.at(index)->position().point()).y();
}

void NotesAugmenter::doAugumentation()
{
    for (int page = 1; m_writer->getPageCount() >= page; ++page) {
        m_currentPage = page;
        augumentCurrentPage();
    }
}

void NotesAugmenter::augumentCurrentPage()
{
    m_writer->selectPage(m_currentPage);
    moveRangeToCurrentPage();
    if (m_addNoteLinks)
        addNoteLinksToCurrentPage();
    if (m_addGhostNotes)
        addGhostNotesOnCurrentPage();
}

void NotesAugmenter::moveRangeToCurrentPage()
{
    const int n = int(m_notes.size());
    // The scan restarts when the old run begins on this page or a later one. Notes on pages 1, 1
    // and 3 give the runs 0 to 2, then 2 to 2 (empty), then 2 to 3.
    if (m_rangeBegin < n && pageOf(m_rangeBegin) >= m_currentPage)
        m_rangeBegin = 0;
    while (m_rangeBegin < n && pageOf(m_rangeBegin) < m_currentPage)
        ++m_rangeBegin;
    m_rangeEnd = m_rangeBegin;
    while (m_rangeEnd < n && pageOf(m_rangeEnd) == m_currentPage)
        ++m_rangeEnd;
}

void NotesAugmenter::addNoteLinksToCurrentPage()
{
    int i = m_rangeBegin;
    while (i < m_rangeEnd) {
        const int j = getNoteAfterStack(i);
        MarginNoteRefAugmenter reference(m_writer);
        if (j > i + 1) {
            reference.writeStackedNotes(yOf(i), i, j);
            i = j;
        } else {
            reference.writeSingleNote(m_defaultAuthor, i, m_notes.at(i));
            ++i;
        }
    }
}

int NotesAugmenter::getNoteAfterStack(int index)
{
    int j = index + 1;
    // Distance is measured from the stack's first note, not the previous one: with y at 700, 680
    // and 665 the second joins, but the third is not above 670 and starts anew.
    while (j < m_rangeEnd && yOf(j) > yOf(index) - stackDistance)
        ++j;
    return j;
}

void NotesAugmenter::addGhostNotesOnCurrentPage()
{
    // Stacked notes are drawn one by one here, each at its own point and in its own colour.
    for (int i = m_rangeBegin; i < m_rangeEnd; ++i) {
        const QPointF point = m_writer->mapUserSpaceToCropBox(m_notes.at(i)->position().point());
        m_writer->drawGhostNote(point.x(), point.y(), m_notes.at(i)->color());
    }
}

} // namespace PdfAugmenter
