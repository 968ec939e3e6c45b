#include "collect/formreader.h"

#include "collect/nativenames.h"
#include "fileio/ioerrors.h"
#include "fileio/platformerror.h"
#include "form/frolma.h"
#include "platform/dialogs/errorbox.h"
#include "regfile/opencommand.h"
#include "regfile/registrationformat.h"
#include "regfile/savechecks.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The captions beside the room options, in the order of regformat::Rooms.
QStringList roomCaptions(const TFrOLMA& f)
{
    return {f.Label27->text(), f.Label28->text(), f.Label29->text()};
}

QString cellLines(QString memoText)
{
    memoText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (memoText.endsWith(u'\n'))
        memoText.chop(1);
    return memoText;
}

// A name Qt cannot give back byte for byte is opened by its bytes, and read through the
// descriptor's own name, with all of Open's checks.
QByteArray fileBytes(const QString& path)
{
    if (!nativename::hasForeignBytes(path))
        return registrationFileBytes(path);
    const int fd = ::open(nativename::toBytes(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        raiseIoError(path);
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    return registrationFileBytes(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

} // namespace

FormReader::FormReader() : m_form(std::make_unique<TFrOLMA>())
{
    m_form->FormShow(m_form.get());
}

FormReader::~FormReader() = default;

FormCaptions FormReader::captions() const
{
    FormCaptions c{roomCaptions(*m_form), {}};
    for (const auto& l : regformat::Fields)
        c.fields << ((*m_form).*l.box)->text();
    return c;
}

RegistrationRow FormReader::read(const QString& path, const QString& shownName)
{
    RegistrationRow row;
    row.path = path;
    row.shownName = shownName;
    // The form's widgets post events as their texts change (updates, scroll ranges); a window
    // handles them between two Opens, and without an event loop they would pile up.
    QCoreApplication::sendPostedEvents();
    m_form->restart();
    try {
        openInto(row);
    } catch (const PlatformError& e) {
        row.problems << errorbox::withFullStop(e.message());
    } catch (const std::exception& e) {
        row.problems << QString::fromLocal8Bit(e.what());
    }
    return row;
}

TFrOLMA& FormReader::reopen(const RegistrationRow& row)
{
    // Shown as a window is when it prints, though not on any screen: hiding the command bar
    // then gives its room to the filler band.
    if (!m_form->isVisible()) {
        m_form->setAttribute(Qt::WA_DontShowOnScreen);
        m_form->show();
    }
    m_form->restart();
    readRegistrationBytes(m_kept.value(row.path), *m_form);
    // What Open posted (scroll ranges, layouts) is handled before anything is drawn, as a
    // window's event loop would have.
    QCoreApplication::sendPostedEvents();
    return *m_form;
}

void FormReader::openInto(RegistrationRow& row)
{
    // One read of the file serves the form and the two lines the form does not show.
    const QByteArray bytes = fileBytes(row.path);
    const bool utf8 = looksLikeUtf8Text(bytes);
    const UnshownLines lines = readRegistrationBytes(bytes, *m_form);
    row.read = true;
    if (m_keeping)
        m_kept.insert(row.path, bytes);
    if (utf8)
        row.problems << QStringLiteral(
            "The file looks like UTF-8 text, not the form's own code page (edited in another program?)");
    takeValues(row);
    const QStringList failing = failingSaveChecks(*m_form);
    row.passesSaveChecks = failing.isEmpty();
    row.problems << failing;
    struct stat st
    {
    };
    if (::stat(nativename::toBytes(row.path).constData(), &st) == 0)
        row.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    row.date = lines.date;
    row.statedFeeText = lines.total;
    bool isNumber = false;
    const int stated = lines.total.toInt(&isNumber);
    if (isNumber)
        row.statedFee = stated;
}

void FormReader::takeValues(RegistrationRow& row) const
{
    const TFrOLMA& f = *m_form;
    row.lastName = f.ELastName->text();
    row.firstName = f.EFirstName->text();
    row.email = f.EEmail->text();
    row.institution = f.EInstitution->text();
    row.poster = f.CBPoster->isChecked();
    row.oral = f.CBSpeach->isChecked();
    row.title = cellLines(f.RTTitle->text());
    for (std::size_t i = 0; i < regformat::Fields.size(); ++i)
        row.fields[i] = (f.*regformat::Fields[i].box)->isChecked();
    row.accompanied = f.CBAccNonP->isChecked();
    row.accFirstName = f.EAFirstName->text();
    row.accLastName = f.EALastName->text();
    for (std::size_t i = 0; i < regformat::Rooms.size(); ++i) {
        if ((f.*regformat::Rooms[i].option)->isChecked())
            row.room = int(i);
    }
    row.computedFee = f.LSum->text().toInt();
    row.roomRate = f.LSum1->text().toInt();
    row.accompanyingFee = f.LSum2->text().toInt();
    row.notes = f.EExtraNotes->text();
}
