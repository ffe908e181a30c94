#pragma once

#include <QFlags>
#include <QString>

// One word, number, punctuation run, web or e-mail address of a text, with its place in the
// text's lines and paragraphs, its style and its font size relative to the rest of the text.
struct Token
{
    enum LayoutFlag {
        NewLine = 1, // at least one line feed precedes it
        SameLine = 2,
        LineEnd = 4, // the next token starts a new line, or it is the last token
        NewParagraph = 8, // two or more line feeds precede it
        SameParagraph = 16,
        ParagraphEnd = 32,
        Attached = 64, // follows the token before with no white space between them
    };

    enum FormatFlag {
        Bold = 1,
        Italic = 2,
        Underlined = 4,
    };
    Q_DECLARE_FLAGS(FormatFlags, FormatFlag)

    QString text; // null when there is no token
    int layout = 0; // LayoutFlag bits
    QFlags<FormatFlag> format;
    // 0 for the text's smallest size, 0.5 for its most frequent, 1 for its largest.
    float relativeSize = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Token::FormatFlags)
