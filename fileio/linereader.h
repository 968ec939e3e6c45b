#pragma once
#include <QByteArray>

class QIODevice;

// The byte that ends the data of a text file wherever it stands, as the classic text-file
// routines read it; no text of a registration may hold it.
inline constexpr char EndOfData = '\x1a';

// Reads the lines of a registration file. CR LF or a lone CR ends a line; a lone LF stays in
// the line. A byte 1A hex ends the data wherever it stands. Lines have no length limit, and
// every read past the end of the data gives an empty line.
class LineReader
{
public:
    explicit LineReader(QIODevice& in) : m_in(in) {}

    // The next line without its line end; a failed read raises the platform's I/O error.
    QByteArray readLine();
    // Whether the data have ended: no byte is left before the end of the file or a 1A.
    bool atEnd();

private:
    // Makes the next byte available; false at the end of the data.
    bool haveByte();

    QIODevice& m_in;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
    bool m_ended = false;
    // A CR ended the last line; an LF right after it belongs to that line end.
    bool m_afterCr = false;
};
