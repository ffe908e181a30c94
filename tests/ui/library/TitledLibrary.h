#pragma once

#include "FakeDataStore.h"

#include <data/records/Document.h>
#include <data/records/Group.h>

#include <QList>
#include <QString>

// A store with one group of documents titled "d" and their number written with digits places:
// "d00", "d01", ... by default.
struct TitledLibrary
{
    explicit TitledLibrary(int documentCount, int digits = 2)
    {
        for (int i = 0; i < documentCount; ++i) {
            Document::Pointer document = Document::create();
            document->setFieldValue(
                Document::TitleField, QStringLiteral("d%1").arg(i, digits, 10, QChar(u'0')));
            documents.append(document);
        }
        group.addDocuments(documents);
        store.setGroups({ &group });
    }

    FakeDataStore store;
    Group group { QStringLiteral("Group"), nullptr, nullptr };
    QList<Document::Pointer> documents;
};
