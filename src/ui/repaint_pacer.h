#pragma once
#include "link/clock.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Puts what changes at every unit of a transfer (the status text, the
// progress strip and bar) on its controls at most kPerSecond times a second:
// repainting them at each of thousands of units costs more than the transfer
// itself, and nobody reads faster.
//
// The owner keeps the values and calls changed() when one moved; `put` puts
// them all on the controls. A change is put at once when the last put is
// older than one interval (by `clock`), else at the end of that interval (a
// timer, which fires whenever events are processed), so the last value is
// always shown. flush() puts at once whatever waits: at the end of an
// operation, before a modal window, and for whoever reads the controls.
class RepaintPacer : public QObject {
    Q_OBJECT
public:
    static constexpr int kPerSecond = 30;
    static constexpr double kInterval = 1.0 / kPerSecond;

    RepaintPacer(Clock& clock, std::function<void()> put, QObject* parent = nullptr);

    void changed();
    void flush();
    bool pending() const { return pending_; }

private:
    void putNow();

    Clock& clock_;
    std::function<void()> put_;
    QTimer timer_;
    bool pending_ = false;
    bool putting_ = false;
    double lastPut_ = 0;
    bool everPut_ = false;
};
