#pragma once

#include "platform/db/Database.h"

#include <QString>

class QWidget;

// Copies between the current row of a captain or dog recordset and a window's
// controls, found by name (letter case ignored). The mode "Caption" (exactly) writes into
// labels' captions; any other mode writes into text and masked boxes.
//
// Captain controls: txtfname, txtlname, txtstreet, txtcity, txtprov, txtpc, mskPhone
// (caption mode: txtphone), txtemail. Dog controls: mskCRN, txtName, txtBreed, txtOwner,
// mskJmpHeight. A value the database holds as NULL shows as an empty control.
namespace mdlProgCode {

// The current row of a captain recordset into the form's captain controls. A control that is
// missing or cannot take the value is passed over silently (but see below).
void PopCaptain(QWidget* form, const db::Recordset& rs, const QString& mode);
// Tests turn this on: a captain control that a window lacks is then an error (AppError 730
// reaches PopCaptain's caller) instead of a field left blank, so a renamed control cannot go
// unnoticed. Off in the program.
void setMissingControlsAreErrors(bool on);
// The texts of the form's captain boxes (text mode) into the current row of rs; a masked box
// gives its whole pattern. Only assigns: updateCaptainRow() stores the row. A failure goes to
// the critical reporter as "SaveCaptain(<form name>)".
void SaveCaptain(QWidget* form, db::Recordset& rs);
// The current row of a dog recordset into the form's dog controls. A failure goes to the
// critical reporter as "PopDogs(<form name>, <mode>)".
void PopDogs(QWidget* form, const db::Recordset& rs, const QString& mode);

// Stores the eight text columns of the current row of rs into its Captains row (found by its
// capnum), as the recordset's Update does after SaveCaptain. Raises AppError.
void updateCaptainRow(db::Connection& conn, const db::Recordset& rs);

} // namespace mdlProgCode
