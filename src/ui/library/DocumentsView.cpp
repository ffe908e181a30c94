#include "DocumentsView.h"

#include "DocumentsSelectionModel.h"
#include "DocumentsViewHeaderMenu.h"
#include "ItemInputDelegate.h"
#include "SizeToContentsHeader.h"
#include "StyleNoIndicatorItemViewItemDrop.h"
#include "YearSpinBoxEditorCreator.h"
#include "logging.h"

#include <data/models/DocumentsModel.h>
#include <data/records/DocumentFile.h>
#include <data/search/DocumentSearchParser.h>
#include <shared/ColumnFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/CitationTextDelegate.h>
#include <shared/widgets/StretchHeaderView.h>
#include <shared/widgets/UiUtilities.h>
#include <ui/details/PeopleLineEdit.h>

#include <QApplication>
#include <QDataStream>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIODevice>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Pinned, so that a later Qt writes and reads the stored layout alike.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_5_15;
// Field and width, each a qint32.
constexpr qsizetype columnEntrySize = 8;
// Wider than any screen: a larger stored width is not ours.
constexpr int maximumStoredWidth = 100000;

// Puts the configured columns that a read-only collection hides back among the fields, each
// right after the nearest configured field before it that the list holds, or in front: hidden
// for the while, they stay the user's columns, where the user had them.
void keepHiddenColumns(QList<Document::Field> &fields, const QList<Document::Field> &configured,
    const QList<Document::Field> &hidden)
{
    for (qsizetype i = 0; i < configured.size(); ++i) {
        const Document::Field field = configured.at(i);
        if (!hidden.contains(field) || fields.contains(field))
            continue;
        qsizetype position = 0;
        for (qsizetype before = i - 1; before >= 0; --before) {
            const qsizetype at = fields.indexOf(configured.at(before));
            if (at >= 0) {
                position = at + 1;
                break;
            }
        }
        fields.insert(position, field);
    }
}

} // namespace

DocumentsView::DocumentsView(QWidget *parent)
    : Quillery::TableView(parent)
    , m_columnFilter(new ColumnFilter(this))
{
    // A proxy needs a base it may own: a fresh instance of the application's style.
    m_style = std::make_unique<StyleNoIndicatorItemViewItemDrop>(
        QStyleFactory::create(QApplication::style()->name()));
    setStyle(m_style.get());
    QTableView::setModel(m_columnFilter);
    // The column filter stays the view's model for its lifetime, so this selection model is the
    // view's for good: the selected documents, not their cells, outlast a re-filter.
    QItemSelectionModel *toolkitSelection = selectionModel();
    m_selection = new DocumentsSelectionModel(m_columnFilter, this);
    setSelectionModel(m_selection);
    toolkitSelection->deleteLater();

    m_editorFactory = std::make_unique<QItemEditorFactory>();
    // The factory owns its creators.
    m_editorFactory->registerEditor(QMetaType::fromType<QList<QStringList>>().id(),
        new QStandardItemEditorCreator<PeopleLineEdit>());
    m_editorFactory->registerEditor(QMetaType::Int, new YearSpinBoxEditorCreator());

    const bool headerMenu = headerMenuEnabled();
    m_horizontalHeader = new Quillery::StretchHeaderView(Qt::Horizontal, this);
    m_horizontalHeader->setObjectName(u"documentsViewHeader"_s);
    if (headerMenu)
        m_horizontalHeader->setSectionsMovable(true);
    m_horizontalHeader->setMainAbstractItemView(this);
    m_horizontalHeader->setSectionsClickable(true);
    // Icon columns are narrower than the style's default minimum.
    m_horizontalHeader->setMinimumSectionSize(16);
    setHorizontalHeader(m_horizontalHeader);
    setSortingEnabled(true);

    m_rowHeader = new SizeToContentsHeader(this);
    setVerticalHeader(m_rowHeader);
    m_rowHeader->hide();
    m_rowHeader->setMinimumSectionSize(1);
    m_rowHeader->setSectionResizeMode(QHeaderView::Fixed);

    setupHeaderSections();
    // Connected after the header's own reset, which this follows.
    connect(m_columnFilter, &QAbstractItemModel::modelReset, this,
        &DocumentsView::restoreSectionLimits);

    m_inputDelegate = new ItemInputDelegate(this);
    m_citationDelegate = new CitationTextDelegate(this);
    m_citationDelegate->setLinesPerItem(2);
    m_citationDelegate->setItemEditorFactory(m_editorFactory.get());
    m_actionDelegate = new LibraryItemActionDelegate(this);
    connect(m_actionDelegate, &LibraryItemActionDelegate::showTagsAndRichNoteEditor, this,
        &DocumentsView::showTagsAndRichNoteEditor);
    connect(m_actionDelegate, &LibraryItemActionDelegate::showDocumentEditor, this,
        &DocumentsView::showDocumentEditor);
    connect(m_actionDelegate, &LibraryItemActionDelegate::openFile, this, &DocumentsView::openFile);
    connect(m_actionDelegate, &LibraryItemActionDelegate::addDocument, this,
        &DocumentsView::addDocument);

    m_inputDelegate->setRenderDelegate(m_citationDelegate);
    m_inputDelegate->setEditDelegate(m_citationDelegate);
    m_inputDelegate->setActionDelegate(m_actionDelegate);
    setItemDelegate(m_inputDelegate);
    m_inputDelegate->addView(this);
    m_rowHeader->setSizeHintDelegate(m_inputDelegate);
    m_rowHeader->setSizeHintOption(viewOptionsV4());

    setEditTriggers(QAbstractItemView::SelectedClicked);
    // Whole rows are selected: Tab leaves the list for the next control instead of walking its
    // cells, which picked the next document after a few presses. An inline edit still moves on
    // to the next cell with Tab.
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &DocumentsView::itemDoubleClicked);

    m_viewOptions[SearchView].columns.append(Document::SearchResultField);
    if (!headerMenu)
        m_horizontalHeader->setDynamicResize(true);
    m_horizontalHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    m_headerMenu = new DocumentsViewHeaderMenu(this);
    if (headerMenu) {
        connect(m_horizontalHeader, &QWidget::customContextMenuRequested, m_headerMenu,
            &DocumentsViewHeaderMenu::showMenu);
        // Fitting one column only ever widens it, so the toolkit's own fitting must not run.
        disconnect(m_horizontalHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            &QTableView::resizeColumnToContents);
        connect(m_horizontalHeader, &Quillery::StretchHeaderView::smartResizeColumn, this,
            &DocumentsView::smartResizeColumn);
        connect(m_horizontalHeader, &QHeaderView::sectionResized, this,
            &DocumentsView::scheduleSaveColumns);
        connect(m_horizontalHeader, &QHeaderView::sectionMoved, this,
            &DocumentsView::scheduleSaveColumns);
    }
}

