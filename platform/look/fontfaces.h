#pragma once
#include <QFont>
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

// A font of the form: the stand-in for `face` at `pixelSize`, its text set as the classic
// platform set it, each letter at its own width, without kerning or ligatures. The stand-ins
// have the widths of the classic faces, so the form's texts keep the lengths they were laid out
// for; and Qt need not shape Latin text, on which the window's start-up otherwise spends most of
// its text layout.
QFont classicFont(const QString& face, int pixelSize);

// Lets Qt find the stand-ins wherever a font still names a classic face.
void registerSubstitutes();

// Where the system has no stand-ins of its own (Windows), the program brings them: the font
// files in the folder "fonts" beside the program are made known to Qt. Nothing is done where
// there is no such folder.
void loadShippedFonts();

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
