#include "CitationStyleDialog.h"

#include "CitationStyleDelegate.h"
#include "FetchStyleFromUrlWidget.h"
#include "ListViewState.h"
#include "NotificationBar.h"
#include "PublicationAbbreviationsWidget.h"

#include <citationFormat/CslStyles.h>
#include <citationFormat/MoreCslStyles.h>
#include <data/store/EventUtils.h>
#include <localData/AbbreviationsStore.h>
#include <localData/EventLog.h>
#include <shared/Notification.h>
#include <shared/widgets/SearchField_qt.h>
#include <shared/widgets/SearchLineEdit.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CitationStyleDialog::CitationStyleDialog(CslStyles *styles, const WidgetFactory *factory,
    ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_styles(styles)
    , m_eventLog(eventLog)
    , m_rowRestTimer(new QTimer(this))
{
    // The search fields are the toolkit's own on every platform.
    Q_UNUSED(factory)
    if (AbbreviationsStore *store = m_styles->abbreviationsStore())
        m_abbreviations = new PublicationAbbreviationsWidget(store, scheduler, eventLog, this);
    buildForm();
    connect(m_styles, &CslStyles::styleChanged, this,
        &CitationStyleDialog::selectCurrentStyleIfVisible);
}

CitationStyleDialog::~CitationStyleDialog() = default;

