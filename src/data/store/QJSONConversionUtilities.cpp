/*
 * Converts points, sizes and rectangles to variant maps and back, and attached files to maps only.
 * Each pair of functions must use the same keys: a key changed on one side reads as 0.
 */
#include "QJSONConversionUtilities.h"

#include <data/records/DocumentFile.h>

#include <QUrl>

using namespace Qt::StringLiterals;

QVariant QJSONConversionUtilities::QPointToQVariant(const QPoint &point)
{
    return QVariantMap { { u"x"_s, point.x() }, { u"y"_s, point.y() } };
}

QPoint QJSONConversionUtilities::QPointFromQVariant(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    return QPoint(map.value(u"x"_s).toInt(), map.value(u"y"_s).toInt());
}

QVariant QJSONConversionUtilities::QSizeToQVariant(const QSize &size)
{
    return QVariantMap { { u"width"_s, size.width() }, { u"height"_s, size.height() } };
}

QSize QJSONConversionUtilities::QSizeFromQVariant(const QVariant &value)
{
    // A missing size becomes 0 by 0, which differs from a default QSize, whose sides are -1.
    const QVariantMap map = value.toMap();
    return QSize(map.value(u"width"_s).toInt(), map.value(u"height"_s).toInt());
}

QVariant QJSONConversionUtilities::QRectToQVariant(const QRect &rect)
{
    // Width is stored rather than the right edge, as QRect's right() is x + width - 1: 39 for x 10
    // and width 30.
    return QVariantMap { { u"x"_s, rect.x() }, { u"y"_s, rect.y() }, { u"width"_s, rect.width() },
        { u"height"_s, rect.height() } };
}

QRect QJSONConversionUtilities::QRectFromQVariant(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    return QRect(map.value(u"x"_s).toInt(), map.value(u"y"_s).toInt(),
        map.value(u"width"_s).toInt(), map.value(u"height"_s).toInt());
}

QVariant QJSONConversionUtilities::DocumentFileToQVariant(const DocumentFile &file)
{
    const QString url = file.localFile().toString();
    return QVariantMap { { u"hash"_s, file.hash() }, { u"file"_s, file.localFile() },
        { u"filename"_s, url.mid(url.lastIndexOf(u'/') + 1) } };
}
