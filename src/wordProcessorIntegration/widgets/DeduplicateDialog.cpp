/*
 * Shows pairs of documents as a two-column table and hands back the replacements chosen in it. The
 * dialog keeps no choices of its own: the model is built from the pairs, the delegate receives
 * that same model, and the result is read from it afterwards. Setup runs in a fixed order, from
 * model to delegate to open editors to row heights, because each step relies on the one before.
 */
#include "DeduplicateDialog.h"

#include "DuplicateDocumentDelegate.h"
#include "DuplicateDocumentModel.h"

#include <shared/widgets/StretchHeaderView.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DeduplicateDialog::DeduplicateDialog(const QList<DuplicateDocumentPair> &pairs,
    const QString &informationText, const QString &importedColumnHeader,
    const QString &existingColumnHeader, QWidget *parent)
    : QDialog(parent)
    , m_model(std::make_unique<DuplicateDocumentModel>(
          pairs, importedColumnHeader, existingColumnHeader))
{
    setObjectName(u"DeduplicateDialogClass"_s);
    resize(700, 405);
    setWindowTitle(tr("Duplicate Documents"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setSpacing(9);
    m_informationLabel = new QLabel(informationText, this);
    m_informationLabel->setObjectName(u"informationLabel"_s);
    m_informationLabel->setWordWrap(true);
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(u"tableView"_s);
    m_tableView->verticalHeader()->hide();
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_informationLabel);
    layout->addWidget(m_tableView);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_tableView->setModel(m_model.get());
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    auto *header = new Quillery::StretchHeaderView(Qt::Horizontal, this);
    header->setMinimumHeight(25);
    m_tableView->setHorizontalHeader(header);
    header->setMainAbstractItemView(m_tableView);
    header->setDynamicResize(true);
    header->show();

    // Must be installed before the loop below, since the view asks its current delegate to create
    // each persistent editor.
    m_delegate = new DuplicateDocumentDelegate(m_model.get(), this);
    m_tableView->setItemDelegate(m_delegate);
    // Persistent editors keep the cells' widgets visible without a click. A pair may lack a
    // document on one side, and that cell then gets no editor.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->document(row, DuplicateDocumentModel::IMPORTED_COLUMN))
            m_tableView->openPersistentEditor(
                m_model->index(row, DuplicateDocumentModel::IMPORTED_COLUMN));
        if (m_model->document(row, DuplicateDocumentModel::EXISTING_COLUMN))
            m_tableView->openPersistentEditor(
                m_model->index(row, DuplicateDocumentModel::EXISTING_COLUMN));
    }
    m_tableView->setAlternatingRowColors(true);
    // Comes last because the view includes the size hints of open editors when it computes row
    // heights; run earlier, the rows would be sized without them.
    m_tableView->resizeRowsToContents();
}

// The view lets go of the model and its editors before the model goes.
DeduplicateDialog::~DeduplicateDialog()
{
    m_tableView->setModel(nullptr);
}

QHash<Document::Pointer, Document::Pointer>
DeduplicateDialog::importedDocumentToDeduplicatedDocument() const
{
    return m_model->citedDocumentToDeduplicatedDocument();
}
