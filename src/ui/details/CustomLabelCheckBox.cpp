#include "CustomLabelCheckBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>

CustomLabelCheckBox::CustomLabelCheckBox(QWidget *labelWidget, QWidget *parent)
    : QAbstractButton(parent)
    , m_checkBox(new QCheckBox(this))
    , m_labelWidget(labelWidget)
{
    setCheckable(true);
    m_checkBoxFocusPolicy = m_checkBox->focusPolicy();
    // The keyboard goes to the inner box, which shows it has it: this button draws nothing, and
    // as a Tab stop of its own it took the focus out of sight for one press.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_checkBox);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_checkBox);
    if (labelWidget) {
        layout->addWidget(labelWidget);
        labelWidget->installEventFilter(this);
    }
    connect(m_checkBox, &QCheckBox::clicked, this, &QAbstractButton::click);
    connect(this, &QAbstractButton::toggled, m_checkBox, &QCheckBox::setChecked);
}

void CustomLabelCheckBox::setCheckable(bool checkable)
{
    QAbstractButton::setCheckable(checkable);
    m_checkBox->setCheckable(checkable);
}

void CustomLabelCheckBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The inner box would toggle itself before asking the outer button.
    m_checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    m_checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : m_checkBoxFocusPolicy);
}

void CustomLabelCheckBox::nextCheckState()
{
    if (!m_readOnly)
        QAbstractButton::nextCheckState();
}

QSize CustomLabelCheckBox::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

bool CustomLabelCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_labelWidget && !m_readOnly
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The box's own centre, so that the box takes the click as its own.
        const QPointF centre = QRectF(m_checkBox->rect()).center();
        QMouseEvent copy(mouse->type(), centre, m_checkBox->mapToGlobal(centre), mouse->button(),
            mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(m_checkBox, &copy);
    }
    return QAbstractButton::eventFilter(watched, event);
}

void CustomLabelCheckBox::paintEvent(QPaintEvent *) { }
