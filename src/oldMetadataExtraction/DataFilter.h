#pragma once

#include "JournalArticleMetadata.h"
#include "Metadata.h"

#include <QRegExp>
#include <QString>
#include <QVector>

// Cleans and sifts extracted values. An empty result string means the candidate was rejected.
class DataFilter
{
public:
    // value without a trailing suffix (then trimmed); unchanged when it does not end with it.
    static QString FilterIssue(const QString &value, const QString &suffix);
    static QString FilterTitle(const QString &title);
    static QString FilterTitle(const QString &title, QRegExp removal);
    static QVector<QString> FilterTitles(const QVector<QString> &titles);
    // Keeps records with a title of more than four characters, authors and a year.
    static QVector<Metadata> FilterReferences(const QVector<Metadata> &references);
    static QVector<JournalArticleMetadata> FilterReferences(
        const QVector<JournalArticleMetadata> &references);
    // Drops names that skip matches and names of fewer than two words; removes conjunctions.
    static QVector<QString> FilterAuthorsNames(const QVector<QString> &names, QRegExp skip);
    static QVector<QString> FilterAuthorsNames(
        const QVector<QString> &names, const QVector<QString> &skipWords);
};
