#pragma once

#include <QString>
#include <QVector>

// Base of the rule-based extractors that find one kind of value in plain text. Every
// extraction answers its candidates, best first where an order is defined, empty when none.
class Extractor
{
public:
    Extractor() = default;
    virtual QVector<QString> Extract(const QString &text) = 0;
    virtual QVector<QString> Extract(const QVector<QString> &lines) = 0;
    virtual ~Extractor() = default;

protected:
    Extractor(const Extractor &) = default;
    Extractor &operator=(const Extractor &) = default;
};
