#include "OldMetadataExtractor.h"

#include "DOIExtractor.h"
#include "DataFilter.h"
#include "FormatConverter.h"
#include "HmmReferenceRecognizer.h"
#include "IFormatReader.h"
#include "IssueNumberExtractor.h"
#include "JournalInfo.h"
#include "JournalKnowledgeBase.h"
#include "KeywordExtractor.h"
#include "KnowledgeBaseUtil.h"
#include "Metadata.h"
#include "PageNumbersExtractor.h"
#include "PageNumbersExtractor2.h"
#include "PublicationJournalExtractor2.h"
#include "PublicationJournalExtractor3.h"
#include "PublicationYearExtractor.h"
#include "RecognitionUtil.h"
#include "ReferenceBlocker.h"
#include "StyledAuthorExtractor.h"
#include "StyledAuthorExtractor3.h"
#include "StyledTitleExtractor.h"
#include "TextJoin.h"
#include "TextUtil.h"
#include "VolumeNumberExtractor.h"

#include <quillery/AsciiCaseBlind.h>
#include <quillery/CheckedSubjects.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>

using namespace Qt::StringLiterals;

namespace OldClient {

namespace {

// A running footer is a short line; longer lines of a page foot are not counted, which also
// bounds the work of matching footer words on crafted pages.
constexpr qsizetype footerLineMaxLength = 300;
constexpr int footerFirstPage = 2;
constexpr int footerLastPage = 9;
// Wider printed page ranges are taken for something else, such as a span of years.
constexpr int pageRangeMaxSpan = 300;

// The list's journals by name and by lowered name, each in the list's order: looking a line up
// instead of passing over the thousands of journals. Made again when the list changes.
struct JournalIndex
{
    QHash<QString, QVector<qsizetype>> byName;
    QHash<QString, qsizetype> firstByLoweredName;
};

const JournalIndex &journalIndex(const QVector<JournalInfo> &journals)
{
    thread_local const QVector<JournalInfo> *indexed = nullptr;
    thread_local const JournalInfo *indexedData = nullptr;
    thread_local qsizetype indexedCount = 0;
    thread_local JournalIndex index;
    if (indexed != &journals || indexedData != journals.constData()
        || indexedCount != journals.size()) {
        index = {};
        index.byName.reserve(journals.size());
        index.firstByLoweredName.reserve(journals.size());
        for (qsizetype i = 0; i < journals.size(); ++i)
            index.byName[journals.at(i).GetName()].append(i);
        // Of journals of one lowered name, the first in the list counts.
        for (qsizetype i = journals.size() - 1; i >= 0; --i)
            index.firstByLoweredName[journals.at(i).GetLoweredName()] = i;
        indexed = &journals;
        indexedData = journals.constData();
        indexedCount = journals.size();
    }
    return index;
}

QString joinEscaped(const QVector<QString> &words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const QString &word : words)
        escaped.append(QRegExp::escape(word));
    return escaped.join(u'|');
}

// A list set below its heading alone on a line, which the reading gave before the heading (a
// review page's line numbers beside the columns break the reading's order; an author's address
// came after the heading instead): where the line given after the heading stands elsewhere on
// the page than right below it, the line right below the heading, given before it, and the lines
// that go on right below that one follow the heading. lines are texts' lines, with their boxes.
void listBelowItsHeading(QVector<QString> *texts, const QVector<Line> &lines, qsizetype heading)
{
    constexpr int headingWords = 2;
    if (heading < 0 || heading + 1 >= texts->size() || lines.size() != texts->size()
        || texts->at(heading).simplified().count(u' ') >= headingWords)
        return;
    const QRectF head = lines.at(heading).box;
    const QRectF given = lines.at(heading + 1).box;
    const auto rightBelow = [](const QRectF &box, const QRectF &over) {
        const double height = std::min(box.height(), over.height());
        return box.top() >= over.bottom() - 0.25 * height && box.top() - over.bottom() <= height
            && box.left() < over.right() && over.left() < box.right();
    };
    if (head.isNull() || given.isNull() || rightBelow(given, head))
        return;
    qsizetype below = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QRectF &box = lines.at(k).box;
        if (k != heading && !box.isNull() && rightBelow(box, head)
            && (below < 0 || box.top() < lines.at(below).box.top()))
            below = k;
    }
    if (below < 0)
        return;
    qsizetype end = below + 1;
    while (end < lines.size() && end != heading && !lines.at(end).box.isNull()
        && rightBelow(lines.at(end).box, lines.at(end - 1).box))
        ++end;
    // Only a list given before its heading moves: where the reading goes on above the heading
    // after it, the list may head the next column.
    if (end > heading)
        return;
    const QVector<QString> list = texts->mid(below, end - below);
    texts->remove(below, end - below);
    const qsizetype to = heading - list.size() + 1;
    for (qsizetype i = 0; i < list.size(); ++i)
        texts->insert(to + i, list.at(i));
    // The list ends with the lines below the heading: the line given after the heading is none
    // of it.
    (*texts)[to + list.size()].clear();
}

// A list whose last line ends its column above the column's foot notes, its last entry cut
// ("..., signal processing, uncertainty" then "quantification", "machine learn-" then "ing,
// optimization"): the entry goes on at the next column's top, which the reading gives elsewhere
// (beside the abstract's heading on the row of the columns' first lines, after a float's
// caption). That column's first line, set as the list and opening in lower case, follows the
// list's last line. lines are texts' lines, with their boxes, in the same order; the moved
// line's box is left out, and heading still points at the heading's line.
void listGoesOnInNextColumn(QVector<QString> *texts, QVector<Line> *lines, qsizetype *heading)
{
    if (*heading < 0 || lines->size() != texts->size())
        return;
    const auto largest = [](const Line &line) {
        int size = -1;
        for (const Word &word : line.words)
            size = std::max(size, word.style.fontSize);
        return size;
    };
    const auto rightBelow = [](const QRectF &box, const QRectF &over) {
        const double height = std::min(box.height(), over.height());
        return box.top() >= over.bottom() - 0.25 * height && box.top() - over.bottom() <= height
            && box.left() < over.right() && over.left() < box.right();
    };
    qsizetype last = *heading;
    const int size = largest(lines->at(last));
    while (last + 1 < lines->size() && !lines->at(last + 1).box.isNull()
        && !lines->at(last).box.isNull() && largest(lines->at(last + 1)) == size
        && rightBelow(lines->at(last + 1).box, lines->at(last).box))
        ++last;
    const QRectF list = lines->at(last).box;
    const QString end = texts->at(last).trimmed();
    if (list.isNull() || size < 0 || end.isEmpty()
        || !(end.back().isLetter() || end.back() == u'-' || end.back() == u','))
        return;
    const auto inColumn = [](const QRectF &box, const QRectF &of) {
        return box.left() < of.right() && of.left() < box.right();
    };
    // Below the list its column holds only smaller lines, the foot notes.
    for (qsizetype k = 0; k < lines->size(); ++k) {
        const QRectF &box = lines->at(k).box;
        if (k != last && !box.isNull() && inColumn(box, list) && box.top() > list.top()
            && largest(lines->at(k)) >= size)
            return;
    }
    // The next column's first line in the list's size, as high as the list or higher: no line
    // in that size stands right above it, a float's caption aside.
    static const QRegularExpression caption(u"^(?:Figure|Fig\\.|Table)\\s?\\d"_s);
    const auto opensColumn = [&](qsizetype at) {
        const QRectF &box = lines->at(at).box;
        for (qsizetype k = 0; k < lines->size(); ++k) {
            const QRectF &other = lines->at(k).box;
            if (k != at && !other.isNull() && inColumn(other, box) && other.top() < box.top()
                && box.top() - other.bottom() <= 1.5 * box.height() && largest(lines->at(k)) == size
                && !caption.match(lines->at(k).GetText()).hasMatch())
                return false;
        }
        return true;
    };
    // The list's column opens with the lines above it that stand close over one another (the
    // abstract's heading and text); the next column opens as high or lower.
    qreal columnTop = list.top();
    for (bool found = true; found;) {
        found = false;
        for (const Line &line : std::as_const(*lines)) {
            const QRectF &box = line.box;
            if (!box.isNull() && inColumn(box, list) && box.top() < columnTop
                && columnTop - box.bottom() <= 2 * box.height()) {
                columnTop = box.top();
                found = true;
            }
        }
    }
    // An entry's rest opens with a word of letters ("quantification", "ing, optimization"),
    // not with an address, a link or a sentence's end ("a.berg@example.org", "arXiv:...",
    // "here.", as the abstract's last line may stand there).
    static const QRegularExpression entryRest(u"^\\p{Ll}\\p{L}*(?:[,;-]|\\s|$)"_s);
    qsizetype next = -1;
    for (qsizetype k = 0; k < lines->size(); ++k) {
        const QRectF &box = lines->at(k).box;
        const QString text = texts->at(k).trimmed();
        if (box.isNull() || !entryRest.match(text).hasMatch() || box.left() < list.right()
            || box.top() > list.top() || box.top() < columnTop - 0.5 * box.height()
            || largest(lines->at(k)) != size)
            continue;
        if (next < 0 || box.top() < lines->at(next).box.top())
            next = k;
    }
    if (next < 0 || next == last + 1 || !opensColumn(next))
        return;
    const QString moved = texts->takeAt(next);
    Line placedNowhere = lines->takeAt(next);
    placedNowhere.box = QRectF();
    const qsizetype to = next < last ? last : last + 1;
    texts->insert(to, moved);
    lines->insert(to, placedNowhere);
    if (next < *heading)
        --*heading;
}

// A list on its heading's line beside another column (a margin's notes, "... plant growth" then
// "and Technology, Thuwal, Saudi Arabia."), whose lines the reading gives among the list's: a
// line that opens right of the list's line, past a gutter, is none of the list. The list's
// own lines below come first; the other column's follow them, their texts cleared, so that the
// list ends there. lines are texts' lines, with their boxes, in the same order.
void listBesideOtherColumn(QVector<QString> *texts, const QVector<Line> &lines, qsizetype heading)
{
    constexpr qsizetype mostLinesBelow = 3;
    // The heading's line holds the list's first entries, parted by its separators.
    if (heading < 0 || lines.size() != texts->size()
        || (!texts->at(heading).contains(u',') && !texts->at(heading).contains(u';')))
        return;
    const QRectF list = lines.at(heading).box;
    if (list.isNull())
        return;
    QVector<QRectF> boxes;
    boxes.reserve(lines.size());
    for (const Line &line : lines)
        boxes.append(line.box);
    qsizetype k = heading + 1;
    qsizetype beside = 0;
    while (k < texts->size() && k <= heading + mostLinesBelow) {
        const QRectF &box = boxes.at(k);
        if (box.isNull())
            break;
        if (box.left() - list.right() > 2 * list.height()) {
            texts->removeAt(k);
            boxes.removeAt(k);
            ++beside;
            continue;
        }
        if (box.left() >= list.right() || box.right() <= list.left())
            break;
        ++k;
    }
    for (; beside > 0; --beside)
        texts->insert(k, QString());
}

// A list that opens on its heading's row, right of a heading that runs into it ("Key words
// and phrases." then "microstructure, ..., survey"), which the reading gave after the list's
// lines below that row ("methodology, public health"): that row's rest follows the heading.
// lines are texts' lines, with their boxes; both are put in the order read.
void listBesideItsHeading(QVector<QString> *texts, QVector<Line> *lines, qsizetype heading)
{
    // The lines of the list below the row that the reading may give first.
    constexpr qsizetype mostLinesBelow = 3;
    if (heading < 0 || heading + 2 >= texts->size() || lines->size() != texts->size())
        return;
    const QRectF head = lines->at(heading).box;
    if (head.isNull())
        return;
    const auto besideHead = [&head](const QRectF &box) {
        const qreal middle = box.center().y();
        return !box.isNull() && middle > head.top() && middle < head.bottom()
            && box.left() >= head.right() - 0.25 * head.height()
            && box.left() - head.right() <= 2 * head.height();
    };
    const auto belowRow = [&head](const QRectF &box) {
        return !box.isNull() && box.top() >= head.bottom() - 0.25 * head.height();
    };
    // Every line the reading gave between them stands below the row.
    for (qsizetype k = heading + 2; k < texts->size() && k <= heading + 1 + mostLinesBelow; ++k) {
        if (!texts->at(k - 1).trimmed().isEmpty() && !belowRow(lines->at(k - 1).box))
            return;
        if (besideHead(lines->at(k).box)) {
            texts->move(k, heading + 1);
            lines->move(k, heading + 1);
            return;
        }
    }
}

// The lines of a note that dates the manuscript ("Submitted to ISP on February 3, 1984, final
// version accepted" then "on November 26, 1985"; "Manuscript received ...; revised May 1," then
// "1995; accepted December 3, 1995"): a first-page footnote at the foot of one column, which
// the reading may give among the entries of a list in the column beside it. Only a note at its
// column's foot is one, the reading going on from it with a line of another column, no lower
// than the note: a note across the page's width, or one that the reading goes on from below,
// ends the list above it. A note the reading gives right above another one goes on to the line
// after that one once that one is set apart, and is looked at again: the lines of every note so
// found, until no more is.
QVector<bool> historyNoteLines(const QVector<QString> &texts, const QVector<QRectF> &boxes)
{
    static const QString month = u"(?:January|February|March|April|May|June|July|August"
                                 u"|September|October|November|December)"_s;
    static const QRegularExpression opening(
        u"^(?:Manuscript\\s+received|Received|Submitted|Accepted)"
        u"\\b[^.]{0,60}?(?:\\d{1,2}\\s+)?\\b"_s
        + month + u"\\.?(?:\\s+\\d{1,2},?)?\\s+(?:19|20)\\d\\d\\b"_s);
    // The note's next line goes on with a later date, in lower case or after the day that
    // ended the line above. A note's first line never reads as one.
    static const QRegularExpression rest(
        u"^(?:\\p{Ll}|\\d{1,2},\\s|(?:19|20)\\d\\d[;,.])(?=.*\\b(?:19|20)\\d\\d\\b)"
        u"(?=.*\\b(?:accepted|revised|received|published|"_s
        + month + u")\\b)"_s);
    constexpr int mostRestLines = 3;
    const qsizetype count = texts.size();
    QVector<bool> note(count, false);
    if (boxes.size() != count)
        return note;
    const auto side = [&](qsizetype a, qsizetype b) {
        return boxes.at(a).right() < boxes.at(b).left() || boxes.at(b).right() < boxes.at(a).left();
    };
    // Whether a line goes on a note, asked once a line.
    QVector<signed char> goesOn(count, -1);
    const auto restLine = [&](qsizetype k) {
        if (goesOn.at(k) < 0)
            goesOn[k] = rest.match(texts.at(k).trimmed()).hasMatch() ? 1 : 0;
        return goesOn.at(k) == 1;
    };
    // The lines not set apart yet, in their order: count ends them, -1 is before the first.
    QVector<qsizetype> next(count);
    QVector<qsizetype> previous(count);
    std::iota(next.begin(), next.end(), qsizetype(1));
    std::iota(previous.begin(), previous.end(), qsizetype(-1));
    // The last line of the note that opens at line i, or -1 where none does there: the lines
    // of a note look only at the few lines after them.
    const auto noteEnd = [&](qsizetype i) -> qsizetype {
        if (next.at(i) >= count)
            return -1;
        qsizetype last = i;
        qsizetype k = next.at(i);
        for (int restLines = 1; restLines <= mostRestLines && next.at(k) < count; ++restLines) {
            if (texts.at(last).trimmed().endsWith(u'.') || !restLine(k))
                break;
            last = k;
            k = next.at(k);
        }
        const qsizetype after = next.at(last);
        bool apart = !boxes.at(after).isNull();
        for (qsizetype line = i; apart; line = next.at(line)) {
            apart = !boxes.at(line).isNull() && side(line, after)
                && boxes.at(after).top() < boxes.at(line).bottom();
            if (line == last)
                break;
        }
        return apart ? last : -1;
    };
    QVector<qsizetype> openings;
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (opening.match(texts.at(i).trimmed()).hasMatch())
            openings.append(i);
    }
    // Every opening is looked at against the same lines, then the notes found are set apart;
    // only an opening a few lines above a note set apart looks at other lines the next time.
    while (!openings.isEmpty()) {
        QVector<std::pair<qsizetype, qsizetype>> found;
        for (const qsizetype i : std::as_const(openings)) {
            if (const qsizetype last = noteEnd(i); last >= 0)
                found.append({ i, last });
        }
        openings.clear();
        for (const auto &[first, last] : std::as_const(found)) {
            for (qsizetype line = first;; line = next.at(line)) {
                note[line] = true;
                if (line == last)
                    break;
            }
            const qsizetype before = previous.at(first);
            const qsizetype after = next.at(last);
            if (before >= 0)
                next[before] = after;
            if (after < count)
                previous[after] = before;
        }
        for (const auto &[first, last] : std::as_const(found)) {
            qsizetype line = previous.at(first);
            while (line >= 0 && note.at(line))
                line = previous.at(line);
            for (int above = 0; line >= 0 && above <= mostRestLines + 1; ++above) {
                if (opening.match(texts.at(line).trimmed()).hasMatch())
                    openings.append(line);
                line = previous.at(line);
            }
        }
        std::sort(openings.begin(), openings.end());
        openings.erase(std::unique(openings.begin(), openings.end()), openings.end());
    }
    return note;
}

QVector<QString> textsOf(const QVector<Line> &lines)
{
    QVector<QString> texts;
    texts.reserve(lines.size());
    for (const Line &line : lines)
        texts.append(line.GetText());
    return texts;
}

// Each line's font size as most of its letters have it, -1 where none is known. A capital set
// larger in small capitals or a symbol of another font is not the size of the line.
QVector<int> sizesOf(const QVector<Line> &lines)
{
    QVector<int> sizes;
    sizes.reserve(lines.size());
    // The letters of each size, a line's few sizes side by side; the choice depends on no order.
    QVarLengthArray<std::pair<int, qsizetype>, 8> letters;
    for (const Line &line : lines) {
        letters.clear();
        for (const Word &word : line.words) {
            if (word.style.fontSize <= 0)
                continue;
            const auto known = std::find_if(letters.begin(), letters.end(),
                [&word](const auto &entry) { return entry.first == word.style.fontSize; });
            if (known == letters.end())
                letters.append({ word.style.fontSize, word.text.size() });
            else
                known->second += word.text.size();
        }
        int size = -1;
        qsizetype most = 0;
        for (const auto &[key, count] : letters) {
            if (count > most || (count == most && key > size)) {
                most = count;
                size = key;
            }
        }
        sizes.append(size);
    }
    return sizes;
}

