#pragma once

#include <QByteArray>
#include <QProcess>

// A process whose output reads leave out zero bytes, for tools that write UTF-16 text where
// the caller expects 8-bit text. The reads hide, not override, those of QProcess.
class ProcessXpCompatible : public QProcess
{
    Q_OBJECT
public:
    using QProcess::QProcess;

    QByteArray readAllStandardOutput();
    QByteArray readAllStandardError();
    static QByteArray cleanByteArray(const QByteArray &bytes);
};
