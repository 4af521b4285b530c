// tests/platform/desktop/text_fit.cpp: the measuring of every text of a dialog against its control.
#include "tests/platform/desktop/text_fit.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

// Adds one line to cut when the text is larger than room or room reaches past the window's edge.
// The room is in the control's own coordinates, and the text is measured as a single line without
// wrapping.
void Judge(const QWidget* control, const QString& text, const QRect& room, std::vector<std::string>* cut) {
    if (text.isEmpty()) return;
    QFontMetrics metrics = control->fontMetrics();
    QSize needed(metrics.horizontalAdvance(text), metrics.height());
    // The control must also lie inside the dialog, or part of it is not shown.
    QRect inDialog(control->mapTo(control->window(), room.topLeft()), room.size());
    bool inside = control->window()->rect().contains(inDialog);
    // An exact fit passes: 60 pixels of text in a room of 60 is not reported.
    if (needed.width() <= room.width() && needed.height() <= room.height() && inside) return;
    cut->push_back("\"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) + " x " +
                   std::to_string(needed.height()) + " pixels, has " + std::to_string(room.width()) + " x " +
                   std::to_string(room.height()) + (inside ? "" : " (outside the dialog)"));
}

QRect ButtonRoom(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

QRect EditRoom(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    // The style subtracts the line width it is given, so an edit without a frame has to pass 0 or
    // its room comes out too small.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return room.marginsRemoved(edit->textMargins());
}

// The edit field's rectangle leaves out the arrow, so an item that would run under the arrow is
// reported.
QRect ListRoom(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
}

}  // namespace

// Lines come grouped by kind: labels, buttons, edits, then lists, whatever the template's order.
// TheMeasureFindsTextsThatAreCut indexes the result by this order.
std::vector<std::string> TextsNotWhollyVisible(const QDialog* dialog) {
    std::vector<std::string> cut;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        Judge(label, label->text(), label->contentsRect(), &cut);
    // The ampersand only marks the shortcut letter, so "&OK" is measured as "OK".
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        Judge(button, QString(button->text()).remove(QLatin1Char('&')), ButtonRoom(button), &cut);
    // An editable combo box has a line edit as its child, which this recursive search also finds;
    // its items are measured below.
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (!qobject_cast<const QComboBox*>(edit->parentWidget())) Judge(edit, edit->text(), EditRoom(edit), &cut);
    for (const QComboBox* list : dialog->findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); i++) Judge(list, list->itemText(i), ListRoom(list), &cut);
    return cut;
}
