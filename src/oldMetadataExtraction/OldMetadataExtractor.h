#pragma once

#include "IFormatReader.h"
#include "Line.h"

#include <QHash>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

class HmmReferenceRecognizer;
class JournalInfo;
class JournalKnowledgeBase;
class PublicationJournalExtractor2;
class Metadata;

namespace OldClient {

class IFormatReader;

// The rule-based extractor's entry point: asked for a field by name ("Author2", "PublYear",
// "DOI", …), it gathers the lines that field's rule looks at from its data source, runs the
// matching extractor with word lists of the journal knowledge base and returns the
// candidates. One driver serves one document at a time; the knowledge base and the data
// source belong to the caller. The caller registers the extractor's resources before it
// constructs a driver (the reference recogniser reads its model from them).
class OldMetadataExtractor
{
public:
    explicit OldMetadataExtractor(JournalKnowledgeBase *knowledgeBase);
    ~OldMetadataExtractor();
    OldMetadataExtractor(const OldMetadataExtractor &) = delete;
    OldMetadataExtractor &operator=(const OldMetadataExtractor &) = delete;

    // The reader must stay alive and unchanged while the driver extracts from it.
    void SetDataSource(const IFormatReader *reader);
    // Lines of the reader's pages, trimmed, that the caller knows to be cited entries' though
    // the rules of reference lists keep them (an entry's end that the reading of two columns
    // sets apart from the entry): the journal, volume, issue and pages are not read from them.
    // A new reader has none.
    void SetCitedEntryLines(const QSet<QString> &lines);
    // The candidates of the extraction registered under name (exact, case-sensitive);
    // empty for an unknown name.
    QVector<QString> Extract(const QString &name);
    int GetNumberOfPages() const;
    void InitExtractors();

    // Named extractions.
    QVector<QString> ExtractAuthor2();
    QVector<QString> ExtractAuthor3();
    QVector<QString> ExtractTitle();
    QVector<QString> ExtractPublicationYear();
    QVector<QString> ExtractPublicationJournal();
    QVector<QString> ExtractPublicationJournal3();
    QVector<QString> ExtractVolumeNumber();
    QVector<QString> ExtractIssueNumber();
    QVector<QString> ExtractPageNumbers();
    QVector<QString> ExtractDOI();
    QVector<QString> ExtractKeywords();
    QVector<Metadata> ExtractReferencesWithHMM();

    // Line gathering; pages count from 1. count -1 reads the whole page, count ≥ 0 the first
    // (fromTop) or last count lines, any other count nothing.
    QVector<Line> GetLines(int page, int count, bool fromTop) const;
    QVector<Line> GetLinesForJournal() const;
    QVector<Line> GetLinesForAuthorAndTitle() const;
    QVector<Line> GetPageDatas() const;
    QVector<Line> GetReferencesLines() const;
    QVector<QString> GetLinesAsText(int page, int count, bool fromTop) const;
    // The data source's order of reading the page's lines column by column; empty when it is
    // their own order.
    QVector<LinePart> columnOrderOf(int page) const;
    QVector<QString> GetLinesAsTextForJournal() const;
    QVector<QString> WithoutReferenceEntries(
        const QVector<QString> &texts, const QVector<int> &sizes = {}) const;
    // The whole page's lines without its reference entries.
    QVector<QString> KeptLinesAsText(int page) const;
    // The same but for the lines given to SetCitedEntryLines: what the paper's journal, volume,
    // issue and pages are read from.
    QVector<QString> GetLinesAsTextForCitation(int page) const;
    // The kept lines of the page's lowest row, left to right, joined by blanks: a foot that
    // names the journal at its left and its copyright in the middle ("Journal of Mechanical
    // Design", "Copyright \u00A9 2012 by ASME") is one line, however the reading orders the
    // columns' last lines. Empty where the row holds one line or the lines' places are unknown.
    QString FootRowText(int page) const;
    // Whether the page ends inside a reference entry that goes on on the next page.
    bool EndsInEntry(int page) const;
    // The texts of the page's lines that belong to a reference list whose entries hang from
    // their first lines, set at the indent or the edge of their column's entries (see
    // ReferenceListLines): a reading of the page's text without the lines' places and sizes
    // may take them for the body's.
    QVector<QString> HangingEntryLines(int page) const;
    // Which lines of one page's text belong to a reference list: the entries after a
    // references heading (one of headings), numbered or author-year entries anywhere, and the
    // lines that continue them. Page heads and feet between them are not entries. sizes, when
    // given, holds each line's font size as most of its letters have it, and largestSizes each
    // line's largest: lines that end the page set wholly smaller than the entry above them are
    // the page's foot, not the entry's end. continuesEntry says that the page before ended
    // inside the list (in an entry, whose rest may open this page below its head, or below the
    // list's heading); endsInEntry, when given, is set to whether this page ends so: with
    // nothing but its foot after an open entry or the heading, or with an entry that a larger
    // line broke off and whose rest the page does not hold. boxes, when given with sizes, holds
    // each line's place on the page (Line::box): a line set apart below the one before it, by
    // more than two lines of its size, is no rest of an entry that ended above it; with them, a
    // line at the indent that the entries of its column hang from is the list's where it stands
    // right above or below one of the list's lines; hanging, when given, is set to which of the
    // list's lines stand at such an indent or at the edge their column's entries start at.
    static QVector<bool> ReferenceListLines(const QVector<QString> &texts,
        const QVector<QString> &headings, const QVector<int> &sizes = {},
        const QVector<int> &largestSizes = {}, bool continuesEntry = false,
        bool *endsInEntry = nullptr, const QVector<QRectF> &boxes = {},
        QVector<bool> *hanging = nullptr);
    // The same for the parts of lines read in columnOrder (every line whole, in its order, when
    // it is empty): whether each part belongs to a reference list. Sizes, and the places of
    // whole lines, are compared when withSizes. lineTexts, when given, holds each line's text
    // (Line::GetText) already joined, so that whole lines are not joined again. hanging, when
    // given, is set for each part as ReferenceListLines sets it.
    static QVector<bool> ReferenceListParts(const QVector<Line> &lines,
        const QVector<QString> &headings, const QVector<LinePart> &columnOrder, bool withSizes,
        bool continuesEntry = false, bool *endsInEntry = nullptr,
        const QVector<QString> &lineTexts = {}, QVector<bool> *hanging = nullptr);
    // The lines without the words of their reference entries, found with the lines read in
    // columnOrder; a line that only held such words is left out. keptTexts, when given, gets the
    // kept lines' texts (Line::GetText), a whole line's taken from lineTexts where given, and
    // hangingTexts the texts of the list's parts that stand in their column's hanging entries.
    static QVector<Line> WithoutReferenceParts(const QVector<Line> &lines,
        const QVector<QString> &headings, const QVector<LinePart> &columnOrder,
        bool withSizes = true, bool continuesEntry = false, bool *endsInEntry = nullptr,
        const QVector<QString> &lineTexts = {}, QVector<QString> *keptTexts = nullptr,
        QVector<QString> *hangingTexts = nullptr);
    QVector<QString> GetQueryListForVN() const;

