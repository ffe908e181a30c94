#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// Abbreviates a publication title word by word from the title-word list "ltwa.csv" (tab
// separated: word form, abbreviation; "stem-" and "-ending" forms). The result is a whole
// abbreviated title or empty when the list has no abbreviation for it.
class WordListAbbreviator : public QObject
{
    Q_OBJECT
public:
    explicit WordListAbbreviator(QObject *parent = nullptr);

    // The directories searched for "ltwa.csv": the user's copy first, the installation's
    // second. The installation's entries are read first and the user's copy adds to them,
    // replacing entries of the same form.
    void setDirectories(const QStringList &directories);
    // Fills the tables once.
    void load();
    // Replaces the tables by the content of one file; false when the file cannot be opened or
    // a line was skipped. A missing file empties the tables and gives true.
    bool readFile(const QString &path);

    // Empty for a title of one word, or when no word was abbreviated.
    QString abbreviation(const QString &title) const;
    // The abbreviation of one word, the word itself (4 characters or fewer) or empty.
    QString abbreviationFromWord(const QString &word) const;
    // With a full stop unless it equals the word, and a capital first letter.
    static QString normalizeWordForOutput(const QString &abbreviation, const QString &word);

private:
    bool addFile(const QString &path);

    QHash<QString, QString> m_wholeWords;
    QHash<QString, QString> m_stems;
    QHash<QString, QString> m_endings;
    bool m_loaded = false;
    QStringList m_directories;
};
