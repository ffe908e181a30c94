#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>

class DocumentFile;

// Geometry and attached files as variant maps with fixed member names, the shape in which they
// are written as JSON objects. Reading a member that is missing, or a value that is no map,
// gives 0. Any thread.
class QJSONConversionUtilities
{
public:
    // Members "x", "y".
    static QVariant QPointToQVariant(const QPoint &point);
    static QPoint QPointFromQVariant(const QVariant &value);
    // Members "width", "height".
    static QVariant QSizeToQVariant(const QSize &size);
    static QSize QSizeFromQVariant(const QVariant &value);
    // Members "x", "y", "width", "height": left, top, width and height.
    static QVariant QRectToQVariant(const QRect &rect);
    static QRect QRectFromQVariant(const QVariant &value);
    // Members "hash", "file" (the local URL as a QUrl) and "filename" (the text after the last
    // "/" of the local URL).
    static QVariant DocumentFileToQVariant(const DocumentFile &file);
};
