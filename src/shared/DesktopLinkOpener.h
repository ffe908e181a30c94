#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Opens web and e-mail links with the desktop's opener (xdg-open) as a process of its own, where
// the toolkit would start it detached and count it a success whatever became of it: the opener's
// exit status says whether any program took the link. Installed at start-up as the toolkit's
// handler of those schemes; a test that registers its own handler replaces it. GUI thread.
class DesktopLinkOpener final : public QObject
{
    Q_OBJECT
public:
    // Called when no program took the link.
    using Report = std::function<void(const QUrl &url)>;

    // On desktops whose links go through xdg-open; elsewhere nothing. The opener is a child of
    // the application object.
    static void install();
    // The report for the link opened next, set only around that call; null context: none.
    static void setPendingReport(QObject *context, Report notOpened);
    // The report of a link opened without one of its own, so that no link fails unseen; empty:
    // none.
    static void setFallbackReport(Report notOpened);

    // The program is looked up in PATH when it starts.
    explicit DesktopLinkOpener(const QString &program, QObject *parent = nullptr);
    // Gives back the schemes it was installed for: the toolkit warns on every quit otherwise.
    ~DesktopLinkOpener() override;

public Q_SLOTS:
    // The toolkit's handler slot: returns at once, the opener runs without blocking the thread.
    void open(const QUrl &url);

Q_SIGNALS:
    void finished(QUrl url, bool opened);

private:
    QString m_program;
    QStringList m_schemes;
};
