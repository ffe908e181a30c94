#pragma once

#include <QMetaType>
#include <QRectF>

// A page image to render; the key of the page-image cache. The id is given by the generator
// and takes no part in equality or hashing.
struct PdfRenderRequest
{
    enum RenderHint {
        AntiAliasing = 1,
        ImageSmoothing = 2,
    };

    int id = 0;
    int pageNumber = 0; // from 1
    double zoom = 0; // image pixels per point
    int rotation = 0; // clockwise degrees, added to the page's own rotation
    int renderHints = AntiAliasing | ImageSmoothing;
    QRectF region; // user-space points; a null rectangle is the whole page

    // Zoom and region compare with a relative tolerance of 1e-12.
    bool operator==(const PdfRenderRequest &other) const;
    bool operator!=(const PdfRenderRequest &other) const { return !(*this == other); }
};

size_t qHash(const PdfRenderRequest &request, size_t seed = 0);

Q_DECLARE_METATYPE(PdfRenderRequest)
