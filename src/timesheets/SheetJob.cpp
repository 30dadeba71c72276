/*
 * Holds the one running job's shared state and routes each sheet index to where its values or
 * layout go: sheetSink prefers the update's sink and falls back to xlSheets, while layoutSheet
 * always uses xlSheets. Teams noted by noteCutRaces gather into one warning from cutRacesWarning,
 * and sheetRoutine reports an AppError under the routine's name.
 */
#include "timesheets/SheetJob.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "timesheets/TimesheetMessages.h"

namespace timesheets {

SheetJob& currentJob() {
    // A function-local static: the job lives for the whole program and is reset by assignment.
    static SheetJob job;
    return job;
}

workbook::CellSink& sheetSink(int sheetIndex) {
    auto& job = currentJob();
    // A null or out-of-range update entry falls through to xlSheets, so a creation with empty
    // updateSinks always writes there.
    if (sheetIndex >= 0 && static_cast<size_t>(sheetIndex) < job.updateSinks.size() &&
        job.updateSinks[static_cast<size_t>(sheetIndex)] != nullptr)
        return *job.updateSinks[static_cast<size_t>(sheetIndex)];
    auto& sheets = mdlProgCode::xlSheets;
    if (sheetIndex >= 0 && static_cast<size_t>(sheetIndex) < sheets.size() &&
        sheets[static_cast<size_t>(sheetIndex)] != nullptr)
        return *sheets[static_cast<size_t>(sheetIndex)];
    throw AppError(9, "Subscript out of range");
}

void noteCutRaces(const QString& team, int races, int written) {
    currentJob().cutRaces.push_back({team, races, written});
}

QString cutRacesWarning() {
    const auto& cut = currentJob().cutRaces;
    if (cut.empty())
        return {};
    QString text = msg::CutRacesIntro;
    for (const auto& c : cut)
        text += QStringLiteral("\n%1: %2 races, %3 written").arg(c.team).arg(c.races).arg(c.written);
    return text;
}

workbook::Sheet& layoutSheet(int sheetIndex) {
    auto& sheets = mdlProgCode::xlSheets;
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets.size())
        throw AppError(9, "Subscript out of range");
    workbook::Sheet* sheet = sheets[static_cast<size_t>(sheetIndex)];
    if (!sheet)
        throw AppError(91, "Object variable or With block variable not set");
    return *sheet;
}

void sheetRoutine(const char* procedure, const std::function<void()>& steps) {
    try {
        steps();
    } catch (const Refusal&) {
        // A file at fault (a book the update refuses as it writes a sheet): its caller tells it as
        // that file's, never as the program's own error.
        throw;
    } catch (const AppError& e) {
        // Reported, not rethrown: steps after the failing one never run, and control returns to
        // sheetRoutine's caller.
        mdlProgCode::ReportSheetError(QString::fromLatin1(procedure), e.description(), e.number());
    }
}

} // namespace timesheets
