#include "NoteEditor.h"

#include <shared/Locations.h>
#include <shared/widgets/SavedPainterState.h>

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTimeZone>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Where the writing area lies when the background image is missing, as a share of the note.
const QRectF fallbackInnerRect(12.0 / 264, 10.0 / 240, 240.0 / 264, 218.0 / 240);

} // namespace

void Ui_NoteEditor::setupUi(QWidget *noteEditor)
{
    if (noteEditor->objectName().isEmpty())
        noteEditor->setObjectName(u"NoteEditor"_s);
    noteEditor->resize(264, 240);
    verticalLayout = new QVBoxLayout(noteEditor);
    verticalLayout->setObjectName(u"verticalLayout"_s);
    authorLabel = new QLabel(noteEditor);
    authorLabel->setObjectName(u"authorLabel"_s);
    // Authors come from the service and other members: shown as written, never as markup.
    authorLabel->setTextFormat(Qt::PlainText);
    QFont bold = authorLabel->font();
    bold.setWeight(QFont::Bold);
    authorLabel->setFont(bold);
    verticalLayout->addWidget(authorLabel);
    mtimeLabel = new QLabel(noteEditor);
    mtimeLabel->setObjectName(u"mtimeLabel"_s);
    verticalLayout->addWidget(mtimeLabel);
    note = new QPlainTextEdit(noteEditor);
    note->setObjectName(u"note"_s);
    note->setFrameShape(QFrame::NoFrame);
    QPalette palette = note->palette();
    palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Inactive, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(255, 255, 255));
    note->setPalette(palette);
    verticalLayout->addWidget(note);
    retranslateUi(noteEditor);
}

void Ui_NoteEditor::retranslateUi(QWidget *noteEditor)
{
    noteEditor->setWindowTitle(QCoreApplication::translate("NoteEditor", "NoteEditor"));
    authorLabel->setText(QCoreApplication::translate("NoteEditor", "Author"));
    mtimeLabel->setText(QCoreApplication::translate("NoteEditor", "01/02/03, 12:34"));
}

NoteEditor::NoteEditor(Buttons buttons, bool movable, QWidget *parent)
    : QWidget(parent)
    , m_contentChangeTime(QDateTime::currentDateTimeUtc())
    , m_buttons(buttons)
    , m_movable(movable)
{
    ui.setupUi(this);
    connect(ui.note, &QPlainTextEdit::textChanged, this, &NoteEditor::contentChanged);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    const QIcon closeIcon = style()->standardIcon(QStyle::SP_TitleBarCloseButton);
    const QList<QSize> sizes = closeIcon.availableSizes();
    m_closePixmap = closeIcon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusProxy(ui.note);
    setFocusPolicy(Qt::StrongFocus);
    ui.authorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.note->viewport()->setAutoFillBackground(false);
    m_renderer = new QSvgRenderer(Locations::findReadOnlyDataFile(u"note-background.svgz"_s), this);
}

NoteEditor::~NoteEditor() = default;

QString NoteEditor::note() const
{
    return ui.note->toPlainText();
}

void NoteEditor::setNote(const QString &text)
{
    // The text shown already is left alone (no change signals), but it is what is stored now:
    // closing the editor without an edit must not save the note again.
    m_lastNote = text;
    if (text == ui.note->toPlainText())
        return;
    ui.note->setPlainText(text);
}

QString NoteEditor::author() const
{
    return ui.authorLabel->text();
}

void NoteEditor::setAuthor(const QString &author)
{
    ui.authorLabel->setText(author);
}

void NoteEditor::setAuthorColor(const QColor &color)
{
    m_authorColor = color;
    update();
}

void NoteEditor::setModifiedTime(const QDateTime &time)
{
    m_modifiedTime = time;
    ui.mtimeLabel->setText(QLocale().toString(time.toLocalTime(), QLocale::ShortFormat));
}

