#include "CitationStyleDialog.h"

#include "CitationStyleDelegate.h"
#include "ListViewState.h"

#include <citationFormat/CslStyles.h>
#include <data/store/EventUtils.h>
#include <data/sync/RemoteDataStore.h>
#include <localData/EventLog.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CitationStyleDialog::CitationStyleDialog(CslStyles *styles, const WidgetFactory *factory,
    ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_styles(styles)
    , m_eventLog(eventLog)
{
    // The search field and the journal abbreviations wait for their widgets.
    Q_UNUSED(factory)
    Q_UNUSED(scheduler)
    buildForm();
    connect(m_styles, &CslStyles::styleChanged, this, [this] {
        if (isVisible())
            selectCurrentStyle();
    });
}

CitationStyleDialog::~CitationStyleDialog() = default;

void CitationStyleDialog::buildForm()
{
    setObjectName(u"CitationStyleDialogClass"_s);
    setWindowTitle(tr("Citation Styles"));
    resize(644, 472);
    setMinimumWidth(644);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tabWidget"_s);
    layout->addWidget(m_tabs);

    auto *installed = new QWidget(m_tabs);
    installed->setObjectName(u"citationStylesInstalled"_s);
    auto *installedLayout = new QVBoxLayout(installed);
    m_notification = new QLabel(installed);
    m_notification->setObjectName(u"notificationBar"_s);
    m_notification->setWordWrap(true);
    m_notification->setTextFormat(Qt::PlainText);
    m_notification->hide();
    installedLayout->addWidget(m_notification);
    m_searchField = new QLineEdit(installed);
    m_searchField->setObjectName(u"installedSearchField"_s);
    m_searchField->setPlaceholderText(tr("Search my citation styles"));
    m_searchField->setClearButtonEnabled(true);
    installedLayout->addWidget(m_searchField);
    m_styleList = new ListViewState(installed);
    m_styleList->setObjectName(u"styleNameList"_s);
    m_styleList->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_styleList->setItemDelegate(new CitationStyleDelegate(m_styleList, m_styleList));
    m_styleList->setAcceptDrops(true);
    m_styleList->enableContextMenu(m_styles);
    installedLayout->addWidget(m_styleList);
    auto *accessRow = new QHBoxLayout;
    accessRow->addWidget(
        new QLabel(tr("Include URLs and Date Accessed in Bibliographies:"), installed));
    m_includeAccess = new QComboBox(installed);
    m_includeAccess->setObjectName(u"includeAccess"_s);
    accessRow->addWidget(m_includeAccess);
    accessRow->addStretch();
    installedLayout->addLayout(accessRow);
    m_tabs->addTab(installed, tr("Installed"));

    const auto addTextTab = [this](const QString &name, const QString &title, const QString &text) {
        auto *page = new QLabel(text, m_tabs);
        page->setObjectName(name);
        page->setWordWrap(true);
        page->setAlignment(Qt::AlignCenter);
        m_tabs->addTab(page, title);
    };
    m_tabs->addTab(buildGetMoreStylesPage(), tr("Get More Styles"));
    addTextTab(u"citationStylesAbbreviations"_s, tr("Abbreviations"),
        tr("Journal abbreviations are not available."));
    addTextTab(u"citationStylesAbout"_s, tr("About"),
        tr("Citations and bibliographies are formatted with styles written in the Citation "
           "Style Language (CSL), an open standard. The styles listed here are those installed "
           "on this computer."));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(u"doneButton"_s);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(done, &QPushButton::clicked, this, &CitationStyleDialog::acceptDialog);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CitationStyleDialog::currentTabChanged);

    m_includeAccess->addItem(tr("For All Document Types"), 0);
    m_includeAccess->addItem(tr("Only for Webpages"), 1);
    const bool includeAccess
        = Settings::global()->value(Settings::View_CitationStyleShowAccess).toBool();
    m_includeAccess->setCurrentIndex(includeAccess ? 0 : 1);
    connect(m_includeAccess, &QComboBox::currentIndexChanged, this,
        &CitationStyleDialog::accessChanged);

    m_installedProxy = new QSortFilterProxyModel(this);
    m_installedProxy->setDynamicSortFilter(true);
    m_installedProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_installedProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_installedProxy->setSourceModel(m_styles);
    m_installedProxy->sort(0, Qt::AscendingOrder);
    m_styleList->setModel(m_installedProxy);
    connect(m_searchField, &QLineEdit::textChanged, m_installedProxy,
        &QSortFilterProxyModel::setFilterFixedString);
    // The current row, not a click, previews: the editor row that opens on the current row
    // moves the rows under the pointer between press and release.
    connect(m_styleList->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &CitationStyleDialog::styleActivated);
    connect(m_styleList, &QListView::activated, this, &CitationStyleDialog::styleActivated);
    // A dropped style address is fetched like a style of the service: its id is its address.
    connect(m_styleList, &ListViewState::installStyleFromUrl, this, [this](const QUrl &url) {
        Q_EMIT downloadFileId(url.toString(), CslStyles::SelectAfterDownload);
    });
    connect(m_styleList, &ListViewState::installStyleFromUrlRefused, this,
        &CitationStyleDialog::showNotification);
    connect(m_styles, &CslStyles::selectNext, this, &CitationStyleDialog::selectNextStyle);
    connect(m_styles, &CslStyles::deleteStyleFailed, this,
        [this](const QString &, const QString &message) { showNotification(message); });
    if (m_styles->installedCount() == 0)
        showNotification(tr("No citation styles are installed on this computer."));
    m_tabs->setCurrentIndex(InstalledTab);
}

