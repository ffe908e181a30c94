#pragma once

#include <QPoint>

class Annotator;
class PdfWidgetImpl;
class QMouseEvent;
class QPainter;

// The mouse work of the annotation tools of the page widget, which owns one of each and calls
// them from its own handlers. The tools never store anything: they ask the annotator.
namespace PdfViewerTools {

// Draws a rubber band and makes a rectangle highlight of it on release.
class RectangleHighlightTool final
{
public:
    RectangleHighlightTool(PdfWidgetImpl *widget, Annotator *annotator);

    void mousePressEvent(const QMouseEvent *event);
    void mouseMoveEvent(const QMouseEvent *event);
    // A band smaller than 5 square points, off the pages or across two pages makes nothing.
    void mouseReleaseEvent(const QMouseEvent *event);
    void drawToolGui(QPainter *painter) const;
    bool isActive() const { return m_active; }
    void reset();
    void aboutToChangeTool() { reset(); }

private:
    PdfWidgetImpl *m_widget;
    QPoint m_startPoint;
    QPoint m_endPoint;
    bool m_active = false;
    Annotator *m_annotator;
};

// Removes the annotation under a click, unless it is someone else's.
class AnnotationRemoveTool final
{
public:
    AnnotationRemoveTool(PdfWidgetImpl *widget, Annotator *annotator);

    // The cursor tells whether what is under the pointer can be removed.
    void mouseMoveEvent(const QMouseEvent *event);
    void mouseReleaseEvent(const QMouseEvent *event);

private:
    PdfWidgetImpl *m_widget;
    Annotator *m_annotator;
};

} // namespace PdfViewerTools
