/*
 * Adds up to two numbers for a line to the caller's map, under the line's index in lines: one from
 * its token count, one from its font size averaged over characters. The token features are not
 * read.
 */
#include "BasicLineFeatureDetector.h"

#include "FeatureEnum.h"

#include <algorithm>

void BasicLineFeatureDetector::detect(
    const QVector<TokenLine> &lines, const TokenFeatureMap &, LineFeatureMap *lineFeatures) const
{
    for (int i = 0; i < lines.size(); ++i) {
        const double relativeCount = std::min(lines.at(i).count() / 200, 1);
        lineFeatures->addFeature(i, FeatureEnum::Line_RelativeTokenCount, relativeCount);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const TokenLine &line = lines.at(i);
        double weightedSizes = 0;
        qint64 length = 0;
        for (int t = 0; t < line.count(); ++t) {
            const Token &token = line.at(t);
            weightedSizes += double(token.relativeSize) * double(token.text.size());
            length += token.text.size();
        }
        // A line with no characters sums to 0 and gets no size feature, which also avoids dividing
        // by a zero length. Three characters at 1.0 and one at 2.0 give 5 / 4 = 1.25.
        if (weightedSizes != 0)
            lineFeatures->addFeature(
                i, FeatureEnum::Line_RelativeFontSize, weightedSizes / double(length));
    }
}
