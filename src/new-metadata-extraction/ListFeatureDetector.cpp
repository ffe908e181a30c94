#include "ListFeatureDetector.h"

#include "FeatureEnum.h"

using namespace Qt::StringLiterals;

void ListFeatureDetector::detect(const QVector<Token> &tokens, TokenFeatureMap *features) const
{
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &text = tokens.at(i).text;
        if (text == ","_L1 || text == "and"_L1 || text == "&"_L1)
            features->addFeature(i, FeatureEnum::List_Separator);
    }
}
