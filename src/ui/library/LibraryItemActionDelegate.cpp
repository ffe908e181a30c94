/*
 * Decides which document actions a table cell offers, lays them out, paints them and carries out
 * clicks. actionsForIndex() turns the column settings and the document's files into a set of
 * flags, from which layoutActions() builds the list that paint() and actionClicked() later receive
 * item by item. A full-text preview may run below the row's main part: each cell paints its own
 * slice of one text that spans the whole row. Painting a preview also records whether the
 * highlighted phrases occur in it.
 */
#include "LibraryItemActionDelegate.h"

#include <data/records/DocumentFile.h>
#include <data/records/DocumentFileInfo.h>
#include <shared/FormattedText.h>
#include <shared/FormattedTextHighlighter.h>
#include <shared/widgets/StyledItemDelegate.h>

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextCharFormat>

#include <algorithm>

namespace {

constexpr int IconSize = 16;
constexpr int PreviewLeft = 16;

} // namespace

LibraryItemActionDelegate::LibraryItemActionDelegate(QObject *parent)
    : ItemActionDelegate(parent)
{
}

void LibraryItemActionDelegate::setActionColumn(ActionType type, int column)
{
    m_actionColumns.insert(type, column);
}

int LibraryItemActionDelegate::actionColumn(ActionType type) const
{
    // A type without a column gives -1, which equals no valid index's column, so clearActions()
    // switches all the column-bound actions off.
    return m_actionColumns.value(type, -1);
}

bool LibraryItemActionDelegate::actionInColumn(ActionType type, int column) const
{
    return actionColumn(type) == column;
}

void LibraryItemActionDelegate::clearActions()
{
    m_actionColumns.clear();
}

void LibraryItemActionDelegate::setHighlightedPhrases(const QStringList &phrases)
{
    m_highlightedPhrases = phrases;
    // The recorded hits belong to the old phrases; the set fills again as previews are painted.
    m_previewHighlighted.clear();
}

// Knows only documents whose preview was painted since the phrases were last set; before that the
// answer is false.
bool LibraryItemActionDelegate::fullTextPreviewHighlighted(const Document::Pointer &document) const
{
    return m_previewHighlighted.contains(document);
}

Document::Pointer LibraryItemActionDelegate::documentForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return {};
    const QVariant value = index.data(Qt::UserRole);
    // Demands the exact type, so a model with something else under Qt::UserRole yields a null
    // document and therefore no actions.
    if (value.metaType() != QMetaType::fromType<Document::Pointer>())
        return {};
    return value.value<Document::Pointer>();
}

int LibraryItemActionDelegate::actionsForIndex(const QModelIndex &index) const
{
    const Document::Pointer document = documentForIndex(index);
    if (!document)
        return 0;
    const int column = index.column();
    int kinds = 0;
    for (ActionType type : { ReadAction, FavouriteAction, AddToLibraryAction }) {
        if (actionInColumn(type, column))
            kinds |= type;
    }
    // The three file actions exclude each other: a local file wins over a remote one, and the
    // plain icon is the last resort. Downloading has no column setting of its own but appears in
    // the column of OpenFileAction.
    if (actionInColumn(OpenFileAction, column)) {
        const DocumentFileInfo files(document);
        if (files.hasLocalFiles())
            kinds |= OpenFileAction;
        else if (files.hasRemoteFiles())
            kinds |= DownloadFileAction;
        else if (actionInColumn(FileIconAction, column))
            kinds |= FileIconAction;
    } else if (actionInColumn(FileIconAction, column)) {
        kinds |= FileIconAction;
    }
    // Set for every document as soon as any preview exists; for one without a preview,
    // paintFullTextPreview() draws nothing.
    if (!m_fullTextPreviews.isEmpty())
        kinds |= FullTextPreviewAction;
    return kinds;
}

QList<ViewAction> LibraryItemActionDelegate::layoutActions(
    const QModelIndex &index, const QSize &size, const QRect &rect) const
{
    const int kinds = actionsForIndex(index);
    // The preview band takes its height from the bottom of the row: a row of 40 with a band of 18
    // leaves 22 for icons and content.
    const int mainHeight = rect.isValid() ? rect.height() - m_fullTextPreviewHeight : rect.height();
    const QRect icon(0, 0, IconSize, IconSize);

    QList<ViewAction> actions;
    const auto addIcon
        = [&](ActionType type, ViewAction::InteractionMode mode, const QString &toolTip) {
              ViewAction action(icon, index, type, mode);
              action.toolTip = toolTip;
              actions.append(action);
          };
    if (kinds & ReadAction)
        addIcon(ReadAction, ViewAction::Interactive, QString());
    if (kinds & FavouriteAction)
        addIcon(FavouriteAction, ViewAction::Interactive, QString());
    if (kinds & AddToLibraryAction)
        addIcon(AddToLibraryAction, ViewAction::Interactive, tr("Add to library"));
    if (kinds & OpenFileAction)
        addIcon(OpenFileAction, ViewAction::Interactive, tr("Open File"));
    else if (kinds & DownloadFileAction)
        addIcon(DownloadFileAction, ViewAction::Interactive, tr("Download and open file"));
    else if (kinds & FileIconAction)
        addIcon(FileIconAction, ViewAction::NonInteractive, QString());

    // The content goes in after the icons, so layoutHorizontally() puts them all on its left. In a
    // cell 100 wide with one icon, the icon starts at 2 and the content at 20, with a width of 78.
    actions.append(ViewAction(QRect(QPoint(0, 0), size), index, 0, ViewAction::NonInteractive));
    LayoutOption option;
    option.margin = 2;
    option.spacing = 2;
    layoutHorizontally(actions, QSize(rect.width(), mainHeight), option);

    // Added only after the layout, which would otherwise place the band as an action to the right
    // of the content.
    if (kinds & FullTextPreviewAction) {
        // The band follows the content closely but starts no lower than the main part ends:
        // content 16 high in a main part of 22 puts it at 18.
        const int top = std::min(mainHeight, size.height() + 2);
        actions.append(ViewAction(QRect(0, top, rect.width(), m_fullTextPreviewHeight), index,
            FullTextPreviewAction, ViewAction::NonInteractive));
    }
    return actions;
}

void LibraryItemActionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const
{
    // The content is left to ItemInputDelegate, which paints it after the actions.
    if (action.type == 0)
        return;
    if (action.type == FullTextPreviewAction) {
        // The band is placed by its row, not centred in the cell like the icons.
        paintFullTextPreview(painter, option, action);
        return;
    }
    QRect rect = action.rect;
    // The painter's origin is the cell's corner, so only the size of option.rect counts: 100 by 24
    // gives the centre (49, 11).
    if (rect.isValid())
        rect.moveCenter(QPoint((option.rect.width() - 1) / 2, (option.rect.height() - 1) / 2));
    const QVariant display = action.index.data(Qt::DisplayRole);
    // A display value of another type draws no icon.
    if (display.metaType() == QMetaType::fromType<QIcon>())
        display.value<QIcon>().paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

// Favourite and read marks are toggled directly on the document, while opening, downloading and
// adding are left to whoever receives the signals.
void LibraryItemActionDelegate::actionClicked(
    const QAbstractItemView *view, const ViewAction &action, const QPoint &pos)
{
    Q_UNUSED(view);
    Q_UNUSED(pos);
    const Document::Pointer document = documentForIndex(action.index);
    if (!document)
        return;
    switch (action.type) {
    case OpenFileAction:
    case DownloadFileAction:
        Q_EMIT openFile(document);
        break;
    case FavouriteAction:
        // An invalid QVariant converts to false, so the click turns it into true.
        document->setFieldValue(Document::FavouriteField,
            !document->fieldValue<QVariant>(Document::FavouriteField).toBool());
        break;
    case ReadAction:
        document->setFieldValue(
            Document::ReadField, !document->fieldValue<QVariant>(Document::ReadField).toBool());
        break;
    case AddToLibraryAction:
        Q_EMIT addDocument(document);
        break;
    default:
        break;
    }
}

// Moves the painter's origin to the start of the row, so that each cell draws the same text at the
// same place and shows only its own part. The caller has to save and restore the painter, as clip
// and transform stay changed.
QRect LibraryItemActionDelegate::preparePaintWholeRowAction(
    QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const
{
    const auto *table = qobject_cast<const QTableView *>(option.widget);
    const int deviceWidth = painter->device() ? painter->device()->width() : 0;
    const QRect textRect(
        QPoint(PreviewLeft, action.rect.top()), QPoint(deviceWidth, action.rect.bottom()));
    // Must precede the translation, because the clip is given in the cell's coordinates.
    painter->setClipRect(action.rect, Qt::ReplaceClip);
    const int scrollOffset = table ? table->horizontalHeader()->offset() : 0;
    const qreal originX = painter->deviceTransform().map(QPointF(0, 0)).x();
    // For a cell at device x 200 with the header scrolled by 50, the shift is -250. The origin
    // lands at -50, as it does for the other cells of the row.
    painter->translate(-(originX + scrollOffset), 0);
    return textRect;
}

FormattedText LibraryItemActionDelegate::fullTextPreview(
    const Document::Pointer &document, const QStyleOptionViewItem &option) const
{
    if (!document)
        return FormattedText();
    QString key;
    const QList<DocumentFile> files = document->files();
    // The first file with a stored preview decides, in the order the document lists them.
    for (const DocumentFile &file : files) {
        if (m_fullTextPreviews.contains(file.hash())) {
            key = file.hash();
            break;
        }
    }
    if (key.isEmpty())
        return FormattedText();

    FormattedText text = FormattedText::fromHtml(m_fullTextPreviews.value(key).simplified());
    if (option.state & QStyle::State_Selected) {
        QTextCharFormat selected;
        selected.setForeground(StyledItemDelegate::highlightedText(option));
        text.mergeFormat(selected);
    }
    FormattedTextHighlighter highlighter;
    highlighter.setHighlightFormat(FormattedTextHighlighter::BoldHighlight);
    highlighter.setHighlightedPhrases(m_highlightedPhrases);
    // Remembers the document for fullTextPreviewHighlighted() when at least one phrase was found.
    if (highlighter.highlight(text) > 0)
        m_previewHighlighted.insert(document);
    return text;
}

void LibraryItemActionDelegate::paintFullTextPreview(
    QPainter *painter, const QStyleOptionViewItem &option, const ViewAction &action) const
{
    const FormattedText text = fullTextPreview(documentForIndex(action.index), option);
    if (text.text().isEmpty())
        return;
    // Covers the pen, the clip and the shift made below; ItemInputDelegate::paint() counts on
    // getting its transform back.
    painter->save();
    painter->setPen(QColor(34, 34, 119));
    const QRect rect = preparePaintWholeRowAction(painter, option, action);
    // Elided to the width of the whole row rather than the cell, so that the slices of
    // neighbouring cells fit together.
    text.elidedText(painter->font(), rect.size(), Qt::ElideRight).draw(painter, rect, false);
    painter->restore();
}
