/*
 * Lets the user choose the references of one citation cluster in a small window that stays on top,
 * and reports the outcome by signal. launchEditor() loads a cluster and shows the window; typed
 * text then goes from the references edit through startSearch() and the search filter to
 * searchResultsUpdated(), which fills the suggestion list. A chosen suggestion enters the
 * references edit through addCurrentlySelectedReference(). A launch ends in parseAndSendResult(),
 * cancelEditor() or gotoQuillery(), and m_answered keeps the first two from answering a launch
 * that already has its answer. Several flags mute slots while the code itself changes widgets:
 * m_updatingLayout for focus loss, m_fillingOptions for the option fields and m_groupSwitchGuard
 * for the group box.
 */
#include "CitationEditor.h"

#include "WordProcessorWindow.h"

#include <citationFormat/CslEquivalents.h>
#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/records/Group.h>
#include <data/store/EventUtils.h>
#include <data/store/LocalDataStore.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/CitationSuggestionDelegate.h>
#include <shared/widgets/MessageDialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The suggestion list shows the search filter's formatted result column.
constexpr int suggestionColumn = Document::SearchResultField;
// The time between hideAll() giving the focus back to the source window and this window
// disappearing. launchEditor() stops the timer, so a relaunch within this time keeps the window
// open.
constexpr int hideDelayMs = 30;

// One choice of the locator box: its label and the type that is stored as the item's data.
struct LocatorEntry
{
    // The untranslated source text. QT_TRANSLATE_NOOP merely marks it for translation; the
    // constructor passes it through tr() when it fills the box.
    const char *text;
    CslEquivalents::LocatorType type;
};

// The order the user sees; "no locator" is not offered.
const LocatorEntry locatorEntries[] = {
    { QT_TRANSLATE_NOOP("CitationEditor", "Book"), CslEquivalents::BookLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Chapter"), CslEquivalents::ChapterLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Column"), CslEquivalents::ColumnLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Figure"), CslEquivalents::FigureLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Folio"), CslEquivalents::FolioLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Issue"), CslEquivalents::IssueLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Line"), CslEquivalents::LineLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Note"), CslEquivalents::NoteLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Opus"), CslEquivalents::OpusLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Page"), CslEquivalents::PageLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Paragraph"), CslEquivalents::ParagraphLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Part"), CslEquivalents::PartLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Section"), CslEquivalents::SectionLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Sub verbo"), CslEquivalents::SubVerboLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Verse"), CslEquivalents::VerseLocator },
    { QT_TRANSLATE_NOOP("CitationEditor", "Volume"), CslEquivalents::VolumeLocator },
};

// More than the suggestion list shows at once.
constexpr int SuggestionsFoundAhead = 20;

// A null group gives an empty label, which launchEditor() relies on when the store has no groups.
// The label is also the key of m_groupsByName, so the box's texts must come from here too.
QString groupLabel(const Group *group)
{
    return group ? group->data(Qt::DisplayRole).toString() : QString();
}

} // namespace

