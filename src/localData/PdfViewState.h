#pragma once

#include <QMetaType>
#include <QPointF>

// The remembered view of one PDF file. The zoom mode numbers are stored in the library
// database.
struct PdfViewState
{
    enum ZoomMode {
        ZoomCustom = 0, // zoomFactor applies
        ZoomFitWidth = 1,
        ZoomFitPage = 2,
    };

    PdfViewState() = default;
    PdfViewState(
        const QPointF &position, int page, ZoomMode zoomMode, float zoomFactor, float rotation);
    PdfViewState(float x, float y, int page, ZoomMode zoomMode, float zoomFactor, float rotation);

    // A default-built state holds no remembered view, whatever its values.
    bool isNull() const { return !valid; }

    QPointF position;
    int pageNumber = 1;
    ZoomMode zoomMode = ZoomFitWidth;
    float zoomFactor = 1.0f;
    float rotation = 0.0f; // degrees
    bool valid = false;
};

Q_DECLARE_METATYPE(PdfViewState)
