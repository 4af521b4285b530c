// platform/qt/dialog_box.cpp: modal dialogs made from templates, and their controls.
//
// Implemented features:
//   - the dialog: caption, fixed client size, and position relative to the
//     main window's client area, in dialog units of the template's font
//   - static texts (left or centred), the class icon, edit fields, digits-only
//     edit fields (right-aligned, refusing other characters), drop-down lists
//     and push buttons, at their template positions, in tab order
//   - the procedure gets dialogInit before the dialog shows (the focus then
//     goes to the first control that takes it), dialogCommand for a button
//     and, with notification 1, for a selection a person makes in a list
//   - keys as a desktop's dialog manager has them: Escape and the close box
//     send idCancel; Enter sends the focused push button's number, else the
//     default button's, else idOk; Qt's auto-default buttons are off, and the
//     dialog ends only through PlatformEndDialog
//   - control texts and numbers (read by field_number.cpp), list items and
//     selections by number
// Index: PlatformDialog and the dialog widget; making the controls;
// PlatformDialogBox; the control operations.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {
class TemplateDialog;
}

struct PlatformDialog {
    const DialogTemplate* dialogTemplate;
    DialogProcedure procedure;
    TemplateDialog* widget;
    std::vector<std::pair<int32_t, QWidget*>> controls;  // in template order
    int32_t defaultButton;                               // idOk when the template has none
    int32_t result;
    bool ended;
    PlatformDialog* outer;  // the dialog open beneath this one
};

namespace {

struct DialogState {
    PlatformDialog* open = nullptr;  // the innermost
};
DialogState ds;

// A dialog that has been ended hears nothing more.
void Send(PlatformDialog* dialog, int32_t number, int32_t notification) {
    if (dialog->ended) return;
    dialog->procedure(dialog, dialogCommand, CommandParam(number, notification));
}

class TemplateDialog : public QDialog {
public:
    TemplateDialog(PlatformDialog* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Escape: Send(dialog_, idCancel, 0); return;
            case Qt::Key_Return:
            case Qt::Key_Enter: Send(dialog_, EnterCommand(), 0); return;
            default: QDialog::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        Send(dialog_, idCancel, 0);
    }
    // QDialog's own ways to close (Escape through a shortcut, say) end nowhere.
    void reject() override { Send(dialog_, idCancel, 0); }

private:
    // A push button with the focus is the one Enter presses.
    int32_t EnterCommand() const {
        QWidget* focus = focusWidget();
        for (auto& [number, control] : dialog_->controls)
            if (control == focus && qobject_cast<QPushButton*>(control)) return number;
        return dialog_->defaultButton;
    }

    PlatformDialog* dialog_;
};

// ---- making the controls ---------------------------------------------------------

struct Units {
    int32_t baseX, baseY;
    int32_t X(int32_t units) const { return (units * baseX + 2) / 4; }
    int32_t Y(int32_t units) const { return (units * baseY + 4) / 8; }
    QRect Box(const DialogControl& c) const { return QRect(X(c.x), Y(c.y), X(c.width), Y(c.height)); }
};

QLabel* MakeText(QWidget* parent, const DialogControl& c, Qt::Alignment alignment) {
    QLabel* label = new QLabel(QString::fromLocal8Bit(c.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    return label;
}

// The icon keeps its own size at the box's top left, as an icon control does.
QLabel* MakeIcon(QWidget* parent, const QRect& box) {
    constexpr int iconSize = 32;
    QLabel* label = new QLabel(parent);
    label->setPixmap(DesktopClassIcon().pixmap(iconSize, iconSize));
    label->setGeometry(box.x(), box.y(), iconSize, iconSize);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const DialogControl& c, bool digitsOnly) {
    QLineEdit* edit = new QLineEdit(QString::fromLocal8Bit(c.text), parent);
    if (digitsOnly) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return edit;
}

// The template's height includes the open list: the closed box takes the
// height the style gives it, and the list shows what fits below it.
QComboBox* MakeDropList(PlatformDialog* dialog, QWidget* parent, const DialogControl& c, const QRect& box) {
    QComboBox* list = new QComboBox(parent);
    list->setEditable(false);
    // A list under the box, as many rows as the template's height holds, in
    // place of the style's menu of every item over the box.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    int32_t closed = list->sizeHint().height();
    int32_t row = list->fontMetrics().height() + 2;
    list->setGeometry(box.x(), box.y(), box.width(), closed);
    list->setMaxVisibleItems(std::max(1, (box.height() - closed) / std::max(1, row)));
    int32_t number = c.number;
    QObject::connect(list, &QComboBox::activated, [dialog, number] { Send(dialog, number, notifySelectionChanged); });
    return list;
}

QPushButton* MakeButton(PlatformDialog* dialog, QWidget* parent, const DialogControl& c, bool isDefault) {
    QPushButton* button = new QPushButton(QString::fromLocal8Bit(c.text), parent);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    int32_t number = c.number;
    QObject::connect(button, &QPushButton::clicked, [dialog, number] { Send(dialog, number, 0); });
    return button;
}

void MakeControls(PlatformDialog* dialog, const Units& units) {
    const DialogTemplate* t = dialog->dialogTemplate;
    QWidget* parent = dialog->widget;
    for (int32_t i = 0; i < t->controlCount; i++) {
        const DialogControl& c = t->controls[i];
        QRect box = units.Box(c);
        QWidget* control = nullptr;
        switch (c.kind) {
            case controlText: control = MakeText(parent, c, Qt::AlignLeft); break;
            case controlCentredText: control = MakeText(parent, c, Qt::AlignHCenter); break;
            case controlIcon: control = MakeIcon(parent, box); break;
            case controlEdit: control = MakeEdit(parent, c, false); break;
            case controlDigitsEdit: control = MakeEdit(parent, c, true); break;
            case controlDropList: control = MakeDropList(dialog, parent, c, box); break;
            case controlButton: control = MakeButton(dialog, parent, c, false); break;
            case controlDefaultButton:
                control = MakeButton(dialog, parent, c, true);
                dialog->defaultButton = c.number;
                break;
            default: continue;
        }
        if (c.kind != controlIcon && c.kind != controlDropList) control->setGeometry(box);
        dialog->controls.push_back({c.number, control});
    }
}

void FocusFirstControl(PlatformDialog* dialog) {
    for (auto& [number, control] : dialog->controls)
        if (control->focusPolicy() & Qt::TabFocus) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// The dialog's client area sits at the template's position from the top left
// of the main window's client area.
QPoint DialogOrigin(const DialogTemplate* t, const Units& units) {
    QPoint offset(units.X(t->x), units.Y(t->y));
    QWidget* client = DesktopClientArea();
    return client ? client->mapToGlobal(offset) : offset;
}

QWidget* Control(PlatformDialog* dialog, int32_t number) {
    if (!dialog) return nullptr;
    for (auto& [n, control] : dialog->controls)
        if (n == number) return control;
    return nullptr;
}

// Local text cut to size - 1 bytes, never inside a character.
void CopyText(const QString& text, char* out, size_t size) {
    if (size == 0) return;
    QByteArray bytes = text.toLocal8Bit();
    size_t length = std::min(static_cast<size_t>(bytes.size()), size - 1);
    if (length < static_cast<size_t>(bytes.size()))
        while (length > 0 && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(length)]) & 0xC0) == 0x80)
            length--;
    memcpy(out, bytes.constData(), length);
    out[length] = '\0';
}

}  // namespace

