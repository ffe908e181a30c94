#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class HiddenMarkovModel;
class Metadata;

// Registers the extractor's compiled-in resources (the reference models under ":/schemas");
// generated from OldMetadataExtraction.qrc. A static library's resources are not registered until
// this runs; the recogniser's constructor runs it.
int qInitResources_OldMetadataExtraction();

// Turns the entries of a list of references into records with the hidden Markov model
// "JournalArticle". Nothing is thrown out of it; a model that cannot be read is left out with a
// warning, and then nothing is recognised.
class HmmReferenceRecognizer
{
public:
    HmmReferenceRecognizer();
    ~HmmReferenceRecognizer();
    HmmReferenceRecognizer(const HmmReferenceRecognizer &) = delete;
    HmmReferenceRecognizer &operator=(const HmmReferenceRecognizer &) = delete;

    // One record per recognised reference, in input order; unrecognised ones leave none.
    QVector<Metadata> ExtractMetadatas(const QVector<QString> &references) const;

    static void AddModel(QMap<QString, HiddenMarkovModel *> &models, const QString &name);
    // Cleans the "title" and "journal" entries in place (both exist afterwards).
    static void PostprocessResults(QMap<QString, QString> &fields);
    static int GetDocumentType(const QString &modelName);
    static Metadata ConvertToMetadata(
        const QString &modelName, const QMap<QString, QString> &fields);
    // The resource path of a model: ":/schemas/<name>.sch".
    static QString ModelPath(const QString &name);

    int GetModelsCount() const { return int(m_models.size()); }

private:
    QMap<QString, HiddenMarkovModel *> m_models;
};
