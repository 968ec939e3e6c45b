#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct InputFile
{
    QString path;
    // As the organiser knows it: relative to the folder given, or the path as given.
    QString shownName;
};

struct Inputs
{
    QList<InputFile> files;
    // Paths given that name neither a file nor a folder.
    QStringList missing;
};

// The registration files the paths name: each file as given, and every "*.txe" in a folder
// and its subfolders, the extension in any case. A file named twice is taken once.
Inputs findRegistrationFiles(const QStringList& paths);
