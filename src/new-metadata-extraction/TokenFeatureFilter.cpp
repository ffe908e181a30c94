/*
 * Looks features up by a token's position in the vector, so the tokens and the map must share one
 * numbering; kept tokens stay in order.
 */
#include "TokenFeatureFilter.h"

QVector<Token> TokenFeatureFilter::filter(
    const QVector<Token> &tokens, const TokenFeatureMap &features) const
{
    QVector<Token> result;
    for (int i = 0; i < tokens.size(); ++i) {
        bool all = true;
        for (int feature : m_requiredFeatures) {
            if (!features.hasFeature(i, feature)) {
                all = false;
                break;
            }
        }
        if (all)
            result.append(tokens.at(i));
    }
    return result;
}
