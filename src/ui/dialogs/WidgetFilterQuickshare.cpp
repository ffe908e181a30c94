/*
 * Keeps a table from pane kind to pane and button; a change of the shown pane goes through
 * setVisibleWidget(), which checks the matching button, shows the matching pane and hides the
 * whole switcher for NoWidget. Clicks arrive through buttonActivated(), the stored choice through
 * loadSettings(), and the destructor writes the choice back. Register panes and buttons before
 * either runs, since registering does not apply the current choice to them.
 */
#include "WidgetFilterQuickshare.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QMetaEnum>
#include <QPushButton>
#include <QVBoxLayout>

WidgetFilterQuickshare::WidgetFilterQuickshare(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

WidgetFilterQuickshare::~WidgetFilterQuickshare()
{
    saveSettings();
}

void WidgetFilterQuickshare::setWidget(VisibleWidget which, QWidget *widget)
{
    m_entries[which].widget = widget;
    if (widget)
        layout()->addWidget(widget);
}

void WidgetFilterQuickshare::setButton(VisibleWidget which, QPushButton *button)
{
    m_entries[which].button = button;
}

QWidget *WidgetFilterQuickshare::widget(VisibleWidget which) const
{
    // An unregistered kind gives null: value() returns a default entry and, unlike operator[],
    // adds none.
    return m_entries.value(which).widget;
}

void WidgetFilterQuickshare::setVisibleWidget(VisibleWidget which)
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const bool active = it.key() == which;
        if (it->button)
            it->button->setChecked(active);
        if (it->widget)
            it->widget->setVisible(active);
    }
    m_visible = which;
    updateVisibility();
}

void WidgetFilterQuickshare::updateVisibility()
{
    setVisible(m_visible != NoWidget);
}

QSize WidgetFilterQuickshare::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    for (const WidgetButton &entry : m_entries) {
        // Hidden panes are asked directly, as a layout leaves them out. Panes of 200x150 and
        // 180x300 give at least 200x300.
        if (entry.widget)
            hint = hint.expandedTo(entry.widget->sizeHint());
    }
    return hint;
}

void WidgetFilterQuickshare::buttonActivated(QPushButton *button)
{
    VisibleWidget target = NoWidget;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        // A null button must not match an entry without a button. With no match the target stays
        // NoWidget, which collapses the switcher.
        if (button && it->button == button) {
            target = it.key();
            break;
        }
    }
    setVisibleWidget(target == m_visible ? NoWidget : target);
}

void WidgetFilterQuickshare::loadSettings()
{
    auto *settings = Settings::global();
    if (!settings->value(Settings::Feature_QuicksharePane).toBool()) {
        setVisibleWidget(FilterWidget);
        return;
    }
    const QString stored = settings->value(Settings::View_filterQuickshareMode).toString();
    const QMetaEnum names = QMetaEnum::fromType<VisibleWidget>();
    // Stays when the stored name is empty or matches no enumerator.
    VisibleWidget which = QuickshareWidget;
    for (int i = 0; i < names.keyCount(); ++i) {
        if (stored.compare(QLatin1String(names.key(i)), Qt::CaseInsensitive) == 0) {
            which = VisibleWidget(names.value(i));
            break;
        }
    }
    setVisibleWidget(which);
}

void WidgetFilterQuickshare::saveSettings() const
{
    // The enumerator's name is stored, so renaming one makes loadSettings() miss choices saved
    // under the old name.
    Settings::global()->setValue(Settings::View_filterQuickshareMode,
        QString::fromLatin1(QMetaEnum::fromType<VisibleWidget>().valueToKey(m_visible)));
}
