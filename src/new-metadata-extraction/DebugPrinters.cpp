/*
 * Writes tokens and their features to two streams in step, flushing one before turning to the
 * other so that both interleave in token order on a shared terminal.
 */
#include "DebugPrinters.h"

#include "FeatureEnum.h"

#include <QMetaEnum>
#include <QTextStream>

#include <cstdio>

void debugPrintTokens(const QVector<Token> &tokens, const TokenFeatureMap &features)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QMetaEnum names = QMetaEnum::fromType<FeatureEnum::Feature>();
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens.at(i);
        if (token.layout & Token::NewLine)
            err << "-- New Line --\n";
        if (token.layout & Token::NewParagraph)
            err << "-- New Paragraph --\n";
        err.flush();
        out << token.text;
        out.flush();
        // The position in tokens is the map's key, so features must have been found on this same
        // sequence.
        const QList<int> tokenFeatures = features.features(i);
        for (int feature : tokenFeatures)
            err << ' ' << names.valueToKey(feature);
        err << '\n';
        err.flush();
    }
}

void debugPrintTokenLines(const QVector<TokenLine> &, const LineFeatureMap &) { }

void debugPrintTokenLabels(const QVector<Token> &, const QVector<TaggedTokenRange> &) { }
