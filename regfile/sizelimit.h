#pragma once
#include "fileio/platformerror.h"

#include <QtGlobal>

// A registration file is at most 1 MiB; a real one is a few KB. The bound keeps a device, an
// endless or a huge file from filling the memory, and the program from writing a file that it
// would not open again.
inline constexpr qint64 MaxRegistrationBytes = 1024 * 1024;

inline void refuseOversized(qint64 bytes)
{
    if (bytes > MaxRegistrationBytes)
        throw IoError(iocode::FileTooLarge);
}
