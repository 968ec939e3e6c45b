#pragma once
#include <QString>
#include <functional>

// The platform's modal message box. Every box the program shows goes through show(), so a test
// can answer boxes without opening them (setHook) or leave the hook empty to meet the real one.
namespace messagebox {

enum class Kind { Error, Information };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No, Cancel };

struct Request
{
    Kind kind = Kind::Information;
    QString caption;
    QString text;
    Buttons buttons = Buttons::Ok;
};

Answer show(const Request& request);

// "Error" and "Information" boxes with one OK.
void error(const QString& text);
void information(const QString& text);
// An information box with "&Yes" and "&No"; true only when the user answered Yes.
bool askYes(const QString& text);

using Hook = std::function<Answer(const Request&)>;
// Installs a stand-in for the real box; an empty hook restores it.
void setHook(Hook hook);

} // namespace messagebox
