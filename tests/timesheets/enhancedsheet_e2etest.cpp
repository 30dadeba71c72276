#include "AppSession.h"
#include "TimeSheetEvent.h"
#include "XlsxReader.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/mdlExcelCode.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

using namespace mdlExcelCode;
using mdlProgCode::xlSheets;
namespace tse = timesheetevent;

// In the started program, a fixture team's sheet is made by the sheet routines in the order a
// creation run calls them, saved, and opened by LibreOffice, which recalculates it: the values
// and races of both pages are there, and the sheet scores the times a scorekeeper typed.
class EnhancedSheetEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

private slots:
    void cleanup() {
        timesheets::currentJob() = {};
        stopProgram();
    }

    void twoPageSheetSavedAndRecalculated() {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        prepareProgram();
        QVERIFY(startProgram());
        QVERIFY(mdimain::instance());
        db::Connection& conn = mdlProgCode::MasterConn;
        const tse::Teams teams = tse::write(conn);
        // Three more races on day one: seven in all, more than a double elimination's page holds.
        tse::addRaces(conn, tse::Day1, 1, 1, tse::raceName(QStringLiteral("Zoom")), 3, 11);

        timesheets::currentJob() = {};
        xlSheets.assign(2, nullptr);
        AddBook();
        AddSheet(1, QStringLiteral("Zoom"), true);
        mdlProgCode::Page2Built = false;
        formatSheet(1, 0);
        FormatBorders(1, 0);
        FormatFonts(1, 0);
        FormatText(1, 0);
        FormatColors(1, 0, QStringLiteral("65535"), 1);
        SetFormulas(1, 0);
        SetValues(1, tse::Day1, teams.zoom, 24.5, 0, true, QStringLiteral("65535"), false, false);
        SetSheetFooter(1);
        SetPermissions(1, 0, mdlProgCode::Page2Built);
        QVERIFY(!mdlProgCode::CancelSheets);
        QVERIFY(mdlProgCode::Page2Built);
        xlSheets[1]->protect();
        // A scorekeeper's times: heat 1 of the first race, heat 1 of the ninth... of page 2.
        xlSheets[1]->writeNumber(21, 9, 24.1);
        xlSheets[1]->writeNumber(97, 9, 23.9);
        const QString path = folder->file(QStringLiteral("zoom.xlsx"));
        workbook::saveXlsx(*mdlProgCode::xlBook, path);
        CloseBook(1, false);

        const auto sheets = libreOfficeSheets(path);
        const auto rows = sheets.value(QStringLiteral("Zoom"));
        auto at = [&](const char* address) {
            const workbook::CellRef c = workbook::parseCell(QString::fromLatin1(address));
            return rows.value(c.row - 1).value(c.col - 1);
        };
        const struct {
            const char* cell;
            QString shown;
        } cases[] = {
            {"B1", tse::Day1},
            {"C5", QStringLiteral("Zoom")},
            {"O1", QStringLiteral("Multibreed Division 1")},
            {"E74", QStringLiteral("Multibreed Division 1")},
            {"F1", QStringLiteral("RING 2  TIME SHEET")},
            {"F77", QStringLiteral("RING 2  TIME SHEET - Page 2")},
            {"C78", QStringLiteral("Cup 20000001")},
            {"C88", QStringLiteral("Bo")},
            {"J8", QStringLiteral("01234")},
            {"J12", QStringLiteral("100004")},
            {"C21", QStringLiteral("4")},
            {"F21", QStringLiteral("Seed 2")},
            {"C27", QStringLiteral("7")},
            {"C45", QStringLiteral("13")},
            {"C51", QStringLiteral("1")}, // day two's races follow day one's
            {"F57", QStringLiteral("Other ~ Haze")},
            {"K74", QStringLiteral("23.900")},
        };
        for (const auto& c : cases)
            QVERIFY2(at(c.cell) == c.shown,
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.cell), at(c.cell))));
        QCOMPARE(at("J3"), QLocale().toString(tse::day1Date(), QLocale::LongFormat));
    }
};

QTEST_MAIN(EnhancedSheetEndToEnd)
#include "enhancedsheet_e2etest.moc"
