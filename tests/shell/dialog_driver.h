// tests/shell/dialog_driver.h: working the controls of an open dialog as a person does.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/qt/desktop.h"

inline QComboBox* ListOf(PlatformDialog* dialog, int32_t number) {
    return qobject_cast<QComboBox*>(DesktopDialogControl(dialog, number));
}
inline QLineEdit* FieldOf(PlatformDialog* dialog, int32_t number) {
    return qobject_cast<QLineEdit*>(DesktopDialogControl(dialog, number));
}

inline void Press(PlatformDialog* dialog, int32_t number) {
    auto* button = qobject_cast<QPushButton*>(DesktopDialogControl(dialog, number));
    ASSERT_NE(button, nullptr) << "no button " << number;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clears a field and types into it key by key, so that a field's filter sees
// every character.
inline void Type(PlatformDialog* dialog, int32_t number, const char* text) {
    QLineEdit* field = FieldOf(dialog, number);
    ASSERT_NE(field, nullptr) << "no field " << number;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Opens the list, moves to the item and presses Enter: a selection made by a
// person, even of the item already selected.
inline void Choose(PlatformDialog* dialog, int32_t number, int index) {
    QComboBox* list = ListOf(dialog, number);
    ASSERT_NE(list, nullptr) << "no list " << number;
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(list->currentIndex(), index);
}
