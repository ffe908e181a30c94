#pragma once

#include <QString>

namespace TestUtils {
// Writes bytes to a file, creating its folder; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
} // namespace TestUtils