void CitationStyleDialog::buildForm()
{
    setObjectName(u"CitationStyleDialogClass"_s);
    setWindowTitle(tr("Citation Styles"));
    resize(644, 472);
    setMinimumWidth(644);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setSpacing(8);
    QMargins margins = layout->contentsMargins();
    margins.setBottom(8);
    layout->setContentsMargins(margins);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tabWidget"_s);
    m_tabs->setMinimumHeight(370);
    layout->addWidget(m_tabs);

    auto *installed = new QWidget(m_tabs);
    installed->setObjectName(u"citationStylesInstalled"_s);
    auto *installedLayout = new QVBoxLayout(installed);
    m_notificationBar = new NotificationBar(installed);
    m_notificationBar->setObjectName(u"notificationBar"_s);
    installedLayout->addWidget(m_notificationBar);
    m_searchField = new QLineEdit(installed);
    m_searchField->setObjectName(u"installedSearchField"_s);
    m_searchField->setPlaceholderText(tr("Search my citation styles"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->installEventFilter(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(u"searchLayout"_s);
    searchRow->addWidget(m_searchField);
    installedLayout->addLayout(searchRow);
    m_styleList = new ListViewState(installed);
    m_styleList->setObjectName(u"styleNameList"_s);
    m_styleList->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_styleList->setItemDelegate(new CitationStyleDelegate(m_styleList, m_styleList));
    m_styleList->setAcceptDrops(true);
    m_styleList->enableContextMenu(m_styles);
    installedLayout->addWidget(m_styleList);
    auto *accessRow = new QHBoxLayout;
    accessRow->setObjectName(u"horizontalLayout_4"_s);
    auto *accessLabel
        = new QLabel(tr("Include URLs and Date Accessed in Bibliographies:"), installed);
    accessLabel->setObjectName(u"label"_s);
    accessRow->addWidget(accessLabel);
    m_includeAccess = new QComboBox(installed);
    m_includeAccess->setObjectName(u"includeAccess"_s);
    accessRow->addWidget(m_includeAccess);
    accessRow->addStretch();
    installedLayout->addLayout(accessRow);
    m_tabs->addTab(installed, tr("Installed"));

    m_tabs->addTab(buildGetMoreStylesPage(), tr("Get More Styles"));

    auto *abbreviations = new QWidget(m_tabs);
    abbreviations->setObjectName(u"citationStylesAbbreviations"_s);
    auto *abbreviationsPage = new QVBoxLayout(abbreviations);
    abbreviationsPage->setObjectName(u"verticalLayout_4"_s);
    abbreviationsPage->setSpacing(0);
    abbreviationsPage->setContentsMargins(0, 0, 0, 0);
    auto *abbreviationsLayout = new QVBoxLayout;
    abbreviationsLayout->setObjectName(u"abbreviationsLayout"_s);
    abbreviationsPage->addLayout(abbreviationsLayout);
    if (m_abbreviations) {
        abbreviationsLayout->addWidget(m_abbreviations);
    } else {
        auto *none = new QLabel(tr("Journal abbreviations are not available."), abbreviations);
        none->setAlignment(Qt::AlignCenter);
        abbreviationsLayout->addWidget(none);
    }
    m_tabs->addTab(abbreviations, tr("Abbreviations"));

    auto *about = new QWidget(m_tabs);
    about->setObjectName(u"citationStylesAbout"_s);
    auto *aboutLayout = new QVBoxLayout(about);
    aboutLayout->addSpacerItem(
        new QSpacerItem(60, 17, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *aboutText = new QLabel(about);
    aboutText->setObjectName(u"label_2"_s);
    aboutText->setTextFormat(Qt::RichText);
    aboutText->setWordWrap(true);
    aboutText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    aboutText->setOpenExternalLinks(true);
    aboutText->setText(
        tr("<b>About Citation Styles</b>"
           "<p>Quillery Desktop uses the <a href=\"https://citationstyles.org/\">Citation Style "
           "Language</a> (CSL) standard for formatting citations and bibliographies.</p>"
           "<p>CSL is an open standard to define citation styles. The styles are processed using "
           "<a href=\"https://github.com/Juris-M/citeproc-js\">citeproc-js.</a></p>"
           "<p>Quillery Desktop regularly fetches new styles from the Citation Styles project's "
           "<a href=\"https://github.com/citation-style-language/styles\">repository</a>. New "
           "styles you create can be submitted to it.</p>"
           "<p>You can edit existing styles or create new ones with the "
           "<a href=\"%1\">CSL Editor</a>. Right-click an "
           "installed style to open it in this web-based editor.</p>"
           "<p>All styles are available under the "
           "<a href=\"https://creativecommons.org/licenses/by-sa/3.0/\">Creative Commons "
           "Attribution-ShareAlike 3.0</a> licence.</p>")
            .arg(Settings::global()
                     ->value(Settings::QuilleryWeb_CslEditorUrl)
                     .toUrl()
                     .toString(QUrl::FullyEncoded)
                     .toHtmlEscaped()));
    aboutLayout->addWidget(aboutText);
    aboutLayout->addSpacerItem(
        new QSpacerItem(60, 17, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabs->addTab(about, tr("About"));

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(u"horizontalLayout_2"_s);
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
    // Titles as the user's language orders them: "Géographie" among the G, not after "Z".
    m_installedProxy->setSortLocaleAware(true);
    m_installedProxy->setSourceModel(m_styles);
    m_installedProxy->sort(0, Qt::AscendingOrder);
    m_styleList->setModel(m_installedProxy);
    // The current row moves off the rows a search filters away: that move chooses no style.
    connect(
        m_searchField, &QLineEdit::textChanged, this, &CitationStyleDialog::searchFieldTextChanged);
    // The current row, not a click, previews: the editor row that opens on the current row
    // moves the rows under the pointer between press and release.
    connect(m_styleList->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &CitationStyleDialog::styleActivated);
    connect(m_styleList, &QListView::activated, this, &CitationStyleDialog::styleActivated);
    // A dropped style address is fetched like a style of the service: its id is its address.
    connect(m_styleList, &ListViewState::installStyleFromUrl, this, [this](const QUrl &url) {
        Q_EMIT downloadFileId(url.toString(), CslStyles::SelectAfterDownload);
    });
    connect(m_fetchStyleFromUrlWidget, &FetchStyleFromUrlWidget::downloadFinished, this,
        &CitationStyleDialog::changeToInstalledTab);
    connect(m_fetchStyleFromUrlWidget, &FetchStyleFromUrlWidget::downloadFailed, this,
        &CitationStyleDialog::showNotification);
    connect(m_fetchStyleFromUrlWidget, &FetchStyleFromUrlWidget::urlChanged,
        m_moreStylesNotificationBar, &NotificationBar::dismissNotification);
    connect(m_styleList, &ListViewState::installStyleFromUrlRefused, this,
        &CitationStyleDialog::showNotification);
    connect(m_styles, &CslStyles::selectNext, this, &CitationStyleDialog::selectNextStyle);
    connect(m_styles, &CslStyles::deleteStyleFailed, this,
        [this](const QString &, const QString &message) { showNotification(message); });
    connect(m_styles, &CslStyles::selectStyleFailed, this,
        [this](const QString &, const QString &message) {
            showNotification(message);
            // The list goes back to the style that stays, once the row change is over.
            QMetaObject::invokeMethod(
                this, &CitationStyleDialog::selectCurrentStyle, Qt::QueuedConnection);
        });
    if (m_styles->installedCount() == 0)
        showNotification(tr("No citation styles are installed on this computer."));

    // A row of the installed list becomes the selected style as it is pressed: the row the
    // pointer rests on is the style that may be chosen next. The view's own signal for the row
    // under the pointer stays silent while an editor row is open, as one always is on the
    // current row.
    m_rowRestTimer->setSingleShot(true);
    m_rowRestTimer->setInterval(RowRestMs);
    connect(m_rowRestTimer, &QTimer::timeout, this, &CitationStyleDialog::prepareRestedStyle);
    m_styleList->viewport()->setMouseTracking(true);
    m_styleList->viewport()->installEventFilter(this);
    m_tabs->setCurrentIndex(InstalledTab);
}

void CitationStyleDialog::searchFieldTextChanged(const QString &searchStyle)
{
    const bool filtering = std::exchange(m_filtering, true);
    m_installedProxy->setFilterFixedString(searchStyle);
    m_filtering = filtering;
    // The list may have been scrolled far down the whole list: the hits are shown from the
    // first, and the whole list again around the current row.
    const QModelIndex current = m_styleList->currentIndex();
    if (searchStyle.isEmpty() && current.isValid())
        m_styleList->scrollTo(current);
    else
        m_styleList->scrollToTop();
}

void CitationStyleDialog::selectCurrentStyleIfVisible()
{
    if (isVisible())
        selectCurrentStyle();
}

void CitationStyleDialog::pointedRowChanged(const QModelIndex &index)
{
    QString id = index.data(CslStyles::StyleIdRole).toString();
    if (!m_styles->available(id) || id == m_styles->selectedStyleId())
        id.clear();
    // Moves within one row do not put its rest off.
    if (id == m_restedStyleId)
        return;
    m_restedStyleId = id;
    if (id.isEmpty())
        m_rowRestTimer->stop();
    else
        m_rowRestTimer->start();
}

void CitationStyleDialog::prepareRestedStyle()
{
    if (isVisible() && !m_restedStyleId.isEmpty())
        m_styles->prepareStyle(m_restedStyleId);
}

QWidget *CitationStyleDialog::buildGetMoreStylesPage()
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(u"citationStylesGetMoreStyles"_s);
    auto *pageLayout = new QVBoxLayout(page);
    m_moreStylesNotificationBar = new NotificationBar(page);
    m_moreStylesNotificationBar->setObjectName(u"moreStyles_notificationBar"_s);
    pageLayout->addWidget(m_moreStylesNotificationBar);
    auto *searchRow = new QHBoxLayout;
    searchRow->setObjectName(u"moreStyles_searchLayout"_s);
    // The field reports the text once typing pauses, so a word is one search, not one per key.
    m_remoteSearchField = new SearchField_qt(page);
    m_remoteSearchField->setObjectName(u"remoteStyleSearchField"_s);
    m_remoteSearchField->setHint(tr("Search all citation styles"));
    m_remoteSearchField->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_remoteSearchField->lineEdit()->installEventFilter(this);
    searchRow->addWidget(m_remoteSearchField);
    m_throbber = new ThrobberWidget(page);
    m_throbber->setObjectName(u"more_throbberWidget"_s);
    m_throbber->setFixedSize(15, 15);
    searchRow->addWidget(m_throbber);
    pageLayout->addLayout(searchRow);

    m_moreList = new ListViewState(page);
    m_moreList->setObjectName(u"more_styleNameList"_s);
    m_moreList->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_moreList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_moreModel = new MoreCslStyles(m_styles, this);
    m_moreDelegate = new CitationStyleDelegate(m_moreList, this);
    m_moreList->setItemDelegate(m_moreDelegate);
    // Unsorted: the hits keep the service's order, and the rows their page positions.
    m_moreProxy = new QSortFilterProxyModel(this);
    m_moreProxy->setDynamicSortFilter(true);
    m_moreProxy->setSourceModel(m_moreModel);
    m_moreList->setModel(m_moreProxy);
    m_moreList->setAcceptDrops(true);
    pageLayout->addWidget(m_moreList);
    m_fetchStyleFromUrlWidget = new FetchStyleFromUrlWidget(page);
    m_fetchStyleFromUrlWidget->setObjectName(u"fetchStyleFromUrlWidget"_s);
    pageLayout->addWidget(m_fetchStyleFromUrlWidget);

    connect(m_remoteSearchField, &SearchField::searchUpdated, this,
        &CitationStyleDialog::more_searchTextChanged);
    connect(m_styles, &CslStyles::styleDeleted, m_moreModel, &MoreCslStyles::styleDeleted);
    connect(m_styles, &CslStyles::stylesReloaded, m_moreModel,
        &MoreCslStyles::citationStylesStatusChanged);
    connect(m_moreModel, &MoreCslStyles::downloadFileId, this, &CitationStyleDialog::relayDownload);
    connect(m_moreList->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &CitationStyleDialog::fetchMoreStylesIfNeeded);
    connect(m_moreList, &ListViewState::installStyleFromUrl, this, [this](const QUrl &url) {
        Q_EMIT downloadFileId(url.toString(), CslStyles::SelectAfterDownload);
    });
    connect(m_moreList, &ListViewState::installStyleFromUrlRefused, this,
        &CitationStyleDialog::showNotification);
    return page;
}

// A hit whose page has not arrived yet has no id: there is nothing to download.
void CitationStyleDialog::relayDownload(
    const QString &styleId, CslStyles::ActionPostDownload action)
{
    if (!styleId.isEmpty())
        Q_EMIT downloadFileId(styleId, action);
}

int CitationStyleDialog::moreStylesVisibleItems() const
{
    const QWidget *list = m_tabs->currentIndex() == InstalledTab ? m_styleList : m_moreList;
    return std::max(1, list->height() / CitationStyleDelegate::defaultHeight());
}

bool CitationStyleDialog::beginStyleSearch(const QString &text, int start)
{
    // The style service is never asked about an empty text; nothing is waited for either.
    if (text.trimmed().isEmpty())
        return false;
    ++m_pendingSearches;
    m_pageOnItsWay = start;
    Q_EMIT searchRemoteCsls(text, start, 2 * moreStylesVisibleItems());
    return true;
}

void CitationStyleDialog::more_searchTextChanged(const QString &text)
{
    if (!m_lastRemoteQuery.isNull() && text == m_lastRemoteQuery)
        return;
    m_moreList->scrollToTop();
    m_lastRemoteQuery = text.isNull() ? u""_s : text;
    if (beginStyleSearch(text, 0))
        return;
    // An emptied field shows no hits. The empty search still goes out, unsent and uncounted,
    // so that a search running for the earlier text is cancelled and its page never arrives.
    m_pageOnItsWay = -1;
    Q_EMIT searchRemoteCsls(QString(), 0, 2 * moreStylesVisibleItems());
    m_moreDelegate->setEdittingRow(-1);
    m_moreModel->setStylesInformation({});
    if (m_pendingSearches == 0)
        m_throbber->throbber()->stop();
}

void CitationStyleDialog::fetchMoreStylesIfNeeded()
{
    const int probeX = qRound((m_moreList->width() / 2) / 2.0);
    const int probeY = qRound(CitationStyleDelegate::defaultHeight() / 2.0);
    const QModelIndex top = m_moreList->indexAt(QPoint(probeX, probeY));
    if (!top.isValid())
        return;
    const int visible = moreStylesVisibleItems();
    const int rows = m_moreProxy->rowCount();
    for (int row = top.row(); row < rows; ++row) {
        const auto style = m_moreProxy->index(row, 0)
                               .data(CslStyles::StyleInformationRole)
                               .value<CslStyles::StyleInformation>();
        if (style.filled)
            continue;
        // Only a hit missing among the rows in view is fetched; one further down waits.
        if (row - top.row() > visible)
            return;
        const QString text = m_remoteSearchField->text();
        const int start = std::max(0, row + 1 - visible);
        // Each new request cancels the last: asking again for the page on its way, as every
        // pixel of a drag through empty rows would, keeps it from ever arriving.
        if (text.trimmed().isEmpty() || start == m_pageOnItsWay)
            return;
        if (!m_throbber->throbber()->isActive())
            m_throbber->throbber()->start();
        beginStyleSearch(text, start);
        return;
    }
}

void CitationStyleDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fetchMoreStylesIfNeeded();
}

void CitationStyleDialog::searchEnded()
{
    if (m_pendingSearches > 0)
        --m_pendingSearches;
    if (m_pendingSearches == 0)
        m_throbber->throbber()->stop();
}

// Every page resets the hits' model, which closes an open editor row: the row heights are the
// plain ones again before the rows are laid out anew.
void CitationStyleDialog::gotSearchRemoteCsls(const RemoteStylesProxy::SearchResults &results)
{
    if (m_pendingSearches > 0)
        --m_pendingSearches;
    m_pageOnItsWay = -1;
    m_moreDelegate->setEdittingRow(-1);
    m_moreModel->setStylesInformation(results);
    if (m_pendingSearches == 0)
        m_throbber->throbber()->stop();
}

void CitationStyleDialog::setPublicationList(PublicationList *publications)
{
    if (m_abbreviations)
        m_abbreviations->setPublicationList(publications);
}

bool CitationStyleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_styleList->viewport()
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        pointedRowChanged(event->type() == QEvent::MouseMove
                ? m_styleList->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint())
                : QModelIndex());
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_searchField)
            scrollList(m_styleList, key);
        else if (watched == m_remoteSearchField->lineEdit())
            scrollList(m_moreList, key);
    }
    // The field gets the key as well.
    return QDialog::eventFilter(watched, event);
}

void CitationStyleDialog::scrollList(QAbstractItemView *view, int key)
{
    const int row = view->currentIndex().row();
    const int rows = view->model()->rowCount();
    int next = row;
    if (key == Qt::Key_Down)
        next = row < 0 ? 0 : (row + 1 == rows ? row : row + 1);
    else if (key == Qt::Key_Up)
        next = row < 1 ? row : row - 1;
    if (next != row && next < rows)
        view->setCurrentIndex(view->model()->index(next, 0));
}

void CitationStyleDialog::show(CitationStyleDialog::Tab tab)
{
    // Emptying the field reports at once and clears the hits; an empty field has none to clear.
    if (!m_remoteSearchField->text().isEmpty())
        m_remoteSearchField->setText(QString());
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
    if (m_filtering)
        return;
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
    if (m_abbreviations)
        m_abbreviations->saveChanges();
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
    // The first visit asks for the hits of whatever the field holds, once the page has been
    // laid out: the page size depends on the list's height.
    if (index == GetMoreStylesTab && !m_searchTabVisited) {
        m_searchTabVisited = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QString text = m_remoteSearchField->text();
                more_searchTextChanged(text);
                // Nothing is searched for: without this, no service would show as an empty
                // list, the same as a service with nothing to show yet.
                if (text.trimmed().isEmpty())
                    Q_EMIT checkStyleService();
            },
            Qt::QueuedConnection);
    }
    if (m_eventLog)
        EventUtils::recordWidgetViewed(m_eventLog, m_tabs->widget(index)->objectName());
}

