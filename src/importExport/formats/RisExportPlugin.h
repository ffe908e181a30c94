#pragma once

#include <importExport/ExportPlugin.h>

#include <QCoreApplication>
#include <QPair>
#include <QString>
#include <QStringList>

class QTextStream;

// Writes documents as RIS records in UTF-8, in the form the RIS import reads back. Values that
// span lines are written so that no line of them reads as a tag line.
class RisExportPlugin final : public ExportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(RisExportPlugin)
public:
    RisExportPlugin();

    void exportDocuments(WorkerJob *job, QIODevice *device,
        const QList<Document::Pointer> &documents,
        const QHash<QString, QString> &publicationAbbreviations) override;

    // "Last, Given Names".
    static QString formatName(const QStringList &nameParts);
    // (start page, end page); the end page is empty unless the pages are a range of two.
    static QPair<QString, QString> formatPages(const QString &pages);
    // The record of one document, each line ended by a line feed.
    static QString recordOf(const Document::Pointer &document);
};
