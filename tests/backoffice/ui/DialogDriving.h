#pragma once

// Driving the back office's modal dialogs from a test, as a manager would.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace velmora::test {

// Works in the modal dialog of type D as soon as it is up; one left open is cancelled so that the test
// never hangs on it. `opened` tells whether one came up at all.
template <class D> void whenOpens(std::function<void(D&)> work, bool* opened = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (opened)
            *opened = dialog != nullptr;
        if (!dialog)
            return;
        work(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

inline void retype(QWidget* control, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(text); // as typed: key clicks of the test library know only Latin letters
}

inline void clickSave(QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("save"), Qt::LeftButton);
}

} // namespace velmora::test
