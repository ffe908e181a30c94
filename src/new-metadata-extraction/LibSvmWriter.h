#pragma once

#include <QTextStream>
#include <QVector>

class QIODevice;

// Writes instances in libsvm's text data format: "label index:value ... \n", every feature
// written, zeros included, each item followed by one blank.
class LibSvmWriter
{
public:
    explicit LibSvmWriter(QIODevice *device);

    void beginInstance(int label);
    void addFeature(double value);
    void addFeatures(const QVector<double> &values);
    void endInstance();
    void addInstance(int label, const QVector<double> &values);

private:
    QTextStream m_stream;
    int m_nextIndex = 0;
};
