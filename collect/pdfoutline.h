#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One bookmark of a PDF's outline: its title and the page it opens, from 1.
struct Bookmark
{
    QString title;
    int page = 1;
};

// The PDF with an outline added (Qt's PDF writer makes none): `top` at the outline's first
// level, holding `children`, and shown when the document opens. The pages stay as they are.
// Raises PlatformError when the PDF cannot be read or written again.
QByteArray withOutline(const QByteArray& pdf, const Bookmark& top, const QList<Bookmark>& children);
