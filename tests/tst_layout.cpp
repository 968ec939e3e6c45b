// The static texts and pictures that make the window read as the paper form: each text in its
// band with its font, colour and background, the fee line, the bank details, and no text
// running into another or cut off by its box.
#include "support/formfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

namespace {

// Default-constructed and so invalid; staticTexts replaces an invalid ink with the application
// palette's window-text colour, so rows using it follow the system colours.
const QColor Window; // the system's window-text colour
const QColor Black(Qt::black);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Cyan(0xD8, 0xFA, 0xFA);
const QColor BankGrey(0xEA, 0xEA, 0xEA);
const QColor White(Qt::white);

QColor buttonFace()
{
    // Read from the application palette at the time of the call, so the expected panel colour
    // follows whatever palette the test application has set up.
    return QApplication::palette().color(QPalette::Button);
}

QString euro()
{
    // The euro sign, built from its code point rather than typed as a literal, so that every
    // expected text uses the same character.
    return QString(QChar(0x20AC));
}

// Where a plain label's glyphs are, in its parent's coordinates.
QRect inkOf(const QLabel* label)
{
    const QFontMetrics fm(label->font());
    // A wrapped label is taken as its whole box, because its text may spread over several lines.
    if (label->wordWrap())
        return label->geometry();
    // The style places the text's line inside the contents rectangle according to the label's
    // alignment. The tight glyph box is measured from the baseline, so it is shifted down by the
    // ascent to that line's top, and then by the label's position into parent coordinates.
    const QRect line = QApplication::style()->itemTextRect(fm, label->contentsRect(), int(label->alignment()),
                                                           label->isEnabled(), label->text());
    const QRect glyphs = fm.tightBoundingRect(label->text());
    return glyphs.translated(line.left(), line.top() + fm.ascent()).translated(label->pos());
}

// What a sibling of a label covers: the glyphs of a plain label, the indicator and caption
// of a check box or radio button, the whole box of anything else.
QRect coverOf(const QWidget* w)
{
    // Only text labels are measured by their glyphs; a label showing a pixmap falls through to its
    // whole geometry.
    if (const auto* label = qobject_cast<const QLabel*>(w); label && label->pixmap().isNull()) {
        if (label->textFormat() != Qt::RichText)
            return inkOf(label);
        // Rich text is not measured by glyphs here, so its size hint, cut to the label's size,
        // stands for it. It is centred when the label centres horizontally and sits at the left
        // edge otherwise: a 100-pixel-wide hint in a centred 300-pixel label starts 100 pixels in.
        const QSize text = label->sizeHint().boundedTo(label->size());
        const int left = label->alignment() & Qt::AlignHCenter ? (label->width() - text.width()) / 2 : 0;
        return QRect(label->pos() + QPoint(left, 0), text);
    }
    // A check box or radio button covers only the width its indicator and caption need, at full
    // height, so a wide button box does not count as touching a text beyond its caption.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
        return QRect(button->pos(), QSize(button->sizeHint().width(), button->height()));
    return w->geometry();
}

bool isPlainLabel(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    // Plain means a text label that is neither a pixmap nor rich text, which are the labels inkOf
    // can measure by their glyphs.
    return label && label->pixmap().isNull() && label->textFormat() != Qt::RichText;
}

// The labels of a row of a panel from `left` on, left to right, as one line of text.
QString rowText(const QWidget* panel, int top, int left)
{
    QList<const QLabel*> row;
    for (const QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Labels must share the exact top coordinate, so a label one pixel off is left out of the
        // row. Empty labels are skipped so they add no extra blanks.
        if (label->y() == top && label->x() >= left && !label->text().isEmpty())
            row.append(label);
    }
    std::sort(row.begin(), row.end(), [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    QStringList texts;
    for (const QLabel* label : row)
        texts.append(label->text().trimmed());
    // Each text is trimmed and the texts are joined with one blank, so trailing spaces inside the
    // labels do not change the line that is read.
    return texts.join(u' ');
}

// An IBAN's check: the number with its first four characters moved to the end, letters
// counted from 10, leaves 1 when divided by 97.
bool hasValidIbanCheck(QString iban)
{
    iban.remove(u' ');
    // Spaces are removed first, then the first four characters, the country code and check digits,
    // are moved to the end.
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar c : moved) {
        // A letter counts from 10, so 'P' is 25 and 'L' is 21. Such two-digit values shift the
        // remainder by 100 and single digits shift it by 10, which is the same as appending the
        // value's decimal digits to the number.
        const int value = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - 'A' + 10;
        // Only the remainder is kept, so the long number never has to fit in an int: rest stays
        // below 97, and rest times 100 plus at most 35 stays small.
        rest = (rest * (value > 9 ? 100 : 10) + value) % 97;
    }
    return rest == 1;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestApplication(); }
    void staticTexts_data();
    void staticTexts();
    void feeLineReadsAsASum_data();
    void feeLineReadsAsASum();
    void textsDoNotRunIntoEachOther();
    void textsFitTheirBoxes();
    void titleAndRedPhrasesAreOneTextEach();
    void textsAreSetLetterByLetter_data();
    void textsAreSetLetterByLetter();
    void pictures_data();
    void pictures();
    void windowIconHasSixteenColours();
    void eventDetailsArePlainlyFictional();
};

void TestLayout::staticTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("paper");
    QTest::addColumn<bool>("greyed");

