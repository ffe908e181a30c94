#pragma once

#include "FeatureDetector.h"

#include <QHash>
#include <QSet>
#include <QString>

// Marks tokens found in word lists, compared without regard to case. A token gets the feature
// of the first list, in the order added, that holds it: at most one word-list feature.
class WordListFeatureDetector final : public FeatureDetector
{
public:
    void addWordList(const QSet<QString> &words, int feature);
    void detect(const QVector<Token> &tokens, TokenFeatureMap *features) const override;

    // The feature of the first list that holds the word, or -1.
    int featureOf(const QString &word) const;

private:
    // Each case-folded word with the feature of the first list that holds it: one look-up per
    // token, not one per list.
    QHash<QString, int> m_features;
};
