/*
 * Builds the tabbed pane for the selected documents and decides which tabs it shows. The
 * constructor creates the fixed pages once; setViews() then empties the tab widget and puts pages
 * back as the requested list says, creating web pages as needed. Tabs follow the order of m_views,
 * so prepareTab(), connected to the tab change, finds a view by its tab index and loads a web page
 * when it is first chosen. setSelectedDocuments() swaps contents for placeholder labels and hands
 * a single document's file to the bookmarks widget. Availability signals are kept in flags that
 * updateOptionalTabs() applies to the tabs.
 */
#include "DetailsNotesPane.h"

#include <shared/widgets/WebKitLabel.h>

#include "DocumentDetailsReviewPanel.h"
#include "DocumentEditor.h"
#include "DocumentSimpleActionPanel.h"
#include "EnrichmentsTabView.h"
#include "NoteTabs.h"
#include "NotificationPanel.h"

#include <ui/webScripts/WebViewFrame.h>
#include <webSeam/WebPageAddresses.h>
#include <webSeam/widgets/WebPageView.h>

#include <localData/EnrichmentStatusCache.h>
#include <localData/EntityAnnotationCache.h>
#include <ui/dialogs/BookmarksWidget.h>
#include <pdfnet/PdfBackend.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <pdfViewer/ViewerBookmarksProvider.h>
#include <localData/Event.h>
#include <localData/EventLog.h>

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Compared with Filter::DetailView::type, a plain number, so these values must agree with whatever
// fills the views. A type outside 0 to 4 gets no widget from widgetForView() and therefore no tab.
constexpr int webPageView = 0;
constexpr int detailsView = 1;
constexpr int notesView = 2;
constexpr int bookmarksView = 3;
constexpr int enrichmentsView = 4;

QLabel *createNoDocumentsLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(DetailsNotesPane::tr("No documents selected"), parent);
    label->setObjectName(name);
    QFont font(u"Segoe UI,Lucida Grande,Ubuntu"_s, 16);
    font.setBold(false);
    label->setFont(font);
    label->setStyleSheet(u"font-family: \"Segoe UI\", \"Lucida Grande\", \"Ubuntu\";\n"
                         "font-size: 16pt;\nfont-weight: normal;\ncolor: #787878;\n"
                         "background-color: #EDEDED;\n"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(35);
    // Expanding in height lets the label fill the page while the contents it stands in for are
    // hidden.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return label;
}

NotificationPanel *createNotice(const QString &name, QWidget *parent)
{
    auto *notice = new NotificationPanel(parent);
    notice->setObjectName(name);
    return notice;
}

// Reads the setting afresh at each call. Contents can thus come and go with the next setViews() or
// fetchBookmarks(), whereas the enrichments view exists only if its feature was on when the pane
// was constructed.
bool featureOn(Settings::Key key)
{
    return Settings::global()->value(key).toBool();
}

} // namespace