DocumentsView::~DocumentsView()
{
    // The delegates are children and go after the factory: no editor may outlive this view.
    m_citationDelegate->setItemEditorFactory(nullptr);
    setStyle(nullptr);
}

void DocumentsView::setModel(QAbstractItemModel *model)
{
    m_columnFilter->setSourceModel(model);
}

QAbstractItemModel *DocumentsView::sourceModel() const
{
    return m_columnFilter->sourceModel();
}

bool DocumentsView::headerMenuEnabled() const
{
    return Settings::global()->value(Settings::Feature_DocumentsViewHeaderMenu).toBool();
}

QString DocumentsView::viewModeName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<ViewMode>().valueToKey(m_viewMode));
}

void DocumentsView::setupHeaderSections()
{
    const int x = m_horizontalHeader->fontMetrics().horizontalAdvance(u'X');
    HeaderSection icon;
    icon.resizeMode = QHeaderView::Fixed;
    icon.fixedSize = 24;
    for (const Document::Field field : { Document::FavouriteField, Document::ReadField,
             Document::AttachmentIconField, Document::PresentInLibraryField })
        m_headerSections.insert(field, icon);
    HeaderSection stretch;
    stretch.resizeMode = QHeaderView::Stretch;
    m_headerSections.insert(Document::CitationField, stretch);
    m_headerSections.insert(Document::SearchResultField, stretch);
    HeaderSection contents;
    contents.resizeMode = QHeaderView::ResizeToContents;
    m_headerSections.insert(Document::AddedFieldShort, contents);
    const struct
    {
        Document::Field field;
        int characters;
        int factor;
    } interactive[] = {
        { Document::AuthorsField, 12, 3 },
        { Document::TitleField, 18, 6 },
        { Document::YearField, 6, 1 },
        { Document::PublicationField, 10, 2 },
        { Document::AddedField, 10, 2 },
    };
    for (const auto &entry : interactive) {
        HeaderSection section;
        section.minimumSize = entry.characters * x + 4;
        section.stretchFactor = entry.factor;
        m_headerSections.insert(entry.field, section);
    }
}

void DocumentsView::setColumns(
    ViewMode mode, const QList<Document::Field> &columns, Document::Field defaultSortField)
{
    ViewOptions &options = m_viewOptions[mode];
    options.columns = columns;
    options.defaultSortField = defaultSortField;
}

void DocumentsView::setActionColumn(
    ViewMode mode, LibraryItemActionDelegate::ActionType actionType, Document::Field field)
{
    m_viewOptions[mode].actionColumns.append({ actionType, field });
}

