#pragma once

#include "Document.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// Describes one document field as shown for one document type: caption, data kind, editor
// kind, maximum length. The static tables also give the fields each type shows: fixed core
// fields followed by the user's extra fields, kept in the global settings under "ExtraFields".
// Per-field operations may run on any thread; per-type ones use the settings on the GUI thread.
class FieldDescriptor
{
    Q_GADGET
public:
    enum DataType {
        NoData = -1,
        BoolData = 0,
        DateTimeData = 1,
        FileListData = 2,
        TypeData = 3,
        ImporterData = 4,
        IntData = 5,
        PrivacyData = 6,
        StringData = 7,
        StringListData = 8,
        PeopleData = 9,
        UInt64Data = 10,
        UrlListData = 11,
    };
    Q_ENUM(DataType)

    // LineEditor and ShortLineEditor are treated alike.
    enum EditorType {
        NoEditor = 0,
        LineEditor = 1,
        ShortLineEditor = 2,
        StringListEditor = 4,
        PeopleEditor = 6,
        IdentifierEditor = 7,
        TextEditor = 8,
        UrlListEditor = 9,
        NoteEditor = 10,
        CheckBoxEditor = 11,
    };
    Q_ENUM(EditorType)

    // An invalid descriptor.
    FieldDescriptor() = default;
    FieldDescriptor(Document::Field field, Document::Type type);

    bool isValid() const { return m_valid; }
    Document::Field field() const { return m_field; }
    Document::Type type() const { return m_type; }
    EditorType editorType() const;
    bool isNumeric() const;
    QString fieldCaption() const;

    friend bool operator==(const FieldDescriptor &a, const FieldDescriptor &b)
    {
        return a.m_field == b.m_field && a.m_type == b.m_type && a.m_valid == b.m_valid;
    }
    friend bool operator!=(const FieldDescriptor &a, const FieldDescriptor &b) { return !(a == b); }

    static DataType fieldDataType(Document::Field field);
    // In characters; 255 unless the field has its own bound.
    static int maxLength(Document::Field field);
    // Scalar fields are columns of the documents table; the others have tables of their own.
    static bool isScalarType(DataType type);
    // The translated caption, for some fields depending on the type; "Unknown field: <key>"
    // for a field without a caption.
    static QString fieldCaption(Document::Field field, Document::Type type);
    // Where the number that reference formats give a work goes (BibTeX's number, RIS's IS,
    // EndNote's number): a report's, a working paper's and a patent's own number is their
    // Number, a book's, a chapter's and a paper's in proceedings is their number in a series,
    // any other work's number is its issue.
    static Document::Field numberField(Document::Type type);
    // The work's number as formats write it: the field above, or the issue where older
    // versions stored it there.
    static QString numberOf(const Document &document);
    // Cut to maxLength(field) characters; lists and people element by element.
    static QString truncateField(Document::Field field, const QString &text);
    static QStringList truncateField(Document::Field field, const QStringList &texts);
    static QList<QStringList> truncateField(
        Document::Field field, const QList<QStringList> &people);
    // Only a text variant is cut; any other value is returned unchanged.
    static QVariant truncateField(Document::Field field, const QVariant &value);

    // Empty for a type outside the built-in ones.
    static QList<FieldDescriptor> coreFieldsForType(Document::Type type);
    // The extra fields of the type in stored order; an entry that names no field is skipped.
    static QList<FieldDescriptor> userFieldsForType(Document::Type type);
    static void setUserFieldsForType(Document::Type type, const QList<Document::Field> &fields);
    // Core fields, then extra fields; a field listed in both appears once, at its core place.
    static QList<FieldDescriptor> allFieldsForType(Document::Type type);
    // Appends the default extra fields to every type's list once (tracked by a version key).
    static void initialiseDefaultUserFields();

private:
    Document::Field m_field = Document::NullField;
    Document::Type m_type = Document::Generic;
    bool m_valid = false;
};

Q_DECLARE_TYPEINFO(FieldDescriptor, Q_RELOCATABLE_TYPE);
