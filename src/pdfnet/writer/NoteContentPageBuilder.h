#pragma once

#include "PdfWriterFacade.h"

#include <localData/PdfNote.h>

#include <QList>
#include <QSharedPointer>

namespace PdfAugmenter {

// Appends the pages that list the notes: a head on the first, then one entry per note. An entry
// that does not fit on the current page starts a new one; a note longer than a page goes on over
// the following pages. Making it appends the first page.
class NoteContentPageBuilder
{
public:
    NoteContentPageBuilder(QSharedPointer<PdfWriterFacade> writer, QString defaultAuthor);

    void buildNoteContentPages(
        const QString &title, const QString &people, const QList<QSharedPointer<PdfNote>> &notes);
    // index counts from 0; the entry shows index + 1.
    void addNote(int index, QSharedPointer<PdfNote> note, const QColor &color);
    bool isPlaceOnCurrentPageForHeight(double height) const;
    void addPage();

private:
    QSharedPointer<PdfWriterFacade> m_writer;
    double m_currentY = 0;
    int m_currentPage = 0;
    QString m_defaultAuthor;
};

} // namespace PdfAugmenter
