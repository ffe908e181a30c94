#pragma once

#include <QChar>
#include <QString>

#include <memory>

class QIODevice;
class QTextStream;

// Reads a tagged text character by character and can step back over the characters taken
// since the last clearBuffer(): the parser looks one line past a field and gives it back when
// it opens the next one. The text is UTF-8 unless a byte-order mark says otherwise; the mark is
// never delivered. The device is not owned.
class RisTextStream final
{
public:
    explicit RisTextStream(QIODevice *device);
    ~RisTextStream();
    RisTextStream(const RisTextStream &) = delete;
    RisTextStream &operator=(const RisTextStream &) = delete;

    // At the end of the text: the null character, buffered and counted like any other.
    QChar getChar();
    QChar peekChar();
    // Never moves before the start of the buffer.
    void ungetChar();
    qint64 pos() const { return m_position; }
    bool atEnd() const;
    void clearBuffer();
    // False when the text ends before a forward target (the position stays at the end) or
    // when a backward target lies before the buffer (the position does not move).
    [[nodiscard]] bool seek(int target);
    // A line feed, a carriage return with a line feed, or a carriage return ends a line; the
    // end of the text ends the last one. taken receives the characters read, line end included.
    QString readLine(int *taken = nullptr);
    void skipWhiteSpace();

private:
    // Moves the next decoded character into the buffer; false at the end of the text.
    bool fill();
    // The next block of decoded text into m_pending; false at the end of the text.
    bool readBlock();

    std::unique_ptr<QTextStream> m_stream;
    QString m_buffer;
    int m_position = 0;
    int m_bufferStart = 0;
    // Decoded ahead of the buffer: characters are taken from the text stream in blocks.
    QString m_pending;
    int m_pendingIndex = 0;
};