void DocumentsView::setReadOnlyHiddenColumns(const QList<Document::Field> &fields)
{
    m_readOnlyHiddenColumns = fields;
    applyViewMode();
}

void DocumentsView::setTemporaryExtraColumns(const QList<Document::Field> &fields)
{
    m_temporaryExtraColumns = fields;
    applyViewMode();
}

void DocumentsView::setViewDetails(
    ViewMode mode, bool readOnly, const QList<Document::Field> &extraColumns)
{
    m_viewMode = mode;
    m_readOnly = readOnly;
    m_temporaryExtraColumns = extraColumns;
    applyViewMode();
}

void DocumentsView::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    applyViewMode();
}

void DocumentsView::setReadOnlyMode(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    applyViewMode();
}

void DocumentsView::applyViewMode()
{
    if (m_viewMode == Uninitialized) {
        m_horizontalHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    // The columns are rebuilt below, which lets go of the selection: the documents chosen go
    // with the user into the table or the citations.
    const bool keepsSelection = m_viewMode == TableView || m_viewMode == CitationsView;
    if (keepsSelection)
        m_savedSelection = selectedDocuments();
    setShowGrid(false);
    setWordWrap(true);
    const int lines = headerMenuEnabled() ? 1 : 2;
    updateColumns();

    Quillery::StretchHeaderView::RestoreFlags restored;
    bool showSortIndicator = true;
    switch (m_viewMode) {
    case TableView:
        setRowHeight(lines, 3);
        updateActions();
        restored = Quillery::StretchHeaderView::RestoreFlags(restoreColumnState());
        m_citationDelegate->setIndentation(0, 0);
        break;
    case SearchView: {
        updateActions();
        restored = Quillery::StretchHeaderView::RestoreFlags(restoreColumnState());
        m_citationDelegate->setIndentation(0, 0);
        // Rows are measured on the search result, wherever extra columns put it.
        int column = fieldColumn(Document::SearchResultField);
        if (column < 0)
            column = m_columnFilter->columnCount() - 1;
        m_rowHeader->setSizeHintWidth(column < 0 ? 0 : m_horizontalHeader->sectionSize(column));
        m_rowHeader->setSizeHintColumn(qMax(column, 0));
        m_rowHeader->setSizeHintMargin(12);
        showSortIndicator = false;
        break;
    }
    case CitationsView:
        setRowHeight(lines, 6);
        updateActions();
        restored = Quillery::StretchHeaderView::RestoreFlags(restoreColumnState());
        m_citationDelegate->setIndentation(0, 3 * QFontMetricsF(font()).horizontalAdvance(u'X'));
        break;
    case Uninitialized:
        break;
    }
    if (!restored.testFlag(Quillery::StretchHeaderView::SectionSizesRestored))
        updateHeaderSections();
    // A column set shown for the first time after another was fitted would keep the widths the
    // other set had at the same places: the trash, without the star and the read mark, gave the
    // title an icon's width and the publication the title's, pushing the last column out.
    if (m_columnsFitted && !restored.testFlag(Quillery::StretchHeaderView::SectionOrderRestored))
        fitColumnsToScreen();
    if (!restored.testFlag(Quillery::StretchHeaderView::SortIndicatorRestored))
        setSortField(m_viewOptions.value(m_viewMode).defaultSortField, Qt::AscendingOrder);
    m_horizontalHeader->setSortIndicatorShown(showSortIndicator);
    m_horizontalHeader->setSectionsClickable(showSortIndicator);
    if (headerMenuEnabled())
        restoreColumnsSetupTableView();
    // A restored indicator on the section number it stood on before sorts nothing, though the
    // section shows another field now (the search column and Authors share a number): the
    // rows are sorted here by what the header shows.
    if (showSortIndicator && model())
        sort();
    // Selected once the rows are in the table's order and no further reset (a stored layout
    // taken in) lets go of them: selected before the sort, the selection would be taken out and
    // put back around it, each selected row found twice.
    if (keepsSelection)
        reselectSavedSelection();
}

// The header's restore flags.
int DocumentsView::restoreColumnState()
{
    using Header = Quillery::StretchHeaderView;
    Header::RestoreFlags restored = m_horizontalHeader->restoreState(m_columnStateName);
    // The header remembers its sections by number. The same column set may since show its fields
    // in another order (a stored table layout taken in, a column swapped in the menu): the order,
    // widths and sorting remembered for a field go back to that field, not to the number.
    const QList<int> saved = m_stateColumns.value(m_columnStateName);
    const QList<int> shown = m_columnFilter->columns();
    if (!restored.testFlag(Header::SectionOrderRestored) || saved.size() != shown.size()
        || saved == shown)
        return int(restored);
    const int count = int(shown.size());
    QList<int> order(count, -1); // visual position -> logical column of the field shown now
    QList<int> widths(count, -1); // logical column -> remembered width of its field
    QList<bool> placed(count, false);
    for (int before = 0; before < count; ++before) {
        const int now = int(shown.indexOf(saved.at(before)));
        if (now < 0 || placed.at(now))
            continue;
        order[m_horizontalHeader->visualIndex(before)] = now;
        widths[now] = m_horizontalHeader->sectionSize(before);
        placed[now] = true;
    }
    // Fields new to the set take the places of those that left it, in their own order.
    int next = 0;
    for (int &logical : order) {
        if (logical >= 0)
            continue;
        while (placed.at(next))
            ++next;
        logical = next;
        placed[next] = true;
    }
    for (int visual = 0; visual < count; ++visual) {
        const int from = m_horizontalHeader->visualIndex(order.at(visual));
        if (from != visual)
            m_horizontalHeader->moveSection(from, visual);
    }
    for (int logical = 0; logical < count; ++logical) {
        if (widths.at(logical) > 0
            && m_headerSections.value(Document::Field(shown.at(logical))).resizeMode
                == QHeaderView::Interactive) {
            m_horizontalHeader->setSectionResizeMode(logical, QHeaderView::Interactive);
            m_horizontalHeader->resizeSection(logical, widths.at(logical));
        }
    }
    // Each field's own resize rule, least width and share are set again.
    restored.setFlag(Header::SectionSizesRestored, false);
    if (restored.testFlag(Header::SortIndicatorRestored)) {
        const int sorted
            = int(shown.indexOf(saved.value(m_horizontalHeader->sortIndicatorSection(), -1)));
        if (sorted >= 0)
            m_horizontalHeader->setSortIndicator(sorted, m_horizontalHeader->sortIndicatorOrder());
        else
            restored.setFlag(Header::SortIndicatorRestored, false);
    }
    return int(restored);
}

void DocumentsView::reselectSavedSelection()
{
    const QList<Document::Pointer> saved = std::exchange(m_savedSelection, {});
    qsizetype shown = 0;
    const QItemSelection rows = m_selection->rowsOfDocuments(saved, &shown);
    if (rows.isEmpty())
        return;
    m_selection->setCurrentIndex(
        m_columnFilter->index(rows.last().bottom(), 0), QItemSelectionModel::NoUpdate);
    // The saved documents are the selection this view had as it took this layout: what it still
    // holds of them is replaced, not added to. Where each has its row, the rows show them all.
    m_selection->selectRows(rows, shown == saved.size() ? &saved : nullptr);
}

void DocumentsView::updateColumns()
{
    if (m_viewMode == Uninitialized)
        return;
    if (!m_columnStateName.isEmpty()) {
        m_horizontalHeader->saveState(m_columnStateName);
        m_stateColumns.insert(m_columnStateName, m_columnFilter->columns());
    }
    const QList<Document::Field> configured = m_viewOptions.value(m_viewMode).columns;
    QList<int> shown;
    shown.reserve(m_temporaryExtraColumns.size() + configured.size());
    for (const Document::Field field : std::as_const(m_temporaryExtraColumns))
        shown.append(field);
    for (const Document::Field field : configured) {
        if (!m_readOnly || !m_readOnlyHiddenColumns.contains(field))
            shown.append(field);
    }
    {
        const QScopedValueRollback changing(m_changingColumns, true);
        m_columnFilter->setColumns(shown);
    }
    m_columnStateName = u"%1:%2-%3+%4"_s.arg(viewModeName())
                            .arg(configured.size())
                            .arg(m_readOnly ? m_readOnlyHiddenColumns.size() : 0)
                            .arg(m_temporaryExtraColumns.size());
}

void DocumentsView::updateHeaderSections()
{
    m_horizontalHeader->setStretchLastSection(false);
    const QList<int> columns = m_columnFilter->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const HeaderSection section = m_headerSections.value(Document::Field(columns.at(i)));
        m_horizontalHeader->setSectionResizeMode(i, section.resizeMode);
        if (section.resizeMode == QHeaderView::Fixed) {
            m_horizontalHeader->resizeSection(i,
                section.fixedSize >= 1
                    ? section.fixedSize
                    : m_horizontalHeader->sectionSizeFromContents(i, true).width());
        }
        if (section.minimumSize > 0)
            m_horizontalHeader->setMinimumSectionSize(i, section.minimumSize);
        if (section.stretchFactor > 0)
            m_horizontalHeader->setStretchFactor(i, section.stretchFactor);
    }
    updateActions();
    if (!m_columnsFitted)
        QTimer::singleShot(1, this, &DocumentsView::fitColumnsToScreenIfNeeded);
    if (m_viewMode == TableView)
        m_horizontalHeader->setStretchLastSection(true);
    const int sortColumn = m_columnFilter->currentSortColumn();
    if (sortColumn >= 0)
        m_horizontalHeader->setSortIndicator(sortColumn, m_columnFilter->sortOrder());
}

