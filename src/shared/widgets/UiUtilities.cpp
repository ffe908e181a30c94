/*
 * Tears down layouts, answers questions about keys and the display, and prepares rich text for
 * labels. For a page read from a file, getLabelHtmlFromResource() loads the HTML and hands it to
 * makeLabelStyledHtml(), which adds the style sheet and the class from platformClass().
 */
#include "UiUtilities.h"

#include <QApplication>

#include <quillery/FileSystemUtils.h>
#include <shared/Platform.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

void UiUtilities::deleteLayoutAndContents(QLayout *layout)
{
    if (!layout)
        return;
    // takeAt() hands over the item and closes the gap, so index 0 is taken again until the layout
    // is empty.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *nested = item->layout()) {
            // The item is the nested layout itself.
            deleteLayoutAndContents(nested);
            // The recursive call has already deleted it; going on to the deletes below would free
            // it twice.
            continue;
        }
        // A layout item does not own its widget, so both are deleted. For a spacer, widget() is
        // null and the first delete does nothing.
        delete item->widget();
        delete item;
    }
    delete layout;
}

bool UiUtilities::canShowDialogs()
{
    // The cast also fails for a plain QCoreApplication or none at all, so the platform name is
    // asked for only in a widget application.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool UiUtilities::isDeletionKeyEvent(QKeyEvent *event)
{
    if (!event)
        return false;
    if (Platform::operatingSystem() == Platform::Mac)
        return event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    return event->key() == Qt::Key_Delete;
}

void UiUtilities::centerChildWidget(QWidget *parent, QWidget *child)
{
    if (!parent || !child)
        return;
    const QPoint centre = parent->rect().center();
    // In a parent of 400 by 300 the centre is (199, 149), so a child of 100 by 50 goes to (149,
    // 124).
    child->move(centre.x() - child->width() / 2, centre.y() - child->height() / 2);
}

void UiUtilities::setQLabelRichTextWithStyledLinks(
    QLabel *label, const QString &html, bool colourLinks, bool noUnderline)
{
    if (!label)
        return;
    if (!html.contains(u"<a href"_s)) {
        label->setText(html);
        return;
    }
    QString css;
    if (colourLinks) {
        const QColor colour = label->palette().color(QPalette::WindowText);
        css += u"color: rgb(%1,%2,%3); "_s.arg(colour.red())
                   .arg(colour.green())
                   .arg(colour.blue());
    }
    if (noUnderline)
        css += u"text-decoration: none; "_s;
    // The parts are joined rather than filled in with arg(), so percent signs in the HTML stay as
    // they are.
    if (css.isEmpty())
        label->setText(html);
    else
        label->setText(u"<style>a:link {"_s + css + u"}</style>"_s + html);
}

static QString platformClass()
{
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        return u"os-win"_s;
    case Platform::Mac:
        return u"os-mac"_s;
    case Platform::Linux:
        return u"os-linux"_s;
    default:
        return u"os-unknown"_s;
    }
}

QString UiUtilities::makeLabelStyledHtml(
    const QString &html, const QString &cssFile, bool fullDocument)
{
    const QString css = cssFile.isEmpty() ? QString() : FileSystemUtils::readTextFile(cssFile);
    QString result = fullDocument
        ? u"<html><head><style>"_s + css + u"</style></head><body>"_s + html + u"</body></html>"_s
        : u"<style>"_s + css + u"</style>"_s + html;
    // Replacing after the parts are joined makes the marker work inside the style sheet too.
    return result.replace(u"<!-- $OS$ -->"_s, platformClass());
}

QString UiUtilities::getLabelHtmlFromResource(
    const QString &htmlFile, const QString &cssFile, bool fullDocument)
{
    const QString html = FileSystemUtils::readTextFile(htmlFile);
    // Without HTML the result is empty, not a style sheet wrapped around nothing.
    if (html.isEmpty())
        return QString();
    return makeLabelStyledHtml(html, cssFile, fullDocument);
}
