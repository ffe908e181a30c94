#pragma once

#include <QString>
#include <QVariant>

// Writes a variant to a JSON file (UTF-8, indented) and reads it back. Objects are QVariantMaps,
// arrays QVariantLists; 64-bit integers stay exact. Any thread.
class JSONSerializer
{
public:
    // False when the file cannot be written.
    [[nodiscard]] static bool save(const QVariant &value, const QString &filePath);
    // An invalid variant when the file cannot be read or holds no JSON. Line ends are dropped
    // before parsing.
    static QVariant load(const QString &filePath);
};
