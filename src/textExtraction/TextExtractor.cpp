/*
 * Keeps the device and cancel callback that concrete extractors work with; without a callback,
 * isCanceled() is false.
 */
#include "TextExtractor.h"

TextExtractor::~TextExtractor() = default;

void TextExtractor::setDevice(QIODevice *device)
{
    m_device = device;
}

void TextExtractor::setCancelCallback(const CancelCallback &callback)
{
    m_cancelCallback = callback;
}

bool TextExtractor::isCanceled() const
{
    return m_cancelCallback && m_cancelCallback();
}
