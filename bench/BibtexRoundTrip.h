#pragma once

#include <QString>
#include <QStringList>

// Takes a .bib file through our import, our export, biber's tool mode (which reads the export
// as biblatex does and writes it anew) and our import again, and counts the field values of the
// first import that come back equal. Runs biber as a child process and waits for it.
class BibtexRoundTrip
{
public:
    struct Result
    {
        int entries = 0;
        int values = 0;
        int equal = 0;
        // One line per value that did not come back: "key field: before => after".
        QStringList changes;
        // Empty when biber read the export without an error.
        QString biberError;
    };

    // The export and biber's output are written into workFolder, named after the file.
    static BibtexRoundTrip::Result run(
        const QString &bibPath, const QString &workFolder, const QString &biberPath);
};
