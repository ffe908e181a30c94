#pragma once

#include "ResourceFetcher.h"

#include <QString>

// Serves the files below one folder: 200 with a file's bytes, 404 for a missing file, 403 for a
// path that leads out of the folder, also through a symbolic link. Leaves the MIME type empty.
class FileResourceFetcher final : public ResourceFetcher
{
public:
    explicit FileResourceFetcher(const QString &directory);

    Result read(const QString &path) override;

private:
    QString m_directory; // absolute; empty when none was given
};
