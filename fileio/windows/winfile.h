#pragma once
#include <QString>
#include <string>

// Files reached through the Windows API itself, where the system's own error codes are the
// platform's I/O error codes (2 "File not found", 3 "Invalid filename", 5 "File access
// denied", 32 a sharing violation, 112 a full disk, 123 a name the file system refuses).

// Raises the platform's I/O error for the call that has just failed, from GetLastError().
[[noreturn]] void raiseLastError();

// The path as the Windows API takes it, with backslashes; the system reads it as every program's
// path (a trailing dot or blank of a name is dropped, as Explorer drops it).
std::wstring nativePath(const QString& path);

// A file handle owned: closed when it goes.
class WinHandle
{
public:
    WinHandle() = default;
    explicit WinHandle(void* handle) : m_handle(handle) {}
    ~WinHandle();
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;

    void* get() const { return m_handle; }
    bool valid() const;
    // Closes the handle held, if any, and takes `handle`.
    void reset(void* handle = nullptr);
    // Closes now; raises the platform's I/O error when closing fails.
    void close();

private:
    void* m_handle = nullptr;
};