// Each line's largest font size, -1 where none is known. A sign between the words ("Axiomathes
// \u00b7 Volume 87") may come from another font in another size: only words with a letter or a
// digit count.
QVector<int> largestSizesOf(const QVector<Line> &lines)
{
    const auto holdsLetterOrDigit = [](const QString &text) {
        return std::any_of(
            text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    QVector<int> sizes;
    sizes.reserve(lines.size());
    for (const Line &line : lines) {
        int size = -1;
        for (const Word &word : line.words) {
            if (word.style.fontSize > size && holdsLetterOrDigit(word.text))
                size = word.style.fontSize;
        }
        sizes.append(size);
    }
    return sizes;
}

QVector<QRectF> boxesOf(const QVector<Line> &lines)
{
    QVector<QRectF> boxes;
    boxes.reserve(lines.size());
    for (const Line &line : lines)
        boxes.append(line.box);
    return boxes;
}

// Whether the text holds the end of a reviewed book's entry: its count of pages ("Pp. x + 292",
// maybe broken after "Pp."), its ISBN or its price's binding ("(cloth)").
bool holdsBookEntryEnd(const QString &text)
{
    static const QRegularExpression entryEnd(
        u"\\bPp\\.(?:\\s|$)|\\bISBN\\b|\\((?:cloth|paper|paperback|hardback|hardcover)\\)"_s);
    return entryEnd.match(text).hasMatch();
}

// ORCID iDs and ISSNs blanked: "0000-0001-1057-6419" and "ISSN 0022-1694" are no page ranges.
// Nor is the passage a citation in the text points to: "(see Rhetoric, pp. 59-63)", "[see 5,
// pp. 59-63]", "see Goossens and Samarin 1994, pp. 59-63", "Ibid., pp. 59-63", nor the pages
// of a work cited whole ("\u201cTitle.\u201d In: Book, pp. 100-150"), nor the years a reviewed
// book covers.
QVector<QString> withoutOtherRanges(const QVector<QString> &texts)
{
    static const QRegularExpression identifier(
        u"\\b\\d{4}-\\d{4}-\\d{4}-\\d{3}[\\dX]\\b|\\bISSN\\b\\W{0,3}\\d{4}-\\d{3}[\\dX]\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // "pp. 59-63", "S. 92-95", "str. 79-92": the locator and the range it points to.
    static const QString passage
        = u"(?:pp?|S|str|ss)\\.\\s?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}\\x{2212}]\\s?\\d{1,6}"_s;
    static const QRegularExpression citedPassage(
        u"\\b(?:see|cf\\.|siehe|vgl\\.|voir)\\s[^.;()\\[\\]]{0,80}?,\\s?"_s + passage
            + u"|\\b(?:ibid|ibidem|ebd|ebenda|op\\.\\s?cit|loc\\.\\s?cit)\\.,?\\s?"_s + passage
            + u"|\\[[^\\[\\]]{1,40}?,\\s?"_s + passage + u"\\s?\\]|\\([^()]{1,60}?,\\s?"_s + passage
            + u"\\s?\\)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression citedWork(
        u"[\\x{201d}\"]\\.?\\s?In:\\s[^\\x{201c}\\x{201d}\"]{1,150}?,\\s?"_s + passage);
    // A reviewed book's title ends in the years it covers, its authors or editors after it
    // ("... and the Crop Yields, 1691\u20131970. Edited by Jane Doe."): no pages.
    static const QRegularExpression bookPeriod(
        u"\\b(?:1[4-9]|20)\\d\\d\\s?[-\\x{2010}-\\x{2013}]\\s?(?:1[4-9]|20)\\d\\d"
        u"(?=\\.\\s(?:By|Edited|Translated|Ed\\.|Eds\\.)\\s)"_s);
    // Or its authors bare ("... Communities, 1739\u20131949. Eero Khoury and"), the entry's
    // count of pages, price or ISBN on its line or the next.
    static const QRegularExpression bareBookPeriod(
        u"\\b(?:1[4-9]|20)\\d\\d\\s?[-\\x{2010}-\\x{2013}]\\s?(?:1[4-9]|20)\\d\\d(?=\\.\\s\\p{Lu})"_s);
    static const QRegularExpression dash(u"[-\\x{2010}-\\x{2013}\\x{2212}]"_s);
    QVector<QString> cleaned = texts;
    for (qsizetype line = 0; line < cleaned.size(); ++line) {
        QString &text = cleaned[line];
        if (!text.contains(dash))
            continue;
        if (holdsBookEntryEnd(text) || holdsBookEntryEnd(texts.value(line + 1))) {
            for (auto it = bareBookPeriod.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                    text[i] = u' ';
            }
        }
        // A work's quoted title, then where it stands ("\u201cTitle.\u201d In: Book, pp. 100-150"),
        // cites another work; the paper's own suggested citation says that it is one ("Please
        // cite this article as: ...").
        const bool suggested = text.contains(u"cite"_s, Qt::CaseInsensitive);
        for (const QRegularExpression *expression :
            { &identifier, &citedPassage, &citedWork, &bookPeriod }) {
            if (expression == &citedWork && suggested)
                continue;
            for (auto it = expression->globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
                    text[i] = u' ';
            }
        }
    }
    return cleaned;
}

// Whether a range such as "1196-1200" or "1196\u20131200" numbers exactly pageCount pages.
bool spansPages(const QString &range, int pageCount)
{
    static const QRegularExpression numbers(u"^\\D*(\\d+)\\D+(\\d+)\\s*$"_s);
    const QRegularExpressionMatch match = numbers.match(range);
    return match.hasMatch()
        && match.captured(2).toInt() - match.captured(1).toInt() + 1 == pageCount;
}

// Whether the line is a section's number set apart from its heading ("3" above "Methods").
bool isSectionNumber(const QString &text)
{
    static const QRegularExpression number(
        u"^\\s*(?:\\d{1,2}(?:\\.\\d{1,2})*\\.?|[IVX]{1,5}\\.)\\s*$"_s);
    // Only digits, stops, the numerals' letters and blanks: most lines fail at their first
    // letter without running the pattern.
    const auto mayStand = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'I' || c == u'V' || c == u'X'
            || c == u' ' || (c >= u'\t' && c <= u'\r');
    };
    return std::all_of(text.cbegin(), text.cend(), mayStand) && number.match(text).hasMatch();
}

// The texts with the one-word headings after a section number blanked: "Methods" or "Data"
// there is no journal's name.
QVector<QString> withoutSectionHeadings(QVector<QString> texts)
{
    for (qsizetype i = texts.size() - 1; i > 0; --i) {
        if (isSectionNumber(texts.at(i - 1)) && !texts.at(i).trimmed().contains(u' '))
            texts[i].clear();
    }
    return texts;
}

// The number that a line prints as its page's number: a number alone or as "Page 12",
// "- 12 -", "12 of 20"; in the page's first or last line (its head or foot) also the line's
// first or last word. Empty for a number inside a line, such as a section's, a year or a
// volume, and for one that ends a line of the text, which count no sheets.
QString pageNumberOf(const QString &edge, bool headOrFoot)
{
    static const QRegularExpression alone(
        u"^\\W{0,2}(?:page\\s)?(\\d{1,6})(?:\\s(?:of|/)\\s\\d{1,6})?\\W{0,2}$"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (!headOrFoot) {
        // The number is of ASCII digits.
        if (std::none_of(edge.cbegin(), edge.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return {};
        const QRegularExpressionMatch match = alone.match(edge.simplified());
        return match.hasMatch() ? match.captured(1) : QString();
    }
    static const QRegularExpression numbered(
        u"^\\W{0,2}(?:page\\s)?(\\d{1,6})(?:\\s(?:of|/)\\s\\d{1,6})?\\W{0,2}(?:\\s|$)"
        u"|(?:^|\\s)\\W{0,2}(?:page\\s)?(\\d{1,6})\\W{0,2}$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString text = edge.simplified();
    QString numbers;
    const QRegularExpressionMatch first = numbered.match(text);
    if (!first.hasMatch())
        return numbers;
    numbers = first.captured(1).isEmpty() ? first.captured(2) : first.captured(1);
    // A year that ends a head's date ("MARCH 2015", "April 1, 2015", "(2020)", "\u00a9 ESO
    // 2020", "\u00a9 2020 Society") is no page's number.
    static const QRegularExpression dated(
        u"(?:\\b(?:january|february|march|april|may|june|july|august|september|october|"
        u"november|december|jan|feb|mar|apr|jun|jul|aug|sept?|oct|nov|dec)\\.?|[,(]"
        u"|\u00a9[^\\d]{0,12})\\s?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression year(u"^(?:1[89]|20)\\d\\d$"_s);
    const int group = first.captured(1).isEmpty() ? 2 : 1;
    if (year.match(numbers).hasMatch()
        && dated.match(text.left(first.capturedStart(group))).hasMatch())
        return {};
    // Nor is the year that opens a meeting's name ("2020 IEEE International Conference on
    // Robotics and Automation (ICRA)").
    static const QRegularExpression meeting(
        u"\\b(?:Conference|Symposium|Workshop|Congress|Colloquium|Meeting)\\b"_s);
    if (group == 1 && year.match(numbers).hasMatch()
        && meeting.match(text.mid(first.capturedEnd(group))).hasMatch())
        numbers.clear();
    // A line may open with one number and end with another ("12 J. Smith et al. / Journal 4").
    static const QRegularExpression last(u"\\s\\W{0,2}(\\d{1,6})\\W{0,2}$"_s);
    const QRegularExpressionMatch end = last.match(text);
    if (end.hasMatch() && end.capturedStart(1) > first.capturedEnd())
        numbers += u' ' + end.captured(1);
    return numbers;
}

// The texts but for the notes that date the manuscript ("Received 3 July 2012; accepted ...",
// "Submitted to ... on December 7, 2020", "This version: 24 November 1986"): their months and
// numbers are no issue, volume or pages.
QVector<QString> findWithoutDateLines(const QVector<QString> &texts)
{
    static const QRegularExpression note(
        u"\\b(?:received|accepted|submitted|revised|revision|compiled|draft of|this version|"
        u"final version|available online|published online|manuscript)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // "Accepted for publication in Journal, Vol. 113, No. 12, pp. 160-161": where the paper is
    // published, with its own volume and issue.
    static const QRegularExpression publishedIn(
        u"\\baccepted for publication in\\b.*\\bvol(?:\\.|ume)\\s?\\d"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The notes are found in one search of the lines joined by line breaks, which no match
    // spans, instead of a search a line; a line that is not valid UTF-16 fails its own search
    // only, so that the lines are then searched one by one.
    QVector<bool> noted(texts.size(), false);
    if (std::all_of(texts.cbegin(), texts.cend(), [](const QString &text) { return text.isValidUtf16(); })) {
        QString joined;
        QVector<qsizetype> ends;
        ends.reserve(texts.size());
        for (const QString &text : texts) {
            joined += text;
            ends.append(joined.size());
            joined += u'\n';
        }
        // Valid lines joined by line breaks are valid: the search skips the check of the text.
        qsizetype line = 0;
        for (auto it = note.globalMatch(joined, 0, QRegularExpression::NormalMatch,
                 QRegularExpression::DontCheckSubjectStringMatchOption);
             it.hasNext();) {
            const qsizetype start = it.next().capturedStart();
            while (ends.at(line) < start)
                ++line;
            noted[line] = true;
        }
    } else {
        for (qsizetype i = 0; i < texts.size(); ++i)
            noted[i] = note.match(texts.at(i)).hasMatch();
    }
    QVector<QString> kept;
    kept.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!noted.at(i) || publishedIn.match(texts.at(i)).hasMatch())
            kept.append(texts.at(i));
    }
    return kept;
}

// findWithoutDateLines(), whose last answer of this thread is kept: the volume's, the issue's and
// the article number's steps each ask of the first page's lines.
QVector<QString> withoutDateLines(const QVector<QString> &texts)
{
    struct Answer
    {
        QVector<QString> texts;
        QVector<QString> kept;
        bool made = false;
    };
    thread_local Answer last;
    if (!last.made || last.texts != texts) {
        last.kept = findWithoutDateLines(texts);
        last.texts = texts;
        last.made = true;
    }
    return last.kept;
}

// Whether a page holds too few lines of running text to carry a paper's front matter: a cover,
// or a page of tables and figures that the class floated ahead of the title.
bool holdsLittleText(const QVector<QString> &texts, qsizetype minLineLength)
{
    constexpr int leastLongLines = 10;
    int longLines = 0;
    for (const QString &text : texts) {
        if (text.size() >= minLineLength && ++longLines >= leastLongLines)
            return false;
    }
    return true;
}

// Whether line at of a page stands among its foot notes: set smaller than most of the page's
// letters, as every line below it is, a line without letters (the page's number) aside.
bool amongFootNotes(const QVector<Line> &lines, qsizetype at)
{
    if (at < 0 || at >= lines.size())
        return false;
    QHash<int, qsizetype> letters;
    for (const Line &line : lines) {
        for (const Word &word : line.words)
            letters[word.style.fontSize] += word.text.size();
    }
    int textSize = -1;
    qsizetype most = 0;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            textSize = it.key();
        }
    }
    const auto setSmaller = [textSize](const Line &line) {
        int size = -1;
        for (const Word &word : line.words)
            size = std::max(size, word.style.fontSize);
        return size >= 0 && size < textSize;
    };
    if (textSize < 0 || !setSmaller(lines.at(at)))
        return false;
    for (qsizetype k = at + 1; k < lines.size(); ++k) {
        const QString text = lines.at(k).GetText();
        if (!setSmaller(lines.at(k))
            && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
            return false;
    }
    return true;
}

// The line that heads the body's first section ("1. INTRODUCTION", "I. Introduction"), or -1.
// A report's running head may name the section above the front matter of its second page
// ("1. INTRODUCTION" over the summary): the last such line is the heading.
qsizetype introductionLine(const QVector<QString> &texts)
{
    static const QRegularExpression heading(
        u"^(?:\\d\\.?|[IV]+\\.)?\\s*introduction$"_s, QRegularExpression::CaseInsensitiveOption);
    constexpr qsizetype wordLength = 12;
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        // The heading ends in the word.
        const QString text = texts.at(i).trimmed();
        if (text.size() >= wordLength
            && AsciiCaseBlind::holds(QStringView(text).right(wordLength), "introduction"_L1)
            && heading.match(text).hasMatch())
            return i;
    }
    return -1;
}

bool isFooterWord(const QString &text)
{
    return text.size() >= 2 && text.at(0).category() != QChar::Letter_Lowercase
        && !text.at(0).isDigit();
}

// The year of a preprint's note of the meeting that took it or heard it: a line that opens
// with the note's cue and names a meeting ("Published at the International Conference on ...
// 2012", "Presented at the Workshop on ..., 1998"), maybe broken before its year. Empty where
// no line is such a note.
QString cuedMeetingNoteYear(const QVector<QString> &lines)
{
    static const QRegularExpression note(
        u"^(?:Accepted|Published|Appeared|Presented|To\\s+appear)\\s+(?:at|in)\\s.*\\b(?:"
        u"Conference|Workshop|Symposium|Congress|Colloquium|Meeting)\\b"_s);
    static const QRegularExpression year(u"\\b(?:19|20)\\d\\d\\b"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = lines.at(i).trimmed();
        if (!note.match(text).hasMatch())
            continue;
        QString found = year.match(text).captured();
        if (found.isEmpty() && i + 1 < lines.size())
            found = year.match(lines.at(i + 1)).captured();
        if (!found.isEmpty() && PublicationYearExtractor::IsYearCorrect(found.toInt()))
            return found;
    }
    return {};
}

// The year of a series volume's foot that names the editors and the meeting's short name
// before the proceedings and ends with the pages and the year ("Lind et al. (Eds.): FMC 1998,
// Proceedings of ..., LNCS 11250, pp. 1142-1144, 1998."), over at most four lines. Empty where
// no line opens such a foot; a cited entry opens with its number or its authors.
QString seriesVolumeFootYear(const QVector<QString> &lines)
{
    static const QRegularExpression opening(
        u"^[^()]{1,80}\\s\\((?:Eds?|eds?)\\.\\):\\s+\\p{Lu}[\\p{Lu}\\d&\\-/]*\\s?"
        u"['\\x{2019}]?(?:19|20)?\\d\\d,\\s+Proceedings\\s+of\\b"_s);
    static const QRegularExpression closing(
        u"\\b(?:pages|pp\\.)\\s?\\d{1,5}\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,5},\\s"
        u"((?:19|20)\\d\\d)\\.?$"_s);
    constexpr qsizetype footLines = 4;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString note = lines.at(i).trimmed();
        if (!opening.match(note).hasMatch())
            continue;
        for (qsizetype end = i + 1; end <= qMin(i + footLines, lines.size()); ++end) {
            if (end > i + 1)
                note += u' ' + lines.at(end - 1).trimmed();
            const QString found = closing.match(note.simplified()).captured(1);
            if (!found.isEmpty() && PublicationYearExtractor::IsYearCorrect(found.toInt()))
                return found;
        }
    }
    return {};
}

// A thesis chapter's note that cites the chapter as published ("This chapter has been published
// as: Doe, J., Roe, R. (2019). Title. Journal, 37(3), 612\u2013630."), its line and the two below
// it joined; empty where the lines hold none. A list that fills the chapter's first page puts the
// note on the second, below the list, where neither the year nor the issue is looked for.
QString publishedNote(const QVector<QString> &lines)
{
    static const QRegularExpression opening(
        u"^(?:(?:A version of )?this (?:chapter|article|paper) (?:has been|was) published as"
        u"|Published as)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    constexpr qsizetype noteLines = 3;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!opening.match(lines.at(i).trimmed()).hasMatch())
            continue;
        QString note = lines.at(i).trimmed();
        for (qsizetype k = i + 1; k < std::min(lines.size(), i + noteLines); ++k) {
            // A word that the line's end broke at its hyphen is whole again ("Yama-" then "mura,").
            const QString rest = lines.at(k).trimmed();
            if (note.endsWith(u'-') && note.size() > 1 && note.at(note.size() - 2).isLetter()
                && !rest.isEmpty() && rest.front().isLower())
                note = note.chopped(1) + rest;
            else
                note += u' ' + rest;
        }
        return note;
    }
    return {};
}

// The year and the issue of the chapter's published note: the year in parentheses after the
// names, the issue between the volume and the pages ("Journal, 37(3), 612\u2013630").
QString publishedNoteYear(const QString &note)
{
    static const QRegularExpression year(u"\\(((?:1[89]|20)\\d\\d)[a-z]?\\)\\."_s);
    const QString found = year.match(note).captured(1);
    return !found.isEmpty() && PublicationYearExtractor::IsYearCorrect(found.toInt()) ? found
                                                                                      : QString();
}

QString publishedNoteIssue(const QString &note)
{
    static const QRegularExpression issue(
        u"(?<![\\d.,])\\d{1,4}\\s?\\((\\d{1,4}(?:[-\u2013]\\d{1,4})?)\\),\\s?[A-Za-z]?\\d{1,6}"
        u"\\s?[-\u2013]\\s?[A-Za-z]?\\d"_s);
    return issue.match(note).captured(1);
}

// The year of the meeting whose proceedings a page's head or foot names with its dates
// ("Proceedings of the ... 2024 ..." and "August 17-27, 2024, Pittsburgh, PA"), which dates the
// paper before a copyright that its class stamps with the year it was typeset in. Empty when the
// lines print no such name and dates of one year. monthAlone also takes a month and the year
// with no day ("Uppsala, Sweden, October 1993.") as the dates.
QString meetingYear(const QVector<QString> &lines, bool monthAlone = false)
{
    static const QRegularExpression year(u"\\b(?:19|20)\\d\\d\\b"_s);
    const QString named
        = year.match(PublicationJournalExtractor2::ProceedingsName(lines)).captured();
    if (named.isEmpty())
        return {};
    static const QString month = u"(?:January|February|March|April|May|June|July|August"
                                 u"|September|October|November|December)"_s;
    static const QRegularExpression dates(u"\\b"_s + month
        + u"\\s+\\d{1,2}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?(?:"_s + month
        + u"\\s+)?\\d{1,2})?,\\s?((?:19|20)\\d\\d)\\b"
          u"|\\b\\d{1,2}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,2})?\\s+"_s
        + month + u",?\\s+((?:19|20)\\d\\d)\\b"_s);
    static const QRegularExpression monthOfYear(u"\\b"_s + month + u"\\s+((?:19|20)\\d\\d)\\b"_s);
    for (const QString &line : lines) {
        if (monthAlone) {
            for (auto it = monthOfYear.globalMatch(line); it.hasNext();) {
                if (it.next().captured(1) == named)
                    return named;
            }
        }
        for (auto it = dates.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.captured(1) == named || match.captured(2) == named)
                return named;
        }
    }
    return {};
}

// Whether the text holds what every address of a DOI or web page that the reference lists'
// patterns read opens with: most lines hold none, and their patterns need not run. "10.", or
// "doi", "http" or "www." in any case, looked for in one pass over the text: only ASCII letters
// fold to these letters, so ASCII's case is the whole comparison.
bool mayHoldAddress(QStringView text)
{
    const auto lowered = [text](qsizetype i) -> char16_t {
        if (i >= text.size())
            return 0;
        const char16_t c = text.at(i).unicode();
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const auto follows = [&lowered](qsizetype i, std::u16string_view rest) {
        for (const char16_t c : rest) {
            if (lowered(i++) != c)
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (lowered(i)) {
        case u'1':
            if (follows(i + 1, u"0."))
                return true;
            break;
        case u'd':
            if (follows(i + 1, u"oi"))
                return true;
            break;
        case u'h':
            if (follows(i + 1, u"ttp"))
                return true;
            break;
        case u'w':
            if (follows(i + 1, u"ww."))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Whether a hyphen stands right before a blank (the patterns' \s, ASCII only), as at a word
// broken at the line's end.
bool holdsHyphenBeforeBlank(QStringView text)
{
    for (qsizetype i = text.indexOf(u'-'); i >= 0 && i + 1 < text.size();
         i = text.indexOf(u'-', i + 1)) {
        const char16_t next = text.at(i + 1).unicode();
        if (next == u' ' || (next >= u'\t' && next <= u'\r'))
            return true;
    }
    return false;
}

// Marks as the list's the lines of a column whose entries hang from their first lines: a line
// at the indent that the entries' later lines hang from, right above or below a line of the list
// in the list's size, and a line at the column's edge right between two of them or right above
// one at the indent (the first line that entry hangs from). The body's lines of a column are
// flush with its edge, so that a line at that indent is an entry's, which the reading of two
// columns as rows may give among the other column's lines (an entry's DOI at the column's top,
// its last lines beside the body's). The indent is the list's only where
// three of its lines at least stand at it and three at the edge to its left, in that column.
// What isNoEntryLine takes (a heading, the page's number) is left as it is. hanging, when given,
// is set to the list's lines that stand so in their column, at its entries' indent or edge.
template <typename Predicate>
void markHangingLines(const QVector<QString> &texts, const QVector<int> &sizes,
    const QVector<QRectF> &boxes, QVector<bool> &list, Predicate isNoEntryLine,
    QVector<bool> *hanging)
{
    const qsizetype n = texts.size();
    if (hanging)
        hanging->fill(false, n);
    if (boxes.size() != n || sizes.size() != n || list.size() != n || !list.contains(true))
        return;
    constexpr qreal tolerance = 1.0;
    // An indent is wider than half a line's height and narrower than four.
    constexpr qreal minIndentHeights = 0.5;
    constexpr qreal maxIndentHeights = 4.0;
    // Lines of one entry, or two entries, follow each other closer than this many heights.
    constexpr qreal maxStepHeights = 2.5;
    constexpr int minLines = 3;
    const auto overlap = [](const QRectF &a, const QRectF &b) {
        return std::max(a.left(), b.left()) < std::min(a.right(), b.right());
    };
    // The lines of blanks alone, told once for all the searches of neighbours.
    QVector<bool> blank(n);
    for (qsizetype k = 0; k < n; ++k)
        blank[k] = texts.at(k).trimmed().isEmpty();
    // The nearest line above or below in the line's column, or -1.
    const auto neighbour = [&](qsizetype i, bool above) {
        const QRectF &box = boxes.at(i);
        qsizetype best = -1;
        for (qsizetype k = 0; k < n; ++k) {
            const QRectF &other = boxes.at(k);
            if (k == i || other.isNull() || blank.at(k) || !overlap(box, other))
                continue;
            const bool isAbove = other.top() < box.top() - tolerance;
            const bool isBelow = other.top() > box.top() + tolerance;
            if (above ? !isAbove : !isBelow)
                continue;
            if (best < 0
                || (above ? other.top() > boxes.at(best).top()
                          : other.top() < boxes.at(best).top()))
                best = k;
        }
        if (best < 0
            || std::abs(boxes.at(best).top() - box.top())
                > maxStepHeights * std::max(box.height(), boxes.at(best).height()))
            return qsizetype(-1);
        return best;
    };
    // Where line i stands in its column's hanging list: 1 at the indent, 2 at the edge, else 0.
    const auto place = [&](qsizetype i) {
        const QRectF &box = boxes.at(i);
        const qreal height = box.height();
        const auto hangs = [&](qreal indent) {
            return indent > minIndentHeights * height && indent < maxIndentHeights * height;
        };
        int aligned = 0;          // the list's lines at box's left edge
        QHash<int, int> edges;    // the lines at each left edge that an indent of box hangs from
        QHash<int, int> indents;  // the lines at each indent that hang from box's edge
        for (qsizetype k = 0; k < n; ++k) {
            const QRectF &other = boxes.at(k);
            if (k == i || !list.at(k) || other.isNull() || sizes.at(k) != sizes.at(i)
                || !overlap(box, other))
                continue;
            if (std::abs(other.left() - box.left()) <= tolerance)
                ++aligned;
            if (hangs(box.left() - other.left()))
                ++edges[qRound(other.left())];
            if (hangs(other.left() - box.left()))
                ++indents[qRound(other.left())];
        }
        if (aligned < minLines)
            return 0;
        const auto enough = [&](const QHash<int, int> &counts) {
            return std::any_of(counts.cbegin(), counts.cend(),
                [&](int count) { return count >= minLines; });
        };
        if (enough(edges))
            return 1;
        return enough(indents) ? 2 : 0;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i < n; ++i) {
            const QString text = texts.at(i).trimmed();
            if (list.at(i) || boxes.at(i).isNull() || sizes.at(i) <= 0 || text.isEmpty()
                || isNoEntryLine(text))
                continue;
            const qsizetype above = neighbour(i, true);
            const qsizetype below = neighbour(i, false);
            const bool aboveListed = above >= 0 && list.at(above);
            const bool belowListed = below >= 0 && list.at(below);
            if (!aboveListed && !belowListed)
                continue;
            const int where = place(i);
            if (where == 1
                || (where == 2 && belowListed && (aboveListed || place(below) == 1))) {
                list[i] = true;
                changed = true;
            }
        }
    }
    if (!hanging)
        return;
    for (qsizetype i = 0; i < n; ++i)
        (*hanging)[i] = list.at(i) && !boxes.at(i).isNull() && sizes.at(i) > 0 && place(i) != 0;
}

} // namespace

OldMetadataExtractor::OldMetadataExtractor(JournalKnowledgeBase *knowledgeBase)
    : yearHeadLines(20)
    , yearTailLines(15)
    , yearAbstractSearchLines(30)
    , yearAbstractSpanLines(30)
    , journalFirstPageHeadLines(3)
    , journalFirstPageTailLines(3)
    , journalSecondPageLines(13)
    , authorTitleMaxLines(100)
    , titleMaxFontSizes(4)
    , keywordFollowLines(4)
    , keywordMinLineLength(20)
    , queryHeadLines(5)
    , queryTailLines(7)
    , referencesHeadingMaxWords(4)
    , knowledgeBase(knowledgeBase)
{
    InitExtractors();
}

OldMetadataExtractor::~OldMetadataExtractor() = default;

void OldMetadataExtractor::SetDataSource(const IFormatReader *reader)
{
    dataSource = reader;
    pageTexts.clear();
    keptPageTexts.clear();
    keptPageLines.clear();
    hangingPageTexts.clear();
    endsInEntry.clear();
    citedEntryLines.clear();
}

void OldMetadataExtractor::SetCitedEntryLines(const QSet<QString> &lines)
{
    citedEntryLines = lines;
}

QVector<QString> OldMetadataExtractor::Extract(const QString &name)
{
    const auto extraction = extractors.constFind(name);
    if (extraction == extractors.cend())
        return {};
    return (this->*extraction.value())();
}

int OldMetadataExtractor::GetNumberOfPages() const
{
    return dataSource ? qMax(dataSource->GetNumberOfPages(), 0) : 0;
}

void OldMetadataExtractor::InitExtractors()
{
    extractors.insert(u"Author2"_s, &OldMetadataExtractor::ExtractAuthor2);
    extractors.insert(u"Author3"_s, &OldMetadataExtractor::ExtractAuthor3);
    extractors.insert(u"Title"_s, &OldMetadataExtractor::ExtractTitle);
    extractors.insert(u"PublYear"_s, &OldMetadataExtractor::ExtractPublicationYear);
    extractors.insert(u"PublJournal"_s, &OldMetadataExtractor::ExtractPublicationJournal);
    extractors.insert(u"PublJournal3"_s, &OldMetadataExtractor::ExtractPublicationJournal3);
    extractors.insert(u"Volume"_s, &OldMetadataExtractor::ExtractVolumeNumber);
    extractors.insert(u"Issue"_s, &OldMetadataExtractor::ExtractIssueNumber);
    extractors.insert(u"Pages"_s, &OldMetadataExtractor::ExtractPageNumbers);
    extractors.insert(u"DOI"_s, &OldMetadataExtractor::ExtractDOI);
    extractors.insert(u"Keywords"_s, &OldMetadataExtractor::ExtractKeywords);
}

// ---- line gathering

QVector<Line> OldMetadataExtractor::GetLines(int page, int count, bool fromTop) const
{
    if (!dataSource || page < 1 || page > GetNumberOfPages())
        return {};
    const auto pageNumber = static_cast<unsigned int>(page);
    if (count == -1)
        return dataSource->GetLines(pageNumber, -1, 0);
    if (count < 0)
        return {};
    return fromTop ? dataSource->GetLines(pageNumber, count, 0)
                   : dataSource->GetLines(pageNumber, count, -count);
}

QVector<LinePart> OldMetadataExtractor::columnOrderOf(int page) const
{
    if (!dataSource || page < 1 || page > GetNumberOfPages())
        return {};
    return dataSource->GetColumnOrder(static_cast<unsigned int>(page));
}

QVector<QString> OldMetadataExtractor::GetLinesAsText(int page, int count, bool fromTop) const
{
    if (count != -1 || !dataSource)
        return textsOf(GetLines(page, count, fromTop));
    // Most extractions read the first pages whole: their lines are joined once.
    auto texts = pageTexts.constFind(page);
    if (texts == pageTexts.cend())
        texts = pageTexts.insert(page, textsOf(GetLines(page, count, fromTop)));
    return *texts;
}

QVector<Line> OldMetadataExtractor::GetLinesForJournal() const
{
    QVector<Line> lines;
    // The pages' lines without their reference entries, as KeptLinesAsText reads them.
    for (int page = 1; page <= 3; ++page) {
        KeptLinesAsText(page);
        lines += keptPageLines.value(page);
    }
    // The lines known to be cited entries' (SetCitedEntryLines) are none of the paper's either.
    if (!citedEntryLines.isEmpty())
        lines.removeIf([this](const Line &line) {
            return citedEntryLines.contains(line.GetText().trimmed());
        });
    return lines;
}

QVector<QString> OldMetadataExtractor::GetLinesAsTextForJournal() const
{
    QVector<QString> texts;
    QVector<QString> first = withoutSectionHeadings(GetLinesAsTextForCitation(1));
    const qsizetype n = first.size();
    const qsizetype head = qMin<qsizetype>(journalFirstPageHeadLines, n);
    const qsizetype tail
        = n < journalFirstPageHeadLines ? 0 : qMin<qsizetype>(journalFirstPageTailLines, n - head);
    // A word alone in a line below the page's head is an unnumbered heading ("Data",
    // "Methods"), also at the page's foot, whatever journal has that name: a journal's name
    // stands alone in a banner only.
    for (qsizetype i = head; i < n; ++i) {
        if (!first.at(i).trimmed().contains(u' '))
            first[i].clear();
    }
    texts += first.mid(0, head);
    texts += first.mid(n - tail, tail);

    QVector<QString> second = withoutSectionHeadings(GetLinesAsTextForCitation(2));
    // So it is on the second page, in its head too where it is set as a heading.
    const qsizetype m = second.size();
    for (qsizetype i = 0; i < m; ++i) {
        const QString text = second.at(i).trimmed();
        if (!text.contains(u' ')
            && (i >= journalFirstPageHeadLines || headingInPageHead(2, text)))
            second[i].clear();
    }
    const qsizetype k = qMin<qsizetype>(journalSecondPageLines, m);
    texts += second.mid(0, k);
    texts += second.mid(m - k, k);
    return texts;
}

bool OldMetadataExtractor::printedAtAnotherPageEdge(int page, const QString &text) const
{
    const int pages = qMin(GetNumberOfPages(), 3);
    for (int other = 1; other <= pages; ++other) {
        if (other == page)
            continue;
        const QVector<QString> texts = GetLinesAsText(other, -1, true);
        const qsizetype n = texts.size();
        for (qsizetype i = 0; i < n; ++i) {
            if ((i < journalFirstPageHeadLines || i >= n - journalFirstPageTailLines)
                && texts.at(i).trimmed() == text)
                return true;
        }
    }
    return false;
}

bool OldMetadataExtractor::headingInPageHead(int page, const QString &text) const
{
    const QVector<Line> lines = GetLines(page, -1, true);
    QHash<int, qsizetype> letters;
    for (const Line &line : lines) {
        for (const Word &word : line.words) {
            if (word.style.fontSize > 0)
                letters[word.style.fontSize] += word.text.size();
        }
    }
    int body = -1;
    qsizetype most = 0;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            body = it.key();
        }
    }
    const QVector<int> sizes = sizesOf(lines);
    const qsizetype head = qMin<qsizetype>(journalFirstPageHeadLines, lines.size());
    for (qsizetype i = 0; i < head; ++i) {
        if (lines.at(i).words.size() == 1 && lines.at(i).GetText().trimmed() == text
            && body > 0 && sizes.at(i) > body)
            return !printedAtAnotherPageEdge(page, text);
    }
    return false;
}

QVector<bool> OldMetadataExtractor::ReferenceListParts(const QVector<Line> &lines,
    const QVector<QString> &headings, const QVector<LinePart> &columnOrder, bool withSizes,
    bool continuesEntry, bool *endsInEntry, const QVector<QString> &lineTexts,
    QVector<bool> *hanging)
{
    const bool joined = lineTexts.size() == lines.size();
    if (columnOrder.isEmpty())
        return ReferenceListLines(joined ? lineTexts : textsOf(lines), headings,
            withSizes ? sizesOf(lines) : QVector<int>(),
            withSizes ? largestSizesOf(lines) : QVector<int>(), continuesEntry, endsInEntry,
            withSizes ? boxesOf(lines) : QVector<QRectF>(), hanging);
    QVector<Line> parts;
    QVector<QString> texts;
    parts.reserve(columnOrder.size());
    texts.reserve(columnOrder.size());
    for (const LinePart &part : columnOrder) {
        Line text;
        bool whole = false;
        if (part.line >= 0 && part.line < lines.size()) {
            const Line &line = lines.at(part.line);
            text.words = line.words.mid(part.first, part.count);
            // Only a whole line's place is known: a part stands somewhere inside its line's.
            whole = part.first == 0 && part.count >= line.words.size();
            if (whole)
                text.box = line.box;
        }
        texts.append(whole && joined ? lineTexts.at(part.line) : text.GetText());
        parts.append(text);
    }
    return ReferenceListLines(texts, headings, withSizes ? sizesOf(parts) : QVector<int>(),
        withSizes ? largestSizesOf(parts) : QVector<int>(), continuesEntry, endsInEntry,
        withSizes ? boxesOf(parts) : QVector<QRectF>(), hanging);
}

QVector<Line> OldMetadataExtractor::WithoutReferenceParts(const QVector<Line> &lines,
    const QVector<QString> &headings, const QVector<LinePart> &columnOrder, bool withSizes,
    bool continuesEntry, bool *endsInEntry, const QVector<QString> &lineTexts,
    QVector<QString> *keptTexts, QVector<QString> *hangingTexts)
{
    QVector<bool> hanging;
    const QVector<bool> list = ReferenceListParts(lines, headings, columnOrder, withSizes,
        continuesEntry, endsInEntry, lineTexts, hangingTexts ? &hanging : nullptr);
    const bool joined = lineTexts.size() == lines.size();
    if (hangingTexts) {
        hangingTexts->clear();
        for (qsizetype k = 0; k < hanging.size(); ++k) {
            if (!hanging.at(k))
                continue;
            if (columnOrder.isEmpty()) {
                hangingTexts->append(joined ? lineTexts.at(k) : lines.at(k).GetText());
                continue;
            }
            const LinePart &part = columnOrder.at(k);
            if (part.line < 0 || part.line >= lines.size())
                continue;
            Line text;
            text.words = lines.at(part.line).words.mid(part.first, part.count);
            hangingTexts->append(text.GetText());
        }
    }
    QVector<Line> kept;
    kept.reserve(lines.size());
    if (keptTexts) {
        keptTexts->clear();
        keptTexts->reserve(lines.size());
    }
    const auto keepWhole = [&](qsizetype i) {
        kept.append(lines.at(i));
        if (keptTexts)
            keptTexts->append(joined ? lineTexts.at(i) : lines.at(i).GetText());
    };
    if (columnOrder.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!list.at(i))
                keepWhole(i);
        }
        return kept;
    }
    // Each line's words that no entry holds, in the line's own order.
    QVector<QVector<bool>> listed(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        listed[i].fill(false, lines.at(i).words.size());
    for (qsizetype k = 0; k < columnOrder.size(); ++k) {
        const LinePart &part = columnOrder.at(k);
        if (!list.at(k) || part.line < 0 || part.line >= lines.size())
            continue;
        QVector<bool> &words = listed[part.line];
        for (qsizetype w = part.first; w < part.first + part.count && w < words.size(); ++w)
            words[w] = true;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (!listed.at(i).contains(true)) {
            keepWhole(i);
            continue;
        }
        Line rest;
        for (qsizetype w = 0; w < line.words.size(); ++w) {
            if (!listed.at(i).at(w))
                rest.words.append(line.words.at(w));
        }
        if (!rest.words.isEmpty()) {
            if (keptTexts)
                keptTexts->append(rest.GetText());
            kept.append(rest);
        }
    }
    return kept;
}

QVector<bool> OldMetadataExtractor::ReferenceListLines(const QVector<QString> &texts,
    const QVector<QString> &headings, const QVector<int> &sizes, const QVector<int> &largestSizes,
    bool continuesEntry, bool *endsInEntry, const QVector<QRectF> &boxes, QVector<bool> *hanging)
{
    // A note that dates the manuscript is no entry, nor does it end the entry it interrupts:
    // the list is read without its lines.
    if (const QVector<bool> note = historyNoteLines(texts, boxes); note.contains(true)) {
        QVector<QString> otherTexts;
        QVector<int> otherSizes;
        QVector<int> otherLargest;
        QVector<QRectF> otherBoxes;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (note.at(i))
                continue;
            otherTexts.append(texts.at(i));
            if (sizes.size() == texts.size())
                otherSizes.append(sizes.at(i));
            if (largestSizes.size() == texts.size())
                otherLargest.append(largestSizes.at(i));
            if (boxes.size() == texts.size())
                otherBoxes.append(boxes.at(i));
        }
        QVector<bool> otherHanging;
        const QVector<bool> otherList
            = ReferenceListLines(otherTexts, headings, otherSizes, otherLargest, continuesEntry,
                endsInEntry, otherBoxes, hanging ? &otherHanging : nullptr);
        QVector<bool> list(texts.size(), false);
        if (hanging)
            hanging->fill(false, texts.size());
        for (qsizetype i = 0, k = 0; i < texts.size(); ++i) {
            if (note.at(i))
                continue;
            list[i] = otherList.at(k);
            if (hanging && k < otherHanging.size())
                (*hanging)[i] = otherHanging.at(k);
            ++k;
        }
        return list;
    }
    // "Smith, J.", "van der Berg, A.-M.", "d\u2019Aspremont, C.", "J. Smith,", "Smith JP,": the
    // first name of an entry. Names set in Computer Modern may carry their accents as separate
    // marks ("Ferna´ndez"). The article before a short name in capitals is a journal's
    // head ("The BMJ, Volume 57, ..."), no family name and its initials; so is an abbreviation
    // that opens with an initial before the volume ("J. ACM, Vol. 135, No. 9, Article 29.").
    static const QRegularExpression authorStart(
        u"^(?:\\p{Ll}{1,3}\\s(?:\\p{Ll}{1,3}\\s|'t\\s)?|\\p{Ll}['\u2019])?\\p{Lu}[\\p{L}\\p{M}\\p{"
        u"Sk}'\u2019\\-]+"
        u"(?:,\\s(?:\\p{Lu}\\.\\s?-?\\s?){1,3}|\\s(?:\\p{Lu}\\.\\s?-?\\s?){1,3}(?:[,;&(]|and\\b|"
        u"\\d|$))"
        u"|^(?:\\p{Lu}\\.\\s?-?\\s?){1,3}\\s?(?:\\p{Ll}{1,3}\\s)*\\p{Lu}[\\p{L}\\p{M}\\p{Sk}'"
        u"\u2019\\-]+"
        u"(?:,(?!\\s?(?:Vol|Volume|No)\\.?\\s?\\d)|\\s(?:and|&)\\s)"
        u"|^(?!The\\s)\\p{Lu}[\\p{L}\\p{M}\\p{Sk}'\u2019\\-]+\\s\\p{Lu}{1,3},\\s"_s);
    // "Attwood, Feona 2006.", "d\u2019Aspremont, Claude, Jacques Cr\u00e9mer, and", "Babiker,
    // Mustafa H., and", "De Gorter, Harry, and": a first name written out, as economics and the
    // humanities cite; a month is no name ("Science, March 2020.").
    static const QRegularExpression fullNameStart(
        u"^(?:\\p{Ll}{1,3}\\s|\\p{Ll}['\u2019]|(?:De|Di|Da|Du|Del|Della|Le|La|Van|Von|Dos|Das|El|Al"
        u"|Ben|Bin|Mac|St\\.?)\\s)?\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+,\\s"
        u"(?!(?:January|February|March|April|May|June|July|August|September|October|November"
        u"|December)\\b)\\p{Lu}\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?"
        // A second given name, a particle after the given names ("Cicero, Marcus Tullius.",
        // "Brandt, Ahasver von and").
        u"(?:\\s\\p{Lu}\\p{Ll}+(?=[.,]\\s))?(?:\\s(?:von|van|de|der|den|du|da|di|del|della|la|le)(?"
        u"=\\s(?:and|&)\\s|[.,]\\s))?"
        // A month after the second or third word dates a meeting at its place ("Tartu,
        // Estonia, August 16-19, 1986", "Laguna, Tenerife, Spain, August 9, 2014"): no names go
        // before it.
        u"(?:,\\s(?!(?:\\p{Lu}\\p{Ll}+,\\s)?(?:January|February|March|April|May|June|July|August"
        u"|September|October|November|December)\\b)|\\s(?:and|&)\\s|\\s\\p{Lu}\\."
        u"|\\s(?:1[6-9]|20)\\d\\d[a-z]?[.,]"
        u"|\\s(?:eds?\\.\\s)?\\((?:1[6-9]|20)\\d\\d[a-z]?\\)"
        // "Angenendt, Arnold. \u201cIn Honore ...": the name, then the title.
        u"|\\.\\s(?=[\\p{Lu}\u201c\"])"
        // "Ray, Debraj \u24e1 Arthur Robson": names in a certified random order, joined by a
        // circled r, whose circle the text may give as a sign or a capital O ending the line.
        u"|\\s(?:[\\x{20dd}\\x{24e1}\\x{25cb}\\x{25ef}]|O$))"_s);
    // The next work of the same authors, their names left out or set as a dash:
    // "\u2014\u2014\u2014. 2004. \u201cBalanced ...", "ed. 2009. Mainstreaming ...", "ed. (2010)
    // Porn.com: ...", "(2004): \u201cBalanced ...".
    static const QRegularExpression sameAuthors(
        u"^(?:[\u2014\u2013_\\-]{1,6}[.,]?\\s?)?(?:eds?\\.\\s)?"
        u"(?:(?:1[6-9]|20)\\d\\d[a-z]?\\.|\\((?:1[6-9]|20)\\d\\d[a-z]?\\):?)(?:\\s|[\u201c\"])"
        // "\u2014 Physics. Trans. by ...": the next work's title after the dash.
        u"|^[\u2014\u2013]{1,6}[.,]?\\s[\\p{Lu}\u201c\"]"_s);
    // "[12]", a number with a prefix ("[A1]", "[B13]") or an alphabetic style's letters of
    // names and year ("[Ang02]", "[BL04]", "[Knu86a]", "[Sig+98]").
    static const QRegularExpression bracketLabel(
        u"^\\s*\\[(?:\\d{1,3}|\\p{Lu}{1,3}\\d{1,3}|\\p{Lu}\\p{L}{0,4}\\+?\\d\\d[a-z]?)\\]"_s);
    static const QRegularExpression numberLabel(
        u"^\\s*(?:\\(\\d{1,3}\\)|\\d{1,3}\\.?)\\s+(?=\\S)"_s);
    // A year inside an address ("10.1109/TPAMI.2015.8506842", "j.rse.2019.04.657") cites none.
    static const QRegularExpression citedYear(
        u"(?:\\(|(?<![./])\\b)(?:1[6-9]|20)\\d\\d[a-z]?\\)?[.,;:]"_s);
    static const QRegularExpression yearInParentheses(u"\\((?:1[6-9]|20)\\d\\d[a-z]?\\)"_s);
    // "11." or "(11)": a page number before a running head has neither.
    static const QRegularExpression entryNumber(u"^\\s*(?:\\(\\d{1,3}\\)|\\d{1,3}\\.)\\s"_s);
    // An entry ends with its DOI or address, or with its pages or number and a full stop that
    // no address follows; "Title of the work." goes on with the journal.
    static const QRegularExpression endsWithAddress(
        u"(?:\\b10\\.\\d{4,9}/\\S*[^/\\s.]|https?://\\S*[^/\\s.])$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression endsWithNumber(u"\\d\\)?\\.$"_s);
    // "Berg, A., Lind, T. (2019)." opens an entry by author and year: its work follows.
    static const QRegularExpression namesAndYear(u"^\\D*\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\.$"_s);
    static const QRegularExpression address(
        u"\\b10\\.\\d{4,9}/|https?://"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression opensWithAddress(u"^(?i:doi\\b|https?:|www\\.)"_s);
    // "https://doi.org/10.1/x" or "DOI: 10.1/x" and nothing else.
    static const QRegularExpression addressAlone(
        u"^(?:(?:doi|https?:|www\\.)\\S*(?:\\s?10\\.\\d{4,9}/\\S+)?|10\\.\\d{4,9}/\\S+)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // "1852-1873. DOI: 10.1/x" or "(1962) 947-951. http://dx.doi.org/10.1/x": the last line of
    // an entry.
    static const QRegularExpression pagesAndAddress(
        u"^(?:\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\s)?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,6}[.,"
        u"]\\s(?:(?:doi|https?:|www\\.)\\S*(?:\\s?10\\.\\d{4,9}/\\S+)?"
        u"|10\\.\\d{4,9}/\\S+)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // "Materials Letters 141 (1987) 1634-1655. http:" or "Public Health, 39(5), 94-122.
    // doi:10.1/x": an entry's journal, volume, pages and address, its last line; the journal
    // may end the line before ("90 (1997) 519-534. doi:10.1/x").
    static const QRegularExpression sourceAndAddress(
        u"^(?:\\p{Lu}[\\p{L}&.'\\- ]{1,80}?,?\\s)?\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?"
        u"(?:,\\s|\\s\\((?:1[6-9]|20)\\d\\d\\)\\s)"
        u"[A-Za-z]?\\d{1,6}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6})?\\.\\s"
        u"(?:(?:doi|https?:|www\\.)\\S*(?:\\s?10\\.\\d{4,9}/\\S+)?|10\\.\\d{4,9}/\\S+)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression authorYear(
        u"^\\p{Lu}[^()]{0,80}\\((?:1[6-9]|20)\\d\\d[a-z]?\\)[.,]"_s);
    constexpr int entryMaxLines = 6;
    static const QRegularExpression sectionNumberAlone(u"^\\d{1,2}(?:\\.\\d{1,2})*\\.?$"_s);
    // Larger by this many points, a line is a heading or body text, not an entry's.
    constexpr int largerSizeStep = 2;
    // An address that a line's end broke, and the rest of it alone on the next line.
    static const QRegularExpression brokenAddress(u"[./\\-_]$"_s);
    static const QRegularExpression doiLabelLast(
        u"\\bdoi:?$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addressRest(u"^[\\w./\\-]{1,40}$"_s);
    // "104(10), 52-68." or "12, 101-117. doi:10.1/x": an entry's volume, pages and address.
    static const QRegularExpression volumeAndPagesRest(
        u"^\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?,\\s[A-Za-z]?\\d{1,6}"
        u"(?:\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6})?\\."
        u"(?:\\s(?:(?:doi|https?:|www\\.)\\S*(?:\\s?10\\.\\d{4,9}/\\S+)?|10\\.\\d{4,9}/\\S+))?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression brokenLink(u"(?:https?://|\\b10\\.\\d{4,9}/)\\S*[./\\-_]$"_s,
        QRegularExpression::CaseInsensitiveOption);

    // The headings' keys, made once for the list that every call of a thread hands on (a copy
    // of it kept here shares its data, so that the same data is the same list).
    struct HeadingKeys
    {
        QVector<QString> headings;
        QSet<QString> names;
        qsizetype longestName = 0;
        bool made = false;
    };
    thread_local HeadingKeys keys;
    if (!keys.made || keys.headings.size() != headings.size()
        || (keys.headings.constData() != headings.constData() && keys.headings != headings)) {
        keys.names.clear();
        keys.longestName = 0;
        for (const QString &name : headings) {
            keys.names.insert(name.toLower());
            keys.longestName = std::max(keys.longestName, name.toLower().size());
        }
        keys.headings = headings;
        keys.made = true;
    }
    const QSet<QString> &names = keys.names;
    const qsizetype longestName = keys.longestName;
    // The length of what a heading may open with before its name: the star that a class sets
    // before its unnumbered headings ("* REFERENCES CITED", "*Bibliography"), then the digits,
    // stops and blanks of its number, all of ASCII. A text that is not valid UTF-16 opens with
    // none.
    const auto headingLeadLength = [](const QString &text) -> qsizetype {
        const auto inLead = [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'.' || c == u' ' || (c >= u'\t' && c <= u'\r');
        };
        qsizetype length
            = !text.isEmpty() && (text.front() == u'*' || text.front() == QChar(0x2217)) ? 1 : 0;
        while (length < text.size() && inLead(text.at(length)))
            ++length;
        return text.isValidUtf16() ? length : 0;
    };
    const auto isHeading = [&names, longestName, &headingLeadLength](const QString &text) {
        // The key keeps every letter of the line: one with more letters than the longest name
        // is no heading, and most lines are passed over, their letters counted no further,
        // without making their key.
        qsizetype letters = 0;
        for (const QChar c : text) {
            if (c.isLetter() && ++letters > longestName)
                return false;
        }
        QString key = text.simplified().toLower();
        // A key that opens with a letter has no lead to remove.
        if (!key.isEmpty() && !key.front().isLetter())
            key.remove(0, headingLeadLength(key));
        while (key.endsWith(u':') || key.endsWith(u'.'))
            key.chop(1);
        return !key.isEmpty() && names.contains(key);
    };
    // The length of a heading that runs in with the text after it on one line
    // ("REFERENCES CITED [1] Okafor, C., …", "*References Berg, A., …"); 0 when the line
    // opens with none.
    const auto runInHeading = [&headings, &headingLeadLength](const QString &text) {
        const qsizetype start = headingLeadLength(text);
        qsizetype longest = 0;
        for (const QString &name : headings) {
            const qsizetype end = start + name.size();
            if (end + 1 < text.size() && name.size() > longest
                && QStringView(text).mid(start, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && (text.at(end).isSpace() || text.at(end) == u':' || text.at(end) == u'.'))
                longest = name.size();
        }
        return longest == 0 ? 0 : start + longest;
    };
    // Below the list's heading, the names as the text gives them, given names first, with an
    // initial ("John C. Baez and", "Trevor R. Reese. The") or before a quoted title ("Herbert
    // Spiegelberg. \u201cIntention"), or one name before a quoted title ("Averroes. \u201cThe
    // Epistle"), as styles of the humanities set them.
    static const QRegularExpression givenNameStart(
        u"^\\p{Lu}\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?(?:\\s\\p{Lu}\\.){1,2}\\s(?:\\p{Ll}{1,3}\\s)?"
        u"\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+(?:,\\s|\\s(?:and|&)\\s|\\.\\s[\\p{Lu}\u201c\u2018\"])"
        u"|^\\p{Lu}\\p{Ll}+(?:-\\p{Lu}\\p{Ll}+)?(?:\\s\\p{Lu}\\p{Ll}+)?\\s(?:\\p{Ll}{1,3}\\s)?"
        u"\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+\\.\\s[\u201c\u2018\"]"
        u"|^\\p{Lu}\\p{Ll}{2,}\\.\\s[\u201c\u2018\"]"_s);
    // A draft's entry key before the names ("baez/article John C. Baez and", "aristotle:anima
    // Aristotle.").
    static const QRegularExpression entryKey(
        u"^\\p{Ll}[\\w:/\\-+.]*[:/\\-+\\d][\\w:/\\-+.]*\\s(?=\\p{Lu})"
        u"|^\\p{Ll}+\\s(?=\\p{Lu})"_s);
    // A second entry's number inside a line ("... of 17. Liu, K., ..."): the page's two
    // columns read as rows, their entries' lines taking turns.
    static const QRegularExpression secondLabel(
        u"\\s(?:\\[\\d{1,3}\\]|\\d{1,3}\\.)\\s\\p{Lu}[\\p{L}\\p{M}'\\x{2019}\\-]+,\\s\\p{Lu}\\."_s);
    // The page's number that the reading of a row puts before an entry's label ("1 [11]
    // Ccahuana, M., ...").
    static const QRegularExpression pageNumberBeforeLabel(
        u"^\\s*\\d{1,4}\\s(?=\\[\\d{1,3}\\]\\s)"_s);
    static const QRegularExpression journalAfterNames(
        u"\\G(?:(?<=\\s&\\s|\\sand\\s)|(?:and|&)\\s)\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+"
        u"(?:\\s(?:(?:in|of|the|for|on|and|&)\\s)?\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+)*,?\\s"
        u"(?:(?:1[6-9]|20)\\d\\d,\\s)?(?:[Vv]ol(?:ume)?\\.?\\s?\\d|[Nn]o\\.\\s?\\d|Number\\s\\d"
        u"|(?!(?:1[6-9]|20)\\d\\d\\b)\\d{1,4}\\s?[(,:])"_s);
    static const QRegularExpression mailAddress(
        u"\\be-?mail:\\s?[\\w.+\\-]+@"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ownCitation(
        u"^\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+(?:,?\\s(?:(?:in|of|the|for|on|and|&)\\s)?"
        u"\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+)*\\s"
        u"(?:\\((?:1[6-9]|20)\\d\\d\\)\\s|(?:1[6-9]|20)\\d\\d;\\s?)\\d{1,4}"
        u"(?:\\s?\\(\\d{1,4}\\))?:\\s?[A-Za-z]?\\d{1,6}"
        u"(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,6})?$"_s);
    // A family name before a comma and a capital ("Tran, A.", "de Arce, J.", "Attwood, Feona").
    static const QRegularExpression familyNameFirst(
        u"^(?:\\p{Ll}{1,3}\\s(?:\\p{Ll}{1,3}\\s)?|\\p{Ll}['\u2019])?"
        u"\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+,\\s\\p{Lu}"_s);
    // A name with its initials first and a comma after it ("K. ter Meulen, ").
    static const QRegularExpression initialsFirstName(
        u"^(?:\\p{Lu}\\.\\s?-?\\s?){1,3}\\s?(?:\\p{Ll}{1,3}\\s)*"
        u"\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+,\\s"_s);
    // A list whose entries carry their labels ("[2]", "2.") opens none with a name written out
    // without one: below its last entry, "Jane Q. Doe, Department of ..." is the page's foot
    // (a letter's names and addresses after its list), no entry of the list.
    const auto readsAsEntryStart = [](const QString &text, bool afterHeading, bool labelled) {
        // Both label patterns need a bracket, the address pattern an at sign: a line without
        // one need not run them.
        const bool bracketed = text.contains(u'[');
        if (bracketed && bracketLabel.match(text).hasMatch())
            return true;
        if (const QRegularExpressionMatch number = bracketed
                ? pageNumberBeforeLabel.match(text)
                : QRegularExpressionMatch();
            number.hasMatch()) {
            const QString named = text.mid(text.indexOf(u']', number.capturedEnd()) + 1).trimmed();
            if (authorStart.match(named).hasMatch() || fullNameStart.match(named).hasMatch())
                return true;
        }
        // A cited address, then the next entry, as two columns read as rows give them ("http://
        // dx.doi.org/10.1016/x [11] Oyelaran, W., ...").
        if (!text.isEmpty() && QStringView(u"dDhHwW").contains(text.front())
            && opensWithAddress.match(text).hasMatch() && secondLabel.match(text).hasMatch())
            return true;
        // So does an entry's last line that ran over into the other column ("Systems 105
        // (1992) 572-574. doi:10.1/x [13] Ccahuana, N., ...").
        if (const QRegularExpressionMatch second = secondLabel.match(text); second.hasMatch()) {
            const QString before = text.left(second.capturedStart());
            if (sourceAndAddress.match(before).hasMatch()
                || pagesAndAddress.match(before).hasMatch())
                return true;
        }
        // A name with its initials first and no label opens no entry of a labelled list
        // either: "K. ter Meulen, Institute of ..." below its last entry is a letter's name and
        // address.
        if (labelled && !text.isEmpty() && text.front().isUpper()
            && initialsFirstName.match(text).hasMatch())
            return false;
        // A publisher's foot parts its fields by middle dots ("Anatomia, Histologia, Embryologia
        // \u00b7 Volume 16 \u00b7 Issue 8"), which no entry does: its commas part no names.
        if (text.count(u'\u00b7') >= 2)
            return false;
        // Nor does any give its author's e-mail address, as a note on the authors does
        // ("Ankara, Turkey (e-mail: a.berg@uu.se)."), below the heading where the list is empty.
        if (text.contains(u'@') && mailAddress.match(text).hasMatch())
            return false;
        // A journal's words, its year, volume and pages and nothing more ("Learning, Culture
        // and Social Interaction (2011) 101:559\u2013560") cite the page's own paper in its
        // foot or head, among the entries where the list runs on to the next page: an entry
        // gives its title after its names and year. The year may stand before a semicolon
        // ("City, Culture and Society 2011; 45(2):347\u2013351").
        if ((text.contains(u'(') || text.contains(u';')) && ownCitation.match(text).hasMatch())
            return false;
        if (afterHeading && sameAuthors.match(text).hasMatch())
            return true;
        if (afterHeading) {
            const QRegularExpressionMatch key = entryKey.match(text);
            const QString named = key.hasMatch() ? text.mid(key.capturedEnd()) : text;
            if ((givenNameStart.match(named).hasMatch() && !labelled)
                || (key.hasMatch()
                    && (authorStart.match(named).hasMatch()
                        || fullNameStart.match(named).hasMatch())))
                return true;
        }
        const QRegularExpressionMatch number = numberLabel.match(text);
        const QString rest = number.hasMatch() ? text.mid(number.capturedEnd()) : text;
        // A numbered entry whose first name the pattern misses ("Ozolin , š, P."): a capital
        // and a comma soon after, where a numbered heading ("2. Methods") has none.
        if (entryNumber.match(text).hasMatch() && !rest.isEmpty() && rest.front().isUpper()
            && rest.left(40).contains(u',')
            && (afterHeading || citedYear.match(text).hasMatch()
                || yearInParentheses.match(text).hasMatch()))
            return true;
        // Nor, in a list of labelled entries, with a first name written out and no label: a
        // letter's address broken before its country ("Malaysia, Penang, Malaysia") reads so.
        const QRegularExpressionMatch fullName = fullNameStart.match(rest);
        if (!authorStart.match(rest).hasMatch()
            && (!fullName.hasMatch() || (labelled && !number.hasMatch())))
            return false;
        // A journal's name of words parted by a comma and "&" or "and" before its volume, maybe
        // after its year ("Psychology, Crime & Law, Volume 34", "Anxiety, Stress & Coping 12
        // (2019)", "Philosophy, Ethics, and Humanities in Medicine, 2003, 89(4)") heads its own
        // paper: an entry gives its title between its names and its volume. The words after an
        // entry's "&" are its next author's name.
        if (!afterHeading && !authorStart.match(rest).hasMatch()
            && journalAfterNames.match(rest, fullName.capturedEnd()).hasMatch())
            return false;
        // After a heading a name opens an entry; elsewhere an entry also names its year.
        return afterHeading || number.hasMatch() || citedYear.match(text).hasMatch();
    };
    // The passes over a paper's text, its pages and their kept lines ask about the same lines
    // again and again, and the answer depends on the text and the two flags alone: it is kept
    // for the thread, a bit pair for each of the flags' four combinations.
    const auto startsEntry
        = [&readsAsEntryStart](const QString &text, bool afterHeading, bool labelled = false) {
              thread_local QHash<QString, quint8> known;
              constexpr qsizetype knownMaxTexts = 4096;
              const int shift = 2 * ((afterHeading ? 2 : 0) + (labelled ? 1 : 0));
              auto entry = known.find(text);
              if (entry != known.end() && (entry.value() >> shift & 1u))
                  return (entry.value() >> shift & 2u) != 0;
              const bool starts = readsAsEntryStart(text, afterHeading, labelled);
              if (entry == known.end()) {
                  if (known.size() >= knownMaxTexts)
                      known.clear();
                  entry = known.insert(text, 0);
              }
              entry.value() |= quint8((starts ? 3u : 1u) << shift);
              return starts;
          };

    QVector<bool> list(texts.size(), false);
    // A page that goes on with the list of the page before is read as below its heading.
    bool afterHeading = continuesEntry;
    bool labelled = false; // the list's entries open with their labels
    // The list's entries that opened with a family name before a comma ("Tran, A.,"), and
    // those that opened otherwise.
    int familyFirstEntries = 0;
    int otherEntries = 0;
    bool open = false; // the last entry goes on in the next line
    bool hasAddress = false; // the last entry holds its DOI or address
    int addresses = 0; // the addresses the last entry holds
    int entriesRead = 1; // the entries the last one's lines hold (two, of columns read as rows)
    bool previousInList = false; // the last line that is not empty belongs to an entry
    int entryLines = 0;
    int entrySize = -1; // the font size of the last entry's first line
    const auto sizeAt = [&sizes](qsizetype i) { return i < sizes.size() ? sizes.at(i) : -1; };
    // A line set apart below the one before it in its column, further down than two lines of
    // their size (the page's foot, a note below the list), neither goes on with the entry above
    // nor opens one but by its label or names. A list set as wide as that (a manuscript's double
    // spacing) is told by its own lines above.
    const auto setApart = [&](qsizetype i) {
        if (boxes.size() != texts.size() || i < 1 || i >= texts.size())
            return false;
        const QRectF &above = boxes.at(i - 1);
        const QRectF &box = boxes.at(i);
        if (!standsApartBelow(above, box, std::max(sizeAt(i - 1), sizeAt(i))))
            return false;
        if (i < 2 || !list.at(i - 2))
            return true;
        const QRectF &before = boxes.at(i - 2);
        constexpr qreal widerSpacing = 1.5;
        return before.isNull() || before.bottom() >= above.bottom()
            || box.bottom() - above.bottom() > widerSpacing * (above.bottom() - before.bottom());
    };
    // A line indented under the one above by the list's hanging indent goes on with its entry,
    // however wide the spacing: a manuscript's double spacing that a list of one entry shows
    // nowhere else. A note or the page's own address below the list opens at the margin or is
    // centred.
    const auto hangsBelow = [&](qsizetype i) {
        if (boxes.size() != texts.size() || i < 1 || i >= texts.size())
            return false;
        const QRectF &above = boxes.at(i - 1);
        const QRectF &box = boxes.at(i);
        const int size = std::max(sizeAt(i - 1), sizeAt(i));
        if (above.isNull() || box.isNull() || size <= 0)
            return false;
        constexpr qreal leastIndent = 0.5;
        constexpr qreal mostIndent = 3;
        constexpr qreal mostLinesApart = 3;
        const qreal indent = box.left() - above.left();
        return indent >= leastIndent * size && indent <= mostIndent * size
            && box.bottom() - above.bottom() <= mostLinesApart * size;
    };
    // The page's number alone, also in words or between dashes ("Page 2", "Page 2 of 9", "2/9",
    // "- 2 -").
    static const QRegularExpression loneNumber(
        u"^(?:page\\s?|[-\\x{2010}-\\x{2014}]\\s?)?\\d{1,6}(?:\\s?(?:of|/)\\s?\\d{1,6})?"
        u"(?:\\s?[-\\x{2010}-\\x{2014}])?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // No line that is the page's number alone is longer ("Page 123456 of 123456 -").
    constexpr qsizetype loneNumberMaxLength = 24;
    // The number, its word or its dash opens the line: most lines need not run the pattern.
    static const auto isLoneNumber = [](const QString &text) {
        if (text.isEmpty())
            return false;
        const char16_t first = text.front().unicode();
        return ((first >= u'0' && first <= u'9') || first == u'p' || first == u'P' || first == u'-'
                   || (first >= 0x2010 && first <= 0x2014))
            && loneNumber.match(text).hasMatch();
    };
    // The largest size from each line to the page's end. A line of an entry may have most of
    // its letters in a smaller size (a journal's name in an italic that the font sets small)
    // beside its volume and pages in the entry's own size: the foot has none of it. The page's
    // number that ends the page may be set larger than the foot's note above it, and the note
    // is told by its own size, a sign or a link in it set larger.
    QVector<int> largestBelow(sizes.size() == texts.size() ? texts.size() : 0, -1);
    const bool numberLast = !largestBelow.isEmpty()
        && isLoneNumber(texts.at(largestBelow.size() - 1).trimmed());
    for (qsizetype i = largestBelow.size() - 1; i >= 0; --i) {
        if (numberLast && i == largestBelow.size() - 1)
            continue;
        const int below = i + 1 < largestBelow.size() ? largestBelow.at(i + 1) : -1;
        const int largest
            = largestSizes.size() == texts.size() && !(numberLast && i == largestBelow.size() - 2)
            ? largestSizes.at(i)
            : -1;
        largestBelow[i] = qMax(qMax(sizes.at(i), largest), below);
    }
    // The end of an entry that the page before began: the lines that open the page, in the
    // size of the entry after them, up to one that ends an entry, right above an entry
    // numbered past the first ("Networks of ..., Mar Biotechnol 13" "(1968) 1195-1210." then
    // "[3] Liu, P., ...") or above one by author and year, which lists have no number for
    // ("//doi.org/10.1007/x" then "Berg, A., Lind, T. (1978)."). A running head set in
    // another size may stand above them. When the page before ended inside an entry, its end
    // may also be followed by any entry, the list's heading, or the page's foot.
    static const QRegularExpression laterNumber(
        u"^\\s*(?:\\[(\\d{1,3})\\]|\\((\\d{1,3})\\)|(\\d{1,3})\\.)\\s"_s);
    constexpr qsizetype headMaxLines = 2;
    const bool withSizes = sizes.size() == texts.size();
    bool hadAddress = false;
    qsizetype head = 0; // the lines of the page's head above the rest of an entry
    qsizetype headNumberEnd = 0; // the line after the page's number or type in its head, if any
    // The article's type under the running head ("J. Phys. Soc. Jpn." then "Letter"), which
    // the head sets in the entries' size.
    static const QRegularExpression articleType(
        u"^(?:letter|full paper|article|review|communication|(?:research|original|review|regular"
        u"|short|rapid|brief)\\s(?:article|paper|letter|communication))$"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (qsizetype end = 0; end < std::min<qsizetype>(texts.size(), entryMaxLines + headMaxLines);
         ++end) {
        const QString text = texts.at(end).trimmed();
        if (text.isEmpty() || isHeading(text) || startsEntry(text, false))
            break;
        // So is the article's type: the entry's rest is below it.
        if (end <= headMaxLines && end + 1 < texts.size() && articleType.match(text).hasMatch()) {
            headNumberEnd = end + 1;
            continue;
        }
        // The page's number below its running head is the head's: the entry's rest is below it.
        // Below an address broken at the line's end, a number is the address's rest.
        if (end <= headMaxLines && end + 1 < texts.size() && isLoneNumber(text)
            && (end == 0 || !brokenLink.match(texts.at(end - 1).trimmed()).hasMatch())) {
            headNumberEnd = end + 1;
            continue;
        }
        hadAddress = hadAddress || address.match(text).hasMatch();
        // The other column's part of the running head, which the reading of columns may give
        // below this column's rest of the entry: a line in the size of the page's first, set
        // smaller than the rest, is passed over ("Power Grids" "Spectrometry 150 (1971) 1-9."
        // "KDD '11, Lisbon" "15. Berg, A., ...").
        const qsizetype after = withSizes && end > 0 && end + 2 < texts.size() && sizes.at(0) > 0
                && sizes.at(end + 1) == sizes.at(0) && sizes.at(end) > sizes.at(0)
                && !startsEntry(texts.at(end + 1).trimmed(), false)
            ? end + 2
            : end + 1;
        const QString next = after < texts.size() ? texts.at(after).trimmed() : QString();
        // Below an entry left open, the next entry or heading or the page's foot ends it
        // however its last line ends ("https://doi.org/10.1103/PhysRevLett." "115.390021").
        // A number alone below a running head, with more lines after it, is the head's.
        const bool headNumber = end + 1 <= headMaxLines && end + 2 < texts.size();
        // How the line ends, asked several times below.
        const bool endsAddressed = mayHoldAddress(text) && endsWithAddress.match(text).hasMatch();
        const bool endsNumbered = text.endsWith(u'.') && endsWithNumber.match(text).hasMatch();
        // Right above the next entry the rest ends as an entry does, with a full stop, a number
        // or an address; the page's running head and the article's type ("J. Phys. Soc. Jpn."
        // then "Full Paper") do not.
        const bool endsAsEntry = text.endsWith(u'.') || text.back().isDigit() || endsAddressed;
        // So does the page's last line set in another size or set apart at the page's foot
        // (its running foot, "MNRAS 000, 1-9 (2011)"), or a running foot above the page's
        // number that ends the page, below a line that ends as an entry does: below one that
        // breaks off ("... hearing aids. American"), the line above the number is the rest's
        // last ("Journal of Kidney Diseases, 120, 987333.").
        const bool footFollows = next.isEmpty() || (isLoneNumber(next) && !headNumber)
            || (end + 3 == texts.size() && isLoneNumber(texts.last().trimmed())
                && !opensWithAddress.match(next).hasMatch()
                && !(text.endsWith(u':') && next.startsWith(u"//"_s)) && endsAsEntry)
            || (withSizes && after + 1 == texts.size() && sizes.at(end) > 0 && sizes.at(after) > 0
                && sizes.at(after) != sizes.at(end))
            || (after + 1 == texts.size() && setApart(after));
        // So does a heading or text set larger than the entry ("Appendix") below a line that
        // ends as an entry does.
        const bool nextEntry = startsEntry(next, true);
        // A heading of a few words in the text's size, a point above the entry's
        // ("Acknowledgements" below a list set in 9 points), ends it as well.
        static const QRegularExpression headingWords(
            u"^\\p{Lu}[\\p{L}\\p{M}\\-]*(?:\\s[\\p{L}\\p{M}\\-]+){0,3}$"_s);
        const bool largerFollows = !nextEntry && withSizes && after < texts.size()
            && sizes.at(end) > 0
            && (sizes.at(after) >= sizes.at(end) + largerSizeStep
                || (sizes.at(after) > sizes.at(end) && headingWords.match(next).hasMatch()))
            && (endsAddressed || endsNumbered);
        const bool entryNext = continuesEntry
            && (footFollows || largerFollows || isHeading(next) || (nextEntry && endsAsEntry));
        // Nor does an address broken after its dot or slash ("http://dx.doi.org/10." then
        // "1016/j.rse.2019.04.657").
        if (mayHoldAddress(text) && brokenLink.match(text).hasMatch()
            && addressRest.match(next).hasMatch())
            continue;
        // Each column's top may hold the rest of an entry, read one below the other ("DOI:
        // 10.1/x" then "104(10), 52-68. doi:10.2/y", "109(5), 1853-1862." then "1386-1394.
        // doi:10.2/y", "1697-1723. https://doi.org/10.1/x" then "waves, Plastics 117 (1958)
        // 676-691."): the rests go on to the next entry.
        if (continuesEntry && (endsAddressed || endsNumbered)
            && (volumeAndPagesRest.match(next).hasMatch() || pagesAndAddress.match(next).hasMatch()
                || (!next.isEmpty() && next.front().isLower()
                    && !opensWithAddress.match(next).hasMatch())))
            continue;
        if (!entryNext && !endsAddressed
            && !(endsNumbered && (hadAddress || !opensWithAddress.match(next).hasMatch())))
            continue;
        // An entry may give a second address after its first ("doi:10.1/x" then "https:"
        // "//doi.org/10.2/y"): it ends after that one.
        if (!entryNext && endsAddressed && opensWithAddress.match(next).hasMatch())
            continue;
        const QRegularExpressionMatch number = laterNumber.match(next);
        int label = 0;
        for (int group = 1; group <= 3 && label == 0; ++group)
            label = number.captured(group).toInt();
        // The size the entry's lines share: the next entry's, or with the page's foot below,
        // that of the entry's last line.
        int restSize = -1;
        if (withSizes)
            restSize = footFollows || largerFollows ? sizes.at(end) : sizes.at(after);
        qsizetype start = headNumberEnd;
        while (withSizes && start < headMaxLines && start < end && sizes.at(start) != restSize)
            ++start;
        bool sameSize = true;
        for (qsizetype i = start; i <= end && withSizes; ++i)
            sameSize = sameSize && sizes.at(i) == restSize;
        const bool datedEntry
            = label == 0 && authorYear.match(next).hasMatch() && startsEntry(next, false);
        const bool entryFollows = (label > 1 || datedEntry) && startsEntry(next, true);
        if ((entryFollows || entryNext) && sameSize && end - start < entryMaxLines) {
            for (qsizetype i = start; i <= end; ++i)
                list[i] = true;
            afterHeading = true;
            head = start;
        }
        break;
    }
    // A running head over the page's number is no entry, though it names a year
    // ("TUGboat, Volume 171 (2010), No. 3" then "257").
    head = std::max(head, headNumberEnd);
    // The page's number, which the layout may give between an entry's pages and the rest of
    // it at the page's foot ("741–767." "208" "https://doi.org/10..."): the entry goes on
    // past it, the number staying the page's. So may the rest of an address broken after
    // "https:" ("738-741. https:" "66" "//doi.org/10...").
    static const QRegularExpression schemeLast(u"\\bhttps?:$"_s);
    const auto addressPastPageNumber = [&texts](qsizetype i) {
        if (i + 1 >= texts.size() || !isLoneNumber(texts.at(i).trimmed()))
            return false;
        const QString rest = texts.at(i + 1).trimmed();
        return opensWithAddress.match(rest).hasMatch()
            || (i > 0 && rest.startsWith(u"//"_s) && address.match(rest).hasMatch()
                && schemeLast.match(texts.at(i - 1).trimmed()).hasMatch());
    };
    bool lastEntryOpen = false; // the last entry is open, and only the page's foot follows
    // The entries that another one followed before they ended: their size and whether they
    // name their year.
    struct CutEntry
    {
        int size;
        bool year;
        bool stopped = false; // by a line set larger, not by the next entry
        bool awaitsAddress = false; // its last line ends with a DOI's label ("DOI:")
        bool addressed = false; // it holds a DOI or address
        // Its last line ends with its journal's name and a comma, its volume and pages to come.
        bool awaitsVolume = false;
    };
    QVector<CutEntry> cut;
    QVector<qsizetype> runningFeet;
    const auto labelOf = [](const QString &text) {
        const QRegularExpressionMatch number = laterNumber.match(text);
        int label = 0;
        for (int group = 1; group <= 3 && label == 0; ++group)
            label = number.captured(group).toInt();
        return label;
    };
    int lastLabel = 0; // the number of the last entry, 0 when it has none
    bool headingLast = false; // the list's heading is the last line but the page's foot
    bool listLast = false; // so is a line of the list
    bool entryYear = false; // the last entry names its year
    bool entryAwaitsAddress = false; // the last entry's label of a DOI has no DOI after it
    bool entryAwaitsVolume = false; // the last entry's last line ends with a comma
    static const QRegularExpression backMatterHeading(
        u"^(?:\\d{1,2}\\.?\\s)?(?:acknowledge?ments?|funding|author contributions|conflicts? of "
        u"interest|competing interests|data availability(?: statement)?)\\s?[.:]?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    // No heading of the back matter is longer, its number and closing stop included.
    constexpr qsizetype backMatterHeadingMaxLength = 40;
    // The note that dates the manuscript ("Date: September 23, 2007.", "Date: 8 January 2023.").
    static const QRegularExpression dateNote(
        u"^Date:\\s(?:\\d{1,2}\\s)?\\p{Lu}\\p{Ll}{2,8}\\.?\\s(?:\\d{1,2},?\\s)?"
        u"(?:1[89]|20)\\d\\d\\b"_s);
    // A footnote's first line: its mark, then its text ("\u2217 j.berg@uu.se; Also at ..."). A
    // mark closed by a parenthesis ("\u2217) This work was supported ...") may come without
    // its raised sign.
    static const QRegularExpression footnoteMark(
        u"^(?:[*\u2217\u2020\u2021\u00a7\u00b6]|\\)\\s\\p{Lu})"_s);
    // A numbered note's first line ("1 National Taiwan University, ...").
    static const QRegularExpression numberedNote(u"^\\d{1,2}\\s\\p{Lu}\\p{Ll}"_s);
    int noteSize = -1; // the size of the numbered notes right above, -1 after any other line
    for (qsizetype i = head; i < texts.size(); ++i) {
        if (list.at(i))
            continue;
        const QString text = texts.at(i).trimmed();
        if (open && !hasAddress && addressPastPageNumber(i))
            continue;
        if (isHeading(text)) {
            afterHeading = true;
            labelled = false;
            familyFirstEntries = 0;
            otherEntries = 0;
            open = false;
            previousInList = false;
            headingLast = true;
            continue;
        }
        if (text.isEmpty())
            continue;
        // A copyright line below an entry left open ("\u00a9 2003 Anna Berg", a proceedings
        // paper's foot in the entries' size) is the page's own: no cited entry opens with the
        // sign and a year. The entry goes on past it, on the next page. So are the few lines
        // below it that end the page (the names' second line, the proceedings' publisher,
        // "Completed November 5, 2003"): read as the entry's rest, they would take
        // the copyright line into the list beside them.
        static const QRegularExpression copyrightLine(
            u"^(?:\u00a9|\\(c\\)|Copyright\\b)\\s?(?:1[89]|20)\\d\\d\\b"_s);
        constexpr qsizetype copyrightFootMaxLines = 4;
        if (open && copyrightLine.match(text).hasMatch()) {
            if (texts.size() - i - 1 > copyrightFootMaxLines)
                continue;
            for (qsizetype k = i; k < texts.size(); ++k)
                runningFeet.append(k);
            break;
        }
        // The heading of the back matter after the list ends it, its last entry open or not:
        // the acknowledgements are no entry's rest. So does the note that dates the
        // manuscript, which a class sets in the page's foot with the subject classification
        // and the key words ("Date: September 23, 2007. 2010 Mathematics Subject ...").
        // A heading of the back matter opens with its number or its word's first letter.
        const bool mayHeadBackMatter = !text.isEmpty()
            && (QStringView(u"aAcCdDfF").contains(text.front())
                || (text.front() >= u'0' && text.front() <= u'9'));
        if ((text.size() <= backMatterHeadingMaxLength && mayHeadBackMatter
                && backMatterHeading.match(text).hasMatch())
            || (text.startsWith(u"Date:"_s) && dateNote.match(text).hasMatch())) {
            afterHeading = false;
            open = false;
            previousInList = false;
            headingLast = false;
            lastEntryOpen = false;
            listLast = false;
            continue;
        }
        // An entry left open at the page's end goes on on the next page; the page's foot below
        // it does not close it, nor the list's heading that a column's foot ends with (its
        // footnotes, each after its mark, below it). Nor does the page's running foot, its last
        // line or the one above the number that ends the page, set in another size than the
        // entry ("TUGboat, Volume 8 (1987), No. 2 \u2014 Proceedings of the 1987 Annual
        // Meeting" below "Batteries of hearing aids, International"): it stays the page's.
        const bool footBelowOpenEntry = open && entrySize > 0 && sizeAt(i) > 0
            && sizeAt(i) != entrySize
            && (i + 1 == texts.size()
                || (i + 2 == texts.size() && isLoneNumber(texts.at(i + 1).trimmed())));
        const bool pageFoot = (text.size() <= loneNumberMaxLength && isLoneNumber(text))
            || (entrySize > 0 && i < largestBelow.size() && sizeAt(i) > 0
                && largestBelow.at(i) < entrySize)
            || (headingLast && footnoteMark.match(text).hasMatch()) || footBelowOpenEntry;
        if (!pageFoot) {
            lastEntryOpen = false;
            headingLast = false;
            listLast = false;
        }
        if (footBelowOpenEntry)
            continue;
        // An accent that the font composes of letter and mark may stand at the line's end, the
        // rest of the name opening the next line ("14. Beauch^" then "ene, R., ..."): the
        // entry's start is read whole.
        const QString next = i + 1 < texts.size() ? texts.at(i + 1).trimmed() : QString();
        const QString start = !text.isEmpty() && text.back().category() == QChar::Symbol_Modifier
                && !next.isEmpty() && next.front().isLower()
            ? text + next
            : text;
        // Below an entry that ended, the next one's names need not give its year on their
        // first line ("Jankauskas, H., Beauch^" then "ene, D. (1975)."): a list goes on.
        bool inList = startsEntry(start, afterHeading || (previousInList && !open), labelled);
        // Outside a list, a family name's particle that opens the line ("de Arce, J. C. (1991).
        // Towards ...") below a line of text that runs on into it ("This chapter has been
        // published as: Park, S.-y., ..., P\u00e9rez") is the rest of that line's name: a note
        // citing the paper, no entry. So is the last name with the year ("Ho, H. (1998).
        // Rainfall ...") below a line that ends with a name's initials and the comma before it
        // ("... as: Tran, A. S., Johnson, T., Kim, S.,"), and a family name below the particle
        // that ends the line above ("... as: Ruiz-Tagle, D., Pham, Q. H., von" then "B\u00fclow,
        // K.-H. (2003). Segmentation ..."). So is a number below a line that
        // ends with a page range's first page and its dash ("..., Book, pp. 659\u2013" then
        // "662. Leiden: Brill, 2001."): the range's last page, no entry's label.
        static const QRegularExpression endsInNameOfList(u"\\p{Lu}\\.,$"_s);
        static const QRegularExpression endsInRangeDash(u"\\d\\s?[-\\x{2010}-\\x{2013}]$"_s);
        static const QRegularExpression endsInParticle(
            u",\\s(?:\\p{Lu}[\\p{L}.\\-]*\\s)*(?:von|van|de|da|das|dos|del|della|der|den|di|du|"
            "ter|ten|le|la|zu|bin|ibn)$"_s);
        if (inList && !afterHeading && !previousInList && i > 0 && !list.at(i - 1)) {
            const QString above = texts.at(i - 1).trimmed();
            if (!above.isEmpty()
                && ((start.front().isLower() && above.back().isLetter())
                    || (above.back() == u',' && endsInNameOfList.match(above).hasMatch())
                    || (start.front().isUpper() && endsInParticle.match(above).hasMatch())
                    || (start.front().isDigit() && endsInRangeDash.match(above).hasMatch())))
                inList = false;
        }
        // Below the list's heading too, a line under one of the page's own that leaves an
        // institution's name open after a small word ("Jean Doe, Laboratoire de Physique,
        // Universidad de la" then "Rep\u00fablica, Montevideo, Uruguay", a letter's name and
        // address below its list) is that line's rest, though it reads as a family name and a
        // given name written out.
        static const QRegularExpression endsInOpenName(
            u",\\s\\p{Lu}[^,]*\\s(?:of|for|and|the|de|la|del|des|du|di|der)$"_s);
        if (inList && afterHeading && !previousInList && i > 0 && !list.at(i - 1)
            && start.front().isUpper()
            && endsInOpenName.match(texts.at(i - 1).trimmed()).hasMatch())
            inList = false;
        if (inList && (bracketLabel.match(start).hasMatch() || entryNumber.match(start).hasMatch()))
            labelled = true;
        // Below entries that all opened with the family name first, a given name before its
        // initials and family name ("Yevhen G. Ferrari, Pohang University ...") opens none: it
        // is a letter's name and address after the list. Nor do initials before the family
        // name and its comma ("B. J. Demir, Universitetet i Bergen, ...").
        if (inList && !labelled) {
            const bool familyFirst = familyNameFirst.match(start).hasMatch();
            if (!familyFirst && familyFirstEntries > 0 && otherEntries == 0
                && (givenNameStart.match(start).hasMatch()
                    || initialsFirstName.match(start).hasMatch()))
                inList = false;
            else
                ++(familyFirst ? familyFirstEntries : otherEntries);
        }
        // Below an ended entry, or after the list's heading, a name the pattern misses
        // ("Ozolin , \u0161, B.", its accent set apart; "Hrab\u00a5, B.", its accent read as
        // another sign) followed by the year in parentheses opens the next one.
        // A note's sentence before the names and year is none ("This chapter has been published
        // as: Doe, J., Roe, R. (2019). Title. Journal, ..." among the entries): names part by
        // commas, not by a colon or a run of words in lower case.
        static const QRegularExpression sentenceBeforeNames(
            u":|\\b\\p{Ll}{2,}\\s\\p{Ll}{2,}\\s\\p{Ll}{2,}\\s\\p{Ll}{2,}\\b"_s);
        if (!inList && (previousInList || afterHeading) && !open) {
            const QRegularExpressionMatch dated = authorYear.match(start);
            if (dated.hasMatch() && !setApart(i)
                && !sentenceBeforeNames.match(start.left(dated.capturedEnd())).hasMatch())
                inList = true;
        }
        bool runIn = false; // the line opens with the list's heading, its first entry after it
        if (!inList) {
            // The first entry set on the heading's line: it names its year or number, as an
            // entry outside a list does, so that body text after a heading word is not one.
            const qsizetype heading = runInHeading(text);
            QString rest = heading > 0 ? text.mid(heading) : QString();
            while (!rest.isEmpty()
                && (rest.front().isSpace() || rest.front() == u':' || rest.front() == u'.'))
                rest.remove(0, 1);
            // Its year may open the next line, after names that fill the heading's line
            // ("REFERENCES CITED Berg, A., Lind, T." then "(1997). Meadows ..."), and so may
            // the first name's initials after its family name ("* References and Notes
            // Wójcikiewicz," then "R., Wilson, G. (1991). Microbial ...").
            const QString joined = rest + u' ' + next;
            const bool familyNameLast = rest.endsWith(u',') && !rest.contains(u' ');
            if (!rest.isEmpty()
                && (startsEntry(rest, false)
                    || ((authorStart.match(rest).hasMatch()
                            || (familyNameLast && authorStart.match(joined).hasMatch()))
                        && !next.isEmpty() && authorYear.match(joined).hasMatch()))) {
                afterHeading = true;
                inList = true;
                runIn = true;
            }
        }
        // Two columns read as rows: a line of body text that a word's hyphen breaks, then the
        // other column's entry by author and year ("... under controlled condi- Rautenbach, M.
        // (2000). Turbulent ...").
        static const QRegularExpression entryAfterBrokenWord(
            u"\\p{L}-\\s\\p{Lu}[\\p{L}\\p{M}'\u2019\\-]+,\\s(?:\\p{Lu}\\.\\s?-?\\s?){1,3}"
            u"(?:,\\s[^()]{0,60})?\\((?:1[6-9]|20)\\d\\d[a-z]?\\)[.,]"_s);
        if (!inList && !open && holdsHyphenBeforeBlank(text)
            && entryAfterBrokenWord.match(text).hasMatch())
            inList = true;
        // A note set smaller than the entries goes on in its size below its first line, none of
        // the list's (". Correspondence: ..., University of Colorado" then "Boulder, Boulder,
        // CO, USA. E-mail: ..."): its line opens no entry, whatever words before a comma it
        // begins with.
        if (inList && !open && withSizes && i > 0 && !list.at(i - 1)
            && !texts.at(i - 1).trimmed().isEmpty() && entrySize > 0 && sizeAt(i) > 0
            && sizeAt(i) < entrySize && sizeAt(i - 1) == sizeAt(i))
            inList = false;
        // The page's running foot below the list's last entry, the page's last line or the one
        // above the number that ends the page, set in another size than the entries, reads as
        // an entry ("TUGboat, Volume 29 (2008), No. 3 \u2014 Proceedings of the 2008 Annual
        // Meeting"): the list is read as before, the foot staying the page's.
        const bool endsPage
            = i + 1 == texts.size() || (i + 2 == texts.size() && isLoneNumber(next));
        if (inList && !open && endsPage && entrySize > 0 && sizeAt(i) > 0 && sizeAt(i) != entrySize)
            runningFeet.append(i);
        if (inList) {
            noteSize = -1;
            if (open)
                cut.append({ entrySize, entryYear, false, entryAwaitsAddress, hasAddress,
                    entryAwaitsVolume });
            entryYear = false;
            entryAwaitsAddress = false;
            entryLines = 0;
            hasAddress = false;
            addresses = 0;
            entriesRead = secondLabel.match(start).hasMatch() ? 2 : 1;
            // Most letters of a heading's line may be the heading's, set larger than the entry:
            // the entry's size is that of its next line.
            entrySize
                = runIn && i + 1 < texts.size() && sizeAt(i + 1) > 0 ? sizeAt(i + 1) : sizeAt(i);
            lastLabel = labelOf(start);
        } else {
            // Lines that end the page, all set smaller than the entry, are the page's foot.
            const bool foot = entrySize > 0 && i < largestBelow.size() && sizeAt(i) > 0
                && largestBelow.at(i) < entrySize;
            // Numbered notes set smaller than the entry, a line or more each (the front
            // matter's affiliations, "1 National Taiwan University, ..."), which the reading
            // of columns puts between the entry's start at a column's foot and its rest atop
            // the next column, part nothing: the entry goes on below them.
            if (open && !foot && entrySize > 0 && sizeAt(i) > 0 && sizeAt(i) < entrySize
                && (numberedNote.match(text).hasMatch() || sizeAt(i) == noteSize)) {
                noteSize = sizeAt(i);
                continue;
            }
            noteSize = -1;
            // Nor does the page's own address in its foot, set apart below an entry that goes on
            // on the next page and opening at the margin, left of the entry's hanging line
            // ("Chains of meadows. Journal of Ecology," then, further down, "doi:10.1/x"): the
            // entry's own address hangs with its lines.
            if (open && entryLines >= 2 && boxes.size() == texts.size()
                && opensWithAddress.match(text).hasMatch() && setApart(i)) {
                const QRectF &above = boxes.at(i - 1);
                const QRectF &box = boxes.at(i);
                const int size = std::max(sizeAt(i - 1), sizeAt(i));
                constexpr qreal leastIndent = 0.5;
                if (!above.isNull() && !box.isNull() && size > 0
                    && above.left() - box.left() >= leastIndent * size)
                    continue;
            }
            // A heading or body text set larger than the entry is no part of it: the entry
            // goes on where the layout put its rest (the next column or page).
            const bool larger = entrySize > 0 && sizeAt(i) >= entrySize + largerSizeStep;
            if (open && larger && entryLines < entryMaxLines)
                cut.append({ entrySize, entryYear, true, false, hasAddress, entryAwaitsVolume });
            // A section's number alone, or a footnote's mark, in another size than the entry
            // is the text's, which the reading set beside the entry: the entry's rest is
            // elsewhere on the page (below that section's heading).
            const bool otherNumber = open && entrySize > 0 && sizeAt(i) > 0
                && sizeAt(i) != entrySize && !larger && sectionNumberAlone.match(text).hasMatch();
            // A margin's line number between an open entry's line and its rest in lower case
            // ("Instru-" "54" "ments, and Systems 121 (2010) ...", "Journal" "54" "of
            // Rehabilitation ...") parts nothing: the entry goes on.
            if (otherNumber && !next.isEmpty() && next.front().isLower()
                && sizeAt(i + 1) == entrySize)
                continue;
            if (otherNumber && entryLines < entryMaxLines)
                cut.append({ entrySize, entryYear, false, entryAwaitsAddress, hasAddress,
                    entryAwaitsVolume });
            // So is a footnote set smaller than the entry, which the reading of columns puts
            // between the entry's start at a column's foot and its rest in the next column.
            const bool footnote = open && !foot && entrySize > 0 && sizeAt(i) > 0
                && sizeAt(i) < entrySize && footnoteMark.match(text).hasMatch();
            if (footnote && entryLines < entryMaxLines)
                cut.append({ entrySize, entryYear, false, entryAwaitsAddress, hasAddress,
                    entryAwaitsVolume });
            inList = open && entryLines < entryMaxLines && !foot && !larger && !otherNumber
                && !footnote;
        }
        if (!inList) {
            // An address alone, or the pages and address that end an entry, just above an entry
            // or the list's heading is the end of an entry that a column or a footnote parted
            // from its start; below an entry that holds its address it is the page's own, an
            // entry having one address.
            // Where the next entry's number does not follow the last one's, the two columns are
            // read as rows ("14. Gupta, ..." then its address, another address, "3. Schwarz,
            // ..."): the second address is the other column's entry's.
            // So is one right below the page's own citation ("... (2011) 101:559\u2013560" then
            // "doi:10.1/x").
            const bool belowAddressedEntry
                = (previousInList && hasAddress
                      && !(lastLabel > 0 && labelOf(next) > 0 && labelOf(next) != lastLabel + 1))
                || (i > 0 && ownCitation.match(texts.at(i - 1).trimmed()).hasMatch());
            const bool belowEntry = previousInList;
            open = false;
            previousInList = false;
            // Each of the three ends with an address.
            const bool addressed = mayHoldAddress(text);
            const bool sourceEnd = addressed && sourceAndAddress.match(text).hasMatch();
            const bool entryEnd = addressed
                && (addressAlone.match(text).hasMatch() || pagesAndAddress.match(text).hasMatch()
                    || sourceEnd);
            // The address may go on in a line of its own ("http://dx.doi.org/10.1103/PhysRev."
            // then "935915", "... 1634-1655. http:" then "//dx.doi.org/10.1103/x", "...
            // 146-149. DOI:" then "10.1007/x").
            const bool restFollows = entryEnd && i + 2 < texts.size()
                && ((brokenAddress.match(text).hasMatch() && addressRest.match(next).hasMatch())
                    || (text.endsWith(u':') && next.startsWith(u"//"_s)
                        && address.match(next).hasMatch())
                    || (doiLabelLast.match(text).hasMatch()
                        && addressAlone.match(next).hasMatch()));
            const qsizetype afterAt = restFollows ? i + 2 : i + 1;
            const QString after = restFollows ? texts.at(i + 2).trimmed() : next;
            // An address alone (no pages before it) is the page's own where nothing can have
            // been parted from it, above the list's heading with no entry before or above the
            // list's first entry, and where it is set in another size than the entry below (a
            // footnote's DOI above a list that a column or the footnote's place puts next).
            const auto partedEnd = [&] {
                if (sourceEnd || pagesAndAddress.match(text).hasMatch())
                    return true;
                if (isHeading(after))
                    return continuesEntry
                        || std::find(list.cbegin(), list.cbegin() + i, true) != list.cbegin() + i;
                const QRegularExpressionMatch number = laterNumber.match(after);
                const bool first = number.captured(1) == u"1"_s || number.captured(2) == u"1"_s
                    || number.captured(3) == u"1"_s;
                return !first
                    && (!withSizes || sizeAt(i) <= 0 || sizeAt(afterAt) <= 0
                        || sizeAt(i) == sizeAt(afterAt));
            };
            // Below it, a name written out without a label opens no entry of a list whose
            // entries carry theirs ("Jane Q. Doe, University of ...": a note's).
            if (!belowAddressedEntry && entryEnd && !after.isEmpty()
                && (startsEntry(after, afterHeading, labelled) || isHeading(after))
                && partedEnd()) {
                list[i] = true;
                if (restFollows)
                    list[i + 1] = true;
            }
            // The rest of an address broken after "https:" below an entry is that entry's,
            // though the text may give its "https:" a line of its own further on.
            // So is it past a footnote set between them ("https:" "* E-mail: ..." "//doi.org/...").
            const auto brokenAbove = [&] {
                for (qsizetype above = i - 1; above >= 0 && i - above <= 2; --above) {
                    if (list.at(above))
                        return schemeLast.match(texts.at(above).trimmed()).hasMatch();
                }
                return false;
            };
            if ((belowEntry || brokenAbove()) && text.startsWith(u"//"_s)
                && address.match(text).hasMatch())
                list[i] = true;
            continue;
        }
        previousInList = true;
        list[i] = true;
        listLast = !pageFoot;
        entryYear = entryYear || citedYear.match(text).hasMatch()
            || yearInParentheses.match(text).hasMatch();
        // A justified line that a long address stretched may come word by word: its words
        // are one line of the entry.
        if (text.contains(u' '))
            ++entryLines;
        const bool holdsAddress = mayHoldAddress(text) && address.match(text).hasMatch();
        if (holdsAddress)
            ++addresses;
        hasAddress = addresses >= entriesRead;
        entryAwaitsAddress
            = doiLabelLast.match(text).hasMatch() || (entryAwaitsAddress && !holdsAddress);
        entryAwaitsVolume = text.endsWith(u',');
        // An entry has one address: a second one after it is the page's own.
        // After its pages only the entry's address goes on; a number below is the page's.
        // An address that opens further left than the entry's hanging line above it, at the
        // margin the entries' labels open at (the page's foot "doi:10.1/x" below the list's
        // last entry), is none of the entry's: the entry's own goes on in its hanging indent.
        const auto outdentedBelow = [&](qsizetype below) {
            if (entryLines < 2 || boxes.size() != texts.size() || below >= texts.size())
                return false;
            const QRectF &above = boxes.at(below - 1);
            const QRectF &box = boxes.at(below);
            const int size = std::max(sizeAt(below - 1), sizeAt(below));
            constexpr qreal leastIndent = 0.5;
            return !above.isNull() && !box.isNull() && size > 0
                && above.left() - box.left() >= leastIndent * size;
        };
        const bool addressFollows = !hasAddress
            && ((opensWithAddress.match(next).hasMatch() && (!setApart(i + 1) || hangsBelow(i + 1))
                    && !outdentedBelow(i + 1))
                || addressPastPageNumber(i + 1));
        // An address broken at the line's end ("http://dx.doi.org/10." then "1016/j.x.1986.851")
        // goes on in the next line.
        const bool addressGoesOn = holdsAddress && brokenLink.match(text).hasMatch()
            && addressRest.match(next).hasMatch();
        const bool ended = !addressGoesOn
            && ((holdsAddress && endsWithAddress.match(text).hasMatch())
                || (text.endsWith(u'.') && endsWithNumber.match(text).hasMatch() && !addressFollows
                    && !(entryLines == 1 && namesAndYear.match(text).hasMatch())));
        open = !ended;
        lastEntryOpen = open;
    }
    // The rest of an entry that a new one followed before it ended, or that the page's text
    // ends in, which the layout gave elsewhere on the page (the top of the next column beside
    // a heading of the first): the journal, volume and pages that end an entry, and nothing
    // else ("Public Health, 39(5), 94-122.", "Nucleus 63 (1964) 1718-1734.", the journal's last
    // words after a break, "and Rock Engineering, 81(5), 47-61."), maybe after the title's last
    // words ("folding. Perspectives in Ecology, 94(7), 1174-1196.", "glacier retreat. Critical
    // Care, 101(2), 1122-1126.", "financial time series, Log. Univers. 49 (1999) 1938-1956.").
    // The page's own head and foot are not looked at.
    static const QRegularExpression entryTail(
        u"^(?:\\p{Ll}[\\p{L}\\p{M}\\-]*(?:\\s\\p{Ll}[\\p{L}\\p{M}\\-]*){0,2}[.?,]\\s)?"
        u"(?:\\p{Lu}|(?:and|of|for|in|on|the|&)\\s)[\\p{L}&.:"
        u"'\\- "
        u"]{1,80}?,?\\s\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?"
        u"(?:,\\s|\\s\\((?:1[6-9]|20)\\d\\d\\)\\s)"
        u"[A-Za-z]?\\d{1,6}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6})?"
        u"(?:\\s\\((?:1[6-9]|20)\\d\\d[a-z]?\\))?\\.$"_s);
    static const QRegularExpression bareDoi(u"^10\\.\\d{4,9}/\\S+$"_s);
    // The year after the pages may stand on a line of its own ("Journal 86, 396" then "(1988).").
    static const QRegularExpression yearAlone(u"^\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\.$"_s);
    // So may the pages after the volume and year ("Journal 4 (1985)" then "172-184.").
    static const QRegularExpression pagesAlone(
        u"^[A-Za-z]?\\d{1,6}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6})?\\.$"_s);
    // It is set in the entry's size, and names the year only when the entry does not.
    constexpr qsizetype edgeLines = 2;
    if (open || lastEntryOpen)
        cut.append(
            { entrySize, entryYear, false, entryAwaitsAddress, hasAddress, entryAwaitsVolume });
    // Without such an entry, the rest followed by its address alone and then an entry of the
    // list is one too, of an entry whose beginning the reading joined to a line of the other
    // column ("... We describe Vainio, K. (1992). Volcanic Ash Plumes of soil" then the body's
    // lines, then "moisture. Economia Politica, 16(10), 1550-1555." "https://doi.org/10.1/x").
    const bool listed = list.contains(true);
    for (qsizetype i = edgeLines; (listed || !cut.isEmpty()) && i + edgeLines < texts.size(); ++i) {
        // A line of the list is no rest of another entry.
        if (list.at(i))
            continue;
        const QString next = texts.at(i + 1).trimmed();
        const bool yearBelow = !list.at(i + 1) && next.startsWith(u'(')
            && yearAlone.match(next).hasMatch() && sizeAt(i + 1) == sizeAt(i);
        const bool pagesBelow = !yearBelow && !list.at(i + 1) && sizeAt(i + 1) == sizeAt(i)
            && next.endsWith(u'.') && pagesAlone.match(next).hasMatch()
            && !texts.at(i).trimmed().endsWith(u'.');
        // So may the volume and pages after the journal's name and its comma ("turbulent flows.
        // Energy Systems," then "78(5), 1108\u20131119.").
        const bool volumeBelow = !yearBelow && !pagesBelow && !list.at(i + 1)
            && sizeAt(i + 1) == sizeAt(i) && texts.at(i).trimmed().endsWith(u',')
            && volumeAndPagesRest.match(next).hasMatch();
        const bool joined = yearBelow || pagesBelow || volumeBelow;
        const QString text = joined ? texts.at(i).trimmed() + u' ' + next : texts.at(i).trimmed();
        // The DOI alone of an entry broken after its label ("... 161-184. DOI:").
        if (text.startsWith(u"10."_s) && bareDoi.match(text).hasMatch()) {
            const auto labelled
                = std::find_if(cut.cbegin(), cut.cend(), [&](const CutEntry &entry) {
                      return entry.awaitsAddress
                          && (entry.size <= 0 || sizeAt(i) <= 0 || entry.size == sizeAt(i));
                  });
            if (labelled != cut.cend()) {
                list[i] = true;
                cut.erase(labelled);
                continue;
            }
        }
        // The rest may end with a DOI's label, the DOI alone on the next line ("... 679-688.
        // DOI:" then "10.1007/x").
        const QRegularExpressionMatch label = text.endsWith(u"doi"_s, Qt::CaseInsensitive)
                || text.endsWith(u"doi:"_s, Qt::CaseInsensitive)
            ? doiLabelLast.match(text)
            : QRegularExpressionMatch();
        const QString tail
            = label.hasMatch() && !joined ? text.left(label.capturedStart()).trimmed() : text;
        // The volume and pages alone ("130(7), 112-120.") are the rest of an entry whose last
        // line ended with its journal's name: they open with a digit, other rests end with a full
        // stop.
        const bool volumeRest = !joined && !tail.isEmpty() && tail.front() >= u'0'
            && tail.front() <= u'9' && volumeAndPagesRest.match(tail).hasMatch();
        if (!(volumeRest || (tail.endsWith(u'.') && entryTail.match(tail).hasMatch())))
            continue;
        const bool year = yearInParentheses.match(text).hasMatch();
        const auto entry = std::find_if(cut.cbegin(), cut.cend(), [&](const CutEntry &entry) {
            return (entry.size <= 0 || sizeAt(i) <= 0 || entry.size == sizeAt(i))
                && !(entry.year && year) && (!volumeRest || entry.awaitsVolume);
        });
        if (entry == cut.cend()) {
            if (!joined && !volumeRest
                && (label.hasMatch() ? bareDoi.match(next).hasMatch()
                                     : addressAlone.match(next).hasMatch())
                && list.at(i + 2)
                && (sizeAt(i) <= 0 || (sizeAt(i + 1) == sizeAt(i) && sizeAt(i + 2) == sizeAt(i)))) {
                list[i] = true;
                list[i + 1] = true;
            }
            continue;
        }
        list[i] = true;
        if (joined)
            list[i + 1] = true;
        // An entry with no address yet may give it on the line below its rest, in its size.
        const qsizetype below = joined ? i + 2 : i + 1;
        const QString after = texts.at(below).trimmed();
        const bool sameSizeBelow
            = sizeAt(i) <= 0 || sizeAt(below) <= 0 || sizeAt(i) == sizeAt(below);
        if (!entry->addressed && !list.at(below) && sameSizeBelow
            && (label.hasMatch() ? bareDoi.match(after).hasMatch()
                                 : addressAlone.match(after).hasMatch()))
            list[below] = true;
        cut.erase(entry);
    }
    // A line between two of the list's that ends as an entry's line ends before its pages
    // ("extremes. BMC Cardiovascular Disorders, 109(5),") is the list's: two columns read as rows
    // give it apart from the rest of its entry. So is one that ends as an entry ends, with its
    // journal, volume and pages ("Materials of solar cells. Nano Letters, 98(1), 59-87."), which
    // the reading may give above its entry's first line.
    static const QRegularExpression volumeLast(u",\\s\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?,$"_s);
    for (qsizetype i = 1; i + 1 < texts.size(); ++i) {
        const QString text = texts.at(i).trimmed();
        if (!list.at(i) && list.at(i - 1) && list.at(i + 1) && sizeAt(i) == sizeAt(i - 1)
            && sizeAt(i) == sizeAt(i + 1)
            && (volumeLast.match(text).hasMatch() || entryTail.match(text).hasMatch()))
            list[i] = true;
    }
    // So is one right above a line of the list, in its size, that ends an entry after the cited
    // title's last words in lower case, maybe with its DOI ("retreat. Journal of
    // Neuroinflammation, 149(8), 277-281. doi:10.1016/..."): the page's running head, which the
    // reading gives among the list's first lines, may stand above it.
    static const QRegularExpression titleEndFirst(
        u"^\\p{Ll}[\\p{L}\\p{M}\\-]*(?:\\s\\p{Ll}[\\p{L}\\p{M}\\-]*){0,2}[.?]\\s"_s);
    static const QRegularExpression doiLast(
        u"\\s(?:doi:\\s?|DOI:?\\s|https?://(?:dx\\.)?doi\\.org/)10\\.\\d{4,9}/\\S+$"_s);
    for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
        if (list.at(i) || !list.at(i + 1) || sizeAt(i) != sizeAt(i + 1))
            continue;
        QString text = texts.at(i).trimmed();
        text.remove(doiLast);
        if (titleEndFirst.match(text).hasMatch() && entryTail.match(text).hasMatch())
            list[i] = true;
    }
    // Above the list's heading, the rests of entries that the reading of two columns sets among
    // the body's lines, right above a line of the list: a line of the entry's volume, year and
    // pages alone ("73 (2008) 707\u2013735.", "75(4), 1987\u20131996.") and its address, or an
    // address alone between two lines of the list. No journal's name heads them, as the paper's
    // own citation in its head or foot has, nor do they open the text or a page.
    static const QRegularExpression volumeYearPages(
        u"^(?:\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?,\\s"
        u"|(?:\\d{1,4}\\s)?\\((?:1[6-9]|20)\\d\\d[a-z]?\\)\\s)"
        u"[A-Za-z]?\\d{1,6}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6})?\\."
        u"(?:\\s(?:(?:doi|https?:|www\\.)\\S*(?:\\s?10\\.\\d{4,9}/\\S+)?|10\\.\\d{4,9}/\\S+))?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression journalRest(
        u"^\\p{Ll}[^.]*,\\s\\p{Lu}[\\p{L}&\\-]*"
        u"(?:\\s(?:\\p{Lu}[\\p{L}&\\-]*|of|and|the|in|for|on|de|&))*,?$"_s);
    static const QRegularExpression journalWords(
        u"^\\p{Lu}[\\p{L}&\\-]*(?:\\s(?:\\p{Lu}[\\p{L}&\\-]*|of|and|the|in|for|on|de|&))*,?$"_s);
    qsizetype firstHeading = -1;
    for (qsizetype i = 0; i < texts.size() && firstHeading < 0; ++i) {
        const QString text = texts.at(i).trimmed();
        if (isHeading(text) || (list.at(i) && runInHeading(text) > 0))
            firstHeading = i;
    }
    for (qsizetype i = headMaxLines + 1; i < firstHeading; ++i) {
        if (!list.at(i) || list.at(i - 1))
            continue;
        qsizetype top = i;
        bool cited = false;
        while (top - 1 > headMaxLines && !list.at(top - 1)) {
            const QString rest = texts.at(top - 1).trimmed();
            const bool pages = volumeYearPages.match(rest).hasMatch();
            const bool addressed = addressAlone.match(rest).hasMatch()
                || (top - 2 >= 0 && addressRest.match(rest).hasMatch()
                    && brokenLink.match(texts.at(top - 2).trimmed()).hasMatch());
            if (!pages && !addressed)
                break;
            cited = cited || pages;
            --top;
        }
        // Over the volume, the end of the entry's title and its journal, which go on from a
        // line above ("channels, Journal of Palaeogeography" over "73 (2008) 707\u2013735."),
        // the journal's name perhaps broken over the next line ("data, Critical" over
        // "Reviews in Biomedical Engineering").
        if (top < i && volumeYearPages.match(texts.at(top).trimmed()).hasMatch()) {
            for (qsizetype over = top - 1; over > headMaxLines && over >= top - 2; --over) {
                if (list.at(over))
                    break;
                const QString text = texts.at(over).trimmed();
                if (journalRest.match(text).hasMatch()) {
                    top = over;
                    break;
                }
                if (!journalWords.match(text).hasMatch())
                    break;
            }
        }
        if (top == i || isLoneNumber(texts.at(top - 1).trimmed()))
            continue;
        if (cited || list.at(top - 1)) {
            for (qsizetype k = top; k < i; ++k)
                list[k] = true;
        }
    }
    markHangingLines(
        texts, sizes, boxes, list,
        [&](const QString &text) { return isHeading(text) || loneNumber.match(text).hasMatch(); },
        hanging);
    // The list may end its column's foot where the reading gives another column's text after
    // it (a list set in the right column, which the reading gives before the left one): its
    // last line, the lowest of its column on the page but for lines set smaller and the row of
    // the page's number ("1", "Copyright \u00a9 2027 by ASME"), ends the page as a list's last
    // line does.
    const auto endsColumn = [&]() {
        constexpr qreal tolerance = 1.0;
        qsizetype last = texts.size() - 1;
        while (last >= 0 && !list.at(last))
            --last;
        if (last < 0 || last + 1 == texts.size() || boxes.size() != texts.size()
            || boxes.at(last).isNull())
            return false;
        const QRectF &box = boxes.at(last);
        qreal footTop = std::numeric_limits<qreal>::max();
        for (qsizetype k = last + 1; k < texts.size(); ++k) {
            if (!boxes.at(k).isNull() && boxes.at(k).top() > box.bottom()
                && isLoneNumber(texts.at(k).trimmed()))
                footTop = std::min(footTop, boxes.at(k).top());
        }
        for (qsizetype k = 0; k < texts.size(); ++k) {
            const QRectF &other = boxes.at(k);
            const QString text = texts.at(k).trimmed();
            if (k == last || other.isNull() || text.isEmpty()
                || other.center().y() >= footTop - tolerance
                || (sizes.size() == texts.size() && sizes.at(k) > 0
                    && sizes.at(k) < sizes.at(last)))
                continue;
            if (std::max(box.left(), other.left()) < std::min(box.right(), other.right())
                && other.top() > box.top() + tolerance)
                return false;
        }
        return true;
    };
    // The list goes on on the next page after an entry left open at the page's end, below a
    // heading that ends the page, and after an entry that a larger line broke off whose rest
    // the page does not hold.
    if (endsInEntry)
        *endsInEntry = lastEntryOpen || headingLast || listLast || endsColumn()
            || std::any_of(
                cut.cbegin(), cut.cend(), [](const CutEntry &entry) { return entry.stopped; });
    for (qsizetype i : std::as_const(runningFeet))
        list[i] = false;
    // The abstract's heading alone on its line is no line of an entry: a run of lines read as
    // the list that holds it is the front matter's ("4 KAIST, Daejeon, Republic of Korea", a
    // numbered affiliation that reads as a name before its given name, then the date and the
    // abstract). Below the list's heading the run is a list all the same, which a short paper
    // sets beside the abstract and the reading gives above it ("LITERATURE CITED", its
    // entries, then "ABSTRACT"): the entries above the abstract's heading stay the list's.
    static const QRegularExpression abstractHeading(u"^(?i:abstract)[.:]?$"_s);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!list.at(i) || !abstractHeading.match(texts.at(i).trimmed()).hasMatch())
            continue;
        qsizetype first = i;
        while (first > 0 && list.at(first - 1))
            --first;
        qsizetype last = i;
        while (last + 1 < texts.size() && list.at(last + 1))
            ++last;
        if (first > 0 && isHeading(texts.at(first - 1).trimmed()))
            first = i;
        for (qsizetype k = first; k <= last; ++k)
            list[k] = false;
        i = last;
    }
    return list;
}

QVector<QString> OldMetadataExtractor::KeptLinesAsText(int page) const
{
    auto texts = keptPageTexts.constFind(page);
    if (texts == keptPageTexts.cend()) {
        const bool continues = page > 1 && EndsInEntry(page - 1);
        bool ends = false;
        // The page's lines joined once, for the lists' search and the kept lines alike.
        QVector<QString> keptTexts;
        QVector<QString> hangingTexts;
        const QVector<Line> kept = WithoutReferenceParts(GetLines(page, -1, true),
            knowledgeBase->GetReferencesNames(), columnOrderOf(page), true, continues, &ends,
            GetLinesAsText(page, -1, true), &keptTexts, &hangingTexts);
        endsInEntry.insert(page, ends);
        hangingPageTexts.insert(page, hangingTexts);
        keptPageLines.insert(page, kept);
        texts = keptPageTexts.insert(page, keptTexts);
    }
    return *texts;
}

QVector<QString> OldMetadataExtractor::GetLinesAsTextForCitation(int page) const
{
    QVector<QString> texts = KeptLinesAsText(page);
    if (!citedEntryLines.isEmpty())
        texts.removeIf(
            [this](const QString &text) { return citedEntryLines.contains(text.trimmed()); });
    // A margin's citation broken after its issue's colon ("Weed Science 128(11):") may have the
    // title's lines beside the margin read before its pages ("275\u2013276"): the pages, a few
    // lines below, go on from the colon. Pages or an article's number on the next line follow
    // it already; a line that a broken address ends ("bmjopen-" then "2019-0264528") is none.
    static const QRegularExpression issueColonEnd(u"(?<!\\d)\\d{1,4}\\s?\\(\\d{1,4}\\):$"_s);
    static const QRegularExpression pagesAlone(
        u"^[A-Za-z]?\\d{1,7}\\s?[-\u2010-\u2013]\\s?[A-Za-z]?\\d{1,7}\\.?$"_s);
    static const QRegularExpression opensWithNumber(u"^[A-Za-z]?\\d"_s);
    constexpr qsizetype mostLinesBetween = 3;
    for (qsizetype i = 0; i + 2 < texts.size(); ++i) {
        const QString line = texts.at(i).trimmed();
        if (!line.endsWith(u':') || !issueColonEnd.match(line).hasMatch()
            || opensWithNumber.match(texts.at(i + 1).trimmed()).hasMatch())
            continue;
        for (qsizetype j = i + 2; j < texts.size() && j <= i + 1 + mostLinesBetween; ++j) {
            const QString above = texts.at(j - 1).trimmed();
            if (above.endsWith(u'-') || above.endsWith(u'/'))
                continue;
            if (pagesAlone.match(texts.at(j).trimmed()).hasMatch()) {
                texts.move(j, i + 1);
                break;
            }
        }
    }
    return texts;
}

QString OldMetadataExtractor::FootRowText(int page) const
{
    if (page < 1 || page > GetNumberOfPages())
        return {};
    KeptLinesAsText(page);
    const QVector<Line> lines = keptPageLines.value(page);
    const Line *lowest = nullptr;
    for (const Line &line : lines) {
        if (!line.box.isNull() && (!lowest || line.box.bottom() > lowest->box.bottom()))
            lowest = &line;
    }
    if (!lowest)
        return {};
    const QRectF foot = lowest->box;
    QVector<const Line *> row;
    for (const Line &line : lines) {
        const qreal middle = line.box.center().y();
        if (!line.box.isNull() && middle > foot.top() && middle < foot.bottom()
            && !citedEntryLines.contains(line.GetText()))
            row.append(&line);
    }
    if (row.size() < 2)
        return {};
    std::sort(row.begin(), row.end(),
        [](const Line *a, const Line *b) { return a->box.left() < b->box.left(); });
    QStringList texts;
    for (const Line *line : std::as_const(row))
        texts.append(line->GetText());
    return texts.join(u' ');
}

QVector<QString> OldMetadataExtractor::HangingEntryLines(int page) const
{
    if (page < 1 || page > GetNumberOfPages())
        return {};
    if (!hangingPageTexts.contains(page))
        KeptLinesAsText(page);
    return hangingPageTexts.value(page);
}

bool OldMetadataExtractor::EndsInEntry(int page) const
{
    if (page < 1 || page > GetNumberOfPages())
        return false;
    if (!endsInEntry.contains(page))
        KeptLinesAsText(page);
    return endsInEntry.value(page);
}

// The journals, years and identifiers of cited works are not the paper's own.
QVector<QString> OldMetadataExtractor::WithoutReferenceEntries(
    const QVector<QString> &texts, const QVector<int> &sizes) const
{
    const QVector<bool> list
        = ReferenceListLines(texts, knowledgeBase->GetReferencesNames(), sizes);
    QVector<QString> kept;
    kept.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!list.at(i))
            kept.append(texts.at(i));
    }
    return kept;
}

QVector<QString> OldMetadataExtractor::GetQueryListForVN() const
{
    const QVector<QString> texts = withoutDateLines(GetLinesAsTextForCitation(1));
    if (queryHeadLines + queryTailLines >= texts.size())
        return texts;
    return texts.mid(0, queryHeadLines) + texts.mid(texts.size() - queryTailLines);
}

QRegExp OldMetadataExtractor::GetAbstractHeadingPattern() const
{
    const QVector<QString> &names = knowledgeBase->GetAbstractNames();
    if (names.isEmpty())
        return {};
    return TextUtil::CompiledRegExp(u"^.{,2}("_s + joinEscaped(names) + u")(.{,0}|.{5,})$"_s);
}

QVector<Line> OldMetadataExtractor::GetLinesUpToAbstract(
    const QVector<Line> &lines, bool *cut) const
{
    *cut = false;
    const QRegExp heading = GetAbstractHeadingPattern();
    if (heading.isEmpty())
        return lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (heading.indexIn(lines.at(i).GetText()) != -1) {
            *cut = true;
            return lines.mid(0, i);
        }
    }
    return lines;
}

QVector<Line> OldMetadataExtractor::GetLinesForAuthorAndTitle() const
{
    QVector<Line> lines;
    // Up to and including the last page: a one-page document is read too.
    for (int page = 1; page <= GetNumberOfPages() && lines.isEmpty(); ++page)
        lines = GetLines(page, authorTitleMaxLines, true);
    if (lines.isEmpty())
        return {};
    // A reference list's heading in capitals ("REFERENCES CITED") reads as a name, set larger
    // than the names at the page's foot below the list: it names no one.
    QSet<QString> listHeadings;
    for (const QString &name : knowledgeBase->GetReferencesNames())
        listHeadings.insert(name.toLower());
    lines.removeIf([&listHeadings](const Line &line) {
        static const QRegularExpression sectionNumber(u"^[\\d.\\s]+"_s);
        QString key = line.GetText().simplified().toLower();
        key.remove(sectionNumber);
        while (key.endsWith(u':') || key.endsWith(u'.'))
            key.chop(1);
        return !key.isEmpty() && listHeadings.contains(key);
    });
    // A review's entry of a book it reviews ("Wireless Channels and the Microbial Communities,
    // 1739\u20131949. By Jane Doe. Cambridge, MA:" over "MIT Press, 2018. Pp. x + 292. $72.00")
    // names the book and its authors or editors, none of the review's: the entry ends at its
    // count of pages, its price's binding or its ISBN, and takes up to three lines above that
    // in its size.
    {
        constexpr int mostEntryLines = 4;
        const auto sizeOf = [](const Line &line) {
            return line.words.isEmpty() ? -1 : line.words.constFirst().style.fontSize;
        };
        QVector<bool> ends(lines.size(), false);
        for (qsizetype i = 0; i < lines.size(); ++i)
            ends[i] = holdsBookEntryEnd(lines.at(i).GetText());
        QVector<bool> entry(lines.size(), false);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!ends.at(i))
                continue;
            entry[i] = true;
            for (qsizetype k = i - 1; k >= 0 && k > i - mostEntryLines
                 && sizeOf(lines.at(k)) == sizeOf(lines.at(i)) && !ends.at(k);
                 --k)
                entry[k] = true;
        }
        // Above them, the review's label ("BOOK REVIEW", "Review Essay") names no one either.
        static const QRegularExpression label(u"^(?:(?:book|essay)\\s+review|review\\s+essay)$"_s,
            QRegularExpression::CaseInsensitiveOption);
        if (entry.contains(true)) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                entry[i] = entry.at(i) || label.match(lines.at(i).GetText().trimmed()).hasMatch();
        }
        qsizetype at = 0;
        lines.removeIf([&entry, &at](const Line &) { return entry.at(at++); });
    }

    bool cut = false;
    const QVector<Line> beforeAbstract = GetLinesUpToAbstract(lines, &cut);
    if (cut)
        return beforeAbstract;

    const QVector<QString> &skipWords = knowledgeBase->GetAuthorSkipWords();
    if (!skipWords.isEmpty()) {
        const QRegExp skip(
            u"\\b("_s + joinEscaped(skipWords) + u")\\b"_s, Qt::CaseInsensitive, QRegExp::RegExp);
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (skip.indexIn(lines.at(i).GetText()) == -1)
                continue;
            // A cover page may end in its front matter: below the last line that the words
            // name, short lines in its size are more names and addresses, where they are a name
            // alone ("Eshe Grzybowski" below "University of Jyv\u00e4skyl\u00e4, Finland") or one
            // of them is an address that ends in its country ("Montevideo, Uruguay" over
            // "Xiaoming G. W\u00f3jcikiewicz", an institution named in another language).
            // A line of several names ("Thi Thu Pham, Van Long Hoang and Khalid Al-Mansouri")
            // may be longer: its pieces are a few words, each opening in a capital.
            constexpr qsizetype coverLineMaxWords = 8;
            constexpr qsizetype nameMaxWords = 4;
            const auto sizeOf = [](const Line &line) {
                return line.words.isEmpty() ? -1 : line.words.first().style.fontSize;
            };
            const auto namesOnly = [](const Line &line) {
                static const QRegularExpression separator(u",\\s+(?:and\\s+)?|\\s+and\\s+"_s);
                const QStringList pieces = line.GetText().simplified().split(separator);
                return pieces.size() >= 2
                    && std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) {
                           const QStringList words = piece.split(u' ');
                           return words.size() >= 2 && words.size() <= nameMaxWords
                               && std::all_of(
                                   words.cbegin(), words.cend(), [](const QString &word) {
                                       return !word.isEmpty() && word.front().isUpper();
                                   });
                       });
            };
            // Addresses name the country as the list does or by its usual short form, also
            // where the list holds only another ("Turkey" for "T\u00fcrkiye", "Russia" for
            // "Russian Federation", "Czech Republic" for "Czechia").
            const auto namesCountry = [&](QString text) {
                if (text.endsWith(u'.'))
                    text.chop(1);
                return text == "USA"_L1 || text == "UK"_L1 || text == "Republic of Korea"_L1
                    || text == "Turkey"_L1 || text == "Russia"_L1 || text == "Czech Republic"_L1
                    || knowledgeBase->GetCountriesNames().contains(text);
            };
            const auto endsInCountry = [&](const Line &line) {
                return namesCountry(line.GetText().section(u',', -1).trimmed());
            };
            // An address too long for the block's width breaks before its country, which
            // stands alone on its line ("..., Woods Hole, MA," over "USA").
            const auto countryOnly = [&](const QVector<Line> &block, qsizetype k) {
                return k > 0 && block.at(k).words.size() == 1
                    && block.at(k - 1).GetText().trimmed().endsWith(u',')
                    && endsInCountry(block.at(k));
            };
            // A line of names full before its last family name puts that name alone on the
            // next line ("... and Alessandra H. Lo" over "Bianco").
            const auto nameRest = [&](const QVector<Line> &block, qsizetype k) {
                static const QRegularExpression familyName(u"^\\p{Lu}[\\p{L}'\u2019-]+$"_s);
                return k > 0 && block.at(k).words.size() == 1
                    && familyName.match(block.at(k).words.first().text).hasMatch()
                    && namesOnly(block.at(k - 1));
            };
            // Lines of a cover's names and addresses in the size of the given one.
            const auto coverLine = [&](const QVector<Line> &block, qsizetype k, const Line &sized) {
                const Line &line = block.at(k);
                return (line.words.size() >= 2 || countryOnly(block, k) || nameRest(block, k))
                    && (line.words.size() <= coverLineMaxWords || namesOnly(line))
                    && sizeOf(line) == sizeOf(sized);
            };
            bool shortTail = i + 1 < lines.size();
            for (qsizetype k = i + 1; shortTail && k < lines.size(); ++k)
                shortTail = coverLine(lines, k, lines.at(i));
            bool coverEnd = shortTail && i + 2 == lines.size();
            for (qsizetype k = i + 1; shortTail && k < lines.size() && !coverEnd; ++k)
                coverEnd = endsInCountry(lines.at(k));
            // A cover whose groups of names and addresses fill it, ending in an address in its
            // country, goes on at the top of the next page in their size, up to an address in
            // its country, before the running head or the text below them. The page may also
            // break the last address itself ("..., Woods Hole Oceanographic" over "Institution,
            // Woods Hole, MA, USA" atop the next page, or "..., Woods Hole, MA," over "USA"):
            // its rest up to the country is enough. An address without a comma ("Institute of
            // Things") may be whole.
            const bool addressBroken = i + 1 == lines.size() && !endsInCountry(lines.at(i))
                && lines.at(i).GetText().contains(u',');
            if (!coverEnd && !addressBroken
                && (i + 1 < lines.size() || !endsInCountry(lines.at(i))))
                return lines.mid(0, i + 1);
            if (GetNumberOfPages() > 1) {
                // After the page's last line, so that a country alone follows its comma.
                const QVector<Line> next
                    = QVector<Line> { lines.last() } + GetLines(2, authorTitleMaxLines, true);
                qsizetype run = 1;
                while (run < next.size() && coverLine(next, run, lines.last()))
                    ++run;
                while (run > 1 && !endsInCountry(next.at(run - 1)))
                    --run;
                if (run - 1 >= (addressBroken ? 1 : 2))
                    lines += next.mid(1, run - 1);
            }
            return lines;
        }
    }
    return lines;
}

QVector<Line> OldMetadataExtractor::GetPageDatas() const
{
    const int pageCount = GetNumberOfPages();
    QVector<Line> candidates;
    QHash<QString, int> counts;
    for (int page = footerFirstPage; page <= qMin(pageCount, footerLastPage); ++page) {
        const QVector<Line> lines = GetLines(page, -1, true);
        if (lines.size() <= 3)
            continue;
        // A page that ends in a reference list has no foot of its own to repeat, also where
        // the list goes on from the page before.
        const QVector<bool> list = ReferenceListLines(textsOf(lines),
            knowledgeBase->GetReferencesNames(), sizesOf(lines), largestSizesOf(lines),
            page > 1 && EndsInEntry(page - 1));
        for (const qsizetype i : { lines.size() - 2, lines.size() - 1 }) {
            // A heading after its section's number that ends the page is no foot.
            if (list.at(i) || isSectionNumber(lines.at(i - 1).GetText()))
                continue;
            const Line &line = lines.at(i);
            if (line.GetText().size() > footerLineMaxLength)
                continue;
            // A long line that breaks off in its size before one word ("..., Department of
            // Civil and Environmental" then "Engineering") wraps that word: no foot.
            const Line &above = lines.at(i - 1);
            constexpr qsizetype wrappedLineWords = 6;
            if (line.words.size() == 1 && above.words.size() >= wrappedLineWords
                && above.words.last().style.fontSize == line.words.first().style.fontSize
                && !above.words.last().text.isEmpty() && above.words.last().text.back().isLetter())
                continue;
            candidates.append(line);
            for (const Word &word : line.words) {
                if (isFooterWord(word.text))
                    ++counts[word.text.toLower()];
            }
        }
    }

    QVector<QString> recurring;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= pageCount - 1)
            recurring.append(it.key());
    }
    if (recurring.isEmpty() && !counts.isEmpty()) {
        int most = 0;
        for (const int count : std::as_const(counts))
            most = qMax(most, count);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() == most)
                recurring.append(it.key());
        }
    }

    // The words were printed in the PDF: escaped, they are matched literally, so a crafted
    // footer can make neither an invalid pattern nor a runaway one.
    QVector<QRegExp> patterns;
    patterns.reserve(recurring.size());
    for (const QString &word : std::as_const(recurring)) {
        patterns.append(QRegExp(
            u"\\b"_s + QRegExp::escape(word) + u"\\b"_s, Qt::CaseSensitive, QRegExp::RegExp));
    }

    QVector<Line> footers;
    for (const Line &line : std::as_const(candidates)) {
        const QString lowered = line.GetText().toLower();
        for (const QRegExp &pattern : std::as_const(patterns)) {
            if (pattern.indexIn(lowered) != -1) {
                footers.append(line);
                break;
            }
        }
    }
    return footers;
}

