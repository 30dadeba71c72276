/*
 * Tests how the official sheet is filled from a small two-day event in the master database. It
 * covers header, roster, division line, race rows, building page 2 when races overflow, the 16th
 * race being dropped, print setup, cancellation and progress steps. SetUp resets the globals and
 * the current job, calls program::throwOnEnd, opens the master database in a test folder and
 * writes the fixture event; TearDown undoes these in reverse. makeSheet lays out page 1 on a new
 * sheet, fills it with OSetValuesP1 and runs OSetPermissionsP1 only when Page2Built stayed false.
 * Tests then read the in-memory sheet, or save it and read the xlsx back.
 */
#include "TestProgramFolder.h"
#include "TimeSheetEvent.h"
#include "XlsxReader.h"
#include "core/mdlProgCode.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/frmProgress.h"

#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace workbook;
using namespace mdExcelCodeOfficial;
namespace tse = timesheetevent;

namespace {

// The two-day event of the fixture on an open master database; each case makes one sheet as
// the creation run does (page-1 layout, values, and the one-page finish unless page 2 was
// built).
class OfficialValues : public ::testing::Test {
protected:
    // The globals and job are cleared before the database is opened, and the fixture event is
    // written into it last. teams receives the ids of the fixture teams that the tests pass to
    // makeSheet.
    void SetUp() override {
        mdlProgCode::resetState();
        timesheets::currentJob() = {};
        program::throwOnEnd();
        open = std::make_unique<OpenMaster>(folder);
        teams = tse::write(conn());
    }
    void TearDown() override {
        // xlSheets is emptied first because it holds pointers to sheets owned by book.
        mdlProgCode::xlSheets.clear();
        open.reset();
        timesheets::currentJob() = {};
        program::setEndHandler(nullptr);
        mdlProgCode::resetState();
    }
    // Rows written through this connection are the ones the sheet routines read, as the Dogs and
    // Teams edits in the tests show.
    static db::Connection& conn() { return mdlProgCode::MasterConn; }

    // Names sheets S1, S2 and so on, so book.sheet(n) is the n-th sheet a test made. Each call
    // points slot 1 at the new sheet and clears Page2Built, since OSetValuesP1 sets that flag when
    // it builds page 2 and the tests read it afterwards. breakOut shows in L2: 0 as "NA", 3.2 as
    // 3.2.
    Sheet& makeSheet(const QString& eventnum, int team, double breakOut = 0) {
        auto& s = book.addSheet(QStringLiteral("S%1").arg(book.sheetCount() + 1));
        mdlProgCode::xlSheets.assign(2, nullptr);
        mdlProgCode::xlSheets[1] = &s;
        mdlProgCode::Page2Built = false;
        OFormatSheetP1(1);
        OFormatBordersP1(1);
        OFormatFontsP1(1);
        OSetFormulasP1(1);
        OFormatTextP1(1);
        OSetValuesP1(1, eventnum, team, breakOut, true, false, false);
        if (!mdlProgCode::Page2Built)
            OSetPermissionsP1(1);
        // A cancel is recorded as a failure, but the sheet is still returned.
        EXPECT_FALSE(mdlProgCode::CancelSheets);
        return s;
    }
    // Renders a cell as the tests compare it. Text is returned as is and numbers go through
    // QString::number, so 17.25 stays "17.25" and 20 becomes "20". Any formula shows as "=", and a
    // missing or empty cell as an empty string.
    static QString shown(const Sheet& s, const char* a) {
        const Cell* c = s.cell(QString::fromLatin1(a));
        if (!c)
            return {};
        switch (c->kind) {
        case Cell::Kind::Text:
            return c->text;
        case Cell::Kind::Number:
            return QString::number(c->number);
        case Cell::Kind::Formula:
            return QStringLiteral("=");
        case Cell::Kind::Empty:
            break;
        }
        return {};
    }
    // The race numbers written in the race rows, page 1 then page 2 and below.
    static std::vector<int> raceNumbers(const Sheet& s) {
        std::vector<int> out;
        // Reads column C of each race row. Page 1 has seven blocks six rows apart, from 21 to 57,
        // and page 2 has eight, from 86 to 128: 15 in all. Rows 134 and 140 are added so a race
        // written past the last block would show.
        for (int row : {21, 27, 33, 39, 45, 51, 57, 86, 92, 98, 104, 110, 116, 122, 128, 134, 140})
            if (const Cell* c = s.cell(row, 3); c && c->kind == Cell::Kind::Number)
                out.push_back(int(c->number));
        return out;
    }
    // Adds a team with dogs 100001 to 100004 and the given count of races, which the expectations
    // below see numbered from 100.
    int teamWithRaces(const QString& name, int classCode, int division, int races,
                      const QString& eventnum = tse::Day1) {
        const int t = tse::addTeam(conn(), eventnum, name, classCode, division,
                                   {QStringLiteral("100001"), QStringLiteral("100002"),
                                    QStringLiteral("100003"), QStringLiteral("100004")});
        tse::addRaces(conn(), eventnum, classCode, division, tse::raceName(name), races, 100);
        return t;
    }

