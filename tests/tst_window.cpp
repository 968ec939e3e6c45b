#include "support/formfixture.h"

#include "shell/application.h"
#include "support/packagebuild.h"
#include "support/privatex.h"
#include "support/waylandsession.h"
#include "support/xsession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// The names of all windows on the display, one a line.
QString windowNames(const QString& display)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"),
               {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree")});
    info.waitForFinished(10000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

const QString Caption = QStringLiteral("OLMA 2005 at Velmora Registration Form");
const QString ApplicationTitle = QStringLiteral("Olmas2005_reg");

// Centred within a pixel on each axis, or, where the frame is larger than the area, starting at
// the area's edge so that the caption stays on the screen.
bool isPlacedIn(const QRect& frame, const QRect& area)
{
    const auto axis = [](int start, int end, int areaStart, int areaEnd) {
        if (end - start > areaEnd - areaStart)
            return start == areaStart;
        return std::abs((start - areaStart) - (areaEnd - end)) <= 1;
    };
    return axis(frame.left(), frame.right(), area.left(), area.right()) &&
           axis(frame.top(), frame.bottom(), area.top(), area.bottom());
}

QString describe(const QRect& frame)
{
    return QStringLiteral("frame at %1,%2 size %3x%4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// What a task bar and the window manager read from a top-level window: its caption's buttons
// (the allowed actions, and the Motif hints other window managers follow), its icon name and
// class, and nothing that would hide it from the task bar.
void verifyCloseBoxOnlyAndTitled(const QMap<QString, QString>& props)
{
    const QString actions = props.value(QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
    for (const char* refused : {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        QVERIFY2(!actions.contains(QLatin1String(refused)), qPrintable(actions));
    // flags, functions, decorations: no minimise or maximise function, no such boxes
    const QStringList motif = props.value(QStringLiteral("_MOTIF_WM_HINTS")).split(QStringLiteral(", "));
    QVERIFY(motif.size() >= 3);
    QCOMPARE(motif[1].toUInt(nullptr, 16) & (0x08 | 0x10), 0u);
    QVERIFY(motif[1].toUInt(nullptr, 16) & 0x20);
    QCOMPARE(motif[2].toUInt(nullptr, 16) & (0x20 | 0x40), 0u);
    QCOMPARE(props.value(QStringLiteral("_NET_WM_ICON_NAME")), u'"' + ApplicationTitle + u'"');
    QCOMPARE(props.value(QStringLiteral("WM_ICON_NAME")), u'"' + ApplicationTitle + u'"');
    QVERIFY2(props.value(QStringLiteral("WM_CLASS")).endsWith(u'"' + ApplicationTitle + u'"'),
             qPrintable(props.value(QStringLiteral("WM_CLASS"))));
    QVERIFY(!props.value(QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("SKIP_TASKBAR")));
}

// The toplevel windows a program made on Wayland, in order, read from its protocol log: each
// one's title, the title its parent had (empty for none), what its decoration objects asked the
// compositor for and the modes it answered (1: the program draws the caption, 2: the compositor
// does), whether it had asked before its first picture, and whether it went while its
// decoration was still there (the protocol wants the decoration gone first).
struct Toplevel
{
    QString title;
    QString parent;
    QStringList asked;
    QList<int> answered;
    bool askedBeforeDrawing = false;
    bool outlivedByItsDecoration = false;
    bool hasKeyboard = false;
};
QList<Toplevel> toplevels(const QString& log)
{
    static const QRegularExpression role(
        QStringLiteral("get_xdg_surface\\(new id xdg_surface@(\\d+), wl_surface@(\\d+)\\)"));
    static const QRegularExpression made(
        QStringLiteral("xdg_surface@(\\d+)\\.get_toplevel\\(new id xdg_toplevel@(\\d+)\\)"));
    static const QRegularExpression titled(
        QStringLiteral("-> xdg_toplevel@(\\d+)\\.set_title\\(\"(.*)\"\\)"));
    static const QRegularExpression child(
        QStringLiteral("-> xdg_toplevel@(\\d+)\\.set_parent\\(xdg_toplevel@(\\d+)\\)"));
    static const QRegularExpression gone(QStringLiteral("-> xdg_toplevel@(\\d+)\\.destroy\\(\\)"));
    static const QRegularExpression drawn(QStringLiteral("-> wl_surface@(\\d+)\\.attach\\(wl_buffer"));
    static const QRegularExpression decorated(QStringLiteral(
        "get_toplevel_decoration\\(new id zxdg_toplevel_decoration_v1@(\\d+), xdg_toplevel@(\\d+)\\)"));
    static const QRegularExpression asked(
        QStringLiteral("-> zxdg_toplevel_decoration_v1@(\\d+)\\.((?:un)?set_mode\\(\\d*\\))"));
    static const QRegularExpression answered(
        QStringLiteral("^\\[ *[\\d.]+\\] zxdg_toplevel_decoration_v1@(\\d+)\\.configure\\((\\d+)\\)"));
    static const QRegularExpression undecorated(
        QStringLiteral("-> zxdg_toplevel_decoration_v1@(\\d+)\\.destroy\\(\\)"));
    static const QRegularExpression keyboard(
        QStringLiteral("^\\[ *[\\d.]+\\] wl_keyboard@\\d+\\.(enter|leave)\\(\\d+, wl_surface@(\\d+)"));
    QList<Toplevel> result;
    // Object ids to the toplevel they belong to now; the ids of destroyed objects come back.
    QHash<QString, qsizetype> live, decorations, surfaces;
    QHash<QString, QString> surfaceOfRole;
    QSet<qsizetype> drawnOnce;
    for (const QString& line : log.split(u'\n')) {
        if (const auto r = role.match(line); r.hasMatch()) {
            surfaceOfRole[r.captured(1)] = r.captured(2);
        } else if (const auto m = made.match(line); m.hasMatch()) {
            live[m.captured(2)] = result.size();
            surfaces[surfaceOfRole.value(m.captured(1))] = result.size();
            result.append(Toplevel{});
        } else if (const auto t = titled.match(line); t.hasMatch() && live.contains(t.captured(1))) {
            result[live[t.captured(1)]].title = t.captured(2);
        } else if (const auto c = child.match(line); c.hasMatch() && live.contains(c.captured(1))) {
            result[live[c.captured(1)]].parent = result[live.value(c.captured(2))].title;
        } else if (const auto g = gone.match(line); g.hasMatch() && live.contains(g.captured(1))) {
            const qsizetype which = live.take(g.captured(1));
            result[which].outlivedByItsDecoration =
                std::find(decorations.cbegin(), decorations.cend(), which) != decorations.cend();
        } else if (const auto p = drawn.match(line); p.hasMatch() && surfaces.contains(p.captured(1))) {
            const qsizetype which = surfaces[p.captured(1)];
            if (!drawnOnce.contains(which))
                result[which].askedBeforeDrawing = !result[which].asked.isEmpty();
            drawnOnce.insert(which);
        } else if (const auto d = decorated.match(line); d.hasMatch() && live.contains(d.captured(2))) {
            decorations[d.captured(1)] = live[d.captured(2)];
        } else if (const auto a = asked.match(line); a.hasMatch() && decorations.contains(a.captured(1))) {
            result[decorations[a.captured(1)]].asked.append(a.captured(2));
        } else if (const auto e = answered.match(line); e.hasMatch() && decorations.contains(e.captured(1))) {
            result[decorations[e.captured(1)]].answered.append(e.captured(2).toInt());
        } else if (const auto u = undecorated.match(line); u.hasMatch()) {
            decorations.remove(u.captured(1));
        } else if (const auto k = keyboard.match(line); k.hasMatch() && surfaces.contains(k.captured(2))) {
            result[surfaces[k.captured(2)]].hasKeyboard = k.captured(1) == QLatin1String("enter");
        }
    }
    return result;
}

// Where sway shows the window titled `title`: the window's own surface on the screen and who
// draws its caption ("normal": sway, "csd": the program); no surface when it shows none.
struct SwayWindow
{
    QRect surface;
    QString border;
};
SwayWindow findSwayWindow(const QJsonObject& node, const QString& title)
{
    if (node.value(QLatin1String("name")).toString() == title &&
        node.value(QLatin1String("app_id")).isString()) {
        const QJsonObject outer = node.value(QLatin1String("rect")).toObject();
        const QJsonObject inner = node.value(QLatin1String("window_rect")).toObject();
        const auto at = [](const QJsonObject& r, const char* key) {
            return r.value(QLatin1String(key)).toInt();
        };
        return {QRect(at(outer, "x") + at(inner, "x"), at(outer, "y") + at(inner, "y"), at(inner, "width"),
                      at(inner, "height")),
                node.value(QLatin1String("border")).toString()};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (SwayWindow found = findSwayWindow(child.toObject(), title); !found.surface.isEmpty())
                return found;
        }
    }
    return {};
}

// Waits until sway shows the window with `border` at `size`.
SwayWindow waitForSwayWindow(WaylandSession& w, const QString& title, const QString& border, QSize size)
{
    SwayWindow shown;
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QString tree = w.swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
        shown = findSwayWindow(QJsonDocument::fromJson(tree.toUtf8()).object(), title);
        if (shown.border == border && shown.surface.size() == size)
            break;
    }
    return shown;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

// How many toplevels titled `title` the program has made so far.
qsizetype countTitled(WaylandSession& w, const QString& title)
{
    const QList<Toplevel> all = toplevels(w.protocolLog());
    return std::count_if(all.cbegin(), all.cend(), [&](const Toplevel& t) { return t.title == title; });
}

// Waits until the newest toplevel titled `title` has the keyboard; keys go there from then on.
// A busy machine gives it the keyboard some time after the window shows.
bool waitForKeyboard(WaylandSession& w, const QString& title)
{
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
        const QList<Toplevel> all = toplevels(w.protocolLog());
        const auto newest =
            std::find_if(all.crbegin(), all.crend(), [&](const Toplevel& t) { return t.title == title; });
        if (newest != all.crend() && newest->hasKeyboard)
            return true;
    }
    return false;
}

// Waits until the program has made one more toplevel titled `title` than `before` counted, and
// that one has the keyboard.
bool waitForToplevel(WaylandSession& w, const QString& title, qsizetype before)
{
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
        if (countTitled(w, title) > before)
            return waitForKeyboard(w, title);
    }
    return false;
}

// Waits until weston's resizing, begun after `from` in the protocol log, has ended and the program
// has answered it. Weston handles its input in order: once the program has the release of Super,
// the drag's last key, the grab has ended. While the grab lasts, the window's configure holds
// one more state (resizing); weston answers its end with a configure of the states the window
// had before, which the program acknowledges once it has applied it.
bool waitForResizeAnswered(WaylandSession& w, qsizetype from)
{
    static const QRegularExpression states(
        QStringLiteral("^\\[ *[\\d.]+\\] xdg_toplevel@\\d+\\.configure\\(\\d+, \\d+, array\\[(\\d+)\\]\\)"));
    static const QRegularExpression configure(
        QStringLiteral("^\\[ *[\\d.]+\\] (xdg_surface@\\d+)\\.configure\\((\\d+)\\)"));
    static const QRegularExpression acked(
        QStringLiteral("-> (xdg_surface@\\d+)\\.ack_configure\\((\\d+)\\)"));
    static const QRegularExpression superReleased(
        QStringLiteral("^\\[ *[\\d.]+\\] wl_keyboard@\\d+\\.key\\(\\d+, \\d+, 125, 0\\)"));
    const auto answered = [&](const QString& log) {
        const qsizetype first = log.left(from).count(u'\n');
        const QStringList lines = log.split(u'\n');
        QString before, last, unanswered;
        bool released = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool after = i >= first;
            if (const auto m = states.match(lines[i]); m.hasMatch()) {
                (after ? last : before) = m.captured(1);
            } else if (const auto c = configure.match(lines[i]); c.hasMatch()) {
                unanswered = c.captured(1) + u' ' + c.captured(2);
            } else if (const auto a = acked.match(lines[i]);
                       a.hasMatch() && a.captured(1) + u' ' + a.captured(2) == unanswered) {
                unanswered.clear();
            } else if (after && superReleased.match(lines[i]).hasMatch()) {
                released = true;
            }
        }
        return released && !last.isEmpty() && last == before && unanswered.isEmpty();
    };
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
        if (answered(w.protocolLog()))
            return true;
    }
    return false;
}

// Where two bands of the window meet, from the top of the window: the band below starts there.
// Every band is lowered outside and raised inside; the command bar the other way round.
struct BandMeeting
{
    const char* bands;
    int top;
    bool commandBarBelow = false;
};
const BandMeeting BandMeetings[] = {
    {"Opis1 and Opis0", 65},  {"Opis0 and Opis2", 117},  {"Opis2 and Opis4", 193},
    {"Opis4 and Opis6", 333}, {"Opis6 and Opis7", 361},  {"Opis7 and Opis8", 461},
    {"Opis8 and Opis9", 611}, {"Opis9 and Opis10", 657}, {"Opis10 and PMenu", 676, true},
};

// Where the window's picture shows two bands meeting otherwise than in a double line, the first
// such column of each meeting; empty when there is none. A double line is the band above's dark
// inner and light outer line, then the band below's outer and inner line, each as many device
// pixels high as the scale (rounded), with the bands' edge where the scale puts it, rounded to
// a whole pixel.
QString brokenDoubleLines(const QImage& window, qreal scale)
{
    const int w = std::max(1, qRound(scale));
    const QColor dark = QApplication::palette().color(QPalette::Dark);
    const QColor light = QApplication::palette().color(QPalette::Light);
    const QString darkLine(w, u'D'), lightLine(w, u'L');
    QStringList broken;
    for (const BandMeeting& meeting : BandMeetings) {
        const int edge = qRound(meeting.top * scale);
        const QString expected =
            darkLine + lightLine + (meeting.commandBarBelow ? lightLine + darkLine : darkLine + lightLine);
        // Clear of the corners, where the side bevels meet these lines.
        for (int x = 2 * w; x < window.width() - 2 * w; ++x) {
            QString shown;
            for (int y = edge - 2 * w; y < edge + 2 * w; ++y) {
                const QColor c = window.pixelColor(x, y);
                shown += c == dark ? u'D' : c == light ? u'L' : u'?';
            }
            if (shown != expected) {
                broken += QStringLiteral("%1 at x %2, rows %3 to %4: %5 instead of %6")
                              .arg(QString::fromLatin1(meeting.bands))
                              .arg(x)
                              .arg(edge - 2 * w)
                              .arg(edge + 2 * w - 1)
                              .arg(shown, expected);
                break;
            }
        }
    }
    return broken.isEmpty() ? QString() : broken.join(u"; ") + QStringLiteral(" (D dark, L light)");
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }

    // Qt's own options on the command line change nothing; its environment variables still apply.
    void theProgramTakesNoArguments()
    {
        SKIP_IN_PACKAGE_BUILD("X server");
        PrivateX x;
        QVERIFY2(x.isRunning(), "Xvfb did not start");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(OLMA_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                     QStringLiteral("-qwindowtitle"),
                                                     QStringLiteral("Hijacked"), QStringLiteral("-reverse")});
        QVERIFY(program.waitForStarted());
        // Polled against a deadline: each look at the display takes a process of its own.
        const QString caption = QStringLiteral("\"OLMA 2005 at Velmora Registration Form\"");
        QDeadlineTimer deadline(20000);
        while (!windowNames(x.display()).contains(caption) && !deadline.hasExpired())
            QTest::qWait(100);
        QVERIFY(windowNames(x.display()).contains(caption));
        QVERIFY(!windowNames(x.display()).contains(QStringLiteral("Hijacked")));
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    void windowIsAFixedToolLikeFrame()
    {
        ShownForm form;
        QCOMPARE(form->windowTitle(), QStringLiteral("OLMA 2005 at Velmora Registration Form"));
        QCOMPARE(form->size(), QSize(722, 704));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // Every band, panel and control at its place: parent, left, top, width, height.
    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        const auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
        };
        row("Opis1", "TFrOLMA", 0, 0, 722, 65);
        row("Opis0", "TFrOLMA", 0, 65, 722, 52);
        row("Opis2", "TFrOLMA", 0, 117, 722, 76);
        row("Opis4", "TFrOLMA", 0, 193, 722, 140);
        row("Opis6", "TFrOLMA", 0, 333, 722, 28);
        row("Opis7", "TFrOLMA", 0, 361, 722, 100);
        row("Opis8", "TFrOLMA", 0, 461, 722, 150);
        row("Opis9", "TFrOLMA", 0, 611, 722, 46);
        row("Opis10", "TFrOLMA", 0, 657, 722, 19);
        row("PMenu", "TFrOLMA", 0, 676, 722, 28);
        row("Opis2a", "Opis2", 2, 2, 455, 72);
        row("Opis2c", "Opis2", 457, 2, 263, 72);
        row("Opis2c1", "Opis2c", 0, 0, 263, 25);
        row("Opis4a", "Opis4", 2, 2, 718, 23);
        row("Opis7a", "Opis7", 600, 20, 65, 18);
        row("Opis8a", "Opis8", 2, 36, 718, 68);
        row("Opis0a", "Opis0", 2, 2, 223, 48);
        row("Opis0b", "Opis0", 225, 2, 272, 48);
        row("Opis0c", "Opis0", 497, 2, 223, 48);
        row("EFirstName", "Opis2a", 80, 24, 121, 21);
        row("ELastName", "Opis2a", 280, 24, 169, 21);
        row("EInstitution", "Opis2a", 80, 48, 369, 21);
        row("MEDate", "Opis2c1", 200, 0, 57, 21);
        row("EEmail", "Opis2c", 56, 24, 203, 21);
        row("CBPoster", "Opis4a", 296, 2, 65, 15);
        row("CBSpeach", "Opis4a", 360, 2, 137, 17);
        row("RTTitle", "Opis4", 8, 24, 705, 65);
        row("CBRadiatChem", "Opis4", 48, 90, 121, 17);
        row("CBRadiatPhys", "Opis4", 48, 106, 121, 17);
        row("CBRadiatBio", "Opis4", 184, 90, 113, 17);
        row("CBRadicalChem", "Opis4", 184, 106, 113, 17);
        row("CBPhotoChem", "Opis4", 312, 90, 121, 17);
        row("CBLifeScience", "Opis4", 312, 106, 121, 17);
        row("CBSonoChem", "Opis4", 448, 106, 121, 17);
        // Wider than drawn for the original font, so that its caption is not cut in ours.
        row("CBEnvChem", "Opis4", 448, 90, 144, 17);
        row("SBTemplateInfo", "Opis4", 592, 90, 121, 18);
        row("EAFirstName", "Opis6", 264, 3, 137, 21);
        row("EALastName", "Opis6", 488, 3, 225, 21);
        row("RBSingleOcc", "Opis7", 288, 20, 49, 17);
        row("RBDoubleOcc", "Opis7", 288, 36, 49, 16);
        row("RBSeniorOcc", "Opis7", 288, 52, 49, 17);
        row("CBAccNonP", "Opis7a", 8, 1, 49, 15);
        row("LSum2", "Opis7", 576, 52, 21, 16);
        row("LSum", "Opis7", 616, 52, 33, 16);
        row("EExtraNotes", "Opis9", 8, 2, 705, 25);
        row("SBOpen", "PMenu", 3, 3, 49, 23);
        row("SBSave", "PMenu", 52, 3, 49, 23);
        row("SBPrint", "PMenu", 98, 3, 49, 23);
        row("SBExit", "PMenu", 146, 3, 49, 23);
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        ShownForm form;
        const auto* w = form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), place);
        QVERIFY(w->isVisible());
    }

    void roomRateLabelGrowsToTheRight()
    {
        ShownForm form;
        QCOMPARE(form->LSum1->pos(), QPoint(536, 52));
        QCOMPARE(form->LSum1->width(), form->LSum1->sizeHint().width());
    }

    void controlsStartEmpty()
    {
        ShownForm form;
        for (TEdit* e : form->findChildren<TEdit*>())
            QCOMPARE(e->text(), QString());
        for (TCheckBox* c : form->findChildren<TCheckBox*>())
            QVERIFY(!c->isChecked());
        QCOMPARE(form->MEDate->text(), QStringLiteral("  /  /  "));
        QCOMPARE(form->RTTitle->text(), QStringLiteral("\r\n"));
        QCOMPARE(form->LSum1->text(), QStringLiteral("275"));
        QCOMPARE(form->LSum2->text(), QStringLiteral("0"));
        QCOMPARE(form->LSum->text(), QStringLiteral("275"));
    }

    void captionsAndFonts_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        const auto row = [](const char* name, const char* caption, int size, bool bold) {
            QTest::newRow(name) << QString::fromUtf8(caption) << size << bold;
        };
        row("EFirstName", "", 11, true);
        row("MEDate", "  /  /  ", 11, true);
        row("RTTitle", "", 11, true);
        row("EExtraNotes", "", 11, false);
        row("CBPoster", "poster,", 13, false);
        row("CBSpeach", "oral presentation(s)", 13, false);
        row("CBRadiatChem", "Radiation Chemistry", 11, false);
        row("CBEnvChem", "Environmental Chemistry", 11, false);
        row("RBSingleOcc", "275", 13, false);
        row("RBDoubleOcc", "250", 13, false);
        row("RBSeniorOcc", "325", 11, false);
        row("CBAccNonP", "150", 13, false);
        row("LSum", "275", 13, true);
        row("SBOpen", "Open ...", 11, false);
        row("SBSave", "Save ...", 11, false);
        row("SBPrint", "Print", 11, false);
        row("SBExit", "Exit", 11, false);
        row("SBTemplateInfo", "Abstract Template Info", 11, false);
    }
    void captionsAndFonts()
    {
        QFETCH(QString, caption);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        ShownForm form;
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        if (!caption.isEmpty() || !qobject_cast<TMemo*>(w)) {
            const QVariant text = w->property("text");
            if (text.isValid())
                QCOMPARE(text.toString(), caption);
        }
        QCOMPARE(w->font().pixelSize(), pixelSize);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
    }

    void entryStyle()
    {
        ShownForm form;
        for (QWidget* w : QList<QWidget*>{form->EFirstName, form->MEDate, form->RTTitle, form->EExtraNotes}) {
            QCOMPARE(w->palette().color(QPalette::Base), QColor(0xD8, 0xFA, 0xFA));
            if (w != form->EExtraNotes)
                QCOMPARE(w->palette().color(QPalette::Text), QColor(0, 0, 0x80));
        }
        QCOMPARE(form->CBPoster->palette().color(form->CBPoster->backgroundRole()), QColor(0xD8, 0xFA, 0xFA));
        QCOMPARE(form->CBAccNonP->palette().color(form->CBAccNonP->backgroundRole()), QColor(Qt::white));
    }

    void windowIsCentred()
    {
        std::unique_ptr<TFrOLMA> form(createMainForm());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY2(isPlacedIn(form->frameGeometry(), area), qPrintable(describe(form->frameGeometry())));
        QCOMPARE(FrOLMA, form.get());
        form.reset();
        QCOMPARE(FrOLMA, nullptr);
    }

    // The program as users start it, under openbox on a screen of its own; where its windows
    // are is read back from the X server.
    void wholeFrameIsCentredOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("800 x 600, taller than the screen") << QSize(800, 600);
    }
    void wholeFrameIsCentredOnTheScreen()
    {
        QFETCH(QSize, screen);
        SKIP_IN_PACKAGE_BUILD("X server");
        XSession x(screen);
        QVERIFY2(x.isRunning(), qPrintable(x.why()));
        x.start(QStringLiteral(OLMA_PROGRAM));
        const quint32 window = x.waitForWindow(Caption);
        QVERIFY(window);
        const QRect frame = x.settledFrameOf(window);
        QVERIFY2(isPlacedIn(frame, QRect(QPoint(), screen)), qPrintable(describe(frame)));
        QVERIFY(frame.height() > 704 + 10); // a caption, not only the client
    }

    // Two monitors, the primary one on the right: the window opens on the primary one wherever
    // the pointer is; a box opens on the monitor where the window is.
    void windowOpensOnThePrimaryMonitorAndBoxesOnItsMonitor_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("pointer on the primary monitor") << QPoint(1500, 400);
        QTest::newRow("pointer on the other monitor") << QPoint(500, 400);
    }
    void windowOpensOnThePrimaryMonitorAndBoxesOnItsMonitor()
    {
        QFETCH(QPoint, pointer);
        SKIP_IN_PACKAGE_BUILD("X server");
        XSession x(QSize(1024, 768), PrivateX::Monitors::TwoPrimaryRight);
        QVERIFY2(x.isRunning(), qPrintable(x.why()));
        const QRect left(0, 0, 1024, 768), right(1024, 0, 1024, 768);
        x.run(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});
        x.start(QStringLiteral(OLMA_PROGRAM));
        const quint32 window = x.waitForWindow(Caption);
        QVERIFY(window);
        QRect frame = x.settledFrameOf(window);
        QVERIFY2(isPlacedIn(frame, right), qPrintable(describe(frame)));

        // The user moves the window to the other monitor; Save's error box follows it there.
        x.run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(window),
                                          QStringLiteral("100"), QStringLiteral("30")});
        frame = x.settledFrameOf(window);
        QVERIFY2(left.contains(frame), qPrintable(describe(frame)));
        const QStringList extents =
            x.properties(window).value(QStringLiteral("_NET_FRAME_EXTENTS")).split(QStringLiteral(", "));
        QCOMPARE(extents.size(), 4);
        const QPoint client = frame.topLeft() + QPoint(extents[0].toInt(), extents[2].toInt());
        QVERIFY(x.click(client + QPoint(52 + 24, 676 + 3 + 11))); // Save ...
        const quint32 box = x.waitForWindow(QStringLiteral("Error"));
        QVERIFY(box);
        const QRect boxFrame = x.settledFrameOf(box);
        QVERIFY2(isPlacedIn(boxFrame, left), qPrintable(describe(boxFrame)));
    }

    // One session as a user meets it: the window, the error box of a Save with nothing filled
    // in, and the close box that ends the program.
    void windowsHaveACloseBoxOnlyAndClosingEndsTheProgram()
    {
        SKIP_IN_PACKAGE_BUILD("X server");
        XSession x(QSize(1024, 768));
        QVERIFY2(x.isRunning(), qPrintable(x.why()));
        QProcess* program = x.start(QStringLiteral(OLMA_PROGRAM));
        const quint32 window = x.waitForWindow(Caption);
        QVERIFY(window);
        const QMap<QString, QString> props = x.properties(window);
        verifyCloseBoxOnlyAndTitled(props);
        QVERIFY(!props.contains(QStringLiteral("WM_TRANSIENT_FOR")));
        const QRect frame = x.settledFrameOf(window);

        const QStringList extents =
            props.value(QStringLiteral("_NET_FRAME_EXTENTS")).split(QStringLiteral(", "));
        const QPoint client = frame.topLeft() + QPoint(extents[0].toInt(), extents[2].toInt());
        QVERIFY(x.click(client + QPoint(52 + 24, 676 + 3 + 11))); // Save ...
        const quint32 box = x.waitForWindow(QStringLiteral("Error"));
        QVERIFY(box);
        const QRect boxFrame = x.settledFrameOf(box);
        QVERIFY2(isPlacedIn(boxFrame, QRect(0, 0, 1024, 768)), qPrintable(describe(boxFrame)));
        verifyCloseBoxOnlyAndTitled(x.properties(box));
        // The box is the window's own: above it and placed as its dialog.
        QCOMPARE(x.properties(box).value(QStringLiteral("WM_TRANSIENT_FOR")),
                 QStringLiteral("window id # 0x%1").arg(window, 0, 16));

        // The close box is the caption's last button: first the box's, then the window's.
        QVERIFY(x.click(QPoint(boxFrame.right() - 10, boxFrame.top() + 10)));
        QTRY_VERIFY(x.properties(box).isEmpty());
        QVERIFY(x.click(QPoint(frame.right() - 10, frame.top() + 10)));
        QVERIFY(program->waitForFinished(5000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }

    // The program on a screen of each scale, set as a desktop sets it: Xft.dpi, in whole dots
    // per inch (1.1 is 106 / 96). Where two bands meet, the screen shows two lines with a gap,
    // never one thick line or a wider gap, and every band's edge stays where the scale puts it.
    void bandsMeetInADoubleLineAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        for (const qreal scale : {1.0, 1.1, 1.15, 4.0 / 3, 1.6, 2.25, 3.0})
            QTest::newRow(qPrintable(QString::number(scale, 'g', 4))) << scale;
    }
    void bandsMeetInADoubleLineAtEveryScale()
    {
        QFETCH(qreal, scale);
        SKIP_IN_PACKAGE_BUILD("X server");
        const int dpi = qRound(96 * scale);
        const qreal shown = dpi / 96.0;
        XSession x(QSize(2400, 2300)); // room for the window at scale 3
        QVERIFY2(x.isRunning(), qPrintable(x.why()));
        QVERIFY(x.loadResources(QStringLiteral("Xft.dpi: %1\n").arg(dpi)));
        x.start(QStringLiteral(OLMA_PROGRAM));
        const quint32 window = x.waitForWindow(Caption);
        QVERIFY(window);
        // The program centres the window again once the window manager has framed it.
        x.settledFrameOf(window);
        QCOMPARE(x.clientOf(window).size(), QSize(qRound(722 * shown), qRound(704 * shown)));
        // Looked at again until the window is painted.
        QString broken;
        for (QDeadlineTimer painted(5000);; QTest::qWait(200)) {
            const QRect client = x.clientOf(window);
            const QImage screen = x.screen();
            QVERIFY2(!screen.isNull(), "the screen could not be read");
            broken = brokenDoubleLines(screen.copy(client), shown);
            if (broken.isEmpty() || painted.hasExpired())
                break;
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    // The program on a Wayland desktop (weston): the window keeps its fixed size through the
    // caption's maximise and minimise and the compositor's own resizing, every box and dialog is
    // made the window's child, and the close box ends the program.
    void onWaylandTheWindowStaysFixedAndOwnsItsBoxes()
    {
        SKIP_IN_PACKAGE_BUILD("Wayland compositor");
        WaylandSession w(QSize(1280, 1024));
        QVERIFY2(w.isRunning(), qPrintable(w.why()));
        QProcess* program = w.start(QStringLiteral(OLMA_PROGRAM));
        QVERIFY(waitForToplevel(w, Caption, 0));
        QRect window = w.settledWindow();
        QVERIFY(!window.isEmpty());
        const QString log = w.protocolLog();
        QVERIFY2(log.contains(QLatin1String("set_min_size(722, 704)")), "the window's minimum size");
        QVERIFY2(log.contains(QLatin1String("set_max_size(722, 704)")), "the window's maximum size");
        QVERIFY(log.contains(QLatin1String("set_app_id(\"org.example.OLMAS2005_Reg\")")));
        // Qt's caption: 30 pixels above the form, 3 on each other side.
        const QSize framed = QSize(722, 704).grownBy(QMargins(3, 30, 3, 3));
        QCOMPARE(window.size(), framed);
        const auto client = [&window](int x, int y) { return window.topLeft() + QPoint(3 + x, 30 + y); };

        QVERIFY(w.click(client(142, 153))); // EFirstName
        QVERIFY(w.type(QStringLiteral("Jana")));
        QVERIFY(w.click(client(294, 405))); // RBDoubleOcc
        QVERIFY(w.movePointerAwayFrom(window));
        const QImage before = w.settledArea(window.adjusted(3, 30, -3, -3));
        QVERIFY(!before.isNull());

        // The caption's buttons from the right: close, maximise, minimise, 18 pixels each.
        const QPoint maximise(window.width() - 8 - 18 - 5 - 9, 15),
            minimise(window.width() - 8 - 36 - 10 - 9, 15);
        for (const QPoint button : {maximise, minimise}) {
            // The program refuses either state: it makes the window anew in its normal state.
            const qsizetype made = countTitled(w, Caption);
            QVERIFY(w.click(window.topLeft() + button));
            QVERIFY(waitForToplevel(w, Caption, made));
            QCOMPARE(program->state(), QProcess::Running);
            // On a busy machine the compositor may still show the refused state for a moment.
            QTRY_COMPARE_WITH_TIMEOUT((window = w.settledWindow()).size(), framed, 10000);
            QVERIFY(w.movePointerAwayFrom(window));
            // The form shows what was typed and chosen before, once painted anew; only the caret
            // may blink.
            int differing = 0;
            for (QDeadlineTimer painted(5000); !painted.hasExpired(); QTest::qWait(200)) {
                differing = differingPixels(w.screen().copy(window.adjusted(3, 30, -3, -3)), before);
                if (differing <= 20)
                    break;
            }
            QVERIFY2(differing <= 20, qPrintable(QString::number(differing)));
        }
        // weston's own resizing: Super and the right button dragged from inside the window.
        const QPoint inside = client(700, 690);
        const qsizetype beforeResizing = w.protocolLog().size();
        QVERIFY(
            w.xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()),
                       QStringLiteral("keydown"), QStringLiteral("super"), QStringLiteral("mousedown"),
                       QStringLiteral("3"), QStringLiteral("mousemove"), QString::number(inside.x() + 200),
                       QString::number(inside.y() + 150), QStringLiteral("mouseup"), QStringLiteral("3"),
                       QStringLiteral("keyup"), QStringLiteral("super")}));
        QVERIFY(waitForResizeAnswered(w, beforeResizing));
        QCOMPARE(program->state(), QProcess::Running);
        window = w.settledWindow();
        QCOMPARE(window.size(), framed);

        // The boxes and dialogs of Save with nothing filled in, the template notice, Open of a
        // file that is not there (the error box), and Save of a complete form.
        const qsizetype errors = countTitled(w, QStringLiteral("Error"));
        QVERIFY(w.click(client(52 + 24, 676 + 3 + 11))); // Save ...
        QVERIFY(waitForToplevel(w, QStringLiteral("Error"), errors));
        QVERIFY(w.key(QStringLiteral("Return")));
        QVERIFY(w.click(client(592 + 60, 193 + 90 + 9))); // Abstract Template Info
        QVERIFY(waitForToplevel(w, QStringLiteral("Information"), 0));
        QVERIFY(w.key(QStringLiteral("Return")));
        QVERIFY(w.click(client(3 + 24, 676 + 3 + 11))); // Open ...
        QVERIFY(waitForToplevel(w, QStringLiteral("Open"), 0));
        // A name that nothing in the folder starts with: no completion list takes the Enter.
        QVERIFY(w.type(QStringLiteral("no-such-registration.txe")));
        QVERIFY(w.key(QStringLiteral("Return")));
        QVERIFY(waitForToplevel(w, ApplicationTitle, 0));
        QVERIFY(w.key(QStringLiteral("Return")));
        for (const auto& [x, y, text] : {std::tuple{366, 153, "Novak"}, std::tuple{182, 177, "Institute"},
                                         std::tuple{615, 153, "jana@example.org"}}) {
            QVERIFY(w.click(client(x, y)));
            QVERIFY(w.type(QString::fromLatin1(text)));
        }
        QVERIFY(w.click(client(56, 291))); // CBRadiatChem
        const qsizetype notices = countTitled(w, QStringLiteral("Information"));
        QVERIFY(w.click(client(52 + 24, 676 + 3 + 11)));
        QVERIFY(waitForToplevel(w, QStringLiteral("Information"), notices));
        QVERIFY(w.key(QStringLiteral("Return")));
        const QString saving = QStringLiteral("Saving Novak Jana OLMA 2005 Registration File");
        QVERIFY(waitForToplevel(w, saving, 0));
        QVERIFY(w.key(QStringLiteral("Escape")));
        QVERIFY(waitForKeyboard(w, Caption));

        qsizetype boxes = 0;
        for (const Toplevel& t : toplevels(w.protocolLog())) {
            if (t.title == Caption) {
                QCOMPARE(t.parent, QString());
            } else {
                ++boxes;
                QVERIFY2(t.parent == Caption, qPrintable(t.title + QStringLiteral(" has no parent")));
            }
        }
        QVERIFY(boxes >= 6);

        window = w.settledWindow();
        QVERIFY(w.click(window.topLeft() + QPoint(window.width() - 8 - 9, 15)));
        QVERIFY(program->waitForFinished(5000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }

    // The program on a Wayland desktop whose compositor draws the captions (sway): every window
    // asks it to before its first picture, and Qt draws no caption while the compositor does.
    // When the compositor hands the caption to the program and takes it back, Qt's caption comes
    // and goes around the form, which shows what was typed all along; the surface made anew
    // after the compositor's fullscreen request asks again, and the compositor's close ends the
    // program.
    void whereTheCompositorDrawsCaptionsEveryWindowAsksForIt()
    {
        SKIP_IN_PACKAGE_BUILD("Wayland compositor");
        WaylandSession w(QSize(1280, 1024), WaylandSession::Compositor::Sway);
        QVERIFY2(w.isRunning(), qPrintable(w.why()));
        QProcess* program = w.start(QStringLiteral(OLMA_PROGRAM));
        QVERIFY(waitForToplevel(w, Caption, 0));
        const QString theForm = QStringLiteral("[title=\"^%1$\"] ").arg(Caption);
        const QSize form(722, 704);
        SwayWindow shown = waitForSwayWindow(w, Caption, QStringLiteral("normal"), form);
        QCOMPARE(shown.border, QStringLiteral("normal"));
        QCOMPARE(shown.surface.size(), form);
        const auto client = [&shown](int x, int y) { return shown.surface.topLeft() + QPoint(x, y); };
        QVERIFY(w.click(client(142, 153))); // EFirstName
        QVERIFY(w.type(QStringLiteral("Jana")));
        QVERIFY(w.click(client(294, 405))); // RBDoubleOcc, which leaves no caret blinking
        QVERIFY(w.movePointerAwayFrom(shown.surface));
        const QImage before = w.settledArea(shown.surface);
        QVERIFY(!before.isNull());
        // The form shows what it showed before, pixel for pixel, once painted anew.
        const auto formUnchanged = [&w, &before](const QRect& at) {
            int differing = 0;
            for (QDeadlineTimer painted(5000); !painted.hasExpired(); QTest::qWait(200)) {
                differing = differingPixels(w.screen().copy(at), before);
                if (differing == 0)
                    break;
            }
            return differing == 0 ? QString() : QStringLiteral("%1 pixels differ").arg(differing);
        };

        // Qt's caption: 30 pixels above the form, 3 on each other side.
        const QMargins qtsCaption(3, 30, 3, 3);
        for (const auto& [border, margins] : {std::pair{QStringLiteral("csd"), qtsCaption},
                                              std::pair{QStringLiteral("normal"), QMargins()}}) {
            QVERIFY(!w.swaymsg({theForm + QStringLiteral("border ") + border}).isEmpty());
            shown = waitForSwayWindow(w, Caption, border, form.grownBy(margins));
            QCOMPARE(shown.border, border);
            QCOMPARE(shown.surface.size(), form.grownBy(margins));
            QCOMPARE(program->state(), QProcess::Running);
            const QString changed = formUnchanged(shown.surface.marginsRemoved(margins));
            QVERIFY2(changed.isEmpty(), qPrintable(border + QStringLiteral(": ") + changed));
        }

        // A box and a dialog: Save's error box (no last name) and Open's dialog.
        QVERIFY(w.click(client(52 + 24, 676 + 3 + 11))); // Save ...
        QVERIFY(waitForToplevel(w, QStringLiteral("Error"), 0));
        QVERIFY(w.key(QStringLiteral("Return")));
        QVERIFY(w.click(client(3 + 24, 676 + 3 + 11))); // Open ...
        QVERIFY(waitForToplevel(w, QStringLiteral("Open"), 0));
        QVERIFY(w.key(QStringLiteral("Escape")));
        // The dialog has gone once the form has the keyboard again.
        QVERIFY(waitForKeyboard(w, Caption));

        // The compositor's fullscreen request: the form keeps its size on a surface of its own.
        QVERIFY(!w.swaymsg({theForm + QStringLiteral("fullscreen enable")}).isEmpty());
        QVERIFY(waitForToplevel(w, Caption, 1));
        QCOMPARE(program->state(), QProcess::Running);
        shown = waitForSwayWindow(w, Caption, QStringLiteral("normal"), form);
        QCOMPARE(shown.surface.size(), form);
        const QString changed = formUnchanged(shown.surface);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));

        const QList<Toplevel> all = toplevels(w.protocolLog());
        QStringList titles;
        for (const Toplevel& t : all) {
            titles << t.title;
            // The program's own decoration object only: Qt's would ask with unset_mode().
            QCOMPARE(t.asked, QStringList{QStringLiteral("set_mode(2)")});
            QVERIFY2(t.askedBeforeDrawing, qPrintable(t.title));
            QVERIFY2(!t.answered.isEmpty() && t.answered.first() == 2, qPrintable(t.title));
        }
        QCOMPARE(titles, (QStringList{Caption, QStringLiteral("Error"), QStringLiteral("Open"), Caption}));
        QCOMPARE(all.first().answered, (QList<int>{2, 1, 2}));
        for (qsizetype i = 0; i + 1 < all.size(); ++i)
            QVERIFY2(!all[i].outlivedByItsDecoration, qPrintable(all[i].title));

        QVERIFY(!w.swaymsg({theForm + QStringLiteral("kill")}).isEmpty());
        QVERIFY(program->waitForFinished(5000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }

    // A box shown while sway tiles the form makes the form's surface anew on the next fullscreen
    // request; what is typed afterwards shows where it is typed.
    void whereTheCompositorTiledTheFormTypingShowsAfterItIsMadeAnew()
    {
        SKIP_IN_PACKAGE_BUILD("Wayland compositor");
        WaylandSession w(QSize(1200, 860), WaylandSession::Compositor::Sway);
        QVERIFY2(w.isRunning(), qPrintable(w.why()));
        QProcess* program = w.start(QStringLiteral(OLMA_PROGRAM));
        QVERIFY(waitForToplevel(w, Caption, 0));
        const QString theForm = QStringLiteral("[title=\"^%1$\"] ").arg(Caption);
        const QSize form(722, 704);
        SwayWindow shown = waitForSwayWindow(w, Caption, QStringLiteral("normal"), form);
        QCOMPARE(shown.surface.size(), form);
        const auto client = [&shown](int x, int y) { return shown.surface.topLeft() + QPoint(x, y); };
        QVERIFY(w.click(client(142, 153))); // EFirstName
        QVERIFY(w.type(QStringLiteral("Anna")));

        QVERIFY(!w.swaymsg({theForm + QStringLiteral("floating toggle")}).isEmpty());
        // Tiled, sway gives the window its whole tile and centres the smaller surface in it.
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
            const QString tree = w.swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
            shown = findSwayWindow(QJsonDocument::fromJson(tree.toUtf8()).object(), Caption);
            if (shown.surface.width() > form.width())
                break;
        }
        QVERIFY(shown.surface.width() > form.width());
        const QSize spare = shown.surface.size() - form;
        shown.surface = QRect(shown.surface.topLeft() + QPoint(spare.width() / 2, spare.height() / 2), form);
        // First Name's caret blinks meanwhile, and then the accompanying person's.
        const int caret = 2 * 16;
        QVERIFY(!w.settledArea(shown.surface, caret, 5000).isNull());
        QVERIFY(w.click(client(300, 346))); // EAccFirstName
        QVERIFY(w.type(QStringLiteral("Jan")));
        QVERIFY(!w.settledArea(shown.surface, caret, 5000).isNull());
        QVERIFY(w.click(client(592 + 60, 193 + 90 + 9))); // Abstract Template Info
        QVERIFY(waitForToplevel(w, QStringLiteral("Information"), 0));
        QVERIFY(w.key(QStringLiteral("Return")));
        QVERIFY(waitForKeyboard(w, Caption));
        QVERIFY(w.click(client(300 + 40, 346))); // EAccFirstName, after its text
        QVERIFY(!w.swaymsg({theForm + QStringLiteral("fullscreen enable")}).isEmpty());
        QVERIFY(waitForToplevel(w, Caption, 1));
        shown = waitForSwayWindow(w, Caption, QStringLiteral("normal"), form);
        QCOMPARE(shown.surface.size(), form);
        const QRect firstName(82, 143, 121, 21);
        const QImage untyped = w.settledArea(firstName.translated(shown.surface.topLeft()));
        QVERIFY(w.click(client(142, 153))); // EFirstName
        QVERIFY(w.type(QStringLiteral("E")));
        QVERIFY(w.click(client(294, 405))); // RBDoubleOcc
        QVERIFY(w.movePointerAwayFrom(shown.surface));
        const QImage typed = w.settledArea(shown.surface);
        QVERIFY(!typed.isNull());
        QVERIFY(differingPixels(typed.copy(firstName), untyped) > 0);
        // Painted anew as a whole, the form shows what it showed.
        for (const auto& [border, margins] : {std::pair{QStringLiteral("csd"), QMargins(3, 30, 3, 3)},
                                              std::pair{QStringLiteral("normal"), QMargins()}}) {
            QVERIFY(!w.swaymsg({theForm + QStringLiteral("border ") + border}).isEmpty());
            shown = waitForSwayWindow(w, Caption, border, form.grownBy(margins));
        }
        QCOMPARE(differingPixels(w.settledArea(shown.surface), typed), 0);
        // The form is one surface: Qt made every band a subsurface of its own once a box was made
        // native, and those show stale pixels once the form's surface is made anew.
        QVERIFY(!w.protocolLog().contains(QLatin1String(".get_subsurface(")));

        QVERIFY(!w.swaymsg({theForm + QStringLiteral("kill")}).isEmpty());
        QVERIFY(program->waitForFinished(5000));
    }

    void closingTheWindowEndsTheProgram_data()
    {
        QTest::addColumn<bool>("byExitButton");
        QTest::newRow("close box") << false;
        QTest::newRow("Exit") << true;
    }
    void closingTheWindowEndsTheProgram()
    {
        QFETCH(bool, byExitButton);
        MessageRecorder boxes;
        TFrOLMA* form = createMainForm();
        QTest::keyClicks(form->EFirstName, QStringLiteral("unsaved"));
        QTimer::singleShot(0, form, [form, byExitButton] {
            if (byExitButton)
                QTest::mouseClick(form->SBExit, Qt::LeftButton);
            else
                form->close();
        });
        // A watchdog ends the loop if closing the window does not.
        bool watchdogFired = false;
        QTimer::singleShot(5000, qApp, [&] {
            watchdogFired = true;
            QApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!watchdogFired);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(FrOLMA, nullptr);
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
