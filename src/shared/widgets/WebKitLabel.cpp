/*
 * Shows HTML in an inner QLabel that fills the frame, and passes on its link signals. Changes meet
 * in setText(): it keeps the raw HTML, sets the inner label's palette and font, and gives it the
 * result of styledHtml(). The height follows from the width, so new text and new widths both ask
 * the layout to look at the size hint again. The live editor feeds its content back through
 * setText().
 */
#include "WebKitLabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WebKitLabel::WebKitLabel(QWidget *parent)
    : QFrame(parent)
    , m_content(new QLabel(this))
{
    setObjectName(u"webKitLabel"_s);
    m_content->setObjectName(u"webKitLabelContent"_s);
    m_content->setTextFormat(Qt::RichText);
    m_content->setWordWrap(true);
    // With this on, QLabel would open links itself instead of emitting linkActivated().
    m_content->setOpenExternalLinks(false);
    m_content->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse events over the text go to the inner label first, so the double click has to be caught
    // there.
    m_content->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    connect(m_content, &QLabel::linkActivated, this, &WebKitLabel::linkActivated);
    connect(m_content, &QLabel::linkHovered, this, &WebKitLabel::linkHovered);
}

WebKitLabel::WebKitLabel(const QString &html, bool adoptWidgetStyle, QWidget *parent)
    : WebKitLabel(parent)
{
    // This must be set before setText(), which reads it to choose the styling.
    m_adoptWidgetStyle = adoptWidgetStyle;
    setText(html);
}

void WebKitLabel::setAdoptWidgetStyle(bool set)
{
    m_adoptWidgetStyle = set;
}

QString WebKitLabel::styledHtml() const
{
    if (!m_adoptWidgetStyle)
        return m_html;
    // One arg() call with all the values replaces them in a single pass, so a %1 within the HTML
    // itself is left alone.
    const QFont widgetFont = font();
    return u"<div style=\"color:%1; font-family:'%2'; font-size:%3pt\">%4</div>"_s.arg(
        palette().color(QPalette::Text).name(), widgetFont.family().toHtmlEscaped(),
        QString::number(widgetFont.pointSizeF()), m_html);
}

void WebKitLabel::setText(const QString &text)
{
    // The text is kept without the wrapper, so text() returns what was set and setting it again
    // does not nest one div in another.
    m_html = text;
    if (m_adoptWidgetStyle) {
        // A default palette and font set nothing explicitly, so those of the surrounding widget
        // pass through.
        m_content->setPalette(QPalette());
        m_content->setFont(QFont());
    } else {
        // Unstyled text looks as on a plain page, whatever the widget around says. Roles and
        // font attributes set one by one count as explicit, so the parent's do not pass through.
        const QPalette page = QGuiApplication::palette();
        QPalette own;
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text,
                 QPalette::Link, QPalette::LinkVisited, QPalette::Window, QPalette::Base })
            own.setBrush(role, page.brush(role));
        m_content->setPalette(own);
        const QFont pageFont = QGuiApplication::font();
        QFont font;
        font.setFamilies(pageFont.families());
        font.setPointSizeF(pageFont.pointSizeF());
        font.setWeight(pageFont.weight());
        font.setItalic(pageFont.italic());
        m_content->setFont(font);
    }
    m_content->setText(styledHtml());
    updateGeometry();
}

QSize WebKitLabel::sizeHint() const
{
    // Before the first resize, width() is only a preset value and says nothing about the space the
    // label will get.
    if (!testAttribute(Qt::WA_Resized))
        return QFrame::sizeHint();
    return QSize(width(), heightForWidth(width()));
}

void WebKitLabel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The hint depends on the width alone. Leaving out height changes keeps the height that
    // results from a new hint from asking for yet another layout.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

QSize WebKitLabel::minimumSizeHint() const
{
    return QSize(-1, -1);
}

QPoint WebKitLabel::mapToPagePos(const QPoint &point) const
{
    // With the inner label at (2, 2), the point (10, 5) becomes (8, 3).
    return point - m_content->geometry().topLeft();
}

bool WebKitLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier)) {
        showLiveEditor();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void WebKitLabel::showLiveEditor()
{
    if (!m_liveEditor) {
        m_liveEditor = new QTextEdit(this);
        m_liveEditor->setObjectName(u"labelTextEditor"_s);
        m_liveEditor->setWindowTitle(tr("Label Text Editor"));
        // The tool flag makes the editor a window of its own, although this label stays its parent
        // and deletes it.
        m_liveEditor->setWindowFlags(Qt::Tool);
        m_liveEditor->resize(800, 600);
        m_liveEditor->setAcceptRichText(false);
        connect(m_liveEditor, &QTextEdit::textChanged, this, &WebKitLabel::updateFromLiveEditor);
    }
    // Filling the editor emits textChanged(), so opening it already runs updateFromLiveEditor().
    // That ends there, because setText() does not write to the editor.
    m_liveEditor->setPlainText(m_html);
    m_liveEditor->show();
}

void WebKitLabel::updateFromLiveEditor()
{
    if (m_liveEditor)
        setText(m_liveEditor->toPlainText());
}
