#pragma once

#include "FeatureFinder.h"
#include "FeatureMap.h"
#include "LibSvmModelInfo.h"
#include "LineClassifier.h"
#include "LineFeatureDetector.h"
#include "TaggedTokenRange.h"
#include "TokenLine.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class FormatStream;
class WordListFeatureDetector;

// Finds the title and the authors in the text of a document's first pages with two trained
// line classifiers. One instance serves every import of the process: the models are read on
// first use and kept (a model that does not load stays unloaded); every call builds its other
// working data locally.
class SvmMetadataExtractor
{
public:
    struct Result
    {
        QStringList authors;
        QString title;
    };

    struct AnnotatedLines
    {
        QVector<TokenLine> lines;
        LineFeatureMap lineFeatures;
        TokenFeatureMap tokenFeatures;
        // One label per line from the tags of a training text; empty for ordinary text.
        QList<LineClassifier::LineType> labels;
    };

    // Reads the word lists; the model files are read by the first classification.
    SvmMetadataExtractor(
        const LibSvmModelInfo &independentModel, const LibSvmModelInfo &contextModel);
    virtual ~SvmMetadataExtractor();
    SvmMetadataExtractor(const SvmMetadataExtractor &) = delete;
    SvmMetadataExtractor &operator=(const SvmMetadataExtractor &) = delete;

    // formats may be null: then inline formatting tags in the text give the styles. Without a
    // loadable independent model the result is empty.
    Result extract(const QString &text, FormatStream *formats) const;
    // The author names that the author-line parser finds in the strings, without classifying.
    QStringList filter(const QStringList &authors) const;
    QString filterTitle(const QString &title) const;
    // A title whose lines were joined with a blank after a word's line-break hyphen ("House-
    // hold" read as "House- hold"), the words the lists know whole again ("Household"); other
    // hyphens and blanks stay ("Pre- and Post-Operative").
    QString joinBrokenWords(const QString &title) const;

    AnnotatedLines tokenize(const QString &text, bool training, FormatStream *formats) const;
    // The labels of the context model where it loads, else of the independent model; empty
    // when the independent model does not load (logged).
    QList<LineClassifier::LineType> classifyLines(const AnnotatedLines &annotated) const;
    // Title and authors from labelled lines: the title lines joined by blanks, the names of the
    // author lines in order. A title block or a name that repeats an earlier one (a cover page,
    // a running head) is not added again.
    Result resultFromLabels(
        const AnnotatedLines &annotated, const QList<LineClassifier::LineType> &labels) const;
    void extractContextFeatures(LineContextFeatureMap *contextFeatures,
        const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
        const QVector<TokenLine> &lines, const QList<LineClassifier::LineType> &labels) const;

    // Appends one labelled instance per line of the tagged text to outputPath: the context
    // model's data when an independent model file is named, else the independent model's.
    // False when nothing could be written, or the named independent model does not load.
    bool generateTrainingData(const QString &taggedText, const QString &outputPath) const;
    QList<LineClassifier::LineType> taggedTokensToLineLabels(
        const QVector<TokenLine> &lines, const QVector<TaggedTokenRange> &ranges) const;

private:
    struct LoadedModels
    {
        std::unique_ptr<LineClassifier> independent;
        std::unique_ptr<LineClassifier> context;
    };

    const LoadedModels &models() const;
    // The names on the lines right below the title that ends at line titleEnd (none for -1),
    // up to the first line that is not all names.
    QStringList namesBelowTitle(
        const AnnotatedLines &annotated, int titleEnd, const QList<bool> &citation) const;
    // The names that sign a letter to the editor below its text, one a line above their address
    // or e-mail, in the first lineCount lines; none where no label or salutation in the head
    // marks the letter, or where a reply's heading comes first. Unmarked, the names that sign an
    // article, each over its institution's line, above the back matter.
    QStringList namesSigningLetter(
        const AnnotatedLines &annotated, int lineCount, bool unmarked = false) const;
    // The run as one line, its names broken at a hyphen whole again, its words in their sizes
    // and styles; without the tokens of the lines left out.
    AnnotatedLines withBrokenNamesWhole(
        const TokenLine &run, const QList<TokenLine> &leftOut = {}) const;
    // Whether a name's word broken at a hyphen at the line's end ("Jae-", then "won") keeps it;
    // the run's text outside it may print the word whole.
    bool holdsNameHyphen(const QString &broken, const QString &rest, const TokenLine &run) const;
    void setupBasicFeatures();
    void setupWordListFeatures();
    void setupLineFeatures();

    FeatureFinder m_featureFinder;
    // Owned by m_featureFinder.
    const WordListFeatureDetector *m_wordLists = nullptr;
    std::vector<std::unique_ptr<LineFeatureDetector>> m_lineDetectors;
    LibSvmModelInfo m_independentModel;
    LibSvmModelInfo m_contextModel;
    mutable QMutex m_modelsMutex;
    mutable std::unique_ptr<LoadedModels> m_models;
};
