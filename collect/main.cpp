#include "collect/collector.h"
#include "platform/look/classiclook.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt's remarks about the session (no runtime folder, fonts) mean nothing to an organiser at a
// terminal; what the collector has to say, it says itself.
void onlySeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(onlySeriousMessages);
    // The registration form is read offscreen: no display is needed or used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt would act on options of its own (-style, -platform ...); the collector's are parsed
    // from the full command line instead.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The paper forms are drawn as the window draws them.
    applyClassicLook();
    QCoreApplication::setApplicationName(QStringLiteral("olma-collect"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OLMA_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return runCollector(arguments);
}
