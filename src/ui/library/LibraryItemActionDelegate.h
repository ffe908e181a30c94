#pragma once

#include "ItemActionDelegate.h"

#include <data/records/Document.h>

#include <QHash>
#include <QSet>
#include <QStringList>

class FormattedText;

// The action delegate of the document table: the icon columns become buttons (read,
// favourite, open or download the file, add to the library), and under every row it can draw
// one line of full-text preview with the search phrases in bold. The table decides which
// column holds which action and hands in the previews; nothing is cached between calls.
class LibraryItemActionDelegate : public ItemActionDelegate
{
    Q_OBJECT
public:
    enum ActionType {
        OpenFileAction = 1,
        FullTextPreviewAction = 4,
        FileIconAction = 8,
        DownloadFileAction = 16,
        FavouriteAction = 32,
        ReadAction = 64,
        AddToLibraryAction = 128,
    };

    explicit LibraryItemActionDelegate(QObject *parent = nullptr);

    void setActionColumn(ActionType type, int column);
    // -1 when the kind has no column.
    int actionColumn(ActionType type) const;
    bool actionInColumn(ActionType type, int column) const;
    void clearActions();

    // The height of the preview band under each row; 0 turns the band off.
    void setFullTextPreviewHeight(int height) { m_fullTextPreviewHeight = height; }
    int fullTextPreviewHeight() const { return m_fullTextPreviewHeight; }
    // Simple HTML per file content hash.
    void setFullTextPreviews(const QHash<QString, QString> &previews)
    {
        m_fullTextPreviews = previews;
    }
    QHash<QString, QString> fullTextPreviews() const { return m_fullTextPreviews; }
    // Also forgets which previews showed a phrase.
    void setHighlightedPhrases(const QStringList &phrases);
    QStringList highlightedPhrases() const { return m_highlightedPhrases; }
    // Whether the document's preview, as last painted, showed a highlighted phrase.
    bool fullTextPreviewHighlighted(const Document::Pointer &document) const;

    Document::Pointer documentForIndex(const QModelIndex &index) const;
    // The ActionType bits of one cell.
    int actionsForIndex(const QModelIndex &index) const;
    // The preview of the document's first file that has one, with the phrases in bold; an
    // empty text when none of its files has a preview.
    FormattedText fullTextPreview(
        const Document::Pointer &document, const QStyleOptionViewItem &option) const;

    QList<ViewAction> layoutActions(
        const QModelIndex &index, const QSize &size, const QRect &rect) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const ViewAction &action) const override;
    void actionClicked(
        const QAbstractItemView *view, const ViewAction &action, const QPoint &pos) override;

    // Clips the painter to the action and moves its origin to the left edge of the table's
    // first column, so that the band's text runs across the row and scrolls with the table.
    // Returns where the text goes, in the moved coordinates.
    QRect preparePaintWholeRowAction(
        QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const;
    void paintFullTextPreview(
        QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const;

Q_SIGNALS:
    // Relayed by the table; no action here emits them.
    void showTagsAndRichNoteEditor();
    void showDocumentEditor();
    void openFile(Document::Pointer document);
    void addDocument(Document::Pointer document);

private:
    QHash<ActionType, int> m_actionColumns;
    int m_fullTextPreviewHeight = 0;
    QHash<QString, QString> m_fullTextPreviews;
    QStringList m_highlightedPhrases;
    // Filled as previews are painted.
    mutable QSet<Document::Pointer> m_previewHighlighted;
};
