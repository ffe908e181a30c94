#pragma once

#include <QString>

class QTextCharFormat;
class QTextDocument;
class QXmlStreamWriter;

// Converts between rich text and the note markup, the stored form of document notes: one
// "m:note" element (the empty note is the empty string) with "m:center", "m:right", "m:bold",
// "m:italic", "m:underline" and "m:linebreak" inside, and an empty "m:left" for an empty
// unaligned paragraph that would otherwise leave no trace. Control characters XML cannot hold
// and Qt's frame and object markers are dropped; a lone surrogate becomes U+FFFD. Markup
// written here reads back to the same markup. Any thread: each call has its own document,
// writer or reader.
class NoteFormatter
{
public:
    static QString format(QTextDocument *document);
    // Plain text, note markup or rich-text HTML. A text with no tag in it is plain text; markup
    // that is not one well-formed "m:note" element is read as HTML.
    static QString format(const QString &text);
    // Fills document, emptied first, with what text stands for, read as format(const QString &)
    // reads it.
    static void read(const QString &text, QTextDocument *document);
    // A text with no tag in it is returned unchanged.
    static QString noteXmlToPlainText(const QString &noteXml);

    // Only weight, slant and underline count.
    static void charFormattingChanges(
        const QTextCharFormat &from, const QTextCharFormat &to, QXmlStreamWriter *writer);
    static QString removeRootXmlNode(const QString &text);
};
