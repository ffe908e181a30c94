#pragma once

#include <QString>

class QKeyEvent;
class QLabel;
class QLayout;
class QWidget;

// Helpers for layouts, keys and rich-text labels. Stateless; GUI thread.
class UiUtilities
{
public:
    // Deletes the layout's widgets and nested layouts, then the layout itself.
    static void deleteLayoutAndContents(QLayout *layout);
    // Delete, and on macOS also Backspace.
    static bool isDeletionKeyEvent(QKeyEvent *event);
    // Whether a dialog can reach a user: a widget application on a real display, not the
    // offscreen or minimal platforms that tests and headless runs use.
    static bool canShowDialogs();
    // Uses only the parent's size, not its position.
    static void centerChildWidget(QWidget *parent, QWidget *child);
    // Links take the label's own text colour and/or lose their underline; a text without links
    // is set unchanged.
    static void setQLabelRichTextWithStyledLinks(
        QLabel *label, const QString &html, bool colourLinks, bool noUnderline);
    // Wraps the HTML with the style sheet read from cssFile (none for an empty name), as a whole
    // page or a fragment, and puts the platform's class ("os-linux", "os-mac", "os-win",
    // "os-unknown") wherever the page holds the marker "<!-- $OS$ -->".
    static QString makeLabelStyledHtml(
        const QString &html, const QString &cssFile, bool fullDocument);
    // Empty when the HTML file cannot be read or is empty.
    static QString getLabelHtmlFromResource(
        const QString &htmlFile, const QString &cssFile, bool fullDocument);
};
