#pragma once

#include "ImportPlugin.h"

#include <QCoreApplication>

// Makes *.txt a supported kind of reference file in the file dialogs and folder scans while
// leaving the reader to the content of each file: a meta plug-in that reads nothing itself.
class TextImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(TextImportPlugin)
public:
    TextImportPlugin();

    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    bool isMetaPlugin() const override;
};
