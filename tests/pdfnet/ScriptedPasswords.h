/*
 * Feeds a test's password list to code that asks for passwords, counting the requests, cancelled
 * ones included.
 */
#pragma once

#include <pdfnet/PdfPasswordProvider.h>

#include <QStringList>

// Answers with the given passwords in turn, then cancels.
class ScriptedPasswords final : public PdfPasswordProvider
{
public:
    explicit ScriptedPasswords(const QStringList &answers)
        : m_answers(answers)
    {
    }
    // `accepted` must not be null. With one answer, the first call accepts and the second cancels.
    QString requestPassword(const QString &path, bool *accepted) override
    {
        Q_UNUSED(path)
        ++asked;
        *accepted = !m_answers.isEmpty();
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }
    int asked = 0;

private:
    QStringList m_answers;
};