DetailsNotesPane::DetailsNotesPane(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // Needs the notes page and its layout from buildForm(). The tabs go below the placeholder
    // label, and setSelectedDocuments() shows one or the other.
    m_noteTabs = new NoteTabs(m_notesTab);
    m_notesTab->layout()->addWidget(m_noteTabs);

    // Both caches are shared: the annotation cache by the bookmarks' annotation provider and the
    // enrichments view, the status cache by the bookmarks widget and the enrichments view.
    // Separate instances would not see each other's entries.
    const auto annotationCache = QSharedPointer<EntityAnnotationCache>::create();
    const auto statusCache = QSharedPointer<EnrichmentStatusCache>::create();
    const auto annotationProvider = QSharedPointer<EntityAnnotationProvider>::create();
    annotationProvider->setCache(annotationCache);
    m_bookmarksProvider = new ViewerBookmarksProvider(
        QSharedPointer<WithFunctionFactory<PdfBackend, PdfBackend *(*)()>>::create(
            &PdfBackend::createBackend),
        annotationProvider, this);
    // The outline of the current file, offered once it has entries; the pane owns the provider.
    m_bookmarksWidget = new BookmarksWidget(m_bookmarksProvider, statusCache, m_tabWidget);
    // Until setViews() makes it a page it is a plain child of the tab widget, and Qt shows such
    // children together with their parent unless they were hidden explicitly.
    m_bookmarksWidget->hide();
    connect(m_bookmarksWidget, &BookmarksWidget::bookmarksAvailableChanged, this,
        &DetailsNotesPane::bookmarksAvailableChanged);
    connect(m_bookmarksWidget, &BookmarksWidget::bookmarkSelected, this,
        &DetailsNotesPane::bookmarkSelected);
    connect(m_bookmarksWidget,
        qOverload<const PdfLinkTarget &>(&BookmarksWidget::bookmarkDoubleClicked), this,
        &DetailsNotesPane::bookmarkActivated);
    if (featureOn(Settings::Feature_EnrichmentsTab)) {
        m_enrichmentsView = new EnrichmentsTabView(
            annotationCache, statusCache, u"notes/enrichments.html"_s, this);
        m_enrichmentsView->hide();
        connect(m_enrichmentsView, &EnrichmentsTabView::enrichmentsAvailableChanged, this,
            &DetailsNotesPane::enrichmentsAvailableChanged);
    }

    // Puts the pane into its "No documents selected" state. This has to follow the creation of the
    // note tabs and the bookmarks widget, as the call uses both.
    setSelectedDocuments({});
    // Their users show them.
    m_detailsReviewPanel->hide();
    m_simpleActionPanel->hide();

    connect(m_detailsReviewPanel, &DocumentDetailsReviewPanel::confirmDocumentClicked, this,
        &DetailsNotesPane::confirmDocumentClicked);
    connect(m_detailsReviewPanel, &DocumentDetailsReviewPanel::searchByTitleClicked, this,
        &DetailsNotesPane::searchByTitleClicked);
    connect(
        m_mergeDocuments, &QPushButton::clicked, this, &DetailsNotesPane::mergeDocumentsClicked);
    // Connected after buildForm() has added its tabs. Until setViews() fills m_views, prepareTab()
    // returns at its range check anyway.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &DetailsNotesPane::prepareTab);
    // A large selection is shown before what its documents have in common is: whether they
    // can be edited is known once the editor shows that.
    connect(m_documentEditor, &DocumentEditor::documentSet, this,
        &DetailsNotesPane::updateMultipleSelectionNotices);
    const Platform::OperatingSystem system = Platform::stylingOperatingSystem();
    if (system == Platform::Mac) {
        m_tabWidget->setTabShape(QTabWidget::Triangular);
        m_tabWidget->setDocumentMode(true);
    }
    // On other systems the scroll area keeps its frame, which narrowestDetailsWidth() counts on
    // both sides.
    if (system == Platform::Mac || system == Platform::Windows)
        m_scrollArea->setFrameStyle(0);
}

DetailsNotesPane::~DetailsNotesPane() = default;

