/*
 * Win32 helpers: the last system error raised as an IoError, Qt paths in native form, and
 * WinHandle, which owns one handle and closes it.
 */
#include "fileio/windows/winfile.h"

#include "fileio/platformerror.h"

#include <QDir>
#include <windows.h>

void raiseLastError()
{
    const DWORD code = ::GetLastError();
    // A call that failed without saying why failed on the device.
    throw IoError(code != ERROR_SUCCESS ? int(code) : iocode::DeviceError);
}

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

WinHandle::~WinHandle()
{
    if (valid())
        ::CloseHandle(m_handle);
}

bool WinHandle::valid() const
{
    // Both null and INVALID_HANDLE_VALUE count as no handle, since different Win32 calls return
    // one or the other on failure.
    return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE;
}

void WinHandle::reset(void* handle)
{
    if (valid())
        ::CloseHandle(m_handle);
    m_handle = handle;
}

void WinHandle::close()
{
    if (!valid())
        return;
    void* handle = m_handle;
    m_handle = nullptr;
    if (!::CloseHandle(handle))
        raiseLastError();
}
