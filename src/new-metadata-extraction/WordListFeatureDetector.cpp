#include "WordListFeatureDetector.h"

#include <algorithm>

namespace {

// Every token is looked up: most are ASCII, which folds by lowering A to Z without the Unicode
// tables, and a word already in lower case is looked up as it stands.
QString caseFolded(const QString &word)
{
    bool upper = false;
    for (const QChar c : word) {
        if (c.unicode() >= 0x80)
            return word.toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return word;
    QString folded = word;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

// A word in capitals right before a word in its usual case, a capital then small letters
// ("LT Cholmondeley"): as a list of initials without their full stops prints them, a person's
// title that it spells ("Lt") is the name's initials there; a title is printed in the name's
// case ("Lt Smith", "LT. SMITH").
bool initialsBeforeName(const QVector<Token> &tokens, int i)
{
    const QString &text = tokens.at(i).text;
    if (i + 1 >= tokens.size() || text.size() < 2
        || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); }))
        return false;
    const QString &next = tokens.at(i + 1).text;
    return next.size() > 1 && next.front().isUpper()
        && std::all_of(next.cbegin() + 1, next.cend(), [](QChar c) { return c.isLower(); });
}

} // namespace

void WordListFeatureDetector::addWordList(const QSet<QString> &words, int feature)
{
    m_features.reserve(m_features.size() + words.size());
    for (const QString &word : words) {
        const QString folded = caseFolded(word);
        if (!m_features.contains(folded))
            m_features.insert(folded, feature);
    }
}

int WordListFeatureDetector::featureOf(const QString &word) const
{
    return m_features.value(caseFolded(word), -1);
}

void WordListFeatureDetector::detect(const QVector<Token> &tokens, TokenFeatureMap *features) const
{
    for (int i = 0; i < tokens.size(); ++i) {
        const int feature = featureOf(tokens.at(i).text);
        if (feature >= 0
            && !(feature == FeatureEnum::WordList_Title && initialsBeforeName(tokens, i)))
            features->addFeature(i, feature);
    }
}