void DetailsNotesPane::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(u"DetailsNotesPane"_s);
    resize(345, 328);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(u"verticalLayout"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(u"tabWidget"_s);
    m_tabWidget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    m_tabWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    m_layout->addWidget(m_tabWidget);

    m_metadataTab = new QWidget(m_tabWidget);
    m_metadataTab->setObjectName(u"metadataTab"_s);
    m_metadataTab->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto *metadataLayout = new QVBoxLayout(m_metadataTab);
    metadataLayout->setObjectName(u"verticalLayout_4"_s);
    metadataLayout->setSpacing(0);
    metadataLayout->setContentsMargins(0, 0, 0, 0);

    m_simpleActionPanel = new DocumentSimpleActionPanel(m_metadataTab);
    m_simpleActionPanel->setObjectName(u"simpleActionPanel"_s);
    metadataLayout->addWidget(m_simpleActionPanel);
    m_detailsReviewPanel = new DocumentDetailsReviewPanel(m_metadataTab);
    m_detailsReviewPanel->setObjectName(u"detailsReviewPanel"_s);
    metadataLayout->addWidget(m_detailsReviewPanel);
    m_multipleSelectedNotification = createNotice(u"multipleSelectedNotification"_s, m_metadataTab);
    auto *noticeLayout = new QVBoxLayout(m_multipleSelectedNotification);
    noticeLayout->setObjectName(u"verticalLayout_5"_s);
    // A margin of -1 leaves that side to the style's default; only the left one is fixed.
    noticeLayout->setContentsMargins(9, -1, -1, -1);
    m_multipleSelectedLabel = new QLabel(m_multipleSelectedNotification);
    m_multipleSelectedLabel->setObjectName(u"multipleSelectedLabel"_s);
    m_multipleSelectedLabel->setWordWrap(true);
    noticeLayout->addWidget(m_multipleSelectedLabel);
    auto *mergeLayout = new QHBoxLayout;
    mergeLayout->setObjectName(u"horizontalLayout_2"_s);
    mergeLayout->setSpacing(0);
    m_mergeDocuments = new QPushButton(tr("Merge Documents"), m_multipleSelectedNotification);
    m_mergeDocuments->setObjectName(u"mergeDocuments"_s);
    mergeLayout->addWidget(m_mergeDocuments);
    // The spacer takes up the spare width, so the button keeps its own size at the left.
    mergeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    noticeLayout->addLayout(mergeLayout);
    metadataLayout->addWidget(m_multipleSelectedNotification);

    m_scrollArea = new QScrollArea(m_metadataTab);
    m_scrollArea->setObjectName(u"scrollArea"_s);
    m_scrollArea->setWidgetResizable(true);
    auto *scrollContents = new QWidget(m_scrollArea);
    scrollContents->setObjectName(u"scrollAreaWidgetContents"_s);
    auto *scrollLayout = new QVBoxLayout(scrollContents);
    scrollLayout->setObjectName(u"verticalLayout_12"_s);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    auto *editorLayout = new QHBoxLayout;
    editorLayout->setObjectName(u"horizontalLayout"_s);
    editorLayout->setSpacing(0);
    m_documentEditor = new DocumentEditor(scrollContents);
    m_documentEditor->setObjectName(u"metadataWidget"_s);
    editorLayout->addWidget(m_documentEditor);
    scrollLayout->addLayout(editorLayout);
    m_contextLabel = new WebKitLabel(scrollContents);
    m_contextLabel->setObjectName(u"contextLabel"_s);
    m_contextLabel->setMinimumSize(0, 50);
    m_contextLabel->setText(u"context"_s);
    m_contextLabel->hide();
    scrollLayout->addWidget(m_contextLabel);
    // The stretch takes the height left over, which keeps the editor at the top of a tall pane.
    scrollLayout->addStretch(1);
    m_scrollArea->setWidget(scrollContents);
    metadataLayout->addWidget(m_scrollArea);

    m_noDocLabel2 = createNoDocumentsLabel(u"noDocLabel2"_s, m_metadataTab);
    metadataLayout->addWidget(m_noDocLabel2);
    m_tabWidget->addTab(m_metadataTab, tr("Details"));

    m_notesTab = new QWidget(m_tabWidget);
    m_notesTab->setObjectName(u"notesTab"_s);
    m_notesTab->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto *notesLayout = new QVBoxLayout(m_notesTab);
    notesLayout->setObjectName(u"notesLayout"_s);
    notesLayout->setSpacing(0);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    m_multipleSelectedNotificationTagsNotes
        = createNotice(u"multipleSelectedNotificationTagsNotes"_s, m_notesTab);
    auto *notesNoticeLayout = new QVBoxLayout(m_multipleSelectedNotificationTagsNotes);
    notesNoticeLayout->setObjectName(u"verticalLayout_6"_s);
    notesNoticeLayout->setContentsMargins(9, -1, -1, -1);
    auto *notesNoticeLabel = new QLabel(
        tr("Edits will affect all selected documents."), m_multipleSelectedNotificationTagsNotes);
    notesNoticeLabel->setObjectName(u"multipleSelectedLabelTagsNotes"_s);
    notesNoticeLayout->addWidget(notesNoticeLabel);
    notesLayout->addWidget(m_multipleSelectedNotificationTagsNotes);
    m_noDocLabel1 = createNoDocumentsLabel(u"noDocLabel1"_s, m_notesTab);
    notesLayout->addWidget(m_noDocLabel1);
    m_tabWidget->addTab(m_notesTab, tr("Notes"));
    m_tabWidget->setCurrentIndex(0);
}

// Stores the two pointers and nothing more: the call neither reparents the widgets nor shows them.
void DetailsNotesPane::setDeduplicationWidgets(
    DocumentDetailsDeduplicationPanel *panel, DocumentEditorDeduplication *chooser)
{
    m_detailsDeduplicationPanel = panel;
    m_documentEditorDeduplication = chooser;
}

// Passes the log on to the widgets that record events of their own. The enrichments view may be
// absent. With a null log the pane's own recordTabChange() records nothing.
void DetailsNotesPane::setEventLog(EventLog *eventLog)
{
    m_eventLog = eventLog;
    m_documentEditor->setEventLog(eventLog);
    if (m_enrichmentsView)
        m_enrichmentsView->setEventLog(eventLog);
    m_bookmarksWidget->setEventLog(eventLog);
}

