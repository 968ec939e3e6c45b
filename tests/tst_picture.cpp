// The window as a participant sees it: the rendered window against the reference picture
// tests/data/window.png, and pixel checks that hold whatever the reference shows. The
// reference is regenerated only on purpose: `cmake --build --preset default --target
// update_reference_picture`, then look at it before committing it.
#include "support/formfixture.h"
#include "support/inkruns.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTest>
#include <QTextDocument>

namespace {

const QColor White(Qt::white);
// Cyan is the entries' light cyan; BankGrey is the background of the bank block's labels.
const QColor Cyan(0xD8, 0xFA, 0xFA);
const QColor BankGrey(0xEA, 0xEA, 0xEA);

QImage render(QWidget* w)
{
    // grab() draws at the screen's own scale; converting to RGB32 lets pixels be compared as plain
    // QRgb values.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The widget painted through a scaled painter, as on a printer's page.
QImage render(QWidget* w, qreal scale)
{
    // The image is sized to the scaled widget and filled white first, since the painter covers
    // only what the widget draws.
    QImage image((QSizeF(w->size()) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    w->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

void addScales()
{
    QTest::addColumn<qreal>("scale");
    // Scales relative to a 96-dpi screen: 300/96 is 3.125 and 600/96 is 6.25.
    QTest::newRow("screen") << 1.0;
    QTest::newRow("300 dpi") << 300.0 / 96;
    QTest::newRow("600 dpi") << 600.0 / 96;
}

using ink::isDark;
using ink::isRed;
using ink::phrases;
using ink::Run;

QColor mostCommonColour(const QImage& image)
{
    // Counts every colour in the image. The one seen most often wins; on a tie, the first met in
    // the hash's order wins.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // best starts as black, whose count is 0 when black is absent, so the first colour
        // actually counted replaces it.
        if (it.value() > counts.value(best))
            best = it.key();
    }
    return QColor(best);
}

// A point of the band where only the band or one of its inner panels shows.
QPoint bareSpotOf(const TFrOLMA& form, const QWidget* band)
{
    // Starts two pixels in from each edge, clear of the band's bevel, and takes the first point,
    // row by row, where the deepest widget there is a TPanel.
    for (int y = 2; y < band->height() - 2; ++y) {
        for (int x = 2; x < band->width() - 2; ++x) {
            const QPoint p = band->mapTo(&form, QPoint(x, y));
            if (qobject_cast<const TPanel*>(form.childAt(p)))
                return p;
        }
    }
    // (-1, -1) when no such point exists; callers check x.
    return QPoint(-1, -1);
}

// The window as a screen of that scale shows it: drawn into device pixels `scale` times finer.
QImage renderAtScale(QWidget* w, qreal scale)
{
    QImage image((QSizeF(w->size()) * scale).toSize(), QImage::Format_RGB32);
    // With the device pixel ratio set, render() draws in logical units that land `scale` times
    // finer. The magenta fill shows any pixel left unpainted.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    w->render(&image);
    // Resetting the ratio makes the image's pixel coordinates device pixels for the checks.
    image.setDevicePixelRatio(1);
    return image;
}

void addScreenScales()
{
    QTest::addColumn<qreal>("scale");
    // Fractional scales are included because they round widget edges differently from whole ones.
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        QTest::newRow(qPrintable(QString::number(scale))) << scale;
}

// Where a band of the window lies in device pixels, as the screen rounds its edges.
QRect deviceRectOf(const QWidget* band, qreal scale)
{
    const QRect r = band->geometry();
    // Each edge is rounded on its own, the right and bottom from the edge just past the last
    // pixel, since QRect's right and bottom are inclusive. Example: left 10, width 5, scale 1.5
    // gives left 15 and right qRound(22.5) - 1 = 22.
    const int left = qRound(r.left() * scale), top = qRound(r.top() * scale);
    return QRect(QPoint(left, top),
                 QPoint(qRound((r.right() + 1) * scale) - 1, qRound((r.bottom() + 1) * scale) - 1));
}

// The first pixel of `area` that is not `colour`, as text for a failure message; empty if none.
QString strayPixel(const QImage& image, const QRect& area, const QColor& colour)
{
    // Scans row by row, so the reported pixel is the top-most, then the left-most.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != colour)
                return QStringLiteral("%1 at %2,%3 instead of %4")
                    .arg(image.pixelColor(x, y).name())
                    .arg(x)
                    .arg(y)
                    .arg(colour.name());
        }
    }
    return {};
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }
    void windowLooksLikeTheReference();
    void bandColours_data();
    void bandColours();
    void entriesAreLightCyan();
    void bankBlockIsGreyAndNotGreyed();
    void redPhrasesShowNoBlackWords_data() { addScales(); }
    void redPhrasesShowNoBlackWords();
    void ordinalSuffixStandsRaisedBetweenTwoAndName_data() { addScales(); }
    void ordinalSuffixStandsRaisedBetweenTwoAndName();
    void bandBevelsAreWholeAtEveryScale_data() { addScreenScales(); }
    void bandBevelsAreWholeAtEveryScale();
    void roomRateColumnIsCyanAtEveryScale_data() { addScreenScales(); }
    void roomRateColumnIsCyanAtEveryScale();
    void logosAreSharpAtEveryScale_data() { addScreenScales(); }
    void logosAreSharpAtEveryScale();
    void euroSignsAreWholeAtEveryScale_data() { addScreenScales(); }
    void euroSignsAreWholeAtEveryScale();
};

void TestPicture::windowLooksLikeTheReference()
{
    const QImage reference(QStringLiteral(OLMA_TEST_DATA "/window.png"));
    QVERIFY2(!reference.isNull(), "tests/data/window.png is missing");
    ShownForm form;
    const QImage actual = render(form.form.get());
    // Sizes must match before the pixels are compared.
    QCOMPARE(actual.size(), reference.size());

    // The caret's blinking and antialiasing may differ by a few pixels.
    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    int differing = 0;
    const QImage expected = reference.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            // The distance is the largest of the three channel differences. Above 48, the pixel
            // counts as differing and is painted red in the diff image.
            const int distance = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                                           std::abs(qBlue(a) - qBlue(e))});
            if (distance > 48) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    // At most one pixel in 500 may differ; for a 1000×800 window that is 1,600.
    const int allowed = actual.width() * actual.height() / 500;
    if (differing > allowed) {
        // The images are saved only on failure, into the current directory that the message names.
        actual.save(QDir::current().filePath(QStringLiteral("window-actual.png")));
        diff.save(QDir::current().filePath(QStringLiteral("window-diff.png")));
    }
    QVERIFY2(differing <= allowed,
             qPrintable(QStringLiteral("%1 pixels differ; see window-actual.png and window-diff.png in %2")
                            .arg(differing)
                            .arg(QDir::currentPath())));
}

