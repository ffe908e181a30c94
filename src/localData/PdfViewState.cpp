#include "PdfViewState.h"

PdfViewState::PdfViewState(
    const QPointF &position, int page, ZoomMode zoomMode, float zoomFactor, float rotation)
    : position(position)
    , pageNumber(page)
    , zoomMode(zoomMode)
    , zoomFactor(zoomFactor)
    , rotation(rotation)
    , valid(true)
{
}

PdfViewState::PdfViewState(
    float x, float y, int page, ZoomMode zoomMode, float zoomFactor, float rotation)
    : PdfViewState(QPointF(x, y), page, zoomMode, zoomFactor, rotation)
{
}