// webIndex counts web page views only and is ignored for the other types. The result is null for
// an index without a web page, for an unknown type and for enrichments without their view, so
// callers must check it.
QWidget *DetailsNotesPane::widgetForView(const Filter::DetailView &view, int webIndex) const
{
    switch (view.type) {
    case webPageView:
        return webIndex >= 0 && webIndex < m_webContents.size() ? m_webContents.at(webIndex).frame
                                                                : nullptr;
    case detailsView:
        return m_metadataTab;
    case notesView:
        return m_notesTab;
    case bookmarksView:
        return m_bookmarksWidget;
    case enrichmentsView:
        return m_enrichmentsView;
    default:
        return nullptr;
    }
}

// Rebuilds the tabs from the given list. The order of steps matters: adding the first tab to an
// empty tab widget emits currentChanged, which runs prepareTab() at once, so m_views, the web
// pages and their needsLoading flags must be ready by then.
void DetailsNotesPane::setViews(const QVector<Filter::DetailView> &views)
{
    // With both features on, {Details, Notes} becomes {Details, Notes, Contents, Enrichments}.
    // Passing that longer list in again adds nothing, and a list without a details view is never
    // extended.
    QVector<Filter::DetailView> shown = views;
    const auto holds = [&views](int type) {
        return std::any_of(views.cbegin(), views.cend(),
            [type](const Filter::DetailView &view) { return view.type == type; });
    };
    const bool hasDetails = holds(detailsView);
    // The views the pane showed, given back (after a tab switch), hold these already.
    if (hasDetails && featureOn(Settings::Feature_PdfTableOfContents) && !holds(bookmarksView)) {
        Filter::DetailView contents;
        contents.type = bookmarksView;
        contents.title = tr("Contents");
        shown.append(contents);
    }
    // Appended even without an enrichments view, which then simply gets no tab.
    if (hasDetails && featureOn(Settings::Feature_EnrichmentsTab) && !holds(enrichmentsView)) {
        Filter::DetailView enrichments;
        enrichments.type = enrichmentsView;
        enrichments.title = tr("Enrichments");
        shown.append(enrichments);
    }

    {
        // Emptying the tab widget must not count as the user changing tabs. From the last tab
        // on, so that no other tab becomes current, and shown, on the way.
        const QSignalBlocker blocker(m_tabWidget);
        // removeTab() does not delete the page, so the same widgets can be added again below. With
        // signals on, prepareTab() would run here against the old m_views.
        while (m_tabWidget->count() > 0)
            m_tabWidget->removeTab(m_tabWidget->count() - 1);
    }
    // Replaced only once the old tabs are gone and before new ones are added, as prepareTab()
    // looks up views by tab index.
    m_views = shown;

    const auto webPages = std::count_if(shown.cbegin(), shown.cend(),
        [](const Filter::DetailView &view) { return view.type == webPageView; });
    // Web pages are created on demand and kept for reuse: going from one web view to three creates
    // two more, and going back to one leaves two idle.
    while (m_webContents.size() < webPages) {
        WebContent content;
        content.view = WebPageView::create(this);
        content.view->setPreferredSize(QSize(215, 300));
        content.view->setBackgroundColor(Qt::white);
        if (m_defaultLinkHandler)
            content.view->addLinkHandler(m_defaultLinkHandler);
        content.frame = new WebViewFrame(this);
        content.frame->setWebView(content.view);
        content.frame->setMinimumWidth(215);
        m_webContents.append(content);
    }
    // A reused page may now stand for another view with another address, so each must load again
    // when its tab is chosen.
    for (WebContent &content : m_webContents)
        content.needsLoading = true;

    // The tab widget shows its current tab only: a tab not yet chosen is built when first shown
    // (the enrichments' notice among them).
    int webIndex = 0;
    for (const Filter::DetailView &view : std::as_const(shown)) {
        // Web views are numbered among themselves: for {web page, Details, web page} the calls get
        // 0, -1 and 1. prepareTab() counts the same way and must stay in step.
        QWidget *widget = widgetForView(view, view.type == webPageView ? webIndex++ : -1);
        if (!widget)
            continue;
        m_tabWidget->addTab(widget, view.title);
    }

    // A single view is shown without a tab bar. Its page was added as a tab first, so prepareTab()
    // has already had the chance to load it; adding it to the pane's layout then takes it out of
    // the tab widget.
    if (shown.size() == 1) {
        m_tabWidget->hide();
        // Index 0 is right for a web page, since a lone view can only be the first of its kind.
        QWidget *only = widgetForView(shown.first(), 0);
        if (only) {
            m_layout->addWidget(only);
            only->show();
        }
        setEnabled(true);
    } else {
        // A page left in this layout by an earlier single view, and not among the new tabs, would
        // otherwise stay on show beside the tab widget.
        for (int i = 0; i < m_layout->count(); ++i) {
            QWidget *widget = m_layout->itemAt(i)->widget();
            if (widget && widget != m_tabWidget)
                widget->hide();
        }
        // Widgets taken out of the tab widget for a single view come back as tabs above.
        m_tabWidget->show();
    }
    // An empty list takes the branch above, with no tabs, and hides the whole pane here.
    setVisible(!shown.isEmpty());
    // Newly added tabs start out enabled, so the remembered availability has to be applied again.
    updateOptionalTabs();
}

