#pragma once

#include <QString>

namespace mdlProgCode {

// Copies master.hxd to the first free numbered backup hxdbkp01.hxb .. hxdbkp98.hxb in the
// program folder; when 01 to 98 all exist, 01 is replaced (99 is never used). Says so when
// done. A damaged master is told with what the check found, and no backup is made. A master
// locked by another program, one the disk failed to read, or a backup that cannot be written (a
// full disk) or read back (its disk failing), is raised for the repair that asked for it to tell
// and stop at; any other failure
// goes to the critical reporter, which tells a fault of the database or its disk and ends the
// program only for a fault of its own.
void BackupDatabase();

// True when path opens as a database. Borrows MasterConn for the look and closes it again,
// so the caller closes it first. Shows "Bad file format." when the file does not open; a file the
// disk fails to read, or one another program holds locked, is no format it is not: that read error
// or lock is raised, for the caller to tell as the file's.
bool IsValidDatabase(const QString& path);

} // namespace mdlProgCode

// The Tools menu's three upkeep commands on master.hxd; the main window's slots call them.
// Each leaves MasterConn open on master.hxd (unless the program ended), and master.hxd is
// only ever replaced whole, by a finished, checked file renamed over it.
namespace dbmaint {

// "&Backup Database": a consistent copy of master.hxd under a name the user chooses.
void mnuToolsBkp_Click();
// "&Repair / Compact Database": an optional numbered backup, then a compaction through the
// scratch file tempcomp.hxd.
void mnuToolsRepair_Click();
// "R&estore Database Backup": a chosen database of this version copied over master.hxd.
void mnuToolsRestore_Click();

} // namespace dbmaint
