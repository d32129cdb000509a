#include "ui/glow_pulse.h"

#include <QQuickWindow>
#include <algorithm>

namespace zelvan {

namespace {

// A step shown this much before its time looks the same, and spares a second wake-up when a coarse timer
// fires a little early.
constexpr qint64 kEarlyMs = 20;

} // namespace

GlowPulse::GlowPulse(QQuickItem* parent) : QQuickItem(parent) {
    m_timer.setSingleShot(true);
    // Coarse: the system may fold the wake-up into others, and no fine timer resolution is asked for.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GlowPulse::showDueFrames);
}

GlowPulse::~GlowPulse() {
    if (m_window)
        m_window->removeEventFilter(this);
}

void GlowPulse::setPulsing(bool pulsing) {
    if (pulsing == m_pulsing)
        return;
    m_pulsing = pulsing;
    emit pulsingChanged();
    followConditions();
}

void GlowPulse::setPeriod(int milliseconds) {
    setScheduleValue(m_period, std::max(milliseconds, 1));
}

void GlowPulse::setSteps(int steps) {
    setScheduleValue(m_steps, std::max(steps, 1));
}

void GlowPulse::setFaintest(qreal brightness) {
    setScheduleValue(m_faintest, brightness);
}

void GlowPulse::setBrightest(qreal brightness) {
    setScheduleValue(m_brightest, brightness);
}

template <typename Value> void GlowPulse::setScheduleValue(Value& field, Value value) {
    if (field == value)
        return;
    field = value;
    emit scheduleChanged();
    if (m_running)
        start();
}

void GlowPulse::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    else if (change == ItemVisibleHasChanged)
        followConditions();
}

bool GlowPulse::eventFilter(QObject* watched, QEvent* event) {
    // A window is exposed or not before this event reaches it.
    if (watched == m_window && event->type() == QEvent::Expose)
        followConditions();
    return QQuickItem::eventFilter(watched, event);
}

void GlowPulse::watchWindow(QQuickWindow* window) {
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::visibilityChanged, this, &GlowPulse::followConditions);
    }
    followConditions();
}

bool GlowPulse::seen() const {
    return isVisible() && m_window && m_window->isExposed() && m_window->visibility() != QWindow::Hidden &&
           m_window->visibility() != QWindow::Minimized;
}

void GlowPulse::followConditions() {
    const bool run = m_pulsing && seen();
    if (run == m_running)
        return;
    m_running = run;
    if (run) {
        start();
    } else {
        m_timer.stop();
        setBrightness(0);
    }
    emit runningChanged();
}

void GlowPulse::start() {
    m_frames = pulseSchedule(std::chrono::milliseconds(m_period), m_steps, m_faintest, m_brightest);
    m_next = 0;
    m_periodStart = 0;
    m_clock.start();
    setBrightness(m_faintest);
    m_timer.start(static_cast<int>(std::max<qint64>(dueOfNext(), 0)));
}

qint64 GlowPulse::dueOfNext() const {
    return m_periodStart + m_frames[m_next].at.count();
}

void GlowPulse::showDueFrames() {
    // After a busy spell (or a suspended machine) only the latest due step is shown: the glow catches up
    // in one repaint.
    const qint64 now = m_clock.elapsed();
    qreal shown = m_brightness;
    if (now - m_periodStart >= m_period) {
        m_periodStart = now - (now - m_periodStart) % m_period;
        m_next = 0;
        shown = m_faintest; // where every period starts
    }
    while (dueOfNext() <= now + kEarlyMs) {
        shown = m_frames[m_next].brightness;
        if (++m_next == m_frames.size()) {
            m_next = 0;
            m_periodStart += m_period;
        }
    }
    setBrightness(shown);
    m_timer.start(static_cast<int>(std::max<qint64>(dueOfNext() - now, 0)));
}

void GlowPulse::setBrightness(qreal brightness) {
    if (qFuzzyCompare(brightness + 1, m_brightness + 1))
        return;
    m_brightness = brightness;
    emit brightnessChanged();
}

} // namespace zelvan
