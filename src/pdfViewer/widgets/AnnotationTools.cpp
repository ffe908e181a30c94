#include "AnnotationTools.h"

#include "Annotator.h"
#include "PdfWidgetImpl.h"

#include <localData/Annotation.h>
#include <pdfnet/PdfRenderer.h>

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace PdfViewerTools {

RectangleHighlightTool::RectangleHighlightTool(PdfWidgetImpl *widget, Annotator *annotator)
    : m_widget(widget)
    , m_annotator(annotator)
{
}

void RectangleHighlightTool::mousePressEvent(const QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    m_active = true;
    m_startPoint = m_endPoint = event->position().toPoint();
}

void RectangleHighlightTool::mouseMoveEvent(const QMouseEvent *event)
{
    m_endPoint = event->position().toPoint();
}

void RectangleHighlightTool::mouseReleaseEvent(const QMouseEvent *event)
{
    Q_UNUSED(event);
    if (m_active && m_annotator) {
        const bool startIsLeft = m_startPoint.x() < m_endPoint.x();
        const QPoint left = startIsLeft ? m_startPoint : m_endPoint;
        const QPoint right = startIsLeft ? m_endPoint : m_startPoint;
        const PdfRenderer *renderer = m_widget->renderer();
        const PdfPoint leftOnPage = renderer->mapViewportToPage(left);
        const PdfPoint rightOnPage = renderer->mapViewportToPage(right);
        const QPointF from = leftOnPage.point();
        const QPointF to = rightOnPage.point();
        const double area = std::abs(to.x() - from.x()) * std::abs(to.y() - from.y());
        if (leftOnPage.isValid() && leftOnPage.pageNumber() == rightOnPage.pageNumber()
            && area >= 5.0)
            m_annotator->createHighlight({ PdfRect(leftOnPage.pageNumber(), from, to) });
    }
    reset();
}

void RectangleHighlightTool::drawToolGui(QPainter *painter) const
{
    if (!m_active)
        return;
    const bool startIsLeft = m_startPoint.x() < m_endPoint.x();
    const QPoint left = startIsLeft ? m_startPoint : m_endPoint;
    const QPoint right = startIsLeft ? m_endPoint : m_startPoint;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor pen = Annotation::defaultColor();
    pen.setAlphaF(0.4f);
    QColor brush = Annotation::defaultColor();
    brush.setAlphaF(0.3f);
    painter->setPen(QPen(pen, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(brush);
    painter->drawRoundedRect(
        QRectF(left.x(), left.y(), right.x() - left.x() + 1, right.y() - left.y() + 1), 3, 3);
    painter->restore();
}

void RectangleHighlightTool::reset()
{
    m_active = false;
    m_startPoint = m_endPoint;
}

AnnotationRemoveTool::AnnotationRemoveTool(PdfWidgetImpl *widget, Annotator *annotator)
    : m_widget(widget)
    , m_annotator(annotator)
{
}

void AnnotationRemoveTool::mouseMoveEvent(const QMouseEvent *event)
{
    const Annotation::Pointer annotation
        = m_widget->annotationAtPoint(event->position().toPoint());
    m_widget->viewport()->setCursor(!annotation ? Qt::OpenHandCursor
            : annotation->isReadOnly()          ? Qt::ForbiddenCursor
                                                : Qt::PointingHandCursor);
}

void AnnotationRemoveTool::mouseReleaseEvent(const QMouseEvent *event)
{
    const Annotation::Pointer annotation
        = m_widget->annotationAtPoint(event->position().toPoint());
    // Someone else's annotations are theirs to remove.
    if (annotation && !annotation->isReadOnly() && m_annotator)
        m_annotator->removeAnnotation(annotation);
}

} // namespace PdfViewerTools
