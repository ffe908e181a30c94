#pragma once

// The fuzzer's bytes read from the front, as the targets that read steps take them: a byte (0
// once they are used up), a text of a length byte and as many bytes, a number of eight bytes.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

class FuzzInput
{
public:
    enum Texts {
        ShortTexts,
        // A length of 255 repeats the text after it (of the next byte's length) to about
        // 100,000 bytes.
        LongTexts,
    };

    FuzzInput(const uint8_t *data, size_t size, Texts texts = ShortTexts)
        : m_data(data)
        , m_size(size)
        , m_texts(texts)
    {
    }

    bool atEnd() const { return m_pos >= m_size; }
    int byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    // A length byte and as many bytes (fewer where the input ends).
    QByteArray bytes()
    {
        const int length = byte();
        const bool repeated = m_texts == LongTexts && length == 255;
        QByteArray text = take(size_t(repeated ? byte() : length));
        if (repeated)
            text = text.isEmpty() ? QByteArray(100000, 'x') : text.repeated(100000 / text.size());
        return text;
    }
    QString text() { return QString::fromUtf8(bytes()); }

    // Eight bytes, the first the highest.
    qint64 number()
    {
        qint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return value;
    }

private:
    QByteArray take(size_t count)
    {
        count = std::min(count, m_size - m_pos);
        QByteArray text(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(count));
        m_pos += count;
        return text;
    }

    const uint8_t *m_data;
    size_t m_size;
    Texts m_texts;
    size_t m_pos = 0;
};
