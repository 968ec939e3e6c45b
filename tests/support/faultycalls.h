#pragma once
#include <functional>

// Faults of the system's file calls on cue, for the paths no real file reaches: a status that
// fails or names another file once the file is open (another process took the name), a
// process killed part-way through its writes, a file appearing while another is written.
namespace faultycalls {

enum class Status { Fails, AnotherFile };
// The next fstat() fails with EIO, or reports the status of another file.
void breakNextStatus(Status fault);

// Runs `action` just before the `n`-th pwrite() from now.
void beforeWrite(int n, std::function<void()> action);
// Ends the process with SIGKILL just before its `n`-th pwrite() from now.
void killAtWrite(int n);

// Back to the real calls.
void clear();

} // namespace faultycalls
