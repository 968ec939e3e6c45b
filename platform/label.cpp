/*
 * A label that, while auto-size is on, resizes itself to its size hint whenever its text, its
 * auto-size setting or its font changes.
 */
#include "platform/label.h"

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

void TLabel::fitToText()
{
    if (m_autoSize)
        resize(sizeHint());
}
