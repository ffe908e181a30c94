/*
 * Fills in the page interface of View with methods that do nothing, under a centred message, so
 * code holding a web view runs unchanged without the module. A subclass adds bodies for the pure
 * virtual methods its View declares beyond these.
 */
#pragma once

#include "WebPageView.h"

#include <QLabel>
#include <QVBoxLayout>

// Stands in for a view of the web module where the module cannot be loaded: it loads nothing
// and says so.
template <typename View> class UnavailablePageView : public View
{
public:
    explicit UnavailablePageView(QWidget *parent)
        : View(parent)
    {
        // The base depends on the template parameter, so its members are found only through
        // this->.
        this->setObjectName(QStringLiteral("unavailablePageView"));
        auto *layout = new QVBoxLayout(this);
        auto *message = new QLabel(WebPageView::tr("This page cannot be shown."), this);
        message->setObjectName(QStringLiteral("unavailablePageMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        layout->addWidget(message);
    }

    // WebDialog::loadAndResizeToContents() asks this before it waits: load() below sends no
    // signal, so the wait would last until its timeout.
    bool showsPages() const override { return false; }
    void setPreferredSize(const QSize &) override { }
    void setBackgroundColor(const QColor &) override { }
    void setLoadingIndicatorEnabled(bool) override { }
    void addLinkHandler(GenericLinkHandler *) override { }
    void setDropHandler(ViewDropHandler *) override { }
    void load(const QUrl &) override { }
    void loadWithAuthentication(
        const QString &, const Account &, const QVariantMap &, const QVariantMap &) override
    {
    }
    void stopLoading() override { }
    // Stays null even after replaceQuilleryScriptObject(), which does not keep the object it is
    // given.
    JSGeneral *quilleryScriptObject() const override { return nullptr; }
    void replaceQuilleryScriptObject(JSGeneral *) override { }
    void evaluateJavaScript(const QString &) override { }
};
