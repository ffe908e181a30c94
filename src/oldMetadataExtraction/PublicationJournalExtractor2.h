#pragma once

#include "Extractor.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

class JournalInfo;

// Finds the names and abbreviations of known journals in a text. The table of all names is
// process-wide and built once, from the journal list of the first extractor constructed;
// every later extractor must be given a list with the same journals in the same order.
class PublicationJournalExtractor2 final : public Extractor
{
public:
    struct TextRecord
    {
        QString text; // in lower case, without its letters' accents
        int journalIndex = -1;
        int variantIndex = -1; // -1 for the name, else the abbreviation's position
        QString lowered; // in lower case, with its accents
    };

    // journals is kept by address, not copied: it must outlive the extractor unchanged.
    explicit PublicationJournalExtractor2(const QVector<JournalInfo> &journals);
    ~PublicationJournalExtractor2() override = default;

    static unsigned long long GetHash(const QString &text);
    // The text with each accented letter as its base letter ("societe" for "soci\u00E9t\u00E9"),
    // letter for letter, so that positions agree: names are looked up so.
    static QString WithoutAccents(const QString &text);
    static void InitHash(const QVector<JournalInfo> &journals);

    // The names of the journals found: those followed by volume, year or pages first, then
    // longest name first; a journal whose match only
    // begins another journal's match is dropped. Names must start with a capital, and
    // abbreviations match in their exact case. A one-word name ("Science", "Energy") is a word
    // of running text as often as a journal: it counts only before its volume, year or pages,
    // after a cue such as "To appear in", or as a line of its own. A name after "submitted to" is
    // where the paper was sent, not where it appears: it is not taken.
    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;
    // Only the journals followed by volume, year or pages somewhere in the lines.
    QVector<QString> ExtractWithPublicationData(const QVector<QString> &lines);

    // The names that open a citation line, known or not: "Annals of Mathematics 76 (2006),
    // 96-99", "Electron. J. Probab. 159 (2010), article no. 1", "J. Name 12, 345-367 (2019)",
    // "Name (2019) 12:345", "Name. 2019;12(3):e01", "Name, Vol. 12, No. 3". A name has two
    // words at least; one in capitals is given in title case.
    static QVector<QString> CitationLineNames(const QVector<QString> &lines);

    // The name that opens a running head or foot with the journal's volume or year, known or
    // not, of one word too: "MNRAS 000, 1-9 (2023)", "TUGboat, Volume 44 (2023), No. 1",
    // "Accepted in Quantum 2023-03-14, click title to verify"; a page number before or after
    // it is passed over. The name is given as printed, also in capitals. Empty when the line is
    // no such head.
    static QString RunningHeadName(const QString &line);

    // The name on a line of its own over the line of the journal's volume and number, at the
    // head of a first page ("JOURNAL OF ..." over "Volume 12, Number 3, March 2021, Pages
    // 101-117"), known or not; one in capitals is given in title case. Empty when the first
    // lines print no such head.
    static QString NameOverVolumeLine(const QVector<QString> &lines);
    // The name that opens a first page's head of name, year and page range ("Journal of ...,
    // 2021, pp. 101-117", as Oxford's class prints it), known or not. Empty when the first lines
    // print no such head.
    static QString NameBeforeYearAndPages(const QVector<QString> &lines);
    // The name before its acronym in parentheses, the acronym spelling its initials, over the
    // journal's issue or volume line with the year, a publisher's address between them or not
    // ("Wiener Linguistische Gazette (WLG)", "Department of Linguistics", "Issue 82 (2017):
    // 1-24"), on a first page's first lines, known or not. Empty when they print no such name.
    static QString NameWithAcronymOverIssueLine(const QVector<QString> &lines);

    // The journal that a paper's own "Please cite this article as: Authors, Title, Journal 81
    // (2001) 1968-1971" names before the citation's volume or year, known or not, of one word
    // too; the note may be broken over two lines. Empty when the lines hold no such note.
    static QString CiteThisArticleName(const QVector<QString> &lines);
    // The journal that a publisher's foot names as the holder of the page's copyright, before
    // the year: "This journal is \u00a9 Chemical Communications 2019", known or not. A
    // publisher's or a society's name ("This journal is \u00a9 The Royal Society of Chemistry
    // 2019", "... the Owner Societies 2019") is none. Empty when the lines print no such foot.
    static QString CopyrightFootName(const QVector<QString> &lines);
    // The name of the proceedings that the lines of a page head or foot print: "Proceedings of
    // the ..." anywhere in them, broken over lines too, or a line that opens with the name of a
    // meeting and its year or number ("2023 IEEE International Conference on Robotics (ICRA) |
    // May 29 - June 2, 2023"). Empty when the lines name none.
    static QString ProceedingsName(const QVector<QString> &lines);
    // The proceedings that the paper's own citation in a page's foot names after its title,
    // ending in the year that follows the names ("Berg, Anna (2017): Title. Tagungsband Alpine
    // Meadows 2017. Publisher."), known or not, without the word "Tagungsband" that names the
    // book as a meeting's; with year, when given, set to that year. Empty when the lines hold no
    // such citation.
    static QString OwnCitationProceedings(const QVector<QString> &lines, QString *year = nullptr);
    // The book that a chapter's own note names, the note opening its line: "In: Editor (ed.),
    // Book, pp. 123-145. ..." or "Published in Book, edited by Editor (Place: Publisher, 2019),
    // 123-145."; the note's lines are joined. Empty when the lines hold no such note. With year,
    // when the note gives the book's year after its publisher, set to that year.
    static QString EditedVolumeName(const QVector<QString> &lines, QString *year = nullptr);
    // The acronym of a journal that stamps its article's citation, glued together, on a page's
    // head or foot: "JHEP05(2020)123" (the acronym, the issue, the year and the article's
    // number). Empty when the line holds no such stamp.
    static QString CitationStampAcronym(const QString &line);

    static QHash<unsigned long long, QVector<TextRecord>> hash;
    // The hashes of the known texts' beginnings that end a word before more of the text
    // ("journal", "journal of"): a candidate that ends a word with none of them goes on to no
    // known text.
    static QSet<unsigned long long> wordPrefixes;
    static bool initialized;

private:
    using Spans = QVector<QPair<qsizetype, qsizetype>>;
    // lineSpans, when given, gets each line's text without its outer blanks as start and end in
    // the joined text.
    static QString joinLines(const QVector<QString> &lines, Spans *lineSpans = nullptr);
    QVector<QString> Extract(
        const QString &text, bool onlyWithPublicationData, const Spans &lineSpans = {});

    // No text in the table is longer: longer candidates are not looked up.
    static qsizetype longestText;

    const QVector<JournalInfo> *m_pJournals;
};
