#include "WordListFeatureDetector.h"

void WordListFeatureDetector::addWordList(const QSet<QString> &words, int feature)
{
    m_features.reserve(m_features.size() + words.size());
    for (const QString &word : words) {
        const QString folded = word.toCaseFolded();
        if (!m_features.contains(folded))
            m_features.insert(folded, feature);
    }
}

int WordListFeatureDetector::featureOf(const QString &word) const
{
    return m_features.value(word.toCaseFolded(), -1);
}

void WordListFeatureDetector::detect(const QVector<Token> &tokens, TokenFeatureMap *features) const
{
    for (int i = 0; i < tokens.size(); ++i) {
        const int feature = featureOf(tokens.at(i).text);
        if (feature >= 0)
            features->addFeature(i, feature);
    }
}