QVector<Line> OldMetadataExtractor::GetReferencesLines() const
{
    const QVector<QString> &names = knowledgeBase->GetReferencesNames();
    const int pageCount = GetNumberOfPages();
    if (names.isEmpty() || pageCount < 1)
        return {};

    const QString group = u"("_s + joinEscaped(names) + u")"_s;
    const QRegExp startHeading(u"^\\s*"_s + group, Qt::CaseInsensitive, QRegExp::RegExp);
    const QRegExp endHeading(group + u"\\s*$"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    QRegExp word(uR"(\b[A-Za-z\-]+\b)"_s, Qt::CaseInsensitive, QRegExp::RegExp);

    auto isShort = [this, &word](const QString &text) {
        int words = 0;
        int position = 0;
        while ((position = word.indexIn(text, position)) != -1) {
            if (++words > referencesHeadingMaxWords)
                return false;
            position += qMax(word.matchedLength(), 1);
        }
        return true;
    };

    for (int page = pageCount; page >= 1; --page) {
        const QVector<Line> lines = GetLines(page, -1, true);
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const QString text = lines.at(i).GetText();
            if ((startHeading.indexIn(text) == -1 && endHeading.indexIn(text) == -1)
                || !isShort(text))
                continue;
            QVector<Line> section = lines.mid(i + 1);
            for (int later = page + 1; later <= pageCount; ++later)
                section += GetLines(later, -1, true);
            return section;
        }
    }
    return {};
}