    const QString sans = QStringLiteral("MS Sans Serif");
    const QString times = QStringLiteral("Times New Roman");
    const QColor face = buttonFace();
    // Each row is named after the label it checks, and that name is also the object name looked up
    // in the form. Greyed defaults to false, so only disabled texts pass it.
    auto row = [](const char* name, const char* panel, QPoint place, const QString& text,
                  const QString& family, int height, bool bold, QColor ink, QColor paper,
                  bool greyed = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(panel) << place << text
                            << family << height << bold << ink << paper << greyed;
    };
    const QString e = euro();
    row("Label2", "Opis1", {2, 28},
        QStringLiteral("OLMA 2005, September 5-9, 2005, Velmora Conference Centre"), times, 16, true, Window,
        face);
    row("Label3", "Opis1", {4, 55}, QStringLiteral("Min. for 1024x768 screen resolution"),
        QStringLiteral("MS Serif"), 8, false, Window, face);
    row("Label8", "Opis0c", {64, 32}, QStringLiteral("Feb 28, 2005"), sans, 11, true, Red, White);
    row("Label9", "Opis2a", {7, 2}, QStringLiteral("I confirm"), sans, 13, true, Window, White);
    row("Label10", "Opis2a", {72, 2}, QStringLiteral("my attendance at OLMA 2005 Conference "), sans, 13,
        false, Window, White);
    row("Label11", "Opis2a", {8, 26}, QStringLiteral("First Name:"), sans, 13, false, Black, White);
    row("Label12", "Opis2a", {208, 26}, QStringLiteral("Last Name:"), sans, 13, false, Black, White);
    row("Label13", "Opis2a", {8, 50}, QStringLiteral("Institution:"), sans, 13, false, Black, White);
    row("Label14", "Opis2c1", {114, 4}, QStringLiteral("Date (mm-dd-yy):"), sans, 11, false, Black, White);
    row("Label15", "Opis2c", {10, 26}, QStringLiteral("E-mail:"), sans, 13, false, Window, White);
    row("Label16", "Opis4a", {6, 2}, QStringLiteral("I am enclosing "), sans, 13, true, Window, White);
    row("Label17", "Opis4a", {112, 2}, QStringLiteral("title(s) of my contribution(s) as"), sans, 13, false,
        Window, White);
    row("Label18", "Opis4a", {500, 2}, QStringLiteral(":"), sans, 13, false, Window, White);
    row("Label19", "Opis4", {8, 96}, QStringLiteral("Field:"), sans, 13, false, Black, White);
    // The final true marks this label as expected to be disabled, which staticTexts checks through
    // isEnabled.
    row("Label20", "Opis4", {6, 124},
        QStringLiteral("Only abstracts accompanied by Registration Form and on payment of will be accepted."),
        sans, 11, false, Window, White, true);
    // Moved right of the longer sentence before them, which our font sets wider.
    row("Label21", "Opis4", {434, 124}, QStringLiteral("Deadline for abstracts is :"), sans, 11, false,
        Window, White, true);
    row("Label22", "Opis4", {562, 124}, QStringLiteral("March 31, 2005"), sans, 11, false, Red, White);
    row("Label23", "Opis6", {6, 4}, QStringLiteral("I will be accompanied by: "), sans, 13, true, Window,
        White);
    row("Label24", "Opis6", {192, 4}, QStringLiteral("First Name:"), sans, 13, false, Black, White);
    row("Label25", "Opis6", {408, 4}, QStringLiteral("Last Name:"), sans, 13, false, Black, White);
    row("Label26", "Opis7", {2, 2}, QStringLiteral("Costs and payment"), sans, 13, true, Window, White);
    row("Label27", "Opis7", {40, 20}, QStringLiteral("Young Scientist - single occupancy"), sans, 13, false,
        Black, White);
    row("Label28", "Opis7", {40, 36}, QStringLiteral("Young Scientist - double occupancy"), sans, 13, false,
        Black, White);
    row("Label29", "Opis7", {40, 52}, QStringLiteral("Senior Scientist - single occupancy"), sans, 13, false,
        Black, White);
    // The euro signs after the room rates are single-character labels on the Cyan background;
    // textsFitTheirBoxes measures them by glyph rather than by advance.
    row("Label30", "Opis7", {336, 20}, e, sans, 13, false, Window, Cyan);
    row("Label31", "Opis7", {336, 36}, e, sans, 13, false, Window, Cyan);
    row("Label32", "Opis7", {336, 52}, e, sans, 13, false, Window, Cyan);
    row("Label33", "Opis7", {424, 20}, QStringLiteral("Accompanying Person"), sans, 13, false, Black, White);
    row("Label34", "Opis7a", {56, 0}, e, sans, 13, false, Window, White);
    row("Label35", "Opis7", {488, 52}, QStringLiteral("Total"), sans, 13, false, Black, White);
    row("Label36", "Opis7", {560, 52}, QStringLiteral("+"), sans, 13, false, Window, White);
    row("Label37", "Opis7", {600, 52}, QStringLiteral("="), sans, 13, false, Window, White);
    row("Label38", "Opis7", {647, 52}, e, sans, 13, true, Window, White);
    row("Label39", "Opis7", {2, 69},
        QStringLiteral(
            "Conference fee covers full cost of the participation in the Conference including registration "
            "fee, full board and lodging, and social events (welcome reception, conference dinner and "
            "excursions)."),
        sans, 11, false, Window, White, true);
    row("Label40", "Opis8", {2, 2}, QStringLiteral("Payment details"), sans, 13, true, Window, White);
    // The euro sign enters through arg, so the expected sentence holds the same character that
    // euro builds.
    row("Label41", "Opis8", {2, 18},
        QStringLiteral(
            "All registration forms must be accompanied by the appropriate payment. Please remit payment in "
            "%1/PLN by direct transfer to the account given below.")
            .arg(e),
        sans, 11, false, Black, White);
    row("Label42", "Opis8a", {88, 8}, QStringLiteral("Bank SWIFT code:"), sans, 13, false, Window, BankGrey);
    row("Label43", "Opis8a", {320, 8}, QStringLiteral("VLMBPLP0 Velmora Savings Bank"), sans, 13, true,
        Window, BankGrey);
    row("Label44", "Opis8a", {88, 24}, QStringLiteral("IBAN number (payment in EURO):"), sans, 13, false,
        Window, BankGrey);
    row("Label45", "Opis8a", {320, 24}, QStringLiteral("PL34 9990 0012 2005 0000 0000 0001"), sans, 13, true,
        Window, BankGrey);
    row("Label46", "Opis8a", {88, 40}, QStringLiteral("IBAN number (payment in PLN):"), sans, 13, false,
        Window, BankGrey);
    row("Label47", "Opis8a", {320, 40}, QStringLiteral("PL07 9990 0012 2005 0000 0000 0002"), sans, 13, true,
        Window, BankGrey);
    row("Label48", "Opis8", {2, 104}, QStringLiteral("IMPORTANT: "), sans, 11, true, Window, White);
    row("Label50", "Opis8", {2, 132}, QStringLiteral("The deadline for payment is Feb 28, 2005. "), sans, 11,
        true, Window, White);
    row("Label51", "Opis8", {248, 132},
        QStringLiteral("For later payments additional 50 %1 will be charged.").arg(e), sans, 11, false,
        Window, White);
    row("Label52", "Opis9", {8, 26}, QStringLiteral("Put extra notes here (if ...)"), sans, 11, false, Window,
        White, true);
}

