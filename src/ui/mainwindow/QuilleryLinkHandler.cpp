/*
 * Turns a quillery link into a signal for the application to act on. handle picks a method by the
 * link's host, and the path is checked where it matters before anything is emitted. The result
 * tells the caller what happened: Handled once a signal went out, Invalid for a quillery link that
 * is malformed or unknown, Ignored for one left to others. An open-url link wraps a second link,
 * which is offered to the registered handlers in turn.
 */
#include "QuilleryLinkHandler.h"

#include "logging.h"

#include <data/records/LocalFileLinkHandler.h>
#include <shared/DebugLog.h>

#include <QFileInfo>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Names are matched exactly, case included. A link's host arrives in lower case but its path does
// not, so settings/general is found and settings/General is Invalid.
QuilleryLinkHandler::QuilleryLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
    , m_importFormats { u"endnote-xml"_s, u"pdf"_s, u"any"_s, u"bibtex"_s, u"ris"_s }
    , m_settingsTabs {
        { u"general"_s, PreferencesDialog::GeneralTab },
        { u"account-details"_s, PreferencesDialog::AccountDetailsTab },
        { u"proxy-settings"_s, PreferencesDialog::ProxySettingsTab },
        { u"folder-monitoring"_s, PreferencesDialog::FolderMonitoringTab },
        { u"metadata-fields"_s, PreferencesDialog::MetadataFieldsTab },
        { u"zotero-settings"_s, PreferencesDialog::ZoteroSettingsTab },
        { u"bibtex-settings"_s, PreferencesDialog::BibtexSettingsTab },
    }
{
}

// The order of adding is the order in which handleOpenUrl asks. Only the pointer is stored here,
// so a handler has to live as long as links may arrive.
void QuilleryLinkHandler::addOpenUrlHandler(GenericLinkHandler *handler)
{
    LOG_ASSERT(handler, return );
    m_openUrlHandlers.append(handler);
}

int QuilleryLinkHandler::handle(const QUrl &url)
{
    if (url.scheme() != u"quillery"_s)
        return Ignored;
    // QUrl delivers the host in lower case: quillery://signIn reaches "signin".
    const QString host = url.host();
    if (host == u"import"_s)
        return handleImport(url);
    if (host == u"signin"_s) {
        Q_EMIT showSignIn();
        return Handled;
    }
    if (host == u"settings"_s)
        return handleSettings(url);
    if (host == u"library"_s)
        return handleLibrary(url);
    if (host == u"install"_s)
        return handleInstalls(url);
    if (host == u"group"_s)
        return handleGroups(url);
    if (host == u"open-url"_s)
        return handleOpenUrl(url);
    if (host == u"csl"_s)
        return handleCsl(url);
    qCWarning(lcMainWindow) << "Unsupported Quillery link type" << host << "in URL"
                            << url.toString();
    return Invalid;
}

// All slashes are taken out before the lookup, so "/bibtex" and "/bibtex/" both name bibtex. The
// default referrer is used only when the item is missing; an empty one is passed on empty.
int QuilleryLinkHandler::handleImport(const QUrl &url)
{
    const QString format = url.path().remove(u'/');
    if (!m_importFormats.contains(format))
        return Invalid;
    const QUrlQuery query(url);
    const QString referrer = query.hasQueryItem(u"referrer"_s)
        ? query.queryItemValue(u"referrer"_s, QUrl::FullyDecoded)
        : u"QuilleryLink"_s;
    Q_EMIT showImportFileDialog(format, referrer);
    return Handled;
}

int QuilleryLinkHandler::handleSettings(const QUrl &url)
{
    const QString name = url.path().remove(u'/');
    const auto tab = m_settingsTabs.constFind(name);
    if (tab == m_settingsTabs.constEnd())
        return Invalid;
    // The general tab stays in the table so that its link is still recognised, but it leads to the
    // sign-in instead of the dialog.
    if (*tab == PreferencesDialog::GeneralTab) {
        qCWarning(lcMainWindow) << "quillery://settings/general is deprecated. Please use "
                                   "quillery://signIn or quillery://accountDetails";
        Q_EMIT showSignIn();
        return Handled;
    }
    Q_EMIT showPreferencesDialog(*tab);
    return Handled;
}

int QuilleryLinkHandler::handleFilters(const QString &filterName)
{
    static const QStringList slugs { u"all-documents"_s, u"recently-added"_s, u"my-publications"_s,
        u"quickstart"_s, u"quillery-suggest"_s, u"favorites"_s, u"favourites"_s, u"unsorted"_s };
    if (!slugs.contains(filterName))
        return Invalid;
    Q_EMIT selectFilterBySlug(filterName);
    return Handled;
}

int QuilleryLinkHandler::handleLibrary(const QUrl &url)
{
    // Empty parts count: "/folder/F/" has four parts and is no folder link.
    const QStringList parts = url.path().split(u'/');
    // The path starts with a slash, so the first part is empty: "/folder/F" gives "", "folder" and
    // "F". A folder link must have exactly these three, while further parts of a filter link are
    // not looked at.
    if (url.host() != u"library"_s || parts.size() < 3)
        return Invalid;
    const QString &kind = parts.at(1);
    if (kind == u"filter"_s)
        return handleFilters(parts.at(2));
    if (kind == u"folder"_s) {
        if (parts.size() != 3 || parts.at(2).isEmpty())
            return Invalid;
        Q_EMIT selectFolderById(parts.at(2));
        return Handled;
    }
    if (kind == u"document"_s)
        return handleDocumentHelper(1, parts, QString());
    return Invalid;
}

