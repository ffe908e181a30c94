#include "PositionLineFeatureDetector.h"

#include "FeatureEnum.h"

void PositionLineFeatureDetector::detect(
    const QVector<TokenLine> &lines, const TokenFeatureMap &, LineFeatureMap *lineFeatures) const
{
    const int lastIndex = lines.size() - 1;
    for (int i = 0; i < lines.size(); ++i) {
        // A text of one line would divide 0 by 0: its line stands at the start.
        const double position = lastIndex > 0 ? double(i) / double(lastIndex) : 0.0;
        lineFeatures->addFeature(i, FeatureEnum::Line_RelativePosition, position);
    }
}
