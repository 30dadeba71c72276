#pragma once

#include "platform/workbook/CellSink.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class frmProgress;

namespace workbook {
class Sheet;
}

// What the sheet routines of a creation or update job share beyond xlBook and xlSheets: the
// progress dialog they step, where each sheet's values go, and the teams whose races did not
// all fit their sheet. Exported for other subsystems: the official sheets and the update use it.
namespace timesheets {

struct CutRaces {
    QString team;    // the team race name
    int races = 0;   // races the team has
    int written = 0; // races its sheet holds
};

struct SheetJob {
    // The job's progress dialog; null outside a job, and the routines then step nothing.
    frmProgress* progress = nullptr;
    // The update's sheets by index (1 to n, index 0 unused). Empty while creating: values then
    // go to the new sheets of xlSheets.
    std::vector<workbook::CellSink*> updateSinks;
    // Teams with more races than their sheet holds, for one warning at the job's end.
    std::vector<CutRaces> cutRaces;
    // The workbooks the job saved, and where each book an automatic save replaced was kept.
    QStringList saved;
    QStringList keptCopies;
};

// The running job; a job starts by resetting it (currentJob() = {}).
SheetJob& currentJob();

// Where the value routines write the sheet at sheetIndex: the update's sheet when the job has
// one there, else xlSheets[sheetIndex]. Raises AppError 9 when neither exists.
workbook::CellSink& sheetSink(int sheetIndex);

// Notes a team whose sheet holds only `written` of its `races` races.
void noteCutRaces(const QString& team, int races, int written);

// The one warning naming every team noted, or empty when none was.
QString cutRacesWarning();

// The sheet at sheetIndex of xlSheets, where layout goes; AppError 9 outside the array and 91
// for an empty entry, as the spreadsheet raises them.
workbook::Sheet& layoutSheet(int sheetIndex);

// Runs a sheet routine's steps; the first AppError is reported through ReportSheetError under
// the routine's name (which cancels the job) and ends the steps, keeping what they had set. A
// Refusal (a file at fault) passes to the caller, which tells it as that file's.
void sheetRoutine(const char* procedure, const std::function<void()>& steps);

} // namespace timesheets