QWidget *CitationStyleDialog::buildGetMoreStylesPage()
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(u"citationStylesGetMoreStyles"_s);
    auto *pageLayout = new QVBoxLayout(page);
    auto *searchRow = new QHBoxLayout;
    m_remoteSearchField = new QLineEdit(page);
    m_remoteSearchField->setObjectName(u"remoteStyleSearchField"_s);
    m_remoteSearchField->setPlaceholderText(tr("Search for a citation style"));
    m_remoteSearchField->setClearButtonEnabled(true);
    searchRow->addWidget(m_remoteSearchField);
    auto *search = new QPushButton(tr("Search"), page);
    search->setObjectName(u"remoteStyleSearchButton"_s);
    searchRow->addWidget(search);
    pageLayout->addLayout(searchRow);
    m_remoteStatus = new QLabel(page);
    m_remoteStatus->setObjectName(u"remoteStyleStatus"_s);
    m_remoteStatus->setWordWrap(true);
    pageLayout->addWidget(m_remoteStatus);
    m_remoteStyleList = new QListWidget(page);
    m_remoteStyleList->setObjectName(u"remoteStyleList"_s);
    pageLayout->addWidget(m_remoteStyleList);
    auto *installRow = new QHBoxLayout;
    installRow->addStretch();
    auto *install = new QPushButton(tr("Install"), page);
    install->setObjectName(u"installStyleButton"_s);
    install->setEnabled(false);
    installRow->addWidget(install);
    pageLayout->addLayout(installRow);

    connect(search, &QPushButton::clicked, this, &CitationStyleDialog::searchRemoteStyles);
    connect(m_remoteSearchField, &QLineEdit::returnPressed, this,
        &CitationStyleDialog::searchRemoteStyles);
    connect(install, &QPushButton::clicked, this, &CitationStyleDialog::installRemoteStyle);
    connect(m_remoteStyleList, &QListWidget::itemActivated, this,
        &CitationStyleDialog::installRemoteStyle);
    connect(m_remoteStyleList, &QListWidget::currentRowChanged, install,
        [install](int row) { install->setEnabled(row >= 0); });
    return page;
}

void CitationStyleDialog::searchRemoteStyles()
{
    const QString text = m_remoteSearchField->text().trimmed();
    if (text.isEmpty())
        return;
    m_remoteStyleList->clear();
    m_remoteStatus->setText(tr("Searching..."));
    Q_EMIT searchRemoteCsls(text, 0, 50);
}

void CitationStyleDialog::gotSearchRemoteCsls(const RemoteStylesProxy::SearchResults &results)
{
    m_remoteStyleList->clear();
    for (const RemoteStylesProxy::RemoteCsl &result : results.csls) {
        if (result.id.isEmpty())
            continue;
        auto *item = new QListWidgetItem(
            result.title.isEmpty() ? result.id : result.title, m_remoteStyleList);
        item->setData(Qt::UserRole, result.id);
        item->setToolTip(result.description);
    }
    m_remoteStatus->setText(
        m_remoteStyleList->count() == 0 ? tr("No citation styles found.") : QString());
}

