#pragma once
#include <QByteArray>

// A descriptor (O_PATH) of the file at `path`, also when the path is longer than the system
// takes in one call (PATH_MAX): then its folders are opened one after the other. Links are
// followed, as open() follows them. -1 with errno set when it cannot be reached.
int openPathDescriptor(const QByteArray& path);
