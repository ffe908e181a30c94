#pragma once

#include "HiddenMarkovModel.h"

#include <QString>
#include <QVector>

// Cuts one reference string into the observation tokens of the reference models.
class HmmReferenceParser
{
public:
    static QVector<Hmm::Token> GetTokens(const QString &reference);
};
