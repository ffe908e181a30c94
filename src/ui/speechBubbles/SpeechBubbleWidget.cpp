#include "SpeechBubbleWidget.h"

#include "BubbleShadowEffect.h"

#include <shared/Platform.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

int arrowLengthPixels()
{
    return int(std::lround(SpeechBubbleWidget::m_arrowLength));
}

// Point sizes of the small (body, counter) and title fonts.
QPair<int, int> fontSizes()
{
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        return { 8, 10 };
    case Platform::Mac:
        return { 10, 12 };
    default:
        return { 9, 10 };
    }
}

void setTextColour(QWidget *widget, const QColor &colour, const QColor &disabled)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text }) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    for (QPalette::ColorRole role : { QPalette::Base, QPalette::Window })
        palette.setColor(role, Qt::transparent);
    widget->setPalette(palette);
}

} // namespace

SpeechBubbleButton::SpeechBubbleButton(QWidget *parent)
    : QPushButton(parent)
{
    QFont font = QApplication::font();
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        font.setPointSize(8);
        setStyleSheet(u"padding: 3px 7px"_s);
        break;
    case Platform::Mac:
        font.setPointSize(10);
        setStyleSheet(u"padding: 3px 7px;"_s);
        break;
    default:
        font.setPointSize(9);
        setStyleSheet(u"padding: 0px 7px;"_s);
        break;
    }
    setFont(font);
}

void SpeechBubbleButton::setType(Type type)
{
    m_type = type;
    update();
}

void SpeechBubbleButton::paintEvent(QPaintEvent *event)
{
    if (m_type != Next && m_type != Close) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF rect(0.5, 0.5, width() - 1.5, height() - 1.5);
    const QColor border(0, 0, 0, 153);
    QBrush fill;
    QColor text;
    const bool pressed = isDown();
    if (m_type == Next) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        if (pressed) {
            gradient.setColorAt(0, QColor(153, 153, 153));
            gradient.setColorAt(0.49, QColor(147, 147, 147));
            gradient.setColorAt(0.5, QColor(118, 118, 118));
            gradient.setColorAt(1.0, QColor(143, 143, 143));
        } else {
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(0.49, QColor(245, 245, 245));
            gradient.setColorAt(0.5, QColor(236, 236, 236));
            gradient.setColorAt(1.0, QColor(238, 238, 238));
        }
        fill = QBrush(gradient);
        text = QColor(34, 34, 34);
    } else {
        fill = QBrush(QColor(0, 0, 0, 153));
        text = pressed ? QColor(153, 153, 153) : QColor(Qt::white);
    }
    QPainterPath path;
    path.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(border);
    painter.drawPath(path);
    painter.setPen(text);
    painter.drawText(rect, Qt::AlignCenter, this->text());
    event->accept();
}

WidgetFollower::WidgetFollower(QWidget *parent)
    : QObject(parent)
{
}

bool WidgetFollower::eventFilter(QObject *watched, QEvent *event)
{
    auto *bubble = qobject_cast<SpeechBubbleWidget *>(parent());
    if (bubble) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            bubble->targetGeometryChanged();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            bubble->targetVisibilityChanged();
            break;
        case QEvent::ParentChange:
            bubble->targetParentChanged();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

SpeechBubbleWidget::SpeechBubbleWidget(QWidget *parent)
    : QWidget(parent)
    , m_targetRectangle()
{
    buildForm();
    m_follower = new WidgetFollower(this);
    auto *shadow = new BubbleShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setColor(QColor(0, 0, 0, 107));
    shadow->setOffset(4, 4);
    setGraphicsEffect(shadow);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_ui_leftButton, &QPushButton::clicked, this, &SpeechBubbleWidget::elementClicked);
    connect(m_ui_rightButton, &QPushButton::clicked, this, &SpeechBubbleWidget::elementClicked);
    connect(m_ui_titleText, &QLineEdit::textChanged, this, &SpeechBubbleWidget::textChanged);
    connect(m_ui_contentBrowser, &QTextBrowser::textChanged, this, [this] { textChanged(); });
    hide();
}

SpeechBubbleWidget::SpeechBubbleWidget(SpeechBubble *bubble, QWidget *parent)
    : SpeechBubbleWidget(parent)
{
    setSpeechBubble(bubble, QString());
}

void SpeechBubbleWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(u"SpeechBubbleWidget"_s);
    setWindowTitle(tr("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(296, 293);
    const auto [smallSize, titleSize] = fontSizes();
    QFont smallFont = QApplication::font();
    smallFont.setPointSize(smallSize);
    QFont titleFont = QApplication::font();
    titleFont.setPointSize(titleSize);
    titleFont.setWeight(QFont::Bold);

    m_ui_contentWidget = new QWidget(this);
    m_ui_contentWidget->setObjectName(u"m_ui_contentWidget"_s);
    auto *horizontalLayout = new QHBoxLayout(m_ui_contentWidget);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(10, 10, 10, 10);
    auto *mainLayout = new QGridLayout();
    mainLayout->setSpacing(0);
    horizontalLayout->addLayout(mainLayout);

    auto *headerLayout = new QHBoxLayout();
    headerLayout->setSpacing(0);
    m_ui_titleText = new QLineEdit(m_ui_contentWidget);
    m_ui_titleText->setObjectName(u"m_ui_titleText"_s);
    m_ui_titleText->setReadOnly(true);
    m_ui_titleText->setFrame(false);
    m_ui_titleText->setFont(titleFont);
    m_ui_titleText->setStyleSheet(
        u"margin:-1px; background: transparent; margin-bottom: 3px;"_s);
    setTextColour(m_ui_titleText, QColor(135, 221, 255), QColor(135, 221, 255));
    QPalette titlePalette = m_ui_titleText->palette();
    titlePalette.setColor(QPalette::Highlight, QColor(117, 130, 146));
    m_ui_titleText->setPalette(titlePalette);
    m_ui_titleText->setText(tr("text"));
    headerLayout->addWidget(m_ui_titleText);
    m_ui_progressLabel = new QLabel(m_ui_contentWidget);
    m_ui_progressLabel->setObjectName(u"m_ui_progressLabel"_s);
    m_ui_progressLabel->setFont(smallFont);
    m_ui_progressLabel->setStyleSheet(u"margin:-1px; margin-bottom: 3px; background: transparent;"_s);
    setTextColour(m_ui_progressLabel, QColor(200, 200, 200), QColor(159, 159, 159));
    m_ui_progressLabel->setText(tr("TextLabel"));
    headerLayout->addWidget(m_ui_progressLabel);
    mainLayout->addLayout(headerLayout, 0, 0);

    m_ui_contentBrowser = new QTextBrowser(m_ui_contentWidget);
    m_ui_contentBrowser->setObjectName(u"m_ui_contentBrowser"_s);
    m_ui_contentBrowser->setReadOnly(true);
    m_ui_contentBrowser->setFrameShape(QFrame::NoFrame);
    m_ui_contentBrowser->setLineWidth(0);
    m_ui_contentBrowser->setLineWrapMode(QTextEdit::WidgetWidth);
    m_ui_contentBrowser->setAcceptRichText(false);
    m_ui_contentBrowser->setAcceptDrops(false);
    m_ui_contentBrowser->setAutoFillBackground(false);
    m_ui_contentBrowser->viewport()->setAutoFillBackground(false);
    m_ui_contentBrowser->setStyleSheet(u"padding: -3px; background: transparent;"_s);
    m_ui_contentBrowser->setFont(smallFont);
    setTextColour(m_ui_contentBrowser, Qt::white, Qt::white);
    mainLayout->addWidget(m_ui_contentBrowser, 1, 0);

    auto *buttonsLayout = new QHBoxLayout();
    buttonsLayout->setSpacing(0);
    m_ui_leftButton = new SpeechBubbleButton(m_ui_contentWidget);
    m_ui_leftButton->setObjectName(u"m_ui_leftButton"_s);
    m_ui_leftButton->setText(tr("PushButton"));
    m_ui_leftButton->setType(SpeechBubbleButton::Next);
    buttonsLayout->addWidget(m_ui_leftButton);
    buttonsLayout->addItem(new QSpacerItem(40, 4, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui_rightButton = new SpeechBubbleButton(m_ui_contentWidget);
    m_ui_rightButton->setObjectName(u"m_ui_rightButton"_s);
    m_ui_rightButton->setText(tr("PushButton"));
    m_ui_rightButton->setType(SpeechBubbleButton::Close);
    buttonsLayout->addWidget(m_ui_rightButton);
    mainLayout->addLayout(buttonsLayout, 2, 0);
}

void SpeechBubbleWidget::setSpeechBubble(SpeechBubble *bubble, const QString &progressText)
{
    hide();
    if (!bubble) {
        setTargetWidget(nullptr, QRect());
        return;
    }
    m_bubble = bubble;
    setTargetWidgetName(bubble->targetWidget);
    m_ui_titleText->setText(bubble->title);
    m_ui_progressLabel->setText(progressText);
    m_ui_contentBrowser->setHtml(bubble->content);
    m_ui_leftButton->setText(bubble->leftButtonText);
    m_ui_leftButton->setVisible(!bubble->leftButtonText.isEmpty());
    m_ui_rightButton->setText(bubble->rightButtonText);
    m_ui_rightButton->setVisible(!bubble->rightButtonText.isEmpty());
    updateArrow();
    m_ui_contentWidget->resize(bubble->size);
}

void SpeechBubbleWidget::setTargetWidgetName(const QString &name)
{
    if (!m_bubble)
        return;
    m_bubble->targetWidget = name;
    QWidget *window = parentWidget();
    const QStringList parts = name.split(u':');
    QWidget *found = nullptr;
    // Items of a native menu bar never exist here: such a name points at nothing, so the
    // bubble stays hidden rather than showing beside the previous step's target.
    if (window && name.startsWith("macAction:"_L1)) {
        found = nullptr;
    } else if (window && name.startsWith("action:"_L1)) {
        const QString actionName = parts.value(1);
        const QList<QWidget *> widgets = window->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (isOwnPart(widget))
                continue;
            const char *className = widget->metaObject()->className();
            if (qstrcmp(className, "QToolBar") == 0 || qstrcmp(className, "QMenu") == 0)
                continue;
            const QList<QAction *> actions = widget->actions();
            for (const QAction *action : actions) {
                if (action->objectName() == actionName) {
                    found = widget;
                    break;
                }
            }
            if (found)
                break;
        }
    } else if (window) {
        const QList<QWidget *> named = window->findChildren<QWidget *>(name);
        const auto other = std::find_if(
            named.cbegin(), named.cend(), [this](QWidget *widget) { return !isOwnPart(widget); });
        found = other != named.cend() ? *other : nullptr;
    }
    setTargetWidget(found, QRect());
}

bool SpeechBubbleWidget::isOwnPart(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void SpeechBubbleWidget::setTargetWidget(QWidget *target, const QRect &rectangle)
{
    if (m_target) {
        disconnect(m_target, nullptr, m_ui_leftButton, nullptr);
        disconnect(m_target, &QObject::destroyed, this, nullptr);
    }
    unwatchTarget();
    // Placed beside a part of itself, the bubble would move that part away and follow it
    // without end.
    if (isOwnPart(target))
        target = nullptr;
    m_target = target;
    m_targetRectangle = rectangle;
    if (!target) {
        hide();
        return;
    }
    if (m_bubble && m_bubble->targetSignal == "clicked()"_L1
        && target->metaObject()->indexOfSignal("clicked()") >= 0) {
        connect(target, SIGNAL(clicked()), m_ui_leftButton, SLOT(click()));
    }
    // A destroyed target takes the bubble off the screen.
    connect(target, &QObject::destroyed, this, [this] {
        m_target = nullptr;
        hide();
    });
    watchTarget();
    updateGeometry();
    updateVisibility();
}

void SpeechBubbleWidget::watchTarget()
{
    // The target and each widget around it up to the bubble's own parent: a splitter or layout
    // that moves a container moves the target on the screen without a move event of its own.
    for (QWidget *widget = m_target; widget && widget != parentWidget();
         widget = widget->parentWidget()) {
        widget->installEventFilter(m_follower);
        m_watched.append(widget);
    }
}

void SpeechBubbleWidget::unwatchTarget()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(m_follower);
    }
    m_watched.clear();
}

void SpeechBubbleWidget::targetParentChanged()
{
    unwatchTarget();
    watchTarget();
    targetGeometryChanged();
}

bool SpeechBubbleWidget::isTargetVisible() const
{
    return m_target && m_target->isVisible() && m_target->width() >= 1 && m_target->height() >= 1;
}

void SpeechBubbleWidget::updateVisibility()
{
    if (!m_target || !m_bubble) {
        hide();
        return;
    }
    const bool wanted = isTargetVisible();
    if (wanted == isVisible())
        return;
    if (wanted) {
        updateGeometry();
        show();
        raise();
    } else {
        hide();
    }
}

void SpeechBubbleWidget::updateGeometry()
{
    if (!m_target || !m_bubble)
        return;
    QRect rect = m_targetRectangle;
    if (!rect.isValid())
        rect = QRect(0, 0, m_target->width(), m_target->height());
    const QPoint corner = m_target->mapToGlobal(rect.topLeft());
    const QPoint anchor(corner.x() + m_bubble->staticOffset.x() + rect.width() * m_bubble->dynamicOffset.x() / 100,
        corner.y() + m_bubble->staticOffset.y() + rect.height() * m_bubble->dynamicOffset.y() / 100);
    const QPoint local = parentWidget() ? parentWidget()->mapFromGlobal(anchor) : anchor;
    move(local - m_widgetToArrowEnd);
}

void SpeechBubbleWidget::updateArrow()
{
    if (!m_bubble)
        return;
    const int w = m_bubble->size.width();
    const int h = m_bubble->size.height();
    const int p = m_bubble->arrowOffset;
    const int a = arrowLengthPixels();
    m_contentTopMargin = m_contentLeftMargin = m_contentTopOffset = m_contentLeftOffset = 0;
    m_widgetToArrowEnd = QPoint(0, 0);
    QSize widgetSize(w, h);
    switch (m_bubble->arrow) {
    case SpeechBubble::TopArrow:
        m_contentTopMargin = a;
        m_contentTopOffset = a;
        m_widgetToArrowEnd = QPoint(w * p / 100, 0);
        widgetSize = QSize(w, h + a);
        break;
    case SpeechBubble::BottomArrow:
        m_contentTopMargin = a;
        m_widgetToArrowEnd = QPoint(w * p / 100, h + a);
        widgetSize = QSize(w, h + a);
        break;
    case SpeechBubble::LeftArrow:
        m_contentLeftMargin = a;
        m_contentLeftOffset = a;
        m_widgetToArrowEnd = QPoint(0, h * p / 100);
        widgetSize = QSize(w + a, h);
        break;
    case SpeechBubble::RightArrow:
        m_contentLeftMargin = a;
        m_widgetToArrowEnd = QPoint(w + a, h * p / 100);
        widgetSize = QSize(w + a, h);
        break;
    default:
        m_widgetToArrowEnd = QPoint(w / 2, h / 2);
        break;
    }
    resize(widgetSize);
    m_ui_contentWidget->move(m_contentLeftOffset, m_contentTopOffset);
    updateGeometry();
    updateVisibility();
}

void SpeechBubbleWidget::targetGeometryChanged()
{
    updateGeometry();
    updateVisibility();
}

void SpeechBubbleWidget::targetVisibilityChanged()
{
    updateVisibility();
}

QString SpeechBubbleWidget::titleText() const
{
    return m_ui_titleText->text();
}

QString SpeechBubbleWidget::progressText() const
{
    return m_ui_progressLabel->text();
}

QString SpeechBubbleWidget::contentText() const
{
    return m_ui_contentBrowser->document()->toHtml();
}

void SpeechBubbleWidget::setEditing(bool on)
{
    m_editing = on;
    m_ui_contentBrowser->setReadOnly(!on);
    m_ui_titleText->setReadOnly(!on);
    if (on) {
        m_lastDragPosition = QPoint(-1, -1);
    } else if (m_bubble) {
        m_bubble->content = m_ui_contentBrowser->document()->toHtml();
        m_bubble->title = m_ui_titleText->text();
        m_bubble->leftButtonText = m_ui_leftButton->text();
        m_bubble->rightButtonText = m_ui_rightButton->text();
    }
    update();
}

void SpeechBubbleWidget::setStaticOffset(const QPoint &offset)
{
    if (!m_bubble)
        return;
    if (m_bubble->staticOffset != offset)
        m_modified = true;
    m_bubble->staticOffset = offset;
    updateGeometry();
    updateVisibility();
}

void SpeechBubbleWidget::setDynamicOffset(const QPoint &offset)
{
    if (!m_bubble)
        return;
    if (m_bubble->dynamicOffset != offset)
        m_modified = true;
    m_bubble->dynamicOffset = offset;
    updateGeometry();
    updateVisibility();
}

void SpeechBubbleWidget::setArrowOffset(int offset)
{
    if (!m_bubble)
        return;
    if (m_bubble->arrowOffset != offset)
        m_modified = true;
    m_bubble->arrowOffset = offset;
    updateArrow();
}

void SpeechBubbleWidget::setArrow(SpeechBubble::Arrow arrow)
{
    if (!m_bubble)
        return;
    m_bubble->arrow = arrow;
    updateArrow();
}

void SpeechBubbleWidget::updateSize(int width, int height)
{
    if (!m_bubble)
        return;
    const QSize size(width, height);
    if (m_bubble->size != size)
        m_modified = true;
    m_bubble->size = size;
    m_ui_contentWidget->resize(size);
    resize(width + m_contentLeftMargin, height + m_contentTopMargin);
}

void SpeechBubbleWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    setEditing(!m_editing);
}

void SpeechBubbleWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_editing || !m_bubble) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint position = event->globalPosition().toPoint();
    if (m_lastDragPosition.x() != -1 && m_lastDragPosition.y() != -1) {
        const QPoint delta = position - m_lastDragPosition;
        const Qt::MouseButtons buttons = event->buttons();
        if (buttons == Qt::LeftButton) {
            updateSize(m_bubble->size.width() + delta.x(), m_bubble->size.height() + delta.y());
            update();
        } else if (buttons == Qt::RightButton) {
            setStaticOffset(m_bubble->staticOffset + delta);
        } else if (buttons == Qt::MiddleButton) {
            const bool horizontal = m_bubble->arrow == SpeechBubble::TopArrow
                || m_bubble->arrow == SpeechBubble::BottomArrow;
            setArrowOffset(m_bubble->arrowOffset - (horizontal ? delta.x() : delta.y()));
            update();
        }
    }
    m_lastDragPosition = position;
}

void SpeechBubbleWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_editing && m_bubble) {
        const int key = event->key();
        const QPoint dynamicOffset = m_bubble->dynamicOffset;
        const QPoint staticOffset = m_bubble->staticOffset;
        if (key >= Qt::Key_1 && key <= Qt::Key_9) {
            const int cell = key - Qt::Key_1;
            setDynamicOffset(QPoint((cell % 3) * 50, (cell / 3) * 50));
        } else {
            switch (key) {
            case Qt::Key_A:
                setDynamicOffset(dynamicOffset + QPoint(-1, 0));
                break;
            case Qt::Key_D:
                setDynamicOffset(dynamicOffset + QPoint(1, 0));
                break;
            case Qt::Key_W:
                setDynamicOffset(dynamicOffset + QPoint(0, -1));
                break;
            case Qt::Key_S:
                setDynamicOffset(dynamicOffset + QPoint(0, 1));
                break;
            case Qt::Key_Left:
                setStaticOffset(staticOffset + QPoint(-1, 0));
                break;
            case Qt::Key_Right:
                setStaticOffset(staticOffset + QPoint(1, 0));
                break;
            case Qt::Key_Up:
                setStaticOffset(staticOffset + QPoint(0, -1));
                break;
            case Qt::Key_Down:
                setStaticOffset(staticOffset + QPoint(0, 1));
                break;
            case Qt::Key_Home:
                setStaticOffset(QPoint(0, 0));
                break;
            case Qt::Key_I:
                setArrow(SpeechBubble::TopArrow);
                break;
            case Qt::Key_K:
                setArrow(SpeechBubble::BottomArrow);
                break;
            case Qt::Key_J:
                setArrow(SpeechBubble::LeftArrow);
                break;
            case Qt::Key_L:
                setArrow(SpeechBubble::RightArrow);
                break;
            case Qt::Key_Space:
                setArrow(SpeechBubble::NoArrow);
                break;
            case Qt::Key_Escape:
                setEditing(false);
                event->accept();
                return;
            default:
                break;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void SpeechBubbleWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // A bubble that follows its target is painted in every frame the target moves, while its
    // body changes only with its size, arrow and editing state. Painted anew, the body's fills of
    // a hundred rows and more wait on the painter's helper threads, which a busy machine runs
    // late; kept in an image, it is drawn in one copy on this thread.
    const qreal ratio = devicePixelRatioF();
    const BodyState state { size(), m_ui_contentWidget->size(), m_contentLeftOffset,
        m_contentTopOffset, m_bubble ? m_bubble->arrowOffset : 50,
        m_bubble ? int(m_bubble->arrow) : int(SpeechBubble::NoArrow), m_editing, m_modified,
        ratio };
    if (m_body.isNull() || state != m_bodyState) {
        m_body = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_body.setDevicePixelRatio(ratio);
        m_body.fill(Qt::transparent);
        QPainter bodyPainter(&m_body);
        paintBody(bodyPainter);
        m_bodyState = state;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_body);
}

void SpeechBubbleWidget::paintBody(QPainter &painter) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_editing) {
        painter.fillRect(rect(), m_modified ? QColor(255, 51, 51, 200) : QColor(51, 255, 51, 200));
    }
    const QColor body(51, 51, 51, 216);
    painter.setBrush(body);
    const int p = m_bubble ? m_bubble->arrowOffset : 50;
    const SpeechBubble::Arrow arrow = m_bubble ? m_bubble->arrow : SpeechBubble::NoArrow;
    const qreal L = m_contentLeftOffset + 0.5;
    const qreal T = m_contentTopOffset + 0.5;
    const qreal W = m_ui_contentWidget->width() - 1;
    const qreal H = m_ui_contentWidget->height() - 1;
    const qreal R = L + W;
    const qreal B = T + H;
    const qreal r = m_cornerRadius;
    const qreal b = m_arrowBase;
    const qreal ax = W * p / 100 - b / 2;
    const qreal ay = H * p / 100 - b / 2;

    QPainterPath path;
    path.moveTo(R, T + r);
    path.arcTo(QRectF(R - 2 * r, T, 2 * r, 2 * r), 0, 90);
    if (arrow == SpeechBubble::TopArrow) {
        path.lineTo(L + ax + b, T);
        path.lineTo(L + ax + b / 2, 0);
        path.lineTo(L + ax, T);
    }
    path.lineTo(L + r, T);
    path.arcTo(QRectF(L, T, 2 * r, 2 * r), 90, 90);
    if (arrow == SpeechBubble::LeftArrow) {
        path.lineTo(L, T + ay);
        path.lineTo(0, T + ay + b / 2);
        path.lineTo(L, T + ay + b);
    }
    path.lineTo(L, B - r);
    path.arcTo(QRectF(L, B - 2 * r, 2 * r, 2 * r), 180, 90);
    if (arrow == SpeechBubble::BottomArrow) {
        path.lineTo(L + ax, B);
        path.lineTo(L + ax + b / 2, height());
        path.lineTo(L + ax + b, B);
    }
    path.lineTo(R - r, B);
    path.arcTo(QRectF(R - 2 * r, B - 2 * r, 2 * r, 2 * r), 270, 90);
    if (arrow == SpeechBubble::RightArrow) {
        path.lineTo(R, T + ay + b);
        path.lineTo(width(), T + ay + b / 2);
        path.lineTo(R, T + ay);
    }
    path.lineTo(R, T + r);
    path.closeSubpath();
    painter.fillPath(path, body);
    painter.setPen(QPen(QColor(255, 255, 255, 216), 1));
    painter.drawPath(path);
}

void SpeechBubbleWidget::elementClicked()
{
    if (!m_editing)
        return;
    auto *button = qobject_cast<SpeechBubbleButton *>(sender());
    if (!button)
        return;
    const QString title = button == m_ui_leftButton ? tr("Left button") : tr("Right button");
    const QString answer = QInputDialog::getText(nullptr, title,
        tr("Enter the new value for the text"), QLineEdit::Normal, button->text());
    if (answer != button->text())
        m_modified = true;
    button->setText(answer);
}

void SpeechBubbleWidget::textChanged(const QString &text)
{
    Q_UNUSED(text)
    if (m_editing)
        m_modified = true;
}
