#pragma once

#include "PdfWriterFacade.h"

#include <localData/PdfNote.h>

#include <QCoreApplication>
#include <QSharedPointer>

namespace PdfAugmenter {

// One reference in a page's left margin: a number badge with the note's date and author, or one
// badge for a stack of notes with their number range and count.
class MarginNoteRefAugmenter
{
    Q_DECLARE_TR_FUNCTIONS(MarginNoteRefAugmenter)

public:
    explicit MarginNoteRefAugmenter(QSharedPointer<PdfWriterFacade> writer);

    // index counts from 0; the badge shows index + 1.
    void writeSingleNote(const QString &defaultAuthor, int index, QSharedPointer<PdfNote> note);
    // The notes with index from up to, not including, to.
    void writeStackedNotes(double y, int from, int to);
    void writeTextElementToRight(const QString &text, double right, int y);
    void writeTextElementToCenter(const QString &text, double width, int y);

private:
    QSharedPointer<PdfWriterFacade> m_writer;
};

} // namespace PdfAugmenter
