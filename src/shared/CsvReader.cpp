/*
 * Splits text into records, one per readLine() call, in a single forward pass. m_position is the
 * index of the last character taken, so it starts at -1 and next() looks one ahead. U+0000 ends
 * the reading between records and inside them, just as the end of the text does.
 */
#include "CsvReader.h"

CsvReader::CsvReader(const QString &text)
    : m_text(text)
{
}

CsvReader &CsvReader::setFieldSeparator(const QChar &separator)
{
    m_fieldSeparator = separator;
    return *this;
}

bool CsvReader::atEnd() const
{
    return m_position + 1 >= m_text.size();
}

QChar CsvReader::next() const
{
    return atEnd() ? QChar() : m_text.at(m_position + 1);
}

void CsvReader::storeField(const QString &field)
{
    // Entries left by earlier records are overwritten before the list grows, so it never shrinks.
    if (m_fieldCount < m_fields.size())
        m_fields[m_fieldCount] = field;
    else
        m_fields.append(field);
    ++m_fieldCount;
}

bool CsvReader::readLine()
{
    m_skippedLines.clear();
    while (!atEnd() && next() == u'#') {
        while (!atEnd()) {
            const QChar c = m_text.at(++m_position);
            m_skippedLines += c;
            if (c == u'\n')
                break;
        }
        ++m_lineNumber;
    }
    if (atEnd() || next().isNull())
        return false;

    ++m_lineNumber;
    m_fieldCount = 0;
    QString field;
    bool quoting = false;
    while (!atEnd() && !next().isNull()) {
        const QChar c = m_text.at(++m_position);
        if (c == u'"' && !quoting && field.isEmpty()) {
            quoting = true;
        } else if (c == u'"' && quoting) {
            // A doubled quote inside quotes stands for one: "a""b",c gives a"b and c.
            if (next() == u'"') {
                field += u'"';
                ++m_position;
            } else {
                quoting = false;
            }
        } else if (!quoting && (c == m_fieldSeparator || c == u'\n')) {
            storeField(field);
            field.clear();
            if (c == u'\n')
                return true;
        } else {
            field += c;
        }
    }
    // Reached when the text ends without a line feed; "a," still gives two fields, the second
    // empty.
    storeField(field);
    return true;
}

QList<QStringList> CsvReader::parse(const QString &text)
{
    QList<QStringList> records;
    CsvReader reader(text);
    while (reader.readLine())
        records.append(reader.m_fields.mid(0, reader.m_fieldCount));
    return records;
}
