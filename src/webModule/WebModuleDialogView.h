#pragma once

#include "WebModuleViewWrapper.h"

#include <ui/web/AdjustWebViewToContents.h>
#include <ui/web/WebViewDialog.h>

#include <QPointer>

// No horizontal scroll bar, for the view's page and those that follow.
void hideHorizontalScrollBarOf(WebView *view);

// One of the program's web views in a web dialog's view (Interface, a DialogPageView). A dialog
// view (WebViewDialog) passes on its page's requests to close and resize the dialog; a plain one
// refuses them.
template <typename Interface, typename View = WebView>
class WebModuleDialogView : public WebModuleViewWrapper<Interface, View>
{
public:
    // Takes view.
    WebModuleDialogView(View *view, QWidget *parent)
        : WebModuleViewWrapper<Interface, View>(view, parent)
    {
        if (auto *dialogView = qobject_cast<WebViewDialog *>(view)) {
            QObject::connect(
                dialogView, &WebViewDialog::closeSignal, this, &Interface::closeRequested);
            QObject::connect(
                dialogView, &WebViewDialog::resizeRequested, this, &Interface::resizeRequested);
        }
    }

    // The adjuster goes before the view: a measure the page still owes it is answered as the page
    // goes, and must then find no adjuster.
    ~WebModuleDialogView() override { delete m_adjuster.data(); }

    void setConnectionErrorUrl(const QUrl &url) override
    {
        this->m_view->setConnectionErrorUrl(url);
    }
    void setConnectionErrorMessage(const QString &message) override
    {
        this->m_view->setConnectionErrorMessage(message);
    }
    void setCallerJS(JSGeneral *caller) override { this->m_view->setCallerJS(caller); }
    void setAdjustToContents(bool on) override
    {
        if (on == !m_adjuster.isNull())
            return;
        if (!on) {
            delete m_adjuster.data();
            return;
        }
        m_adjuster = new AdjustWebViewToContents(this->m_view, this);
        QObject::connect(m_adjuster.data(), &AdjustWebViewToContents::resized, this,
            [this](const QSize &size) {
                // The dialog fixes its size as soon as it hears of this: its layout must see the
                // view's new size then, not once the layouts between have posted their requests.
                // A size taken from the view's default would be kept, since a body that takes
                // the width it is given keeps the view's.
                if (QLayout *own = this->layout())
                    own->invalidate();
                this->updateGeometry();
                Q_EMIT this->contentResized(size);
            });
    }
    bool adjustsToContents() const override { return !m_adjuster.isNull(); }
    void hideHorizontalScrollBar() override { hideHorizontalScrollBarOf(this->m_view); }

private:
    QPointer<AdjustWebViewToContents> m_adjuster;
};
