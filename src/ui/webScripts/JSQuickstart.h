#pragma once

#include "JSDataStore.h"

// The script object of the quick-start page. The page's requests (record a followed link, close
// the page, show a sidebar entry) are slots that pass them on as signals to the quick-start view.
class JSQuickstart : public JSDataStore
{
    Q_OBJECT
public:
    explicit JSQuickstart(QObject *parent);

public Q_SLOTS:
    void logLinkClicked(const QString &url);
    // Emits closeSignal().
    void close();
    void selectFilter(const QString &name, const QString &trackingCode);

Q_SIGNALS:
    void linkClickLogged(const QString &url);
    void filterSelected(const QString &name, const QString &trackingCode);
};
