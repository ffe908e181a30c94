#pragma once

#include <data/records/Document.h>

#include <QObject>
#include <QString>

// One asynchronous lookup of one document's metadata. It ends with one finished(); it succeeded
// when its error text is empty then, and its result document is what was found (the input
// document when nothing was). Lives on the thread that made it; not reused.
class MetadataSearchJob : public QObject
{
    Q_OBJECT
public:
    MetadataSearchJob(const Document::Pointer &document, QObject *parent);

    Document::Pointer inputDocument() const { return m_inputDocument; }
    Document::Pointer resultDocument() const { return m_resultDocument; }
    QString errorString() const { return m_errorString; }
    // The source asked, in words for the user.
    QString sourceName() const { return m_sourceName; }

    // When on, every result set is copied into the input document, each field only where the
    // lookup's copy condition lets it.
    void setAutoUpdateInputDocument(bool autoUpdate) { m_autoUpdateInputDocument = autoUpdate; }
    void setSourceName(const QString &name) { m_sourceName = name; }
    void setError(const QString &error) { m_errorString = error; }

    void finish();
    void failWithError(const QString &error);
    // document: not null.
    void setResult(const Document::Pointer &document);

public Q_SLOTS:
    virtual void run() { }

Q_SIGNALS:
    void updated();
    void finished();

private:
    const Document::Pointer m_inputDocument;
    Document::Pointer m_resultDocument;
    QString m_errorString;
    bool m_autoUpdateInputDocument = false;
    QString m_sourceName;
};