void NoteEditor::setLinkText(const QString &text)
{
    m_linkText = text;
    if (text.isEmpty())
        m_linkRect = QRect();
    update();
}

void NoteEditor::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

void NoteEditor::setButtons(Buttons buttons)
{
    m_buttons = buttons;
    update();
}

bool NoteEditor::isReadOnly() const
{
    return ui.note->isReadOnly();
}

void NoteEditor::setReadOnly(bool readOnly)
{
    ui.note->setReadOnly(readOnly);
}

void NoteEditor::contentChanged()
{
    m_contentChangeTime = QDateTime::currentDateTimeUtc();
    const QString text = ui.note->toPlainText();
    Q_EMIT textChanged(text, ui.note->textCursor().position());
    Q_EMIT textChanged(text, m_uuid);
}

void NoteEditor::save()
{
    if (isReadOnly())
        return;
    const QString text = ui.note->toPlainText();
    // An emptied note is always reported: its owner deletes the annotation's text.
    if (text != m_lastNote || text.isEmpty())
        Q_EMIT edited(text, m_uuid);
}

bool NoteEditor::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    if (isReadOnly()) {
        // The author's name is another user's own text: a tool tip would read a tag in it as
        // markup and show something else.
        QString text = tr("Only %1 can edit this note").arg(author());
        if (Qt::mightBeRichText(text))
            text = Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
        QToolTip::showText(help->globalPos(), text, this);
    } else if (m_authorDotRect.contains(help->pos()))
        QToolTip::showText(help->globalPos(), tr("This is your note"), this);
    else
        QToolTip::hideText();
    return true;
}

void NoteEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void NoteEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_movable && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragging) {
            m_dragging = true;
            m_translucentBeforeDrag = m_translucent;
            if (m_translucent)
                setTranslucent(false);
        }
        const QPoint cursor = parentWidget()
            ? parentWidget()->mapFromGlobal(event->globalPosition().toPoint())
            : event->globalPosition().toPoint();
        move(cursor - m_pressPosition);
        return;
    }
    setCursor(m_linkRect.contains(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                 : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void NoteEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint release = event->position().toPoint();
        if (m_dragging) {
            m_dragging = false;
            m_backgroundChanged = true;
            setTranslucent(m_translucentBeforeDrag);
        }
        const QPoint press = m_pressPosition;
        m_pressPosition = QPoint();
        if (m_closeRect.contains(press) && m_closeRect.contains(release)) {
            close();
            return;
        }
        if (m_linkRect.contains(press) && m_linkRect.contains(release))
            Q_EMIT linkClicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    QWidget::keyPressEvent(event);
}

void NoteEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_buttons & CloseButton)
        ui.note->setFocus();
    m_backgroundChanged = true;
}

void NoteEditor::closeEvent(QCloseEvent *event)
{
    save();
    QWidget::closeEvent(event);
}

void NoteEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QRectF inner;
    if (m_renderer->isValid() && m_renderer->elementExists(u"yellow-notes"_s)
        && m_renderer->elementExists(u"yellow-inner-rect"_s)) {
        const QRectF outer = m_renderer->transformForElement(u"yellow-notes"_s)
                                 .mapRect(m_renderer->boundsOnElement(u"yellow-notes"_s));
        inner = m_renderer->transformForElement(u"yellow-inner-rect"_s)
                    .mapRect(m_renderer->boundsOnElement(u"yellow-inner-rect"_s));
        QTransform toWidget;
        toWidget.scale(width() / outer.width(), height() / outer.height());
        toWidget.translate(-outer.left(), -outer.top());
        m_textRect = toWidget.mapRect(inner);
    } else {
        m_textRect = QRectF(fallbackInnerRect.x() * width(), fallbackInnerRect.y() * height(),
            fallbackInnerRect.width() * width(), fallbackInnerRect.height() * height());
    }
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int right = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int bottom = style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    layout()->setContentsMargins(int(left + m_textRect.x()), int(top + m_textRect.y()),
        int(right + (width() - (m_textRect.x() + m_textRect.width()))),
        int(bottom + (height() - (m_textRect.y() + m_textRect.height()))));
    m_backgroundChanged = true;
}

