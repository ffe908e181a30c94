#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Reads delimited text from memory record by record; lines starting with "#" are comments.
// The field list is reused between records: only the first fieldCount() entries belong to the
// current one.
class CsvReader
{
public:
    explicit CsvReader(const QString &text);
    CsvReader &setFieldSeparator(const QChar &separator);
    // False at the end of the input.
    bool readLine();
    // Records and comment lines read so far.
    int lineNumber() const { return m_lineNumber; }
    // The comment lines before the current record, each with its line end.
    QString skippedLines() const { return m_skippedLines; }
    QStringList fields() const { return m_fields; }
    int fieldCount() const { return m_fieldCount; }

    static QList<QStringList> parse(const QString &text);

private:
    bool atEnd() const;
    QChar next() const;
    void storeField(const QString &field);

    QString m_text;
    int m_position = -1;
    int m_lineNumber = 0;
    QStringList m_fields;
    int m_fieldCount = 0;
    QChar m_fieldSeparator = u',';
    QString m_skippedLines;
};