void DocumentsView::restoreSectionLimits()
{
    // The header keeps its sections through a reset of the rows (the catalogue's views swap the
    // model behind the proxies) but forgets their least widths and shares, which a later fitting
    // or resize would then squeeze the columns past. A new column set gets its own afterwards.
    if (m_changingColumns)
        return;
    const QList<int> columns = m_columnFilter->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const HeaderSection section = m_headerSections.value(Document::Field(columns.at(i)));
        if (section.minimumSize > 0)
            m_horizontalHeader->setMinimumSectionSize(i, section.minimumSize);
        if (section.stretchFactor > 0)
            m_horizontalHeader->setStretchFactor(i, section.stretchFactor);
    }
}

void DocumentsView::updateActions()
{
    m_actionDelegate->clearActions();
    // The delegate compares with the cell's own column: logical, not where the user moved it.
    const QList<ActionColumn> actionColumns = m_viewOptions.value(m_viewMode).actionColumns;
    for (const ActionColumn &action : actionColumns)
        m_actionDelegate->setActionColumn(action.actionType, fieldColumn(action.field));
}

void DocumentsView::setHighlightText(const QString &text)
{
    QStringList phrases;
    if (!text.isEmpty()) {
        DocumentSearchParser parser;
        const QList<SearchParameters> alternatives = parser.parse(text);
        for (const SearchParameters &parameters : alternatives)
            phrases += parameters.allMustContainTerms();
    }
    for (QString &phrase : phrases)
        phrase.remove(u'"');
    // The window sets the search's text at each change of its rows: the same phrases again
    // change no cell, and reading every shown cell's text for them delays the rows' showing.
    if (phrases == m_citationDelegate->highlightedPhrases()
        && phrases == m_actionDelegate->highlightedPhrases())
        return;
    m_citationDelegate->setHighlightedPhrases(phrases);

    QRegion dirty;
    QAbstractItemModel *viewModel = model();
    if (viewModel->rowCount() > 0 && viewModel->columnCount() > 0) {
        const QRect area = viewport()->rect();
        const int top = qMax(rowAt(area.top()), 0);
        int bottom = rowAt(area.bottom());
        if (bottom < 0)
            bottom = viewModel->rowCount() - 1;
        const int left = qMax(columnAt(area.left()), 0);
        int right = columnAt(area.right());
        if (right < 0)
            right = viewModel->columnCount() - 1;
        for (int row = top; row <= bottom; ++row) {
            const bool previewHighlighted = m_actionDelegate->fullTextPreviewHighlighted(
                DocumentsModel::document(viewModel->index(row, 0)));
            for (int column = left; column <= right; ++column) {
                const QModelIndex index = viewModel->index(row, column);
                bool repaint = previewHighlighted;
                if (!repaint) {
                    const QString display = index.data(Qt::DisplayRole).toString();
                    for (const QString &phrase : std::as_const(phrases)) {
                        if (display.contains(phrase, Qt::CaseInsensitive)) {
                            repaint = true;
                            break;
                        }
                    }
                }
                if (repaint)
                    dirty += visualRect(index);
            }
        }
    }
    m_actionDelegate->setHighlightedPhrases(phrases);
    // Asked of the viewport now rather than through the table's dirty region, which it repaints
    // a turn later: the window sets a new query's text together with the rows that came, whose
    // paint in this turn then shows the highlight, instead of a second paint after it.
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

QString DocumentsView::highlightText() const
{
    return m_citationDelegate->highlightedPhrases().join(u' ');
}

void DocumentsView::setSortField(Document::Field field, Qt::SortOrder order)
{
    const int column = fieldColumn(field);
    if (column < 0) {
        qCCritical(lcLibrary) << "Unable to sort by field" << Document::nameFromField(field);
        return;
    }
    m_horizontalHeader->setSortIndicator(column, order);
}

void DocumentsView::sort()
{
    model()->sort(
        m_horizontalHeader->sortIndicatorSection(), m_horizontalHeader->sortIndicatorOrder());
}

void DocumentsView::sortByDateAdded()
{
    setSortField(m_viewMode == CitationsView ? Document::AddedFieldShort : Document::AddedField,
        Qt::DescendingOrder);
}

QList<Document::Pointer> DocumentsView::selectedDocuments() const
{
    return m_selection->selectedDocuments();
}

Document::Pointer DocumentsView::currentDocument() const
{
    return currentIndex().data(Qt::UserRole).value<Document::Pointer>();
}

QList<Document::Field> DocumentsView::currentColumns() const
{
    return m_viewOptions.value(m_viewMode).columns;
}

QList<Document::Field> DocumentsView::visualCurrentColumns() const
{
    const QList<int> columns = m_columnFilter->columns();
    QList<Document::Field> fields;
    fields.reserve(columns.size());
    for (int visual = 0; visual < m_horizontalHeader->count(); ++visual) {
        const int logical = m_horizontalHeader->logicalIndex(visual);
        if (logical >= 0 && logical < columns.size())
            fields.append(Document::Field(columns.at(logical)));
    }
    return fields;
}

int DocumentsView::fieldColumn(Document::Field field) const
{
    return int(m_columnFilter->columns().indexOf(int(field)));
}

void DocumentsView::resizeRowsToContents()
{
    m_rowsSizedToContents = true;
    // The rows just changed: the table lays them out at its next paint otherwise, and that
    // layout, which shows the scroll bar a longer list brings, asks for the viewport once more
    // while it is painted, a second paint of the whole viewport.
    executeDelayedItemsLayout();
    // The table takes the rows' new heights in a later turn: it sets the scroll bar's range for
    // them then, and shows the scroll bar a longer list brings, and repaints the viewport from
    // the first row resized, each after the whole viewport's paint asked for below. The
    // heights are set here without the table's notice of them and the range made at once, so
    // that the scroll bar comes with that paint.
    {
        const QSignalBlocker blocker(m_rowHeader);
        resizeShownRowsToContents();
    }
    updateGeometries();
    viewport()->update();
}

void DocumentsView::columnResized(int column, int oldWidth, int newWidth)
{
    // The table repaints a resized column and those right of it in a turn after the resize, so
    // that a drag of a header's edge costs one repaint a turn. A column stretched to a viewport
    // that changed (the scroll bar a longer list brings narrows it) is repainted within the
    // paint already asked for instead, which otherwise comes a second time in the next turn.
    if (!m_horizontalHeader->isTakingNewSize()) {
        Quillery::TableView::columnResized(column, oldWidth, newWidth);
        return;
    }
    updateGeometries();
    // As the table repaints: all of the viewport where the columns stand scrolled to the end.
    const QScrollBar *scrollBar = horizontalScrollBar();
    const int x = scrollBar->value() == scrollBar->maximum() ? 0 : columnViewportPosition(column);
    viewport()->update(QRect(x, 0, viewport()->width() - x, viewport()->height()));
}

void DocumentsView::resizeShownRowsToContents()
{
    // Measuring every row of a search matching most of a large library takes seconds of text
    // layout on each change of the list; rows out of view keep the height they had.
    const int first = rowAt(0);
    if (first < 0)
        return;
    m_rowHeader->resizeRowsToContents(first, viewport()->height() - rowViewportPosition(first));
}

void DocumentsView::setShowFullTextPreview(bool show)
{
    m_showFullTextPreview = show;
    setRowHeight(m_rowLines, m_rowMargin);
}

void DocumentsView::setRowHeight(int lines, int margin)
{
    m_rowLines = lines;
    m_rowMargin = margin;
    if (m_showFullTextPreview) {
        m_actionDelegate->setFullTextPreviewHeight(fontMetrics().height() + 2);
        resizeRows(lines + 1, margin + 2);
    } else {
        m_actionDelegate->setFullTextPreviewHeight(0);
        resizeRows(lines, margin);
    }
}

int DocumentsView::rowHeightForLines(int lines, int margin) const
{
    const QFontMetrics metrics = fontMetrics();
    return lines * metrics.height() + 2 * margin + (lines - 1) * metrics.leading();
}

void DocumentsView::resizeRows(int lines, int margin)
{
    m_rowsSizedToContents = false;
    m_rowHeader->setDefaultSectionSize(rowHeightForLines(lines, margin));
    m_rowHeader->setSectionResizeMode(QHeaderView::Fixed);
}

void DocumentsView::setFullTextPreviews(const QHash<QString, QString> &previews)
{
    m_actionDelegate->setFullTextPreviews(previews);
}

QHash<QString, QString> DocumentsView::fullTextPreviews() const
{
    return m_actionDelegate->fullTextPreviews();
}

QByteArray DocumentsView::columnsToByteArray(const QList<ColumnInformation> &columns)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << quint32(columns.size());
    for (const ColumnInformation &column : columns)
        stream << qint32(column.field) << qint32(column.width);
    return data;
}

