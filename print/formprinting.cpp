#include "print/formprinting.h"

#include "print/backgroundwork.h"
#include "print/focusaside.h"

#include <QPainter>
#include <QPicture>
#include <QWidget>

// Drawing commands go to the page as text and lines, not as one huge bitmap.
QPicture recordedForm(QWidget& window)
{
    const ScopedFocusAside noFocusMarks(window);
    QPicture picture;
    QPainter recorder(&picture);
    window.render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();
    // The picture covers the client area, whatever parts of it are drawn: what the picture
    // works out from its commands stops short of the window's bottom edge.
    picture.setBoundingRect(window.rect());
    return picture;
}

JobOutcome printClientArea(QWidget& window, std::chrono::milliseconds patience)
{
    const QPicture picture = recordedForm(window);
    JobOutcome outcome;
    runBesideEventLoop(window, [&](const std::atomic_bool& abandoned) {
        outcome = printRecordedForm(picture, patience, abandoned);
    });
    return outcome;
}
