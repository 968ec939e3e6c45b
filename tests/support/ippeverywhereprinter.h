#pragma once
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A driverless (IPP Everywhere) printer of the test's own: ippeveprinter, taking PDF on a free
// port of the loopback interface and keeping every document it gets as a file. ippeveprinter
// wants a D-Bus system bus for its service discovery even with advertising off: it is given a
// bus of its own, so the machine's is never used. Both stop with this object, and with the test
// process should that die first.
class IppEverywherePrinter
{
public:
    IppEverywherePrinter();
    ~IppEverywherePrinter();
    IppEverywherePrinter(const IppEverywherePrinter&) = delete;
    IppEverywherePrinter& operator=(const IppEverywherePrinter&) = delete;

    bool isRunning() const;
    // Why it did not start.
    QString failure() const { return m_failure; }
    QString uri() const;
    // The documents it received, oldest first.
    QStringList documents() const;

private:
    bool startBus();
    bool startPrinter();

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_printer;
    quint16 m_port = 0;
    QString m_failure;
};
