#include "pos/ui/InfoLine.h"

#include <QEvent>

namespace velmora::pos {

InfoLine::InfoLine(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    // Whatever it says, the line asks for no width of its own: the window's layout decides.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void InfoLine::setMessage(const QString& text) {
    m_message = text;
    setToolTip(text);
    elide();
}

QSize InfoLine::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize InfoLine::sizeHint() const {
    return {0, QLabel::sizeHint().height()};
}

void InfoLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void InfoLine::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The style sheet sets the font: the cut is measured again in it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void InfoLine::elide() {
    QString oneLine = m_message;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = fontMetrics().elidedText(oneLine, Qt::ElideRight, qMax(0, contentsRect().width()));
    if (shown != text())
        setText(shown);
}

} // namespace velmora::pos
