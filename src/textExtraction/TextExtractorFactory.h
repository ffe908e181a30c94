#pragma once

#include <QObject>

class QIODevice;
class TextExtractor;

// Picks the extractor for a file by its content on disk.
class TextExtractorFactory : public QObject
{
    Q_OBJECT
public:
    explicit TextExtractorFactory(QObject *parent = nullptr);

    // A new PDF or HTML extractor over the device, owned by the caller; null for any other file
    // (also a missing one). The type is taken from the file at path, not from the device.
    virtual TextExtractor *createExtractorForFile(QIODevice *device, const QString &path);
};
