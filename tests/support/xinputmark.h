#pragma once
#include <QAbstractNativeEventFilter>
#include <cstdint>

struct xcb_connection_t;

// Tells when this program has handled the input another X client made. xdotool waits for the
// server's answer to its last request before it exits, so once it has ended, the server has
// carried out all of its input. A mark set then, a property change of a window of ours on the
// application's own connection, comes in behind every event of that input: X sends a client
// its events in the order they happen. Qt hands the mark's PropertyNotify to this filter and
// delivers what it queued before it; once the mark has come through, the input has been handled.
class XInputMark : public QAbstractNativeEventFilter
{
public:
    // On the application's own connection to the X server.
    XInputMark();
    ~XInputMark() override;
    XInputMark(const XInputMark&) = delete;
    XInputMark& operator=(const XInputMark&) = delete;

    // Sets the next mark.
    void set();
    bool allSeen() const { return m_seen >= m_made; }
    // Waits until every mark made so far has come through; false when one has not in time.
    bool waitForAll(int timeoutMs = 10000);
    // How many XdndStatus answers drop targets in other programs have sent this program.
    int dropAnswers() const { return m_dropAnswers; }

    // What the X server says now: the window with the input focus, the primary selection's owner.
    std::uint32_t inputFocus() const;
    std::uint32_t primarySelectionOwner() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_dndStatus = 0;
    int m_made = 0;
    int m_seen = 0;
    int m_dropAnswers = 0;
};
