#pragma once

#include "LatexCommandParser.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QFile;
class QIODevice;

// Reads the entries of a BibTeX file one at a time. It never stops on bad input: text outside
// entries is skipped, every syntax problem is logged and parsing goes on with what was read.
// A file that is not valid UTF-8 is read as Windows-1252. Field values come out cleaned (white
// space, outer braces) and decoded from LaTeX. One thread per parser.
class BibtexParser final
{
public:
    // The numbers appear in the log.
    enum TokenType {
        NoToken = 0,
        StringToken = 1,
        PreambleToken = 2,
        CommentToken = 3,
        EntryToken = 4,
        QuoteToken = 5,
        ConcatenateToken = 6,
        OpenToken = 7,
        CloseToken = 8,
        CommaToken = 9,
        NumberToken = 10,
        EqualsToken = 12,
        CharacterToken = 13,
        NameToken = 14,
        EndOfFileToken = 15,
    };

    struct Token
    {
        explicit Token(BibtexParser::TokenType type = NoToken, QChar value = QChar())
            : type(type)
            , value(value)
        {
        }
        BibtexParser::TokenType type;
        QChar value; // the quote, bracket or unexpected character
    };

    struct Entry
    {
        QString type; // lower case
        QString key; // as written
        // Field name in lower case to its value; a name of keepMultipleValuesFields() keeps
        // every occurrence (the latest first), any other only its last one.
        QMultiHash<QString, QString> fields;
        // The persons of each name field as read, split before decoding: a decoded command
        // word ("Asl\\i and") must not hide the "and" after it.
        QHash<QString, QStringList> names;

        QString value(const QString &name) const { return fields.value(name); }
        QStringList authors() const { return splitNames(QStringLiteral("author")); }
        QStringList editors() const { return splitNames(QStringLiteral("editor")); }
        QStringList translators() const { return splitNames(QStringLiteral("translator")); }
        // The persons of a field, split at "and" outside braces.
        QStringList splitNames(const QString &fieldName) const;
        // Text cut at every "and" between non-word characters outside braces, pieces trimmed,
        // empty ones dropped. A piece whose braces stay open to the end is dropped.
        static QStringList splitNameList(const QString &text);
        // 1 to 12 from an English or local month name or its start; 0 when not recognised.
        int month() const;
        // The day of the month: biblatex's day, else the day the month gives beside its name
        // ("June 6", jun # "~6", "6~June"); 0 when none is given or it is no day of that month.
        int day() const;
        // 0 when not a number.
        int year() const;
        // The first day of year() and month(); invalid when either is 0.
        QDateTime dateTime() const;
        // The page range in normal form when it can be read, else as written.
        QString pages() const;
        // annote, annotation (biblatex's name for it), note and comment, the non-empty ones
        // joined with newlines.
        QString note() const;
        // Adds the fields of other that this entry lacks (crossref parents).
        void importFields(const BibtexParser::Entry &other);
    };

    // Reads the whole device from its start; the first entry is read ahead. A file is mapped
    // while the parser lives and must stay open as long.
    explicit BibtexParser(QIODevice *device);
    ~BibtexParser();
    BibtexParser(const BibtexParser &) = delete;
    BibtexParser &operator=(const BibtexParser &) = delete;

    bool hasNext() const { return m_hasNext; }
    // Only while hasNext().
    BibtexParser::Entry next();
    // Bytes read so far, of size().
    qint64 position() const { return m_pos; }
    qint64 size() const { return m_data.size(); }
    // True when the bytes were not valid UTF-8 and were read as Windows-1252.
    bool readAsWindows1252() const { return !m_utf8; }
    // The keys of the entries read so far that were cut short: not ended by their closing
    // bracket, so that the fields after the point of the fault are missing.
    QStringList damagedEntries() const { return m_damagedEntries; }
    // Whether the bytes hold the ASCII word anywhere, in any letter case.
    bool containsWord(QLatin1StringView word) const;
    // The texts written after the ASCII word and "=" anywhere in the bytes, in any letter case:
    // a braced or quoted text as it stands (nothing decoded, white space simplified), else the
    // name there; each case-folded. A quick look over the bytes that may find more than the
    // fields hold, and finds a field's value only when it is written as plain text.
    QSet<QString> foldedTextsAfter(QLatin1StringView word) const;

