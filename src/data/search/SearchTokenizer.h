#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Splits text into search words: runs of letters and digits, tested one UTF-16 unit at a
// time. Case, length and stop words are left alone. Stateless; usable on any thread.
class SearchTokenizer
{
public:
    // Views into text, in text order; the text must outlive them.
    void tokenize(const QString &text, QList<QStringView> *words) const;
    QStringList tokenize(const QString &text) const;
};
