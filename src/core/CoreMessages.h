#pragma once

// The application core's message texts, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace msg {

inline constexpr const char* Caption = "Heatsmith";

// Start-up
inline constexpr const char* VersionMismatch =
    "The version of your database file does not match the program version.\nThe program cannot start.";
inline constexpr const char* ConnectionFailed = "The connection to the database could not be made because \n";
inline constexpr const char* ConnectionCaption = "Error setting up Microsoft.Jet.OLEDB.4.0";
// Followed by the program folder.
inline constexpr const char* AlreadyRunning = "Heatsmith is already running on this folder:\n";
// Followed by the database file's path, then MasterNotWritableReason and the reason.
inline constexpr const char* MasterNotWritable = "The database file cannot be written:\n";
inline constexpr const char* MasterNotWritableReason = "\n\nReason: ";
inline constexpr const char* MasterNotWritableEnd =
    "\n\nHeatsmith cannot start: nothing you typed could be saved.";
// A save met a database that another program held locked.
inline constexpr const char* DatabaseLocked =
    "The database is locked by another program, so nothing was saved.\n"
    "Please try again in a moment.";
// Kept for completeness: our workbook layer is built in, so it always starts and this never shows.
inline constexpr const char* SpreadsheetMissing =
    "Microsoft Excel could not be initiallized.  The most likely reason\n"
    "is that Microsoft Excel is not installed on this computer.  You will\n"
    "not be able to create time sheets and the program might also behave\n"
    "unexpectedly.";
inline constexpr const char* UnexpectedStartup = "An unexpected error has occured.";
inline constexpr const char* ErrorNumberLabel = "Error Number: ";
inline constexpr const char* ErrorDescriptionLabel = "Error Description: ";

// Error reporters
inline constexpr const char* CriticalQuestionHead =
    "An critical unexpected error has occured.  The progam will be shut down.\n"
    "In order to help prevent this error in the future, the error details can\n"
    "be saved to an error log file and should be emailed to Heatsmith\n"
    "Bug Reports at: ";
inline constexpr const char* MinorQuestionHead =
    "An unexpected error has occured.  It is recomended that you close the\n"
    "program and re-open it.  In order to help prevent this error in the\n"
    "future, the error details can be saved to an error log file and should\n"
    "be emailed to Heatsmith Bug Reports at:\n";
inline constexpr const char* SheetQuestionHead =
    "An unexpected error has occured.  The creating of time sheets will be\n"
    "terminated.  It is recomended that you close the program and re-open it.\n"
    "In order to help prevent this error in the future, the error details can\n"
    "be saved to an error log file and should be emailed to Heatsmith\n"
    "Bug Reports at:\n";
inline constexpr const char* QuestionTail =
    "\n\nWould you like to save the error information so you can send it to the\naddress above?";
inline constexpr const char* ThankYouHead =
    "Thank You.\nThe error log file has been saved.  Please email it to:\n";
inline constexpr const char* ThankYouClosing = "\n\nThe program will now close.";
inline constexpr const char* WillBeClosed = "The program will now be closed.";
inline constexpr const char* LogNotSaved = "The error log file could not be saved:\n";
inline constexpr const char* LogFilter = "Error Log Files (*.hxe)|*.hxe";
inline constexpr const char* CriticalLogName = "hsmCritErrLog.hxe";
inline constexpr const char* MinorLogName = "hsmMinorErrLog.hxe";
inline constexpr const char* SheetLogName = "hsmExcelErrLog.hxe";
inline constexpr const char* CriticalLogHeader = "Heatsmith Critical Error";
inline constexpr const char* MinorLogHeader = "Heatsmith Minor Error";

// Main window
inline constexpr const char* FormNotFound = "The VARO form you requested could not be found.";

// Printing
inline constexpr const char* NoActiveFormToPrint = "No Active Form To Print";
inline constexpr const char* InvalidPrinter = "Invalid printer";
inline constexpr const char* InvalidPrinterCaption = "Error";
inline constexpr const char* PrinterSettingsFailed = "Unable to set printer settings.  This report may not\n"
                                                     "display correctly.  Please make sure your printer is\n"
                                                     "installed correctly.";

} // namespace msg