void TestPicture::bandColours_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("buttonFace");
    // The command bar and Opis1 are expected in the palette's button colour; every other band
    // listed is expected white.
    for (const char* band : {"Opis1", "PMenu"})
        QTest::newRow(band) << QString::fromLatin1(band) << true;
    for (const char* band : {"Opis0", "Opis2", "Opis4", "Opis6", "Opis7", "Opis8", "Opis9", "Opis10"})
        QTest::newRow(band) << QString::fromLatin1(band) << false;
}

void TestPicture::bandColours()
{
    QFETCH(QString, band);
    QFETCH(bool, buttonFace);
    ShownForm form;
    const QWidget* panel = form->findChild<QWidget*>(band);
    QVERIFY(panel);
    // A bare spot keeps the check from reading a child control's colour instead of the band's.
    const QPoint spot = bareSpotOf(*form, panel);
    QVERIFY(spot.x() >= 0);
    const QColor expected = buttonFace ? QApplication::palette().color(QPalette::Button) : White;
    QCOMPARE(render(form.form.get()).pixelColor(spot), expected);
}

void TestPicture::entriesAreLightCyan()
{
    ShownForm form;
    const QImage window = render(form.form.get());
    for (const QWidget* entry : std::initializer_list<const QWidget*>{
             form->EFirstName, form->ELastName, form->EInstitution, form->MEDate, form->EEmail, form->RTTitle,
             form->EAFirstName, form->EALastName, form->EExtraNotes}) {
        // The text area's far corner, clear of the text and of a memo's scroll bar.
        const auto* scrolled = qobject_cast<const QAbstractScrollArea*>(entry);
        const QWidget* area = scrolled ? scrolled->viewport() : entry;
        // Four pixels in from the bottom-right corner of the viewport for scroll areas, and of the
        // entry itself otherwise.
        const QPoint inside = area->mapTo(form.form.get(), QPoint(area->width() - 4, area->height() - 4));
        QVERIFY2(window.pixelColor(inside) == Cyan, qPrintable(entry->objectName()));
    }
}

