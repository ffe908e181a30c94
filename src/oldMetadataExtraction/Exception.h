#pragma once

#include <QString>

#include <memory>

namespace OldClient {

// The one exception of the rule-based extractor: a code, a text and an owned chain of nested
// exceptions. Thrown by value, caught by reference; copies copy the whole chain.
class Exception
{
public:
    Exception(qint32 code, const QString &text);
    Exception(qint32 code, const QString &text, const Exception &nested);
    Exception(const Exception &other);
    Exception &operator=(const Exception &other);
    virtual ~Exception();

    qint32 GetCode() const { return m_code; }
    QString GetText() const { return m_text; }
    // Owned by this exception; null without a nested one.
    const Exception *GetNestedError() const { return m_nested.get(); }
    // "[code] text", joined by ". Nested exception: " along the chain.
    QString GetFullText() const;
    operator QString() const { return GetFullText(); }

private:
    std::unique_ptr<Exception> m_nested;
    QString m_text;
    qint32 m_code = 0;
};

} // namespace OldClient
