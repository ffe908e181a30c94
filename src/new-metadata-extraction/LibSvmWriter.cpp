#include "LibSvmWriter.h"

LibSvmWriter::LibSvmWriter(QIODevice *device)
    : m_stream(device)
{
}

void LibSvmWriter::beginInstance(int label)
{
    m_stream << label << ' ';
    m_nextIndex = 1;
}

void LibSvmWriter::addFeature(double value)
{
    m_stream << m_nextIndex << ':' << value << ' ';
    ++m_nextIndex;
}

void LibSvmWriter::addFeatures(const QVector<double> &values)
{
    for (double value : values)
        addFeature(value);
}

void LibSvmWriter::endInstance()
{
    m_stream << '\n';
    m_stream.flush();
    m_nextIndex = 0;
}

void LibSvmWriter::addInstance(int label, const QVector<double> &values)
{
    beginInstance(label);
    addFeatures(values);
    endInstance();
}
