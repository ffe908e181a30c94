#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QVariant;

// Builds delimited text in memory, row by row. Rows are separated by one line feed; fields with
// a quote or the separator are quoted.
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
    QString m_output;
    QChar m_separator = u',';
    int m_rows = 0;
    int m_fieldsInRow = 0;
};
