/*
 * Holds the state shared by annotation types and tells observers when it changes. Setters store a
 * value and then go through notifyModified, while unlink reports the removal instead. Observers
 * receive just the UUID and are called directly, so they run before the setter returns.
 */
#include "Annotation.h"

#include "AnnotationObserver.h"

#include <quillery/Uuid.h>
#include <shared/ContrastingColors.h>
#include <shared/DateUtils.h>
#include <shared/DebugLog.h>

Annotation::Annotation(const QString &uuid, const QString &fileHash, const QString &author,
    const QDateTime &creationTime, LinkStatus status, Type type)
    : m_uuid(uuid)
    , m_author(author)
    , m_fileHash(fileHash)
    , m_creationTime(creationTime)
    , m_type(type)
    , m_unlinked(status == Unlinked)
{
    if (m_creationTime.isNull())
        m_creationTime = DateUtils::currentTimeUtc();
    if (m_uuid.isNull())
        m_uuid = Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithBraces);
}

Annotation::~Annotation() = default;

bool Annotation::isValid() const
{
    // An empty text is no identifier either: such an annotation could not be stored or found.
    return !m_uuid.isEmpty() && !m_region.isEmpty();
}

PdfPoint Annotation::position() const
{
    if (m_region.isEmpty())
        return PdfPoint();
    return m_region.first().topLeftPoint();
}

QColor Annotation::color() const
{
    // An empty author gives the same key as defaultColor().
    return ContrastingColors::colorForKey(m_author);
}

QColor Annotation::defaultColor()
{
    return ContrastingColors::colorForKey(QString());
}

// Notifies even when the region is unchanged, unlike setNote and setModificationTime.
void Annotation::setRegion(const QList<PdfRect> &region)
{
    m_region = region;
    notifyModified();
}

void Annotation::setPosition(const PdfPoint &point)
{
    // Both corners are the same point, but the region is no longer empty, which isValid() and
    // position() depend on.
    setRegion({ PdfRect(point.pageNumber(), point.point(), point.point()) });
}

void Annotation::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    notifyModified();
}

// The other setters do not touch this time, so whoever edits the annotation must set it.
void Annotation::setModificationTime(const QDateTime &time)
{
    if (time == m_modificationTime)
        return;
    m_modificationTime = time;
    notifyModified();
}

void Annotation::save()
{
    notifyModified();
}

// Copies content, not identity: UUID, author, file hash and creation time stay. Observers are told
// up to three times and may see a half-copied state in between.
void Annotation::cloneFrom(const Annotation *other)
{
    LOG_ASSERT(other, return );
    setNote(other->m_note);
    setModificationTime(other->m_modificationTime);
    setRegion(other->m_region);
}

void Annotation::unlink()
{
    if (m_unlinked)
        return;
    // Copies: an observer may change the set or drop the member it holds during the calls.
    const QString uuid = m_uuid;
    const QSet<AnnotationObserver *> observers = m_observers;
    for (AnnotationObserver *observer : observers) {
        if (m_observers.contains(observer))
            observer->annotationRemoved(uuid);
    }
    m_unlinked = true;
}

void Annotation::addObserver(AnnotationObserver *observer)
{
    LOG_ASSERT(observer, return );
    // A set of plain pointers, not owned: adding twice still means one call, and an observer must
    // be removed before it is destroyed.
    m_observers.insert(observer);
}

void Annotation::removeObserver(AnnotationObserver *observer)
{
    m_observers.remove(observer);
}

bool Annotation::positionLessThan(const Pointer &a, const Pointer &b)
{
    LOG_ASSERT(a && b, return false);
    for (const PdfRect &first : std::as_const(a->m_region)) {
        for (const PdfRect &second : std::as_const(b->m_region)) {
            // One pair out of order decides. If a has R1 and R3, b has R2 and R1 < R2 < R3, both
            // directions give false and neither comes first.
            if (!(first < second))
                return false;
        }
    }
    return true;
}

void Annotation::registerMetaTypes()
{
    qRegisterMetaType<Annotation::Pointer>("Annotation::Pointer");
    qRegisterMetaType<PdfPoint>("PdfPoint");
    qRegisterMetaType<PdfRect>("PdfRect");
}

void Annotation::notifyModified()
{
    // Observers added during the pass wait for the next one; those removed during it are
    // skipped, since they may already be gone.
    const QString uuid = m_uuid;
    const QSet<AnnotationObserver *> observers = m_observers;
    for (AnnotationObserver *observer : observers) {
        if (m_observers.contains(observer))
            observer->annotationModified(uuid);
    }
}

// Outputs whose flag is missing are left untouched. A null uuid passed on to the constructor then
// makes it create a new one.
void Annotation::getCloneAttributes(CloneFlags flags, QString *uuid, QString *author) const
{
    if (flags.testFlag(CloneUuid) && uuid)
        *uuid = m_uuid;
    if (flags.testFlag(CloneAuthor) && author)
        *author = m_author;
}
