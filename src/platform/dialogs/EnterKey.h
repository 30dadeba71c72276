#pragma once

class QWidget;

namespace dialogs {

// Return and keypad Enter press the button that has the focus, and nothing else: in the
// program's own dialogs no button is the default one, so Enter in a list or a box presses no
// button. Applies to every push button inside window when it is called; call it once the
// dialog's buttons are made.
void enterPressesTheFocusedButton(QWidget& window);

} // namespace dialogs