// Chains the model through the group filter and the search filter into the suggestion list, so a
// search sees just the documents of the chosen group. The signals are connected last, so that
// filling the widgets here runs none of the slots.
CitationEditor::CitationEditor(DocumentsModel *model, SearchEngine *engine, LocalDataStore *store,
    const Account &account, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_documentsModel(model)
    , m_groupFilter(new FolderDocumentsFilter(this))
    , m_searchFilter(new SearchFilter(this))
    , m_account(account)
    , m_cluster(CitationCluster::emptyCluster(account))
    , m_hideTimer(new QTimer(this))
{
    buildForm();

    m_groupFilter->setSourceModel(model);
    // Without a store there are no groups and the group filter keeps no filter object. Otherwise
    // the first group serves until launchEditor() picks one.
    const QList<Group *> groups = store ? store->groups() : QList<Group *>();
    if (!groups.isEmpty())
        m_groupFilter->setFilterObject(groups.first());
    m_searchFilter->setSourceModel(m_groupFilter);
    m_searchFilter->setSearchEngine(engine);
    m_searchFilter->setSearchFlags(SearchEngine::SearchDocuments);
    m_searchFilter->setSortRole(DocumentsModel::SortRole);
    // With no text typed the list has nothing to suggest, rather than the whole group.
    m_searchFilter->setEmptyQueryAcceptsAllDocuments(false);
    // A screen of suggestions shows at once even where a word's whole result takes seconds,
    // as one or two letters' do in a large library.
    m_searchFilter->setRowsFoundAhead(SuggestionsFoundAhead);
    m_searchFilter->setDynamicSortFilter(true);
    m_searchResultsList->setModel(m_searchFilter);
    m_searchResultsList->setModelColumn(suggestionColumn);

    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(hideDelayMs);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);

    // This must come before locatorChanged() is connected: adding the first entry makes it the
    // current one, and the slot would then store Book as the last locator used. The type goes in
    // as an int because currentOptions() and showLocator() read and look up ints.
    for (const LocatorEntry &entry : locatorEntries)
        m_locator->addItem(tr(entry.text), int(entry.type));
    resetOptionFields();

    connect(m_gotoQuilleryButton, &QPushButton::clicked, this, &CitationEditor::gotoQuillery);
    connect(m_searchFilter, &SearchFilter::updated, this, &CitationEditor::searchResultsUpdated);
    // The view gets a new selection model whenever a model is set, so this connection has to
    // follow setModel() above. Setting another model later would silently lose it.
    connect(m_searchResultsList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &CitationEditor::suggestedSelectionChanged);
    connect(m_searchResultsList, &QListView::clicked, this, &CitationEditor::suggestionListClicked);
    connect(m_groupComboBox, &QComboBox::currentIndexChanged, this, &CitationEditor::groupChanged);
    connect(m_referencesEdit, &QLineEdit::returnPressed, this, &CitationEditor::returnPressed);
    connect(
        m_referencesEdit, &DocumentListEdit::escapeKeyPressed, this, &CitationEditor::cancelEditor);
    connect(m_referencesEdit, &DocumentListEdit::verticalCursorKeyPress, this,
        &CitationEditor::selectionMove);
    connect(m_referencesEdit, &DocumentListEdit::searchQueryChanged, this,
        &CitationEditor::startSearch);
    connect(m_referencesEdit, &DocumentListEdit::hideSuggestionList, this,
        &CitationEditor::hideSuggestionList);
    connect(m_referencesEdit, &DocumentListEdit::clearSuggestionSelection, this,
        &CitationEditor::clearSuggestionSelection);
    connect(m_referencesEdit, &DocumentListEdit::updateOptionFields, this,
        &CitationEditor::updateOptionFields);
    connect(m_referencesEdit, &DocumentListEdit::selectedDocumentChanged, this,
        &CitationEditor::selectedDocumentChanged);
    connect(m_okCancelButtons, &QDialogButtonBox::accepted, this, &CitationEditor::okPressed);
    connect(m_okCancelButtons, &QDialogButtonBox::rejected, this, &CitationEditor::cancelEditor);
    // The five option widgets share one slot. textEdited is silent when code sets the text, but
    // the combo box and the check box also signal changes made by code, which is why
    // resetOptionFields() and updateOptionFields() raise m_fillingOptions.
    connect(m_locator, &QComboBox::currentIndexChanged, this, &CitationEditor::locatorChanged);
    connect(m_locatorEdit, &QLineEdit::textEdited, this, &CitationEditor::locatorChanged);
    connect(m_prefixEdit, &QLineEdit::textEdited, this, &CitationEditor::locatorChanged);
    connect(m_suffixEdit, &QLineEdit::textEdited, this, &CitationEditor::locatorChanged);
    connect(m_suppressAuthor, &QCheckBox::stateChanged, this, &CitationEditor::locatorChanged);
}

CitationEditor::~CitationEditor()
{
    // The widgets' destruction moves the focus, and by then this editor's members are gone.
    disconnect(m_focusConnection);
}

