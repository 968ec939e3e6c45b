#pragma once
#include <QByteArray>
#include <functional>
#include <sys/types.h>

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

enum class Call { Write, Truncate, DataSync, Close };
// Which file a fault strikes: by the name its descriptor was opened under (as /proc shows it)
// and, for a write, the offset written at.
using Target = std::function<bool(const QByteArray& name, off_t offset)>;
// From the `skip`+1-th call of `call` on a file `target` picks, `times` calls (every one when
// negative) fail with `err`. A close that fails has closed the descriptor all the same. With
// `halfFirst`, the first write struck passes on half its bytes and reports them written, as a
// disk does that fills part-way; the failures follow.
void failCalls(Call call, Target target, int err, int skip = 0, int times = 1, bool halfFirst = false);

// Back to the real calls.
void clear();

} // namespace faultycalls
