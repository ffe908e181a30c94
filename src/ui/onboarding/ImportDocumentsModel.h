#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>

#include <QAbstractTableModel>
#include <QList>

// The wizard's checkable list of documents, one column. Rows handed over for import
// (Imported) stay checked and no longer change. Watches its documents so that a row repaints
// when its document changes in place. GUI thread.
class ImportDocumentsModel final : public QAbstractTableModel, public DocumentObserver
{
    Q_OBJECT
public:
    enum ImportStatus { DontImport = 0, Import = 1, Imported = 2 };

    struct Entry
    {
        ImportStatus status = DontImport;
        Document::Pointer document;
    };

    explicit ImportDocumentsModel(QObject *parent = nullptr);
    ~ImportDocumentsModel() override;

    // Every row starts unchosen, and the selection history starts empty. A list that extends the
    // one shown inserts its new rows instead of resetting the model.
    void setDocuments(const QList<Document::Pointer> &documents);
    // Emits nothing: callers call it right after setDocuments.
    void setTopNDocumentsToImport(int n);
    // Emits nothing.
    void markAsImported();
    // Unchooses the rows of these documents, as clicks would but without a history; imported
    // rows stay as they are.
    void unchoose(const QList<Document::Pointer> &documents);

    QList<int> documentsToImportIndexes() const;
    QList<Document::Pointer> documentsToImport() const;
    QList<Document::Pointer> documents() const;
    // One number per click since the documents were set: row + 1 when the click chose the row,
    // -(row + 1) when it un-chose it.
    QList<int> selectionHistory() const { return m_selectionHistory; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Qt::DisplayRole holds the row's Document::Pointer.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;

public Q_SLOTS:
    void importAll();
    void importNone();
    void toggleImport(const QModelIndex &index);

private:
    void setAll(ImportStatus status);
    void stopObserving();

    QList<Entry> m_entries;
    QList<int> m_selectionHistory;
};
