#pragma once

#include "ImportPlugin.h"

// The catch-all: accepts any local file and imports it as a bare document, titled after the
// file, that carries the file itself. The registry keeps it last.
class DefaultImportPlugin final : public ImportPlugin
{
public:
    DefaultImportPlugin();

    QString nameFilter() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    bool canImportFrom(QIODevice *device) const override;
};
