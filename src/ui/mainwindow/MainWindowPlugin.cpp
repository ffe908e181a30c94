// The word-processor plug-ins' requests (documents to cite, a citation style) and the window's
// citation style.
#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <citationFormat/CslStyles.h>
#include <citationFormat/RemoteStylesProxy.h>
#include <citationFormat/StylesFetcher.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/UnionDataStore.h>
#include <sync/RemoteDataStore.h>
#include <httpServer/HttpServerController.h>
#include <ui/dialogs/CitationStylesMenu.h>
#include <ui/dialogs/WordProcessorPluginInstalledDialog.h>
#include <wordProcessorIntegration/CitationCluster.h>
#include <wordProcessorIntegration/CitationHttpCommand.h>
#include <wordProcessorIntegration/PluginServer.h>
#include <wordProcessorIntegration/widgets/PluginWidgetWindows.h>

#include <quillery/Uuid.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/widgets/QuilleryApplication.h>
#include <shared/widgets/UiUtilities.h>

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The plug-ins write a line break in their button texts as a backslash and an "n".
QString buttonText(QString text)
{
    // A plug-in's text holds two characters here, a backslash and an "n", and each such pair
    // becomes one U+2028, Unicode's line separator. The text is taken by value, so the caller's
    // string stays as it was, and a text without the pair comes back unchanged.
    return text.replace(u"\\n"_s, QString(QChar(0x2028)));
}

} // namespace

// Runs before setupCitationStyles and addCitationHttpCommand, which use the fetcher and the server
// made here. The server is handed the window's finder, store, models and search engine as these
// members stand at the call, so they have to be set by then.
void MainWindow::setupPluginServer()
{
    CslStyles *styles = CslStyles::instance();
    // Searches and downloads of the citation style dialog.
    m_usedStylesFetcher = new StylesFetcher(styles, this);
    m_usedStylesFetcher->setProxy(new RemoteStylesProxy(ApplicationOAuth2::session()));
    // A fetcher apart from the dialog's: createCitationStyleDialog listens to m_usedStylesFetcher
    // alone, so the outcome of this background update does not show up there as the answer to a
    // search or download of the user's.
    m_updateStylesFetcher = new StylesFetcher(styles, this);
    m_updateStylesFetcher->setProxy(new RemoteStylesProxy(ApplicationOAuth2::session()));
    m_updateStylesFetcher->updateAllStylesIfNeeded();
    auto *pluginFetcher = new StylesFetcher(styles); // the plug-in server takes it over
    pluginFetcher->setProxy(new RemoteStylesProxy(ApplicationOAuth2::session()));
    m_pluginServer = new PluginServer(nullptr, this, m_account, pluginFetcher);
    m_pluginServer->setDuplicateDocumentsFinder(m_duplicateFinder);
    m_pluginServer->setRemoteDataStore(m_remoteDataStore);
    m_pluginServer->setUserAccount(m_account);
    m_pluginServer->setDocumentsModel(m_documentsModel);
    m_pluginServer->setSearchEngine(m_searchEngine);
    m_pluginServer->setWindows(std::make_unique<PluginWidgetWindows>(m_pluginServer));
    connect(m_pluginServer, &PluginServer::requestDocuments, this,
        &MainWindow::showSendToSocketButtons);
    // Cite would answer nobody, or a later request with what was picked for this one.
    connect(m_pluginServer, &PluginServer::documentsRequestWithdrawn, this,
        [this] { setPluginActionsVisible(false); });
    connect(m_pluginServer, &PluginServer::requestCitationStyle, this,
        &MainWindow::getCitationStyleForPlugin);
    connect(m_pluginServer, &PluginServer::importDocuments, this,
        &MainWindow::importDocumentsFromPlugin);

    QAction *send = action(ActionFactory::SendCitation);
    QAction *cancel = action(ActionFactory::CancelCitation);
    // Replaces the "not available yet" notice every command starts with.
    for (QAction *citationAction : { send, cancel })
        disconnect(citationAction, &QAction::triggered, this, nullptr);
    // Connected only after the loop above: its disconnect drops every connection from triggered to
    // this window, and would take these two with it.
    connect(send, &QAction::triggered, this, &MainWindow::sendCitationToPlugin);
    connect(cancel, &QAction::triggered, this, &MainWindow::cancelSendCitationToPlugin);
}

