/*
 * Shows native menus and message prompts and fills the clipboard, taking and returning plain
 * numbers, strings and lists. The constructor publishes the object's enum keys as properties, so
 * callers can pass values by name. Menus and prompts block in a nested event loop during which the
 * parent widget may be destroyed, so both methods watch what they created through a QPointer.
 */
#include "JSNativeUi.h"

#include <shared/widgets/MessageDialog.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMetaEnum>
#include <QWidget>

void mapEnumsToProperties(QObject *object)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    // Counting from 0 rather than from enumeratorOffset() takes in the enums of base classes too.
    for (int e = 0; e < meta->enumeratorCount(); ++e) {
        const QMetaEnum enumeration = meta->enumerator(e);
        for (int k = 0; k < enumeration.keyCount(); ++k) {
            // A property the class declares under that name already answers it.
            if (meta->indexOfProperty(enumeration.key(k)) < 0)
                object->setProperty(enumeration.key(k), enumeration.value(k));
        }
    }
}

JSNativeUi::JSNativeUi(QWidget *widget, QObject *parent)
    : QObject(parent)
    , m_widget(widget)
{
    // During construction metaObject() is that of this class, so enums of a derived class would
    // not be mapped here.
    mapEnumsToProperties(this);
}

int JSNativeUi::showMenu(int x, int y, const QStringList &items, int checkedItemIndex)
{
    if (items.isEmpty())
        return -1;
    auto *menu = new QMenu(m_widget);
    QList<QAction *> actions;
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = menu->addAction(items.at(i));
        // Only the marked item becomes checkable; an index that matches no item, such as -1, marks
        // none.
        if (i == checkedItemIndex) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        actions.append(action);
    }
    const QPoint at = m_widget ? m_widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    const QPointer<QMenu> alive(menu);
    QAction *chosen = menu->exec(at);
    // If the widget went while the menu was open, the menu went with it as its child and must not
    // be touched.
    if (alive)
        menu->deleteLater();
    return chosen ? int(actions.indexOf(chosen)) : -1;
}

int JSNativeUi::showMenu(int x, int y, const QStringList &items)
{
    return showMenu(x, y, items, -1);
}

int JSNativeUi::showPrompt(int type, const QString &title, const QString &text,
    const QString &informativeText, const QVariantList &buttons, int defaultButton)
{
    int buttonSet = 0;
    // The flags are joined into one set; an entry that is no number adds 0, and a set that stays 0
    // falls back to OK.
    for (const QVariant &button : buttons)
        buttonSet |= button.toInt();
    if (buttonSet == 0)
        buttonSet = OkButton;
    const QMessageBox::Icon icon = type == QuestionMessage ? QMessageBox::Question
        : type == WarningMessage                           ? QMessageBox::Warning
                                                           : QMessageBox::Information;
    // On the heap: the widget may go, and take its children, while the prompt waits.
    auto *dialog = new MessageDialog(icon, title, text, QMessageBox::StandardButtons(buttonSet),
        m_widget, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    const QPointer<MessageDialog> alive(dialog);
    const int answer = MessageDialog::execMessageDialog(dialog, informativeText,
        QMessageBox::StandardButton(defaultButton == 0 ? int(NoButton) : defaultButton));
    // The dialog was destroyed with its parent, so its answer is dropped and there is nothing left
    // to delete.
    if (!alive)
        return QMessageBox::NoButton;
    delete dialog;
    return answer;
}

void JSNativeUi::copyToClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