// Builds the window from top to bottom: tip, references edit, citation options, search
// notification, suggestions and the row of buttons. Notification, suggestions and options start
// hidden, and because the layout follows its size hint the window takes no room for them until
// they are shown.
void CitationEditor::buildForm()
{
    setObjectName(u"CitationEditorClass"_s);
    setWindowTitle(tr("Quillery Citation Editor"));
    resize(457, 383);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    // The window always takes its size hint, so it grows and shrinks as parts show and hide.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_shortcutHintFrame = new QFrame(this);
    m_shortcutHintFrame->setObjectName(u"shortcutHintFrame"_s);
    m_shortcutHintFrame->setFrameShape(QFrame::StyledPanel);
    m_shortcutHintFrame->setFrameShadow(QFrame::Raised);
    m_shortcutHintFrame->setAutoFillBackground(true);
    auto *hintOuter = new QVBoxLayout(m_shortcutHintFrame);
    hintOuter->setObjectName(u"verticalLayout_2"_s);
    // Only the top and bottom margins are narrowed; left and right keep the style's own values.
    const QMargins margins = hintOuter->contentsMargins();
    hintOuter->setContentsMargins(margins.left(), 3, margins.right(), 3);
    auto *hintRow = new QHBoxLayout();
    hintRow->setObjectName(u"horizontalLayout_2"_s);
    hintRow->setSpacing(6);
    hintOuter->addLayout(hintRow);
    m_hintLabel = new QLabel(m_shortcutHintFrame);
    m_hintLabel->setObjectName(u"hintLabel"_s);
    m_hintLabel->setAlignment(Qt::AlignCenter);
    m_hintLabel->setMargin(4);
    m_hintCheckbox = new QCheckBox(tr("Don't show this tip again"), m_shortcutHintFrame);
    m_hintCheckbox->setObjectName(u"hintCheckbox"_s);
    // Equal stretches on both sides keep the tip centred in the space that the check box leaves.
    hintRow->addStretch();
    hintRow->addWidget(m_hintLabel);
    hintRow->addStretch();
    hintRow->addWidget(m_hintCheckbox);
    layout->addWidget(m_shortcutHintFrame);

    m_referencesEdit = new DocumentListEdit(this);
    m_referencesEdit->setObjectName(u"referencesEdit"_s);
    m_referencesEdit->setMinimumWidth(340);
    m_referencesEdit->setToolTip(tr("Reference 1;Reference 2;..."));
    layout->addWidget(m_referencesEdit);

    m_citationOptions = new QFrame(this);
    m_citationOptions->setObjectName(u"citationOptions"_s);
    m_citationOptions->setFrameShape(QFrame::NoFrame);
    auto *optionsLayout = new QVBoxLayout(m_citationOptions);
    optionsLayout->setObjectName(u"verticalLayout_3"_s);
    optionsLayout->setSpacing(0);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout();
    grid->setObjectName(u"gridLayout"_s);
    grid->setVerticalSpacing(6);
    m_locator = new QComboBox(m_citationOptions);
    m_locator->setObjectName(u"locator"_s);
    m_locatorEdit = new QLineEdit(m_citationOptions);
    m_locatorEdit->setObjectName(u"locatorEdit"_s);
    auto *prefixLabel = new QLabel(tr("Prefix"), m_citationOptions);
    prefixLabel->setObjectName(u"prefixLabel"_s);
    m_prefixEdit = new QLineEdit(m_citationOptions);
    m_prefixEdit->setObjectName(u"prefixEdit"_s);
    auto *suffixLabel = new QLabel(tr("Suffix"), m_citationOptions);
    suffixLabel->setObjectName(u"suffixLabel"_s);
    m_suffixEdit = new QLineEdit(m_citationOptions);
    m_suffixEdit->setObjectName(u"suffixEdit"_s);
    grid->addWidget(m_locator, 0, 0);
    grid->addWidget(m_locatorEdit, 0, 2);
    grid->addWidget(prefixLabel, 1, 0);
    // Column 1 is a fixed gap of 5 pixels between labels and fields, while the expanding item in
    // column 3 takes up spare width.
    grid->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 1);
    grid->addWidget(m_prefixEdit, 1, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    grid->addWidget(suffixLabel, 2, 0);
    grid->addWidget(m_suffixEdit, 2, 2);
    optionsLayout->addLayout(grid);
    optionsLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_suppressAuthor = new QCheckBox(tr("Suppress author"), m_citationOptions);
    m_suppressAuthor->setObjectName(u"suppressAuthor"_s);
    optionsLayout->addWidget(m_suppressAuthor);
    layout->addWidget(m_citationOptions);

    m_searchNotification = new QLabel(this);
    m_searchNotification->setObjectName(u"searchNotification"_s);
    m_searchNotification->setAutoFillBackground(true);
    layout->addWidget(m_searchNotification);

    m_searchResultsList = new QListView(this);
    m_searchResultsList->setObjectName(u"searchResultsList"_s);
    m_searchResultsList->setResizeMode(QListView::Adjust);
    m_searchResultsList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_searchResultsList->setWordWrap(true);
    // A query of one letter can match most of the library: rows are measured a batch at a time
    // while the first ones are already shown, not all before the list appears.
    m_searchResultsList->setLayoutMode(QListView::Batched);
    m_searchResultsList->setBatchSize(50);
    m_delegate = new CitationSuggestionDelegate(m_searchResultsList);
    m_delegate->setLinesPerItem(2);
    m_searchResultsList->setItemDelegate(m_delegate);
    layout->addWidget(m_searchResultsList);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(u"horizontalLayout"_s);
    m_groupComboBox = new QComboBox(this);
    m_groupComboBox->setObjectName(u"groupComboBox"_s);
    m_groupComboBox->setMinimumWidth(150);
    m_groupComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_groupComboBox->setToolTip(
        tr("Choose group in which to search for references.\nYou can collaborate on this "
           "document with other Quillery users by citing from a Shared Group."));
    m_gotoQuilleryButton = new QPushButton(tr("Go To Quillery"), this);
    m_gotoQuilleryButton->setObjectName(u"gotoQuilleryButton"_s);
    m_gotoQuilleryButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_gotoQuilleryButton->setIcon(QIcon(u":/icons/16x16/apps/quillerydesktop.png"_s));
    m_gotoQuilleryButton->setIconSize(QSize(16, 16));
    m_gotoQuilleryButton->setToolTip(tr("Select references in Quillery Desktop"));
    // Qt normally shows tool tips only in an active window; with this attribute they also appear
    // while another window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_okCancelButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okCancelButtons->setObjectName(u"okCancelButtons"_s);
    m_okCancelButtons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_okCancelButtons->button(QDialogButtonBox::Ok)
        ->setToolTip(tr("Accept this citation and return to editing your Word document"));
    buttonRow->addWidget(m_groupComboBox);
    buttonRow->addWidget(m_gotoQuilleryButton);
    buttonRow->addWidget(m_okCancelButtons);
    layout->addLayout(buttonRow);

    // Typing always goes to the line of references.
    setFocusProxy(m_referencesEdit);
    m_searchResultsList->setFocusProxy(m_referencesEdit);

    // Paints the tip and the notification in the tool tip colour. The brush is set for all three
    // colour groups, so the panels don't change when the window loses activation, and it shows
    // because both panels fill their background automatically.
    for (QWidget *panel : { static_cast<QWidget *>(m_shortcutHintFrame),
             static_cast<QWidget *>(m_searchNotification) }) {
        QPalette palette = panel->palette();
        const QBrush toolTipBase = this->palette().brush(QPalette::ToolTipBase);
        for (QPalette::ColorGroup group :
            { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            palette.setBrush(group, QPalette::Window, toolTipBase);
        panel->setPalette(palette);
    }
    m_searchNotification->hide();
    m_searchResultsList->hide();
    m_citationOptions->hide();
}

// A handler that is set answers the questions of ask() in place of the message box; an empty one
// brings the message box back.
void CitationEditor::setQuestionHandler(const QuestionHandler &handler)
{
    m_questionHandler = handler;
}

// The editor's own questions are no reason to send the citation when they take the focus.
QMessageBox::StandardButton CitationEditor::ask(QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons)
{
    // While this is set focusChanged() returns early, so the box taking the focus doesn't send the
    // citation. The rollback restores the earlier value instead of false, so guards may nest.
    QScopedValueRollback layoutGuard(m_updatingLayout, true);
    if (m_questionHandler)
        return m_questionHandler(icon, title, text, buttons);
    // The editor itself stays on top of other windows, so its box needs the same hint to appear
    // above it.
    MessageDialog box(icon, title, text, buttons, nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    box.setDefaultButton(QMessageBox::NoButton);
    return QMessageBox::StandardButton(box.exec());
}

// Loads the cluster and shows the editor; true means the window is up and the answer will come
// later. It returns false for a null cluster without any answer. When a modal window is open, or
// the references can't be edited together, cancelEditor() has already answered with an empty
// cluster by the time false is returned.
bool CitationEditor::launchEditor(
    const CitationCluster::Pointer &cluster, const QString &hint, unsigned long sourceWindowId)
{
    LOG_ASSERT(cluster, return false);
    // A hide still pending from the previous answer would otherwise close the window just after it
    // is shown again.
    m_hideTimer->stop();
    // This has to be cleared before the early exits below, because cancelEditor() does nothing
    // once a launch counts as answered and the caller would then wait for a signal that never
    // comes.
    m_answered = false;
    m_cluster = cluster;
    resetOptionFields();
    // Set before any cancelEditor() call, since hideAll() activates this window.
    m_sourceWindowId = sourceWindowId;

    // The editor can't take input beside a modal window. Cancelling comes first because hideAll()
    // brings the word processor forward; the modal window is raised after that so that it ends up
    // in front.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        cancelEditor();
        modal->activateWindow();
        modal->raise();
        return false;
    }

    hideSuggestionList();
    m_citationOptions->hide();
    // Read before the box is cleared further down. It is the group the user had chosen last, and
    // it is used again only if the cluster brings no references of its own.
    QString rememberedText = m_groupComboBox->currentText();

    Group *citationGroup = nullptr;
    QList<DocumentListEdit::Citation> citations;
    const QList<CitedDocument> cited = m_cluster->citations();
    // The first citation that has a document decides the group, and later ones must match it: with
    // documents in groups A, A and B the third one ends the launch. Citations without a document
    // are skipped and don't reach the references edit.
    for (const CitedDocument &citation : cited) {
        if (!citation.document)
            continue;
        Group *group = citation.document->group();
        if (citations.isEmpty()) {
            // A first document without a group isn't in the library, so there is no group to
            // search in. The cancelling answer goes out before the message box opens, as the box
            // blocks here until the user closes it.
            if (!group) {
                cancelEditor();
                ask(QMessageBox::Warning, tr("Reference not in library"),
                    tr("This citation contains a reference which you haven't imported to your "
                       "library. Please click the Refresh button to import all references "
                       "before editing citations."),
                    QMessageBox::Ok);
                return false;
            }
            citationGroup = group;
            m_groupFilter->setFilterObject(group);
            // A cluster with references stays in their group, whatever the user had chosen in an
            // earlier launch.
            rememberedText.clear();
        } else if (group != citationGroup) {
            cancelEditor();
            ask(QMessageBox::Warning, tr("References from multiple groups"),
                tr("This citation contains references from more than one group, which is not "
                   "supported.\n\nIf you do not have collaborators editing the document, always "
                   "cite from \"My Library\" because this will prevent unexpected alterations "
                   "to your references by other group members.\n\nIf you have collaborators "
                   "editing this document, you need to cite from a shared group to which you "
                   "both have access."),
                QMessageBox::Ok);
            return false;
        }
        citations.append(citation);
    }

    m_groupsByName.clear();
    // Clearing, filling and setting the box all change its current index, and groupChanged() would
    // take that for the user's choice and might ask about switching. The guard holds until this
    // method returns.
    QScopedValueRollback guard(m_groupSwitchGuard, true);
    m_groupComboBox->clear();
    const QList<Group *> groups = m_store ? m_store->groups() : QList<Group *>();
    // A cluster without references falls back to the first group. If there are no groups either,
    // defaultEntry stays -1, which leaves the box without a current entry.
    if (!citationGroup && !groups.isEmpty())
        citationGroup = groups.first();
    int defaultEntry = -1;
    int rememberedEntry = -1;
    for (int i = 0; i < groups.size(); ++i) {
        Group *group = groups.at(i);
        const QString label = groupLabel(group);
        m_groupComboBox->addItem(label);
        m_groupsByName.insert(label, group);
        if (group == citationGroup)
            defaultEntry = i;
        if (label == rememberedText)
            rememberedEntry = i;
    }

    // This is given the default group's label, so a remembered group is applied after it, through
    // switchToGroup() below.
    const bool onlySearchHint = m_referencesEdit->reset(citations, groupLabel(citationGroup));

    // The remembered text may name a group that has gone since, hence the lookup. switchToGroup()
    // is called directly because the guard above keeps groupChanged() from doing it.
    if (!rememberedText.isEmpty() && m_groupsByName.contains(rememberedText)) {
        m_groupComboBox->setCurrentIndex(rememberedEntry);
        switchToGroup(m_groupsByName.value(rememberedText));
    } else {
        m_groupComboBox->setCurrentIndex(defaultEntry);
        if (citationGroup)
            m_groupFilter->setFilterObject(citationGroup);
    }

    const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowStaysOnTopHint;
    // Setting window flags hides a widget, even when it was visible, so this is done only for a
    // real change and before show().
    if (windowFlags() != flags)
        setWindowFlags(flags);

    std::optional<QPoint> centre;
    // A zero coordinate is taken to mean that the window was never placed. At (0, 300) it is
    // centred again, while at (40, 300) it stays where the user left it.
    if (x() == 0 || y() == 0) {
        centre = WordProcessorWindow::focusedWindowCentre(&m_sourceWindowId);
        // Without X11 there is no focused window to find: the screen's centre stands in.
        if (!centre) {
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                centre = screen->availableGeometry().center();
        }
    }

    const bool hintDisabled
        = Settings::global()->value(Settings::CitationEditor_HintDisabled).toBool();
    // The box starts from the stored value, so hideAll() finds a difference, and writes the
    // settings, only if the user changed it.
    m_hintCheckbox->setChecked(hintDisabled);
    if (hint.isEmpty() || hintDisabled) {
        m_shortcutHintFrame->hide();
    } else {
        QString shown = hint;
        // The hint carries line breaks as the two characters backslash and n. Each pair becomes a
        // Unicode line separator, at which the label starts a new line.
        shown.replace(u"\\n"_s, QString(QChar(0x2028)));
        m_hintLabel->setText(shown);
        m_shortcutHintFrame->show();
    }

    m_referencesEdit->show();
    m_gotoQuilleryButton->show();
    m_groupComboBox->show();
    m_searchNotification->hide();

    // The size must be settled first, because the position is derived from it. With the centre at
    // (960, 540) and a window of 400 by 200 the corner goes to (760, 440), and constrainToScreen()
    // then corrects what lies outside the screen.
    if (centre) {
        adjustSize();
        move(*centre - QPoint(width() / 2, height() / 2));
        constrainToScreen(*centre);
    }

    // Connects once for as long as the editor is open. Connecting again with UniqueConnection
    // would return an invalid handle, and storing that would leave hideAll() and the destructor
    // unable to disconnect.
    if (!m_focusTracking) {
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
            &CitationEditor::focusChanged, Qt::UniqueConnection);
        m_focusTracking = true;
    }

    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    activateWindow();
    raise();
    m_referencesEdit->setFocus(Qt::ActiveWindowFocusReason);
    // With everything selected, the first character typed replaces the hint.
    if (onlySearchHint)
        m_referencesEdit->selectAll();
    return true;
}

// Begins a search for new text; the results come back through searchResultsUpdated(). Clearing
// m_suggestionMoved lets the first row be preselected again, as the row the user had moved to
// belonged to the old text.
void CitationEditor::startSearch(const QString &searchQuery)
{
    m_suggestionMoved = false;
    m_searchFilter->cancelSearch();
    m_searchFilter->setFilterFixedString(searchQuery);
}

// Brings the list in line with the filter's rows. It runs on the filter's updated signal, which
// can come several times for one text, and directly from switchToGroup(). Rows for a non-empty
// text show the list and hide the options; no rows hide the list, and the notification appears
// only if there was text to search for.
void CitationEditor::searchResultsUpdated()
{
    {
        // The guard covers just the hiding, so that a focus change caused by it isn't taken for
        // the user leaving the editor.
        QScopedValueRollback layoutGuard(m_updatingLayout, true);
        m_searchNotification->hide();
    }
    m_searchFilter->sort(0, Qt::AscendingOrder);

    if (m_searchFilter->rowCount() > 0 && !m_searchFilter->searchText().isEmpty()) {
        m_citationOptions->hide();
        const QModelIndex first = m_searchFilter->index(0, suggestionColumn);
        const QModelIndex current = m_searchResultsList->currentIndex();
        // The suggestion the user moved to stays while rows of the same text arrive: the first
        // rows come before the whole result, which may take seconds.
        if (current != first && !(m_suggestionMoved && current.isValid()))
            m_searchResultsList->setCurrentIndex(first);
        // If the references edit names a document for its recent query, that row replaces the
        // preselected first one, provided it is among the rows found so far.
        const QString uuid = m_referencesEdit->getUuidOfRecentQuery();
        if (!uuid.isEmpty())
            selectUuid(uuid);
        m_delegate->setHighlightedPhrases({});
        // launchEditor() can get here through switchToGroup() before the window is shown, and the
        // list shouldn't open then.
        if (m_referencesEdit->isVisible())
            showSuggestionList();
    } else {
        hideSuggestionList();
        if (!m_searchFilter->searchText().isEmpty()) {
            QScopedValueRollback layoutGuard(m_updatingLayout, true);
            m_searchNotification->setText(tr("No search results found for: %1")
                                              .arg(m_referencesEdit->mostRecentSearchQuery()));
            m_searchNotification->show();
        }
    }
    Q_EMIT searchResultsUpdatedSignal();
}

Document::Pointer CitationEditor::documentAt(const QModelIndex &index) const
{
    return DocumentsModel::document(index);
}

// Walks through the filter's current rows to select the document with this uuid. If it isn't among
// them the result is false and the selection stays as it was.
bool CitationEditor::selectUuid(const QString &uuid)
{
    for (int row = 0; row < m_searchFilter->rowCount(); ++row) {
        const QModelIndex index = m_searchFilter->index(row, suggestionColumn);
        const Document::Pointer document = documentAt(index);
        if (document && document->fieldValue<QString>(Document::UuidField) == uuid) {
            showSuggestionList();
            m_searchResultsList->selectionModel()->setCurrentIndex(index,
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current
                    | QItemSelectionModel::Rows);
            // suggestedSelectionChanged() passes the document on only when the selection really
            // changes. A row that was already selected sends no signal, so the document is set
            // here as well.
            m_referencesEdit->setMostRecentlySelectedDocument(document);
            return true;
        }
    }
    return false;
}

// Showing the list makes the window taller, so it is resized and then pushed back onto the screen
// that holds its centre. The tip gives way to the list and returns with a later launch at the
// earliest.
void CitationEditor::showSuggestionList()
{
    QScopedValueRollback layoutGuard(m_updatingLayout, true);
    m_shortcutHintFrame->hide();
    m_searchResultsList->show();
    adjustSize();
    constrainToScreen(geometry().center());
}

// Besides hiding the list this makes the references edit forget the highlighted document. A hidden
// list also makes addCurrentlySelectedReference() return false, so Return then sends the citation.
void CitationEditor::hideSuggestionList()
{
    QScopedValueRollback layoutGuard(m_updatingLayout, true);
    m_referencesEdit->setMostRecentlySelectedDocument({});
    m_searchResultsList->hide();
}

// An empty selection is ignored: clearing the selection does not clear the document remembered by
// the references edit, which is left to hideSuggestionList().
void CitationEditor::suggestedSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    const QModelIndexList selected = m_searchResultsList->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        m_referencesEdit->setMostRecentlySelectedDocument(documentAt(selected.first()));
}