void MainWindow::setupWordProcessorIntegration()
{
    QSettings settings;
    QuilleryApplication::recordExecutablePath(settings);
    // No request is waiting at start, so Cite and Cancel stay out of sight until
    // showSendToSocketButtons turns them on.
    setPluginActionsVisible(false);
}

// Needs setupPluginServer to have run: the download connection below ends at m_usedStylesFetcher,
// and a connect to a null object makes no connection.
void MainWindow::setupCitationStyles()
{
    CslStyles *styles = CslStyles::instance();
    styles->setAbbreviationsStore(m_abbreviationsStore);
    m_citationStylesMenu
        = std::make_unique<CitationStylesMenu>(m_ui->menuCitationStyle, styles, nullptr);
    connect(m_citationStylesMenu.get(), &CitationStylesMenu::showCitationStyleDialog, this,
        &MainWindow::showCitationStyleDialog);
    connect(
        styles, &CslStyles::downloadStyleId, m_usedStylesFetcher, &StylesFetcher::downloadStyle);
    connect(styles, &CslStyles::styleChanged, this, &MainWindow::citationStyleChanged);
    // A style chosen from the menu or a link that cannot be loaded: the user hears why. The
    // style dialog, while open, tells it in its own bar.
    connect(styles, &CslStyles::selectStyleFailed, this,
        [this](const QString &, const QString &message) {
            if (m_citationStyleDialog && m_citationStyleDialog->isVisible())
                return;
            // Escaped so that a "<" or "&" in the message is shown as such and not read as markup.
            // addNotification holds the notice back if the window is not built yet.
            addNotification(
                Notification::Pointer::create(QIcon(), message.toHtmlEscaped(), false, nullptr));
        });
    // The style restored above was announced before the window listened: the citation
    // column's header would name no style until the user chose one.
    if (const QString selected = styles->selectedStyleId(); !selected.isEmpty())
        citationStyleChanged(styles->nameFromStyleId(selected));
}

void MainWindow::addCitationHttpCommand()
{
    m_httpServerController->addCommand(
        new CitationHttpCommand(m_pluginServer, m_httpServerController.get()));
}

// A plug-in waiting for documents gets its answer before the window goes.
void MainWindow::closeWordProcessorIntegration()
{
    if (m_pluginServer)
        m_pluginServer->cancelCitationEditor();
    // The visible Cancel action serves as the sign that a request for documents still waits.
    // Cancelling answers it with an empty cluster.
    if (action(ActionFactory::CancelCitation)->isVisible())
        cancelSendCitationToPlugin();
    if (m_citationStyleDialog && m_citationStyleDialog->isVisible())
        m_citationStyleDialog->close();
}

// One state drives both actions. It goes on at the end of showSendToSocketButtons, and off when
// the request is answered, cancelled, withdrawn or refused for mixing groups.
void MainWindow::setPluginActionsVisible(bool visible)
{
    m_actionStates.setStateEnabled(ActionStateManager::CitationPendingState, visible);
}

// The handler takes the place of warn's log line and message box; an empty one brings them back.
void MainWindow::setWarningHandler(WarningHandler handler)
{
    m_warningHandler = std::move(handler);
}

