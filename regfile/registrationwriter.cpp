/*
 * Writes the form as a fixed sequence of lines, using the field tables shared with the reader:
 * text values, separator literals, and one line per check box. LineWriter turns each value into
 * code-page bytes plus CR LF and raises an I/O error on any short write. registrationSize runs the
 * same writer into a device that only counts bytes, so the measured size and the saved file cannot
 * differ.
 */
#include "regfile/registrationwriter.h"

#include "fileio/ioerrors.h"
#include "form/frolma.h"
#include "platform/text/codepage.h"
#include "regfile/registrationformat.h"

#include <QIODevice>

namespace {

class LineWriter
{
public:
    explicit LineWriter(QIODevice& out) : m_out(out) {}

    // The text's bytes exactly as held, then the line end.
    void line(QStringView text)
    {
        put(codepage::encode(text));
        put(regformat::LineEnd);
    }
    // Literals are encoded through the same code-page step as form text.
    void line(const char* literal) { line(QString::fromLatin1(literal)); }
    void check(const TFrOLMA& form, const regformat::CheckLine& l)
    {
        line((form.*l.box)->isChecked() ? l.checked : l.unchecked);
    }

private:
    void put(QByteArrayView bytes)
    {
        // Any result other than the full length, including -1, is a failure.
        if (m_out.write(bytes.data(), bytes.size()) != bytes.size())
            raiseIoError(m_out);
    }
    QIODevice& m_out;
};

} // namespace

void writeRegistration(const TFrOLMA& form, QIODevice& out)
{
    LineWriter w(out);
    w.line(form.MEDate->text());
    w.line(form.ELastName->text());
    w.line(form.EFirstName->text());
    w.line(form.EEmail->text());
    w.line(form.EInstitution->text());
    w.line(regformat::Separator);
    for (const auto& l : regformat::Contributions)
        w.check(form, l);
    for (const auto& l : regformat::Fields)
        w.check(form, l);
    w.line(regformat::Separator);
    // The memo's text as one value: each of its line breaks starts a file line of the block.
    w.line(form.RTTitle->text());
    w.line(regformat::Separator);
    w.check(form, regformat::AccompanyingPerson);
    w.line(form.EALastName->text());
    w.line(form.EAFirstName->text());
    w.line(regformat::Separator);
    // One line is written for each checked option, by its name, in Rooms order.
    for (const auto& room : regformat::Rooms) {
        if ((form.*room.option)->isChecked())
            w.line(room.name);
    }
    // The total exactly as the label shows it; reading back keeps this line in UnshownLines.total
    // instead of setting a control.
    w.line(form.LSum->text());
    w.line(regformat::Separator);
    w.line(form.EExtraNotes->text());
}

namespace {

// Takes every byte and keeps only their number.
class ByteCounter : public QIODevice
{
public:
    ByteCounter() { open(QIODevice::WriteOnly); }

protected:
    // The counter is write-only, so reading is refused.
    qint64 readData(char*, qint64) override { return -1; }
    // Every write reports its full length, so put never raises here. Because the device is not
    // sequential, pos() advances by each length.
    qint64 writeData(const char*, qint64 length) override { return length; }
};

} // namespace

qint64 registrationSize(const TFrOLMA& form)
{
    ByteCounter counter;
    writeRegistration(form, counter);
    // pos() starts at 0 on open, so it is the sum of all bytes written.
    return counter.pos();
}
