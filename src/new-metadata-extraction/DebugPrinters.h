#pragma once

#include "FeatureMap.h"
#include "TaggedTokenRange.h"
#include "Token.h"
#include "TokenLine.h"

#include <QVector>

// Developer aids for building training data; nothing in the program calls them.
// Token texts go to standard output, line and paragraph marks and feature names to standard
// error.
void debugPrintTokens(const QVector<Token> &tokens, const TokenFeatureMap &features);
// No visible effect.
void debugPrintTokenLines(const QVector<TokenLine> &lines, const LineFeatureMap &features);
// No visible effect.
void debugPrintTokenLabels(const QVector<Token> &tokens, const QVector<TaggedTokenRange> &ranges);
