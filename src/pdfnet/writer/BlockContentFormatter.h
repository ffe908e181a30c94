#pragma once

#include "PdfWriterFacade.h"

#include <QSharedPointer>
#include <QStringList>

namespace PdfAugmenter {

// Breaks a text into lines of at most a width in the writer's current font; each line break of
// the text starts a new line, blanks separate words, and a word wider than a line is cut in
// halves until each piece fits. The text is broken once, with the font current at the first
// measuring or writing.
class BlockContentFormatter
{
public:
    BlockContentFormatter(double width, QString text);

    double getWidth() const { return m_width; }
    // From start up to, not including, end; end -1 is the end of the text.
    QString getTextInMid(int start, int end) const;
    QString generateLineThatFits();
    void splitLinesForWriter(QSharedPointer<PdfWriterFacade> writer);
    QStringList lines() const { return m_lines; }
    // From the first line's baseline to the last one's: 0 for one line, negative for none.
    double getHeight(QSharedPointer<PdfWriterFacade> writer);
    void write(QSharedPointer<PdfWriterFacade> writer, double x, double y);
    // Each line centred between x and x + width.
    void writeToCenter(QSharedPointer<PdfWriterFacade> writer, double x, double y);

    // Baseline to baseline at a font size.
    static double lineSpacing(double fontSize) { return fontSize + fontSize * 0.33; }

private:
    double textWidth(const QString &text) const;

    QSharedPointer<PdfWriterFacade> m_writer;
    double m_width;
    QString m_text;
    QStringList m_lines;
    int m_position = 0;
};

} // namespace PdfAugmenter
