/*
 * Appends format runs and finds the one covering a position by binary search.
 */
#include "FormatStream.h"

void FormatStream::addFormat(int start, int length, const Format &format)
{
    ranges.append(FormatRange { start, length, format });
}

FormatStream::Format FormatStream::formatAt(int position) const
{
    // A run's end is exclusive: with start 0 and length 5, position 5 belongs to the next run.
    qsizetype low = 0;
    qsizetype high = ranges.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const FormatRange &range = ranges.at(middle);
        if (position < range.start)
            high = middle;
        else if (position >= range.start + range.length)
            low = middle + 1;
        else
            return range.format;
    }
    return {};
}
