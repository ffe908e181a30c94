#pragma once

#include <importExport/ImportPlugin.h>

#include <data/records/Document.h>

#include <QCoreApplication>
#include <QPair>
#include <QString>

// Reads EndNote XML files into one new document per record; also holds the table of
// reference types both ways, which the export uses.
class EndnoteXmlImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(EndnoteXmlImportPlugin)
public:
    EndnoteXmlImportPlugin();

    int steps() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // "<records>" within the first 100 characters.
    bool canImportFrom(QIODevice *device) const override;

    // (31, "Generic") for a type not in the table.
    static QPair<int, QString> documentToEndnoteType(Document::Type type);
    // Generic for a name not in the table.
    static Document::Type endnoteToDocumentType(const QString &name);
    // "January" for 1; dates in these files are written in English whatever the user's language.
    static QString englishMonthName(int month);
    // Month and day of a publication date such as "May 12", "Dec.", "March 3, 2004" or
    // "12 May 2019"; each 0 where the text does not give it.
    static QPair<int, int> monthAndDay(const QString &date);
};
