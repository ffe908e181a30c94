/*
 * Turns the answer of a page script into a WebPageElement; an answer without a tag name gives a
 * null element.
 */
#include "WebPageElement.h"

using namespace Qt::StringLiterals;

WebPageElement WebPageElement::fromScriptResult(const QVariant &result)
{
    const QVariantMap map = result.toMap();
    WebPageElement element;
    element.tagName = map.value(u"tagName"_s).toString().toLower();
    if (element.tagName.isEmpty())
        return {};
    element.attributes = map.value(u"attributes"_s).toMap();
    // [10, 20, 300, 40] becomes x 10, y 20, width 300, height 40; any other length leaves the
    // rectangle null.
    const QVariantList rect = map.value(u"geometry"_s).toList();
    if (rect.size() == 4) {
        element.geometry
            = QRect(rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt());
    }
    return element;
}
