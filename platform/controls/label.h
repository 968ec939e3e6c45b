#pragma once
#include <QLabel>

// A label of the form. Unless told otherwise it is sized to its text, keeping its left edge,
// whenever its text changes.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit TLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitToText();
    bool m_autoSize = true;
};
