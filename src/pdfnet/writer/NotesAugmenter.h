#pragma once

#include "PdfAugmenterSettingsTO.h"
#include "PdfWriterFacade.h"

#include <localData/PdfNote.h>

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace PdfAugmenter {

// Walks the pages and marks the notes of each: margin references (notes less than 30 points
// below the first of a run share one) and ghost notes. The notes come in reading order; a note's
// number is its index plus one. Notes on pages the document lacks get no mark.
class NotesAugmenter
{
public:
    NotesAugmenter(const QList<QSharedPointer<PdfNote>> &notes, PdfAugmenterSettingsTO settings,
        QSharedPointer<PdfWriterFacade> writer, QString defaultAuthor);

    void doAugumentation();
    void augumentCurrentPage();
    void moveRangeToCurrentPage();
    void addNoteLinksToCurrentPage();
    // The end of the stack of notes that starts at index.
    int getNoteAfterStack(int index);
    void addGhostNotesOnCurrentPage();

private:
    int pageOf(int index) const;
    double yOf(int index) const;

    QList<QSharedPointer<PdfNote>> m_notes;
    QSharedPointer<PdfWriterFacade> m_writer;
    int m_rangeBegin = 0;
    int m_rangeEnd = 0;
    int m_currentPage = 0;
    bool m_addNoteLinks;
    bool m_addHighlights;
    bool m_addGhostNotes;
    bool m_includeArticleContent;
    bool m_addNoteContentPages;
    bool m_addNoteAnnotations;
    QString m_defaultAuthor;
};

} // namespace PdfAugmenter
