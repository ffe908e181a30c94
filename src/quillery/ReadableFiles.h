#pragma once

#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

// Tells the files and folders that can be read like a user's documents from those that cannot:
// devices, pipes and sockets, whose reads may wait for ever, and whatever lies on the kernel's
// own file systems (/proc, /sys, /dev and their kind), whose files block or never end. Symbolic
// links are followed. Made once for a walk or a read: it reads the mount table, so make it on
// the thread that does the reading, never the GUI thread. Then cheap for every entry.
class ReadableFiles final
{
public:
    // Tells a folder met twice (a bind mount of a parent) from its copies.
    using Identity = QPair<quint64, quint64>;

    ReadableFiles();

    // A regular file on a file system that stores files; false when it does not exist.
    bool isOrdinaryFile(const QString &path) const;
    // The folder's identity when it is a folder on such a file system; none otherwise.
    std::optional<ReadableFiles::Identity> ordinaryFolder(const QString &path) const;

private:
    QSet<quint64> m_kernelDevices;
};
