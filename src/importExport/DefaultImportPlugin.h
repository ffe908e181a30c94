#pragma once

#include "ImportPlugin.h"

#include <QCoreApplication>

// The catch-all: accepts any local file and imports it as a bare document, titled after the
// file, that carries the file itself; a reference list in a format no reader takes yields
// nothing instead. The registry keeps it last.
class DefaultImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(DefaultImportPlugin)
public:
    DefaultImportPlugin();

    QString nameFilter() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    bool canImportFrom(QIODevice *device) const override;
};
