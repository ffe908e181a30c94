#pragma once

#include <shared/GenericLinkHandler.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Links of the program's own "quillery" scheme. Each request it understands becomes one signal:
// the handler acts on nothing itself and keeps no state between links.
class QuilleryLinkHandler final : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit QuilleryLinkHandler(QObject *parent);

    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

    // parts[index] is "document"; the id and the file to open follow it.
    int handleDocumentHelper(int index, const QStringList &parts, const QString &groupId);

    // The link wrapped in an open-url link: its fragment, or the path after a leading "/%23"
    // (percent-decoded once more). Empty when there is neither.
    static QUrl extractOpenUrl(const QUrl &url);

    // Not owned; tried in the order added.
    void addOpenUrlHandler(GenericLinkHandler *handler);
    QList<GenericLinkHandler *> openUrlHandlers() const { return m_openUrlHandlers; }

public Q_SLOTS:
    int handleImport(const QUrl &url);
    int handleSettings(const QUrl &url);
    int handleFilters(const QString &filterName);
    int handleLibrary(const QUrl &url);
    int handleInstalls(const QUrl &url);
    int handleGroups(const QUrl &url);
    int handleCsl(const QUrl &url);
    int handleSignIn(const QUrl &url);

Q_SIGNALS:
    void showImportFileDialog(QString defaultFilter, QString referrer);
    void showPreferencesDialog(PreferencesDialog::Tab tab);
    void selectFilterBySlug(QString slug);
    void installWebImporter();
    void selectDocumentById(QString id, QString groupId, QString fileToOpen);
    void selectGroupById(quint64 groupId, QString tabName);
    void selectFolderById(QString folderId);
    // styleId is the link's text after "quillery://csl//", whatever it reads.
    void useStyleId(QString styleId);
    void showSignIn();

private:
    int handleOpenUrl(const QUrl &url);

    const QStringList m_importFormats;
    const QHash<QString, PreferencesDialog::Tab> m_settingsTabs;
    QList<GenericLinkHandler *> m_openUrlHandlers;
};
