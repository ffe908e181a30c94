#pragma once

#include <shared/Option.h>

#include <QFlags>
#include <QHash>
#include <QPair>
#include <QString>

// Translates BibTeX field values between LaTeX notation (accents, escaped special characters,
// Greek letters) and Unicode. Set up once with addStandardMappings by its owner, then only read:
// decode and encode are const and keep no state between calls.
class LatexCommandParser
{
public:
    struct Mapping
    {
        const char *latex; // the command text after the backslash; null ends a table
        const wchar_t *unicode; // the text; the writer encodes only single characters
    };

    enum ParserState { TextMode = 1, MathMode = 2 };
    Q_DECLARE_FLAGS(ParserStates, ParserState)

    struct CommandInfo
    {
        QFlags<ParserState> states;
        bool takesArgument = false;
        // A sign of mathematics, where blanks are no part of the text: the one after it stays.
        bool keepsFollowingBlank = false;
        // Read only, and not known to the writer: a text that still holds it as a command
        // (read before it was known) is written with it as a command.
        bool writtenAsCommand = false;
    };

    enum EscapeSpecialChars { FromSettings = 0, AlwaysEscape = 1, NeverEscape = 2 };

    static const Mapping standardCommands[];
    static const Mapping mathCommands[];
    static const Mapping readOnlyCommands[];
    static const Mapping textSymbols[];
    static const Mapping mathSigns[];
    static const Mapping specialCharacters[];
    static const Mapping specialCharacters_MathMode[];

    LatexCommandParser() = default;

    void addStandardMappings(EscapeSpecialChars mode);
    void addMappings(const Mapping *table, QFlags<ParserState> states);
    void addMapping(const QString &latex, const QString &unicode, QFlags<ParserState> states);

    // Linear in the length of the text; a command without a mapping stays as written.
    // A tie ("~") is read as a no-break space.
    QString decode(const QString &text) const;
    QString encode(const QString &text) const;
    // Whether the name (letters, or one other character) has a mapping, and whether its
    // mappings take an argument.
    bool knowsCommand(const QString &name, bool *takesArgument = nullptr) const;
    bool isWrittenAsCommand(const QString &name) const;

    // The leading run of ASCII letters, or the first character alone when there is none.
    QString commandName(const QString &latex) const;
    static bool isAsciiLetter(QChar c);
    static bool isSpecialChar(QChar c);
    bool shouldEncodeCharacter(const QString &unicode) const;
    QString decodeCommand(const QString &command, bool *found) const;
    // For text starting at position with open: the position after the matching close (complete
    // true), or the end of the text when unmatched (complete false); position itself when the
    // character there is not open.
    int readArguments(
        const QString &text, int position, QChar open, QChar close, bool *complete) const;
    // For a command's name ending at position: the position after its optional "[...]" and
    // then its "{...}" group, each taken only when it closes (an unclosed one is text);
    // *braced tells whether the "{...}" group was taken.
    int readCommandGroups(const QString &text, int position, bool *braced) const;
    // Reads the command whose backslash is at *position; *position ends after the command.
    // A command known to take no argument takes no group, only an empty "{}" that ends its
    // word; an accent's argument may be one further command, whose own argument is not read.
    void readCommand(
        const QString &text, int *position, QString *command, bool *dropFollowingWhitespace) const;
    // Replaces the command at the backslash at *position by its expansion, if it has one;
    // *position ends after what was written.
    void readAndExpandCommand(QString *text, int *position) const;
    // The position and length of the first character at or after from that can be encoded.
    Option<QPair<int, int>> findExpansion(const QString &text, int from) const;

private:
    void readCommand(const QString &text, int *position, QString *command,
        bool *dropFollowingWhitespace, bool readArgument) const;
    // The expansion of a command text read by readCommand; an ending "{}" ends the word.
    QString expandCommand(const QString &command, bool *found, bool *dropWhitespace) const;
    // A letter under an accent that no table row names ("={a}"), composed where Unicode can.
    static QString accentedLetter(const QString &command, bool *found);

    QHash<QString, QString> m_expansions;
    QHash<QString, CommandInfo> m_commands;
    QHash<QString, QString> m_encodings;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LatexCommandParser::ParserStates)
