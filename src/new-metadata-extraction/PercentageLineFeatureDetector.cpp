#include "PercentageLineFeatureDetector.h"

#include "FeatureEnum.h"

void PercentageLineFeatureDetector::detect(const QVector<TokenLine> &lines,
    const TokenFeatureMap &tokenFeatures, LineFeatureMap *lineFeatures) const
{
    for (int i = 0; i < lines.size(); ++i)
        detect(i, lines.at(i), tokenFeatures, lineFeatures);
}

double PercentageLineFeatureDetector::percentageWithFeature(
    const TokenLine &line, const TokenFeatureMap &features, int feature) const
{
    if (line.count() <= 0)
        return 0;
    // In whole numbers the share is 1 when every token qualifies, else 0: the first token that
    // does not qualify settles it.
    for (int t = line.firstToken(); t <= line.lastToken(); ++t) {
        if (!features.hasFeature(t, FeatureEnum::Char_AllLetters)
            || !features.hasFeature(t, feature))
            return 0;
    }
    return 1;
}

void PercentageLineFeatureDetector::detect(int index, const TokenLine &line,
    const TokenFeatureMap &tokenFeatures, LineFeatureMap *lineFeatures) const
{
    auto share = [&](int feature) { return percentageWithFeature(line, tokenFeatures, feature); };
    const double firstUpper = share(FeatureEnum::Char_FirstUpper);
    const double initials = share(FeatureEnum::Char_SingleInitial);
    const double firstNames = share(FeatureEnum::WordList_FirstName);
    const double lastNames = share(FeatureEnum::WordList_Surname);
    const double titles
        = share(FeatureEnum::WordList_Title) + share(FeatureEnum::WordList_Title_After);
    const double separators = share(FeatureEnum::List_Separator);
    const double institutions = share(FeatureEnum::WordList_Cue_Insitution);
    const double nonWordList = 1.0 - firstNames - lastNames - titles - institutions
        - share(FeatureEnum::WordList_Dictionary);

    lineFeatures->addFeature(index, FeatureEnum::Percentage_FirstUpper, float(firstUpper));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_Initials, float(initials));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_FirstNames, float(firstNames));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_LastNames, float(lastNames));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_Titles, float(titles));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_ListSeparator, float(separators));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_Cue_Institution, float(institutions));
    lineFeatures->addFeature(index, FeatureEnum::Percentage_Non_WordList, float(nonWordList));
}