QList<DocumentsView::ColumnInformation> DocumentsView::columnsFromByteArray(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 count = 0;
    stream >> count;
    // The count must match the bytes exactly: a longer or shorter blob is not ours.
    if (stream.status() != QDataStream::Ok || (data.size() - 4) % columnEntrySize != 0
        || quint32((data.size() - 4) / columnEntrySize) != count)
        return {};
    QList<ColumnInformation> columns;
    columns.reserve(count);
    QSet<int> seen;
    for (quint32 i = 0; i < count; ++i) {
        qint32 field = 0;
        qint32 width = 0;
        stream >> field >> width;
        if (stream.status() != QDataStream::Ok || field < 0 || field >= Document::LastField
            || width < 0 || width > maximumStoredWidth || seen.contains(field))
            return {};
        seen.insert(field);
        columns.append({ Document::Field(field), width });
    }
    return columns;
}

int DocumentsView::sizeHintForColumn(int column) const
{
    // The factor is the float 0.7 taken exactly: a width of 1000 allows 699.
    const int cap = int(width() * double(0.7f));
    return qMin(QTableView::sizeHintForColumn(column), cap);
}

void DocumentsView::fitColumnsToScreen()
{
    m_horizontalHeader->setStretchLastSection(false);
    m_horizontalHeader->smartResizeColumns();
    m_columnsFitted = true;
    if (m_viewMode == TableView)
        m_horizontalHeader->setStretchLastSection(true);
}