void TestLayout::staticTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, panel);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(QColor, ink);
    QFETCH(QColor, paper);
    QFETCH(bool, greyed);

    ShownForm form;
    const auto* label = form->findChild<QLabel*>(name);
    QVERIFY(label);
    // The label must sit directly in the named panel, at exactly this position in that panel's
    // coordinates, with exactly this text.
    QCOMPARE(label->parentWidget()->objectName(), panel);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->text(), text);
    // Drawn in the face this machine has in place of the one the form names.
    QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(QFont(face)).family());
    // Heights are compared as pixel sizes, so a font set in points fails here, because pixelSize
    // then returns -1.
    QCOMPARE(label->font().pixelSize(), height);
    QCOMPARE(label->font().bold(), bold);
    // An invalid ink stands for the system's window-text colour, read from the application
    // palette.
    const QColor expectedInk = ink.isValid() ? ink : QApplication::palette().color(QPalette::WindowText);
    // Only the active colour group is checked, so disabled labels may still draw greyed text
    // without failing.
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), expectedInk);
    // The window colour is painted behind the label only when auto-fill is on, so both conditions
    // are needed for the paper colour to show.
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), paper);
    // Greyed rows must be disabled, and all other rows must be enabled.
    QCOMPARE(!label->isEnabled(), greyed);
    // Only labels of the form's own TLabel type that have autoSize set must match their size hint
    // exactly.
    if (const auto* own = qobject_cast<const TLabel*>(label); own && own->autoSize())
        QCOMPARE(label->size(), label->sizeHint());
}

