#pragma once

#include "FeatureMap.h"
#include "TokenLine.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Splits a line of author names into one name per person. Uses only the tokens and their token
// features; separators are ",", ";", "&" and "and", and a separator-free run of four or more
// name words is cut into pairs unless its given names make four words one name. Stateless.
class AuthorLineParser
{
public:
    virtual ~AuthorLineParser();

    // The names of the line, in order, each of name tokens separated by single blanks; a name
    // printed family name first, in a list of such names parted by semicolons, as "Family,
    // Given".
    virtual QStringList parse(const TokenLine &line, const TokenFeatureMap &features) const;
    // "Doe, Jane; Smith, J.": one comma in each part between semicolons parts a family name
    // from given names or initials. Empty when the line is not of that form.
    QStringList parseFamilyFirst(const TokenLine &line, const TokenFeatureMap &features) const;
    // The candidates that look like a person's name.
    virtual QVector<TokenLine> filterCandidates(
        const QVector<TokenLine> &candidates, const TokenFeatureMap &features) const;

    QVector<TokenLine> parseCommaSeparated(
        const TokenLine &line, const TokenFeatureMap &features) const;
    // A segment of a line that holds separators elsewhere (separated) is more likely one name.
    QVector<TokenLine> parseSpaceSeparated(
        const TokenLine &segment, const TokenFeatureMap &features, bool separated = false) const;
    QString tokensToAuthor(const TokenLine &candidate, const TokenFeatureMap &features) const;
    // Keeps letters, white space, "-" and apostrophes between letters, then simplifies the
    // white space.
    QString &clean(QString &name) const;

