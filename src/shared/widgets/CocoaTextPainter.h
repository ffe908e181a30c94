#pragma once

#include <QFont>

class QPainter;
class QRect;
class QString;

// Draws one text in a chosen font, optionally with the light emboss shadow of the macOS look
// under it, in the painter's pen colour.
class CocoaTextPainter
{
public:
    void setFont(const QFont &font) { m_font = font; }
    QFont font() const { return m_font; }
    void setEmbossShadow(bool emboss) { m_embossShadow = emboss; }
    bool embossShadow() const { return m_embossShadow; }

    void drawText(QPainter *painter, const QRect &rect, int alignment, const QString &text) const;

private:
    QFont m_font;
    bool m_embossShadow = false;
};