void TestPicture::bankBlockIsGreyAndNotGreyed()
{
    ShownForm form;
    // The block's own background at 2,2 is white, while its labels are grey.
    QCOMPARE(render(form->Opis8a).pixelColor(2, 2), White);
    for (QLabel* label : form->Opis8a->findChildren<QLabel*>()) {
        const QImage image = render(label);
        // The colour a label shows most is taken as its background.
        QCOMPARE(mostCommonColour(image), BankGrey);
        // Normal text is black; a greyed label would show none.
        QVERIFY2(!ink::runs(image, [](QRgb p) { return qGray(p) < 40; }).isEmpty(),
                 qPrintable(label->objectName()));
    }
}

void TestPicture::redPhrasesShowNoBlackWords()
{
    QFETCH(qreal, scale);
    ShownForm form;
    // Label49 is painted through a scaled painter, as on a printed page.
    const QImage sentence = render(form->Label49, scale);
    const QList<Run> black = ink::runs(sentence, isDark);
    // Dark runs and red runs are found separately; phrases groups the red runs against the dark
    // ones and must yield three.
    const QList<Run> red = phrases(ink::runs(sentence, isRed), black);
    QCOMPARE(red.size(), 3);

    const QFontMetrics fm(form->Label49->font());
    const QStringList words = {QStringLiteral("IBAN number"), QStringLiteral("OLMA 2005 adnotation"),
                               QStringLiteral("identification of the participant(s)")};
    for (int i = 0; i < 3; ++i) {
        const int width = red[i].right - red[i].left + 1;
        // Each red phrase's width must be within 3 pixels per scale of the phrase's font advance
        // at that scale; at 300 dpi that is 9.375 pixels.
        QVERIFY2(std::abs(width - fm.horizontalAdvance(words[i]) * scale) <= 3 * scale, qPrintable(words[i]));
        const QImage box = sentence.copy(red[i].left, 0, red[i].right - red[i].left + 1, sentence.height());
        // No dark pixel may appear anywhere in the red phrase's columns.
        QVERIFY2(ink::runs(box, isDark).isEmpty(), qPrintable(words[i]));
    }
    // The black words stand around them: before the first, between them and after the last.
    QVERIFY(!black.isEmpty());
    QVERIFY(black.first().right < red[0].left);
    QVERIFY(black.last().left > red[2].right);
}

void TestPicture::ordinalSuffixStandsRaisedBetweenTwoAndName()
{
    QFETCH(qreal, scale);
    ShownForm form;
    const QImage title = render(form->Label1, scale);
    // The top-left pixel gives the label's face colour; ink is anything more than 80 grey levels
    // darker than that.
    const QRgb face = title.pixel(0, 0);
    const QList<Run> runs = ink::runs(title, [face](QRgb p) { return qGray(p) < qGray(face) - 80; });
    QVERIFY(runs.size() > 3);
    // The first run is taken as the "2".
    const Run two = runs[0];
    // The suffix's letters end well above the baseline of the "2"; the name's reach it.
    int name = 1;
    // Runs ending more than 3 pixels per scale above the 2's bottom belong to the raised suffix;
    // the first run that reaches lower is the name.
    while (name < runs.size() && runs[name].bottom < two.bottom - 3 * scale)
        ++name;
    QVERIFY2(name > 1, "no raised suffix after the 2");
    QVERIFY(name < runs.size());
    Run suffix = runs[1];
    // The suffix's runs are merged into one box, from the first one's left to the last one's
    // right, with their highest top.
    for (int i = 2; i < name; ++i) {
        suffix.right = runs[i].right;
        suffix.top = std::min(suffix.top, runs[i].top);
    }
    QVERIFY(suffix.left > two.right);
    QVERIFY(suffix.right < runs[name].left);
    QVERIFY2(std::abs(suffix.top - two.top) <= 3 * scale, "the suffix stands at the top of the 2");
    // The 2 must end above the label's last row, otherwise it was clipped.
    QVERIFY2(two.bottom < title.height() - 1, "the 2 is cut at the bottom");
}

