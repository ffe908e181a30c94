#pragma once

#include <QVector>

// The runs of equal font size and style that travel beside an extracted text. Positions count
// UTF-16 code units from the first character the extraction wrote. A plain value: the caller
// creates it empty, the extractor fills it.
class FormatStream
{
public:
    enum Style {
        Bold = 1,
        Italic = 2,
        Underlined = 4,
    };

    struct Format
    {
        int fontSize = 0; // points, truncated toward zero
        int style = 0; // Style bits
        bool operator==(const Format &other) const = default;
    };

    struct FormatRange
    {
        int start = 0;
        int length = 0;
        Format format;
        bool operator==(const FormatRange &other) const = default;
    };

    // Appends the run as given; extractors add runs in increasing, non-overlapping order.
    void addFormat(int start, int length, const Format &format);
    // A zero Format where no run covers the position.
    Format formatAt(int position) const;
    QVector<FormatRange> formatRanges() const { return ranges; }

    QVector<FormatRange> ranges;
};