void TestLayout::feeLineReadsAsASum_data()
{
    QTest::addColumn<QString>("companion");
    QTest::addColumn<bool>("senior");
    QTest::addColumn<QString>("line");
    const QString e = euro();
    QTest::newRow("start") << QString() << false << QStringLiteral("Total 275 + 0 = 275 %1").arg(e);
    QTest::newRow("accompanied") << QStringLiteral("Anna") << false
                                 << QStringLiteral("Total 250 + 150 = 400 %1").arg(e);
    QTest::newRow("senior, accompanied")
        << QStringLiteral("Anna") << true << QStringLiteral("Total 325 + 150 = 475 %1").arg(e);
}

void TestLayout::feeLineReadsAsASum()
{
    QFETCH(QString, companion);
    QFETCH(bool, senior);
    QFETCH(QString, line);
    ShownForm form;
    // The companion name is set from the program and the senior option is checked directly, so no
    // key or mouse events are involved.
    form->EAFirstName->setText(companion);
    if (senior)
        form->RBSeniorOcc->setChecked(true);
    // The labels at y 52 from x 488 on, read in x order, must form one sum. The expected text puts
    // the three sums between the Total, plus, equals and euro labels.
    QCOMPARE(rowText(form->Opis7, 52, 488), line);
    // Sums grow to the right and must still leave the signs between them free.
    for (const QLabel* sum : {form->LSum1, form->LSum2, form->LSum}) {
        const QRect digits = inkOf(sum);
        // Each sum's glyphs are compared with every sign's glyphs, so a three-digit total such as
        // 475 must still not touch the euro sign after it.
        for (const char* sign : {"Label35", "Label36", "Label37", "Label38"})
            QVERIFY2(!digits.intersects(inkOf(form->findChild<QLabel*>(QLatin1String(sign)))), sign);
    }
}