// ---- word lists

QVector<QString> OldMetadataExtractor::GetPatternsForAuthorName() const
{
    return {
        uR"(([A-Z][A-Za-z-]+\s([A-Z](\.|[A-Za-z-]+)\s*)*[A-Z][A-Za-z-]+))"_s,
        uR"((([A-Z]\.\s)+[A-Z][A-Za-z]+))"_s,
        uR"(([A-Z][A-Za-z-]+,\s[A-Z][A-Za-z-]+(\s[A-Z](\.|[A-Za-z-]+))*))"_s,
        uR"(([A-Z][A-Za-z]+,\s([A-Z]\.\s?)+))"_s,
    };
}

QVector<QString> OldMetadataExtractor::GetListOfBadPreffixesForYear() const
{
    return { u"Downloaded"_s, u"Recieved"_s };
}

QVector<QString> OldMetadataExtractor::GetNonKeywordsList() const
{
    return {};
}

QVector<QString> OldMetadataExtractor::GetStopWordListForTitle() const
{
    return {};
}

const QVector<JournalInfo> &OldMetadataExtractor::GetJournals() const
{
    return knowledgeBase->GetJournals();
}

// ---- named extractions

QVector<QString> OldMetadataExtractor::ExtractAuthor2()
{
    const QVector<QString> &skipWords = knowledgeBase->GetAuthorSkipWords();
    StyledAuthorExtractor extractor(GetPatternsForAuthorName(), skipWords);
    return DataFilter::FilterAuthorsNames(
        extractor.Extract(GetLinesForAuthorAndTitle()), skipWords);
}