void DocumentsView::fitColumnsToScreenIfNeeded()
{
    if (!m_columnsFitted)
        fitColumnsToScreen();
}

void DocumentsView::selectAll()
{
    // Found through the selection model, which looks the row up without reading every row.
    const Document::Pointer actionRow = m_actionRow.toStrongRef();
    qsizetype shown = 0;
    const QItemSelection actionRows
        = actionRow ? m_selection->rowsOfDocuments({ actionRow }, &shown) : QItemSelection();
    if (shown == 0 || selectionMode() == NoSelection || selectionMode() == SingleSelection) {
        Quillery::TableView::selectAll();
        return;
    }
    const QAbstractItemModel *rows = model();
    const int lastColumn = rows->columnCount() - 1;
    QItemSelection documents;
    int first = 0;
    for (const QItemSelectionRange &range : actionRows) {
        if (range.top() > first)
            documents.select(rows->index(first, 0), rows->index(range.top() - 1, lastColumn));
        first = range.bottom() + 1;
    }
    if (first < rows->rowCount())
        documents.select(rows->index(first, 0), rows->index(rows->rowCount() - 1, lastColumn));
    if (!documents.isEmpty())
        m_selection->selectRows(documents);
}

void DocumentsView::keyPressEvent(QKeyEvent *event)
{
    if (m_deleteKeyEnabled && UiUtilities::isDeletionKeyEvent(event)) {
        Q_EMIT deleteKeyPressed(event->modifiers().testFlag(Qt::ShiftModifier),
            event->modifiers().testFlag(Qt::ControlModifier));
        event->accept();
        return;
    }
    // Return opens the current document as a double click does; the toolkit only reports it.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain
        && state() != EditingState && currentIndex().isValid()) {
        itemDoubleClicked(currentIndex());
        event->accept();
        return;
    }
    Quillery::TableView::keyPressEvent(event);
}

