#include "WordListFeatureDetector.h"

void WordListFeatureDetector::addWordList(const QSet<QString> &words, int feature)
{
    QSet<QString> folded;
    folded.reserve(words.size());
    for (const QString &word : words)
        folded.insert(word.toCaseFolded());
    m_wordLists.append(qMakePair(feature, folded));
}

int WordListFeatureDetector::featureOf(const QString &word) const
{
    const QString folded = word.toCaseFolded();
    for (const auto &list : m_wordLists) {
        if (list.second.contains(folded))
            return list.first;
    }
    return -1;
}

void WordListFeatureDetector::detect(const QVector<Token> &tokens, TokenFeatureMap *features) const
{
    for (int i = 0; i < tokens.size(); ++i) {
        const int feature = featureOf(tokens.at(i).text);
        if (feature >= 0)
            features->addFeature(i, feature);
    }
}
