#pragma once

namespace PdfAugmenter {

// What an annotated copy holds. Without the article content the copy is the note pages alone and
// the flags that mark pages have no effect.
struct PdfAugmenterSettingsTO
{
    PdfAugmenterSettingsTO() { setDefaultOptions(); }

    void setDefaultOptions()
    {
        addNoteLinks = true;
        addHighlights = true;
        addGhostNotes = true;
        includeArticleContent = true;
        addNoteContentPages = true;
        addNoteAnnotations = false;
    }

    // Margin references of the notes; ghost notes are drawn only with these.
    bool addNoteLinks;
    bool addHighlights;
    bool addGhostNotes;
    bool includeArticleContent;
    bool addNoteContentPages;
    // One sticky-note annotation per note.
    bool addNoteAnnotations;
};

} // namespace PdfAugmenter
