// Reads arbitrary bytes into a shown registration window, as Open does with a file.
#include "form/frolma.h"
#include "regfile/registrationreader.h"
#include "shell/application.h"

#include <QApplication>
#include <QBuffer>

namespace {
TFrOLMA* form = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live until the process ends: Qt's clean-up at exit would otherwise outlive the window.
    auto* app = new QApplication(*argc, *argv);
    setUpApplication(*app);
    form = new TFrOLMA;
    FrOLMA = form;
    form->show();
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
