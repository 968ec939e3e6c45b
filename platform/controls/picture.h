#pragma once
#include <QWidget>

class QSvgRenderer;

// A picture of the form, drawn from its SVG source stretched to the widget's rectangle. It is
// drawn as vector shapes on whatever the painter paints on, so it is sharp at every screen
// scale and stays vector on paper, where the print path plays the window's drawing back.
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
    QSvgRenderer* m_renderer = nullptr;
};