void CitationEditor::clearSuggestionSelection()
{
    m_searchResultsList->selectionModel()->clearSelection();
}

// Moves the current suggestion by the given number of rows. Without a current row it goes to row 0
// whatever the direction; a step past either end is ignored, so going up from row 0 gives -1 and
// changes nothing.
void CitationEditor::selectionMove(int direction)
{
    const QModelIndex current = m_searchResultsList->currentIndex();
    const int row = current.isValid() ? current.row() + direction : 0;
    if (row >= 0 && row < m_searchFilter->rowCount()) {
        m_searchResultsList->setCurrentIndex(m_searchFilter->index(row, suggestionColumn));
        // Tells searchResultsUpdated() to keep this row when more results for the same text
        // arrive.
        m_suggestionMoved = true;
    }
}

// Return first takes the highlighted suggestion; the citation is sent only when there was none to
// add, so choosing and sending usually need two presses.
void CitationEditor::returnPressed()
{
    if (!addCurrentlySelectedReference())
        parseAndSendResult(true);
}

// Unlike returnPressed(), this adds a highlighted suggestion and sends the citation in one go.
void CitationEditor::okPressed()
{
    addCurrentlySelectedReference();
    parseAndSendResult(true);
}

void CitationEditor::suggestionListClicked(const QModelIndex &)
{
    addCurrentlySelectedReference();
}

