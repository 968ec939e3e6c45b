#pragma once
#include <QWidget>

// A panel of the paper form: a coloured area with an inner and an outer bevel, each one unit
// wide (as many whole device pixels as the screen's scale, rounded) and raised, lowered or
// absent, drawn above the panel's children, and an optional caption centred in it. A panel whose input is
// disabled blocks the mouse and the keyboard for everything in it while its controls keep
// their normal look.
class TPanel : public QWidget
{
    Q_OBJECT
public:
    enum Bevel { None, Raised, Lowered };
    Q_ENUM(Bevel)

private:
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool inputEnabled READ inputEnabled WRITE setInputEnabled)

public:
    explicit TPanel(QWidget* parent = nullptr);

    Bevel bevelInner() const { return m_inner; }
    void setBevelInner(Bevel b);
    Bevel bevelOuter() const { return m_outer; }
    void setBevelOuter(Bevel b);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool inputEnabled() const { return m_inputEnabled; }
    void setInputEnabled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Takes a child's focus, keeping its own policy for restoreInputOf.
    void blockInputOf(QWidget* child);
    void restoreInputOf(QWidget* child);
    void showBevels();

    class BevelLayer;
    BevelLayer* m_bevels = nullptr;

    Bevel m_inner = Raised;
    Bevel m_outer = Lowered;
    QString m_caption;
    bool m_inputEnabled = true;
};
