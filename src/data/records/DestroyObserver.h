#pragma once

// Told when an object it watches is destroyed; the pointer serves only to tell which one.
template <typename T> class DestroyObserver
{
public:
    virtual ~DestroyObserver() = default;
    virtual void destroyed(T *object) = 0;
};