QModelIndex DocumentsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Rows are selected whole: Home and End go to the first and the last document, as with
    // Control, instead of to the first and the last column of the row. They stay in the current
    // column, so that the list does not scroll sideways to the first or the last one.
    if (cursorAction != MoveHome && cursorAction != MoveEnd)
        return Quillery::TableView::moveCursor(cursorAction, modifiers);
    const QModelIndex row =
        Quillery::TableView::moveCursor(cursorAction, modifiers | Qt::ControlModifier);
    const QModelIndex current = currentIndex();
    if (!row.isValid() || !current.isValid())
        return row;
    return row.sibling(row.row(), current.column());
}

bool DocumentsView::viewportEvent(QEvent *event)
{
    // Before painting, so that the rows coming into view are painted at their height.
    if (event->type() == QEvent::Paint && m_rowsSizedToContents)
        resizeShownRowsToContents();
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(help->globalPos()));
        if (index.isValid() && index.model()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QStyleOptionViewItem option = viewOptionsV4();
            // A text shown in full needs no tooltip repeating it.
            if (!text.isEmpty()
                && !m_citationDelegate->isElided(option, index, visualRect(index))) {
                QToolTip::hideText();
                event->ignore();
                return true;
            }
        }
    }
    return Quillery::TableView::viewportEvent(event);
}

