#include "CitationStyleDelegate.h"

#include "EditDelegateWidget.h"
#include "ListViewState.h"

#include <citationFormat/CslStyles.h>

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CitationStyleDelegate::CitationStyleDelegate(ListViewState *view, QObject *parent)
    : StyledItemDelegate(parent)
    , m_view(view)
{
    connect(this, &QAbstractItemDelegate::closeEditor, this, &CitationStyleDelegate::editorClosed);
}

QColor CitationStyleDelegate::semiHighlightColor(const QColor &a, const QColor &b)
{
    return QColor(std::min((a.red() + b.red()) / 2, 255),
        std::min((a.green() + b.green()) / 2, 255), std::min((a.blue() + b.blue()) / 2, 255), 255);
}

QSize CitationStyleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const bool editing = m_editingIndex.isValid() && m_editingIndex == index;
    return QSize(100, editing ? m_editorHeight : defaultHeight());
}

void CitationStyleDelegate::setEdittingRow(int row)
{
    m_editingIndex = row >= 0 && m_view && m_view->model()
        ? QPersistentModelIndex(m_view->model()->index(row, 0))
        : QPersistentModelIndex();
}

EditDelegateWidget *CitationStyleDelegate::editor() const
{
    return m_editor;
}

void CitationStyleDelegate::emitSizeHintChanged(const QModelIndex &index)
{
    Q_EMIT sizeHintChanged(index);
}

void CitationStyleDelegate::paintBackground(
    QPainter *painter, const QStyleOptionViewItem &option, bool selected, int row) const
{
    if (selected) {
        painter->fillRect(option.rect, QColor(228, 251, 208));
    } else if (row % 2 == 1) {
        QColor stripe = option.palette.color(QPalette::Active, QPalette::Highlight);
        stripe.setAlpha(20);
        painter->fillRect(option.rect, stripe);
    } else {
        painter->fillRect(option.rect, Qt::white);
    }
}

void CitationStyleDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto style
        = index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    const bool hasUpdate = style.installedListMarker == 1 && style.needsDownload;
    const bool selected = style.status == CslStyles::SelectedStatus;
    painter->save();
    paintBackground(painter, option, selected, index.row());

    const QRect rect = option.rect;
    QString label;
    QColor labelColor;
    if (selected) {
        label = tr("Selected");
        labelColor = QColor(149, 197, 104);
        painter->setPen(labelColor);
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (index.row() != 0)
            painter->drawLine(rect.topLeft(), rect.topRight());
    } else if (hasUpdate) {
        label = tr("Update Available");
        labelColor = QColor(53, 115, 221);
    } else if (style.status == CslStyles::InstalledStatus && style.visible) {
        label = tr("Installed");
        labelColor = QColor(162, 172, 186);
    }

    QFont labelFont;
    labelFont.setPointSize(9);
    painter->setFont(labelFont);
    painter->setPen(labelColor);
    painter->drawText(QRect(rect.left(), rect.top(), rect.right() - rect.left() - 9, rect.height()),
        Qt::AlignRight | Qt::AlignVCenter, label);
    const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(label);

    QFont nameFont;
    nameFont.setPointSize(10);
    painter->setFont(nameFont);
    painter->setPen(Qt::black);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::WordWrap);
    painter->drawText(QRectF(10, rect.top(), rect.right() - 29 - labelWidth, rect.height()),
        style.title, textOption);
    painter->restore();
}

QWidget *CitationStyleDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_editingIndex = index;
    Q_EMIT const_cast<CitationStyleDelegate *>(this)->sizeHintChanged(index);
    auto *editor = new EditDelegateWidget(parent); // the view owns its editors
    m_editor = editor;
    editor->setGeometry(option.rect);
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor textColor = highlightedText(option).color();
    QPalette palette = editor->palette();
    palette.setColor(QPalette::All, QPalette::Text, textColor);
    palette.setColor(QPalette::All, QPalette::WindowText, textColor);
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
    palette.setColor(QPalette::All, editor->backgroundRole(), highlight);
    editor->setPalette(palette);
    editor->setSemiHighlightTextColor(semiHighlightColor(highlight, textColor));
    editor->installEventFilter(const_cast<CitationStyleDelegate *>(this));
    connect(editor, &EditDelegateWidget::closeEditWidget, this,
        &CitationStyleDelegate::closeEditWidget);
    return editor;
}

void CitationStyleDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *row = qobject_cast<EditDelegateWidget *>(editor);
    if (!row)
        return;
    const auto style
        = index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    row->setName(style.title);
    row->setAuthors(style.authors);
    row->setUpdated(style.updated);
    row->setModelIndex(index);
}

void CitationStyleDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    editor->setGeometry(option.rect);
    const int height = editor->sizeHint().height();
    editor->setMinimumSize(option.rect.width(), height);
    if (height != m_editorHeight) {
        m_editorHeight = height;
        Q_EMIT const_cast<CitationStyleDelegate *>(this)->sizeHintChanged(index);
    }
}

void CitationStyleDelegate::saveData(
    EditDelegateWidget *editor, QAbstractItemModel *model, const QModelIndex &index)
{
    if (!editor || !model || !index.isValid())
        return;
    auto style = index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    if (editor->action() == EditDelegateWidget::UseThisStyleAction) {
        style.status = CslStyles::SelectedStatus;
        style.installAndSelect = true;
    }
    model->setData(index, QVariant::fromValue(style), CslStyles::StyleInformationRole);
}

void CitationStyleDelegate::closeEditWidget()
{
    if (!m_view || !m_view->model())
        return;
    const QModelIndex index = m_editingIndex;
    // The editor may go while the record is written back (a model reset closes it).
    const QPointer<EditDelegateWidget> editor = m_editor;
    saveData(editor, m_view->model(), index);
    m_editingIndex = QPersistentModelIndex();
    // Closed here, the editor is only deleted later: a second close must not find it.
    m_editor = nullptr;
    if (editor)
        m_view->closeEditor(editor, QAbstractItemDelegate::NoHint);
    Q_EMIT sizeHintChanged(index);
}

void CitationStyleDelegate::editorClosed(QWidget *, QAbstractItemDelegate::EndEditHint)
{
    m_editor = nullptr;
    m_editingIndex = QPersistentModelIndex();
}

bool CitationStyleDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            closeEditWidget();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return StyledItemDelegate::eventFilter(object, event);
    }
    if (m_editor)
        return false;
    return StyledItemDelegate::eventFilter(object, event);
}