    TestProgramFolder folder;
    std::unique_ptr<OpenMaster> open;
    tse::Teams teams;
    Workbook book;
};

TEST_F(OfficialValues, HeaderRosterAndDivisionLine) {
    const Sheet& s = makeSheet(tse::Day1, teams.flash);
    // The date uses the default locale's long format, so the expectation holds whatever the
    // machine's locale.
    const QString date = QLocale().toString(tse::day1Date(), QLocale::LongFormat);
    const struct {
        const char* cell;
        QString text;
    } cases[] = {
        {"L2", QStringLiteral("NA")},
        {"C5", QStringLiteral("Cup 20000001")},
        {"E2", tse::Day1},
        {"C6", QStringLiteral("Jo Judge")},
        {"K5", QStringLiteral("Halifax, NS")},
        {"J6", date},
        {"C7", QStringLiteral("Flash")},
        {"E66", QStringLiteral("Regular Division 1")},
        {"I7", tse::Club},
        {"C8", QStringLiteral("Bea Quinn")},
        {"C12", QStringLiteral("Rex")},
        {"I12", QStringLiteral("100001")},
        {"C13", QString()}, // the system dog's place stays blank
        {"I13", QString()},
        {"C14", QStringLiteral("Tip")},
        {"G14", QString()}, // no jump height entered
        {"C15", QStringLiteral("Ace")},
        {"C16", QString()},
        {"A1", QStringLiteral("RING 1  TIME SHEET")}, // two rings
        {"F21", QStringLiteral("Other ~ Bolt")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(s, c.cell), c.text) << c.cell;
    // Typed as the sheet's formats expect: numbers stay numbers, keys and the date stay text.
    EXPECT_EQ(s.cell(u"L7")->kind, Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(s.cell(u"L7")->number, 17.25);
    for (const char* a : {"E2", "I7", "I12", "J6"})
        EXPECT_EQ(s.cell(QString::fromLatin1(a))->kind, Cell::Kind::Text) << a;
    EXPECT_EQ(s.cell(u"C21")->kind, Cell::Kind::Number);
    // The jump height is written as text with an inch mark, 16".
    EXPECT_EQ(s.cell(u"G12")->text, QStringLiteral("16\""));
    EXPECT_EQ(raceNumbers(s), (std::vector<int>{3, 5, 9}));
    EXPECT_EQ(s.selection(), (CellRef{20, 1}));
}

TEST_F(OfficialValues, RosterAndRingCases) {
    // Dog 012345 has a CRN with a leading zero. Gap lists it fourth, leaves place 5 empty and puts
    // 100005 sixth, while Late is entered only on day 2.
    conn().execute(QStringLiteral("INSERT INTO Dogs (crn, dogname, clubnum) VALUES ('012345', 'Zero', ?)"),
                   {tse::Club});
    const int gap =
        tse::addTeam(conn(), tse::Day1, QStringLiteral("Gap"), 0, 1,
                     {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003"),
                      QStringLiteral("012345"), QString(), QStringLiteral("100005")});
    const int dayTwo = tse::addTeam(conn(), tse::Day2, QStringLiteral("Late"), 0, 1,
                                    {QStringLiteral("100001"), QStringLiteral("100002"),
                                     QStringLiteral("100003"), QStringLiteral("100004")});
    const struct {
        const char* name;
        QString eventnum;
        int team;
        double breakOut;
        std::vector<std::pair<const char*, QString>> cells;
    } cases[] = {
        {"a dog not in Dogs ends the roster",
         tse::Day1,
         teams.y2002,
         3.2,
         {{"C13", QStringLiteral("Tip")},
          {"C14", QString()},
          {"C15", QString()},
          {"L2", QStringLiteral("3.2")},
          {"E66", QStringLiteral("Regular Division 2")},
          {"A1", QStringLiteral("RING 2  TIME SHEET")}}},
        {"place 5 empty ends the roster before place 6; CRN with a leading zero",
         tse::Day1,
         gap,
         0,
         {{"I15", QStringLiteral("012345")},
          {"C15", QStringLiteral("Zero")},
          {"C16", QString()},
          {"C17", QString()}}},
        {"one ring keeps the layout's title", tse::Day2, dayTwo, 0, {{"A1", QStringLiteral("Time Sheet")}}},
        {"no division row: no ring title",
         tse::Day1,
         teams.unplaced,
         0,
         {{"A1", QStringLiteral("Time Sheet")}, {"E66", QStringLiteral("Regular Division 0")}}},
    };
    // Cases make their sheets in order, so book.sheet(1) belongs to y2002 and book.sheet(2) to
    // Gap.
    for (const auto& c : cases) {
        const Sheet& s = makeSheet(c.eventnum, c.team, c.breakOut);
        for (const auto& [cell, text] : c.cells)
            EXPECT_EQ(shown(s, cell), text) << c.name << ": " << cell;
    }
    // Gap's CRN in I15 stays text, which keeps its leading zero, while y2002's break-out of 3.2 in
    // L2 is a number.
    EXPECT_EQ(book.sheet(2).cell(u"I15")->kind, Cell::Kind::Text);
    EXPECT_EQ(book.sheet(1).cell(u"L2")->kind, Cell::Kind::Number);
}

TEST_F(OfficialValues, RacesAndTheSecondPage) {
    const int eight = teamWithRaces(QStringLiteral("Eight"), 0, 1, 8);
    const int seven = teamWithRaces(QStringLiteral("Seven"), 0, 1, 7);
    const int fifteen = teamWithRaces(QStringLiteral("Fifteen"), 0, 1, 15);
    const int sixteen = teamWithRaces(QStringLiteral("Sixteen"), 0, 1, 16);
    const int single5 = teamWithRaces(QStringLiteral("Single5"), 0, 2, 5);
    const int single6 = teamWithRaces(QStringLiteral("Single6"), 0, 2, 6);
    // Double5 gets three day-1 races numbered 100 to 102, and the next line adds two day-2 races
    // numbered from 50.
    const int double5 = teamWithRaces(QStringLiteral("Double5"), 1, 1, 3); // with 2 of day 2: 5
    tse::addRaces(conn(), tse::Day2, 1, 1, tse::raceName(QStringLiteral("Double5")), 2, 50);
    auto upTo = [](int first, int count) {
        std::vector<int> v;
        for (int n = first; n < first + count; ++n)
            v.push_back(n);
        return v;
    };
    const struct {
        const char* name;
        int team;
        int page2Ring; // 0: one page
        std::vector<int> races;
    } cases[] = {
        {"7 round-robin races fit page 1", seven, 0, upTo(100, 7)},
        {"8 need page 2", eight, 1, upTo(100, 8)},
        {"15 fill both pages", fifteen, 1, upTo(100, 15)},
        {"16: the 16th is left out", sixteen, 1, upTo(100, 15)},
        {"single elimination, 5", single5, 0, upTo(100, 5)},
        {"single elimination, 6", single6, 2, upTo(100, 6)},
        {"double elimination, 4 (two days)", teams.zoom, 0, {4, 7, 1, 2}},
        {"double elimination, 5 (day one, then day two)", double5, 2, {100, 101, 102, 50, 51}},
        {"Regular lists no day-two races", teams.flash, 0, {3, 5, 9}},
        {"Open runs one day", teams.open, 0, {6}},
    };
    // Sheets are made in case order, so book.sheet(2) belongs to Eight, book.sheet(3) to Fifteen
    // and book.sheet(4) to Sixteen.
    for (const auto& c : cases) {
        const Sheet& s = makeSheet(tse::Day1, c.team);
        EXPECT_EQ(mdlProgCode::Page2Built, c.page2Ring != 0) << c.name;
        EXPECT_EQ(raceNumbers(s), c.races) << c.name;
        // A68 holds the page-2 title for the case's ring, or nothing on a one-page sheet.
        EXPECT_EQ(shown(s, "A68"), c.page2Ring ? timesheets::ringTitle(c.page2Ring, true) : QString())
            << c.name;
    }
    const Sheet& eightSheet = book.sheet(2);
    // Eight's eighth race, 107, opens page 2 in row 86, and its second race, 101, is in row 27.
    // Fifteen's fifteenth race, 114, fills the last page-2 row, 128.
    EXPECT_EQ(shown(eightSheet, "C86"), QStringLiteral("107"));
    EXPECT_EQ(shown(eightSheet, "F86"), QStringLiteral("Other ~ Opp 107"));
    EXPECT_EQ(shown(eightSheet, "F27"), QStringLiteral("Other ~ Opp 101"));
    EXPECT_EQ(shown(book.sheet(3), "C128"), QStringLiteral("114"));
    // Page 2's header and roster.
    EXPECT_EQ(shown(eightSheet, "L69"), QStringLiteral("NA"));
    EXPECT_EQ(shown(eightSheet, "E69"), tse::Day1);
    EXPECT_EQ(shown(eightSheet, "C72"), QStringLiteral("Cup 20000001"));
    EXPECT_EQ(shown(eightSheet, "K72"), QStringLiteral("Halifax, NS"));
    EXPECT_EQ(shown(eightSheet, "C73"), QStringLiteral("Eight"));
    EXPECT_EQ(shown(eightSheet, "I73"), tse::Club);
    EXPECT_EQ(shown(eightSheet, "L73"), QStringLiteral("20"));
    EXPECT_EQ(shown(eightSheet, "C77"), QStringLiteral("Rex"));
    EXPECT_EQ(shown(eightSheet, "I80"), QStringLiteral("100004"));
    EXPECT_EQ(shown(eightSheet, "A70"), QStringLiteral("C.2"));
    // Only the team that lost a race is named, once, for the job's one warning.
    ASSERT_EQ(timesheets::currentJob().cutRaces.size(), 1u);
    EXPECT_EQ(timesheets::currentJob().cutRaces[0].team, tse::raceName(QStringLiteral("Sixteen")));
    EXPECT_EQ(timesheets::currentJob().cutRaces[0].races, 16);
    EXPECT_EQ(timesheets::currentJob().cutRaces[0].written, 15);
    // Sixteen's 16th race would go in row 134; no cell there means it was dropped, matching 15
    // written out of 16.
    EXPECT_EQ(book.sheet(4).cell(134, 3), nullptr);
}

TEST_F(OfficialValues, BlankSheetsAlwaysGetPage2) {
    // With BlankSheets set on the day-1 event, y2002's sheet gets page 2 titled for ring 2 even
    // though no races are written.
    conn().execute(QStringLiteral("UPDATE Tournys SET BlankSheets = 1 WHERE eventnum = ?"), {tse::Day1});
    const Sheet& s = makeSheet(tse::Day1, teams.y2002);
    EXPECT_TRUE(mdlProgCode::Page2Built);
    EXPECT_TRUE(raceNumbers(s).empty());
    EXPECT_EQ(shown(s, "A68"), QStringLiteral("RING 2  TIME SHEET - Page 2"));
}

// A missing captain, club or division no longer cancels the job: the sheet is made with
// those cells blank. A missing team still is a sheet error.
TEST_F(OfficialValues, OrphanedTeamRowsStillMakeASheet) {
    // SQLite's foreign-key checks are turned off so the team rows can point at a captain and a
    // club that have no rows.
    conn().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    conn().execute(QStringLiteral("UPDATE Teams SET capnum = 999 WHERE teamnum = ?"), {teams.flash});
    const Sheet& s = makeSheet(tse::Day1, teams.flash);
    EXPECT_EQ(shown(s, "C8"), QString());
    EXPECT_EQ(shown(s, "C7"), QStringLiteral("Flash"));
    EXPECT_EQ(raceNumbers(s), (std::vector<int>{3, 5, 9}));

    conn().execute(QStringLiteral("UPDATE Teams SET clubnum = '999' WHERE teamnum = ?"), {teams.zoom});
    const Sheet& noClub = makeSheet(tse::Day1, teams.zoom);
    // The club key without a club row is shown as stored, 999, and the roster still fills.
    EXPECT_EQ(shown(noClub, "I7"), QStringLiteral("999"));
    EXPECT_EQ(shown(noClub, "C12"), QStringLiteral("Bo"));

    dialogs::ScriptedDialogs script;
    script.answer(dialogs::Answer::No);
    // Team 9999 has no row. OSetValuesP1 runs directly on a new, unlaid sheet, brings up one
    // dialog answered No and sets CancelSheets.
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("Gone"));
    OSetValuesP1(1, tse::Day1, 9999, 0, true, false, false);
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(shown(book.sheet(book.sheetCount()), "L2"), QStringLiteral("NA")); // written before the error
}

TEST_F(OfficialValues, PrintSetUpOfOneAndTwoPages) {
    const int eight = teamWithRaces(QStringLiteral("Eight"), 0, 1, 8);
    // Sheet 1 is Flash's one-page sheet and sheet 2 is the eight-race sheet with page 2.
    makeSheet(tse::Day1, teams.flash);
    makeSheet(tse::Day1, eight);
    const struct {
        int sheet;
        int hiddenFrom;
        const char* area;
        std::vector<int> breaks;
    } cases[] = {{1, 67, "$A$1:$M$66", {}}, {2, 136, "$A$1:$M$135", {67}}};
    for (const auto& c : cases) {
        const Sheet& s = book.sheet(c.sheet);
        EXPECT_EQ(s.rowsHiddenFrom(), c.hiddenFrom) << c.sheet;
        // Columns from 15, column O, are hidden on both sheets, and the last row before the hidden
        // rows stays visible.
        EXPECT_EQ(s.columnsHiddenFrom(), 15) << c.sheet;
        EXPECT_FALSE(s.isRowHidden(c.hiddenFrom - 1)) << c.sheet;
        EXPECT_EQ(s.pageSetup().rowBreaks, c.breaks) << c.sheet;
        EXPECT_EQ(s.pageSetup().zoom, 69);
        EXPECT_FALSE(s.isProtected());
        EXPECT_EQ(s.selection(), (CellRef{20, 1}));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.xlsx"));
    saveXlsx(book, path);
    const XlsxFile file(path);
    for (const auto& c : cases) {
        const QString name = book.sheet(c.sheet).name();
        // The print area is a defined name scoped to the sheet's 0-based position, hence c.sheet -
        // 1.
        EXPECT_EQ(file.definedName(QStringLiteral("_xlnm.Print_Area"), c.sheet - 1),
                  name + u'!' + QString::fromLatin1(c.area));
        const pugi::xml_node ws = file.sheetXml(name).child("worksheet");
        EXPECT_STREQ(ws.child("pageSetup").attribute("scale").value(), "69");
        EXPECT_TRUE(ws.child("printOptions").attribute("horizontalCentered").as_bool());
        EXPECT_TRUE(ws.child("printOptions").attribute("verticalCentered").as_bool());
        const pugi::xml_node margins = ws.child("pageMargins");
        for (const char* m : {"left", "right", "bottom", "header", "footer"})
            EXPECT_DOUBLE_EQ(margins.attribute(m).as_double(-1), 0.0) << m;
        // The top margin is 0.3 points in inches, 0.3 / 72 ≈ 0.0042, while the other margins are
        // zero.
        EXPECT_NEAR(margins.attribute("top").as_double(), 0.3 / 72, 1e-6);
        EXPECT_FALSE(ws.child("sheetProtection"));
        // The first hidden row may be written with hidden set or left out of the file; both forms
        // count.
        EXPECT_TRUE(file.row(name, c.hiddenFrom).attribute("hidden").as_bool() ||
                    !file.row(name, c.hiddenFrom));
        // Row 67 shows on a two-page sheet.
        if (c.hiddenFrom == 136) {
            EXPECT_FALSE(file.row(name, 67).attribute("hidden").as_bool());
        }
        // The model's break before row 67 is stored as brk id 66, the last row of page 1. A sheet
        // without breaks reads 0.
        EXPECT_EQ(ws.child("rowBreaks").child("brk").attribute("id").as_int(0), c.breaks.empty() ? 0 : 66);
    }
}

// Cancel pressed while page 2 is being built: the sheet stops there, without races or break.
TEST_F(OfficialValues, CancelAtTheThirdPageTwoStep) {
    // Only two page-1 layout routines run before the values, and cancel is clicked once the sheet
    // bar reaches 3, during page 2's build.
    const int eight = teamWithRaces(QStringLiteral("Eight"), 0, 1, 8);
    frmProgress dlg;
    mdlProgCode::SetProgressLabels(dlg, true, 15, QStringLiteral("Creating Sheet: Eight"), QString(), false);
    dlg.pgbtotal->setMaximum(100);
    timesheets::currentJob().progress = &dlg;
    // The click comes from valueChanged, so it happens inside OSetValuesP1 while that call
    // advances the bar.
    QObject::connect(dlg.pgbsheet, &QProgressBar::valueChanged, [&](int v) {
        if (v == 3)
            dlg.cmdCancel->click();
    });
    auto& s = book.addSheet(QStringLiteral("Eight"));
    mdlProgCode::xlSheets.assign(2, nullptr);
    mdlProgCode::xlSheets[1] = &s;
    OFormatSheetP1(1);
    OFormatTextP1(1);
    OSetValuesP1(1, tse::Day1, eight, 0, true, false, false);
    // The job's pointer is cleared before dlg, a local, is destroyed.
    timesheets::currentJob().progress = nullptr;
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    EXPECT_TRUE(mdlProgCode::Page2Built);
    EXPECT_EQ(dlg.pgbsheet->value(), 3);
    EXPECT_TRUE(raceNumbers(s).empty());
    EXPECT_TRUE(s.pageSetup().rowBreaks.empty());
    EXPECT_EQ(s.rowHeight(86), 19.75);             // the first three page-2 steps ran
    EXPECT_EQ(s.cell(u"F86")->style.fontSize, 10); // ...
    EXPECT_EQ(shown(s, "A68"), QString());         // but not the captions
    EXPECT_EQ(shown(s, "C73"), QString());         // nor page 2's values
    EXPECT_EQ(s.selection(), (CellRef{20, 1}));
}

// The races step the bars by seven on either page count: once on one page, one by one around
// the second page's build.
TEST_F(OfficialValues, SevenProgressStepsForOneOrTwoPages) {
    frmProgress dlg;
    mdlProgCode::SetProgressLabels(dlg, true, 15, QStringLiteral("Creating Sheet: Flash"), QString(), false);
    dlg.pgbtotal->setMaximum(100);
    // Both sheets start the bar at 6 and must end at 13: seven steps for Flash's one page and for
    // Eight's two.
    dlg.pgbsheet->setValue(6);
    timesheets::currentJob().progress = &dlg;
    makeSheet(tse::Day1, teams.flash);
    EXPECT_EQ(dlg.pgbsheet->value(), 13);
    const int eight = teamWithRaces(QStringLiteral("Eight"), 0, 1, 8);
    dlg.pgbsheet->setValue(6);
    makeSheet(tse::Day1, eight);
    EXPECT_EQ(dlg.pgbsheet->value(), 13);
    // Cleared so the job does not keep pointing at the local dialog.
    timesheets::currentJob().progress = nullptr;
}

} // namespace
