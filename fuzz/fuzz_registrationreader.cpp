// Reads arbitrary bytes into a shown registration window, as Open does with a file.
#include "form/frolma.h"
#include "regfile/registrationreader.h"
#include "shownform.h"

#include <QBuffer>

namespace {
TFrOLMA* form = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    form = startShownForm(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    in.open(QIODevice::ReadOnly);
    readRegistration(in, *form);
    QCoreApplication::processEvents();
    return 0;
}
