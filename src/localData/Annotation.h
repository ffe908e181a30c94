#pragma once

#include "PdfPoint.h"
#include "PdfRect.h"

#include <QColor>
#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class AnnotationObserver;

// One annotation of one PDF file, held and passed only as Annotation::Pointer. Observers are
// told synchronously on the thread that changes the annotation; there are no locks.
class Annotation
{
    Q_GADGET
public:
    using Pointer = QSharedPointer<Annotation>;

    enum Type {
        Highlight = 0, // highlights and entity annotations
        Note = 1,
    };
    Q_ENUM(Type)

    enum LinkStatus {
        Linked = 0,
        Unlinked = 1, // removed; the values can still be read
    };
    Q_ENUM(LinkStatus)

    enum CloneFlag {
        CloneUuid = 1,
        CloneAuthor = 2,
    };
    Q_DECLARE_FLAGS(CloneFlags, CloneFlag)
    Q_FLAG(CloneFlags)

    virtual ~Annotation();
    // A UUID and at least one region rectangle.
    virtual bool isValid() const;
    // Without CloneUuid the copy gets a new UUID, without CloneAuthor no author. The copy has no
    // observers.
    virtual Pointer clone(CloneFlags flags) const = 0;

    QString uuid() const { return m_uuid; }
    QString author() const { return m_author; }
    QString fileHash() const { return m_fileHash; }
    QDateTime creationTime() const { return m_creationTime; }
    QDateTime modificationTime() const { return m_modificationTime; }
    Type type() const { return m_type; }
    QString note() const { return m_note; }
    QList<PdfRect> region() const { return m_region; }
    // The top-left corner of the first region rectangle; invalid without a region.
    PdfPoint position() const;
    bool isUnlinked() const { return m_unlinked; }
    LinkStatus linkStatus() const { return m_unlinked ? Unlinked : Linked; }
    // Annotations of other authors cannot be edited.
    bool isReadOnly() const { return !m_author.isEmpty(); }
    QColor color() const;
    static QColor defaultColor();

    void setRegion(const QList<PdfRect> &region);
    // The region becomes one zero-size rectangle at the point.
    void setPosition(const PdfPoint &point);
    void setNote(const QString &note);
    void setModificationTime(const QDateTime &time);
    // Tells the observers that an edit made through other calls is finished.
    void save();
    void cloneFrom(const Annotation *other);
    // Tells the observers of the removal once; nothing clears the flag again.
    void unlink();

    void addObserver(AnnotationObserver *observer);
    void removeObserver(AnnotationObserver *observer);

    // True when every rectangle of a's region comes before every rectangle of b's; also true
    // when either region is empty, so it is no strict order: sort with std::stable_sort.
    static bool positionLessThan(const Pointer &a, const Pointer &b);

    static void registerMetaTypes();

protected:
    // A null uuid (not an empty one) gets a new UUID, a null creation time the current time.
    Annotation(const QString &uuid, const QString &fileHash, const QString &author,
        const QDateTime &creationTime, LinkStatus status, Type type);

    void notifyModified();
    void getCloneAttributes(CloneFlags flags, QString *uuid, QString *author) const;

private:
    Q_DISABLE_COPY_MOVE(Annotation)

    QSet<AnnotationObserver *> m_observers;
    QString m_uuid;
    QString m_author;
    QString m_fileHash;
    QDateTime m_creationTime;
    Type m_type;
    bool m_unlinked;
    QString m_note;
    QDateTime m_modificationTime;
    QList<PdfRect> m_region;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Annotation::CloneFlags)
Q_DECLARE_METATYPE(Annotation::Pointer)
