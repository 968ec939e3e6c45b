#pragma once
#include <QByteArray>
#include <QStringList>

class TFrOLMA;

// Everything a registration shows: each text, each check state and the fee labels, one
// "name=value" entry per control, so a failed comparison names the control.
QStringList formSnapshot(const TFrOLMA& form);

// The form written as the registration file's bytes.
QByteArray registrationBytes(const TFrOLMA& form);
// Reads the bytes into the form as Open does with a file.
void readBytes(TFrOLMA& form, const QByteArray& bytes);
// A file of tests/data.
QByteArray fixture(const QString& name);
QString fixturePath(const QString& name);
QByteArray fileBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);
