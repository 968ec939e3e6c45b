#include "support/modalscript.h"

#include <QApplication>
#include <QWidget>

ModalScript::ModalScript(QList<Step> steps) : m_steps(std::move(steps))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(20);
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window already answered may still be closing; a destroyed one leaves m_current null.
    if (!modal || modal == m_current || !modal->isVisible() || m_played == m_steps.size())
        return;
    m_current = modal;
    m_steps[m_played++](modal);
}
