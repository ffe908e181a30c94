#pragma once

#include "JSGeneral.h"

// The script object of our pages shown in the internal browser. Beside the general interface a
// page may name the address that "Open in browser" opens for it. Foreign pages never see it.
class JSWebBrowserView final : public JSGeneral
{
    Q_OBJECT
public:
    explicit JSWebBrowserView(QObject *parent = nullptr);

public Q_SLOTS:
    // Called by the page after its load; the address is handed on as externalUrlSet().
    void setExternalUrl(const QString &url);

Q_SIGNALS:
    void externalUrlSet(const QString &url);
};
