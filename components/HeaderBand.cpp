/*
 * Builds the band: a filled background with white text, a bold mark and caption six points above
 * the widget's font, and a layout where the caption stretches beside the fixed mark.
 */
#include "components/HeaderBand.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velmora::components {

HeaderBand::HeaderBand(QWidget* parent) : QWidget(parent), m_mark(new QLabel(this)), m_caption(new QLabel(this)) {
    setAutoFillBackground(true);
    QPalette band = palette();
    band.setColor(QPalette::Window, QColor(0, 0, 128));
    band.setColor(QPalette::WindowText, Qt::white);
    setPalette(band);
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_caption->setFont(big);
    m_mark->setFont(big);
    m_mark->setText(QStringLiteral("◆"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_mark);
    layout->addWidget(m_caption, 1);
}

// Only the caption label changes. The symbol is kept as a number for symbol(), and the mark always
// shows the same character.
void HeaderBand::setHeader(const QString& caption, int symbol) {
    m_caption->setText(caption);
    m_symbol = symbol;
}

QString HeaderBand::caption() const { return m_caption->text(); }

} // namespace velmora::components