// Turns the selected suggestion into a citation carrying the current option fields. It returns
// false when the list is hidden; otherwise the references edit decides, and it is asked even if no
// row is selected, with a citation that has no document.
bool CitationEditor::addCurrentlySelectedReference()
{
    // isHidden() looks at the list's own state, whereas isVisible() would also be false when
    // merely the window around it is hidden.
    if (m_searchResultsList->isHidden())
        return false;
    const QModelIndexList selected = m_searchResultsList->selectionModel()->selectedIndexes();
    QString uuid;
    if (!selected.isEmpty()) {
        if (const Document::Pointer document = documentAt(selected.first()))
            uuid = document->fieldValue<QString>(Document::UuidField);
    }
    DocumentListEdit::Citation citation;
    // The document is fetched again by uuid from the full model, not taken from the filtered row.
    if (m_documentsModel && !uuid.isEmpty())
        citation.document = m_documentsModel->documentFromUuid(uuid);
    DocumentListEdit::setOptions(&citation, currentOptions());
    return m_referencesEdit->confirmCurrentlySelectedDocument(citation);
}

// The values must stand in the order of the CitationOptions fields. A locator box without a
// current entry gives type 0, which updateOptionFields() treats as not set.
DocumentListEdit::CitationOptions CitationEditor::currentOptions() const
{
    return { m_locator->currentData().toInt(), m_locatorEdit->text(), m_prefixEdit->text(),
        m_suffixEdit->text(), m_suppressAuthor->isChecked() };
}

