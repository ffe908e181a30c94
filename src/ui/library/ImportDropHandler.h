#pragma once

#include "GenericDropHandler.h"

#include <QList>
#include <QString>
#include <QUrl>

// Files, folders and links dropped onto the library's views are to be imported: handle()
// passes their URLs on through importFromUrls() with the referrer "DragAndDrop".
class ImportDropHandler final : public GenericDropHandler
{
    Q_OBJECT
public:
    explicit ImportDropHandler(QObject *parent);

    Result canHandle(QDropEvent *event) const override;
    Result handle(QDropEvent *event) const override;

Q_SIGNALS:
    void importFromUrls(QList<QUrl> urls, QString referrer) const;
};