void CitationStyleDialog::installRemoteStyle()
{
    const QListWidgetItem *item = m_remoteStyleList->currentItem();
    if (!item)
        return;
    m_remoteStatus->setText(tr("Installing..."));
    Q_EMIT downloadFileId(item->data(Qt::UserRole).toString(), CslStyles::SelectAfterDownload);
}

void CitationStyleDialog::setPublicationList(RemoteDataStore *store)
{
    m_publicationList = store;
}

RemoteDataStore *CitationStyleDialog::publicationList() const
{
    return m_publicationList;
}

void CitationStyleDialog::show(CitationStyleDialog::Tab tab)
{
    m_searchField->clear();
    m_searchField->setFocus(Qt::OtherFocusReason);
    selectCurrentStyle();
    m_tabs->setCurrentIndex(
        tab >= GetMoreStylesTab && tab <= AboutTab ? int(tab) : int(InstalledTab));
    QDialog::show();
}

QString CitationStyleDialog::selectedStyle() const
{
    for (int row = 0; row < m_installedProxy->rowCount(); ++row) {
        const QString id = m_installedProxy->index(row, 0).data(CslStyles::StyleIdRole).toString();
        if (m_styles->styleInformation(id).status == CslStyles::SelectedStatus)
            return id;
    }
    return {};
}

bool CitationStyleDialog::showAccess() const
{
    return m_includeAccess->currentData().toInt() == 0;
}

void CitationStyleDialog::selectCurrentStyle()
{
    const QString selected = m_styles->selectedStyleId();
    for (int row = 0; row < m_installedProxy->rowCount(); ++row) {
        const QModelIndex index = m_installedProxy->index(row, 0);
        if (index.data(CslStyles::StyleIdRole).toString() == selected) {
            m_styleList->setCurrentIndex(index);
            m_styleList->scrollTo(index);
            return;
        }
    }
}

// Choosing a row makes its style current at once, so that the views preview it.
void CitationStyleDialog::styleActivated(const QModelIndex &index)
{
    const QString id = index.data(CslStyles::StyleIdRole).toString();
    if (!id.isEmpty() && id != m_styles->selectedStyleId())
        m_styles->setSelectedStyleId(id, showAccess(), true);
}

// The selected style is being removed: the row after it (or before it, when it was the last)
// becomes the selected style. The registry is in the middle of a reset, so the choice is made
// now, while the rows are still there, and applied once the reset is over.
void CitationStyleDialog::selectNextStyle()
{
    const int row = m_styleList->currentIndex().row();
    const int rows = m_installedProxy->rowCount();
    const int next = row + 1 == rows ? rows - 2 : row + 1;
    const QString id = m_installedProxy->index(next, 0).data(CslStyles::StyleIdRole).toString();
    if (id.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            m_styles->setSelectedStyleId(id, false, true);
            selectCurrentStyle();
        },
        Qt::QueuedConnection);
}

void CitationStyleDialog::accessChanged()
{
    if (m_styleList->currentIndex().isValid())
        emitStyleChanged(false);
}

void CitationStyleDialog::emitStyleChanged(bool addToRecentStyles)
{
    Q_EMIT styleChanged(selectedStyle(), showAccess(), addToRecentStyles);
}

void CitationStyleDialog::acceptDialog()
{
    emitStyleChanged(true);
    accept();
}

// Closing in any way confirms the choice: the dialog never ends rejected.
void CitationStyleDialog::reject()
{
    acceptDialog();
}

void CitationStyleDialog::currentTabChanged(int index)
{
    if (m_eventLog)
        EventUtils::recordWidgetViewed(m_eventLog, m_tabs->widget(index)->objectName());
}

void CitationStyleDialog::showNotification(const QString &message)
{
    m_notification->setText(message);
    m_notification->show();
}

void CitationStyleDialog::searchCslsFailed(const QString &error)
{
    m_remoteStatus->setText(error);
    showNotification(error);
}

void CitationStyleDialog::fetchCslFailed(const QString &error)
{
    m_remoteStatus->setText(error);
    showNotification(error);
    show(GetMoreStylesTab);
}

void CitationStyleDialog::checkUpdateFailed(const QString &error)
{
    showNotification(error);
}

void CitationStyleDialog::searchCslsCanceled()
{
    m_remoteStatus->clear();
}

void CitationStyleDialog::remoteStyleInstalled(const QString &styleId)
{
    Q_UNUSED(styleId)
    m_remoteStatus->clear();
}
