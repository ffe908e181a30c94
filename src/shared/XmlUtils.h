#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text helpers for the XML web API and for markup held in strings. Any thread.
class XmlUtils
{
public:
    static QString boolToString(bool value);
    // True only for exactly "true" or "1".
    static bool stringToBool(QStringView text);
    static bool xmlHasTextContent(const QString &xml);
    // Control characters other than line feed and carriage return, and U+007F, become blanks.
    static QString replaceIllegalChars(const QString &text);
    // Entity references are left as they are.
    static QString stripXmlTags(const QString &text);
    // The rows of the first element's tr children as the texts of their td children, short rows
    // padded; rows and cells nested deeper are not read.
    static QList<QStringList> parseTable(const QString &xml);
};
