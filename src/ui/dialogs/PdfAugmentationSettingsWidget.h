#pragma once

#include <pdfnet/writer/PdfAugmenterSettingsTO.h>

#include <QWidget>

class QCheckBox;

// What an annotated copy of a PDF holds, as two choices: the article's own pages with the
// annotations drawn on them, and the appended pages listing the notes. Used by the export and the
// print dialogs.
class PdfAugmentationSettingsWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit PdfAugmentationSettingsWidget(QWidget *parent = nullptr);

    // Shows the article content and note pages flags; the others follow from them.
    void setSettings(const PdfAugmenter::PdfAugmenterSettingsTO &settings);
    PdfAugmenter::PdfAugmenterSettingsTO getSettings() const;
    // At least one of the two is chosen: an empty copy cannot be asked for.
    bool isStateOk() const;
    // stickyNotes: how many sticky notes the file has; without any, no note pages are offered.
    void updateNotesCheckBox(int stickyNotes);
    // Whether the PDF permits modification; the article content is offered only then.
    void setEnableSaveContent(bool enabled);

public Q_SLOTS:
    void onConfigurationChanged();

Q_SIGNALS:
    // ok: whether at least one of the two is chosen.
    void configurationChanged(bool ok);

private:
    QCheckBox *m_articleContent;
    QCheckBox *m_notes;
};
