#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class DetailsLineEdit;
class QAbstractButton;
class QVBoxLayout;

// The editor of a document's URLs: one row per URL (open button, editable line, remove button)
// and a line for adding one. Emptying a row removes it. Row signals reach the editor queued, so
// a row is never rebuilt inside a handler of its own widgets.
class UrlListEdit : public QWidget
{
    Q_OBJECT
public:
    explicit UrlListEdit(QWidget *parent = nullptr);

    // Rebuilds every row and the add line; emits modified().
    void setUrlList(const QList<QUrl> &urls);
    // The URLs as shown, with one left typed in the add line: that line takes it in only after
    // its edit has finished, and a save may come first.
    QList<QUrl> urlList() const;
    // Hides the add line and the remove buttons and makes the rows read-only; kept across
    // setUrlList().
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Replaces the desktop for opening a URL (tests).
    using UrlOpener = std::function<void(const QUrl &)>;
    void setUrlOpener(UrlOpener opener);

    DetailsLineEdit *addField() const { return m_addField; }
    QList<DetailsLineEdit *> urlFields() const { return m_urlFields; }
    QList<QAbstractButton *> openButtons() const { return m_openButtons; }
    QList<QAbstractButton *> removeButtons() const { return m_removeButtons; }

Q_SIGNALS:
    void modified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void openUrl(int index);
    void removeUrl(int index);
    void urlModified(int index);
    void addNewUrl();

private:
    // The URL typed in the add line; invalid when there is none to add.
    QUrl pendingUrl() const;

    QList<QUrl> m_urls;
    QList<QAbstractButton *> m_openButtons;
    QList<DetailsLineEdit *> m_urlFields;
    QList<QAbstractButton *> m_removeButtons;
    DetailsLineEdit *m_addField = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_readOnly = false;
    UrlOpener m_urlOpener;
};
