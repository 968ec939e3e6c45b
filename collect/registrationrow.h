#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One registration file as the collector saw it: what the window shows after opening it, the
// fee the file states, and every problem found.
struct RegistrationRow
{
    QString path;
    // The path as the organiser knows it: relative to the folder that was collected.
    QString shownName;
    bool read = false;
    // Not a file: a folder that could not be searched whole, named with its problem.
    bool isFolder = false;

    QString date;
    QString lastName;
    QString firstName;
    QString email;
    QString institution;
    bool poster = false;
    bool oral = false;
    // One line of the title per line of the cell.
    QString title;
    // In the order of the file's field lines.
    std::array<bool, 8> fields{};
    bool accompanied = false;
    QString accFirstName;
    QString accLastName;
    // The checked room option, as an index of the form's room options.
    std::optional<int> room;
    // The fee line as the file holds it, and its amount when it is a whole number.
    QString statedFeeText;
    std::optional<int> statedFee;
    int computedFee = 0;
    // The two addends of the computed fee: the room rate and the accompanying person's fee.
    int roomRate = 0;
    int accompanyingFee = 0;
    QString notes;

    // When the file was last changed, in nanoseconds as the system gives it, to tell the
    // later of two files of one person.
    qint64 modifiedNs = 0;
    // Whether the form would pass Save's checks.
    bool passesSaveChecks = false;
    // Whether the registration is in the Summary's sums: read, passing Save's checks, and not
    // replaced by a later file of the same person.
    bool counted = false;
    // The path of the file that counts instead, when a later file of the person replaces it.
    QString replacedBy;

    QStringList problems;
};

// The texts the form shows for its room options and fields, for headings and the summary.
struct FormCaptions
{
    QStringList rooms;
    QStringList fields;
};
