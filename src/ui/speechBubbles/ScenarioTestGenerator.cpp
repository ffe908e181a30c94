/*
 * Plays a scenario bubble by bubble and writes an HTML page that describes each one beside its
 * screenshot, with its actions and conditions put into sentences. start() opens the page and sets
 * a timer; next() records the current bubble, presses its left button and sets the timer again,
 * until the scenario ends or stops moving and finish() closes the page. These steps share the
 * manager, the output stream and m_running, which admits one run at a time. Free text from the
 * scenario is HTML-escaped on its way into the page.
 */
#include "ScenarioTestGenerator.h"

#include "SpeechBubble.h"
#include "SpeechBubbleWidget.h"
#include "SpeechBubblesManager.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString escaped(const QVariant &value)
{
    return value.toString().toHtmlEscaped();
}

// Turns an action into one list item, or into an empty string for a type without a sentence, so
// that the page then shows nothing for it.
QString actionLine(const SpeechBubble::Action &action)
{
    const QVariantMap &parameters = action.parameters;
    switch (action.type) {
    case SpeechBubble::ShowDocumentView:
        return u"<li>The document view is visible</li>"_s;
    case SpeechBubble::SelectFirstDocument:
        return u"<li>The first document of the documents list is selected</li>"_s;
    case SpeechBubble::ShowHideRightPane:
        // A missing value counts as false here and reads "not visible", unlike the missing flags
        // in conditionLines(), which count as true.
        return u"<li>The document details pane is%1 visible</li>"_s.arg(
            parameters.value(u"value"_s).toBool() ? QString() : u" not"_s);
    case SpeechBubble::SelectFilter:
        return u"<li>The '%1' filter is selected</li>"_s.arg(escaped(parameters.value(u"name"_s)));
    case SpeechBubble::SelectTab: {
        const QString type = parameters.value(u"type"_s).toString();
        // A missing type means the main tab bar. The index is printed as stored, without adding
        // one, and a missing index gives #0.
        if (type.isEmpty() || type == "main"_L1) {
            return u"<li>In the main tab bar, the tab #%1 is selected</li>"_s.arg(
                parameters.value(u"index"_s).toInt());
        }
        if (type == "right"_L1) {
            return u"<li>In the document details pane, the %1 tab is selected</li>"_s.arg(
                escaped(parameters.value(u"name"_s)));
        }
        return QString();
    }
    default:
        return QString();
    }
}

// Works like actionLine(), but a Platform condition may give two items, one or none.
QString conditionLines(const SpeechBubble::Condition &condition)
{
    const QVariantMap &parameters = condition.parameters;
    switch (condition.type) {
    case SpeechBubble::DocumentsCount: {
        // Without parameters the sentence ends in ">= 1". A count that is no number also becomes
        // 1, while a valid 0 stays 0.
        const QString op = parameters.contains(u"operator"_s)
            ? parameters.value(u"operator"_s).toString()
            : u">="_s;
        bool ok = false;
        int count = parameters.value(u"count"_s).toInt(&ok);
        if (!ok)
            count = 1;
        // The operators the tips know read as they are; any other text is the file's own.
        static const QStringList operators
            = { u">="_s, u"<="_s, u"=="_s, u"<"_s, u">"_s, u"!="_s };
        return u"<li>The number of documents in the current documents view is %1 %2</li>"_s.arg(
            operators.contains(op) ? op : op.toHtmlEscaped(), QString::number(count));
    }
    case SpeechBubble::IsFirstRun: {
        // Only a value that is present and false negates the sentence; without one it reads "It is
        // the first run".
        const bool notFirst
            = parameters.contains(u"value"_s) && !parameters.value(u"value"_s).toBool();
        return u"<li>It is%1 the first run of the client</li>"_s.arg(
            notFirst ? u" not"_s : QString());
    }
    case SpeechBubble::Platform: {
        QString lines;
        if (parameters.contains(u"include"_s)) {
            lines += u"<li>The running platform is in %1</li>"_s.arg(
                escaped(parameters.value(u"include"_s)));
        }
        if (parameters.contains(u"exclude"_s)) {
            lines += u"<li>The running platform is NOT in %1</li>"_s.arg(
                escaped(parameters.value(u"exclude"_s)));
        }
        return lines;
    }
    case SpeechBubble::FeatureActive: {
        const bool inactive
            = parameters.contains(u"active"_s) && !parameters.value(u"active"_s).toBool();
        return u"<li>The %1 feature must%2 be active</li>"_s.arg(
            escaped(parameters.value(u"name"_s)), inactive ? u" not"_s : QString());
    }
    default:
        return QString();
    }
}

} // namespace

