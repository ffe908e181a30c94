#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class FormatStream;

// Turns the text of a paper's first pages, as the metadata extraction reads it, into a training
// text: the format runs become inline formatting tags and the runs that spell the known title and
// authors are enclosed in title and author label tags. Tags are placed only between the tokens
// the line tokenizer cuts, so that the training text tokenizes like the text at import time.
class CorpusTagger final
{
public:
    struct Author
    {
        QString given;
        QString surname;
    };

    struct Span
    {
        int start = 0;
        int end = 0; // one past the last character
        bool operator==(const Span &other) const = default;
    };

    CorpusTagger(const QString &title, const QList<Author> &authors);

    // The tagged text; empty when the title or an author could not be found (see problems()).
    // Without formats no formatting tags are written.
    QString tag(const QString &text, const FormatStream *formats);
    QStringList problems() const { return m_problems; }

    // The tokens of the text, as the line tokenizer reads them: special tokens (tags, web and
    // e-mail addresses) first, else the longest run of one character class.
    static QVector<Span> tokenSpans(const QString &text);
    // Letters and digits only, case-folded and compatibility-decomposed (so ligatures become
    // their letters and accents drop off); origins receives each character's index in text.
    static QString matchKey(const QString &text, QVector<int> *origins = nullptr);

private:
    struct Label
    {
        int firstToken = 0;
        int lastToken = 0;
        QString name;
    };

    QVector<Span> findTitles(const QString &text, const QString &key, const QVector<int> &origins,
        const FormatStream *formats) const;
    bool findAuthors(const QString &text, const QString &key, const QVector<int> &origins, int from,
        int to, QVector<Span> *found, QStringList *missing) const;
    QString render(const QString &text, const QVector<Span> &tokens, const QVector<Label> &labels,
        const FormatStream *formats) const;

    QString m_titleKey;
    QList<Author> m_authors;
    QStringList m_problems;
};
