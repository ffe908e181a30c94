#pragma once

#include <QString>

namespace TestUtils {
// Writes bytes to a file, creating its folder; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Mounts a small in-memory disk of the given size ("4m") on the folder, made if need be; false
// where the system lets a test mount none (not root, no mount).
bool mountSmallDisk(const QString &folder, const QString &size);
void unmountDisk(const QString &folder);
// Writes the file until the disk that holds it takes no byte more; false when it cannot be made.
bool fillDisk(const QString &filler);
} // namespace TestUtils
