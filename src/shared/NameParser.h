#pragma once

#include <QChar>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Reads personal names from text and writes them back. A person is a name-part list: given
// names and initials first, one per element, then the last name with its particles and suffix
// ("van Beethoven", "Ford Jr.") as the final element. Stateless; callable from any thread.
class NameParser
{
public:
    struct BibtexName
    {
        QString first;
        QString last;
        QString von;
        QString jr;
    };

    enum InputFormat {
        CommaSeparatedInput = 0,
        BibtexInput = 1,
    };

    enum InputProcessingFlag {
        NormalizeCase = 1,
        // A name without a comma that names an organisation stays one name, as reference
        // files give a name their writer holds as one field.
        KeepOrganisations = 2,
    };
    Q_DECLARE_FLAGS(InputProcessingFlags, InputProcessingFlag)

    enum OutputFormat {
        BibtexOutput = 0,
        LastNameFirstOutput = 1,
        FirstNameFirstOutput = 2,
        InitialsOutput = 3,
    };

    static QStringList parseName(
        const QString &text, InputFormat format, InputProcessingFlags flags = {});
    static QList<QStringList> parseNameList(
        const QString &text, InputFormat format, QChar separator);
    static QStringList parseCommaSeparatedName(const QString &text);
    // A generational suffix written after a name ("Smith, John III", "John Smith Jr."); it
    // belongs to the last name.
    static bool isNameSuffix(
        const QString &word, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
    // A name of blanks only is nobody, and no file written from it would name them again; so
    // is "et al.", which stands for the people left out.
    static bool isNobody(const QStringList &nameParts);
    // Whether a name without a comma has a word that names an organisation ("American
    // Mathematical Society", "The LaTeX3 Project Team").
    static bool namesAnOrganisation(const QString &text);
    static BibtexName parseBibtexName(const QString &text);
    static QStringList bibtexNameToStringList(const BibtexName &name);
    // The BibTeX words of the text and, for each, the character that ended it.
    static std::pair<QStringList, QList<QChar>> extractNameParts(const QString &text);
    // Splits the elements from index first to last (both included) that are groups of up to
    // three initials ("J.R.", "JR") into one element per initial.
    static QStringList splitInitials(const QStringList &nameParts, int first, int last);
    static void normalizeCase(QStringList &nameParts);
    // Words whose first character is not a lower-case letter.
    static int countUpperCaseWords(const QString &text);
    // The elements from begin up to, not including, end, joined by blanks.
    static QString namePartsJoin(const QStringList &nameParts, int begin, int end);

    static void formatName(QString *out, const QStringList &nameParts, OutputFormat format);
    static QString formatName(const QStringList &nameParts, OutputFormat format);
    // Writes at most maxNames names; " et al." follows when names were left out.
    static void formatNameList(QString *out, const QList<QStringList> &names, OutputFormat format,
        const QString &separator, int maxNames);
    static QString formatBibtexName(const QStringList &nameParts);
    // The form the RIS and EndNote XML readers (parseName() of comma-separated input keeping
    // organisations) read back as the same parts, for files that other programs read too:
    // "Smith, John R"; a one-part name with a blank in it gets a comma after it ("World Health
    // Organization,"); a name holding a comma goes as other writers give it ("Timeworks, Inc",
    // "Bailey, Jr., Herbert S") where that reads back the same, else its last name puts what
    // follows the blank before its comma last ("Smith, John, Jr., PhD"). White space around a
    // part is left out.
    static QString formatCommaSeparatedName(const QStringList &nameParts);

private:
    // The parts of a name given as its words and their endings; [givenBegin, givenEnd) are
    // the words of the given names.
    static BibtexName bibtexNameOfWords(const QStringList &words, const QList<QChar> &endings,
        qsizetype *givenBegin, qsizetype *givenEnd);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NameParser::InputProcessingFlags)
