#include "platform/controls/label.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
}

void TLabel::setText(const QString& text)
{
    QLabel::setText(text);
    fitToText();
}

void TLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToText();
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToText();
}

bool TLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish)
        fitToText();
    return handled;
}

void TLabel::fitToText()
{
    // Until the label is polished, just before it is first shown, its text and font may still
    // change as the form is built; measuring then would only load fonts for nothing.
    if (m_autoSize && testAttribute(Qt::WA_WState_Polished))
        resize(sizeHint());
}
