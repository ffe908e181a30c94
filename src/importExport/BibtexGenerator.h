#pragma once

#include "BibtexParser.h"
#include "LatexCommandParser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QIODevice;

// Writes BibTeX entries as UTF-8 text to a device open for writing; lives for one export. Field
// values are LaTeX-encoded, except those a reader must get back byte for byte (URLs, DOIs,
// e-prints, files) and the braces and ties that carry meaning in BibTeX.
class BibtexGenerator
{
public:
    explicit BibtexGenerator(QIODevice *device);

    // Fields in the order of their names, empty names and values left out.
    void writeEntry(const QString &type, const QString &key, const QHash<QString, QString> &fields);
    // A name given several values is written once, with its latest value.
    void writeEntry(const BibtexParser::Entry &entry);
    void writeField(const QString &name, const QString &value);

    // Each person's parts LaTeX-encoded, in BibTeX's name form, joined by " and ".
    QString formatNames(const QList<QStringList> &persons) const;
    // One name-part list (given names, then the last name) as "Last, Given Given".
    QString formatName(const QStringList &person) const;
    QString formatPageRange(const QString &pages) const;
    static QString monthVariableName(int month);
    QString addBracesToPreserveCapitalization(const QString &text) const;
    // The LaTeX encoding; "~" and commands the translator does not know stay as they stand.
    // A name part's commands that the reader reads as markup or as a sign go out as text: they
    // stand in a part only where a command's group kept them as written, and that group's braces
    // are gone.
    QString encodeValue(const QString &text, bool namePart = false) const;
    static bool isVerbatimField(const QString &name);
    // En and em dashes as TeX writes them ("--", "---"); two hyphens in a row as "-{}-", so that
    // they are read back as hyphens.
    static QString withTexDashes(const QString &text);
    // Two grave accents or two apostrophes in a row as "`{}`" and "'{}'", so that they are read
    // back as written and not as TeX's quotation marks.
    static QString withTexQuotesApart(const QString &text);

    QTextStream *outputStream() { return &m_stream; }

private:
    QTextStream m_stream;
    LatexCommandParser m_parser;
};
