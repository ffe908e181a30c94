#pragma once

#include "FuzzyHash.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QDataStream;

// The record in which the rule-based extractor passes bibliographic data around: one document
// or one reference. Members are read and written directly; changedFields collects a bit per
// member that an Add/Set operation (or a caller, with the FieldMask bits) changed.
class Metadata
{
public:
    enum FieldMask {
        TitleChanged = 0x1,
        AuthorsChanged = 0x2,
        DisciplineChanged = 0x4,
        YearChanged = 0x8,
        KeywordsChanged = 0x10,
        ReferencesChanged = 0x20,
        FilepathsChanged = 0x80,
        TagsChanged = 0x200,
        DraftFragmentsChanged = 0x1000,
        CustomChanged = 0x4000,
        TypeChanged = 0x20000,
    };

    enum Type {
        UnsetType = 0,
        JournalArticleType = 1,
        BookType = 2,
        BookSectionType = 3,
        ConferenceProceedingType = 4,
        WorkingPaperType = 5,
        OtherType = 6,
    };

    Metadata();
    Metadata(const Metadata &other);
    Metadata &operator=(const Metadata &other);
    Metadata(Metadata &&other) noexcept;
    Metadata &operator=(Metadata &&other) noexcept;
    virtual ~Metadata();

    // Resets every member except references, auxDateTime, auxText3, auxText4, auxText5 and
    // fuzzyHash.number.
    void Clear();

    void AddAuthor(const QString &name);
    void AddKeyword(const QString &keyword);
    // An empty tag changes nothing, the mask included.
    void AddTag(const QString &tag);
    // Marks the paths as changed even when path is empty, which is not stored.
    void AddFilepath(const QString &path);
    void AddDraftFragment(const QString &fragment);
    void AddDraftFragments(const QStringList &fragments);
    void AddReferenceID(unsigned int id);
    void AddReference(const Metadata &reference);

    QString GetFirstFilepath() const;
    // An invalid variant when key is absent.
    QVariant GetCustom(const QString &key) const;
    // Only strings and string lists are compared with the stored value: an equal one changes
    // nothing, while an equal value of any other type is stored again and marks the mask. An
    // empty string or list never creates a key, but does replace a stored string.
    void SetCustom(const QString &key, const QVariant &value);
    // Level -1 gives the whole path, otherwise the 0-based non-empty level or a null string.
    QString GetDiscipline(int level) const;
    // The title, then per author a blank, the initial of the given names and the surname.
    QString GetSnapshot() const;
    // Authors, title, year, keywords and the custom values in key order, as texts.
    QStringList GetAllFields() const;

    // Title and authors only.
    bool operator==(const Metadata &other) const;

    qint32 auxNumber1 = 0;
    QStringList authors;
    QString title;
    QString discipline;
    qint32 year = 0;
    QStringList keywords;
    QVector<unsigned int> referenceIds;
    QString auxText1;
    QStringList filepaths;
    QMap<QString, QVariant> custom;
    qint32 auxNumber2 = 0;
    qint32 type = 0;
    bool auxFlag = false;
    QStringList tags;
    QString auxText2;
    double auxReal = 0.0;
    QStringList draftFragments;
    QDateTime auxDateTime;
    QVector<Metadata> references;
    QString auxText3;
    QString auxText4;
    qint32 changedFields = 0;
    QString auxText5;
    QString auxText6;
    FuzzyHash fuzzyHash;
};

// No header or version of its own: the caller sets the stream's version and byte order.
QDataStream &operator<<(QDataStream &stream, const Metadata &metadata);
// Stops early, leaving the stream's status set, on a truncated or damaged stream.
QDataStream &operator>>(QDataStream &stream, Metadata &metadata);
