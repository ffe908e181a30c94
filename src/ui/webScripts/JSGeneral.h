#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// A list of signal -> method pairs, in the toolkit's connection notation ("openInternalLink(QUrl)"),
// connected or disconnected pair by pair in list order between one sender and one receiver. Used
// where an object that several connections point at is exchanged for another.
struct SignalMethodConnection
{
    QString signal;
    QString method;
};

class SignalMethodConnectionList : public QList<SignalMethodConnection>
{
public:
    using QList<SignalMethodConnection>::QList;
    // Whether every pair was connected.
    bool connect(const QObject *sender, const QObject *receiver) const;
    void disconnect(const QObject *sender, const QObject *receiver) const;
};

// Ends the page connections held by object and its descendants; returns how many ended.
int resetObjectConnections(QObject *object);

// The script object a page of the program sees as "QuilleryDesktop". It holds nothing of the
// account: pages learn no credentials through it. Subclasses add the operations of one kind of
// page as public slots and its events as signals; further objects are offered as named modules.
class JSGeneral : public QObject
{
    Q_OBJECT
public:
    explicit JSGeneral(QObject *parent = nullptr);

    // Whether the view that installs the object becomes its parent (true by default).
    void setAttachToWebView(bool attach) { m_attachToWebView = attach; }
    bool attachToWebView() const { return m_attachToWebView; }
    // Only dialog views let their pages resize them.
    void setCanResize(bool canResize) { m_canResize = canResize; }
    // Set by whoever opens the page, never by a page.
    void setCallerJS(JSGeneral *caller) { m_caller = caller; }
    JSGeneral *caller() const { return m_caller.data(); }
    // Replaces an earlier module of that name; not owned, not re-parented. Null makes the name
    // answer as a missing one.
    void addModule(const QString &name, QObject *module);
    QList<QObject *> modules() const;
    // Ends the connections pages made to this object and its modules; the view calls it at the
    // start of every load.
    void resetConnections();
    // Whether the program closes something when a page calls closeView().
    bool isCloseAnswered() const;

public Q_SLOTS:
    void openUrlInternally(const QString &url);
    // options: "target" ("_blank", "_external", "_internal", "_internalBrowser"; anything else
    // opens the desktop's browser), and for "_blank" "title", "width", "height",
    // "authentication".
    void openUrl(const QString &url, const QVariantMap &options);
    void openUrl(const QString &url);
    void setOpenLinksInternallyByDefault(bool internalByDefault);
    bool openLinksInternallyByDefault() const { return m_openLinksInternally; }
    int apiVersion() const { return 1; }
    QString quilleryVersion() const;
    void reload();
    void setOnShowCallback(const QString &javascript) { m_onShowCallback = javascript; }
    QString onShowCallback() const { return m_onShowCallback; }
    // Called by the page to close the view it is in.
    void closeView();
    bool resize(int width, int height);
    bool canResize() const { return m_canResize; }
    QObject *callerJS() const;
    QObject *module(const QString &name, bool required);
    QObject *module(const QString &name);

Q_SIGNALS:
    void openInternalLink(const QUrl &url);
    void openUrlDialogRequested(const QUrl &url, const QString &title, const QSize &size,
        bool authentication);
    void reloadRequested();
    void closeSignal();
    void resizeRequested(const QSize &size);
    void openLinkInInternalBrowser(const QUrl &url);

private:
    bool m_attachToWebView = true;
    bool m_openLinksInternally = false;
    QString m_onShowCallback;
    bool m_canResize = false;
    QPointer<JSGeneral> m_caller;
    QHash<QString, QPointer<QObject>> m_modules;
};
