#pragma once

#include <QObject>
#include <QString>

class OApi1RequestLibrary;

// Marks one library document on the web service as written by the user, through the library
// request it is given (not owned), then deletes itself.
class MoveDocumentToMyPublicationsJob final : public QObject
{
    Q_OBJECT
public:
    MoveDocumentToMyPublicationsJob(
        OApi1RequestLibrary *library, const QString &documentId, QObject *parent = nullptr);

public Q_SLOTS:
    void run();

private:
    OApi1RequestLibrary *m_library = nullptr;
    QString m_documentId;
};
