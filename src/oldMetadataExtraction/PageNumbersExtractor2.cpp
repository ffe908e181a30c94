/*
 * Reduces each page's text to the set of numbers in it, then follows candidates from the first or
 * second page towards the last. A run counts only if it reaches the last page, so on several pages
 * a year or volume without successors drops out. The overload for a single text wraps it and runs
 * the same search.
 */
#include "PageNumbersExtractor2.h"

#include <QSet>

namespace {

// Every run of 1 to 8 number characters, as a number; longer runs are skipped.
QSet<int> numbersIn(const QString &text)
{
    QSet<int> numbers;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.at(i).isNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && text.at(i).isNumber())
            ++i;
        // Eight digits fit an int. isNumber also accepts characters such as "½" that toInt
        // rejects; such a run is stored as 0.
        if (i - start <= 8) {
            bool ok = false;
            const int number = text.mid(start, i - start).toInt(&ok, 10);
            numbers.insert(ok ? number : 0);
        }
    }
    return numbers;
}

} // namespace

PageNumbersExtractor2::PageNumbersExtractor2(int pageCount)
    : m_PageCount(pageCount)
{
}

QVector<QString> PageNumbersExtractor2::Extract(const QString &text)
{
    return Extract(QVector<QString> { text });
}

QVector<QString> PageNumbersExtractor2::Extract(const QVector<QString> &pageTexts)
{
    const qsizetype n = pageTexts.size();
    QVector<QSet<int>> sets;
    sets.reserve(n);
    for (const QString &text : pageTexts)
        sets.append(numbersIn(text));

    int lengthMark = -1;
    int bestFirst = 0;
    int bestLast = 0;
    for (qsizetype p = 0; p < qMin<qsizetype>(n, 2); ++p) {
        for (const int x : std::as_const(sets.at(p))) {
            for (const int step : { 1, 2 }) {
                qsizetype startIndex = p;
                int startNumber = x;
                // A first page often prints no number: two numbered pages after it show it.
                // Where it prints one, the second page's number may go on from it every page or
                // every second page.
                bool unnumberedFirst = false;
                // With 45, 46, none and 48 on four pages, step 2 from the second page still gives
                // 45-48.
                if (p == 1 && sets.at(0).contains(x - 1)) {
                    startIndex = 0;
                    startNumber = x - 1;
                } else if (p == 1 && step == 1 && n >= 3 && x > 1) {
                    startIndex = 0;
                    startNumber = x - 1;
                    unnumberedFirst = true;
                }
                if (startIndex != 0)
                    continue;

                qsizetype index = p;
                int number = x;
                while (index + step < n && sets.at(index + step).contains(number + step)) {
                    index += step;
                    number += step;
                }
                // A lone number on the second page proves nothing; the third page must continue
                // it.
                if (unnumberedFirst && number == x)
                    continue;
                // The last page may lack its number: 10, 11, 12, none gives 10-13.
                if (index == n - 2 && number != x) {
                    index = n - 1;
                    number += 1;
                }
                if (index != n - 1)
                    continue;

                const int span = number - startNumber;
                if (span >= lengthMark) {
                    bestFirst = startNumber;
                    bestLast = number;
                    lengthMark = span + 1;
                } else if (span + 1 == lengthMark && startNumber > bestFirst) {
                    // Number and index advance together, so every accepted run spans n - 1 and
                    // this tie-break decides: the highest start wins, whatever order QSet yields.
                    // A single page holding 3 and 17 gives "17-17".
                    bestFirst = startNumber;
                    bestLast = number;
                }
            }
        }
    }

    if (lengthMark < 0)
        return {};
    return { QString::number(bestFirst) + u'-' + QString::number(bestLast) };
}