    // Word lists.
    QVector<QString> GetPatternsForAuthorName() const;
    QVector<QString> GetListOfBadPreffixesForYear() const;
    QVector<QString> GetNonKeywordsList() const;
    QVector<QString> GetStopWordListForTitle() const;

private:
    using NamedExtraction = QVector<QString> (OldMetadataExtractor::*)();

    // Matches an abstract heading line; empty when the knowledge base has no abstract names.
    QRegExp GetAbstractHeadingPattern() const;
    const QVector<JournalInfo> &GetJournals() const;
    QVector<QString> withoutSheetNumbers(const QVector<QString> &texts) const;
    QVector<QString> withPublishedYearsFirst(
        const QVector<QString> &years, const QVector<QString> &texts) const;
    QVector<QString> rangeLines(int maxSpan) const;
    // The first page's lines but those that continue its title in the title's size and face
    // with nothing but numbers ("Guilds, Courts and Credit in a Danubian Town," then
    // "1760-1820"), and the span of years that ends a line in the title's size after a comma:
    // such a span is the title's, never the pages.
    QVector<QString> withoutTitleSpans(const QVector<QString> &texts) const;
    QVector<QString> articleNumbers() const;
    QString runningHeadJournal() const;
    // Whether one of the first pages but this one prints the text as a whole line among its
    // first or last lines, as a running head or foot repeats it.
    bool printedAtAnotherPageEdge(int page, const QString &text) const;
    // Whether the text is a one-word line among the page's first lines set larger than most of
    // the page's text, and no other page repeats it: a heading that opens the page ("Methods"),
    // no running head standing above it, and no journal's name however the list knows the word.
    bool headingInPageHead(int page, const QString &text) const;
    QString stampedJournal() const;
    QString smallCapitalsJournal() const;
    QString citationLineJournal(
        PublicationJournalExtractor2 &extractor, const QVector<QString> &printed) const;
    QVector<QString> ownDoisFirst(
        const QVector<QString> &dois, const QVector<QString> &texts) const;
    QVector<Line> GetLinesUpToAbstract(const QVector<Line> &lines, bool *cut) const;

    const int yearHeadLines;
    const int yearTailLines;
    const int yearAbstractSearchLines;
    const int yearAbstractSpanLines;
    const int journalFirstPageHeadLines;
    const int journalFirstPageTailLines;
    const int journalSecondPageLines;
    const int authorTitleMaxLines;
    // Handed to the title extractor as the most source lines a title candidate may span.
    const int titleMaxFontSizes;
    const int keywordFollowLines;
    const int keywordMinLineLength;
    const int queryHeadLines;
    const int queryTailLines;
    const int referencesHeadingMaxWords;

    QHash<QString, NamedExtraction> extractors;
    const IFormatReader *dataSource = nullptr;
    // The texts of whole pages of the data source, by page number.
    mutable QHash<int, QVector<QString>> pageTexts;
    // The same without their reference entries, once asked for, and their lines.
    mutable QHash<int, QVector<QString>> keptPageTexts;
    mutable QHash<int, QVector<Line>> keptPageLines;
    mutable QHash<int, QVector<QString>> hangingPageTexts;
    // Whether each page of keptPageTexts ends inside a reference entry.
    mutable QHash<int, bool> endsInEntry;
    QSet<QString> citedEntryLines;
    JournalKnowledgeBase *knowledgeBase;
    // Loaded on first use: an import of one paper reads no references.
    std::unique_ptr<HmmReferenceRecognizer> referenceRecognizer;
};

} // namespace OldClient