ScenarioTestGenerator::ScenarioTestGenerator(
    SpeechBubblesManager *manager, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_window(window)
{
}

ScenarioTestGenerator::~ScenarioTestGenerator() = default;

void ScenarioTestGenerator::setManager(SpeechBubblesManager *manager)
{
    m_manager = manager;
}

QString ScenarioTestGenerator::safeFileName(const QString &id)
{
    QString name;
    for (const QChar c : id) {
        // ASCII ranges are used rather than QChar::isLetter(), which also accepts other scripts:
        // "tip 1/é" becomes "tip_1__".
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        name += plain ? c : u'_';
    }
    return name.isEmpty() ? u"scenario"_s : name;
}

void ScenarioTestGenerator::start(SpeechBubblesScenario *scenario)
{
    if (!m_manager || !scenario || m_running)
        return;
    Q_EMIT started();
    m_running = true;
    // The sheet covers the whole scenario, also one resumed in this session at a later bubble.
    scenario->setLastShownStep(0);
    m_manager->selectScenario(scenario);
    m_manager->start();

    // A private folder kept after the generator goes: the sheets are for the author to read.
    if (!m_baseDirectory) {
        m_baseDirectory = std::make_unique<QTemporaryDir>();
        m_baseDirectory->setAutoRemove(false);
    }
    // A further run of the same scenario reuses this folder, and Truncate replaces its page.
    m_outputDirectory = m_baseDirectory->filePath(safeFileName(scenario->id()));
    QDir().mkpath(m_outputDirectory);
    m_outputFile.setFileName(m_outputDirectory + u"/index.html"_s);
    m_outputFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    m_stream.setDevice(&m_outputFile);

    // One arg() call fills in all the texts, so a "%2" inside a title stays as it is; chained
    // calls would replace it.
    m_stream << u"<html><head><title>Test for %1</title><style>body{ background-color: #969ba3; "
                "font-family: arial; color: #333;}div { background-color: #fff;  border: 1px "
                "solid #747981; padding: 5px; margin: 5px; }  h2, h3 { margin: 4px }</style>"
                "</head><body><div class=\"scenario_desc\"><h2>%2 (id: %3)</h2><p "
                "class=\"description\">%4</p></div>"_s.arg(scenario->title().toHtmlEscaped(),
                    scenario->title().toHtmlEscaped(), scenario->id().toHtmlEscaped(),
                    scenario->description().toHtmlEscaped());
    // The delay lets the event loop run, so the bubble can appear and be painted before it is
    // grabbed.
    QTimer::singleShot(m_delay, this, &ScenarioTestGenerator::next);
}

void ScenarioTestGenerator::next()
{
    if (!m_running)
        return;
    if (!m_manager || !m_manager->currentScenario() || !m_manager->currentBubble()) {
        finishWithNote(tr("The scenario shows no bubble here: none of its remaining bubbles "
                          "passes its conditions."));
        return;
    }
    // Both calls must come before the click below, which may move the manager to another bubble or
    // end the scenario.
    takeBubbleScreenshot();
    writeBubbleInstructions();
    const SpeechBubblesScenario *scenario = m_manager->currentScenario();
    const int index = m_manager->currentBubbleIndex();
    m_manager->leftButtonClicked();
    if (!m_manager->currentScenario()) {
        finish();
        return;
    }
    // Without this stop, a bubble that stays in place would be recorded again and again.
    if (m_manager->currentScenario() == scenario && m_manager->currentBubbleIndex() == index) {
        finishWithNote(tr("Pressing the left button of this bubble did not lead further: no "
                          "later bubble passes its conditions, or the bubble is being edited."));
        return;
    }
    QTimer::singleShot(m_delay, this, &ScenarioTestGenerator::next);
}

void ScenarioTestGenerator::finishWithNote(const QString &note)
{
    m_stream << u"<div class=\"note\"><p>%1</p></div>"_s.arg(note.toHtmlEscaped());
    finish();
}

void ScenarioTestGenerator::finish()
{
    m_stream << u"</body></html>"_s;
    // The stream is flushed and detached before its file closes. m_running is cleared before
    // finished() goes out, so a receiver can read the complete page or start the next run.
    m_stream.flush();
    m_stream.setDevice(nullptr);
    m_outputFile.close();
    m_running = false;
    Q_EMIT finished();
}

void ScenarioTestGenerator::takeBubbleScreenshot()
{
    SpeechBubbleWidget *bubble = m_manager->widget();
    if (!bubble || !m_window)
        return;
    // The bubble's corner in window coordinates, which may be negative or beyond the window's
    // edge. With margins of 10, say, a 200 x 100 bubble at (5, 40) gives an area of 220 x 120 from
    // (-5, 30).
    const QPoint topLeft = m_window->mapFromGlobal(bubble->mapToGlobal(QPoint(0, 0)));
    const QRect area(topLeft - QPoint(m_margins, m_margins),
        QSize(bubble->width() + 2 * m_margins, bubble->height() + 2 * m_margins));
    // The window's picture around the bubble, with the bubble (a window of its own) drawn on it.
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        // Only the part within the window can be grabbed. In that example it begins at (0, 30) and
        // is drawn at (5, 0), which keeps window and bubble aligned.
        const QRect inside = area.intersected(m_window->rect());
        if (!inside.isEmpty())
            painter.drawPixmap(inside.topLeft() - area.topLeft(), m_window->grab(inside));
        painter.drawPixmap(QPoint(m_margins, m_margins), bubble->grab());
    }
    // The name must match the image source in writeBubbleInstructions(): index 3 gives
    // bubble_3.png in both.
    picture.save(
        u"%1/bubble_%2.png"_s.arg(m_outputDirectory).arg(m_manager->currentBubbleIndex()), "PNG");
}

void ScenarioTestGenerator::writeBubbleInstructions()
{
    const SpeechBubble *bubble = m_manager->currentBubble();
    const int index = m_manager->currentBubbleIndex();
    m_stream << u"<div class=\"bubble_desc\"><h3>%1 - %2</h3><img src=\"%3\" />"_s.arg(
        bubble->id.toHtmlEscaped(), bubble->title.toHtmlEscaped(), u"./bubble_%1.png"_s.arg(index));
    if (!bubble->actions.isEmpty()) {
        m_stream << u"<h4>State of the client</h4><p>The client should be in the state described "
                    "below</p><ul>"_s;
        for (const SpeechBubble::Action &action : bubble->actions)
            m_stream << actionLine(action);
        m_stream << u"</ul>"_s;
    }
    if (!bubble->conditions.isEmpty()) {
        m_stream << u"<h4>Conditions</h4><p>The bubble is visible only if the following "
                    "conditions are met</p><ul>"_s;
        for (const SpeechBubble::Condition &condition : bubble->conditions)
            m_stream << conditionLines(condition);
        m_stream << u"</ul>"_s;
    }
    m_stream << u"</div>"_s;
}
