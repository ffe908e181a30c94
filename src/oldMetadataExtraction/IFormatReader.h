#pragma once

#include "Line.h"

#include <QStringList>
#include <QVariantMap>

namespace OldClient {

// Words first to first + count - 1 of a page's line line.
struct LinePart
{
    qsizetype line = 0;
    qsizetype first = 0;
    qsizetype count = 0;
};

// A document as the rule-based extractor reads it: its page count and the styled lines of
// each page. Pages are numbered from 1.
class IFormatReader
{
public:
    virtual ~IFormatReader() = default;

    virtual double EstimateNativeness(const QString &fileName) const = 0;
    virtual QStringList GetExtensions() const = 0;
    virtual void OpenFile(const QString &fileName) = 0;
    virtual void CloseFile() = 0;
    virtual QString GetFile() const = 0;
    virtual QVariantMap GetMetaInfo() const = 0;
    // All lines of the page when count is -1; otherwise at most count lines from line index
    // start, or from -start lines before the page's end when start is negative (nothing when
    // the page holds fewer). A page outside 1 to the page count gives nothing.
    virtual QVector<Line> GetLines(unsigned int page, int count, int start) const = 0;
    // The words of all the page's lines in the order of reading them column by column, where
    // the layout took two columns row by row; empty when it is the lines' own order.
    virtual QVector<LinePart> GetColumnOrder(unsigned int) const { return {}; }
    virtual int GetNumberOfPages() const = 0;
    virtual QString GetText(unsigned int pageCount, bool flag) const = 0;
};

} // namespace OldClient
