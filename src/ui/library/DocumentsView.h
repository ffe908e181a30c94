#pragma once

#include "HeaderSection.h"
#include "LibraryItemActionDelegate.h"

#include <data/records/Document.h>
#include <shared/widgets/TableView.h>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CitationTextDelegate;
class ColumnFilter;
class DocumentsSelectionModel;
class DocumentsViewHeaderMenu;
class ItemInputDelegate;
class QItemEditorFactory;
class QProxyStyle;
class QTimer;
class SizeToContentsHeader;

namespace Quillery {
class StretchHeaderView;
}

// The library's document table. It shows the documents of its model in one of three layouts
// (citations, a table of fields, search results), each with its own columns, action columns and
// default sort, and keeps the user's table layout in the settings while the header menu is on.
// The model given to setModel sits behind a ColumnFilter, so logical column i shows the field at
// position i of the shown list. GUI thread only.
class DocumentsView : public Quillery::TableView
{
    Q_OBJECT
public:
    enum ViewMode {
        Uninitialized = 0,
        CitationsView = 1,
        TableView = 2,
        SearchView = 3,
    };
    Q_ENUM(ViewMode)

    // An action kind of LibraryItemActionDelegate drawn in the column that shows the field.
    struct ActionColumn
    {
        LibraryItemActionDelegate::ActionType actionType
            = LibraryItemActionDelegate::OpenFileAction;
        Document::Field field = Document::NullField;
    };

    struct ViewOptions
    {
        QList<Document::Field> columns;
        QList<ActionColumn> actionColumns;
        Document::Field defaultSortField = Document::NullField;
    };

    // One entry of the stored table layout.
    struct ColumnInformation
    {
        Document::Field field = Document::NullField;
        int width = 0;
    };

    explicit DocumentsView(QWidget *parent = nullptr);
    ~DocumentsView() override;

    // The model becomes the source of the view's column filter.
    void setModel(QAbstractItemModel *model) override;
    // The model the view was given, not its column filter.
    QAbstractItemModel *sourceModel() const;
    ColumnFilter *columnFilter() const { return m_columnFilter; }

    // Replace one mode's configuration; nothing is applied until the mode is.
    void setColumns(
        ViewMode mode, const QList<Document::Field> &columns, Document::Field defaultSortField);
    void setActionColumn(
        ViewMode mode, LibraryItemActionDelegate::ActionType actionType, Document::Field field);
    ViewOptions viewOptions(ViewMode mode) const { return m_viewOptions.value(mode); }

    // These re-apply the view mode even when the list is unchanged.
    void setReadOnlyHiddenColumns(const QList<Document::Field> &fields);
    void setTemporaryExtraColumns(const QList<Document::Field> &fields);
    void setViewDetails(ViewMode mode, bool readOnly, const QList<Document::Field> &extraColumns);

    void setViewMode(ViewMode mode);
    ViewMode viewMode() const { return m_viewMode; }
    void setReadOnlyMode(bool readOnly);
    bool isReadOnlyMode() const { return m_readOnly; }

    void setDeleteKeyEnabled(bool enabled) { m_deleteKeyEnabled = enabled; }
    bool isDeleteKeyEnabled() const { return m_deleteKeyEnabled; }

    // A row that stands for an action rather than a document (the literature search's last
    // row): Select All leaves it out, so that selecting everything never sets the action off.
    void setActionRow(const Document::Pointer &row) { m_actionRow = row; }

    // The text must parse as a search query; an empty text clears the highlight.
    void setHighlightText(const QString &text);
    QString highlightText() const;

    // A field that is not shown is logged and leaves the order alone.
    void setSortField(Document::Field field, Qt::SortOrder order);
    void sort();
    void sortByDateAdded();

    QList<Document::Pointer> selectedDocuments() const;
    Document::Pointer currentDocument() const;

    // The configured columns of the current mode.
    QList<Document::Field> currentColumns() const;
    // The shown fields in the header's visual order.
    QList<Document::Field> visualCurrentColumns() const;
    // -1 when no column shows the field.
    int fieldColumn(Document::Field field) const;

    void updateColumns();
    void updateHeaderSections();
    // Stores the table's column layout a moment from now, once for a burst of changes.
    void scheduleSaveColumns();
    // Sizes the rows to their contents from now on, measuring those shown as they come into
    // view, until a mode with rows of one height is set.
    void resizeRowsToContents();

