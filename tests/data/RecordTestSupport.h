#pragma once

#include <data/models/FiltersModel.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/store/DataStore.h>
#include <quillery/Uuid.h>

#include <QAbstractItemModel>
#include <QList>
#include <QStandardPaths>
#include <QStringList>

// Set-up shared by the tests of documents, sidebar entries and their models.

// Registers the record types documents, folders and stores need; call from initTestCase().
inline void registerRecordTypes()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
}

// New documents titled "d0", "d1", … in that order.
inline QList<Document::Pointer> titledDocuments(int count)
{
    QList<Document::Pointer> documents;
    documents.reserve(count);
    for (int i = 0; i < count; ++i) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, QStringLiteral("d%1").arg(i));
        documents.append(document);
    }
    return documents;
}

// The labels of the sidebar rows under parent, as the entries themselves give them.
inline QStringList childLabels(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(parent); ++row)
        labels.append(
            FiltersModel::filter(model.index(row, 0, parent))->data(Qt::DisplayRole).toString());
    return labels;
}
