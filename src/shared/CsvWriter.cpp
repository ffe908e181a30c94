#include "CsvWriter.h"

#include <QVariant>

using namespace Qt::StringLiterals;

CsvWriter::CsvWriter() = default;

CsvWriter &CsvWriter::setSeparator(QChar separator)
{
    m_separator = separator;
    return *this;
}

void CsvWriter::addField(const QString &value)
{
    if (m_fieldsInRow == 0 && m_rows > 0)
        m_output += u'\n';
    if (m_fieldsInRow > 0)
        m_output += m_separator;
    QString text = value;
    text.remove(QChar(0));
    if (needsQuotes(text, m_fieldsInRow == 0)) {
        text.replace(u"\""_s, u"\"\""_s);
        m_output += u'"' + text + u'"';
    } else {
        m_output += text;
    }
    ++m_fieldsInRow;
}

void CsvWriter::addField(const QVariant &value)
{
    addField(value.toString());
}

void CsvWriter::addFields(const QStringList &values)
{
    for (const QString &value : values)
        addField(value);
}

CsvWriter &CsvWriter::addRow()
{
    if (m_fieldsInRow > 0) {
        ++m_rows;
        m_fieldsInRow = 0;
    }
    return *this;
}

bool CsvWriter::needsQuotes(const QString &text, bool firstInRow) const
{
    // A bare carriage return ends a line for many other readers, so it is quoted as well.
    if (text.contains(u'"') || text.contains(m_separator) || text.contains(u'\n')
        || text.contains(u'\r'))
        return true;
    // The reader takes a line starting with "#" for a comment and drops an empty last line.
    return firstInRow && (text.isEmpty() || text.startsWith(u'#'));
}
