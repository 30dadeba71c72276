#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/workbook/XlsxPatcher.h"
#include "timesheets/SheetJob.h"

#include <gtest/gtest.h>

using dialogs::Answer;

// A sheet routine reports its own failure and stops its job; a book the update refuses as the
// routine writes a sheet is the file's fault, which passes to the run that opened the book, so
// it is never told as the program's own error.
TEST(SheetRoutine, AFileAtFaultPassesToItsCaller) {
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    mdlProgCode::resetState();
    EXPECT_THROW(
        timesheets::sheetRoutine(
            "OSetValuesP1",
            [] { throw workbook::UpdateRefused(1004, QStringLiteral("The workbook is too large")); }),
        workbook::UpdateRefused);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(mdlProgCode::CancelSheets);

    script.answer(Answer::No);
    EXPECT_NO_THROW(
        timesheets::sheetRoutine("OSetValuesP1", [] { throw AppError(5, QStringLiteral("boom")); }));
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    mdlProgCode::resetState();
}
