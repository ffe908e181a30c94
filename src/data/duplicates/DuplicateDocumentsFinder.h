#pragma once

#include <QObject>

// The library's duplicate engine, shared by the window with the duplicate review and the
// word-processor plug-ins. It has no rules yet, so it finds no duplicates: the window and its
// neighbours already hold it, so that the rules can come without changing them.
class DuplicateDocumentsFinder : public QObject
{
    Q_OBJECT
public:
    explicit DuplicateDocumentsFinder(QObject *parent = nullptr);
    ~DuplicateDocumentsFinder() override;

    // A finder with the default rules, owned by parent (or by the caller without one).
    static DuplicateDocumentsFinder *buildDefault(QObject *parent);
};
