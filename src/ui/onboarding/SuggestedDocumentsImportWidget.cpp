#include "SuggestedDocumentsImportWidget.h"

#include <QLabel>

// Placeholder until the wizard's document list lands.

SuggestedDocumentsImportWidget::SuggestedDocumentsImportWidget(QWidget *parent)
    : QWidget(parent)
{
}

SuggestedDocumentsImportWidget::~SuggestedDocumentsImportWidget() = default;

void SuggestedDocumentsImportWidget::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
    m_chosen.clear();
}

void SuggestedDocumentsImportWidget::setTopNDocumentsToImport(int n)
{
    m_chosen.clear();
    for (int row = 0; row < n; ++row)
        m_chosen.append(row);
}

void SuggestedDocumentsImportWidget::setAllSelected(bool selected)
{
    setTopNDocumentsToImport(selected ? int(m_documents.size()) : 0);
}

QList<int> SuggestedDocumentsImportWidget::documentsToImportIndexes() const
{
    return m_chosen;
}

QList<int> SuggestedDocumentsImportWidget::selectionHistory() const
{
    return {};
}

void SuggestedDocumentsImportWidget::markAsImported() { }

bool SuggestedDocumentsImportWidget::hasDocuments() const
{
    return !m_documents.isEmpty();
}

void SuggestedDocumentsImportWidget::setTextFromResource(const QString &, const QString &) { }

void SuggestedDocumentsImportWidget::setProfileUrl(const QString &) { }

void SuggestedDocumentsImportWidget::setMessage(const QString &) { }

QLabel *SuggestedDocumentsImportWidget::messageLabel() const
{
    return nullptr;
}

void SuggestedDocumentsImportWidget::enableSearchLine(const QString &) { }

bool SuggestedDocumentsImportWidget::isSearchLineEnabled() const
{
    return false;
}

void SuggestedDocumentsImportWidget::focusSearchLine() { }

void SuggestedDocumentsImportWidget::setSearchLineQuery(const QString &) { }

void SuggestedDocumentsImportWidget::changeCentralWidget(CentralWidgetContent) { }

void SuggestedDocumentsImportWidget::hideCentralWidget() { }
