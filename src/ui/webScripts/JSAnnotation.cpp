/*
 * Presents one annotation to the page's script as an object with plain values. Getters read the
 * annotation at each call instead of caching, and a change reported by it is passed on as
 * annotationChanged(), after which the script can read again. Without an annotation they return
 * empty values, zero or false. The entity getters do the same for an annotation that is not an
 * EntityAnnotation. Regions cross to the script as flat lists of numbers, and setRegion() is the
 * way back.
 */
#include "JSAnnotation.h"

#include <localData/EntityAnnotation.h>

#include <QMetaEnum>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The numbers per rectangle in a flat region: page, left x, top y, right x, bottom y. toJsRegion()
// and fromJsRegion() must agree on this order.
constexpr int RegionGroupSize = 5;

QSharedPointer<EntityAnnotation> entityOf(const Annotation::Pointer &annotation)
{
    return annotation.dynamicCast<EntityAnnotation>();
}

} // namespace

JSAnnotation::JSAnnotation(const Annotation::Pointer &annotation, QObject *parent)
    : QObject(parent)
    , m_annotation(annotation)
{
    qRegisterMetaType<JSAnnotation *>("JSAnnotation*");
    if (m_annotation)
        m_annotation->addObserver(this);
}

JSAnnotation::~JSAnnotation()
{
    // The annotation is shared and may live on, so it must not keep a pointer to this object.
    if (m_annotation)
        m_annotation->removeObserver(this);
}

QVariantList JSAnnotation::toJsRegion(const QList<PdfRect> &rects)
{
    QVariantList region;
    region.reserve(rects.size() * RegionGroupSize);
    for (const PdfRect &rect : rects) {
        const QRectF r = rect.rect();
        // Corners are sent, not sizes: a rectangle on page 2 at (10, 20), 30 wide and 5 high,
        // becomes 2, 10, 20, 40, 25.
        region << int(rect.pageNumber()) << r.x() << r.y() << r.x() + r.width()
               << r.y() + r.height();
    }
    return region;
}

QList<PdfRect> JSAnnotation::fromJsRegion(const QVariantList &region)
{
    QList<PdfRect> rects;
    // Integer division drops an incomplete group at the end: 12 values give two rectangles and the
    // last two values are ignored. This also keeps the reads below within the list.
    const qsizetype groups = region.size() / RegionGroupSize;
    rects.reserve(groups);
    for (qsizetype group = 0; group < groups; ++group) {
        const qsizetype first = group * RegionGroupSize;
        // A value that cannot be converted to a number counts as 0.
        const int page = region.at(first).toInt();
        const QPointF from(region.at(first + 1).toDouble(), region.at(first + 2).toDouble());
        const QPointF to(region.at(first + 3).toDouble(), region.at(first + 4).toDouble());
        rects.append(PdfRect(page, from, to));
    }
    return rects;
}

QString JSAnnotation::uuid() const
{
    return m_annotation ? m_annotation->uuid() : QString();
}

QString JSAnnotation::authorName() const
{
    if (!m_annotation)
        return QString();
    const QString author = m_annotation->author();
    // An annotation without an author is taken as the user's own. A missing annotation has already
    // returned an empty name, so the two cases stay distinct.
    return author.isEmpty() ? u"You"_s : author;
}

QString JSAnnotation::comment() const
{
    return m_annotation ? m_annotation->note() : QString();
}

int JSAnnotation::pageNumber() const
{
    return m_annotation ? int(m_annotation->position().pageNumber()) : 0;
}

QDateTime JSAnnotation::creationTime() const
{
    return m_annotation ? m_annotation->creationTime() : QDateTime();
}

QDateTime JSAnnotation::modifiedTime() const
{
    return m_annotation ? m_annotation->modificationTime() : QDateTime();
}

bool JSAnnotation::hasHighlight() const
{
    if (!m_annotation)
        return false;
    // Kept in a local list because both iterators below must come from the same one.
    const QList<PdfRect> rects = m_annotation->region();
    return std::any_of(rects.cbegin(), rects.cend(), [](const PdfRect &rect) {
        // Normalizing makes a rectangle drawn backwards count by its size: a height of -12 becomes
        // 12. One that is no more than 1 wide or high is no highlight.
        const QRectF r = rect.rect().normalized();
        return r.width() > 1 && r.height() > 1;
    });
}

QString JSAnnotation::color() const
{
    // The form is "#rrggbb"; any transparency is left out.
    return m_annotation ? m_annotation->color().name(QColor::HexRgb) : QString();
}

bool JSAnnotation::isReadOnly() const
{
    return m_annotation && m_annotation->isReadOnly();
}

QVariantList JSAnnotation::region() const
{
    return m_annotation ? toJsRegion(m_annotation->region()) : QVariantList();
}

// Replaces the whole region, it does not add to it. For a read-only annotation the call does
// nothing and the script gets no error.
void JSAnnotation::setRegion(const QVariantList &region)
{
    // Somebody else's annotation is not the page's to move.
    if (m_annotation && !m_annotation->isReadOnly())
        m_annotation->setRegion(fromJsRegion(region));
}

QString JSAnnotation::entityUri() const
{
    const auto entity = entityOf(m_annotation);
    return entity ? entity->entityUri() : QString();
}

QString JSAnnotation::label() const
{
    const auto entity = entityOf(m_annotation);
    return entity ? entity->label() : QString();
}

QString JSAnnotation::contentXml() const
{
    const auto entity = entityOf(m_annotation);
    return entity ? entity->contentXml() : QString();
}

QString JSAnnotation::entityType() const
{
    const auto entity = entityOf(m_annotation);
    if (!entity)
        return QString();
    // The script gets the enum key as text, or an empty string for a value that has none.
    return QString::fromLatin1(
        QMetaEnum::fromType<EntityAnnotation::EntityType>().valueToKey(entity->entityType()));
}

QString JSAnnotation::classLabel() const
{
    const auto entity = entityOf(m_annotation);
    return entity ? entity->classLabel() : QString();
}

QString JSAnnotation::description() const
{
    const auto entity = entityOf(m_annotation);
    return entity ? entity->description() : QString();
}

void JSAnnotation::annotationModified(const QString &uuid)
{
    // This object wraps a single annotation, so the id tells it nothing new.
    Q_UNUSED(uuid);
    Q_EMIT annotationChanged();
}

// Scales the height of the box around the whole region to the given width, keeping its
// proportions: a box 200 wide and 50 high gives 75 for a width of 300.
int JSAnnotation::boundingBoxHeightForWidth(int width) const
{
    if (!m_annotation)
        return 0;
    const QRectF box = PdfRect::boundingRect(m_annotation->region()).rect();
    // A box without width has no proportions, and the division below would fail.
    if (box.width() == 0)
        return 0;
    const double height = width * (std::abs(box.height()) / box.width());
    // A page may ask for any width: keep the answer within an int.
    if (!std::isfinite(height) || std::abs(height) >= std::numeric_limits<int>::max())
        return 0;
    // Rounds to the nearest whole number, halves upwards: 37.5 gives 38 and 38.25 also gives 38.
    return int(std::floor(height + 0.5));
}
