#pragma once

#include "DestroyObserver.h"

// Tells one observer when the object is destroyed. The most derived class calls
// notifyDestroyObserver() in its destructor, while the object is still whole; the base's
// destructor only covers a class that forgot to.
template <typename T> class DestroyObservable
{
public:
    virtual ~DestroyObservable()
    {
        if (m_destroyObserver)
            m_destroyObserver->destroyed(static_cast<T *>(this));
    }

    DestroyObserver<T> *destroyObserver() const { return m_destroyObserver; }
    void setDestroyObserver(DestroyObserver<T> *observer) { m_destroyObserver = observer; }

protected:
    void notifyDestroyObserver()
    {
        DestroyObserver<T> *observer = m_destroyObserver;
        m_destroyObserver = nullptr;
        if (observer)
            observer->destroyed(static_cast<T *>(this));
    }

private:
    DestroyObserver<T> *m_destroyObserver = nullptr;
};