void TestPicture::bandBevelsAreWholeAtEveryScale()
{
    QFETCH(qreal, scale);
    ShownForm form;
    const QImage window = renderAtScale(form.form.get(), scale);
    // Bevel line width in device pixels: the scale rounded, at least 1. So 1.25 gives 1, 1.5 gives
    // 2 and 2.5 gives 3.
    const int w = std::max(1, qRound(scale));
    const QColor light = form->palette().color(QPalette::Light);
    const QColor dark = form->palette().color(QPalette::Dark);
    for (const char* name :
         {"Opis1", "Opis0", "Opis2", "Opis4", "Opis6", "Opis7", "Opis8", "Opis9", "Opis10", "PMenu"}) {
        const QWidget* band = form->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(band);
        // Every band is lowered outside and raised inside; the command bar the other way round.
        const bool bar = band == form->PMenu;
        // The outer top and left lines take the first colour and the inner ones the second; the
        // bottom and right lines swap them.
        const QColor outerTopLeft = bar ? light : dark, innerTopLeft = bar ? dark : light;
        const QRect d = deviceRectOf(band, scale);
        // Each line, two line widths clear of the corners where the lines meet.
        struct Line
        {
            const char* what;
            QRect area;
            QColor colour;
        };
        // Each line starts 2w in from the corners and is w thick. For a band 100 device pixels
        // wide at w = 2, the top lines span 92 pixels.
        const QList<Line> lines = {
            {"outer top", QRect(d.left() + 2 * w, d.top(), d.width() - 4 * w, w), outerTopLeft},
            {"inner top", QRect(d.left() + 2 * w, d.top() + w, d.width() - 4 * w, w), innerTopLeft},
            {"outer left", QRect(d.left(), d.top() + 2 * w, w, d.height() - 4 * w), outerTopLeft},
            {"inner left", QRect(d.left() + w, d.top() + 2 * w, w, d.height() - 4 * w), innerTopLeft},
            {"outer bottom", QRect(d.left() + 2 * w, d.bottom() - w + 1, d.width() - 4 * w, w), innerTopLeft},
            {"inner bottom", QRect(d.left() + 2 * w, d.bottom() - 2 * w + 1, d.width() - 4 * w, w),
             outerTopLeft},
            {"outer right", QRect(d.right() - w + 1, d.top() + 2 * w, w, d.height() - 4 * w), innerTopLeft},
            {"inner right", QRect(d.right() - 2 * w + 1, d.top() + 2 * w, w, d.height() - 4 * w),
             outerTopLeft},
        };
        for (const Line& line : lines) {
            // The first wrong pixel of the line is named in the failure message.
            const QString stray = strayPixel(window, line.area, line.colour);
            QVERIFY2(stray.isEmpty(),
                     qPrintable(QStringLiteral("%1 %2: %3")
                                    .arg(QString::fromLatin1(name), QString::fromLatin1(line.what), stray)));
        }
    }
}

