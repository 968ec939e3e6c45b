#include "platform/controls/maskedit.h"

#include "fileio/platformerror.h"
#include "platform/controls/bell.h"
#include "platform/controls/entryaccessible.h"
#include "platform/controls/linepaste.h"
#include "platform/dialogs/handlerguard.h"
#include "platform/text/dateseparator.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>
#include <functional>

namespace {

constexpr qsizetype FieldWidth = 2;
constexpr qsizetype TextWidth = 8;
constexpr int YearStart = 6;
constexpr char16_t Blank = u'_';

// A field of the text fitted to two positions: its last two characters, padded at its start.
QString fitField(QStringView field)
{
    QString f = field.right(FieldWidth).toString();
    return QString(FieldWidth - f.size(), u' ') + f;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool holdsForeignDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isNumber() && !isAsciiDigit(c); });
}

// Qt's mask takes any character that counts as a number; a position holds only 0 to 9, so the
// other digits, superscripts and fractions are refused as letters are, however they arrive.
class AsciiDigits : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return holdsForeignDigit(input) ? Invalid : Acceptable;
    }
};

// Whether a key would put its text into the box: a printable character without Ctrl.
bool typesText(const QKeyEvent& event)
{
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event.modifiers() & Qt::ControlModifier);
}

} // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    entryaccessible::install();
    applyMask();
    setValidator(new AsciiDigits(this));
    // Like the classic masked box, it takes no drops: text dragged onto it stays at its source.
    setAcceptDrops(false);
    // Qt reports an edit also when it refused every character of it.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (displayText() != m_shown)
            m_changed = true;
        m_shown = displayText();
    });
}

void TMaskEdit::applyMask()
{
    m_separator = dateseparator::current();
    const QString s = QStringLiteral("\\") + m_separator;
    // Qt's "0" is an optional digit. The year's digits are required, but only when the box is
    // left or Enter is pressed; Qt's required positions would also shift a text set with a gap.
    setInputMask(QStringLiteral("00") + s + QStringLiteral("00") + s + QStringLiteral("00;") + QChar(Blank));
    m_saved = text();
    m_shown = displayText();
}

QString TMaskEdit::fitted(const QString& text, QChar s)
{
    QString rest = text;
    QString result;
    for (int field = 0; field < 2; ++field) {
        const qsizetype at = rest.indexOf(s);
        result += fitField(QStringView(rest).left(at < 0 ? rest.size() : at)) + s;
        rest = at < 0 ? QString() : rest.mid(at + 1);
    }
    return result + fitField(rest);
}

QString TMaskEdit::text() const
{
    const QString shown = displayText();
    QString result(TextWidth, u' ');
    for (qsizetype i = 0; i < TextWidth && i < shown.size(); ++i) {
        const bool separator = i == FieldWidth || i == 2 * FieldWidth + 1;
        result[i] = separator ? m_separator : (isAsciiDigit(shown.at(i)) ? shown.at(i) : QChar(u' '));
    }
    return result;
}

void TMaskEdit::setText(const QString& text)
{
    if (dateseparator::current() != m_separator)
        applyMask();
    // Every position is given, a blank one as the mask's blank, so Qt places nothing elsewhere.
    QString positions = fitted(text, m_separator);
    for (qsizetype i = 0; i < TextWidth; ++i) {
        const bool separator = i == FieldWidth || i == 2 * FieldWidth + 1;
        if (!separator && !isAsciiDigit(positions.at(i)))
            positions[i] = QChar(Blank);
    }
    QLineEdit::setText(positions);
    m_saved = this->text();
    m_shown = displayText();
    m_changed = false;
}

int TMaskEdit::firstMissingYearPosition() const
{
    const QString t = text();
    for (int i = YearStart; i < YearStart + FieldWidth; ++i) {
        if (t.at(i) == u' ')
            return i;
    }
    return -1;
}

