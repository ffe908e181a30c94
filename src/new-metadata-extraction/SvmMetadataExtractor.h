#pragma once

#include "LibSvmModelInfo.h"

#include <QString>
#include <QStringList>

class FormatStream;

// Finds the title and the authors in the text of a document's first pages with two trained
// line classifiers. One instance serves every import of the process: after construction it is
// only read, and every call builds its working data locally.
class SvmMetadataExtractor
{
public:
    struct Result
    {
        QStringList authors;
        QString title;
    };

    // Reads the word lists; the model files are read by each extract call.
    SvmMetadataExtractor(const LibSvmModelInfo &independentModel,
        const LibSvmModelInfo &contextModel);
    virtual ~SvmMetadataExtractor();
    SvmMetadataExtractor(const SvmMetadataExtractor &) = delete;
    SvmMetadataExtractor &operator=(const SvmMetadataExtractor &) = delete;

    // formats may be null: then inline formatting tags in the text give the styles. Without a
    // loadable independent model the result is empty.
    Result extract(const QString &text, FormatStream *formats) const;
    // The author names that the author-line parser finds in the strings, without classifying.
    QStringList filter(const QStringList &authors) const;
    QString filterTitle(const QString &title) const;

    // Appends one labelled instance per line of the tagged text to outputPath: the context
    // model's data when an independent model file is named, else the independent model's.
    // False when nothing could be written.
    bool generateTrainingData(const QString &taggedText, const QString &outputPath) const;

private:
    LibSvmModelInfo m_independentModel;
    LibSvmModelInfo m_contextModel;
};