QVector<QString> OldMetadataExtractor::ExtractAuthor3()
{
    StyledAuthorExtractor3 extractor(GetJournals(), GetPatternsForAuthorName(),
        knowledgeBase->GetAuthorSkipWords(), QVector<QString>());
    extractor.SetCountryNames(knowledgeBase->GetCountriesNames());
    return extractor.Extract(GetLinesForAuthorAndTitle());
}

QVector<QString> OldMetadataExtractor::ExtractTitle()
{
    bool cut = false;
    const QVector<Line> lines = GetLinesUpToAbstract(GetLines(1, authorTitleMaxLines, true), &cut);
    // The second argument is the most source lines a title candidate may span.
    StyledTitleExtractor extractor(GetStopWordListForTitle(), titleMaxFontSizes);
    return FormatConverter::ConvertTitlesToRequiredFormat(extractor.Extract(lines));
}

QVector<QString> OldMetadataExtractor::ExtractPublicationYear()
{
    const QVector<QString> lines = KeptLinesAsText(1);
    const QVector<QString> texts = withoutSheetNumbers(lines);
    const int n = static_cast<int>(texts.size());
    int head = qMin(yearHeadLines, n);
    int tail = qMin(yearTailLines, n);

    int heading = -1;
    const QRegExp abstractHeading = GetAbstractHeadingPattern();
    if (!abstractHeading.isEmpty()) {
        for (int i = 0; i < qMin(yearAbstractSearchLines, n); ++i) {
            if (abstractHeading.indexIn(texts.at(i)) != -1) {
                heading = i;
                break;
            }
        }
    }

    if (heading != -1) {
        int stop = qMin(heading + yearAbstractSpanLines, n);
        for (int i = heading + 1; i < stop; ++i) {
            if (lines.at(i).simplified().isEmpty()) {
                stop = i;
                break;
            }
        }
        if (stop + yearTailLines >= n)
            tail = n - stop;
        if (head > heading)
            head = heading;
    } else if (n <= yearAbstractSearchLines) {
        tail = 0;
    } else if (n <= 2 * yearAbstractSearchLines) {
        tail = n - yearAbstractSearchLines;
    }

    PublicationYearExtractor extractor(GetListOfBadPreffixesForYear());
    const QVector<QString> years
        = extractor.Extract(texts.mid(0, head) + texts.mid(n - tail, tail));
    // Layouts put the publication line anywhere on the first page (below the abstract, in a
    // column's foot): with none at the page's edges, the whole page is read.
    QVector<QString> ordered
        = withPublishedYearsFirst(years.isEmpty() ? extractor.Extract(texts) : years, texts);
    constexpr int edgeLines = 6;
    QString meeting = meetingYear(texts.mid(0, qMin(edgeLines, n)));
    if (meeting.isEmpty() && n > edgeLines)
        meeting = meetingYear(texts.mid(qMax(edgeLines, n - edgeLines)));
    // The year of the paper's own citation in the first page's foot, which names its
    // proceedings with it ("Name (2017): Title. Tagungsband ... 2017."), the page's text
    // leaving the citation out as a reference entry.
    if (meeting.isEmpty()) {
        const QVector<QString> page = GetLinesAsText(1, -1, true);
        PublicationJournalExtractor2::OwnCitationProceedings(
            page.mid(qMax<qsizetype>(0, page.size() - edgeLines)), &meeting);
    }
    // So does a chapter's note of the edited volume it stands in ("In: Editor (ed.), Book, pp.
    // 123-145. Leiden: Brill, 2019."), wherever the reading puts it on the page.
    if (meeting.isEmpty())
        PublicationJournalExtractor2::EditedVolumeName(texts, &meeting);
    // A float that fills the first page puts the note at the second page's foot.
    if (meeting.isEmpty() && GetNumberOfPages() > 1) {
        const QVector<QString> second = KeptLinesAsText(2);
        PublicationJournalExtractor2::EditedVolumeName(
            second.mid(qMax<qsizetype>(0, second.size() - edgeLines)), &meeting);
    }
    // A thesis chapter's note that cites it as published dates it, on the second page too.
    for (int page = 1; page <= std::min(2, GetNumberOfPages()) && meeting.isEmpty(); ++page)
        meeting = publishedNoteYear(publishedNote(page == 1 ? lines : KeptLinesAsText(2)));
    if (!meeting.isEmpty()) {
        ordered.removeAll(meeting);
        ordered.prepend(meeting);
    }
    if (n == 0 || !ordered.isEmpty())
        return ordered;
    // A page of floats that the class set ahead of the title, with no date: the second page
    // holds the front matter, read as the first page's would be.
    if (holdsLittleText(lines, keywordMinLineLength) && GetNumberOfPages() > 1) {
        const QVector<QString> second = KeptLinesAsText(2);
        return withPublishedYearsFirst(extractor.Extract(second), second);
    }
    // A title block that runs over to the second page, the first holding neither an abstract's
    // heading nor the text's first: the date alone on its line below the last names stands
    // among the second page's head lines, above its abstract ("June 13, 2024", "September
    // 2017"). A table set at the page's top stands above the names: its rows of figures alone
    // count as none of the head's lines.
    if (heading == -1 && introductionLine(texts) == -1 && GetNumberOfPages() > 1) {
        static const QRegularExpression dateline(
            u"^(?:\\d{1,2}\\s+)?(?:January|February|March|April|May|June|July|August|September"
            u"|October|November|December)(?:\\s+\\d{1,2},)?\\s+((?:19|20)\\d\\d)$"_s);
        static const QRegularExpression letter(u"\\p{L}"_s);
        const QVector<QString> second = KeptLinesAsText(2);
        for (qsizetype i = 0, counted = 0; i < second.size() && counted < yearHeadLines; ++i) {
            if (second.at(i).contains(letter))
                ++counted;
            if (!abstractHeading.isEmpty() && abstractHeading.indexIn(second.at(i)) != -1)
                break;
            const QString year = dateline.match(second.at(i).trimmed()).captured(1);
            if (!year.isEmpty() && PublicationYearExtractor::IsYearCorrect(year.toInt()))
                return { year };
        }
    }
    // The note of the meeting whose proceedings hold the paper may stand at the second page's
    // foot, below its list ("Proceedings of the ... (SocialNLP 2019), Singapore, November 2,
    // 2019.", a workshop's "..., Uppsala, Sweden, October 1993.").
    if (GetNumberOfPages() > 1) {
        const QVector<QString> cited = GetLinesAsTextForCitation(2);
        const QVector<QString> foot = cited.mid(qMax<qsizetype>(0, cited.size() - edgeLines));
        QString noted = meetingYear(foot, true);
        // So may a series volume's foot, carried over with the title's footnote.
        if (noted.isEmpty())
            noted = seriesVolumeFootYear(foot);
        if (!noted.isEmpty())
            return { noted };
    }
    // A preprint's note of the meeting that took or heard it, with no other date, gives the
    // year: at the first page's head or foot, or at the second page's where a full first page
    // carries the note over.
    {
        QVector<QString> edges = texts.mid(0, qMin(edgeLines, n));
        if (n > edgeLines)
            edges += texts.mid(qMax(edgeLines, n - edgeLines));
        if (GetNumberOfPages() > 1) {
            const QVector<QString> cited = GetLinesAsTextForCitation(2);
            edges += cited.mid(0, qMin<qsizetype>(edgeLines, cited.size()));
            edges += cited.mid(qMax<qsizetype>(0, cited.size() - edgeLines));
        }
        const QString noted = cuedMeetingNoteYear(edges);
        if (!noted.isEmpty())
            return { noted };
    }
    // A title page without a date: the second page's citation line or dateline may give one,
    // or else the manuscript's history or date that opens a line there ("Received by the
    // editor March 12, 1999, and in revised form June 3, 2000.", "Date: 8 January 2023.",
    // "Draft chapter, September 2008.", a transactions' note that the title page's floats
    // pushed over, "Manuscript received April 14, 1992; revised ..."), its latest year.
    const QVector<QString> second = KeptLinesAsText(2);
    const QVector<QString> published = PublicationYearExtractor::PublishedYears(JoinTextLines(second));
    if (!published.isEmpty())
        return published;
    static const QRegularExpression history(
        u"^(?:(?:(?:manuscript\\s+)?received|accepted|draft)\\b|date:\\s)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression year(u"\\b(?:1[89]|20)\\d\\d\\b"_s);
    // A mathematics class runs the foot's notes on after the date, the subject classification's
    // edition among them ("Date: May 1, 1989. 2010 Mathematics Subject Classification. ..."):
    // that year dates nothing of the paper.
    static const QRegularExpression edition(
        u"\\b(?:1[89]|20)\\d\\d\\s+(?:mathematics|ams)\\s+subject\\s+classification"
        u"|\\bMSC\\s?\\(?(?:1[89]|20)\\d\\d\\)?"_s,
        QRegularExpression::CaseInsensitiveOption);
    QVector<QString> received;
    for (const QString &line : second) {
        if (!history.match(line.trimmed()).hasMatch())
            continue;
        QString text = line;
        text.remove(edition);
        for (auto it = year.globalMatch(text); it.hasNext();) {
            const QString found = it.next().captured();
            if (PublicationYearExtractor::IsYearCorrect(found.toInt()) && !received.contains(found))
                received.append(found);
        }
    }
    std::sort(received.begin(), received.end(), std::greater<QString>());
    if (!received.isEmpty())
        return received;
    // A laboratory's preprint that prints no date gives its year in its report's number alone on
    // a line of the first page's head ("CERN-EP-2019-123", "DESY 2004-212", "KEK Preprint
    // 2014-128", a collaboration's name with its digit "HELIX-2-2014-017"), which a grant's
    // number inside a sentence is not.
    static const QRegularExpression reportNumber(
        u"^\\p{Lu}{2,8}(?:-[\\p{Lu}\\d]{1,5})*(?:\\s(?:Preprint|Report))?[-\\s]"
        u"((?:19|20)\\d\\d)-\\d{1,5}$"_s);
    for (const QString &text : texts.mid(0, qMin(edgeLines, n))) {
        const QString year = reportNumber.match(text.trimmed()).captured(1);
        if (!year.isEmpty() && PublicationYearExtractor::IsYearCorrect(year.toInt()))
            return { year };
    }
    return {};
}

// The first page's texts without the lines that print only its sheet's number ("1801", "Page
// 1896 of 1897"), which a year's digits may spell: the second page's head or foot goes on with
// the next number, or the third page's with the one after it where the second is a title page
// that prints none.
QVector<QString> OldMetadataExtractor::withoutSheetNumbers(const QVector<QString> &texts) const
{
    if (GetNumberOfPages() < 2)
        return texts;
    // Each number of a later sheet's edge less its distance from the first sheet.
    QSet<qint64> nextSheets;
    const auto addSheetNumbers = [&](int page) {
        const QVector<QString> later = GetLinesAsText(page, -1, true);
        const QVector<Line> laterLines = GetLines(page, -1, true);
        const qsizetype m = later.size();
        // A head or foot whose row the reading gives as two lines ("doi:10.2218/..." then "A.
        // Name and B. Name | 1891") ends with the number in the line beside its first or last.
        const auto onRowOf = [&](qsizetype i, qsizetype edge) {
            if (laterLines.size() != m)
                return false;
            const QRectF box = laterLines.at(i).box;
            const QRectF edgeBox = laterLines.at(edge).box;
            return !box.isNull() && !edgeBox.isNull() && box.top() < edgeBox.bottom()
                && box.bottom() > edgeBox.top();
        };
        for (qsizetype i = 0; i < m; ++i) {
            if (i >= queryHeadLines && i < m - queryTailLines)
                continue;
            const bool edge = i == 0 || i + 1 == m || (i == 1 && onRowOf(1, 0))
                || (i == m - 2 && onRowOf(i, m - 1));
            const QString number = pageNumberOf(later.at(i), edge);
            if (!number.isEmpty())
                nextSheets.insert(number.toLongLong() - (page - 2));
        }
    };
    addSheetNumbers(2);
    if (GetNumberOfPages() > 2)
        addSheetNumbers(3);
    QVector<QString> kept = texts;
    for (QString &text : kept) {
        const QString number = pageNumberOf(text, false);
        if (!number.isEmpty() && nextSheets.contains(number.toLongLong() + 1))
            text.clear();
    }
    return kept;
}

// The latest year of a page may be a download stamp or a year the body looks ahead to: a year
// printed as the publication's comes first.
QVector<QString> OldMetadataExtractor::withPublishedYearsFirst(
    const QVector<QString> &years, const QVector<QString> &texts) const
{
    QVector<QString> ordered
        = PublicationYearExtractor::PublishedYears(JoinTextLines(WithoutReferenceEntries(texts)));
    if (ordered.isEmpty())
        return years;
    for (const QString &year : years) {
        if (!ordered.contains(year))
            ordered.append(year);
    }
    return ordered;
}

QVector<QString> OldMetadataExtractor::ExtractPublicationJournal()
{
    // The extractor keeps the list by address: the knowledge base's own list outlives it.
    PublicationJournalExtractor2 extractor(GetJournals());
    // A journal line with volume, year or pages can stand anywhere on the first two pages (a
    // foot note, a line under the abstract); without one the page heads and feet are read.
    QVector<QString> printed = extractor.ExtractWithPublicationData(
        GetLinesAsTextForCitation(1) + GetLinesAsTextForCitation(2));
    // So may the first page's foot, its name and its data side by side, which the reading
    // gives apart where the columns' last lines come between them.
    if (const QString foot = FootRowText(1); !foot.isEmpty()) {
        for (const QString &name : extractor.ExtractWithPublicationData({ foot })) {
            if (!printed.contains(name))
                printed.append(name);
        }
    }
    QVector<QString> names = printed;
    const QString cited = citationLineJournal(extractor, printed);
    if (!cited.isEmpty()) {
        names.removeAll(cited);
        names.prepend(cited);
    }
    // A journal the list lacks, printed in the running head with its volume, is the paper's;
    // one the list knows is named as the list names it. Only where no citation line names
    // one: the heads are then not read, nor the third page laid out for them.
    const QString running = cited.isEmpty() ? runningHeadJournal() : QString();
    // A name as the list names it, by its name or an abbreviation; itself when the list lacks it.
    const auto listedAs = [this](const QString &printed) {
        const QString lowered = printed.toLower();
        return std::find_if(GetJournals().cbegin(), GetJournals().cend(),
            [&printed, &lowered](const JournalInfo &info) {
                return info.GetLoweredName() == lowered
                    || info.GetAbbreviations().contains(printed, Qt::CaseInsensitive);
            });
    };
    const auto asListed = [this, &listedAs](const QString &printed) {
        const auto known = listedAs(printed);
        return known == GetJournals().cend() ? printed : known->GetName();
    };
    if (!running.isEmpty() && cited.isEmpty()) {
        const QString name = asListed(running);
        names.removeAll(name);
        names.prepend(name);
    }
    // A name over the volume's line at the head of the first page is the journal's, also one
    // the list lacks; one the list knows is named as the list names it.
    QString overVolume = cited.isEmpty() && running.isEmpty()
        ? PublicationJournalExtractor2::NameOverVolumeLine(GetLinesAsTextForCitation(1))
        : QString();
    // So is the name of a head of name, year and pages ("Journal of ..., 2021, pp. 1-17").
    if (overVolume.isEmpty() && cited.isEmpty() && running.isEmpty())
        overVolume
            = PublicationJournalExtractor2::NameBeforeYearAndPages(GetLinesAsTextForCitation(1));
    // So is a name with its acronym over the issue's line below the title ("Wiener Linguistische
    // Gazette (WLG)" over the publisher's address and "Issue 82 (2017): 1-24").
    if (overVolume.isEmpty() && cited.isEmpty() && running.isEmpty())
        overVolume = PublicationJournalExtractor2::NameWithAcronymOverIssueLine(
            GetLinesAsTextForCitation(1));
    // The acronym before the dash may be a word of the listed name ("BBA - Molecular and Cell
    // Biology of Lipids"): then the head's line is named whole.
    if (!overVolume.isEmpty() && listedAs(overVolume) == GetJournals().cend()) {
        for (const QString &line : GetLinesAsTextForCitation(1)) {
            const QString whole = line.simplified();
            if (whole.size() > overVolume.size() && whole.endsWith(overVolume, Qt::CaseInsensitive)
                && listedAs(whole) != GetJournals().cend()) {
                overVolume = whole;
                break;
            }
        }
    }
    // A head may print the journal's subtitle on odd pages and its name on even ones: a name
    // the list lacks over page 1's volume line gives way to a known one over page 2's.
    if (!overVolume.isEmpty() && listedAs(overVolume) == GetJournals().cend()) {
        const QString second
            = PublicationJournalExtractor2::NameOverVolumeLine(GetLinesAsTextForCitation(2));
        if (!second.isEmpty() && listedAs(second) != GetJournals().cend())
            overVolume = second;
    }
    if (!overVolume.isEmpty()) {
        const QString name = asListed(overVolume);
        names.removeAll(name);
        names.prepend(name);
    }
    // So is the journal of the paper's own "Please cite this article as: ..." note.
    QString citeAs;
    if (cited.isEmpty() && running.isEmpty() && overVolume.isEmpty())
        citeAs = PublicationJournalExtractor2::CiteThisArticleName(
            GetLinesAsTextForCitation(1) + GetLinesAsTextForCitation(2));
    if (!citeAs.isEmpty()) {
        // A known name that holds a comma ("Tropical Diseases, Travel Medicine and Vaccines")
        // reads from the note's last comma on: the page prints it whole with its volume.
        const auto whole
            = std::find_if(printed.cbegin(), printed.cend(), [&citeAs](const QString &name) {
                  return name.size() > citeAs.size() + 2
                      && name.endsWith(u", "_s + citeAs, Qt::CaseInsensitive);
              });
        citeAs = whole == printed.cend() ? asListed(citeAs) : *whole;
        names.removeAll(citeAs);
        names.prepend(citeAs);
    }
    // So is the journal that the first page's foot names as the holder of its copyright ("This
    // journal is \u00a9 Chemical Communications 2019"), the head citing it by an abbreviation
    // that the list may lack.
    if (cited.isEmpty() && running.isEmpty() && overVolume.isEmpty() && citeAs.isEmpty()) {
        citeAs = PublicationJournalExtractor2::CopyrightFootName(GetLinesAsText(1, -1, true));
        if (!citeAs.isEmpty()) {
            citeAs = asListed(citeAs);
            names.removeAll(citeAs);
            names.prepend(citeAs);
        }
    }
    // A journal that stamps its citation on the first page's head or foot ("JHEP05(2020)123")
    // is named by its acronym in the list.
    if (cited.isEmpty() && running.isEmpty() && overVolume.isEmpty() && citeAs.isEmpty()) {
        const QString stamped = stampedJournal();
        if (!stamped.isEmpty()) {
            names.removeAll(stamped);
            names.prepend(stamped);
        }
    }
    // A one-word name the list lacks counts in the first page's head or foot, before a whole
    // citation: volume, year and a page range ("Bernoulli 26(2), 2020, 1234-1260", in the
    // Vancouver form "Stahlbau 2019; 88(3): 612-630"). So does a
    // name of capitals the list knows ("EPL (2017) 153, 689-690", "EPL, 2010, 65(11),
    // 1344-1345", "EPL 106(10) (2017): 385-387"): a cited entry's longer journal elsewhere on
    // the pages is not the paper's.
    if (cited.isEmpty() && running.isEmpty() && overVolume.isEmpty() && citeAs.isEmpty()) {
        static const QRegularExpression oneWord(
            u"^(\\p{Lu}[\\p{Ll}\\-]{3,}|\\p{Lu}{2,6}),?\\s(?:\\d{1,4}\\s?\\(\\d{1,4}\\),\\s?(?:19|20)\\d\\d,?"
            u"|\\d{1,4}\\s\\((?:19|20)\\d\\d\\),?|\\((?:19|20)\\d\\d\\)\\s?\\d{1,4}:"
            u"|\\((?:19|20)\\d\\d\\)\\s?\\d{1,4},|(?:19|20)\\d\\d,\\s?\\d{1,4}\\s?\\(\\d{1,4}\\),"
            u"|\\d{1,4}\\(\\d{1,4}\\)\\s\\((?:19|20)\\d\\d\\):"
            u"|(?:19|20)\\d\\d;\\s?\\d{1,4}(?:\\s?\\(\\d{1,4}\\))?:)"
            u"\\s?[A-Za-z]?\\d{1,6}\\s?[-\\x{2010}-\\x{2013}]\\s?[A-Za-z]?\\d{1,6}\\b"_s);
        static const QRegularExpression notName(
            u"^(?:received|accepted|published|submitted|revised|volume|pages?|issue|number|table"
            u"|figure|section|chapter|draft|version|copyright|preprint)$"_s,
            QRegularExpression::CaseInsensitiveOption);
        constexpr qsizetype edgeLines = 3;
        const QVector<QString> first = GetLinesAsTextForCitation(1);
        QVector<QString> pageNames;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (i >= edgeLines && i < first.size() - edgeLines)
                continue;
            const QRegularExpressionMatch match = oneWord.match(first.at(i).trimmed());
            const bool capitals = match.hasMatch()
                && std::all_of(match.capturedView(1).cbegin(), match.capturedView(1).cend(),
                    [](QChar c) { return c.isUpper(); });
            if (capitals && listedAs(match.captured(1)) == GetJournals().cend())
                continue;
            if (match.hasMatch() && !notName.match(match.captured(1)).hasMatch()) {
                // The word may be the rest of a known name that the page prints whole and a
                // line's end broke before it ("... Foundations and" then "Advances 162 (2010)
                // 414-415"): that name is the journal. So is a known name that the lines read
                // with its data ("Journal of" over "Macromarketing 48 (2016) 336-339" in a
                // margin's note).
                const QString word = match.captured(1);
                if (pageNames.isEmpty())
                    pageNames = printed + extractor.Extract(GetLinesAsTextForJournal());
                const auto longer = std::find_if(
                    pageNames.cbegin(), pageNames.cend(), [&word](const QString &name) {
                        return name.size() > word.size() + 1
                            && name.endsWith(u' ' + word, Qt::CaseInsensitive);
                    });
                QString name = longer == pageNames.cend() ? word : *longer;
                // A head may abbreviate a known name in lower case after its first letter
                // ("Nanoethics 2019; 9(1): 612-630"): the journal keeps its own capitals.
                if (longer == pageNames.cend() && !capitals) {
                    const auto known = listedAs(word);
                    if (known != GetJournals().cend() && known->GetLoweredName() == word.toLower())
                        name = known->GetName();
                }
                names.removeAll(name);
                names.prepend(name);
                break;
            }
        }
    }
    // A paper of proceedings names them in the head or foot of its first page; a journal named
    // inside that name ("... Conference on Machine Learning") is a part of it.
    if (cited.isEmpty() && running.isEmpty() && overVolume.isEmpty() && citeAs.isEmpty()) {
        // A foot may hold a copyright line, a licence and an address below the name.
        constexpr qsizetype edgeLines = 6;
        const QVector<QString> first = GetLinesAsTextForCitation(1);
        const qsizetype head = qMin<qsizetype>(edgeLines, first.size());
        const qsizetype tail = qMin<qsizetype>(edgeLines, first.size() - head);
        QVector<QString> stamp = first.mid(0, head);
        QString proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
        if (proceedings.isEmpty()) {
            stamp = first.mid(first.size() - tail, tail);
            proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
        }
        // A stamp that opens with the meeting's year ("2021 IEEE International Conference on
        // ... | 978-..."), which the reading of columns may put anywhere in the page's text.
        static const QRegularExpression year(u"^(?:19|20)\\d\\d\\s"_s);
        // So may a conference's head that gives the meeting's name before its dates.
        static const QRegularExpression dates(
            u"\\b(?:January|February|March|April|May|June|July|August|September|October"
            u"|November|December)\\s+\\d{1,2}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,2})?,\\s+"
            u"(?:19|20)\\d\\d$"_s);
        for (qsizetype i = head; i < first.size() - tail && proceedings.isEmpty(); ++i) {
            if (year.match(first.at(i)).hasMatch() || dates.match(first.at(i)).hasMatch()) {
                stamp = { first.at(i) };
                proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
            }
        }
        // The paper's own citation in a footnote of the first page's column ("In Proceedings
        // of the ... (FMAS 2019), Istanbul, Turkey, June 2019, pages 1407-1408."), which the
        // reading of columns puts amid the page's text: a note that opens its line with the
        // name, maybe after "In:", and ends with the paper's pages or the meeting's month and
        // year ("..., Reykjavik, Iceland, March 2016.", the joined lines maybe giving no blank
        // after the comma), the meeting's days between them ("November 20-28, 1988."). A
        // series volume's foot names the editors and the meeting's short name first and ends
        // with the pages and the year ("Lind et al. (Eds.): FMC 1998, Proceedings of ..., LNCS
        // 11250, pp. 1142-1144, 1998.").
        static const QRegularExpression ownNote(
            u"^(?:[^()]{1,80}\\s\\((?:Eds?|eds?)\\.\\):\\s+(?:\\p{Lu}[\\p{Lu}\\d&\\-/]*\\s?"
            u"['\\x{2019}]?(?:19|20)?\\d\\d,\\s+)?)?"
            u"(?:Published\\s+|Appeared\\s+)?(?:[Ii]n:?\\s+)?Proceedings\\s+of\\b"_s);
        static const QRegularExpression pagesGiven(
            u"(?:\\b(?:pages|pp\\.)\\s?\\d{1,5}\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,5}"
            u"(?:,\\s(?:19|20)\\d\\d)?\\.?"
            u"|,\\s?(?:January|February|March|April|May|June|July|August|September|October"
            u"|November|December)\\s(?:\\d{1,2}(?:\\s?[-\\x{2010}-\\x{2013}]\\s?\\d{1,2})?,\\s)?"
            u"(?:19|20)\\d\\d\\.)$"_s);
        // A word that a line's end broke ("Septem-" then "ber 1993.") is whole again; a
        // compound's hyphen before a capital ("Human-" then "Computer") stays.
        const auto noteText = [](const QVector<QString> &note) {
            QString text;
            for (const QString &line : note) {
                const QString trimmed = line.trimmed();
                const bool broken = text.size() > 1 && text.back() == u'-'
                    && text.at(text.size() - 2).isLetter() && !trimmed.isEmpty();
                if (broken && trimmed.front().isLower())
                    text.chop(1);
                else if (!text.isEmpty() && !(broken && trimmed.front().isUpper()))
                    text += u' ';
                text += trimmed;
            }
            return text.simplified();
        };
        // A long meeting's name with its place and month fills four lines of a column.
        constexpr qsizetype noteLines = 4;
        // A workshop's note may go on after its date with the authors' copyright and licence
        // ("..., June 3, 2019. Copyright \u00a9 2019 for this paper by its authors. Use ..."):
        // the date ends the note there.
        static const QRegularExpression copyrightAfter(u"\\.\\s+Copyright\\s+\\x{00A9}"_s);
        const auto dateEnded = [](const QString &text) {
            const qsizetype copyright = text.indexOf(copyrightAfter);
            return pagesGiven.match(copyright < 0 ? text : text.left(copyright + 1)).hasMatch();
        };
        const auto ownNoteIn = [&](const QVector<QString> &lines, qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to && proceedings.isEmpty(); ++i) {
                if (!ownNote.match(lines.at(i).trimmed()).hasMatch())
                    continue;
                for (qsizetype end = i + 1; end <= qMin(i + noteLines, lines.size()); ++end) {
                    const QVector<QString> note = lines.mid(i, end - i);
                    if (!dateEnded(noteText(note)))
                        continue;
                    stamp = note;
                    proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
                    break;
                }
            }
        };
        ownNoteIn(first, head, first.size() - tail);
        // A float that fills the first page's column puts the note at the second page's foot.
        if (proceedings.isEmpty()) {
            const QVector<QString> second = GetLinesAsTextForCitation(2);
            ownNoteIn(second, qMax<qsizetype>(0, second.size() - edgeLines), second.size());
        }
        // A preprint's note of the meeting that took it ("Published at the Conference on ...
        // 2012"), a footnote of the title that a full first page carries over to the second
        // page's foot: only a line that opens with the cue counts there, as the entries of a
        // reference list above it name meetings too.
        static const QRegularExpression cuedNote(
            u"^(?:Accepted|Published|Appeared|To\\s+appear)\\s+(?:at|in)\\s"_s);
        if (proceedings.isEmpty() && GetNumberOfPages() > 1) {
            const QVector<QString> second = GetLinesAsTextForCitation(2);
            for (qsizetype i = qMax<qsizetype>(0, second.size() - edgeLines);
                 i < second.size() && proceedings.isEmpty(); ++i) {
                if (!cuedNote.match(second.at(i).trimmed()).hasMatch())
                    continue;
                stamp = { second.at(i) };
                proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
            }
        }
        // A title block that fills the first page, which then holds neither an abstract's
        // heading nor the text's first, carries the head's line of the meeting with its short
        // name and year ("Workshop on ... (WRML 2021)") to the second page's head.
        const QRegExp abstractHeading = GetAbstractHeadingPattern();
        const bool frontMatterOnly = introductionLine(first) == -1
            && std::none_of(first.cbegin(), first.cend(), [&abstractHeading](const QString &text) {
                   return !abstractHeading.isEmpty() && abstractHeading.indexIn(text) != -1;
               });
        if (proceedings.isEmpty() && frontMatterOnly && GetNumberOfPages() > 1) {
            constexpr qsizetype headLines = 2;
            const QVector<QString> second = GetLinesAsTextForCitation(2);
            for (qsizetype i = 0; i < qMin(headLines, second.size()) && proceedings.isEmpty();
                 ++i) {
                stamp = { second.at(i) };
                proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
            }
        }
        // A chapter's own note on its first page names the edited volume it stands in ("In:
        // Editor (ed.), Book, pp. 123-145."), wherever the reading puts the note.
        // A float that fills the first page puts it at the second page's foot.
        if (proceedings.isEmpty()) {
            proceedings = PublicationJournalExtractor2::EditedVolumeName(first);
            if (proceedings.isEmpty() && GetNumberOfPages() > 1) {
                const QVector<QString> second = GetLinesAsTextForCitation(2);
                proceedings = PublicationJournalExtractor2::EditedVolumeName(
                    second.mid(qMax<qsizetype>(0, second.size() - edgeLines)));
            }
            if (!proceedings.isEmpty())
                stamp = { proceedings };
        }
        // The paper's own citation that a class prints in the first page's foot ("Name (2017):
        // Title. Tagungsband ... 2017. Publisher."), which the page's text leaves out as a
        // reference entry.
        if (proceedings.isEmpty()) {
            const QVector<QString> page = GetLinesAsText(1, -1, true);
            stamp = page.mid(qMax<qsizetype>(0, page.size() - edgeLines));
            proceedings = PublicationJournalExtractor2::OwnCitationProceedings(stamp);
        }
        // The paper's own citation in its format's reference block ("... In Proceedings of the
        // ACM Conference on ... . ACM, New York, NY, USA, 3 pages."), which counts the paper's
        // pages where a cited work gives their range; the name ends with its sentence. Set as
        // an entry by author and year, the block may read as one of a list, or stand on the
        // second page behind the first page's floats.
        static const QRegularExpression ownCount(u"\\b\\d{1,4}\\s+pages\\b"_s);
        static const QRegularExpression sentenceEnd(u"\\.\\s"_s);
        constexpr qsizetype citationLines = 3;
        const QVector<QString> pages = GetLinesAsText(1, -1, true) + GetLinesAsText(2, -1, true);
        for (qsizetype i = 0; i < pages.size() && proceedings.isEmpty(); ++i) {
            // The line may end after "Proceedings", the next one opening with "of the ACM".
            const bool brokenAtOf = pages.at(i).trimmed().endsWith(u" Proceedings"_s)
                && i + 1 < pages.size() && pages.at(i + 1).trimmed().startsWith(u"of "_s);
            if (!brokenAtOf && !pages.at(i).contains(u"Proceedings of"_s))
                continue;
            // The name may be broken at a line's end ("ACM Inter-" then "national"), the
            // sentence's full stop end its line.
            const QString citation
                = noteText(pages.mid(i, brokenAtOf ? citationLines + 1 : citationLines));
            const qsizetype start = citation.indexOf(u"Proceedings of"_s);
            const qsizetype end = citation.indexOf(sentenceEnd, start);
            if (end < 0 || !ownCount.match(citation, end).hasMatch())
                continue;
            stamp = { citation.mid(start, end - start) };
            proceedings = PublicationJournalExtractor2::ProceedingsName(stamp);
        }
        // A journal named in the stamp with its volume is the series the proceedings appear in
        // ("..., Vienna, Austria, PMLR 119, 2020"), not the paper's journal.
        const QVector<QString> series = proceedings.isEmpty()
            ? QVector<QString>()
            : extractor.ExtractWithPublicationData(stamp);
        const bool holdsPrinted = std::all_of(
            printed.cbegin(), printed.cend(), [&proceedings, &series](const QString &journal) {
                return proceedings.contains(journal, Qt::CaseInsensitive)
                    || series.contains(journal);
            });
        if (!proceedings.isEmpty() && holdsPrinted) {
            names.removeAll(proceedings);
            names.prepend(proceedings);
        }
    }
    for (const QString &name : extractor.Extract(GetLinesAsTextForJournal())) {
        if (!names.contains(name))
            names.append(name);
    }
    if (names.isEmpty()) {
        const QString name = smallCapitalsJournal();
        if (!name.isEmpty())
            names.append(name);
    }
    // A banner's name run into the citation that repeats it, the line's width leaving no blank
    // between them ("Journal of ThingsJournal of Things, Volume 12, ..."), names it once.
    for (QString &name : names) {
        const qsizetype half = name.size() / 2;
        if (half > 1 && name.size() % 2 == 0
            && QStringView(name).left(half) == QStringView(name).mid(half))
            name.truncate(half);
    }
    names.removeDuplicates();
    return FormatConverter::ConvertPublicationJournalsToRequiredFormat(names);
}

