#pragma once

#include <importExport/ExportPlugin.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

class QUrl;

// Writes documents as an EndNote XML file and copies their attached files into the data
// folder beside it ("name.Data/PDF"), to which the file's links point. Files of equal names
// get distinct names there. One export at a time: the writer belongs to the plug-in.
class EndnoteXmlExportPlugin final : public ExportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(EndnoteXmlExportPlugin)
public:
    EndnoteXmlExportPlugin();

    void exportDocuments(WorkerJob *job, QIODevice *device,
        const QList<Document::Pointer> &documents,
        const QHash<QString, QString> &publicationAbbreviations) override;

    // The attachment folder of a target file, made with its parents; empty when it cannot be.
    static QString createsAttachmentsDirectory(const QUrl &url);

private:
    void writeRecord(const Document::Pointer &document);
    void writeDatabase();
    void writeReferenceType(const Document::Pointer &document);
    void writeContributors(const Document::Pointer &document);
    void writeTitles(const Document::Pointer &document);
    void writePeriodical(const Document::Pointer &document);
    void writePages(const Document::Pointer &document);
    void writeDates(const Document::Pointer &document);
    void writeUrls(const Document::Pointer &document);
    void writeList(const QString &listName, const QString &itemName, const QStringList &items);
    void writeIfNotEmpty(const QString &name, const QString &text);
    // The name under which the file is linked, after copying it into the attachment folder;
    // empty when it could not be placed there.
    QString placeAttachment(const QString &sourcePath);

    QXmlStreamWriter m_writer;
    WorkerJob *m_job = nullptr;
    QString m_libraryName;
    QString m_attachmentsFolder;
    bool m_attachmentsFolderTried = false;
};