    static bool isNameField(const QString &name);
    static bool preserveNewLinesInField(const QString &name);
    // Runs of white space become their first character, or a newline when they hold one; a
    // carriage return before a newline goes, one alone is a newline. Nothing is trimmed.
    static QString simplifiedPreservingNewLines(const QString &text);
    // QString::simplified that does not copy text that is simplified already.
    static QString simplified(const QString &text);
    static const QStringList &keepMultipleValuesFields();
    // Links and identifiers, read as written: no LaTeX decoding.
    static bool isVerbatimField(const QString &name);
    // A link or identifier field, read with the escapes of special characters taken off.
    static bool isLinkField(const QString &name);
    static QString withoutSpecialCharacterEscapes(const QString &text);
    // Whether the reader reads the command (its name, without the backslash) as markup of a
    // style or font: it drops it, or puts other text in its place.
    static bool isReadAsMarkup(QStringView name);
    // Whether the reader reads the command as other text wherever it stands complete: markup,
    // the commands it expands in every file, links, citations and the like. A value that still
    // holds one holds its name as text.
    static bool isReadAsText(QStringView name);
    // A field name without control characters and without what ends a name (kept by the
    // reader only after a backslash): the name as the reader gives it and the writer writes it.
    static QString cleanFieldName(const QString &name);
    // Windows-1252 bytes as text; the five unassigned bytes keep their Latin-1 meaning.
    static QString fromWindows1252(const char *bytes, qsizetype size);
    // Bytes of UTF-8 spoilt by bytes of Windows-1252 as text.
    static QString fromUtf8OrWindows1252(const char *bytes, qsizetype size);

private:
    bool atEnd() const { return m_pos >= m_data.size(); }
    char peekByte() const { return m_data.at(m_pos); }
    QString decodeBytes(qsizetype begin, qsizetype end) const;

    BibtexParser::Token readToken();
    BibtexParser::TokenType nextToken();
    BibtexParser::TokenType peekToken();
    void eatToken(BibtexParser::TokenType expected);
    void skipWhitespace();
    // Up to the first stop byte that no backslash precedes.
    QString readUntil(const char *stopCharacters, bool consumeStop, bool skipLeadingWhitespace);
    // The opening character has been read; the matching close is consumed, not returned.
    // With stopAtNextEntry, a line that starts an entry ends the text: the close is missing.
    QString readUntilNested(char open, char close, bool stopAtNextEntry = true);
    // The opening quote has been read; a quote inside braces or after a backslash is text.
    QString readQuoted(char quote);
    QString readName();
    void skipComment();
    // Skips free text up to the next '@' that may start an entry; '%' lines are comments.
    void skipToNextAt();
    // Whether, after white space, the text starts a new entry ("@type{" or "@type(").
    bool atEntryStart();
    bool entryStartsAt(qsizetype at) const;
    bool lineStartsEntryAt(qsizetype at) const;
    bool fieldsFollowClose() const;

