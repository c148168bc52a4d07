/*
 * Builds pieces that dialogs share: a drag filter that moves a title-less dialog by a press
 * anywhere on it, the save and cancel row whose save runs through guarded(), and settings controls
 * named after their key so callers can find them by object name. choiceBox and chosenIndex work as
 * a pair: a stored index outside the list shows no selection, and reading back then returns the
 * stored value.
 */
#include "backoffice/base/ui/DialogParts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <optional>

#include "backoffice/base/core/Prompter.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

namespace {

// Moves its dialog with the mouse from a press on the dialog itself (presses on controls stay theirs).
class DragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Remembers where the press fell relative to the frame's top-left corner and keeps that offset
    // under the cursor while the left button is held: a press at global (300,200) on a frame at
    // (250,180) grabs (50,20), and a move to (400,260) puts the frame at (350,240).
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton)
                m_grab = press->globalPosition().toPoint() - dialog->frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove && m_grab) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() & Qt::LeftButton) dialog->move(move->globalPosition().toPoint() - *m_grab);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_grab.reset();
        }
        // Returning false lets the dialog still receive every event.
        return false;
    }

private:
    std::optional<QPoint> m_grab;
};

} // namespace

void dragAnywhere(QDialog* dialog) {
    // The filter is parented to the dialog, so it is deleted along with it.
    dialog->installEventFilter(new DragFilter(dialog));
}

QHBoxLayout* saveCancelRow(QDialog* dialog, Prompter& prompter, std::function<void()> save) {
    auto* saveButton = new QPushButton(QObject::tr("Запис"), dialog);
    auto* cancel = new QPushButton(QObject::tr("Отказ"), dialog);
    saveButton->setObjectName("save");
    cancel->setObjectName("cancel");
    // The prompter is captured by reference, so it must outlive the dialog.
    QObject::connect(saveButton, &QPushButton::clicked, dialog, [dialog, &prompter, save = std::move(save)] {
        if (guarded(prompter, save))
            dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(saveButton);
    row->addWidget(cancel);
    return row;
}

QComboBox* choiceBox(const QString& key, const std::vector<std::string>& choices, int index) {
    auto* box = new QComboBox;
    box->setObjectName(key);
    for (const std::string& choice : choices)
        box->addItem(QString::fromStdString(choice));
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    return box;
}

QLineEdit* keyEdit(const QString& key, const std::string& value) {
    auto* edit = new QLineEdit(QString::fromStdString(value));
    edit->setObjectName(key);
    return edit;
}

int chosenIndex(const QComboBox& box, int kept) {
    return box.currentIndex() >= 0 ? box.currentIndex() : kept;
}

} // namespace velmora::backoffice
