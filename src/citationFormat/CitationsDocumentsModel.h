#pragma once

#include <data/models/DocumentsModel.h>

class CslStyles;
class DataStore;

// The documents model of the document table: its citation column shows each document as a
// reference in the selected style. data() never formats: it answers from the registry's cache
// and asks for the rows it was asked about, which are formatted together and appear when
// ready. Copies and drags carry the formatted references as text and HTML. GUI thread.
class CitationsDocumentsModel final : public DocumentsModel
{
    Q_OBJECT
public:
    // styles: the registry; not owned, lives longer than the model.
    CitationsDocumentsModel(DataStore *store, CslStyles *styles, QObject *parent);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    QVariant createMimeData(
        const QString &format, const QList<Document::Pointer> &documents) const override;

    // Each number placeholder a numbered style left in the formatted documents
    // (CitationNumbers) replaced by the documents' running numbers from 1, in the order of the
    // texts.
    static QString numberCitations(const QString &html);
    // Every UTF-16 unit above 126 as a numeric character reference.
    static QString convertUnicodeToXmlEntities(const QString &text);
    // The plain text of formatted references, one a line; a numbered style's number leads its
    // reference's line. Safe on any thread.
    static QString plainText(const QString &html);

private Q_SLOTS:
    void updateStyle();
    // Only the rows of the documents: a whole column would make the proxies above look at
    // every row of the library.
    void updateCitations(const QList<Document::Pointer> &documents);

private:
    CslStyles *m_styles;
};
