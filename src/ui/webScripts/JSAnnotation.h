#pragma once

#include <localData/Annotation.h>
#include <localData/AnnotationObserver.h>
#include <localData/PdfRect.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

// One annotation as a page sees it. Keeps the annotation alive and watches it for as long as
// the object exists; every property is re-read on each access, and annotationChanged() tells
// the page that any of them may have changed. GUI thread.
//
// Regions travel as flat lists of numbers, five per rectangle: page, x, y, x + width and
// y + height, in the rectangle's own coordinates (nothing normalised or clamped).
class JSAnnotation final : public QObject, public AnnotationObserver
{
    Q_OBJECT
    Q_PROPERTY(QString uuid READ uuid NOTIFY annotationChanged)
    Q_PROPERTY(QString authorName READ authorName NOTIFY annotationChanged)
    Q_PROPERTY(QString comment READ comment NOTIFY annotationChanged)
    Q_PROPERTY(int pageNumber READ pageNumber NOTIFY annotationChanged)
    Q_PROPERTY(QDateTime creationTime READ creationTime NOTIFY annotationChanged)
    Q_PROPERTY(QDateTime modifiedTime READ modifiedTime NOTIFY annotationChanged)
    Q_PROPERTY(bool hasHighlight READ hasHighlight NOTIFY annotationChanged)
    Q_PROPERTY(QString color READ color NOTIFY annotationChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY annotationChanged)
    Q_PROPERTY(QVariantList region READ region WRITE setRegion NOTIFY annotationChanged)
    Q_PROPERTY(QString entityUri READ entityUri NOTIFY annotationChanged)
    Q_PROPERTY(QString label READ label NOTIFY annotationChanged)
    Q_PROPERTY(QString contentXml READ contentXml NOTIFY annotationChanged)
    Q_PROPERTY(QString entityType READ entityType NOTIFY annotationChanged)
    Q_PROPERTY(QString classLabel READ classLabel NOTIFY annotationChanged)
    Q_PROPERTY(QString description READ description NOTIFY annotationChanged)
public:
    JSAnnotation(const Annotation::Pointer &annotation, QObject *parent = nullptr);
    ~JSAnnotation() override;

    Annotation::Pointer annotation() const { return m_annotation; }

    static QVariantList toJsRegion(const QList<PdfRect> &rects);
    // A trailing group of fewer than five numbers is ignored; what is not a number reads as 0.
    static QList<PdfRect> fromJsRegion(const QVariantList &region);

    QString uuid() const;
    // "You" for the user's own annotations, which have no author.
    QString authorName() const;
    QString comment() const;
    // 0 without a region.
    int pageNumber() const;
    QDateTime creationTime() const;
    QDateTime modifiedTime() const;
    // Whether a rectangle of the region is more than one point wide and high.
    bool hasHighlight() const;
    // "#rrggbb".
    QString color() const;
    bool isReadOnly() const;
    QVariantList region() const;
    // Replaces the rectangles in memory; nothing is saved. Refused for a read-only annotation.
    void setRegion(const QVariantList &region);

    // The entity values are empty for annotations that are no entities.
    QString entityUri() const;
    QString label() const;
    QString contentXml() const;
    QString entityType() const;
    QString classLabel() const;
    QString description() const;

    void annotationModified(const QString &uuid) override;

public Q_SLOTS:
    // The height of the region's bounding box scaled to width; 0 when the box has no width
    // (an empty region, one spread over pages, a degenerate rectangle).
    int boundingBoxHeightForWidth(int width) const;

Q_SIGNALS:
    void annotationChanged();

private:
    Annotation::Pointer m_annotation;
};
