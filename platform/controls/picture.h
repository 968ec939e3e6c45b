#pragma once
#include <QWidget>
#include <memory>

class Drawing;

// A picture of the form, drawn from its SVG source stretched to the widget's rectangle. It is
// drawn as vector shapes on whatever the painter paints on, so it is sharp at every screen
// scale and stays vector on paper, where the print path plays the window's drawing back
// (where the program has no Qt SVG, from renderings fine enough for both: drawing.h).
class TPicture : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)
public:
    explicit TPicture(QWidget* parent = nullptr);
    ~TPicture() override;

    QString source() const { return m_source; }
    void setSource(const QString& path);
    // The size the drawing was made for.
    QSize naturalSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_source;
    std::unique_ptr<Drawing> m_drawing;
};
