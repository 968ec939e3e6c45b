#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A file to read, or an entry of a folder that gives no file and is reported instead.
struct InputFile
{
    // Every byte of the name kept (collect/nativenames.h).
    QString path;
    // As the organiser knows it: relative to the folder given, or the path as given, readable.
    QString shownName;
    // What the search found wrong with the entry.
    QStringList problems;
    // False for a folder that could not be searched, or a link that leads back into itself.
    bool isFile = true;
};

struct Inputs
{
    QList<InputFile> files;
    // Paths given that name neither a file nor a folder.
    QStringList missing;
    // Entries named with a leading "." inside the folders searched, left out.
    int hiddenSkipped = 0;
};

// The registration files the paths name: each path given that is not a folder, hidden or not,
// and every "*.txe" (the extension in any case) in a folder and its subfolders, whatever it is
// (a FIFO or a link that leads nowhere gets its row, and the reader says why it is no file).
// Links to folders are followed; a link back into a folder being searched is reported, as is
// every folder that cannot be searched. Hidden entries inside a folder are skipped and counted.
// A file reached twice is taken once.
// `onEntry` is called for every entry looked at, to show progress.
Inputs findRegistrationFiles(const QStringList& paths, const std::function<void()>& onEntry = {});
