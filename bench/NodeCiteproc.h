#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// citeproc-bench.js in node, formatting one request whenever it is asked, so that its runs take
// turns with the program's and both meet the same load of the machine.
class NodeCiteproc
{
public:
    ~NodeCiteproc();

    // Starts node and builds its engine for the request; false when node does not answer.
    bool start(const QString &node, const QStringList &arguments, const QJsonObject &request);
    double builtMs() const { return m_builtMs; }
    // Milliseconds of one run, -1 when node did not answer.
    double run();

private:
    double answer(const QByteArray &word);

    QProcess m_process;
    double m_builtMs = -1;
};
