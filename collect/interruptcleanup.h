#pragma once
#include <QByteArray>

#include <csignal>

// What a run leaves on disk while it works (temporary outputs, the workbook's scratch folder)
// is removed when SIGINT or SIGTERM ends it, as it is when the run ends by itself.
namespace interruptcleanup {

// Installs the handlers; the signal then ends the process as it would have without them.
void install();
// Registers a file or an empty folder to remove if the run is interrupted; the
// slot is released by forget() once the path is gone or has become an output.
int remember(const QByteArray& path, bool isFolder = false);
void forget(int slot);

// While it lives, those signals wait: a file made and registered under it is never left
// behind by a signal that came between the two.
class SignalsHeld
{
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_before;
};

} // namespace interruptcleanup