// The name of a running head or foot with its volume or year that two of the first pages print
// (see PublicationJournalExtractor2::RunningHeadName); empty when there is none.
QString OldMetadataExtractor::runningHeadJournal() const
{
    constexpr qsizetype edgeLines = 3;
    // A foot that the text puts among the last lines of a reference list or a figure counts
    // when another page prints the same line.
    constexpr qsizetype repeatedLines = 12;
    // The pages that the journal extractors lay out anyway.
    const int pages = qMin(GetNumberOfPages(), 3);
    struct EdgeLine
    {
        int page;
        QString text;
        bool atEdge;
    };
    QVector<EdgeLine> lines;
    QHash<QString, QSet<int>> pagesOfLine;
    for (int page = 1; page <= pages; ++page) {
        const QVector<QString> texts = GetLinesAsText(page, -1, true);
        const qsizetype n = texts.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i >= repeatedLines && i < n - repeatedLines)
                continue;
            const QString text = texts.at(i).simplified();
            lines.append({ page, text, i < edgeLines || i >= n - edgeLines });
            pagesOfLine[text].insert(page);
        }
    }
    QHash<QString, QSet<int>> pagesOf;
    for (const EdgeLine &line : std::as_const(lines)) {
        if (!line.atEdge && pagesOfLine.value(line.text).size() < 2)
            continue;
        const QString name = PublicationJournalExtractor2::RunningHeadName(line.text);
        if (!name.isEmpty())
            pagesOf[name].insert(line.page);
    }
    // Of two names on as many pages, the first in sort order, so that the choice never
    // depends on the order of the hash.
    QString found;
    qsizetype most = 1;
    for (auto it = pagesOf.cbegin(); it != pagesOf.cend(); ++it) {
        const qsizetype count = it.value().size();
        if (count > most || (count == most && !found.isEmpty() && it.key() < found)) {
            most = count;
            found = it.key();
        }
    }
    return found;
}

