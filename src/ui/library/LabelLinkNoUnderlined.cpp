/*
 * Switches between the text wrapped in a style without underlines and the raw text, toggled by
 * each linkHovered signal.
 */
#include "LabelLinkNoUnderlined.h"

using namespace Qt::StringLiterals;

LabelLinkNoUnderlined::LabelLinkNoUnderlined(QWidget *parent)
    : QLabel(parent)
{
    setMouseTracking(true);
    connect(this, &QLabel::linkHovered, this, &LabelLinkNoUnderlined::underlineLinks);
}

void LabelLinkNoUnderlined::setText(const QString &text)
{
    m_rawText = text;
    QLabel::setText(u"<html><head><style type=text/css>a:link {text-decoration:none;}</style>"
                    "</head><body>%1</body></html>"_s.arg(text));
}

void LabelLinkNoUnderlined::underlineLinks()
{
    if (m_underlined) {
        setText(m_rawText);
        unsetCursor();
    } else {
        QLabel::setText(m_rawText);
        setCursor(Qt::PointingHandCursor);
    }
    m_underlined = !m_underlined;
}

void LabelLinkNoUnderlined::leaveEvent(QEvent *event)
{
    // Leaving while underlined restores the plain look, so the next hover toggles from the right
    // state.
    if (m_underlined)
        underlineLinks();
    QLabel::leaveEvent(event);
}
