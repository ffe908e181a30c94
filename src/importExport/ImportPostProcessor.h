#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>

// Runs over the documents of every completed import before the caller's own handlers see them
// and before they are in the library. process() returns at once; lengthy work is scheduled.
class ImportPostProcessor : public QObject
{
    Q_OBJECT
public:
    explicit ImportPostProcessor(QObject *parent = nullptr);

    virtual void process(const QList<Document::Pointer> &documents) = 0;
};
