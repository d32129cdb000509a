#pragma once

#include "ui/pulse_schedule.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace zelvan {

/// The clock of a pulsing glow: while `pulsing` and while its window can be seen, `brightness` steps
/// through the frames of `pulseSchedule`, one period after the other; otherwise it rests at 0 and wakes
/// nothing. A glow binds its opacity to `brightness`, so the window repaints only when a step is due.
///
///     GlowPulse { id: pulse; pulsing: connected }
///     Rectangle { opacity: pulse.brightness; ... }
class GlowPulse : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pulsing READ pulsing WRITE setPulsing NOTIFY pulsingChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY scheduleChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY scheduleChanged)
    Q_PROPERTY(qreal faintest READ faintest WRITE setFaintest NOTIFY scheduleChanged)
    Q_PROPERTY(qreal brightest READ brightest WRITE setBrightest NOTIFY scheduleChanged)
    Q_PROPERTY(qreal brightness READ brightness NOTIFY brightnessChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit GlowPulse(QQuickItem* parent = nullptr);
    ~GlowPulse() override;

    bool pulsing() const { return m_pulsing; }
    void setPulsing(bool pulsing);
    int period() const { return m_period; }
    void setPeriod(int milliseconds);
    int steps() const { return m_steps; }
    void setSteps(int steps);
    qreal faintest() const { return m_faintest; }
    void setFaintest(qreal brightness);
    qreal brightest() const { return m_brightest; }
    void setBrightest(qreal brightness);

    qreal brightness() const { return m_brightness; }
    /// Pulsing and seen: the steps are running.
    bool running() const { return m_running; }

signals:
    void pulsingChanged();
    void scheduleChanged();
    void brightnessChanged();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);
    bool seen() const;
    void followConditions();
    void start();
    void showDueFrames();
    qint64 dueOfNext() const;
    void setBrightness(qreal brightness);
    template <typename Value> void setScheduleValue(Value& field, Value value);

    bool m_pulsing = false;
    int m_period = 1500;
    int m_steps = 4;
    qreal m_faintest = 0.2;
    qreal m_brightest = 1.0;
    qreal m_brightness = 0;
    bool m_running = false;

    std::vector<PulseFrame> m_frames;
    std::size_t m_next = 0;
    qint64 m_periodStart = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QQuickWindow> m_window;
};

} // namespace zelvan
