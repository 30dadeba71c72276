#pragma once

class QPrinter;
class QWidget;

// Printing the active child window as it stands on the screen.
namespace mdlProgCode {

// The program's printer: the printer dialog sets it up and the print goes to it.
QPrinter& Printer();

// Shows the shared dialog's printer dialog (its cancel error left on). True when confirmed;
// false when cancelled, or after "Invalid printer" when the dialog failed.
bool ShowPrinterDlg();

// Prints the window's image black on white without its command buttons, then gives it back
// its normal colours and its buttons. With no window: "No Active Form To Print". A printing
// failure is reported as an error, and the window is put back all the same.
void PrintCurrentForm(QWidget* form);

} // namespace mdlProgCode
