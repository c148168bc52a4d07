#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "backoffice/base/ui/MasterPage.h"

namespace velmora::test {

// Works in the modal dialog of type D as soon as it is up, as a manager would; one left open is cancelled
// so that the test never hangs on it. `opened` tells whether one came up at all.
template <class D> void whenDialogOpens(std::function<void(D&)> work, bool* opened = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (opened) *opened = dialog != nullptr;
        if (!dialog) return;
        work(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// The same for the row editor of the nomenclature pages.
inline void whenEditorOpens(std::function<void(backoffice::MasterEditor&)> work, bool* opened = nullptr) {
    whenDialogOpens<backoffice::MasterEditor>(std::move(work), opened);
}

inline void retype(QWidget* control, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->insert(text); // as typed: key clicks of the test library know only Latin letters
}

inline QStringList entriesOf(QWidget* control) {
    auto* box = qobject_cast<QComboBox*>(control);
    QStringList entries;
    for (int i = 0; box && i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

inline void clickSave(QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("save"), Qt::LeftButton);
}

} // namespace velmora::test