// A running head or foot set in small capitals reads in small letters ("philosophers’
// imprint"): on a page after the first, a line near its head or foot that is a known journal's
// name of more words than one, and nothing else, names the journal. Keywords may be listed one
// a line in small letters too: a line beside another such line is one of them; the first page
// is not read. Empty when there is none.
QString OldMetadataExtractor::smallCapitalsJournal() const
{
    const auto inSmallLetters = [](const QString &text) {
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); });
    };
    // A few words of letters alone, as a keyword is.
    static const QRegularExpression fewWords(
        u"^[\\p{Ll}\\p{M}'\u2019\\-]+(?: [\\p{Ll}\\p{M}'\u2019\\-]+){0,3}$"_s);
    const int pages = qMin(GetNumberOfPages(), 3);
    for (int page = 2; page <= pages; ++page) {
        const QVector<QString> texts = GetLinesAsTextForCitation(page);
        const qsizetype n = texts.size();
        const auto keywordLike = [&](qsizetype j) {
            return j >= 0 && j < n && fewWords.match(texts.at(j).simplified()).hasMatch();
        };
        for (qsizetype i = 0; i < n; ++i) {
            if (i >= journalSecondPageLines && i < n - journalSecondPageLines)
                continue;
            QString text = texts.at(i).simplified();
            // A list broken after its comma ("Keywords: ..., remote sensing," then "signal
            // processing") goes on in the line below.
            const bool listGoesOn = i > 0 && texts.at(i - 1).trimmed().endsWith(u',');
            if (!text.contains(u' ') || !inSmallLetters(text) || keywordLike(i - 1)
                || keywordLike(i + 1) || listGoesOn)
                continue;
            text.replace(u'\u2019', u'\'');
            const JournalIndex &index = journalIndex(GetJournals());
            if (const auto found = index.firstByLoweredName.constFind(text);
                found != index.firstByLoweredName.cend())
                return GetJournals().at(*found).GetName();
        }
    }
    return {};
}

// The known journal whose acronym the first page's head or foot stamps with its citation
// ("JHEP05(2020)123"); empty when there is none. Physics publishers stamp their journals so:
// a journal of another field that shares the acronym ("JCAP", a journal of medicine) is not
// the one stamped.
QString OldMetadataExtractor::stampedJournal() const
{
    const auto ofPhysics = [](const JournalInfo &info) {
        return info.GetDiscipline().isEmpty() || info.GetDiscipline() == u"Physics"
            || info.GetDiscipline() == u"Astronomy";
    };
    constexpr qsizetype edgeLines = 3;
    const QVector<QString> first = GetLinesAsText(1, -1, true);
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (i >= edgeLines && i < first.size() - edgeLines)
            continue;
        const QString acronym = PublicationJournalExtractor2::CitationStampAcronym(first.at(i));
        if (acronym.isEmpty())
            continue;
        for (const JournalInfo &info : GetJournals()) {
            if (info.GetAbbreviations().contains(acronym) && ofPhysics(info))
                return info.GetName();
        }
    }
    return {};
}

// The journal that opens the first page's citation line. A known journal named there whole
// is given by its name in the list. A one-word name ("Mathematics") met as the end of a longer
// name ("Annals of Mathematics") is part of a journal the list lacks: the printed name is given.
// Empty when no citation line opens with a name, when the known journal in it is named by
// more words than the name before it (the words before a name are then authors or a head), or
// when the name ends a known journal's name printed with its volume or year.
QString OldMetadataExtractor::citationLineJournal(
    PublicationJournalExtractor2 &extractor, const QVector<QString> &printed) const
{
    const QVector<QString> lines = GetLinesAsTextForCitation(1);
    const QVector<QString> opening = PublicationJournalExtractor2::CitationLineNames(lines);
    if (opening.isEmpty())
        return {};
    const QString name = opening.first();
    const QString lowered = name.toLower();
    // A known name broken over two lines, "Learning and" "Individual Differences 12 (2019)":
    // the line opens with its second part. So does a known abbreviation of a name the page
    // prints ("Cancer" then "Chemother Pharmacol 16(11): 328").
    for (const QString &journal : printed) {
        if (journal.size() > name.size() && journal.toLower().endsWith(lowered))
            return {};
    }
    const JournalIndex &index = journalIndex(GetJournals());
    for (const QString &journal : printed) {
        for (const qsizetype at : index.byName.value(journal)) {
            const JournalInfo &info = GetJournals().at(at);
            for (const QString &abbreviation : info.GetAbbreviations()) {
                if (abbreviation.size() > name.size()
                    && abbreviation.toLower().endsWith(u' ' + lowered))
                    return {};
            }
        }
    }
    // A narrow margin's citation may break a known name after its first words, the line above
    // ending the cited title with a full stop ("... Using Causal Segmentation. Australasian
    // Plant" then "Dis. Notes 88(9): 769\u2013770."): those words and the line's name are the
    // known name or one of its abbreviations, whole. The words may be abbreviations with full
    // stops of their own ("... wind turbines. J. of Cardiovasc." then "Trans. Res. 124(12)").
    const auto isKnownAs = [&](const QString &journal, const QString &whole) {
        for (const qsizetype at : index.byName.value(journal)) {
            const JournalInfo &info = GetJournals().at(at);
            if (info.GetLoweredName() == whole.toLower() || info.GetAbbreviations().contains(whole))
                return true;
        }
        return false;
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).trimmed().startsWith(name))
            continue;
        const QString above = lines.at(i - 1).simplified();
        const qsizetype stop = above.lastIndexOf(u". "_s);
        if (stop < 0)
            break;
        const QStringList words = above.split(u' ');
        constexpr qsizetype mostWordsAbove = 4;
        for (qsizetype n = std::min(mostWordsAbove, words.size()); n >= 1; --n) {
            const QString whole = words.mid(words.size() - n).join(u' ') + u' ' + name;
            for (const QString &journal :
                extractor.ExtractWithPublicationData({ whole + u" 1 (2000)"_s })) {
                if (isKnownAs(journal, whole))
                    return journal;
            }
        }
        break;
    }
    // The name stands before its volume and year: given them, a one-word name inside it counts.
    const QVector<QString> known = extractor.ExtractWithPublicationData({ name + u" 1 (2000)"_s });
    for (const QString &journal : known) {
        for (const qsizetype at : index.byName.value(journal)) {
            const JournalInfo &info = GetJournals().at(at);
            // Printed with or without the accents the list gives.
            if (PublicationJournalExtractor2::WithoutAccents(info.GetLoweredName())
                    == PublicationJournalExtractor2::WithoutAccents(lowered)
                || info.GetAbbreviations().contains(name))
                return journal;
            // A known name that is the subject of the printed one ("IEEE Transactions on"
            // "Artificial Intelligence") is part of a journal the list lacks.
            static const QRegularExpression subjectOf(u"\\s(?:of|on|in|for)\\s$"_s);
            if (lowered.endsWith(info.GetLoweredName())
                && subjectOf.match(lowered.left(lowered.size() - info.GetLoweredName().size()))
                       .hasMatch())
                return name;
            if (journal.contains(u' '))
                return {};
        }
    }
    return name;
}

QVector<QString> OldMetadataExtractor::ExtractPublicationJournal3()
{
    PublicationJournalExtractor3 extractor(knowledgeBase->GetVolumeNames(),
        knowledgeBase->GetPagesNames(), GetJournals(), GetPageDatas());
    QVector<Line> edges;
    for (int page = 1; page <= 3; ++page) {
        const QVector<Line> lines = GetLines(page, -1, true);
        const qsizetype n = lines.size();
        for (qsizetype i = 0; i < n; ++i) {
            const bool heading = (i > 0 && isSectionNumber(lines.at(i - 1).GetText()))
                || (lines.at(i).words.size() == 1
                    && (i >= journalFirstPageHeadLines
                        || (page > 1 && headingInPageHead(page, lines.at(i).GetText().trimmed()))));
            if ((i < journalFirstPageHeadLines || i >= n - journalFirstPageTailLines) && !heading)
                edges.append(lines.at(i));
        }
    }
    extractor.SetPageEdgeLines(edges);
    // A one-word heading after its section's number ("2" above "Methods") names no journal.
    QVector<Line> lines = GetLinesForJournal();
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        if (isSectionNumber(lines.at(i - 1).GetText()) && lines.at(i).words.size() == 1)
            lines.remove(i);
    }
    // A country alone on its line ends an address broken over lines ("Hokkaido University,
    // Sapporo," then "Japan"), whatever journal the list knows by that word.
    QVector<QString> found = extractor.Extract(lines);
    const QVector<QString> &countries = knowledgeBase->GetCountriesNames();
    for (QString &name : found) {
        if (!name.contains(u' ')
            && std::any_of(countries.cbegin(), countries.cend(), [&name](const QString &country) {
                   return country.compare(name, Qt::CaseInsensitive) == 0;
               }))
            name.clear();
    }
    return found;
}

QVector<QString> OldMetadataExtractor::ExtractVolumeNumber()
{
    // A volume of zeros is a preprint class's placeholder ("MNRAS 000, 1-12 (2020)"): its
    // citation line names no volume.
    static const QRegularExpression zeros(u"^0+$"_s);
    const auto printed = [](const QVector<QString> &volumes) {
        return !volumes.isEmpty() && zeros.match(volumes.first()).hasMatch() ? QVector<QString>()
                                                                              : volumes;
    };
    VolumeNumberExtractor extractor(knowledgeBase->GetVolumeNames());
    const QVector<QString> volumes = printed(extractor.Extract(GetQueryListForVN()));
    if (!volumes.isEmpty())
        return volumes;
    // The citation line may stand anywhere on the first page; there only the unambiguous forms
    // count, as body text has many a number before a parenthesis.
    VolumeNumberExtractor strict(knowledgeBase->GetVolumeNames(), true);
    const QVector<QString> cited = printed(strict.Extract(GetLinesAsTextForCitation(1)));
    if (!cited.isEmpty())
        return cited;
    // Layouts with a title page print the citation line on page 2.
    return printed(strict.Extract(GetLinesAsTextForCitation(2)));
}