// The setting holds the name of an enum key, such as ChapterLocator, and is compared without
// regard to case. A missing or unknown name gives PageLocator.
int CitationEditor::lastLocatorTypeUsed() const
{
    const QString name
        = Settings::global()->value(Settings::CitationEditor_LastLocatorUsed).toString();
    const QMetaEnum types = QMetaEnum::fromType<CslEquivalents::LocatorType>();
    for (int i = 0; i < types.keyCount(); ++i) {
        if (name.compare(QLatin1StringView(types.key(i)), Qt::CaseInsensitive) == 0)
            return types.value(i);
    }
    return CslEquivalents::PageLocator;
}

// A type that the box doesn't offer, such as the one for no locator, leaves the current entry as
// it is.
void CitationEditor::showLocator(int locatorType)
{
    const int entry = m_locator->findData(locatorType);
    if (entry >= 0)
        m_locator->setCurrentIndex(entry);
}

// Empties the options but keeps the last locator type used, so that the user needn't choose it
// again. The guard keeps these changes out of the current citation and the settings.
void CitationEditor::resetOptionFields()
{
    QScopedValueRollback guard(m_fillingOptions, true);
    showLocator(lastLocatorTypeUsed());
    m_locatorEdit->clear();
    m_prefixEdit->clear();
    m_suffixEdit->clear();
    m_suppressAuthor->setChecked(false);
}

