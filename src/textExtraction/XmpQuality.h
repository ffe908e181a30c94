#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Whether a document's XMP title, authors and description can be trusted: they must look like
// natural-language text, and the words of title and authors must occur on the first page.
class XmpQuality
{
public:
    enum Level {
        Rejected = 0,
        NotChecked = 1,
        TitleAndAuthors = 2,
        TitleAuthorsAndDescription = 3,
    };

    struct TextParams
    {
        int minWordLength = 0; // characters
        int minLetterPercent = 0; // share of letters in whole percent
        int minWords = 0; // for a sentence to pass
        int minSentences = 0; // for a paragraph to pass
    };

    // Sets the level anew from the XMP values and the first page's text.
    void check(const QHash<QString, QStringList> &values, const QString &pageText);
    int level() const { return m_level; }
    bool acceptable() const { return m_level > NotChecked; }
    bool acceptableWithDescription() const { return m_level > TitleAndAuthors; }

    bool checkTitle(const QString &title, const QString &pageText) const;
    bool checkAuthors(const QStringList &authors, const QString &pageText) const;
    // False unless title and authors were accepted.
    bool checkDescription(const QString &description) const;

    // Leave the kept words, or kept sentences, in the list.
    static bool validateSentence(const QString &text, QStringList &words, const TextParams &params);
    static bool validateParagraph(
        const QString &text, QStringList &sentences, const TextParams &params);
    static bool validateWord(const QString &word, const TextParams &params);
    // Whole percent, halves rounded up; the text must not be empty.
    static int alphasPercent(const QString &text);
    // Whole percent of the words found as whole words, case ignored; words must not be empty.
    static int matchInHeaderPage(const QStringList &words, const QString &pageText);

private:
    int m_level = NotChecked;
};
