/*
 * Counts finished items and redraws one progress line through the sink, throttled by the time
 * elapsed since construction.
 */
#include "collect/progressbar.h"

#include <algorithm>

namespace {
constexpr int BarWidth = 30;
}

ProgressBar::ProgressBar(Sink sink, qsizetype total, int delayMs, int intervalMs, QByteArray unit)
    : m_sink(std::move(sink)), m_total(total), m_delayMs(delayMs), m_intervalMs(intervalMs),
      m_unit(std::move(unit))
{
    m_started.start();
}

void ProgressBar::advance()
{
    ++m_done;
    const qint64 now = m_started.elapsed();
    // Nothing is drawn before the delay; after a draw, redraws wait for the interval except at the
    // last item, so the bar ends at its total.
    if (now < m_delayMs || (m_lastDrawn >= 0 && now - m_lastDrawn < m_intervalMs && m_done != m_total))
        return;
    m_lastDrawn = now;
    draw();
}

void ProgressBar::draw()
{
    if (m_total <= 0) {
        m_sink("\r" + QByteArray::number(m_done) + ' ' + m_unit + "\x1b[K");
    } else {
        // std::min keeps the bar full when more are done than the total; with 7 of 20 done, 7 * 30
        // / 20 fills 10 cells.
        const qsizetype filled = std::min(m_done, m_total) * BarWidth / m_total;
        const QByteArray bar = QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.');
        m_sink("\r[" + bar + "] " + QByteArray::number(m_done) + '/' + QByteArray::number(m_total) + ' ' +
               m_unit);
    }
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (m_drawn)
        m_sink("\r\x1b[K");
    m_drawn = false;
}
