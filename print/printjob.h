#pragma once
#include <QPageLayout>
#include <QString>

#include <chrono>

// What a print job is given and what becomes of it, whichever system prints it.

// The longest the window waits for a printing system that does not answer.
inline constexpr std::chrono::milliseconds DefaultPrintPatience = std::chrono::seconds(15);

// The default printer's own paper: its default page size with its printable area, and the
// resolution it prints at.
struct Paper
{
    QPageLayout layout;
    int dotsPerInch = 0;
};

// What became of a job the scheduler took.
struct JobOutcome
{
    enum class State {
        Printed,      // printed, or still on its way to the printer
        Waiting,      // waits in a queue that was paused, or held
        QueueStopped, // its queue stopped itself on a printer's error; the job waits in it
    };
    State state = State::Printed;
    QString printer; // the queue's name
    QString reason;  // the queue's own words for why it stopped
};

// What the user is told of a job whose queue stopped: `waitsAndPrints` says what waits, as
// "The page waits in its queue and prints".
QString queueStoppedNotice(const JobOutcome& outcome, const QString& waitsAndPrints);