void NoteEditor::renderBackground(QPainter *painter, const QSize &size)
{
    if (m_renderer->isValid()) {
        m_renderer->render(painter, QRectF(QPointF(0, 0), size));
        return;
    }
    painter->setPen(QColor(0xd9, 0xc5, 0x5a));
    painter->setBrush(QColor(0xff, 0xf3, 0xa8));
    painter->drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
}

void NoteEditor::rebuildTranslucentBackground()
{
    QImage grabbed;
    if (parentWidget()) {
        hide();
        grabbed = parentWidget()->grab(geometry()).toImage();
        show();
    }
    m_backgroundChanged = false;

    QImage blurred(size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::white);
    QImage source = grabbed.isNull() ? blurred : grabbed;
    static const QPoint offsets[] = { { 0, -1 }, { -1, 0 }, { 0, 0 }, { 1, 0 }, { 0, 1 } };
    for (int pass = 0; pass < 5; ++pass) {
        QPainter painter(&blurred);
        painter.setOpacity(0.2);
        for (const QPoint &offset : offsets)
            painter.drawImage(offset, source);
        painter.end();
        source = blurred;
    }

    QImage note(size(), QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::transparent);
    {
        QPainter painter(&note);
        renderBackground(&painter, size());
    }
    QPixmap frosted(size());
    frosted.fill(Qt::transparent);
    {
        QPainter painter(&frosted);
        painter.setClipRect(m_textRect);
        painter.drawImage(0, 0, blurred);
    }
    m_translucentBackground = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_translucentBackground.fill(Qt::transparent);
    QPainter painter(&m_translucentBackground);
    painter.drawPixmap(0, 0, frosted);
    painter.setOpacity(0.9);
    painter.drawImage(0, 0, note);
}

void NoteEditor::paintEvent(QPaintEvent *event)
{
    if (m_translucent && m_backgroundChanged)
        rebuildTranslucentBackground();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (m_translucent)
        painter.drawImage(0, 0, m_translucentBackground);
    else
        renderBackground(&painter, size());

    // The right end of the free space along the top: the link stands left of the close button.
    int right = int(m_textRect.x() + m_textRect.width());
    if (m_buttons & CloseButton) {
        m_closeRect = QRect(QPoint(right - 3 - m_closePixmap.width(), int(m_textRect.y() + 3)),
            m_closePixmap.size() / m_closePixmap.devicePixelRatio());
        painter.drawPixmap(m_closeRect.topLeft(), m_closePixmap);
        right = m_closeRect.left();
    } else {
        m_closeRect = QRect();
    }

    if (m_authorColor.isValid()) {
        const qreal diameter = QFontMetricsF(ui.authorLabel->font()).ascent();
        const QRectF dot(ui.authorLabel->x() + ui.authorLabel->sizeHint().width() + 0.5
                + style()->pixelMetric(QStyle::PM_LayoutRightMargin),
            ui.authorLabel->y() + 0.5, diameter, diameter);
        SavedPainterState saved(&painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(m_authorColor);
        painter.drawEllipse(dot);
        m_authorDotRect = dot.toAlignedRect();
    } else {
        m_authorDotRect = QRect();
    }

    if (!m_linkText.isEmpty()) {
        QFont font = this->font();
        font.setWeight(QFont::Normal);
        font.setUnderline(true);
        const QRectF bounds = QFontMetricsF(font).boundingRect(m_linkText);
        const QRectF link(right - 3.5 - (bounds.width() + 3.5), m_textRect.y() + 3.5,
            bounds.width() + 3.5, bounds.height());
        SavedPainterState saved(&painter);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::Link));
        painter.drawText(link, Qt::AlignLeft | Qt::AlignVCenter, m_linkText);
        m_linkRect = link.toAlignedRect();
    }
}