QVector<QString> OldMetadataExtractor::ExtractIssueNumber()
{
    IssueNumberExtractor extractor(knowledgeBase->GetIssueNames());
    // "Article No. 12" numbers the article, not the issue.
    static const QRegularExpression articleNumber(
        u"\\b(?:article|art\\.|paper)\\s?(?:no\\.?|number|nr\\.?)\\s?(?=[A-Za-z]?\\d)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Nor are the parts of a DOI or address ("10.1002/1234-5678(2003)53:1553").
    static const QRegularExpression identifier(u"\\b10\\.\\d{3,9}/\\S+|\\b(https?://|www\\.)\\S+"_s,
        QRegularExpression::CaseInsensitiveOption);
    QVector<QString> query = GetQueryListForVN();
    for (QString &line : query)
        line.replace(articleNumber, u"Article "_s).replace(identifier, u" "_s);
    QVector<QString> issues = extractor.Extract(query);
    // A month and year names the issue only right after the volume ("Vol. 12, March 2004");
    // elsewhere it dates the paper: a preprint's "June 2010", a note broken over lines, the
    // month after an article number, the page's foot. Such a date does not keep the citation's
    // issue below from being looked for.
    static const QRegularExpression monthYear(
        u"^(?:January|February|March|April|May|June|July|August|September|October|November|"
        u"December)\\s\\d{4}$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString queryText = QStringList(query.cbegin(), query.cend()).join(u' ').simplified();
    // Of the knowledge base's words: compiled again only when they change.
    const QString afterVolumePattern = u"\\b(?:"_s
        + joinEscaped(knowledgeBase->GetVolumeNames()).replace(u"\\."_s, u"\\.?"_s)
        + u")\\s?\\d{1,4},?\\s$"_s;
    thread_local QRegularExpression afterVolume;
    if (afterVolume.pattern() != afterVolumePattern)
        afterVolume = QRegularExpression(
            afterVolumePattern, QRegularExpression::CaseInsensitiveOption);
    issues.removeIf([&](const QString &issue) {
        if (!monthYear.match(issue).hasMatch())
            return false;
        for (qsizetype at = queryText.indexOf(issue); at >= 0;
             at = queryText.indexOf(issue, at + 1)) {
            if (!knowledgeBase->GetVolumeNames().isEmpty()
                && afterVolume.match(queryText.left(at).right(24)).hasMatch())
                return false;
        }
        return true;
    });
    // The citation line may stand anywhere on the first page ("PLoS ONE 15(6): e0234567" below
    // the abstract); there only the issue between a volume and its pages counts, maybe the year
    // between them ("86(10) (1988): 2165"). The joined lines give a volume that opens a line
    // right after an abbreviation's full stop ("Equ. Appl." then "96(8): 11"); a full stop or a
    // comma after a digit makes the number a decimal's or a list's.
    if (issues.isEmpty()) {
        static const QRegularExpression cited(
            u"(?<!\\d)(?<!\\d[.,])\\d{1,4}\\s?\\((\\d{1,4}(?:[-\u2013]\\d{1,4})?|S\\d{1,2})\\)"
            u"\\s?(?:\\((?:1[89]|20)\\d\\d\\)\\s?)?:\\s?[A-Za-z]?\\d"_s);
        // Or after the year, before the pages and a comma: "Biochimie, 1988, 13(12), 1941-1942".
        static const QRegularExpression afterYear(
            u"\\b(?:1[89]|20)\\d\\d,\\s?\\d{1,4}\\s?\\((\\d{1,4}(?:[-\u2013]\\d{1,4})?)\\),"
            u"\\s?[A-Za-z]?\\d"_s);
        // Or after the volume, before the pages' marker: "96(5), p. 2132-2135".
        static const QRegularExpression beforePages(
            u"(?<![\\d.,])\\d{1,4}\\s?\\((\\d{1,4}(?:[-\u2013]\\d{1,4})?)\\),\\s?pp?\\.\\s?\\d"_s);
        // Or of a journal numbered by its issues alone, with the year and the pages: "Issue 82
        // (2017): 1-24".
        static const QRegularExpression issueAlone(
            u"\\b(?:Issue|No\\.)\\s?(\\d{1,4})\\s?\\((?:1[89]|20)\\d\\d\\)\\s?[:,]\\s?(?:pp?\\.\\s?)?"
            u"[A-Za-z]?\\d"_s);
        // A year in the parentheses dates the volume ("AB 108 (1990), p. 323-335").
        static const QRegularExpression year(u"^(?:1[89]|20)\\d\\d$"_s);
        // Layouts with a title page print the citation line on page 2, as for the volume.
        for (int page = 1; page <= 2 && issues.isEmpty(); ++page) {
            const QString text = JoinTextLines(GetLinesAsTextForCitation(page));
            const auto firstIssue = [&text](const QRegularExpression &pattern) {
                for (auto it = pattern.globalMatch(text, 0, QRegularExpression::NormalMatch,
                         CheckedSubjects::matchOptions(text));
                     it.hasNext();) {
                    const QString issue = it.next().captured(1);
                    if (!year.match(issue).hasMatch())
                        return issue;
                }
                return QString();
            };
            QString issue = firstIssue(cited);
            if (issue.isEmpty())
                issue = firstIssue(afterYear);
            if (issue.isEmpty())
                issue = firstIssue(beforePages);
            if (issue.isEmpty())
                issue = firstIssue(issueAlone);
            // A thesis chapter's note that cites it as published gives the issue with a comma
            // before the pages, as body text and cited entries print numbers too.
            if (issue.isEmpty())
                issue = publishedNoteIssue(publishedNote(GetLinesAsTextForCitation(page)));
            if (!issue.isEmpty())
                issues.append(issue);
        }
    }
    // So does an issue named by its marker right after the volume and its own ("Volume 95,
    // Number 6", "Vol. 103, No. 7", "Volume 29 (2008), No. 3"): a margin column's citation, a
    // foot broken over two lines ("Volume 94 \u00b7 Issue" then "2"), a word to a line, which
    // the joined lines give without a blank after a comma ("169,Number 3"). Layouts with a title
    // page, and those whose first page's foot the reading gives inside an entry of the list, print
    // it on page 2 too.
    if (issues.isEmpty() && !knowledgeBase->GetVolumeNames().isEmpty()
        && !knowledgeBase->GetIssueNames().isEmpty()) {
        const auto markers = [](const QVector<QString> &names) {
            return joinEscaped(names).replace(u"\\."_s, u"\\.?"_s);
        };
        // Of the knowledge base's words: compiled again only when they change.
        const QString markedPattern = u"\\b(?:"_s + markers(knowledgeBase->GetVolumeNames())
            + u")\\s?\\d{1,4}(?:\\s?\\((?:1[89]|20)\\d\\d\\))?(?:\\s?[,;:|\u00b7]\\s?|\\s)(?:"_s
            + markers(knowledgeBase->GetIssueNames())
            + u")\\s?(\\d{1,4}(?:\\s?[-\u2013/]\\s?\\d{1,4})?)\\b"_s;
        thread_local QRegularExpression marked;
        if (marked.pattern() != markedPattern)
            marked = QRegularExpression(markedPattern, QRegularExpression::CaseInsensitiveOption);
        for (int page = 1; page <= 2 && issues.isEmpty(); ++page) {
            // A marker that a line's end broke at its hyphen ("... \u00b7 Vol-" then "ume 59
            // \u00b7 Issue 12") is whole again.
            QVector<QString> lines = withoutDateLines(GetLinesAsTextForCitation(page));
            for (qsizetype l = lines.size() - 1; l > 0; --l) {
                const QString &above = lines.at(l - 1);
                const QString rest = lines.at(l).trimmed();
                if (above.size() > 1 && above.back() == u'-'
                    && above.at(above.size() - 2).isLetter() && !rest.isEmpty()
                    && rest.front().isLower()) {
                    const QString whole = above.chopped(1) + rest;
                    lines[l - 1] = whole;
                    lines.removeAt(l);
                }
            }
            const QRegularExpressionMatch match = marked.match(JoinTextLines(lines));
            if (match.hasMatch())
                issues.append(match.captured(1));
        }
    }
    return FormatConverter::ConvertIssueNumbersToRequiredFormat(issues);
}

QVector<QString> OldMetadataExtractor::ExtractPageNumbers()
{
    const int pageCount = GetNumberOfPages();
    // The file is often an excerpt of an issue: 101-117 printed on a three-page file is normal.
    const int maxSpan = qMax(pageCount, pageRangeMaxSpan);
    PageNumbersExtractor extractor(knowledgeBase->GetPagesNames(), maxSpan);
    // A line that holds nothing but a range is the citation line's pages, set apart by the
    // layout; such a line outranks a range met after a comma.
    QVector<QString> candidates = rangeLines(maxSpan);
    if (candidates.isEmpty()) {
        // Cleaned before the head and the foot are cut from it: a reviewed book's entry may go
        // on past the head's lines.
        const QVector<QString> query = withoutOtherRanges(
            withoutDateLines(withoutTitleSpans(GetLinesAsTextForCitation(1))));
        candidates = extractor.Extract(queryHeadLines + queryTailLines >= query.size()
                ? query
                : query.mid(0, queryHeadLines) + query.mid(query.size() - queryTailLines));
    }
    if (candidates.isEmpty()) {
        PageNumbersExtractor cited(knowledgeBase->GetPagesNames(), maxSpan, true);
        candidates = cited.Extract(withoutOtherRanges(GetLinesAsTextForCitation(1)));
        if (candidates.isEmpty() && pageCount > 2) {
            candidates = cited.Extract(withoutOtherRanges(GetLinesAsTextForCitation(2)));
        }
    }
    // The file mostly holds the whole article: a cited range as long as the file outranks a
    // range of another length, such as a running head's that starts on the second page.
    if (!candidates.isEmpty() && pageCount > 1 && !spansPages(candidates.first(), pageCount)) {
        PageNumbersExtractor cited(knowledgeBase->GetPagesNames(), maxSpan, true);
        const QVector<QString> ranges
            = cited.Extract(withoutOtherRanges(GetLinesAsTextForCitation(1)));
        const auto whole = std::find_if(ranges.cbegin(), ranges.cend(),
            [pageCount](const QString &range) { return spansPages(range, pageCount); });
        if (whole != ranges.cend())
            candidates.prepend(*whole);
    }
    // An article numbered instead of paged prints no range: its number is its pages, not the
    // 1 to n printed on its pages, also where the citation gives those ("article no. 12,
    // 1-10").
    static const QRegularExpression fromOne(u"^0*1\\D"_s);
    static const QRegularExpression numbered(
        u"\\b(?:article|art\\.)\\s?(?:no\\.?|number|nr\\.?)\\s?[:#]?\\s?([A-Za-z]?\\d{1,9})\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Pages after a volume of zeros are a preprint class's placeholders too.
    static const QRegularExpression afterZeros(
        u"\\b0+,\\s?0*1\\s?[-\u2010-\u2013\u2212]\\s?\\d+\\b"_s);
    if (!candidates.isEmpty() && fromOne.match(candidates.first()).hasMatch()
        && afterZeros.match(JoinTextLines(GetQueryListForVN())).hasMatch())
        candidates.clear();
    // The range that the sheets print as their page numbers, as a journal's pages run.
    const auto printedSheets = [&]() -> QVector<QString> {
        QVector<QString> pageTexts;
        pageTexts.reserve(pageCount);
        for (int page = 1; page <= pageCount; ++page) {
            QString text;
            // The first pages, read whole anyway, lose their reference entries first.
            QVector<QString> edges;
            if (page <= 2) {
                // A section's number above its heading ("2" above "Method") may end the kept
                // lines once a reference list below it is left out: it numbers no page. The
                // page's own number stands among its head lines or ends the page.
                QVector<QString> kept = GetLinesAsTextForCitation(page);
                // A running head or foot that the next or the last page prints alike
                // ("TUGboat, Volume 29 (2008), No. 3 \u2014 Proceedings of ...") numbers no page:
                // it keeps no page's number from the page's edge.
                if (pageCount > 1) {
                    QSet<QString> alike;
                    for (const QString &line : GetLinesAsText(page == 1 ? 2 : 1, -1, true))
                        alike.insert(line.trimmed());
                    static const QRegularExpression word(u"\\p{L}{3}"_s);
                    kept.removeIf([&](const QString &line) {
                        return word.match(line).hasMatch() && alike.contains(line.trimmed());
                    });
                }
                for (qsizetype i = queryHeadLines; i + 1 < kept.size(); ++i) {
                    const QString next = kept.at(i + 1).trimmed();
                    if (isSectionNumber(kept.at(i)) && !next.isEmpty() && next.front().isUpper()
                        && next.count(u' ') < 4)
                        kept[i].clear();
                }
                edges = kept.mid(0, queryHeadLines)
                    + kept.mid(qMax<qsizetype>(0, kept.size() - queryTailLines));
                // A number alone on the page's lowest or highest line is its number, also
                // where the reading gives it amid the text: a two-column page's foot, "752"
                // under the left column and the journal's line under the right one, is read
                // after the left column's lines.
                const QVector<Line> lines = GetLines(page, -1, true);
                qreal top = 0;
                qreal bottom = 0;
                bool placed = false;
                for (const Line &line : lines) {
                    if (line.box.isNull())
                        continue;
                    top = placed ? qMin(top, line.box.top()) : line.box.top();
                    bottom = placed ? qMax(bottom, line.box.bottom()) : line.box.bottom();
                    placed = true;
                }
                for (const Line &line : lines) {
                    constexpr qreal slack = 2;
                    if (!line.box.isNull()
                        && (line.box.bottom() >= bottom - slack || line.box.top() <= top + slack)
                        && !pageNumberOf(line.GetText(), false).isEmpty()
                        && !edges.contains(line.GetText()))
                        edges.append(line.GetText());
                }
            } else {
                // A short page, fewer lines than head and foot together, is read whole.
                const QVector<QString> lines = GetLinesAsText(page, -1, true);
                edges = lines.mid(0, queryHeadLines)
                    + lines.mid(qMax<qsizetype>(0, lines.size() - queryTailLines));
            }
            // No other sheet goes on from a one-page file's: there a number that ends a line
            // of its text ("... the survey of 2019.") is no page's.
            for (qsizetype i = 0; i < edges.size(); ++i) {
                text += u' ';
                text += pageNumberOf(
                    edges.at(i), pageCount > 1 && (i == 0 || i + 1 == edges.size()));
            }
            // A head row that the reading gives as two lines (a running head's first word,
            // then the number and the rest: "W." beside "788 PAPADOPOULOS, ...") has its number
            // at the start or end of the line beside the first.
            if (pageCount > 1) {
                const QVector<Line> rows = GetLines(page, -1, true);
                if (rows.size() > 1 && !rows.at(0).box.isNull() && !rows.at(1).box.isNull()
                    && rows.at(1).box.top() < rows.at(0).box.bottom()
                    && rows.at(1).box.bottom() > rows.at(0).box.top()) {
                    text += u' ';
                    text += pageNumberOf(rows.at(1).GetText(), true);
                }
            }
            pageTexts.append(text);
        }
        PageNumbersExtractor2 printed(pageCount);
        QVector<QString> ranges = printed.Extract(pageTexts);
        // Sheets numbered from 1 are the file's own, as a preprint or manuscript numbers them,
        // not its pages in a journal. Where they are, a run of the same length from a higher
        // number is made of affiliations' marks and section numbers.
        const auto numbersItsSheet = [&pageTexts](qsizetype page) {
            return TextUtil::HoldsNumberApart(pageTexts.at(page), QString::number(page + 1));
        };
        // The last sheet of three or more may end in a reference list that hides its number.
        bool sheetsFromOne = pageCount > 1;
        const qsizetype sheetsRead = pageCount > 2 ? pageTexts.size() - 1 : pageTexts.size();
        for (qsizetype page = 0; sheetsFromOne && page < sheetsRead; ++page)
            sheetsFromOne = numbersItsSheet(page);
        if (!ranges.isEmpty() && (fromOne.match(ranges.first()).hasMatch() || sheetsFromOne))
            ranges.clear();
        return ranges;
    };
    if (candidates.isEmpty()) {
        candidates = articleNumbers();
        // A chemistry head cites the first page alone ("Cite this: Chem. Commun., 2019, 55,
        // 612"): where the sheets go on from that number, they give the range.
        if (!candidates.isEmpty() && pageCount > 1) {
            const QVector<QString> ranges = printedSheets();
            if (!ranges.isEmpty() && ranges.first().section(u'-', 0, 0) == candidates.first())
                candidates = ranges;
        }
    } else if (fromOne.match(candidates.first()).hasMatch()) {
        const QRegularExpressionMatch match
            = numbered.match(JoinTextLines(GetLinesAsTextForCitation(1)));
        if (match.hasMatch())
            candidates = { match.captured(1) };
    }
    if (candidates.isEmpty())
        candidates = printedSheets();
    // No page is numbered 0 (a table's cell, a formula's).
    static const QRegularExpression zeros(u"^0+(?:\\D+0+)?$"_s);
    candidates.removeIf([](const QString &pages) { return zeros.match(pages).hasMatch(); });
    return FormatConverter::ConvertPageNumbersToRequiredFormat(candidates);
}

QVector<QString> OldMetadataExtractor::withoutTitleSpans(const QVector<QString> &texts) const
{
    const QVector<Line> lines = GetLines(1, authorTitleMaxLines, true);
    const auto lettered = [](const Line &line) {
        return std::any_of(line.words.cbegin(), line.words.cend(),
            [](const Word &word) { return RecognitionUtil::HasLetters(word.text); });
    };
    int titleSize = -1;
    for (const Line &line : lines) {
        for (const Word &word : line.words) {
            if (RecognitionUtil::HasLetters(word.text))
                titleSize = std::max(titleSize, word.style.fontSize);
        }
    }
    QSet<QString> spans;
    for (qsizetype i = 1; i < lines.size() && titleSize > 0; ++i) {
        const Line &line = lines.at(i);
        const Line &above = lines.at(i - 1);
        if (line.words.isEmpty() || lettered(line) || !lettered(above)
            || above.words.last().style.fontSize != titleSize)
            continue;
        const bool titleFace = std::all_of(line.words.cbegin(), line.words.cend(),
            [&above](const Word &word) {
                return word.style.fontSize == above.words.last().style.fontSize
                    && word.style.bold == above.words.last().style.bold;
            });
        if (titleFace)
            spans.insert(line.GetText().remove(u' '));
    }
    // A title's line in its size that ends in a span of years after a comma ("... in a Danubian
    // Town, 1760-1820") keeps its words without the span.
    static const QRegularExpression years(
        u"^(1[5-9]\\d\\d|20\\d\\d)[-\u2010-\u2013\u2212](1[5-9]\\d\\d|20\\d\\d)[.:;?!]?$"_s);
    QHash<QString, QString> ended;
    for (const Line &line : lines) {
        if (line.words.size() < 2 || !line.words.at(line.words.size() - 2).text.endsWith(u',')
            || !lettered(line))
            continue;
        const bool titleSized = std::all_of(line.words.cbegin(), line.words.cend(),
            [titleSize](const Word &word) { return word.style.fontSize == titleSize; });
        const QRegularExpressionMatch match = years.match(line.words.last().text);
        if (titleSized && match.hasMatch()
            && match.captured(1).toInt() < match.captured(2).toInt()) {
            QString rest;
            for (qsizetype w = 0; w + 1 < line.words.size(); ++w)
                rest += (w > 0 ? u" "_s : QString()) + line.words.at(w).text;
            ended.insert(line.GetText().remove(u' '), rest);
        }
    }
    if (spans.isEmpty() && ended.isEmpty())
        return texts;
    static const QRegularExpression blank(u"\\s"_s);
    QVector<QString> kept;
    kept.reserve(texts.size());
    for (const QString &text : texts) {
        const QString key = QString(text).remove(blank);
        if (spans.contains(key))
            continue;
        const auto rest = ended.constFind(key);
        kept.append(rest == ended.cend() ? text : *rest);
    }
    return kept;
}

QVector<QString> OldMetadataExtractor::rangeLines(int maxSpan) const
{
    static const QRegularExpression range(
        u"^\\s*(\\d{1,6})\\s?[-\u2010-\u2013\u2212]\\s?(\\d{1,6})\\s*$"_s);
    QVector<QString> ranges;
    // Only digits, blanks and dashes: most lines fail at their first letter without the pattern.
    const auto mayBeRange = [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'-'
            || (c.unicode() >= 0x2010 && c.unicode() <= 0x2013) || c.unicode() == 0x2212;
    };
    for (const QString &text : withoutTitleSpans(GetLinesAsTextForCitation(1))) {
        if (!std::all_of(text.cbegin(), text.cend(), mayBeRange))
            continue;
        const QRegularExpressionMatch match = range.match(text);
        const int first = match.captured(1).toInt();
        const int last = match.captured(2).toInt();
        if (match.hasMatch() && first > 0 && first <= last && last - first < maxSpan)
            ranges.append(text.trimmed());
    }
    return ranges;
}

QVector<QString> OldMetadataExtractor::articleNumbers() const
{
    // "Article 14", "Article No. 102345", "15(3): e0229876", "2020, e02950",
    // "124, 101801 - Published", "101, 045123 (2020)", "2020, 5, 12345", "(2020) 18:45",
    // "B 287: 20201234", "880:12 (15pp)".
    static const QRegularExpression number(
        u"\\b(?:Article|Art\\.)(?:\\s?(?:No\\.?|Number|ID|nr\\.?))?\\s?[:#]?\\s?"
        u"([A-Za-z]?\\d{1,9})\\b"
        u"|[:,]\\s?(e\\d{4,})\\b"
        u"|(?<![\\d.,])\\d{1,4},\\s?([A-Za-z]?\\d{1,7})\\s?"
        u"(?:\\((?:1[89]|20)\\d\\d\\)|[-\u2013\u2014]\\s?[Pp]ublished)"
        u"|\\b(?:1[89]|20)\\d\\d,\\s?\\d{1,4},\\s?([A-Za-z]?\\d{1,7})"
        u"\\b(?!\\s?[-\u2010-\u2014\u2212]?\\s?\\d)"
        u"|\\((?:1[89]|20)\\d\\d\\)\\s?\\d{1,4}:\\s?([A-Za-z]?\\d{1,7})"
        u"\\b(?!\\s?[-\u2010-\u2014\u2212]?\\s?\\d)"
        // "Proc. R. Soc. B 287: 20201234" after the journal's name, not a ratio ("1:100000").
        u"|(?<=\\p{Lu}\\s|\\p{Lu}\\.\\s)\\d{1,4}:\\s?(\\d{6,9})\\b"
        u"(?!\\s?[-\u2010-\u2014\u2212:]\\s?\\d)"
        // "ApJ, 880:12 (15pp)": the article number before its count of pages.
        u"|(?<![\\d.,:])\\d{1,4}:\\s?([A-Za-z]?\\d{1,7})\\s?\\(\\d{1,3}\\s?pp\\)"_s);
    // DOIs of the form "10.9257/1459-7465(2007)145:1524" hold the same pattern.
    static const QRegularExpression identifier(u"\\b10\\.\\d{3,9}/\\S+|\\b(https?://|www\\.)\\S+"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QVector<QString> lines = GetLinesAsTextForCitation(1);
    const QString text = JoinTextLines(lines).replace(identifier, u" "_s);
    // "Article" and its number stand on one line: a label of the paper's type ("Research
    // Article") over a title that opens with a symbol ("L2 Attribution ...") numbers nothing.
    const auto onOneLine = [&lines](const QString &found) {
        return std::any_of(lines.cbegin(), lines.cend(),
            [&found](const QString &line) { return line.simplified().contains(found); });
    };
    QVector<QString> numbers;
    // A page's head or foot numbers its article after the volume and year, "Journal of
    // Hydrology 582 (2020) 124512", "New J. Phys. 22 (2020) 013001"; running text cites other
    // work so.
    static const QRegularExpression headed(
        u"(?<![\\d.,])\\d{1,4}\\s?\\((?:1[89]|20)\\d\\d\\)\\s?([A-Za-z]?\\d{4,9})\\b"
        u"(?!\\s?[-\u2010-\u2014\u2212:(]\\s?\\d)"_s);
    const QRegularExpressionMatch head
        = headed.match(JoinTextLines(GetQueryListForVN()).replace(identifier, u" "_s));
    if (head.hasMatch())
        numbers.append(head.captured(1));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(1) > 0 && !onOneLine(match.captured(0)))
            continue;
        for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
            if (match.capturedLength(group) > 0) {
                numbers.append(match.captured(group));
                break;
            }
        }
    }
    return numbers;
}

QVector<QString> OldMetadataExtractor::ExtractDOI()
{
    // A DOI printed only in a reference list is a cited work's.
    QVector<QString> texts;
    const int pageCount = GetNumberOfPages();
    if (pageCount >= 1)
        texts += KeptLinesAsText(1);
    if (pageCount > 1)
        texts += KeptLinesAsText(2);
    DOIExtractor extractor;
    return ownDoisFirst(extractor.Extract(texts), texts);
}

// The DOIs of cited works, in lines that cite ("et al.", a numbered entry), are left out; of the
// paper's own, one that opens its line ("DOI: 10...", "https://doi.org/10...") or stands in the
// first page's head comes first, then the others in the order printed, then those whose line
// cannot be told.
QVector<QString> OldMetadataExtractor::ownDoisFirst(
    const QVector<QString> &dois, const QVector<QString> &texts) const
{
    if (dois.isEmpty())
        return dois;
    static const QRegularExpression cited(
        u"\\bet\\s?al\\b|^\\s*(\\[\\d{1,3}\\]|\\d{1,3}\\.?\\s+\\p{Lu}\\p{L}*,?\\s)"_s);
    // The paper's own citation line, "Citation: Berg A, et al. (2020)", names it with "et al." too.
    static const QRegularExpression ownCitation(
        u"\\bcit(ation|e)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    const auto isCited = [](const QString &text) {
        return cited.match(text).hasMatch() && !ownCitation.match(text).hasMatch();
    };
    // A line that starts with "//" holds the rest of an address broken after "https:": it is
    // running text or a reference, not a label of the page's own.
    static const QRegularExpression labelled(
        u"^(?!\\s*//)\\W{0,3}(digital object identifier|doi|(https?://)?(dx\\.)?doi\\.org/)"
        u"\\W{0,3}10\\."_s,
        QRegularExpression::CaseInsensitiveOption);
    const QVector<QString> &kept = texts;
    // Each line is judged once: a line of a data table may hold thousands of DOIs.
    QVector<signed char> citedLines(kept.size(), -1);
    const auto citedLine = [&](qsizetype line) {
        if (citedLines.at(line) < 0)
            citedLines[line] = isCited(kept.at(line)) ? 1 : 0;
        return citedLines.at(line) == 1;
    };
    QVector<QPair<qsizetype, QString>> own;
    QVector<QString> others;
    for (const QString &doi : dois) {
        qsizetype line = -1;
        bool found = false;
        for (qsizetype i = 0; i < kept.size() && !found; ++i) {
            found = kept.at(i).contains(doi);
            if (found && !citedLine(i))
                line = i;
        }
        // A DOI broken across lines is found by its start.
        const QString start = doi.left(12);
        for (qsizetype i = 0; i < kept.size() && !found; ++i) {
            found = kept.at(i).contains(start);
            if (found && !citedLine(i))
                line = i;
        }
        if (line >= 0)
            own.append({ line, doi });
        else if (!found)
            others.append(doi);
    }
    // So does one in the first page's head ("Journal 112 (2010) 2133-2134 https://doi.org/10.1/x"),
    // where a journal prints the paper's own citation.
    constexpr qsizetype headLines = 2;
    QVector<signed char> openingLines(kept.size(), -1);
    const auto opensLine = [&](qsizetype line) {
        if (openingLines.at(line) < 0)
            openingLines[line]
                = line < headLines || labelled.match(kept.at(line)).hasMatch() ? 1 : 0;
        return openingLines.at(line) == 1;
    };
    std::stable_sort(own.begin(), own.end(), [&opensLine](const auto &a, const auto &b) {
        const bool aOpens = opensLine(a.first);
        const bool bOpens = opensLine(b.first);
        return aOpens != bOpens ? aOpens : a.first < b.first;
    });
    QVector<QString> ordered;
    ordered.reserve(dois.size());
    for (const auto &entry : std::as_const(own))
        ordered.append(entry.second);
    return ordered + others;
}

QVector<QString> OldMetadataExtractor::ExtractKeywords()
{
    KeywordExtractor extractor(keywordFollowLines, keywordMinLineLength,
        knowledgeBase->GetKeywordNames(), GetNonKeywordsList());
    const QVector<QString> first = GetLinesAsText(1, -1, true);
    const QVector<QString> second = GetLinesAsText(2, -1, true);
    QVector<QString> texts = first + second;
    // The first page's foot notes go to the second page's foot where the front matter fills
    // the first (the subject classification and the list below the text's first section).
    qsizetype footList = -1;
    {
        const qsizetype heading = extractor.HeadingLine(texts);
        const bool onFirst = heading < first.size();
        QVector<QString> page = onFirst ? first : second;
        const qsizetype offset = onFirst ? 0 : first.size();
        QVector<Line> lines = GetLines(onFirst ? 1 : 2, -1, true);
        if (!onFirst && lines.size() == page.size() && amongFootNotes(lines, heading - offset))
            footList = heading;
        qsizetype at = heading - offset;
        listGoesOnInNextColumn(&page, &lines, &at);
        listBesideItsHeading(&page, &lines, at);
        listBesideOtherColumn(&page, lines, at);
        listBelowItsHeading(&page, lines, at);
        std::copy(page.cbegin(), page.cend(), texts.begin() + offset);
    }
    // The list stands in the front matter, which may fill the first page (a long abstract, two
    // columns) and run on into the second up to the introduction; behind a cover or a page of
    // floats it is on the second page.
    qsizetype frontMatter = first.size();
    if (holdsLittleText(first, keywordMinLineLength))
        frontMatter += second.size();
    else
        frontMatter = std::max({ frontMatter, introductionLine(texts), footList + 1 });
    // The third page's lines only move the end of the part read further on. A list that ends
    // before the least such end gives the same keywords without that page, which then need not
    // be laid out.
    const auto partRead
        = [&](qsizetype n) { return qMin(n, qMax((n + 3) / 4, frontMatter) + keywordFollowLines); };
    const qsizetype least = partRead(texts.size());
    // Where the pages after the first open: a list may go on at the next page's top, past the
    // foot notes of its own.
    QVector<qsizetype> pageStarts { first.size(), texts.size() };
    qsizetype listEnd = -1;
    QString list = extractor.ListText(texts.mid(0, least), &listEnd, pageStarts);
    if (listEnd < 0 || listEnd >= least) {
        texts += GetLinesAsText(3, -1, true);
        // A manuscript's title page and its abstract's page: the introduction opens the third.
        if (!holdsLittleText(first, keywordMinLineLength))
            frontMatter = qMax(frontMatter, introductionLine(texts));
        list = extractor.ListText(texts.mid(0, partRead(texts.size())), nullptr, pageStarts);
    }
    const QSet<QString> keywords = extractor.ExtractKeyWords(list);
    return FormatConverter::ConvertKeywordsToRequiredFormat(
        QVector<QString>(keywords.cbegin(), keywords.cend()));
}

QVector<Metadata> OldMetadataExtractor::ExtractReferencesWithHMM()
{
    const QVector<QString> references = ReferenceBlocker::BlockReferences(GetReferencesLines());
    if (!referenceRecognizer)
        referenceRecognizer = std::make_unique<HmmReferenceRecognizer>();
    QVector<Metadata> records = referenceRecognizer->ExtractMetadatas(references);
    for (Metadata &record : records) {
        const QString journal = record.GetCustom(u"journal"_s).toString();
        if (!journal.isEmpty()) {
            const QString discipline = KnowledgeBaseUtil::GetFullDiscipline(knowledgeBase, journal);
            if (discipline != record.discipline) {
                record.discipline = discipline;
                record.changedFields |= Metadata::DisciplineChanged;
            }
        }
        if (!record.keywords.isEmpty()) {
            const QVector<QString> converted
                = FormatConverter::ConvertKeywordsToRequiredFormat(record.keywords);
            if (converted != record.keywords) {
                record.keywords = converted;
                record.changedFields |= Metadata::KeywordsChanged;
            }
        }
    }
    return records;
}

} // namespace OldClient