void TMaskEdit::validateEdit()
{
    const int missing = firstMissingYearPosition();
    if (!m_changed || missing < 0)
        return;
    bell::ring();
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(missing);
    throw PlatformError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    m_passedSeparator = -1;
    QLineEdit::focusInEvent(event);
    if (!m_changed)
        m_saved = text();
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of the form checks the box, not a dialog or another window.
    const Qt::FocusReason reason = event->reason();
    if (!m_changed || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Left with a whole year, the box starts afresh: Esc next time restores this text.
    if (firstMissingYearPosition() < 0) {
        m_changed = false;
        return;
    }
    // Taking the focus back has to wait until the move that is under way has ended.
    QMetaObject::invokeMethod(
        this, [this] { runGuarded([this] { validateEdit(); }); }, Qt::QueuedConnection);
}

bool TMaskEdit::isEmpty() const
{
    return text() == fitted(QString(), m_separator);
}

void TMaskEdit::paste(QClipboard::Mode mode)
{
    if (!isReadOnly())
        fill(QGuiApplication::clipboard()->text(mode));
}

bool TMaskEdit::fill(const QString& date)
{
    if (holdsForeignDigit(date)) {
        bell::ring();
        return false;
    }
    // A pasted date is a whole date: it fills the box from its first position.
    setCursorPosition(0);
    insert(date);
    return true;
}

bool TMaskEdit::enter(int start, int end, const QString& text)
{
    if (isReadOnly() || !isEnabled())
        return false;
    // Refused whole, before anything of the box is cleared.
    if (holdsForeignDigit(text)) {
        bell::ring();
        return false;
    }
    start = std::clamp(start, 0, int(TextWidth));
    end = std::clamp(end, start, int(TextWidth));
    if (end > start) {
        setSelection(start, end - start);
        del();
    }
    return text.isEmpty() || fill(text);
}

QRect TMaskEdit::characterRect(int offset) const
{
    return lineCharacterRect(*this, cursorRect(), offset);
}

void TMaskEdit::abandonChanges()
{
    // The caret stays where it was, or goes where typing fills an empty box.
    const int caret = cursorPosition();
    setText(m_saved);
    setCursorPosition(isEmpty() ? 0 : caret);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    // The separator of the field the caret has just been moved out of by typing.
    const int passed = m_passedSeparator;
    m_passedSeparator = -1;
    if (event == QKeySequence::Paste) {
        paste();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_changed) {
            abandonChanges();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runGuarded([this] { validateEdit(); });
        break;
    default:
        if (event->text() == QString(m_separator) && cursorPosition() < YearStart) {
            // Typed after the field's last digit, it is the separator the caret has just passed;
            // otherwise it moves on to the next field.
            if (passed < 0 || passed != cursorPosition() - 1)
                setCursorPosition(cursorPosition() < FieldWidth + 1 ? FieldWidth + 1 : YearStart);
            return;
        }
        break;
    }
    const int before = cursorPosition();
    const QString shown = displayText();
    QLineEdit::keyPressEvent(event);
    const int after = cursorPosition();
    // A refused character, or a digit past the last position, would otherwise vanish unheard.
    if (typesText(*event) && after == before && displayText() == shown)
        bell::ring();
    for (const int separator : {FieldWidth, 2 * FieldWidth + 1}) {
        if (!event->text().isEmpty() && before <= separator && after == separator + 1)
            m_passedSeparator = separator;
    }
}

void TMaskEdit::mousePressEvent(QMouseEvent* event)
{
    m_passedSeparator = -1;
    QLineEdit::mousePressEvent(event);
    // An empty box is filled from its start, wherever it was clicked.
    if (isEmpty() && !hasSelectedText())
        setCursorPosition(0);
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!linepaste::middleClick(event, std::bind_front(&TMaskEdit::paste, this)))
        QLineEdit::mouseReleaseEvent(event);
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu, its paste filling the box from its start.
    linepaste::contextMenu(this, *event, std::bind_front(&TMaskEdit::paste, this));
}