    // LaTeX to Unicode in one pass. Braces only protect case in BibTeX, so outside commands
    // they go, except in names, where they keep words together and only a special character
    // ("{\\'e}") loses them. Escaped braces ("\\{") decode to braces.
    QString decodeValue(const QString &text, bool names) const;
    // Raised and lowered digits and signs as the characters Unicode has for them ("H$_2$O",
    // "$^{13}$C", "CO\\textsubscript{2}", "25$^\\circ$C"); other scripts keep their text.
    QString withUnicodeScripts(const QString &text) const;
    // TeX's dash ligatures: "--" an en dash, "---" an em dash; "-{}-" stays two hyphens.
    static QString withTexDashes(const QString &text);
    // TeX's quotation-mark ligatures outside math: "``" an opening and "''" a closing double
    // quotation mark; "`{}`" and a prime in math ("$f''$") stay.
    static QString withTexQuotes(const QString &text);
    // Composed characters (NFC), an accent on a dotless i or j put on the plain letter.
    static QString composed(const QString &text);
    // Where the group at open ends, when it is the one argument of a command and holds text:
    // letters or digits, commands the reader knows and other commands over a text; -1 when not,
    // or when it is longer than a title's part.
    qsizetype textArgumentEnd(const QString &text, qsizetype open) const;
    // Whether the text holds anything decodeValue changes.
    static bool needsDecoding(QStringView text);
    // Whether a command puts its text in quotation marks.
    static bool isQuoteCommand(QStringView name);
    // Whether a command only sets the font of its text.
    static bool isFontCommand(QStringView name);
    // What a command keeps as written, its font commands left out unless keepFontCommands.
    static void appendKeptAsWritten(QStringView text, bool keepFontCommands, QString *out);
    void addPredefinedStrings();
    // The commands a @preamble defines (\def, \newcommand and the like) that the reader can
    // expand: up to nine plain arguments, a body of text and commands the reader knows.
    void learnMacros(const QString &preamble);
    bool isPlainMacroBody(const QString &body, int parameters) const;
    // The value with the file's own commands expanded; as written when an expansion goes too
    // deep or grows too large (a command that expands to itself).
    QString withMacrosExpanded(const QString &text) const;
    // The commands of links, citations, ordinals and spacing that a file's text carries, as
    // they print: "\\url{X}" and "\\path|X|" their text as it stands, "\\cite{a,b}" the
    // keys in brackets, "\\nth{4}" "4th", TUGboat's "\\tubissue 11(4)" and "\\kern-.1em" as
    // the journal's style prints them. A file's own definition comes first.
    QString withPrintedCommands(const QString &text) const;
    // Appends the text with its commands expanded; false when an expansion inside another goes
    // too deep or spends the budget of the outermost one's growth.
    bool expandMacros(const QString &text, int depth, qsizetype *budget, QString *out) const;
    QString parseValue();
    // nameRead: the field's name when it was read already.
    QPair<QString, QString> parseField(const QString &nameRead = QString());
    BibtexParser::Entry parseRecordEntry();
    void parseStringEntry();

    QPointer<QFile> m_file; // mapped into m_data, or null
    uchar *m_map = nullptr;
    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_utf8 = true;
    QStringList m_damagedEntries;
    bool m_emptyFieldNameLogged = false;
    BibtexParser::Token m_currentToken;
    QString m_tokenText;
    BibtexParser::Entry m_nextEntry;
    bool m_hasNext = false;
    QHash<QString, QString> m_strings;
    // Characters that uses of @string values may still add: a string doubled in each of a few
    // dozen definitions would otherwise grow past any memory.
    qint64 m_expansionBudget = 0;
    struct Macro
    {
        int parameters = 0;
        QString body; // "#1" to "#9" stand for the arguments
        // Other than None: the one argument in that letter case, when it holds no command.
        enum class LetterCase { None, Lower, Upper } letterCase = LetterCase::None;
    };
    static const BibtexParser::Macro *builtInMacro(QStringView name);
    // Whether what the text starts with may print a letter that would run into a command word
    // kept before it.
    bool startsWithPrintedLetter(QStringView text) const;
    QHash<QString, BibtexParser::Macro> m_macros;
    // The commands that end the one argument of a file's macros ("\\def\\x#1\\endx{...}").
    QHash<QString, QString> m_macroDelimiters;
    // Every command a preamble defines, expanded or not.
    QSet<QString> m_definedCommands;
    LatexCommandParser m_latex;
};
