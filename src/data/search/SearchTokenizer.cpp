/*
 * Cuts text into runs of letters and digits in a single pass; the overload that returns strings
 * copies the views the other one finds, so its words may outlive the text.
 */
#include "SearchTokenizer.h"

void SearchTokenizer::tokenize(const QString &text, QList<QStringView> *words) const
{
    words->clear();
    const qsizetype size = text.size();
    qsizetype position = 0;
    while (position < size) {
        while (position < size && !text.at(position).isLetterOrNumber())
            ++position;
        const qsizetype start = position;
        while (position < size && text.at(position).isLetterOrNumber())
            ++position;
        // Separators at the end of the text leave an empty run, which is no word.
        if (position > start)
            words->append(QStringView(text).mid(start, position - start));
    }
}

QStringList SearchTokenizer::tokenize(const QString &text) const
{
    QList<QStringView> views;
    tokenize(text, &views);
    QStringList words;
    words.reserve(views.size());
    for (QStringView view : std::as_const(views))
        words.append(view.toString());
    return words;
}