// The width below which the details page would be cut off. Room for the vertical scroll bar is
// counted even when none shows, and the panels count even while hidden, so the result doesn't jump
// as they come and go. For example, contents of 300, no frame and a scroll bar of 15 make 315; a
// notice needing 330 raises that to 330, and a tab frame of 4 gives 334.
int DetailsNotesPane::narrowestDetailsWidth() const
{
    int width = m_scrollArea->widget()->minimumSizeHint().width() + 2 * m_scrollArea->frameWidth()
        + m_scrollArea->verticalScrollBar()->sizeHint().width();
    for (const QWidget *notice : std::initializer_list<const QWidget *> {
             m_simpleActionPanel, m_detailsReviewPanel, m_multipleSelectedNotification })
        width = std::max(width, notice->minimumSizeHint().width());
    // The frame the tab widget puts around its pages.
    if (const auto *pages = m_tabWidget->findChild<const QStackedWidget *>())
        width += std::max(
            0, m_tabWidget->minimumSizeHint().width() - pages->minimumSizeHint().width());
    return width;
}

int DetailsNotesPane::currentTabIndex() const
{
    return m_tabWidget->currentIndex();
}

void DetailsNotesPane::setCurrentTabIndex(int index)
{
    m_tabWidget->setCurrentIndex(index);
}

// An enrichments request without an enrichments view falls back to the details page. If the chosen
// page has no tab at present, indexOf() gives -1 and the current tab stays.
void DetailsNotesPane::setCurrentView(View view)
{
    QWidget *widget = m_metadataTab;
    if (view == NotesView)
        widget = m_notesTab;
    else if (view == BookmarksView)
        widget = m_bookmarksWidget;
    else if (view == EnrichmentsView && m_enrichmentsView)
        widget = m_enrichmentsView;
    const int index = m_tabWidget->indexOf(widget);
    if (index >= 0)
        m_tabWidget->setCurrentIndex(index);
}

DetailsNotesPane::View DetailsNotesPane::currentView() const
{
    return viewForTab(m_tabWidget->currentIndex());
}

// Falls back to DetailsView for web pages and for an index without a tab. The null checks matter
// for the latter: a null page would otherwise equal an absent enrichments view and be reported as
// EnrichmentsView.
DetailsNotesPane::View DetailsNotesPane::viewForTab(int index) const
{
    const QWidget *widget = m_tabWidget->widget(index);
    if (widget && widget == m_notesTab)
        return NotesView;
    if (widget && widget == m_bookmarksWidget)
        return BookmarksView;
    if (widget && widget == m_enrichmentsView)
        return EnrichmentsView;
    return DetailsView;
}

void DetailsNotesPane::setSelectedDocuments(const QList<Document::Pointer> &documents)
{
    const qsizetype count = documents.size();
    // Each placeholder takes over the width hint of the contents it replaces, so that emptying the
    // selection doesn't let the pane shrink to the label's own width.
    m_noDocLabel1->setMinimumWidth(m_noteTabs->sizeHint().width());
    m_noDocLabel2->setMinimumWidth(m_scrollArea->sizeHint().width());
    m_noteTabs->setVisible(count > 0);
    m_scrollArea->setVisible(count > 0);
    m_noDocLabel1->setVisible(count == 0);
    m_noDocLabel2->setVisible(count == 0);

    m_selectedCount = count;
    // The count must be stored first, as the notices are worked out from it. The editor may still
    // hold the previous documents here; its documentSet signal repeats the update later.
    updateMultipleSelectionNotices();
    fetchBookmarks(documents);
}

