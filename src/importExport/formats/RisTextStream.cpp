/*
 * Decodes a device's text in blocks and hands it out by character or by line, through two stages:
 * m_pending holds decoded text not yet reached, m_buffer the text taken since the last
 * clearBuffer(). Positions count over the whole text, so an index into m_buffer is m_position
 * minus m_bufferStart. Stepping back merely lowers m_position, and reading uses up what m_buffer
 * still holds past the position before it turns to m_pending.
 */
#include "RisTextStream.h"

#include <importExport/ImportUtilities.h>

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

bool RisTextStream::readBlock()
{
    m_pending = m_stream->read(blockSize);
    m_pendingIndex = 0;
    // Half of a surrogate pair standing alone in UTF-16 is read as U+FFFD, as the writers and
    // the library store it; a pair cut by the block's end is made whole first.
    if (!m_pending.isEmpty() && m_pending.back().isHighSurrogate() && !m_stream->atEnd())
        m_pending += m_stream->read(1);
    m_pending = ImportUtilities::withLoneSurrogatesReplaced(m_pending);
    return !m_pending.isEmpty();
}

bool RisTextStream::fill()
{
    // readBlock() overwrites m_pending, so it may run only once every character there has been
    // taken.
    if (m_pendingIndex >= m_pending.size() && !readBlock())
        return false;
    m_buffer.append(m_pending.at(m_pendingIndex++));
    return true;
}

QChar RisTextStream::getChar()
{
    // With m_bufferStart 100 and m_position 103 the character is m_buffer[3]; characters given
    // back are found here without a new read.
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
    // Characters that were given back still count as text to read, even when the device is
    // exhausted.
    if (m_position - m_bufferStart < m_buffer.size())
        return false;
    return m_pendingIndex >= m_pending.size() && m_stream->atEnd();
}

void RisTextStream::clearBuffer()
{
    // Characters buffered past the position are kept, as they have already left m_pending.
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
    bool carriageReturn = false;
    for (;;) {
        // The buffer past the position first, then a run of the decoded block up to its next
        // line end: a line is taken in runs, not a character at a time.
        qsizetype index = m_position - m_bufferStart;
        if (index >= m_buffer.size()) {
            if (m_pendingIndex >= m_pending.size() && !readBlock())
                break;
            const QStringView pending = QStringView(m_pending).mid(m_pendingIndex);
            qsizetype run = pending.size();
            for (qsizetype i = 0; i < pending.size(); ++i) {
                if (pending[i] == u'\n' || pending[i] == u'\r') {
                    run = i + 1;
                    break;
                }
            }
            // For "ab\r\ncd" the run is "ab\r"; the line feed stays in m_pending for the check
            // after the loop.
            m_buffer.append(pending.left(run));
            m_pendingIndex += int(run);
        }
        const QStringView rest = QStringView(m_buffer).mid(index);
        qsizetype end = -1;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i] == u'\n' || rest[i] == u'\r') {
                end = i;
                break;
            }
        }
        // No line end so far: the text is kept and the next run fetched, so a line may span
        // several blocks.
        if (end < 0) {
            line.append(rest);
            m_position += int(rest.size());
            continue;
        }
        line.append(rest.left(end));
        m_position += int(end) + 1;
        carriageReturn = rest[end] == u'\r';
        break;
    }
    // The line feed of a pair may open the next block, which getChar() loads; another character
    // goes back to the following line.
    if (carriageReturn && !atEnd() && getChar() != u'\n')
        ungetChar();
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
