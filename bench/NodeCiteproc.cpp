/*
 * Talks to a node child process over a line protocol: start sends the request as one JSON line,
 * and each later run sends the word "run". Both wait in answer for one line back.
 */
#include "NodeCiteproc.h"

#include <QJsonDocument>

NodeCiteproc::~NodeCiteproc()
{
    // The end of its input tells node to finish; it gets ten seconds.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

bool NodeCiteproc::start(
    const QString &node, const QStringList &arguments, const QJsonObject &request)
{
    m_process.start(node, arguments);
    m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_builtMs = answer("built");
    return m_builtMs >= 0;
}

double NodeCiteproc::run()
{
    m_process.write("run\n");
    return answer("run");
}

double NodeCiteproc::answer(const QByteArray &word)
{
    // A bibliography of a thousand documents in one run takes minutes on a slow machine.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(300000))
            return -1;
    }
    const QList<QByteArray> parts = m_process.readLine().trimmed().split(' ');
    bool ok = false;
    // "run 12.5" gives 12.5; another word, a third part or text that is no number gives -1.
    const double ms = parts.size() == 2 && parts.first() == word ? parts.last().toDouble(&ok) : -1;
    return ok ? ms : -1;
}
