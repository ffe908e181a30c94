#pragma once

#include "Document.h"

#include <QHash>
#include <QString>
#include <QVariant>

// The one equality of document field values, and the comparisons and text forms built on it.
// Reentrant; callable from any thread.
namespace Quillery {

// A missing value equals the empty value of the other side's type; values of different types
// compare by their text forms; lists compare in order.
template <typename T> bool valueEquals(const T &a, const T &b);
template <> bool valueEquals<QVariant>(const QVariant &a, const QVariant &b);

// Whether some element of the list equals the value by valueEquals.
bool containsValue(const QList<QVariant> &list, const QVariant &value);

// List equality of two values of the list type T; a value that does not hold T counts as an
// empty list. Instantiated for QList<QStringList>, QList<QUrl> and QList<DocumentFile>.
template <typename T> bool isEqual(const QVariant &a, const QVariant &b);

// A variant holding the empty value of the type; invalid for a program type without one.
QVariant defaultConstructed(int type);

// Equality as the user sees a field: keyword, tag and link lists in any order, an empty note
// document equal to no note.
bool compareUserField(Document::Field field, QVariant a, QVariant b);
bool compareUserField(Document::Field field, Document::Pointer d1, Document::Pointer d2);
// Every field from ConfirmedField to YearField, all compared even after a difference.
bool compareUserFields(const QHash<Document::Field, QVariant> &a,
    const QHash<Document::Field, QVariant> &b,
    bool (*compare)(Document::Field, QVariant, QVariant));

// A readable text of any field value; lists joined with "; ".
QString documentVariantToString(const QVariant &value);

} // namespace Quillery
