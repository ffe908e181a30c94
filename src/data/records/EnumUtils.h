#pragma once

#include <QMetaEnum>
#include <QMetaObject>

// Meta-object descriptions of the enumerations of a gadget or object class, looked up by name.
class EnumUtils
{
public:
    // An invalid QMetaEnum when the class has no enumeration of that name.
    template <typename T> static QMetaEnum findMetaEnum(const char *name)
    {
        const QMetaObject &metaObject = T::staticMetaObject;
        const int index = metaObject.indexOfEnumerator(name);
        return index < 0 ? QMetaEnum() : metaObject.enumerator(index);
    }
};
