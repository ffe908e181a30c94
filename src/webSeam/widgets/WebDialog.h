#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include <optional>

class DialogPageView;
class JSGeneral;
class QHBoxLayout;
class QShowEvent;
class QVBoxLayout;

// A dialog that shows web content: the view on top, a thin line, and a row with the button box.
// Either the caller fixes its size and loads any address, or it loads a local page and takes the
// size of the page's body. Its page may close the dialog and fix its size. The view is made by
// the web module; without the module the dialog says that its page cannot be shown.
class WebDialog : public QDialog
{
    Q_OBJECT
public:
    // With a dialog view of its own.
    explicit WebDialog(QWidget *parent = nullptr);
    // Around view, which becomes the dialog's child.
    explicit WebDialog(DialogPageView *view, QWidget *parent = nullptr);
    ~WebDialog() override;

    DialogPageView *webView() const { return m_webView; }
    QVBoxLayout *dialogLayout() const { return m_dialogLayout; }
    // Subclasses may put widgets of their own beside the button box.
    QHBoxLayout *buttonLayout() const { return m_buttonLayout; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    // Whether the view follows its page's size.
    bool adjustsWebViewToContents() const;

    // The button box gets exactly these buttons.
    void addButtons(QDialogButtonBox::StandardButtons buttons);
    // The script object of the page that opened the dialog: the dialog's page reaches it as its
    // caller.
    void setCallerJS(JSGeneral *caller);
    void setAdjustWebViewToContents(bool on);

    // With the signed-in account's credentials when authenticate is true.
    void load(const QUrl &url, bool authenticate);
    // Loads a local page of ours and, once it is shown, gives the dialog the size of the page's
    // body for good. Waits for the page at most LoadAndResizeTimeoutMs; any other address is
    // refused with a warning.
    void loadAndResizeToContents(const QUrl &url);

    // asked, with a dimension that is no size taken from fallback, and no larger than the screen
    // the dialog is on: a modal dialog out of sight would hold its window.
    QSize usableSize(const QSize &asked, const QSize &fallback) const;

    static constexpr int LoadAndResizeTimeoutMs = 20000;
    // Whether url names a local page of ours.
    static bool isLocalContentUrl(const QUrl &url);

    // Closing while the page of a showing is still being waited for takes effect once the showing
    // is over: the dialog's own loop has not started yet, and would wait for a hidden dialog.
    void done(int result) override;

Q_SIGNALS:
    // Before each showing; users load their page on it.
    void aboutToShow();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void resizeRequested(const QSize &size);

private:
    void build();

    DialogPageView *m_webView;
    QVBoxLayout *m_dialogLayout = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    bool m_showing = false;
    std::optional<int> m_closedWhileShowing;
};
