#include "SpeechBubble.h"

using namespace Qt::StringLiterals;

SpeechBubble::SpeechBubble(QObject *parent)
    : QObject(parent)
{
}

SpeechBubble::SpeechBubble(const QString &id, const QString &targetWidget, const QString &title,
    const QString &content, const QString &leftButtonText, const QString &rightButtonText,
    Arrow arrow, int arrowOffset, const QSize &size, QObject *parent)
    : QObject(parent)
    , id(id)
    , size(size)
    , targetWidget(targetWidget)
    , title(title)
    , content(content)
    , leftButtonText(leftButtonText)
    , rightButtonText(rightButtonText)
    , arrow(arrow)
    , arrowOffset(arrowOffset)
{
}

SpeechBubblesScenario::SpeechBubblesScenario(const QString &id, const QString &title)
    : m_id(id)
    , m_title(title)
{
}

SpeechBubblesScenario::~SpeechBubblesScenario()
{
    for (SpeechBubble *bubble : std::as_const(m_bubbles)) {
        if (bubble && !bubble->parent())
            delete bubble;
    }
}

bool SpeechBubblesScenario::bubbleExists(const QString &name) const
{
    for (const SpeechBubble *bubble : m_bubbles) {
        if (bubble->id == name)
            return true;
    }
    return false;
}

QString SpeechBubblesScenario::statusToString(int status)
{
    switch (status) {
    case New:
        return u"New"_s;
    case Completed:
        return u"Completed"_s;
    case Skipped:
        return u"Skipped"_s;
    default:
        return u"Invalid"_s;
    }
}

int SpeechBubblesScenario::statusFromString(const QString &text)
{
    if (text == "Completed"_L1)
        return Completed;
    if (text == "Skipped"_L1)
        return Skipped;
    if (text == "New"_L1)
        return New;
    return -1;
}
