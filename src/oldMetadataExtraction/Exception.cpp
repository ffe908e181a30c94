#include "Exception.h"

using namespace Qt::StringLiterals;

namespace OldClient {

Exception::Exception(qint32 code, const QString &text)
    : m_text(text)
    , m_code(code)
{
}

Exception::Exception(qint32 code, const QString &text, const Exception &nested)
    : m_nested(std::make_unique<Exception>(nested))
    , m_text(text)
    , m_code(code)
{
}

Exception::Exception(const Exception &other)
    : m_nested(other.m_nested ? std::make_unique<Exception>(*other.m_nested) : nullptr)
    , m_text(other.m_text)
    , m_code(other.m_code)
{
}

Exception &Exception::operator=(const Exception &other)
{
    if (this != &other) {
        m_nested = other.m_nested ? std::make_unique<Exception>(*other.m_nested) : nullptr;
        m_text = other.m_text;
        m_code = other.m_code;
    }
    return *this;
}

Exception::~Exception() = default;

QString Exception::GetFullText() const
{
    QString text;
    for (const Exception *current = this; current; current = current->m_nested.get()) {
        if (current != this)
            text += u". Nested exception: "_s;
        // One arg() call: a text holding "%1" or "%2" is inserted as it stands.
        text += u"[%1] %2"_s.arg(QString::number(current->m_code), current->m_text);
    }
    return text;
}

} // namespace OldClient