    // A word long enough to be a given name or a surname by its features alone (token is an
    // index in the text): letters, or letters then digits, and no initial, title or particle.
    bool isNamePart(int token, const TokenFeatureMap &features) const;
    // The same, and also words of letters with accents printed as marks, or such words joined
    // by hyphens, which the line's token texts show.
    bool isNamePart(const TokenLine &line, int token, const TokenFeatureMap &features) const;
    // A token that goes into the name string: capitalised or a particle, and no title.
    bool acceptNamePart(int token, const TokenFeatureMap &features) const;
    int countNamePartTokens(const TokenLine &line, const TokenFeatureMap &features) const;
    // Lower-case particles that the particle word list lacks but that stand inside a surname:
    // "de los Santos", "van 't Hof" (whose "t" follows an apostrophe token).
    static bool isInnerParticle(const QString &text);
    // The article of an Irish family name after its first word ("Mac an tSaoir", "Nic an
    // Bhaird") or a word whose first letter a mutation put before its capital ("tSaoir",
    // "hUiginn").
    static bool isIrishNamePart(const TokenLine &line, int index);
    // The prefix that opens an Irish family name ("N\u00ED Dhomhnaill", "Mac Giolla Easpaig").
    static bool isIrishPrefix(const QString &text);
    // Up to three lower-case letters at token, set smaller than the token at before: affiliation
    // marks run together after a name ("Mamani ab"), whatever word they spell; a footnote's
    // number may follow them ("Mamani b1").
    static bool isRaisedLetters(const QVector<Token> &tokens, int before, int token);
    // A word of an institution's or a country's name; a word of a country's name of more words
    // before a capitalised word of no country's is a name's ("San Mart\u00EDn").
    static bool namesPlace(
        const QVector<Token> &tokens, int token, const TokenFeatureMap &features);
    // A word of an institution's name, also in a compound ("Leibniz-Institut",
    // "Helmholtz-Zentrum").
    static bool namesInstitution(
        const QVector<Token> &tokens, int token, const TokenFeatureMap &features);
    // "Statistics Canada", "Health Canada": capitalised words of the dictionary, no initial
    // among them, before a country's name (tokens first to last, marks after it aside) name
    // an agency.
    static bool namesAgency(
        const QVector<Token> &tokens, int first, int last, const TokenFeatureMap &features);
    // "Guo et al.": a running head or a citation that names the first author alone.
    static bool citesEtAl(const TokenLine &line);
    // The index in the text of the line's last token before the study group that closes its
    // names ("..., on behalf of the MERIDIAN Investigators", "..., for the HARBOUR Study
    // Group", "..., on behalf of the" where the group's name goes on below); its last token
    // where none does.
    static int lastBeforeClosingGroup(const TokenLine &line);
    // "PHIL 240: Philosophy of Mind": a student's paper names its course by its code and title.
    static bool namesCourse(const TokenLine &line);
    // Whether the line holds advisors' labels alone ("Advisor", "Co-Advisor Supervisor",
    // "Thesis Supervisor:") or introduces the examiners ("Board of Examiners composed by:").
    static bool labelsAdvisors(const TokenLine &line);
    // Whether the line opens with a teacher's, an examiner's, a committee's, an officer's or an
    // addressee's label before their names ("Examiners: Professor ...", "Attn: Dr. ...").
    static bool opensWithRoleLabel(const TokenLine &line);
    // Whether the line labels a report's sponsor alone ("Prepared for", "Sponsored by:").
    static bool labelsSponsor(const TokenLine &line);
    // Whether the line labels a report's sign-off alone ("Reviewed by:", "Approved by").
    static bool labelsSignOff(const TokenLine &line);
    // Whether the line opens with an academic title before a name ("Prof. Jane Doe", "Dr. ...").
    static bool opensWithAcademicTitle(const TokenLine &line);
    // Whether the line gives a student's number ("ID number 1770305", "Student ID: 20191234").
    static bool givesStudentNumber(const TokenLine &line);
    // A sentence around names ("We thank Jane Doe for ...", "J. Doe is with the"): two words in
    // lower case that are neither particles nor an institution's small words.
    static bool readsAsSentence(const TokenLine &line, const TokenFeatureMap &features);
    // A word of a country's name ("France", "Spain"), also one that the name lists shadow.
    static bool isCountryName(const QString &text);
    // A word of a country's name, the dictionary's words among them ("Czech Republic", "South
    // Africa").
    static bool isCountryNameWord(const QString &text);
    // A word that names an institution by itself ("University", "Institute").
    static bool isInstitutionWord(const QString &text);
    // A word of a society's membership grade ("Senior Member", "Fellow", "Assoc. Member, ASAE").
    static bool isMembershipWord(const QString &text);
    // Whether the opening bracket at token open and the words after it up to token close
    // (indexes in the text; close is the closing bracket's, which may stand out of the line's
    // part at hand) are an author's role in brackets, as a class prints it after the name's
    // marks ("(Software)", "(Co-ordinator)"): one or two words of a capital and small letters.
    // An acronym in brackets ("(CNPq)") names an organisation.
    static bool isRoleInBrackets(const QVector<Token> &tokens, int open, int close);
    // Whether the "y" or "e" at token t joins a Spanish or Portuguese list's last name as "and"
    // does ("Ana Ruiz y Luis Vera"), or a French list's "et", a German list's "und", a Swedish
    // list's "och", a Norwegian or Danish one's "og", a Dutch one's "en", a Finnish one's "ja":
    // after a name or its marks, a given and a
    // family name follow it, the family name's particles and hyphenated initials aside ("et P.
    // de Vries", "und S.-y. Park"); "et", "und", "och" and "og" may also open the line. Where nameGoesOnBelow, a given name ending the line will do, its family
    // name opening the next line ("... e Yevhen" then "Karimzadeh"). A family name of its own
    // keeps it ("Costa e Silva", "Ortega y Gasset"). separates tells the words that part names.
    static bool joinsLastNameAt(const TokenLine &line, int t, bool (*separates)(const QString &),
        bool nameGoesOnBelow = false);
    // A line of a citation (a journal, its volume, pages and year) rather than of names.
    bool isCitationLine(const TokenLine &line) const;

private:
    // parse() without the names kept from an earlier read of the same line.
    QStringList parseLine(const TokenLine &line, const TokenFeatureMap &features) const;
};