// Shows the options of the citation being edited. A type of 0 means that none was chosen, and the
// last one used is offered. Without the guard, locatorChanged() would write half-filled fields
// back to the citation.
void CitationEditor::updateOptionFields(
    const DocumentListEdit::CitationOptions &citationInformation)
{
    QScopedValueRollback guard(m_fillingOptions, true);
    showLocator(citationInformation.locatorType != 0 ? citationInformation.locatorType
                                                     : lastLocatorTypeUsed());
    m_locatorEdit->setText(citationInformation.locator);
    m_prefixEdit->setText(citationInformation.prefix);
    m_suffixEdit->setText(citationInformation.suffix);
    m_suppressAuthor->setChecked(citationInformation.suppressAuthor);
}

// Hands the user's change to the current citation at once, so there is no separate step to apply
// the options. It also stores the locator type for the next citation, by its key name; a value
// without a key gives a null name and is not stored.
void CitationEditor::locatorChanged()
{
    if (m_fillingOptions)
        return;
    const DocumentListEdit::CitationOptions options = currentOptions();
    m_referencesEdit->setCitationOptionsCurrent(options);
    const char *name
        = QMetaEnum::fromType<CslEquivalents::LocatorType>().valueToKey(options.locatorType);
    if (name)
        Settings::global()->setValue(
            Settings::CitationEditor_LastLocatorUsed, QString::fromLatin1(name));
}

// Switches between searching and editing a citation's options. A non-empty selection closes the
// suggestions and shows the options; an empty one resets the options and hides them.
void CitationEditor::selectedDocumentChanged(const QString &selection)
{
    // Results arriving late would open the list again, and searchResultsUpdated() would hide the
    // options shown here.
    m_searchFilter->cancelSearch();
    if (!selection.isEmpty()) {
        hideSuggestionList();
        m_citationOptions->show();
    } else {
        resetOptionFields();
        m_citationOptions->hide();
    }
}

// Handles the user's choice of a group. An index of -1 has no text and so finds no group, which
// ends the call.
void CitationEditor::groupChanged(int comboIndex)
{
    if (m_groupSwitchGuard)
        return;
    const QString text = m_groupComboBox->itemText(comboIndex);
    Group *group = m_groupsByName.value(text);
    if (!group)
        return;

    const QList<DocumentListEdit::Citation> citations = m_referencesEdit->citations();
    // Looking at the first citation is enough, because launchEditor() refuses clusters that mix
    // groups and the search covers a single group at a time.
    Group *oldGroup = citations.isEmpty() ? nullptr : citations.first().document->group();
    if (oldGroup && oldGroup != group) {
        const QMessageBox::StandardButton answer = ask(QMessageBox::Warning, tr("Switch Group?"),
            tr("Are you sure you want to switch groups?\nIf so, the references you have already "
               "cited from %1 will be removed.")
                .arg(groupLabel(oldGroup)),
            QMessageBox::Yes | QMessageBox::No);
        // Any answer but Yes puts the box back to the old group. The guard keeps that from calling
        // this slot again and asking a second time.
        if (answer != QMessageBox::Yes) {
            QScopedValueRollback guard(m_groupSwitchGuard, true);
            for (int i = 0; i < m_groupComboBox->count(); ++i) {
                if (m_groupsByName.value(m_groupComboBox->itemText(i)) == oldGroup) {
                    m_groupComboBox->setCurrentIndex(i);
                    break;
                }
            }
            return;
        }
    }
    switchToGroup(group);
}

// Order matters: the filter gets its new group and is brought up to date before
// searchResultsUpdated() reads the rows, or the list would be built from the old group. The
// references edit learns the new label last.
void CitationEditor::switchToGroup(Group *group)
{
    m_groupFilter->setFilterObject(group);
    m_groupFilter->ensureUpToDate();
    searchResultsUpdated();
    m_referencesEdit->switchToGroup(groupLabel(group));
}