PlatformDialog* DesktopOpenDialog() { return ds.open; }

QDialog* DesktopDialogWidget(PlatformDialog* dialog) { return dialog ? dialog->widget : nullptr; }

QWidget* DesktopDialogControl(PlatformDialog* dialog, int32_t number) { return Control(dialog, number); }

// ---- PlatformDialogBox -------------------------------------------------------------

int32_t PlatformDialogBox(const DialogTemplate* dialogTemplate, DialogProcedure procedure) {
    if (!dialogTemplate || !procedure || !qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
    PlatformDialog dialog{dialogTemplate, procedure, nullptr, {}, idOk, 0, false, ds.open};
    dialog.widget = new TemplateDialog(&dialog, DesktopMainWindow());
    dialog.widget->setWindowTitle(QString::fromLocal8Bit(dialogTemplate->caption));
    dialog.widget->setFont(DesktopDialogFont(dialogTemplate));
    Units units{};
    DesktopDialogBaseUnits(dialogTemplate, &units.baseX, &units.baseY);
    MakeControls(&dialog, units);
    QSize size(units.X(dialogTemplate->width), units.Y(dialogTemplate->height));
    dialog.widget->setFixedSize(size);
    dialog.widget->setGeometry(QRect(DialogOrigin(dialogTemplate, units), size));
    ds.open = &dialog;
    procedure(&dialog, dialogInit, 0);
    FocusFirstControl(&dialog);
    if (!dialog.ended) {
        DesktopModalScope modal;
        DesktopCallModalHookSoon(dialog.widget);
        dialog.widget->exec();
    }
    ds.open = dialog.outer;
    delete dialog.widget;
    return dialog.result;
}

void PlatformEndDialog(PlatformDialog* dialog, int32_t result) {
    if (!dialog || dialog->ended) return;
    dialog->ended = true;
    dialog->result = result;
    dialog->widget->done(result);
}

// ---- the control operations -------------------------------------------------------------

void PlatformSetControlText(PlatformDialog* dialog, int32_t number, const char* text) {
    QWidget* control = Control(dialog, number);
    QString value = QString::fromLocal8Bit(text ? text : "");
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(value);
    else if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentIndex(list->findText(value));
}

static QString ControlText(PlatformDialog* dialog, int32_t number) {
    QWidget* control = Control(dialog, number);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
    if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
    return QString();
}

void PlatformGetControlText(PlatformDialog* dialog, int32_t number, char* out, size_t size) {
    CopyText(ControlText(dialog, number), out, size);
}

void PlatformSetControlNumber(PlatformDialog* dialog, int32_t number, uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%u", value);
    PlatformSetControlText(dialog, number, text);
}

uint32_t PlatformGetControlNumber(PlatformDialog* dialog, int32_t number) {
    QByteArray text = ControlText(dialog, number).toUtf8();
    return DesktopFieldNumber(text.constData(), static_cast<size_t>(text.size()));
}

void PlatformListAdd(PlatformDialog* dialog, int32_t number, const char* text) {
    if (auto* list = qobject_cast<QComboBox*>(Control(dialog, number))) list->addItem(QString::fromLocal8Bit(text));
}

// An index outside the list selects nothing.
void PlatformListSelect(PlatformDialog* dialog, int32_t number, int32_t index) {
    if (auto* list = qobject_cast<QComboBox*>(Control(dialog, number)))
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

int32_t PlatformListSelection(PlatformDialog* dialog, int32_t number) {
    auto* list = qobject_cast<QComboBox*>(Control(dialog, number));
    return list ? list->currentIndex() : -1;
}
