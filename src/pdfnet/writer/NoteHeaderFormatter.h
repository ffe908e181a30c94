#pragma once

#include "PdfWriterFacade.h"

#include <localData/PdfNote.h>

#include <QColor>
#include <QCoreApplication>
#include <QSharedPointer>

namespace PdfAugmenter {

// The two-line head of one entry on the note pages: number badge, author and page number over a
// grey rule, then the note's creation date and time.
class NoteHeaderFormatter
{
    Q_DECLARE_TR_FUNCTIONS(NoteHeaderFormatter)

public:
    NoteHeaderFormatter(double numberFontSize, double fontSize, double ruleGap, double bottomMargin,
        int left, int right, int index, QSharedPointer<PdfNote> note, QString defaultAuthor,
        QColor color);

    // From the first line's baseline to where the note's text starts.
    double height() const { return 2 * m_fontSize + 2 * m_ruleGap + m_bottomMargin; }
    // y is the first line's baseline.
    void write(double y, QSharedPointer<PdfWriterFacade> writer);

private:
    double m_numberFontSize;
    double m_fontSize;
    double m_ruleGap;
    double m_bottomMargin;
    int m_left;
    int m_right;
    int m_index;
    QSharedPointer<PdfNote> m_note;
    QString m_defaultAuthor;
    QColor m_color;
};

} // namespace PdfAugmenter
