/*
 * Counts every ring before sounding the system beep, so the count can be read back.
 */
#include "platform/controls/bell.h"

#include <QApplication>

namespace bell {
namespace {

quint64 rings = 0;

} // namespace

void ring()
{
    ++rings;
    QApplication::beep();
}

quint64 rung()
{
    return rings;
}

} // namespace bell