// The message shows on both style tabs, so it is seen on whichever is current; closing it on
// one closes it on the other.
void CitationStyleDialog::showNotification(const QString &message)
{
    const QString text = message.toHtmlEscaped();
    const auto installed = QSharedPointer<Notification>::create(QIcon(), text, false, nullptr);
    const auto moreStyles = QSharedPointer<Notification>::create(QIcon(), text, false, nullptr);
    connect(installed.data(), &Notification::closed, this,
        &CitationStyleDialog::moreStyles_closeNotificationBar);
    connect(
        moreStyles.data(), &Notification::closed, this, &CitationStyleDialog::closeNotificationBar);
    m_notificationBar->addNotification(installed);
    m_moreStylesNotificationBar->addNotification(moreStyles);
}

void CitationStyleDialog::moreStyles_closeNotificationBar()
{
    m_moreStylesNotificationBar->dismissNotification();
}

void CitationStyleDialog::closeNotificationBar()
{
    m_notificationBar->dismissNotification();
}

void CitationStyleDialog::showApiError(const QString &error)
{
    showNotification(error);
}

void CitationStyleDialog::changeToInstalledTab()
{
    m_tabs->setCurrentIndex(InstalledTab);
    selectCurrentStyle();
    m_styleList->closeEditWidget();
}

// A failed search is over as well: the busy indicator does not wait for it.
void CitationStyleDialog::searchCslsFailed(const QString &error)
{
    m_pageOnItsWay = -1;
    searchEnded();
    showNotification(error);
}

void CitationStyleDialog::fetchCslFailed(const QString &error)
{
    showNotification(error);
    show(GetMoreStylesTab);
}

void CitationStyleDialog::checkUpdateFailed(const QString &error)
{
    showNotification(error);
}

void CitationStyleDialog::styleServiceUnreachable(const QString &error)
{
    if (m_remoteSearchField->text().trimmed().isEmpty()
        && !m_moreStylesNotificationBar->currentNotification())
        showNotification(error);
}

void CitationStyleDialog::searchCslsCanceled()
{
    searchEnded();
}

void CitationStyleDialog::remoteStyleInstalled(const QString &styleId)
{
    Q_UNUSED(styleId)
    m_moreModel->citationStylesStatusChanged();
}
