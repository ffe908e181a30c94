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
    if (value.contains(u'"') || value.contains(m_separator)) {
        QString quoted = value;
        quoted.replace(u"\""_s, u"\"\""_s);
        m_output += u'"' + quoted + u'"';
    } else {
        m_output += value;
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
