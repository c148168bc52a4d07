#pragma once

#include <QWidget>

class QLabel;

namespace velmora::components {

// The band across the top of the back office's main window: the caption of the module shown and its
// symbol (a character code of the old symbol font, drawn here as a plain mark).
class HeaderBand : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBand(QWidget* parent = nullptr);
    void setHeader(const QString& caption, int symbol);
    QString caption() const;
    int symbol() const { return m_symbol; }

private:
    QLabel* m_mark;
    QLabel* m_caption;
    int m_symbol = 0;
};

} // namespace velmora::components