// A warning ends in one of three ways: with the installed handler, in the log alone where no
// dialog can be shown, or in a message box that blocks the caller until it is closed. The log gets
// the title only, not the text.
void MainWindow::warn(QWidget *parent, const QString &title, const QString &text)
{
    if (m_warningHandler) {
        m_warningHandler(parent, title, text);
        return;
    }
    LOG_STANDARD << "warning:" << title;
    if (!UiUtilities::canShowDialogs())
        return;
    // Plain text: parts of it may come from a plug-in's request.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The request is one string split at semicolons: the Cite label, the Cancel label, then any number
// of document UUIDs. "Cite;Cancel;{a};{b}" gives four items, of which items 2 and 3 name
// documents. The function finds these, checks that they belong to a single group, selects them in
// the library tab and only then shows the two actions. With no documents named, the user's
// selection is left alone.
void MainWindow::showSendToSocketButtons(const QString &buttonText)
{
    if (isMinimized())
        showNormal();
    // Empty parts are kept because the position tells what an item is: in ";Cancel;{a}" the Cancel
    // label must stay item 1, and would become item 0 if the empty label were dropped.
    const QStringList items = buttonText.split(u';', Qt::KeepEmptyParts);
    if (items.size() < 2) {
        LOG_STANDARD << "document request ignored:" << items.size() << "items";
        return;
    }
    QString sendText = items.at(0);
    QString cancelText = items.at(1);
    // Compared while the line break is still a backslash and an "n"; buttonText converts it only
    // further down. On a match both labels are replaced, whatever Cancel text was sent.
    if (sendText == u"Send Citation to\\nOpenOffice Writer"_s
        && Platform::stylingOperatingSystem() == Platform::Mac) {
        sendText = u"Cite"_s;
        cancelText = u"Cancel"_s;
    }

    // The request names documents only by UUID; anything else is reported, never looked up.
    QList<Document::Pointer> found;
    QStringList missing;
    // Goes from the last item down to item 2, so both lists come out reversed. For the found
    // documents this makes no difference: they are only tested for membership, and a document
    // named twice does no harm either.
    for (qsizetype i = items.size() - 1; i >= 2; --i) {
        const QString &item = items.at(i);
        bool valid = false;
        const Quillery::Uuid uuid = Quillery::Uuid::fromString(item, &valid);
        // A well-formed but null UUID counts as missing without asking the model. The model is
        // asked with the braced form, however the item was written.
        const Document::Pointer document = valid && !uuid.isNull()
            ? m_documentsModel->documentFromUuid(uuid.toString(Quillery::Uuid::WithBraces))
            : Document::Pointer();
        if (document)
            found.append(document);
        else
            missing.append(item);
    }
    // Missing documents do not end the request: it goes on with those found, once the user has
    // closed the warning.
    if (!missing.isEmpty()) {
        LOG_STANDARD << missing.size() << "documents of a plug-in's citation not found";
        warn(nullptr, tr("Documents not found"),
            tr("Couldn't find documents: ") + missing.join(u'\n'));
    }

    Group *foundGroup = nullptr;
    bool severalGroups = false;
    if (!found.isEmpty()) {
        // The union store's groups: the account's store's, and those of any store joined to it.
        const QList<Group *> groups = m_unionDataStore->groups();
        // One set for each group, at the same index as in groups, so that each test below is a
        // hash lookup and not a scan of the group's list.
        QList<QSet<Document::Pointer>> members;
        members.reserve(groups.size());
        for (const Group *group : groups) {
            const QList<Document::Pointer> documents = group->documents();
            members.append(QSet<Document::Pointer>(documents.cbegin(), documents.cend()));
        }
        // Looks for a second group and stops at the first sign of one. If document A is in group 0
        // and document B in group 2, A sets foundGroup to group 0 and B then sets severalGroups. A
        // single document that is in two groups is enough as well.
        for (qsizetype d = 0; d < found.size() && !severalGroups; ++d) {
            for (qsizetype g = 0; g < groups.size() && !severalGroups; ++g) {
                if (!members.at(g).contains(found.at(d)))
                    continue;
                if (!foundGroup)
                    foundGroup = groups.at(g);
                else if (foundGroup != groups.at(g))
                    severalGroups = true;
            }
        }
    }
    if (severalGroups) {
        warn(nullptr, tr("Documents in multiple groups"),
            tr("You have selected documents from both My Library a Shared Group, or from "
               "multiple Shared Groups, which is not supported."));
        // The plug-in gets the same answer as for a cancel, so it does not go on waiting. The tab,
        // collection and selection have not been touched yet.
        m_pluginServer->returnCitationClusterOverSocket(
            CitationCluster::emptyCluster(Account()), false);
        setPluginActionsVisible(false);
        return;
    }

    m_tabViewController->selectLibraryTab();
    if (!found.isEmpty()) {
        if (LibraryGroup *library = m_unionDataStore->libraryGroup())
            selectFilter(library->allDocumentsFilter());
        // Has to come before the rows are walked: the loop below can select only what the table
        // lists by then.
        selectFilter(foundGroup);
        QTableView *view = m_ui->documentsView;
        QItemSelectionModel *selection = view->selectionModel();
        // sendCitationToPlugin cites the whole selection, so rows left from before would be cited
        // along with the requested ones.
        selection->clearSelection();
        const QSet<Document::Pointer> wanted(found.cbegin(), found.cend());
        const QAbstractItemModel *model = view->model();
        // Rows are counted in the view's own model, which is the one its selection uses. Each
        // match is added to the selection, so several documents end up selected together.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (wanted.contains(DocumentsModel::document(index)))
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        const QModelIndexList selected = selection->selectedRows();
        if (!selected.isEmpty()) {
            view->scrollTo(selected.first());
            view->setFocus(Qt::OtherFocusReason);
        }
    }

    // The "::" is needed: the parameter buttonText hides the function of the same name.
    action(ActionFactory::SendCitation)->setText(::buttonText(sendText));
    action(ActionFactory::CancelCitation)->setText(::buttonText(cancelText));
    setPluginActionsVisible(true);
    raiseWindow();
}

// Cites what is selected at the moment of the click, so the user may add to or change what the
// request had selected.
void MainWindow::sendCitationToPlugin()
{
    const QList<Document::Pointer> documents = selectedDocuments();
    // The actions stay visible and the request stays open: the user can select documents and press
    // Cite again.
    if (documents.isEmpty()) {
        warn(this, tr("Quillery Desktop"), tr("Please select the documents you wish to cite."));
        return;
    }
    m_pluginServer->returnCitationClusterOverSocket(
        CitationCluster::Pointer::create(documents, m_account), true);
    setPluginActionsVisible(false);
}

void MainWindow::cancelSendCitationToPlugin()
{
    // The empty cluster with false tells a cancel apart from a citation, which is sent with true.
    m_pluginServer->returnCitationClusterOverSocket(
        CitationCluster::emptyCluster(Account()), false);
    setPluginActionsVisible(false);
}

// The plug-in's style is only borrowed: the user's own is noted as the previous one, the requested
// style is preselected, and sendStyleToPlugin puts the user's back once a choice is confirmed.
void MainWindow::getCitationStyleForPlugin(const QString &styleId)
{
    activateWindow();
    raise();
    createCitationStyleDialog();
    // A second request while one waits is answered once, not twice.
    disconnect(m_styleForPluginConnection);
    // Made after createCitationStyleDialog has connected the same signal to CslStyles. Qt calls
    // slots in the order they were connected, so the chosen style is selected first and
    // sendStyleToPlugin then restores the previous one; the other way round, the plug-in's choice
    // would stay as the window's style.
    m_styleForPluginConnection = connect(m_citationStyleDialog, &CitationStyleDialog::styleChanged,
        this, &MainWindow::sendStyleToPlugin);
    m_citationStyleDialog->setPreviousStyleId(
        Settings::global()->value(Settings::View_CitationStyle).toString());
    // A style that is not installed selects nothing: the request never installs one.
    CslStyles::instance()->setSelectedStyleId(styleId, true, true);
    m_citationStyleDialog->show(CitationStyleDialog::InstalledTab);
    // A dialog the user had open already is not stacked anew by show(): without a raise of its
    // own it would stay behind the window raised above, out of the user's sight.
    m_citationStyleDialog->raise();
    m_citationStyleDialog->activateWindow();
}

// Despite its name, styleName is the value that CslStyles::setSelectedStyleId takes as a style id
// from the same signal. Changes not yet confirmed are passed over and leave the connection in
// place for the final one.
void MainWindow::sendStyleToPlugin(const QString &styleName, bool showAccess, bool confirmed)
{
    if (!confirmed)
        return;
    // One request gets one answer: after this, styles the user confirms in the dialog for the
    // window itself no longer reach the plug-in.
    disconnect(m_styleForPluginConnection);
    CslStyles::instance()->setSelectedStyleId(
        m_citationStyleDialog->previousStyleId(), showAccess, true);
    m_pluginServer->setCitationStyle(styleName);
}

void MainWindow::createCitationStyleDialog()
{
    // The dialog is built on first use and then kept. The connections belong inside this block,
    // since making them on every call would deliver each signal several times.
    if (!m_citationStyleDialog) {
        CslStyles *styles = CslStyles::instance();
        m_citationStyleDialog = new CitationStyleDialog(
            styles, m_factory, m_serviceScheduler.get(), eventLog(), this);
        connect(m_citationStyleDialog, &CitationStyleDialog::styleChanged, styles,
            &CslStyles::setSelectedStyleId);
        // Closed, the dialog hands the keyboard back to the window, as a modal one does.
        connect(m_citationStyleDialog, &QDialog::finished, this, [this] {
            // The dialog may also finish while the window is hidden, and a hidden window is not to
            // be activated.
            if (isVisible())
                activateWindow();
        });
        // From here the dialog's requests go to the fetcher, and its results and failures come
        // back. The fetcher also serves downloads that CslStyles asks for, so the dialog can hear
        // of a failure or an installed style it did not request.
        connect(m_citationStyleDialog, &CitationStyleDialog::searchRemoteCsls, m_usedStylesFetcher,
            &StylesFetcher::searchCsls);
        connect(m_usedStylesFetcher, &StylesFetcher::searchCslsFailed, m_citationStyleDialog,
            &CitationStyleDialog::searchCslsFailed);
        connect(m_usedStylesFetcher, &StylesFetcher::fetchCslFailed, m_citationStyleDialog,
            &CitationStyleDialog::fetchCslFailed);
        connect(m_usedStylesFetcher, &StylesFetcher::checkUpdateFailed, m_citationStyleDialog,
            &CitationStyleDialog::checkUpdateFailed);
        connect(m_usedStylesFetcher, &StylesFetcher::searchCslsCanceled, m_citationStyleDialog,
            &CitationStyleDialog::searchCslsCanceled);
        connect(m_citationStyleDialog, &CitationStyleDialog::checkStyleService, m_usedStylesFetcher,
            &StylesFetcher::checkServiceReachable);
        connect(m_usedStylesFetcher, &StylesFetcher::serviceUnreachable, m_citationStyleDialog,
            &CitationStyleDialog::styleServiceUnreachable);
        connect(m_usedStylesFetcher, &StylesFetcher::styleInstalled, m_citationStyleDialog,
            &CitationStyleDialog::remoteStyleInstalled);
        connect(m_citationStyleDialog, &CitationStyleDialog::downloadFileId, m_usedStylesFetcher,
            &StylesFetcher::downloadStyle);
        connect(m_usedStylesFetcher, &StylesFetcher::gotSearchCsls, m_citationStyleDialog,
            &CitationStyleDialog::gotSearchRemoteCsls);
    }
    // Outside the block above, so that a dialog kept from earlier also gets the store the window
    // has now.
    m_citationStyleDialog->setPublicationList(m_remoteDataStore);
}

void MainWindow::showCitationStyleDialog(CitationStyleDialog::Tab tab)
{
    createCitationStyleDialog();
    m_citationStyleDialog->show(tab);
    // A window that is not modal is given the keyboard by no one else: without it the user's
    // keys, Escape too, went to the window behind, and a dialog open already stayed behind it.
    m_citationStyleDialog->raise();
    m_citationStyleDialog->activateWindow();
    // Nothing was preselected on this path, unlike in getCitationStyleForPlugin, so the selected
    // style is still the one from before the dialog opened.
    m_citationStyleDialog->setPreviousStyleId(CslStyles::instance()->selectedStyleId());
}

// Reached through CslStyles::styleChanged, and once directly from setupCitationStyles for the
// style restored at start.
void MainWindow::citationStyleChanged(const QString &styleName)
{
    m_documentsModel->setCitationHeader(tr("Formatted Citation - ") + styleName);
}

void MainWindow::showWordProcessorPluginInstalledDialog(const QString &suiteString)
{
    auto *dialog = new WordProcessorPluginInstalledDialog(this);
    dialog->setPlatformAndVersion(Platform::operatingSystem(), suiteString);
    // show() returns at once, so the dialog lives on the heap and deletes itself when finished;
    // otherwise each call would leave one more behind until the window goes.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
}