// index is where the word document stands: 1 in a library link, 2 in a group link. The count from
// there picks the form: "/document/D" leaves 2 and names no file, "/document/D/pdf" leaves 3 and
// passes the word pdf, "/document/D/files/H" leaves 4 and passes H.
int QuilleryLinkHandler::handleDocumentHelper(
    int index, const QStringList &parts, const QString &groupId)
{
    if (index < 0 || index + 1 >= parts.size() || parts.at(index) != u"document"_s)
        return Invalid;
    const QString &id = parts.at(index + 1);
    if (id.isEmpty())
        return Invalid;
    QString fileToOpen;
    switch (parts.size() - index) {
    case 2:
        break;
    case 3:
        if (parts.at(index + 2) != u"pdf"_s)
            return Invalid;
        fileToOpen = parts.at(index + 2);
        break;
    case 4:
        if (parts.at(index + 2) != u"files"_s)
            return Invalid;
        fileToOpen = parts.at(index + 3);
        break;
    default:
        return Invalid;
    }
    Q_EMIT selectDocumentById(id, groupId, fileToOpen);
    return Handled;
}

// The longest form, "/42/document/D/files/H", has six parts. "/42" shows the overview, but "/42/"
// has an empty third part, which is no tab name, and is Invalid.
int QuilleryLinkHandler::handleGroups(const QUrl &url)
{
    const QStringList parts = url.path().split(u'/');
    if (url.host() != u"group"_s || parts.size() < 2 || parts.size() > 6)
        return Invalid;
    bool isNumber = false;
    const quint64 groupId = parts.at(1).toULongLong(&isNumber, 10);
    if (!isNumber)
        return Invalid;
    if (parts.size() == 2) {
        Q_EMIT selectGroupById(groupId, u"overview"_s);
        return Handled;
    }
    if (parts.size() == 3) {
        static const QStringList tabNames { u"overview"_s, u"members"_s, u"documents"_s };
        if (!tabNames.contains(parts.at(2)))
            return Invalid;
        Q_EMIT selectGroupById(groupId, parts.at(2));
        return Handled;
    }
    return handleDocumentHelper(2, parts, parts.at(1));
}

int QuilleryLinkHandler::handleInstalls(const QUrl &url)
{
    if (url.path() != u"/webImporter"_s)
        return Invalid;
    Q_EMIT installWebImporter();
    return Handled;
}

int QuilleryLinkHandler::handleCsl(const QUrl &url)
{
    static const QString prefix = u"quillery://csl//"_s;
    QString styleId = url.toString();
    if (styleId.startsWith(prefix))
        styleId.remove(0, prefix.size());
    // Whoever acts on the id decides whether it may be fetched.
    Q_EMIT useStyleId(styleId);
    return Handled;
}

int QuilleryLinkHandler::handleSignIn(const QUrl &)
{
    Q_EMIT showSignIn();
    return Handled;
}

QUrl QuilleryLinkHandler::extractOpenUrl(const QUrl &url)
{
    static const QString escapedHash = u"/%23"_s;
    QString inner;
    if (url.hasFragment()) {
        inner = url.fragment();
    } else {
        const QString path = url.path();
        if (path.startsWith(escapedHash))
            inner = QUrl::fromPercentEncoding(path.mid(escapedHash.size()).toUtf8());
    }
    // fromUserInput turns an absolute path into a file URL, which then meets the checks for local
    // files in handleOpenUrl. Empty text gives an empty URL, which is turned down there.
    return QUrl::fromUserInput(inner);
}

int QuilleryLinkHandler::handleOpenUrl(const QUrl &url)
{
    // A wrapped link that is offered to no handler is one that no handler took: Ignored, as for
    // a link the handlers decline.
    const QUrl embedded = extractOpenUrl(url);
    if (embedded.isEmpty() || !embedded.isValid()
        || (embedded.isLocalFile() && embedded.toLocalFile().isEmpty())) {
        LOG_STANDARD << "open-url link without a link in it:" << url.toString();
        return Ignored;
    }
    // Anyone can write such a link (a web page, another process): a whole folder is never taken
    // in this way, and a file is imported only once the user agrees.
    if (embedded.isLocalFile() && QFileInfo(embedded.toLocalFile()).isDir()) {
        LOG_STANDARD << "open-url link to a folder refused:" << embedded.toLocalFile();
        return Ignored;
    }
    // The first handler to return Handled ends the search; Invalid from one does not stop the
    // next. The local file handler is also told that the link came from outside, which the common
    // handle has no argument for.
    for (GenericLinkHandler *handler : std::as_const(m_openUrlHandlers)) {
        auto *localFileHandler = qobject_cast<LocalFileLinkHandler *>(handler);
        const int result = localFileHandler
            ? localFileHandler->handle(embedded, LocalFileLinkHandler::Origin::Outside)
            : handler->handle(embedded);
        if (result == Handled)
            return Handled;
    }
    return Ignored;
}