void DocumentsView::scheduleSaveColumns()
{
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(100);
        connect(m_saveTimer, &QTimer::timeout, this, &DocumentsView::saveColumnsSetupTableView);
    }
    m_saveTimer->start();
}

QList<DocumentsView::ColumnInformation> DocumentsView::tableLayout() const
{
    // In the user's order and by field, so that hidden read-only or extra columns do not shift
    // widths onto other fields.
    QList<ColumnInformation> layout;
    const QList<Document::Field> configured = m_viewOptions.value(TableView).columns;
    for (int visual = 0; visual < m_horizontalHeader->count(); ++visual) {
        const int logical = m_horizontalHeader->logicalIndex(visual);
        const auto field = Document::Field(m_columnFilter->columns().value(logical, -1));
        if (configured.contains(field) && !m_temporaryExtraColumns.contains(field))
            layout.append({ field, m_horizontalHeader->sectionSize(logical) });
    }
    if (!m_readOnly || layout.isEmpty())
        return layout;
    // Stored without the columns a read-only collection hides, the layout would take them from
    // the user for good once the collection is left.
    QList<Document::Field> fields;
    for (const ColumnInformation &column : std::as_const(layout))
        fields.append(column.field);
    keepHiddenColumns(fields, configured, m_readOnlyHiddenColumns);
    QList<ColumnInformation> kept;
    for (const Document::Field field : std::as_const(fields)) {
        const auto shown = std::find_if(layout.cbegin(), layout.cend(),
            [field](const ColumnInformation &column) { return column.field == field; });
        kept.append(shown != layout.cend()
                ? *shown
                : ColumnInformation { field, qMax(headerSection(field).fixedSize, 0) });
    }
    return kept;
}

void DocumentsView::saveColumnsSetupTableView()
{
    if (m_viewMode != TableView)
        return;
    const QList<ColumnInformation> layout = tableLayout();
    if (layout.isEmpty())
        return;
    Settings::global()->setValue(
        Settings::View_DocumentsColumnsTableView, columnsToByteArray(layout));
}

void DocumentsView::restoreColumnsSetupTableView()
{
    const QList<ColumnInformation> layout = columnsFromByteArray(
        Settings::global()->value(Settings::View_DocumentsColumnsTableView).toByteArray());
    if (!layout.isEmpty()) {
        m_columnsFitted = true;
        QList<Document::Field> fields;
        fields.reserve(layout.size());
        for (const ColumnInformation &column : layout)
            fields.append(column.field);
        // Read-only hidden fields stay configured, in their place: the stored list may lack
        // them while hidden.
        if (m_readOnly)
            keepHiddenColumns(
                fields, m_viewOptions.value(TableView).columns, m_readOnlyHiddenColumns);
        setColumns(TableView, fields, Document::AuthorsField);
        if (m_viewMode == TableView) {
            updateColumns();
            updateHeaderSections();
            // The stored fields stand in the user's order, which the columns now take: sections
            // the header kept moved through the reset would put that order on top of it again.
            for (int logical = 0; logical < m_horizontalHeader->count(); ++logical) {
                const int visual = m_horizontalHeader->visualIndex(logical);
                if (visual != logical)
                    m_horizontalHeader->moveSection(visual, logical);
            }
            for (const ColumnInformation &column : layout) {
                const int logical = fieldColumn(column.field);
                if (logical >= 0
                    && m_horizontalHeader->sectionResizeMode(logical) == QHeaderView::Interactive)
                    m_horizontalHeader->resizeSection(logical, column.width);
            }
        }
    }
    connect(this, &QAbstractItemView::clicked, this, &DocumentsView::selectOneItem,
        Qt::UniqueConnection);
    m_viewOptions[SearchView].columns = { Document::SearchResultField };
}

void DocumentsView::itemDoubleClicked(const QModelIndex &index)
{
    const Document::Pointer document = DocumentsModel::document(index);
    if (!document)
        return;
    if (document->files().isEmpty())
        Q_EMIT showDocumentEditor();
    else
        Q_EMIT openFile(document);
}

void DocumentsView::selectOneItem(const QModelIndex &index)
{
    if (QGuiApplication::mouseButtons().testFlag(Qt::RightButton))
        return;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::ControlModifier))
        return;
    setCurrentIndex(index);
}

void DocumentsView::smartResizeColumn(int column)
{
    // The header reports logical sections; moved sections keep their logical index.
    const int field = m_columnFilter->columns().value(column, -1);
    if (field < 0
        || m_headerSections.value(Document::Field(field)).resizeMode == QHeaderView::Fixed)
        return;
    const int hint = sizeHintForColumn(column);
    if (hint > m_horizontalHeader->sectionSize(column))
        m_horizontalHeader->resizeSection(column, hint);
}