void TestPicture::roomRateColumnIsCyanAtEveryScale()
{
    QFETCH(qreal, scale);
    ShownForm form;
    const QImage window = renderAtScale(form.form.get(), scale);
    // The room options' rates and their euro signs make one light-cyan column from the first
    // row to the last, with no white line between the rows. The strip checked runs from after
    // the rates' text to the euro signs' right edge.
    const QRect column = QRect(QPoint(328, form->RBSingleOcc->y()), form->Label32->geometry().bottomRight())
                             .translated(form->Opis7->pos());
    // Pins the strip to the layout, so a control that moves fails here rather than shifting the
    // area checked.
    QCOMPARE(column, QRect(328, 381, 15, 48));
    // The same rounding as deviceRectOf, written out inline.
    const QRect d(
        QPoint(qRound(column.left() * scale), qRound(column.top() * scale)),
        QPoint(qRound((column.right() + 1) * scale) - 1, qRound((column.bottom() + 1) * scale) - 1));
    for (int y = d.top(); y <= d.bottom(); ++y) {
        for (int x = d.left(); x <= d.right(); ++x)
            QVERIFY2(window.pixelColor(x, y) != White,
                     qPrintable(QStringLiteral("white at %1,%2").arg(x).arg(y)));
    }
    // Beyond not being white, the strip's top-right pixel must be the entries' cyan, not the
    // unpainted magenta or any other colour.
    QCOMPARE(window.pixelColor(d.right(), d.top()), Cyan);
}

void TestPicture::logosAreSharpAtEveryScale()
{
    QFETCH(qreal, scale);
    ShownForm form;
    const QImage window = renderAtScale(form.form.get(), scale);
    for (const TPicture* logo : {form->Image1, form->Image2}) {
        // The drawing itself, made at the size the screen shows it.
        const QRect d = QRect(logo->mapTo(form.form.get(), QPoint()), logo->size());
        const QRect device(QPoint(qRound(d.left() * scale), qRound(d.top() * scale)),
                           QPoint(qRound((d.right() + 1) * scale) - 1, qRound((d.bottom() + 1) * scale) - 1));
        QImage expected(device.size(), QImage::Format_RGB32);
        // The fill is Opis1's window colour, so the drawing's transparent parts match the
        // background it is drawn on.
        expected.fill(form->Opis1->palette().color(QPalette::Window));
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin is the fractional offset between the exactly scaled position and the rounded
        // device rectangle, so the reference drawing falls where the screen places the logo.
        const QPointF origin = QPointF(d.topLeft()) * scale - QPointF(device.topLeft());
        QSvgRenderer(logo->source()).render(&painter, QRectF(origin, QSizeF(logo->size()) * scale));
        painter.end();
        const QImage shown = window.copy(device);
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), e = expected.pixel(x, y);
                // A pixel differs when any channel is off by more than 40.
                if (std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e))}) > 40)
                    ++differing;
            }
        }
        // Up to 1% of the logo's pixels may differ.
        QVERIFY2(differing <= shown.width() * shown.height() / 100,
                 qPrintable(QStringLiteral("%1: %2 pixels differ").arg(logo->objectName()).arg(differing)));
    }
}

// The room options and the accompanying person's fee reach one pixel into the euro signs after
// them; the signs show whole all the same.
void TestPicture::euroSignsAreWholeAtEveryScale()
{
    QFETCH(qreal, scale);
    ShownForm form;
    const QImage window = renderAtScale(form.form.get(), scale);
    // Counts the dark pixels of an image.
    const auto inkOf = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += isDark(image.pixel(x, y));
        }
        return dark;
    };
    for (TLabel* sign : {form->Label30, form->Label31, form->Label32, form->Label34}) {
        const QRect d(sign->mapTo(form.form.get(), QPoint()), sign->size());
        const QRect device(QPoint(qRound(d.left() * scale), qRound(d.top() * scale)),
                           QPoint(qRound((d.right() + 1) * scale) - 1, qRound((d.bottom() + 1) * scale) - 1));
        // Compares the sign's ink drawn alone with its ink where it stands in the window,
        // neighbours included. The neighbours reaching into it must hide none of it; the check
        // uses >= because their own dark pixels can add to the count.
        const int alone = inkOf(renderAtScale(sign, scale)), shown = inkOf(window.copy(device));
        QVERIFY(alone > 0);
        QVERIFY2(
            shown >= alone,
            qPrintable(
                QStringLiteral("%1: %2 of %3 inked pixels").arg(sign->objectName()).arg(shown).arg(alone)));
    }
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
