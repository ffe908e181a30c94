#pragma once

#include <QRunnable>

// Deletes its object when run; whoever runs it deletes the runnable too.
template <typename T> class DeleteRunnable final : public QRunnable
{
public:
    explicit DeleteRunnable(T *object)
        : m_object(object)
    {
    }
    void run() override { delete m_object; }

private:
    T *m_object;
};