void TestLayout::textsDoNotRunIntoEachOther()
{
    ShownForm form;
    const QList<QWidget*> containers = form->findChildren<QWidget*>();
    for (const QWidget* container : containers) {
        // Only children of TPanel and group-box containers are checked, and each only against
        // siblings in the same container, so texts in different panels are never compared.
        if (!qobject_cast<const TPanel*>(container) && !qobject_cast<const QGroupBox*>(container))
            continue;
        const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* label : children) {
            // Rich-text and picture labels are not measured as texts here, although they still
            // count as siblings that a plain text must not meet.
            if (!isPlainLabel(label) || static_cast<const QLabel*>(label)->text().isEmpty())
                continue;
            const QRect ink = coverOf(label);
            // The glyphs must lie wholly inside the container; coverOf returns parent coordinates,
            // which for a direct child are the container's own.
            QVERIFY2(container->rect().contains(ink), qPrintable(label->objectName()));
            for (const QWidget* other : children) {
                // The panel's bevels lie above its children and cover none of their texts.
                if (other != label && other->isVisible() &&
                    !other->testAttribute(Qt::WA_TransparentForMouseEvents))
                    QVERIFY2(
                        !ink.intersects(coverOf(other)),
                        qPrintable(label->objectName() + QStringLiteral(" meets ") + other->objectName()));
            }
        }
    }
}

void TestLayout::textsFitTheirBoxes()
{
    ShownForm form;
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        // Picture labels and empty labels have no text to fit.
        if (!label->pixmap().isNull() || label->text().isEmpty())
            continue;
        // A wrapped label keeps its width and needs the height its text takes at that width; any
        // other label needs its full size hint.
        const QSize needed = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                               : label->sizeHint();
        // The euro signs after the room rates are as narrow as the form draws them: their
        // glyph, not its advance, must fit.
        const bool narrowSign = label->text().size() == 1 && label->width() < needed.width();
        // For such a sign, the width needed runs from the label's left edge to its last glyph
        // pixel. inkOf works in parent coordinates, hence the subtraction of x, and the plus one
        // turns the inclusive right edge into a width.
        const int width = narrowSign ? inkOf(label).right() + 1 - label->x() : needed.width();
        QVERIFY2(width <= label->width(), qPrintable(label->objectName()));
        // The raised suffix makes the title's line taller than its glyphs, which the picture
        // test finds inside the box.
        if (label != form->Label1)
            QVERIFY2(needed.height() <= label->height(), qPrintable(label->objectName()));
    }
}

void TestLayout::titleAndRedPhrasesAreOneTextEach()
{
    ShownForm form;
    // The ordinal suffix and the red phrases are spans of one text, so they stay over their
    // words at any resolution and in any font.
    const QString title = form->Label1->text();
    // The title must begin with the digit followed directly by a span that carries the suffix, so
    // the digit and the suffix are one rich text.
    QVERIFY(title.startsWith(QLatin1String("2<span")));
    QVERIFY(title.contains(QLatin1String(">nd</span> Conference on Radiation Science at Velmora")));
    QTextDocument sentence;
    // Parsing the sentence as HTML drops the spans, so the comparison checks only the words and
    // their order, whatever the spans do to their colour.
    sentence.setHtml(form->Label49->text());
    QCOMPARE(sentence.toPlainText(),
             QStringLiteral("Please make sure that all: the full IBAN number, OLMA 2005 adnotation, and the "
                            "identification of the participant(s) are specified on bank transfer."));
}