// Sends the edited cluster and closes the editor. The flag fromUser is true for Return and OK, and
// false when the editor merely lost the focus.
void CitationEditor::parseAndSendResult(bool fromUser)
{
    if (m_sending || m_answered)
        return;
    QScopedValueRollback lock(m_sending, true);
    // Set before hiding: the window stays up for a short while, and closing it in that time would
    // otherwise make cancelEditor() send a second, empty answer.
    m_answered = true;
    hideAll();
    if (m_store)
        EventUtils::recordCitationEditorOk(m_store->eventLog());
    // The cluster given to launchEditor() is itself changed here, so whoever shares that pointer
    // sees the new documents. Until this point the user's choices live in the references edit
    // alone.
    m_cluster->setDocuments(m_referencesEdit->citations());
    m_cluster->setAutomaticFormatting();
    Q_EMIT citationClusterReady(m_cluster, fromUser);
}

// Answers with a new empty cluster instead of m_cluster, whose documents stay untouched. It does
// nothing when the launch is already answered, so closeEvent() and the early exits of
// launchEditor() can call it freely.
void CitationEditor::cancelEditor()
{
    if (m_sending || m_answered)
        return;
    QScopedValueRollback lock(m_sending, true);
    m_answered = true;
    if (m_store)
        EventUtils::recordCitationEditorCancel(m_store->eventLog());
    clearSuggestionSelection();
    hideAll();
    Q_EMIT citationClusterReady(CitationCluster::emptyCluster(m_account), true);
}

// Leaving the editor counts as finishing the citation. With another application in front there is
// no focus widget at all, and that null goes the same way as a widget in another window: the
// highlighted suggestion is added and the result sent.
void CitationEditor::focusChanged()
{
    const QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() == this)
        return;
    // The focus moved because of the editor's own layout changes or questions, not because the
    // user left.
    if (m_updatingLayout)
        return;
    addCurrentlySelectedReference();
    parseAndSendResult(false);
}

// Common end of a launch: gives the focus back and hides the window after the short delay. The
// focus connection goes first, because activating the source window would otherwise run
// focusChanged().
void CitationEditor::hideAll()
{
    if (m_focusTracking) {
        disconnect(m_focusConnection);
        m_focusTracking = false;
    }
    WordProcessorWindow::activate(m_sourceWindowId);
    m_hideTimer->start();
    // Only a changed choice is stored: every write rewrites and syncs the settings file on this
    // thread, which waits for the disk.
    const bool hintDisabled = m_hintCheckbox->isChecked();
    if (Settings::global()->value(Settings::CitationEditor_HintDisabled).toBool() != hintDisabled)
        Settings::global()->setValue(Settings::CitationEditor_HintDisabled, hintDisabled);
}

// Passes the citation on to the main window. The signal carries one text joined by semicolons: the
// labels of the send and cancel buttons, then the uuids of the cited documents, so two documents
// give four parts. citationClusterReady isn't emitted here.
void CitationEditor::gotoQuillery()
{
    QStringList parts { tr("Send Citation to\nWord Processor"), tr("Cancel Citation") };
    const QList<DocumentListEdit::Citation> citations = m_referencesEdit->citations();
    for (const DocumentListEdit::Citation &citation : citations)
        parts.append(citation.document->fieldValue<QString>(Document::UuidField));
    if (m_store)
        EventUtils::recordCitationEditorBringQuillery(m_store->eventLog());
    // The main window answers the waiting request from here on.
    m_answered = true;
    hideAll();
    Q_EMIT gotoQuilleryRequested(parts.join(u';'));
}

// Moves the window back inside the screen that contains the point, or the primary screen if none
// does, leaving 15 pixels to the edge. On a screen with left 0 and right 1919, a window 400 wide
// at x 1700 would reach 2100 and goes to 1919 - 400 - 15 = 1504; at x -5 it goes to 15.
void CitationEditor::constrainToScreen(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    int x = this->x();
    int y = this->y();
    if (x < available.left())
        x = available.left() + 15;
    if (y < available.top())
        y = available.top() + 15;
    if (available.right() < x + width())
        x = available.right() - width() - 15;
    if (available.bottom() < y + height())
        y = available.bottom() - height() - 15;
    move(x, y);
}

// Lets the user drag the window by any part that leaves the press unused. The offset is the
// cursor's distance from the window's corner: pressed at (130, 110) with the window at (100, 100)
// it is (30, 10), and a move to (230, 160) puts the window at (200, 150).
void CitationEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - pos();
    }
    QWidget::mousePressEvent(event);
}

void CitationEditor::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is checked too, so a release that never reached this window doesn't leave
    // it stuck to the cursor.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CitationEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Closing by the window's own controls counts as cancelling, unless the launch already has its
// answer.
void CitationEditor::closeEvent(QCloseEvent *event)
{
    cancelEditor();
    event->accept();
}

// Escape and Return that a field of the options leaves unused cancel and send, as they do in the
// references edit: the editor is no dialog that would close by itself. Return on a button is the
// button's own business.
void CitationEditor::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries KeypadModifier and must count as plain. Combinations
    // with Ctrl, Shift or Alt go on to the base class.
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && plain) {
        cancelEditor();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain
        && m_citationOptions->isAncestorOf(focusWidget())) {
        okPressed();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
