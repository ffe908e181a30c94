#include "PdfAugmentationSettingsWidget.h"

#include <shared/CountedText.h>

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PdfAugmentationSettingsWidget::PdfAugmentationSettingsWidget(QWidget *parent)
    : QWidget(parent)
    , m_articleContent(new QCheckBox(tr("Article content"), this))
    , m_notes(new QCheckBox(tr("Notes"), this))
{
    setObjectName(u"PdfAugmentationSettingsWidget"_s);
    m_articleContent->setObjectName(u"articleContentCheckBox"_s);
    m_notes->setObjectName(u"notesCheckBox"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_articleContent);
    layout->addWidget(m_notes);
    layout->addStretch();
    connect(m_articleContent, &QCheckBox::clicked, this,
        &PdfAugmentationSettingsWidget::onConfigurationChanged);
    connect(
        m_notes, &QCheckBox::clicked, this, &PdfAugmentationSettingsWidget::onConfigurationChanged);
}

void PdfAugmentationSettingsWidget::setSettings(
    const PdfAugmenter::PdfAugmenterSettingsTO &settings)
{
    m_notes->setChecked(settings.addNoteContentPages);
    m_articleContent->setChecked(settings.includeArticleContent);
}

PdfAugmenter::PdfAugmenterSettingsTO PdfAugmentationSettingsWidget::getSettings() const
{
    PdfAugmenter::PdfAugmenterSettingsTO settings;
    const bool notes = m_notes->isChecked();
    const bool article = m_articleContent->isChecked();
    settings.addNoteContentPages = notes;
    settings.includeArticleContent = article;
    // Note markers only point somewhere when the note pages are there to point to.
    settings.addNoteLinks = article && notes;
    settings.addHighlights = article;
    settings.addGhostNotes = article && notes;
    settings.addNoteAnnotations = article;
    return settings;
}

bool PdfAugmentationSettingsWidget::isStateOk() const
{
    return m_articleContent->isChecked() || m_notes->isChecked();
}

void PdfAugmentationSettingsWidget::updateNotesCheckBox(int stickyNotes)
{
    if (stickyNotes > 0) {
        m_notes->setEnabled(true);
        const char *source = QT_TR_NOOP("Notes (this article has %n note(s))");
        m_notes->setText(countedText(tr(source, nullptr, stickyNotes), source, stickyNotes));
    } else {
        m_notes->setEnabled(false);
        m_notes->setChecked(false);
        m_notes->setText(tr("Notes (this article has no notes)"));
    }
}

void PdfAugmentationSettingsWidget::setEnableSaveContent(bool enabled)
{
    m_articleContent->setEnabled(enabled);
    m_articleContent->setChecked(enabled);
    m_articleContent->setToolTip(enabled
            ? QString()
            : tr("Annotations cannot be embedded in this document because the author has "
                 "disallowed modification of this file."));
}

void PdfAugmentationSettingsWidget::onConfigurationChanged()
{
    Q_EMIT configurationChanged(isStateOk());
}
