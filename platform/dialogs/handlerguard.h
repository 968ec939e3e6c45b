#pragma once
#include <functional>

class QObject;

// Runs one event handler so that nothing it throws reaches Qt's event dispatch: a platform
// error or any other exception ends the handler and is shown in the application's error box.
void runGuarded(const std::function<void()>& handler) noexcept;

// A slot that runs `method(sender)` of `target` under the guard.
template <typename Target> auto guarded(Target* target, void (Target::*method)(QObject*), QObject* sender)
{
    return [target, method, sender] { runGuarded([&] { (target->*method)(sender); }); };
}