void TestLayout::textsAreSetLetterByLetter_data()
{
    QTest::addColumn<QString>("name");
    // Covers several labels, a sum label and two other widgets, each measured with its own font.
    for (const char* name : {"Label2", "Label3", "Label11", "LSum", "EFirstName", "RTTitle"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLayout::textsAreSetLetterByLetter()
{
    // As the classic platform set text, and as the form's lengths assume: every letter at its
    // own width, with no kerning pairs and no ligatures.
    QFETCH(QString, name);
    ShownForm form;
    const auto* w = form->findChild<QWidget*>(name);
    QVERIFY(w);
    // The sample holds letter pairs that fonts often kern, such as AV, To and Ty, and runs they
    // often join, such as fi and ffl. Any kerning or ligature makes the advance of the whole
    // string differ from the sum of its single letters.
    const QString text = QStringLiteral("AVATAR Wolf, To fi ffl Ty.");
    const QFontMetricsF metrics(w->font());
    qreal letters = 0;
    for (const QChar c : text)
        letters += metrics.horizontalAdvance(c);
    // QCOMPARE compares qreal values fuzzily, so tiny rounding differences in the summed advances
    // do not fail the test.
    QCOMPARE(metrics.horizontalAdvance(text), letters);
}

void TestLayout::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QSize>("bitmap");
    QTest::newRow("conference logo") << QStringLiteral("Image1") << QStringLiteral("Opis1")
                                     << QRect(10, 5, 49, 51) << QSize(49, 51);
    QTest::newRow("organisers' crest")
        << QStringLiteral("Image2") << QStringLiteral("Opis1") << QRect(660, 5, 50, 54) << QSize(50, 54);
    QTest::newRow("heading picture, shrunk")
        << QStringLiteral("Image3") << QStringLiteral("Opis0b") << QRect(0, 0, 48, 48) << QSize(114, 115);
}

void TestLayout::pictures()
{
    QFETCH(QString, name);
    QFETCH(QString, panel);
    QFETCH(QRect, place);
    QFETCH(QSize, bitmap);
    ShownForm form;
    const auto* image = form->findChild<TPicture*>(name);
    QVERIFY(image);
    QCOMPARE(image->parentWidget()->objectName(), panel);
    // The geometry is in the panel's coordinates and must match exactly, size included.
    QCOMPARE(image->geometry(), place);
    // Drawn from its SVG source, made for the picture's size and stretched to its place.
    QCOMPARE(image->naturalSize(), bitmap);
}

void TestLayout::windowIconHasSixteenColours()
{
    ShownForm form;
    // 16 colours at its own size; larger pictures for the task bars of high-resolution screens.
    QCOMPARE(form->windowIcon().availableSizes(),
             (QList<QSize>{QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
    // Converting to 32-bit ARGB means every pixel is read in one format, whatever format the
    // pixmap had.
    const QImage icon = form->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Only fully opaque pixels count, so edge pixels blended with transparency do not
            // raise the colour count.
            if (qAlpha(icon.pixel(x, y)) == 255)
                colours.insert(icon.pixel(x, y));
        }
    }
    // More than two colours rules out a plain two-tone picture; at most sixteen is the limit the
    // test's name states.
    QVERIFY(colours.size() > 2);
    QVERIFY(colours.size() <= 16);
}

void TestLayout::eventDetailsArePlainlyFictional()
{
    ShownForm form;
    for (QLabel* iban : {form->Label45, form->Label47}) {
        QVERIFY(iban->text().startsWith(QLatin1String("PL")));
        // Each number must have 28 characters once spaces are removed, the length of a Polish
        // IBAN.
        QCOMPARE(QString(iban->text()).remove(u' ').size(), 28);
        QVERIFY2(hasValidIbanCheck(iban->text()), qPrintable(iban->text()));
    }
    // The EURO account number with only its last digit changed must fail, which shows that the
    // check rejects a wrong number.
    QVERIFY(!hasValidIbanCheck(QStringLiteral("PL34 9990 0012 2005 0000 0000 0002")));
    for (QLabel* address : {form->Label5, form->Label7})
        QVERIFY(address->text().endsWith(QLatin1String("@example.org")));
    // The second character of a SWIFT code's place "0" marks a test code, used by no bank.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z]{4}PL[A-Z]0 ")).match(form->Label43->text()).hasMatch());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
