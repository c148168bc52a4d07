#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "backoffice/masterdata/ui/MasterPage.h"

namespace velmora::test {

// Works in the row editor as soon as it is up, as a manager would; an editor left open is cancelled so
// that the test never hangs on it. `opened` tells whether one came up at all.
inline void whenEditorOpens(std::function<void(backoffice::MasterEditor&)> work, bool* opened = nullptr) {
    QTimer::singleShot(0, [=] {
        auto* editor = qobject_cast<backoffice::MasterEditor*>(QApplication::activeModalWidget());
        if (opened)
            *opened = editor != nullptr;
        if (!editor)
            return;
        work(*editor);
        if (editor->isVisible())
            editor->reject();
    });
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

inline void clickSave(backoffice::MasterEditor& editor) {
    QTest::mouseClick(editor.findChild<QPushButton*>("save"), Qt::LeftButton);
}

} // namespace velmora::test
