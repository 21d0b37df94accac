/*
 * Rate-limits one callback: changed() runs it at once or arms a single-shot timer for the rest of
 * the interval, and flush() runs it only while a change is pending.
 */
#include "ui/repaint_pacer.h"

#include <cmath>

RepaintPacer::RepaintPacer(Clock& clock, std::function<void()> put, QObject* parent)
    : QObject(parent), clock_(clock), put_(std::move(put))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RepaintPacer::flush);
}

void RepaintPacer::changed()
{
    pending_ = true;
    const double since = clock_.now() - lastPut_;
    if (!everPut_ || since >= kInterval || since < 0) {
        putNow();
        return;
    }
    // 10 ms after a put, 23.3 ms remain, rounded up to 24; a running timer is not restarted, so
    // steady changes cannot postpone the put.
    if (!timer_.isActive())
        timer_.start(std::max(1, static_cast<int>(std::ceil((kInterval - since) * 1000.0))));
}

void RepaintPacer::flush()
{
    if (pending_)
        putNow();
}

void RepaintPacer::putNow()
{
    // A put that reads the controls back must not come round again.
    if (putting_)
        return;
    putting_ = true;
    timer_.stop();
    pending_ = false;
    lastPut_ = clock_.now();
    everPut_ = true;
    put_();
    putting_ = false;
}
