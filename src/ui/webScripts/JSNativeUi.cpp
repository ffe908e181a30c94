#include "JSNativeUi.h"

#include <shared/widgets/MessageDialog.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMetaEnum>
#include <QPromise>
#include <QWidget>

#include <memory>

namespace {

// The page's answer to a menu or prompt, given once: when the user answers or, unanswered, when
// the last hold on it goes with the menu or prompt. It reaches the page from the event loop, never
// from inside the destruction of a view that takes the bridge with it.
class PendingAnswer
{
public:
    explicit PendingAnswer(int unanswered)
        : m_promise(std::make_shared<QPromise<int>>())
        , m_unanswered(unanswered)
    {
        m_promise->start();
    }
    ~PendingAnswer() { give(m_unanswered); }
    PendingAnswer(const PendingAnswer &) = delete;
    PendingAnswer &operator=(const PendingAnswer &) = delete;

    QFuture<int> future() const { return m_promise->future(); }
    void give(int value)
    {
        if (!m_promise)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [promise = std::move(m_promise), value] {
                promise->addResult(value);
                promise->finish();
            },
            Qt::QueuedConnection);
    }

private:
    std::shared_ptr<QPromise<int>> m_promise;
    const int m_unanswered;
};

} // namespace

void mapEnumsToProperties(QObject *object)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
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
    mapEnumsToProperties(this);
}

QFuture<int> JSNativeUi::showMenu(int x, int y, const QStringList &items, int checkedItemIndex)
{
    if (items.isEmpty())
        return QtFuture::makeReadyFuture(-1);
    auto answer = std::make_shared<PendingAnswer>(-1);
    auto *menu = new QMenu(m_widget);
    QList<QAction *> actions;
    for (int i = 0; i < items.size(); ++i) {
        QAction *action = menu->addAction(items.at(i));
        if (i == checkedItemIndex) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        actions.append(action);
    }
    // The connections hold the answer: it is given as dismissed when the menu goes unanswered.
    // The menu hides before it reports the chosen item, and goes once control is back in the
    // event loop.
    connect(menu, &QMenu::triggered, menu,
        [answer, actions](QAction *chosen) { answer->give(int(actions.indexOf(chosen))); });
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    const QPoint at = m_widget ? m_widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    menu->popup(at);
    return answer->future();
}

QFuture<int> JSNativeUi::showMenu(int x, int y, const QStringList &items)
{
    return showMenu(x, y, items, -1);
}

QFuture<int> JSNativeUi::showPrompt(int type, const QString &title, const QString &text,
    const QString &informativeText, const QVariantList &buttons, int defaultButton)
{
    int buttonSet = 0;
    for (const QVariant &button : buttons)
        buttonSet |= button.toInt();
    if (buttonSet == 0)
        buttonSet = OkButton;
    const QMessageBox::Icon icon = type == QuestionMessage ? QMessageBox::Question
        : type == WarningMessage                           ? QMessageBox::Warning
                                                           : QMessageBox::Information;
    auto answer = std::make_shared<PendingAnswer>(int(QMessageBox::NoButton));
    auto *dialog = new MessageDialog(icon, title, text, QMessageBox::StandardButtons(buttonSet),
        m_widget, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    MessageDialog::prepareMessageDialog(dialog, informativeText,
        QMessageBox::StandardButton(defaultButton == 0 ? int(NoButton) : defaultButton));
    connect(dialog, &QDialog::finished, dialog, [answer](int result) { answer->give(result); });
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    // Modal, but without an event loop of its own.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return answer->future();
}

void JSNativeUi::copyToClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