void DetailsNotesPane::updateMultipleSelectionNotices()
{
    // Two or more documents bring up the notices only if the editor can change them: three
    // read-only documents show neither notice nor the merge button, which also needs m_allowMerge.
    const bool multiple = m_selectedCount >= 2 && !m_documentEditor->isReadOnly();
    m_multipleSelectedNotification->setVisible(multiple);
    m_multipleSelectedNotificationTagsNotes->setVisible(multiple);
    m_mergeDocuments->setVisible(multiple && m_allowMerge);
    if (multiple)
        m_multipleSelectedLabel->setText(
            tr("%1 documents selected<br>Edits will affect all selected documents.")
                .arg(m_selectedCount));
}

void DetailsNotesPane::fetchBookmarks(const QList<Document::Pointer> &documents)
{
    // The outline belongs to one file: that of a single selected document, as in the viewer.
    DocumentFile file;
    // No selection, several documents, a null document or one without files all leave the default
    // DocumentFile in place.
    if (documents.size() == 1 && documents.first() && !documents.first()->files().isEmpty())
        file = documents.first()->files().first();
    if (!featureOn(Settings::Feature_PdfTableOfContents))
        file = DocumentFile();
    // Called even without a file to show, so that the bookmarks widget does not keep the file of
    // the previous selection.
    m_bookmarksWidget->setFile(file.localFilePath(), file.hash());
}

// Runs on each change of the current tab. The index is -1 once the last tab is gone, for instance
// when setViews() moves a single page out of the tab widget.
void DetailsNotesPane::prepareTab(int index)
{
    if (index < 0 || index >= m_views.size())
        return;
    // Changes made while the pane is not on screen are not recorded.
    if (isVisible())
        recordTabChange(index);
    const Filter::DetailView &view = m_views.at(index);
    if (view.type != webPageView)
        return;
    // Turns the tab index into an index among the web pages by counting web views up to and
    // including this one. For {web page, Details, web page} and index 2 the count goes from -1 to
    // 0 and then 1, which selects the second entry of m_webContents.
    int webIndex = -1;
    for (int i = 0; i <= index; ++i) {
        if (m_views.at(i).type == webPageView)
            ++webIndex;
    }
    if (webIndex < 0 || webIndex >= m_webContents.size())
        return;
    WebContent &content = m_webContents[webIndex];
    // A page loads once per setViews() call; coming back to its tab later leaves it as the user
    // left it.
    if (!content.needsLoading)
        return;
    // A file address is rebuilt from its path alone, so a query in it is dropped. Otherwise the
    // path, the account and the options taken from the address are passed on, but not its host.
    if (view.url.scheme().startsWith(u"file"_s))
        content.view->load(QUrl::fromLocalFile(view.url.path()));
    else
        content.view->loadWithAuthentication(
            view.url.path(), m_account, WebPageAddresses::queryOptions(view.url), QVariantMap());
    content.needsLoading = false;
}

void DetailsNotesPane::recordTabChange(int index)
{
    if (index == m_lastRecordedTab)
        return;
    // Remembered even without a log, so a log set later does not get an event for the tab already
    // current; the next change to another tab is the first one recorded.
    m_lastRecordedTab = index;
    if (!m_eventLog)
        return;
    const QWidget *widget = m_tabWidget->widget(index);
    // The default also covers web pages, which have no event type of their own here.
    Event::Type type = Event::ChangeTabToDetails;
    if (widget == m_notesTab)
        type = Event::ChangeTabToNotes;
    else if (widget == m_bookmarksWidget)
        type = Event::ChangeTabToContents;
    else if (widget && widget == m_enrichmentsView)
        type = Event::ChangeTabToEnrichments;
    m_eventLog->recordEvent(Event(type));
}

void DetailsNotesPane::bookmarksAvailableChanged(bool available)
{
    m_bookmarksAvailable = available;
    updateOptionalTabs();
}

void DetailsNotesPane::enrichmentsAvailableChanged(bool available)
{
    m_enrichmentsAvailable = available;
    updateOptionalTabs();
}

// Enables the contents and enrichments tabs according to the flags, and does nothing for a page
// that is absent or has no tab.
void DetailsNotesPane::updateOptionalTabs()
{
    const auto enable = [this](QWidget *widget, bool available) {
        const int index = widget ? m_tabWidget->indexOf(widget) : -1;
        // The current tab stays enabled even when its contents become unavailable: Qt moves to
        // another tab when the current one is disabled, which would pull the user away merely
        // because the selection changed.
        if (index >= 0)
            m_tabWidget->setTabEnabled(index, available || index == m_tabWidget->currentIndex());
    };
    enable(m_bookmarksWidget, m_bookmarksAvailable);
    enable(m_enrichmentsView, m_enrichmentsAvailable);
}
