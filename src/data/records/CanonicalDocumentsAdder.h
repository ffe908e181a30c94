#pragma once

#include <data/records/CanonicalDocument.h>

#include <QList>
#include <QObject>

// Adds catalogue documents chosen by a new user to the user's library on the web service.
// done() says that every document handed in so far has finished, well or not. GUI thread.
class CanonicalDocumentsAdder : public QObject
{
    Q_OBJECT
public:
    explicit CanonicalDocumentsAdder(QObject *parent = nullptr);

    // The documents that could not be added among those handed in since the adder was last
    // ready: what a receiver of done() may offer again. Empty here: an adder that tells no
    // failures has added everything.
    virtual QList<CanonicalDocument> failedDocuments() const { return {}; }

public Q_SLOTS:
    // addDocument for each document, in order.
    virtual void addDocuments(const QList<CanonicalDocument> &documents);
    virtual bool isReady() = 0;
    virtual void addDocument(const CanonicalDocument &document) = 0;

Q_SIGNALS:
    void done();
};
