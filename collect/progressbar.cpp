#include "collect/progressbar.h"

namespace {
constexpr int BarWidth = 30;
}

ProgressBar::ProgressBar(Sink sink, qsizetype total, int delayMs, int intervalMs)
    : m_sink(std::move(sink)), m_total(total), m_delayMs(delayMs), m_intervalMs(intervalMs)
{
    m_started.start();
}

void ProgressBar::advance()
{
    ++m_done;
    const qint64 now = m_started.elapsed();
    if (now < m_delayMs || (m_lastDrawn >= 0 && now - m_lastDrawn < m_intervalMs && m_done < m_total))
        return;
    m_lastDrawn = now;
    draw();
}

void ProgressBar::draw()
{
    const qsizetype filled = m_total > 0 ? m_done * BarWidth / m_total : BarWidth;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(BarWidth - filled, '.');
    m_sink("\r[" + bar + "] " + QByteArray::number(m_done) + '/' + QByteArray::number(m_total) + " files");
    m_drawn = true;
}

void ProgressBar::finish()
{
    if (m_drawn)
        m_sink("\r\x1b[K");
    m_drawn = false;
}
