#pragma once

#include "Line.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>

class JournalInfo;

// Finds the journal of an article from the styled lines of its first pages: the blocks of
// one style near the publication details (a page range, a volume word, a DOI) are searched
// for known journal names, and the running footers of later pages settle between matches.
// The table of names is process-wide and built once, from the first extractor's journal list.
class PublicationJournalExtractor3
{
public:
    PublicationJournalExtractor3(const QVector<QString> &volumeWords,
        const QVector<QString> &pageWords, const QVector<JournalInfo> &journals,
        const QVector<Line> &footerLines);
    virtual ~PublicationJournalExtractor3() = default;

    // Always one text: the chosen journal as printed, empty when none was found.
    virtual QVector<QString> Extract(const QVector<Line> &lines);

    // The lines at the head and foot of the pages read: a one-word name on a line of its own
    // counts only there (a one-word heading such as "Methods" stands in the body). Without
    // them every line of its own counts.
    void SetPageEdgeLines(const QVector<Line> &lines) { m_EdgeLines = lines; }
    static unsigned long long GetHash(const QString &text);
    static void InitHash(const QVector<JournalInfo> &journals);

    static bool IsLineValidJournalName(const QString &text);
    bool IsIncluded2HeaderFooter(const QString &text) const;
    bool IsBlockHasStopInfo(const QVector<Line> &block) const;
    static QString GetCandidateByOccurence(const QVector<QPair<QString, bool>> &candidates);

    QVector<QVector<Line>> RemoveBigBlockLines(
        const QVector<QVector<Line>> &blocks, int maxLines) const;
    QVector<QVector<Line>> RemoveBlocksWithNoPubInfo(const QVector<QVector<Line>> &blocks) const;
    static QVector<QVector<Line>> MergeLines(const QVector<QVector<Line>> &blocks, int wordLimit);
    static QVector<QVector<Line>> RemoveJunkInInvalidLine(const QVector<QVector<Line>> &blocks);
    static QVector<QVector<Line>> SmartSplit(const QVector<QVector<Line>> &blocks);

    static QHash<unsigned long long, QPair<int, int>> m_Hash;
    static bool m_bInitialized;

private:
    // No name or abbreviation in the table has more characters; longer variants are skipped.
    static qsizetype m_LongestText;

    QRegularExpression m_VolumeRegExp;
    QRegularExpression m_PagesRegExp;
    QRegularExpression m_DoiRegExp;
    QVector<Line> m_FooterLines;
    QVector<Line> m_EdgeLines;
};
