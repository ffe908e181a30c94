#pragma once

#include "WebView.h"

#include <QPointer>

class JSGeneral;

// The view of a web dialog: its page may close the dialog (closeView()) and ask for a new size
// (resize(width, height)), which a plain view refuses.
class WebViewDialog : public WebView
{
    Q_OBJECT
public:
    // With a script object of its own.
    explicit WebViewDialog(QWidget *parent);
    // Subclasses pass their own script object.
    WebViewDialog(JSGeneral *scriptObject, QWidget *parent);

    JSGeneral *dialogScriptObject() const { return m_dialogScriptObject.data(); }

Q_SIGNALS:
    void closeSignal();
    void resizeRequested(const QSize &size);

private:
    QPointer<JSGeneral> m_dialogScriptObject;
};
