#pragma once

#include <QLabel>

namespace velmora::pos {

// The register's information line: one line, cut with "…" where the window ends. A long message (a
// ticket run that failed, with the spooler's reason) never widens the register past the screen and
// its function buttons out of sight; the whole text is the line's tool tip.
class InfoLine : public QLabel {
    Q_OBJECT
public:
    explicit InfoLine(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    // The whole message, as the register gave it.
    QString message() const { return m_message; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_message;
};

} // namespace velmora::pos
