#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Opens web pages in the desktop browser (tracking the origin on our own site) and turns the
// program's own action links into signals.
class LinkHandler : public QObject
{
    Q_OBJECT
public:
    enum Actions {
        UnknownAction = 0,
        OptionsDialogAction = 1,
        ToolsMenuAction = 2,
        HelpMenuAction = 3,
        UpsellAction = 4,
        WizardAction = 5,
        SharedGroupPremiumAction = 6,
        GroupProfileLink = 7,
        ErrorDialogAction = 8,
        RestoreResetDialog = 9,
        WebKitLink = 10,
        LibraryNotification = 11,
        SyncNotification = 12,
        OnBoardingDialogAction = 13,
    };
    Q_ENUM(Actions)

    explicit LinkHandler(QObject *parent);

    static void setUpsellType(const QString &type);
    static QUrl addTracking(const QUrl &url, LinkHandler::Actions action);
    // Only http, https and mailto links reach the desktop; false when it could not open one.
    static bool openUrl(const QUrl &url, LinkHandler::Actions action);

public Q_SLOTS:
    void openLink(QUrl link, LinkHandler::Actions action);

Q_SIGNALS:
    void showLoginForm(LinkHandler::Actions);
    void showSignupForm(QString referrerTag);
    void showProxySettings();
    void undo();

private:
    static QString m_upsellType;
};