    void setShowFullTextPreview(bool show);
    bool showFullTextPreview() const { return m_showFullTextPreview; }
    void setRowHeight(int lines, int margin);
    int rowHeightForLines(int lines, int margin) const;
    // Preview texts keyed by the attached file's content hash.
    void setFullTextPreviews(const QHash<QString, QString> &previews);
    QHash<QString, QString> fullTextPreviews() const;
    LibraryItemActionDelegate *actionDelegate() const { return m_actionDelegate; }
    CitationTextDelegate *citationDelegate() const { return m_citationDelegate; }

    // The name under which the header keeps the state of the shown column set.
    QString columnStateName() const { return m_columnStateName; }
    HeaderSection headerSection(Document::Field field) const
    {
        return m_headerSections.value(field);
    }
    Quillery::StretchHeaderView *stretchHeader() const { return m_horizontalHeader; }
    DocumentsViewHeaderMenu *headerMenu() const { return m_headerMenu; }

    // The stored table layout; a blob that is truncated or not ours gives an empty list.
    static QByteArray columnsToByteArray(const QList<ColumnInformation> &columns);
    static QList<ColumnInformation> columnsFromByteArray(const QByteArray &data);

    int sizeHintForColumn(int column) const override;

public Q_SLOTS:
    void fitColumnsToScreen();
    // With nothing but the action row to select, nothing happens.
    void selectAll() override;

Q_SIGNALS:
    void showTagsAndRichNoteEditor();
    void showDocumentEditor();
    void openFile(Document::Pointer document);
    void addDocument(Document::Pointer document);
    void deleteKeyPressed(bool withShift, bool withControl);

protected Q_SLOTS:
    // In place of the table's slot of that name, which the table connects to its header by
    // the name.
    void columnResized(int column, int oldWidth, int newWidth);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent *event) override;

private Q_SLOTS:
    void saveColumnsSetupTableView();
    void fitColumnsToScreenIfNeeded();
    void itemDoubleClicked(const QModelIndex &index);
    void selectOneItem(const QModelIndex &index);
    void smartResizeColumn(int column);
    void restoreSectionLimits();

private:
    void applyViewMode();
    void updateActions();
    void resizeRows(int lines, int margin);
    void resizeShownRowsToContents();
    void restoreColumnsSetupTableView();
    void setupHeaderSections();
    bool headerMenuEnabled() const;
    void reselectSavedSelection();
    int restoreColumnState();
    QList<ColumnInformation> tableLayout() const;
    QString viewModeName() const;

    ViewMode m_viewMode = Uninitialized;
    ItemInputDelegate *m_inputDelegate = nullptr;
    CitationTextDelegate *m_citationDelegate = nullptr;
    LibraryItemActionDelegate *m_actionDelegate = nullptr;
    ColumnFilter *m_columnFilter = nullptr;
    DocumentsSelectionModel *m_selection = nullptr;
    Quillery::StretchHeaderView *m_horizontalHeader = nullptr;
    SizeToContentsHeader *m_rowHeader = nullptr;
    int m_rowLines = 1;
    int m_rowMargin = 0;
    bool m_showFullTextPreview = false;
    bool m_rowsSizedToContents = false;
    bool m_deleteKeyEnabled = false;
    QWeakPointer<Document> m_actionRow;
    QHash<Document::Field, HeaderSection> m_headerSections;
    QHash<ViewMode, ViewOptions> m_viewOptions;
    QList<Document::Pointer> m_savedSelection;
    QList<Document::Field> m_readOnlyHiddenColumns;
    QList<Document::Field> m_temporaryExtraColumns;
    bool m_readOnly = false;
    QString m_columnStateName;
    // The shown fields of each column set, as they stood when the header remembered its state.
    QHash<QString, QList<int>> m_stateColumns;
    DocumentsViewHeaderMenu *m_headerMenu = nullptr;
    bool m_columnsFitted = false;
    bool m_changingColumns = false;
    QTimer *m_saveTimer = nullptr;
    std::unique_ptr<QProxyStyle> m_style;
    std::unique_ptr<QItemEditorFactory> m_editorFactory;
};
