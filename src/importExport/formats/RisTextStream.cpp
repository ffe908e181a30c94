#include "RisTextStream.h"

#include <QIODevice>
#include <QStringConverter>
#include <QTextStream>

namespace {

constexpr qint64 blockSize = 16384;

} // namespace

RisTextStream::RisTextStream(QIODevice *device)
    : m_stream(std::make_unique<QTextStream>(device))
{
    m_stream->setEncoding(QStringConverter::Utf8);
    m_stream->setAutoDetectUnicode(true);
}

RisTextStream::~RisTextStream() = default;

bool RisTextStream::fill()
{
    if (m_pendingIndex >= m_pending.size()) {
        m_pending = m_stream->read(blockSize);
        m_pendingIndex = 0;
        if (m_pending.isEmpty())
            return false;
    }
    m_buffer.append(m_pending.at(m_pendingIndex++));
    return true;
}

QChar RisTextStream::getChar()
{
    const int index = m_position - m_bufferStart;
    if (index >= m_buffer.size() && !fill())
        m_buffer.append(QChar());
    ++m_position;
    return m_buffer.at(index);
}

QChar RisTextStream::peekChar()
{
    const QChar c = getChar();
    --m_position;
    return c;
}

void RisTextStream::ungetChar()
{
    if (m_position > m_bufferStart)
        --m_position;
}

bool RisTextStream::atEnd() const
{
    if (m_position - m_bufferStart < m_buffer.size())
        return false;
    return m_pendingIndex >= m_pending.size() && m_stream->atEnd();
}

void RisTextStream::clearBuffer()
{
    m_buffer.remove(0, m_position - m_bufferStart);
    m_bufferStart = m_position;
}

bool RisTextStream::seek(int target)
{
    if (target < m_bufferStart)
        return false;
    while (m_position < target) {
        if (atEnd())
            return false;
        getChar();
    }
    m_position = target;
    return true;
}

QString RisTextStream::readLine(int *taken)
{
    const int start = m_position;
    QString line;
    while (!atEnd()) {
        const QChar c = getChar();
        if (c == u'\n')
            break;
        if (c == u'\r') {
            if (!atEnd() && getChar() != u'\n')
                ungetChar();
            break;
        }
        line.append(c);
    }
    if (taken)
        *taken = m_position - start;
    return line;
}

void RisTextStream::skipWhiteSpace()
{
    while (!atEnd()) {
        if (!getChar().isSpace()) {
            ungetChar();
            return;
        }
    }
}
