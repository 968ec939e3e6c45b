#pragma once
#include <QObject>
#include <QString>

// The form names the faces of the classic platform ("MS Sans Serif", "MS Serif", "Times New
// Roman"); this machine has metric-compatible stand-ins for them. Widgets are given the
// stand-in itself rather than the classic name: Qt resolves a name the machine lacks by asking
// fontconfig for fallbacks, once for every style of it, which costs the window's start-up
// several milliseconds.
namespace fontfaces {

// The stand-in for a classic face; any other face as it is.
QString standIn(const QString& face);

// Lets Qt find the stand-ins wherever a font still names a classic face.
void registerSubstitutes();

// While it lives, a widget given a font that names a classic face takes the stand-in at once,
// before any text is laid out in it.
class StandInScope : public QObject
{
public:
    StandInScope();
    ~StandInScope() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace fontfaces
