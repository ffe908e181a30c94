#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QVariant;

// Builds delimited text in memory, row by row, for CsvReader and other programs. Rows are
// separated by one line feed. A field with a quote, the separator or a line end is quoted, and
// so is a row's first field when empty or starting with "#". U+0000 is left out: readers take
// it for the end of the text.
class CsvWriter
{
public:
    CsvWriter();
    CsvWriter &setSeparator(QChar separator);
    void addField(const QString &value);
    void addField(const QVariant &value);
    void addFields(const QStringList &values);
    // Ends the current row when it holds a field; an empty row is never written.
    CsvWriter &addRow();
    QString output() const { return m_output; }

private:
    bool needsQuotes(const QString &text, bool firstInRow) const;

    QString m_output;
    QChar m_separator = u',';
    int m_rows = 0;
    int m_fieldsInRow = 0;
};
