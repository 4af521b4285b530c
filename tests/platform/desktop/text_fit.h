// tests/platform/desktop/text_fit.h: finds the texts of an open dialog that its controls do not show whole.
#pragma once

#include <string>
#include <vector>

class QDialog;

// Every static text, button caption, edit field's text and drop-down list
// item is measured in its control's font against the room its control gives
// it (the style's contents rectangle), which must lie inside the dialog. One
// line per text that does not fit, naming it and both sizes; empty when all
// fit.
std::vector<std::string> TextsNotWhollyVisible(const QDialog* dialog);
