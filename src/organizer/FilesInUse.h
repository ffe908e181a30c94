#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

// The files the library's documents use, read on the GUI thread and resolved to their
// canonical forms by the first job that asks, on the organiser's task thread; shared by the
// archive jobs started in one turn. A list that could not be read holds every file.
class FilesInUse final
{
public:
    FilesInUse(QSet<QString> paths, bool read);
    // Whether a document uses the file, reached by whatever path.
    bool holds(const QString &path);

private:
    QMutex m_lock;
    QSet<QString> m_paths;
    bool m_read;
    bool m_resolved = false;
};
