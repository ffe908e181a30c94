#pragma once

#include "FeatureDetector.h"

#include <QList>
#include <QPair>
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
    // Each set holds its words case-folded.
    QList<QPair<int, QSet<QString>>> m_wordLists;
};
