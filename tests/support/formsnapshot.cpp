/*
 * Turns a form into comparable text and moves registration bytes between forms, memory and files.
 * formSnapshot lists the controls in a fixed order, so two snapshots compare entry by entry.
 * registrationBytes and readBytes run the writer and reader over an in-memory QBuffer, so a round
 * trip needs no disk. The file helpers find and read test data under OLMA_TEST_DATA.
 */
#include "support/formsnapshot.h"

#include "form/frolma.h"
#include "regfile/registrationreader.h"
#include "regfile/registrationwriter.h"

#include <QBuffer>
#include <QFile>

QStringList formSnapshot(const TFrOLMA& f)
{
    QStringList s;
    const auto text = [&](const char* name, const QString& value) {
        s << QString::fromLatin1(name) + u'=' + value;
    };
    // Buttons are named by their objectName, while text fields are named by the literal passed to
    // text().
    const auto state = [&](const QAbstractButton* b) {
        s << b->objectName() + (b->isChecked() ? QStringLiteral("=checked") : QStringLiteral("=unchecked"));
    };
    text("MEDate", f.MEDate->text());
    text("ELastName", f.ELastName->text());
    text("EFirstName", f.EFirstName->text());
    text("EEmail", f.EEmail->text());
    text("EInstitution", f.EInstitution->text());
    text("RTTitle", f.RTTitle->text());
    text("EALastName", f.EALastName->text());
    text("EAFirstName", f.EAFirstName->text());
    text("EExtraNotes", f.EExtraNotes->text());
    // This order fixes the snapshot's order; a new control added here lands at the same place in
    // both sides of a comparison.
    const std::initializer_list<const QAbstractButton*> buttons{
        f.CBPoster,      f.CBSpeach,    f.CBRadiatChem,  f.CBRadiatPhys, f.CBRadiatBio,
        f.CBRadicalChem, f.CBPhotoChem, f.CBLifeScience, f.CBEnvChem,    f.CBSonoChem,
        f.CBAccNonP,     f.RBSingleOcc, f.RBDoubleOcc,   f.RBSeniorOcc};
    for (const QAbstractButton* b : buttons)
        state(b);
    text("LSum1", f.LSum1->text());
    text("LSum2", f.LSum2->text());
    text("LSum", f.LSum->text());
    return s;
}

QByteArray registrationBytes(const TFrOLMA& form)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeRegistration(form, out);
    // The buffer's whole contents; whether writeRegistration succeeded is not checked here.
    return out.data();
}

void readBytes(TFrOLMA& form, const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    readRegistration(in, form);
}

QString fixturePath(const QString& name)
{
    // OLMA_TEST_DATA must be a string literal, since it is pasted next to "/". Whether the file
    // exists is not checked.
    return QStringLiteral(OLMA_TEST_DATA "/") + name;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A marker in place of empty bytes, so comparing with an unreadable file fails visibly instead
    // of matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot be read>");
}

QByteArray fixture(const QString& name)
{
    return fileBytes(fixturePath(name));
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened and every byte went out; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
