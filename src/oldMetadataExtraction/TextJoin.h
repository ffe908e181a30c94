#pragma once

#include <QString>
#include <QVector>

// The texts joined into one, with a blank after a text that ends in a letter or digit only,
// then trimmed and with inner white space collapsed.
QString JoinTextLines(const QVector<QString> &lines);
