#pragma once

#include "Extractor.h"

#include <QHash>

class JournalInfo;

// Finds the names and abbreviations of known journals in a text. The table of all names is
// process-wide and built once, from the journal list of the first extractor constructed;
// every later extractor must be given a list with the same journals in the same order.
class PublicationJournalExtractor2 final : public Extractor
{
public:
    struct TextRecord
    {
        QString text;
        int journalIndex = -1;
        int variantIndex = -1; // -1 for the name, else the abbreviation's position
    };

    // journals is kept by address, not copied: it must outlive the extractor unchanged.
    explicit PublicationJournalExtractor2(const QVector<JournalInfo> &journals);
    ~PublicationJournalExtractor2() override = default;

    static unsigned long long GetHash(const QString &text);
    static void InitHash(const QVector<JournalInfo> &journals);

    // The names of the journals found: those followed by volume, year or pages first, then
    // longest name first; a journal whose match only
    // begins another journal's match is dropped. Names must start with a capital, and
    // abbreviations match in their exact case.
    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;
    // Only the journals followed by volume, year or pages somewhere in the lines.
    QVector<QString> ExtractWithPublicationData(const QVector<QString> &lines);

    static QHash<unsigned long long, QVector<TextRecord>> hash;
    static bool initialized;

private:
    static QString joinLines(const QVector<QString> &lines);
    QVector<QString> Extract(const QString &text, bool onlyWithPublicationData);

    // No text in the table is longer: longer candidates are not looked up.
    static qsizetype longestText;

    const QVector<JournalInfo> *m_pJournals;
};
