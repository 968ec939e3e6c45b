/*
 * Splits a device's bytes into lines: haveByte() refills a 64 KiB chunk whenever it is used up,
 * readLine() copies runs up to the next CR or 1A byte, and atEnd() only asks haveByte(). After a
 * CR, the next haveByte() drops one LF, even one that opens a fresh chunk.
 */
#include "fileio/linereader.h"

#include "fileio/ioerrors.h"

#include <QIODevice>
#include <algorithm>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;
constexpr char Cr = '\r';
constexpr char Lf = '\n';

} // namespace

bool LineReader::haveByte()
{
    while (!m_ended && m_pos == m_chunk.size()) {
        m_chunk.resize(ChunkSize);
        const qint64 got = m_in.read(m_chunk.data(), ChunkSize);
        if (got < 0)
            raiseIoError(m_in);
        m_chunk.resize(got);
        m_pos = 0;
        m_ended = got == 0;
    }
    if (!m_ended && m_afterCr) {
        m_afterCr = false;
        if (m_chunk.at(m_pos) == Lf)
            ++m_pos;
        return haveByte();
    }
    // The 1A byte is left unread, so m_ended stays set and every later readLine() gives an empty
    // line.
    if (!m_ended && m_chunk.at(m_pos) == EndOfData)
        m_ended = true;
    return !m_ended;
}

bool LineReader::atEnd()
{
    return !haveByte();
}

QByteArray LineReader::readLine()
{
    QByteArray line;
    while (haveByte()) {
        const char* begin = m_chunk.constData() + m_pos;
        const char* end = m_chunk.constData() + m_chunk.size();
        const char* stop = std::find_if(begin, end, [](char c) { return c == Cr || c == EndOfData; });
        line.append(begin, stop - begin);
        m_pos = stop - m_chunk.constData();
        if (stop != end && *stop == Cr) {
            ++m_pos;
            m_afterCr = true;
            break;
        }
    }
    return line;
}
