#pragma once

#include <QLatin1StringView>

// The application core's message texts, each written once so the code and its tests share them.
// Line breaks inside a box are "\n".
namespace msg {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView Caption = "Heatsmith"_L1;

// Start-up
inline constexpr QLatin1StringView VersionMismatch =
    "The version of your database file does not match the program version.\nThe program cannot start."_L1;
inline constexpr QLatin1StringView ConnectionFailed =
    "The connection to the database could not be made because \n"_L1;
inline constexpr QLatin1StringView ConnectionCaption = "Error setting up Microsoft.Jet.OLEDB.4.0"_L1;
// Followed by the program folder.
inline constexpr QLatin1StringView AlreadyRunning = "Heatsmith is already running on this folder:\n"_L1;
// Followed by the database file's path, then MasterNotWritableReason and the reason.
inline constexpr QLatin1StringView MasterNotWritable = "The database file cannot be written:\n"_L1;
inline constexpr QLatin1StringView MasterNotWritableReason = "\n\nReason: "_L1;
inline constexpr QLatin1StringView MasterNotWritableEnd =
    "\n\nHeatsmith cannot start: nothing you typed could be saved."_L1;
// A save met a database that another program held locked.
inline constexpr QLatin1StringView DatabaseLocked =
    "The database is locked by another program, so nothing was saved.\n"
    "Please try again in a moment."_L1;
// A search, a list or a report met the database held by another program: nothing was to be saved.
inline constexpr QLatin1StringView DatabaseLockedRead = "The database is locked by another program.\n"
                                                        "Please try again in a moment."_L1;
// A save met the disk that holds the database full, or a database file that could not be
// written (a failing disk, a file or folder made read-only): nothing was saved, and the same
// save works once the cause is gone. A search, a list or a report that met them says so without
// "nothing was saved". The texts that name no cause are followed by the database's own words,
// then by DatabaseNotWrittenAdvice.
inline constexpr QLatin1StringView DatabaseDiskFull =
    "The disk that holds the database is full, so nothing was saved.\n"
    "Please free some space on it and try again."_L1;
inline constexpr QLatin1StringView DatabaseDiskFullRead = "The disk that holds the database is full.\n"
                                                          "Please free some space on it and try again."_L1;
inline constexpr QLatin1StringView DatabaseNotWritten =
    "The database file could not be written, so nothing was saved. The database reported:\n\n"_L1;
inline constexpr QLatin1StringView DatabaseNotRead =
    "The database file could not be read or written. The database reported:\n\n"_L1;
inline constexpr QLatin1StringView DatabaseNotWrittenAdvice =
    "\n\nPlease make sure that the disk is there and that the file and its folder may be written, "
    "then try again."_L1;
// The disk failed to read the database file (a memory stick pulled out, a failing disk): SQLite
// reports such a read as damage, but the file may be whole, and a backup restored over it would
// lose what was saved since. Followed by the system's words, then DatabaseUnreadableAdvice; put
// together by errlog::unreadableMaster alone.
inline constexpr QLatin1StringView DatabaseUnreadable =
    "The database file could not be read, so nothing was saved. The system reported:\n\n"_L1;
inline constexpr QLatin1StringView DatabaseUnreadableRead =
    "The database file could not be read. The system reported:\n\n"_L1;
inline constexpr QLatin1StringView DatabaseUnreadableAdvice =
    "\n\nThe disk or memory stick that holds it may have been removed, or it is failing. The file "
    "is not known to be damaged: do not restore a backup over it, or what was saved since the backup "
    "is lost. Put the disk back (if Heatsmith still cannot read it then, close Heatsmith and start it "
    "again), then try again."_L1;
// A value longer than the database takes; followed by the database's own words.
inline constexpr QLatin1StringView DatabaseTooBig =
    "What was to be saved is too large for the database, so nothing was saved. The database reported:\n\n"_L1;
inline constexpr QLatin1StringView DatabaseTooBigRead =
    "What you asked for is too large for the database. The database reported:\n\n"_L1;
// The master lacks a table or a column the program uses, or SQLite finds it damaged. Start-up
// says so and goes on, leaving the file as it is, so that the Tools menu can mend it; a window
// that meets it later says so and the program goes on. Each head is followed by what was found,
// a line each, then by its advice.
inline constexpr QLatin1StringView DamagedMasterAtStart =
    "The database file is damaged, or it is not a Heatsmith database. The check at start-up found:\n\n"_L1;
inline constexpr QLatin1StringView DamagedMasterAtStartAdvice =
    "\n\nHeatsmith starts without changing the file, so that you can mend it: restore a backup made "
    "before the damage (Tools > Restore Database Backup); damaged pages may also be mended by "
    "Tools > Repair / Compact Database. Until then, what needs the missing or damaged part will "
    "not work."_L1;
inline constexpr QLatin1StringView DamagedMasterMet =
    "What you asked for could not be done: the database file is damaged, or it is not a Heatsmith "
    "database. The database reported:\n\n"_L1;
inline constexpr QLatin1StringView DamagedMasterAdvice =
    "\n\nRestore a backup made before the damage (Tools > Restore Database Backup); damaged pages "
    "may also be mended by Tools > Repair / Compact Database."_L1;
// Findings of the start-up check: "%1" is the table, "%2" the column.
inline constexpr QLatin1StringView MissingTable = "The table %1 is missing."_L1;
inline constexpr QLatin1StringView MissingColumn = "The table %1 has no column %2."_L1;
// Findings of the start-up check: a file with no tables at all (an empty file among them), and a
// VersionTable without the row that names the database's version.
inline constexpr QLatin1StringView EmptyDatabase = "The database file is empty: it holds no tables."_L1;
inline constexpr QLatin1StringView NoVersion = "The table VersionTable holds no database version."_L1;
// Follows ConnectionFailed when another program held the master all the while start-up waited for
// it: "%1" is the file's path, "%2" how many seconds start-up waited.
inline constexpr QLatin1StringView MasterLockedAtStart =
    "another program holds the database file locked:\n%1\n\n"
    "Heatsmith waited %2 seconds for it to be let go. Close the program that holds the file "
    "(a database tool, a backup or copying program, Heatsmith on another computer), then start "
    "Heatsmith again."_L1;
// Kept for completeness: our workbook layer is built in, so it always starts and this never shows.
inline constexpr QLatin1StringView SpreadsheetMissing =
    "Microsoft Excel could not be initiallized.  The most likely reason\n"
    "is that Microsoft Excel is not installed on this computer.  You will\n"
    "not be able to create time sheets and the program might also behave\n"
    "unexpectedly."_L1;
inline constexpr QLatin1StringView UnexpectedStartup = "An unexpected error has occured."_L1;
inline constexpr QLatin1StringView ErrorNumberLabel = "Error Number: "_L1;
inline constexpr QLatin1StringView ErrorDescriptionLabel = "Error Description: "_L1;

// Error reporters
inline constexpr QLatin1StringView CriticalQuestionHead =
    "An critical unexpected error has occured.  The progam will be shut down.\n"
    "In order to help prevent this error in the future, the error details can\n"
    "be saved to an error log file and should be emailed to Heatsmith\n"
    "Bug Reports at: "_L1;
inline constexpr QLatin1StringView MinorQuestionHead =
    "An unexpected error has occured.  It is recomended that you close the\n"
    "program and re-open it.  In order to help prevent this error in the\n"
    "future, the error details can be saved to an error log file and should\n"
    "be emailed to Heatsmith Bug Reports at:\n"_L1;
inline constexpr QLatin1StringView SheetQuestionHead =
    "An unexpected error has occured.  The creating of time sheets will be\n"
    "terminated.  It is recomended that you close the program and re-open it.\n"
    "In order to help prevent this error in the future, the error details can\n"
    "be saved to an error log file and should be emailed to Heatsmith\n"
    "Bug Reports at:\n"_L1;
inline constexpr QLatin1StringView QuestionTail =
    "\n\nWould you like to save the error information so you can send it to the\naddress above?"_L1;
inline constexpr QLatin1StringView ThankYouHead =
    "Thank You.\nThe error log file has been saved.  Please email it to:\n"_L1;
inline constexpr QLatin1StringView ThankYouClosing = "\n\nThe program will now close."_L1;
inline constexpr QLatin1StringView WillBeClosed = "The program will now be closed."_L1;
inline constexpr QLatin1StringView LogNotSaved = "The error log file could not be saved:\n"_L1;
inline constexpr QLatin1StringView LogFilter = "Error Log Files (*.hxe)|*.hxe"_L1;
inline constexpr QLatin1StringView CriticalLogName = "hsmCritErrLog.hxe"_L1;
inline constexpr QLatin1StringView MinorLogName = "hsmMinorErrLog.hxe"_L1;
inline constexpr QLatin1StringView SheetLogName = "hsmExcelErrLog.hxe"_L1;
inline constexpr QLatin1StringView CriticalLogHeader = "Heatsmith Critical Error"_L1;
inline constexpr QLatin1StringView MinorLogHeader = "Heatsmith Minor Error"_L1;

// Main window
inline constexpr QLatin1StringView FormNotFound = "The VARO form you requested could not be found."_L1;

// Printing
inline constexpr QLatin1StringView NoActiveFormToPrint = "No Active Form To Print"_L1;
inline constexpr QLatin1StringView InvalidPrinter = "Invalid printer"_L1;
inline constexpr QLatin1StringView InvalidPrinterCaption = "Error"_L1;
inline constexpr QLatin1StringView PrinterSettingsFailed =
    "Unable to set printer settings.  This report may not\n"
    "display correctly.  Please make sure your printer is\n"
    "installed correctly."_L1;

} // namespace msg
