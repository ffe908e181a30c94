#pragma once

#include "PdfViewState.h"

#include <QString>

// Where the PDF viewer keeps the remembered view of each file, by the file's content hash.
class PdfViewStateManager
{
public:
    virtual ~PdfViewStateManager() = default;

    // A null state clears the file's remembered view. False when the view could not be stored.
    virtual bool save(const QString &hash, const PdfViewState &state) = 0;
    // A null state when the file has none.
    virtual PdfViewState fetch(const QString &hash) = 0;
    virtual bool viewStateExists(const QString &hash) const = 0;
};
