/*
 * Tests for SetValues, which fills a laid-out enhanced sheet with one team's data from the master
 * database that tse::write fills for each test. Each test builds a fresh workbook, lays page 1 as
 * the creation run does and takes a snapshot of it. It then calls SetValues and uses the snapshot
 * to tell which cells the values changed. SetValues decides for itself whether to build page 2 and
 * records that in Page2Built. In update mode it writes through the CellSink it finds in the
 * current job rather than into a workbook; RecordingSink captures those writes. Progress,
 * cancelling, cut races and error dialogs are observed through the job's frmProgress and
 * ScriptedDialogs.
 */
#include "TestProgramFolder.h"
#include "TimeSheetEvent.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Workbook.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/frmProgress.h"

#include <QFile>
#include <QLocale>
#include <QMetaObject>
#include <QProgressBar>
#include <QTemporaryDir>
#include <map>

#include <gtest/gtest.h>

using namespace workbook;
namespace tse = timesheetevent;
using mdlExcelCode::Page2Offset;

namespace {

// What a value routine wrote through a sink, by row and column: an update's saved sheet.
class RecordingSink : public CellSink {
public:
    // The last write to a cell: its kind, plus its number or its text (formula text for a
    // formula).
    struct Written {
        Cell::Kind kind = Cell::Kind::Empty;
        double number = 0;
        QString text;
    };
    // A later write to the same row and column replaces the earlier one, as on a saved sheet.
    void writeNumber(int row, int col, double value) override {
        cells[{row, col}] = {Cell::Kind::Number, value, {}};
    }
    void writeText(int row, int col, const QString& text) override {
        cells[{row, col}] = {Cell::Kind::Text, 0, text};
    }
    // The cached result is dropped; only the formula text is kept.
    void writeFormula(int row, int col, const QString& formula, const Cached&) override {
        cells[{row, col}] = {Cell::Kind::Formula, 0, formula};
    }
    // Returns null for a cell the routine never wrote.
    const Written* at(const char* address) const {
        const CellRef c = parseCell(QString::fromLatin1(address));
        auto it = cells.find({c.row, c.col});
        return it == cells.end() ? nullptr : &it->second;
    }
    // Keyed by (row, column), both numbered from 1.
    std::map<std::pair<int, int>, Written> cells;
};

class EnhancedValuesTest : public ::testing::Test {
protected:
    // The current job is cleared as well, because SetValues reads the progress dialog, update
    // sinks and cut races from it.
    void SetUp() override {
        mdlProgCode::resetState();
        timesheets::currentJob() = {};
        teams = tse::write(mdlProgCode::MasterConn);
        newSheet();
    }
    void TearDown() override {
        timesheets::currentJob() = {};
        mdlProgCode::resetState();
    }
    // A fresh book for each case. Page2Built is cleared because SetValues sets it and tests read
    // it afterwards.
    void newSheet() {
        book = std::make_unique<Workbook>();
        mdlProgCode::xlSheets.assign(2, nullptr);
        mdlProgCode::xlSheets[1] = &book->addSheet(QStringLiteral("Team"));
        mdlProgCode::Page2Built = false;
    }
    // Page 1 as the creation run lays it out, then the team's values.
    void create(int team, double breakOut = 0, const QString& colour = QStringLiteral("None"),
                int level = 1) {
        mdlExcelCode::formatSheet(1, 0);
        mdlExcelCode::FormatBorders(1, 0);
        mdlExcelCode::FormatFonts(1, 0);
        mdlExcelCode::FormatText(1, 0);
        if (colour != mdlExcelCode::SheetColoursOff)
            mdlExcelCode::FormatColors(1, 0, colour, level);
        mdlExcelCode::SetFormulas(1, 0);
        // The snapshot is taken before SetValues, so it holds the layout alone. Page 2 does not
        // exist yet at that point, so untouched on a page 2 cell means it is still absent or
        // empty.
        snapshot();
        mdlExcelCode::SetValues(1, tse::Day1, team, breakOut, 0, true, colour, false, false);
    }
    Sheet& sheet() { return book->sheet(1); }
    // The layout's cells of both pages, to tell which cells the values changed.
    void snapshot() {
        // Rows 1 to 160 and columns A to P cover both pages, whose print area ends at row 150.
        before.clear();
        for (int r = 1; r <= 160; ++r)
            for (int c = 1; c <= 16; ++c)
                if (const Cell* cell = sheet().cell(r, c))
                    before[{r, c}] = *cell;
    }
    const Cell* cell(const char* a) { return sheet().cell(QString::fromLatin1(a)); }
    QString text(const char* a) {
        const Cell* c = cell(a);
        return c && c->kind == Cell::Kind::Text ? c->text : QStringLiteral("<not text>");
    }
    double number(const char* a) {
        const Cell* c = cell(a);
        return c && c->kind == Cell::Kind::Number ? c->number : -1;
    }
    // Whether the values left the cell as the layout had it.
    bool untouched(const char* a) {
        const CellRef r = parseCell(QString::fromLatin1(a));
        const Cell* now = sheet().cell(r.row, r.col);
        auto it = before.find({r.row, r.col});
        const Cell* was = it == before.end() ? nullptr : &it->second;
        if (!now || now->kind == Cell::Kind::Empty)
            return !was || was->kind == Cell::Kind::Empty;
        return was && was->kind == now->kind && was->text == now->text && was->number == now->number;
    }
    // The team gets one identifier, "100001", and races numbered upward from 101. For example, 9
    // races run from 101 to 109.
    int newTeam(const QString& name, int classCode, int division, int races) {
        const int t = tse::addTeam(mdlProgCode::MasterConn, tse::Day1, name, classCode, division,
                                   {QStringLiteral("100001"), {}, {}, {}, {}, {}});
        tse::addRaces(mdlProgCode::MasterConn, tse::Day1, classCode, division, tse::raceName(name), races,
                      101);
        return t;
    }

    // The job's progress dialog, its bars empty and long enough for every step of a test.
    frmProgress& jobDialog() {
        progress = std::make_unique<frmProgress>();
        progress->setBars(frmProgress::Bars::Two);
        for (QProgressBar* bar : {progress->pgbsheet, progress->pgbtotal}) {
            bar->setMaximum(1000);
            bar->setValue(0);
        }
        timesheets::currentJob().progress = progress.get();
        return *progress;
    }

    // The declaration order matters: open is built from folder, so folder must be declared first.
    TestProgramFolder folder;
    OpenMaster open{folder};
    dialogs::ScriptedDialogs script;
    tse::Teams teams;
    std::unique_ptr<Workbook> book;
    std::map<std::pair<int, int>, Cell> before;
    std::unique_ptr<frmProgress> progress;
};

TEST_F(EnhancedValuesTest, HeaderCaptainAndTypes) {
    create(teams.flash);
    const struct {
        const char* cell;
        const char* text;
    } texts[] = {
        {"K1", "NA"},
        {"C2", "Cup 20000001"},
        {"B1", "20000001"},
        {"C3", "Jo Judge"},
        {"J2", "Halifax, NS"},
        {"C5", "Flash"},
        {"O1", "Regular Division 1"},
        {"H5", "Club #: 045"},
        {"C6", "Bea Quinn"},
        {"C7", "12 Elm St"},
        {"C8", "Dartmouth"},
        {"H8", "NS"},
        {"J7", "(902)555-0101"},
        {"J8", "01234"},
        {"F1", "RING 1  TIME SHEET"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(text(c.cell), QString::fromUtf8(c.text)) << c.cell;
    // The date is written in the current locale's long format.
    EXPECT_EQ(text("J3"), QLocale().toString(tse::day1Date(), QLocale::LongFormat));
    EXPECT_EQ(number("J6"), 17.25);
    // The values leave A20 selected.
    EXPECT_EQ(sheet().selection().row, 20);
    EXPECT_EQ(sheet().selection().col, 1);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(EnhancedValuesTest, TextThatLooksLikeANumberStaysText) {
    // The team name "2002" and the codes "100001" and "045" are written as text. The break-out
    // time 23.5 is written as a number in K1.
    create(teams.y2002, 23.5);
    EXPECT_EQ(text("C5"), QStringLiteral("2002"));
    EXPECT_EQ(text("J12"), QStringLiteral("100001"));
    EXPECT_EQ(text("I12"), QStringLiteral("045"));
    EXPECT_EQ(number("K1"), 23.5);
    EXPECT_EQ(text("F1"), QStringLiteral("RING 2  TIME SHEET"));
}

TEST_F(EnhancedValuesTest, Roster) {
    create(teams.flash); // 100001, system dog, 100002 (no height), 100003, empty, empty
    const struct {
        const char* cell;
        const char* text; // nullptr: left as the layout had it
    } cases[] = {
        {"C12", "Rex"}, {"F12", "Border Collie"}, {"G12", "16\""},     {"H12", "Bea Quinn"},
        {"I12", "045"}, {"J12", "100001"},        {"C13", nullptr},    {"J13", nullptr},
        {"C14", "Tip"}, {"G14", nullptr},         {"H14", "Al Quinn"}, {"J14", "100002"},
        {"C15", "Ace"}, {"J15", "100003"},        {"C16", nullptr},    {"C17", nullptr},
    };
    // A null text means the layout's cell must be left as it was.
    for (const auto& c : cases) {
        if (c.text)
            EXPECT_EQ(text(c.cell), QString::fromUtf8(c.text)) << c.cell;
        else
            EXPECT_TRUE(untouched(c.cell)) << c.cell;
    }
}

// The roster stops at the third entry, so neither it nor the fourth entry (100003) is written.
TEST_F(EnhancedValuesTest, RosterEndsAtACrnNoLongerADog) {
    create(teams.y2002); // 100001, 100002, 123456, 100003, ...
    EXPECT_EQ(text("C12"), QStringLiteral("Rex"));
    EXPECT_EQ(text("C13"), QStringLiteral("Tip"));
    for (const char* a : {"C14", "J14", "C15", "J15"})
        EXPECT_TRUE(untouched(a)) << a;
}

TEST_F(EnhancedValuesTest, OneRingKeepsTheLayoutsTitle) {
    // With one ring, the title gets no ring prefix.
    mdlProgCode::MasterConn.execute(QStringLiteral("UPDATE Tournys SET numrings = 1"));
    create(teams.flash);
    EXPECT_EQ(text("F1"), QStringLiteral("TIME SHEET"));
}

// Races for class 0, division 0 have no matching division row. No dialog appears, and the sheet
// shows division 0 with no ring. Race blocks are 6 rows apart from row 21, so the seventh race,
// 107, lands in C57 (21 + 6 × 6).
TEST_F(EnhancedValuesTest, MissingDivisionRowReadsAsNoRingAndNoElimination) {
    tse::addRaces(mdlProgCode::MasterConn, tse::Day1, 0, 0, tse::raceName(QStringLiteral("Spare")), 7, 101);
    create(teams.unplaced);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(mdlProgCode::CancelSheets);
    EXPECT_EQ(text("F1"), QStringLiteral("TIME SHEET"));
    EXPECT_EQ(text("O1"), QStringLiteral("Regular Division 0"));
    EXPECT_FALSE(mdlProgCode::Page2Built); // 7 races fit a round robin's page
    EXPECT_EQ(number("C57"), 107);
}

TEST_F(EnhancedValuesTest, MissingTeamIsASheetErrorOfSetValues) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("err.hxe"));
    // The script answers Yes to the report question, supplies the log file path, then answers Ok.
    script.answer(dialogs::Answer::Yes).answerFile(log).answer(dialogs::Answer::Ok);
    create(9999);
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    EXPECT_TRUE(script.unexpected().isEmpty());
    ASSERT_GE(script.shown().size(), 1);
    EXPECT_EQ(script.shown().front().text,
              errlog::question(errlog::Kind::Sheet, errlog::problemReportAddress()));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("Procedure: SetValues"))) << content.toStdString();
    // The log names the failing routine and the missing team's number.
    EXPECT_TRUE(content.contains(QString(timesheets::msg::NoSheetTeam).arg(9999))) << content.toStdString();
}

// Page 1 holds a different number of races for each class and division case: 8 for class 0
// division 1, 6 for class 0 division 2, 5 for class 1 division 1. One race more builds page 2.
// With blank sheets on, page 2 is built even with no races.
TEST_F(EnhancedValuesTest, SecondPageDecision) {
    const struct {
        const char* name;
        int classCode;
        int division;
        int races;
        bool blank;
        bool twoPages;
        const char* ringTitle; // page 2's
    } cases[] = {
        {"rr8", 0, 1, 8, false, false, ""},
        {"rr9", 0, 1, 9, false, true, "RING 1  TIME SHEET - Page 2"},
        {"single6", 0, 2, 6, false, false, ""},
        {"single7", 0, 2, 7, false, true, "RING 2  TIME SHEET - Page 2"},
        {"double5", 1, 1, 5, false, false, ""},
        {"double6", 1, 1, 6, false, true, "RING 2  TIME SHEET - Page 2"},
        {"blank0", 0, 1, 0, true, true, "RING 1  TIME SHEET - Page 2"},
    };
    for (const auto& c : cases) {
        // The blank-sheets setting is changed per case in the shared database before the team is
        // created.
        mdlProgCode::MasterConn.execute(QStringLiteral("UPDATE Tournys SET BlankSheets = ?"), {int(c.blank)});
        newSheet();
        create(newTeam(QString::fromLatin1(c.name), c.classCode, c.division, c.races));
        EXPECT_EQ(mdlProgCode::Page2Built, c.twoPages) << c.name;
        // Page 2's layout and header, or nothing below page 1.
        EXPECT_EQ(text("A79") == QStringLiteral("Judge"), c.twoPages) << c.name;
        EXPECT_EQ(text("C78") == QStringLiteral("Cup 20000001"), c.twoPages) << c.name;
        EXPECT_EQ(text("C81") == QString::fromLatin1(c.name), c.twoPages) << c.name;
        // A two-page sheet gets exactly one row break, at Page2Offset.
        const auto& breaks = sheet().pageSetup().rowBreaks;
        EXPECT_EQ(std::count(breaks.begin(), breaks.end(), Page2Offset), c.twoPages ? 1 : 0) << c.name;
        if (c.twoPages) {
            // Page 2 repeats the roster 76 rows lower, so C12's dog appears in C88.
            EXPECT_EQ(text("C88"), QStringLiteral("Rex")) << c.name;
            EXPECT_EQ(text("F77"), QString::fromLatin1(c.ringTitle)) << c.name;
            ASSERT_TRUE(sheet().pageSetup().printArea.has_value()) << c.name;
            EXPECT_EQ(sheet().pageSetup().printArea->lastRow, 150) << c.name;
        }
        EXPECT_TRUE(script.shown().isEmpty()) << c.name;
    }
}

TEST_F(EnhancedValuesTest, RaceRowsAndTheSeventeenthWarned) {
    // 17 races: 8 fit on page 1 (C21..C63, 101..108) and 8 on page 2 (C97..C139, 109..116). Race
    // 117 would fall on C145, which is page 2's totals row, so it is left out and reported as a
    // cut.
    const int t = newTeam(QStringLiteral("Many"), 0, 1, 17);
    create(t);
    const struct {
        const char* cell;
        double race;
    } cases[] = {{"C21", 101}, {"C27", 102}, {"C63", 108}, {"C97", 109}, {"C103", 110}, {"C139", 116}};
    for (const auto& c : cases)
        EXPECT_EQ(number(c.cell), c.race) << c.cell;
    EXPECT_EQ(text("F21"), QStringLiteral("Other ~ Opp 101"));
    EXPECT_EQ(text("F27"), QStringLiteral("Other ~ Opp 102"));
    EXPECT_NE(number("C145"), 117); // page 2's totals keep their own contents
    EXPECT_TRUE(untouched("F145"));
    // The cut entry records the team's race name, its 17 races and the 16 that were written.
    const auto& cut = timesheets::currentJob().cutRaces;
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].team, tse::raceName(QStringLiteral("Many")));
    EXPECT_EQ(cut[0].races, 17);
    EXPECT_EQ(cut[0].written, 16);
    EXPECT_TRUE(
        timesheets::cutRacesWarning().contains(QStringLiteral("Jumpers ~ Many: 17 races, 16 written")));
}

// A value of -1 means no number was found in that cell.
TEST_F(EnhancedValuesTest, TwoDayListsByClass) {
    const struct {
        const char* name;
        int team;
        std::vector<double> races; // rows 21, 27, 33, 39
    } cases[] = {
        {"multibreed runs over both days", teams.zoom, {4, 7, 1, 2}},
        {"regular: own day only", teams.flash, {3, 5, 9, -1}},
        {"open runs one day", teams.open, {6, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        newSheet();
        create(c.team);
        std::vector<double> got;
        for (const char* a : {"C21", "C27", "C33", "C39"})
            got.push_back(number(a));
        EXPECT_EQ(got, c.races) << c.name;
    }
    // Checks the opponent text of the last case.
    EXPECT_EQ(text("F21"), QStringLiteral("Other ~ Pace"));
}

// The footer's division cell refers to O1 through a formula.
TEST_F(EnhancedValuesTest, FooterShowsTheDivision) {
    create(teams.flash);
    mdlExcelCode::SetSheetFooter(1);
    ASSERT_NE(cell("E74"), nullptr);
    EXPECT_EQ(cell("E74")->kind, Cell::Kind::Formula);
    EXPECT_EQ(cell("E74")->text.toLower(), QStringLiteral("=o1"));
}

// Two rules means one highlight rule per page, with page 2's starting at row 97. Division 1 and
// colours-off add no rules. F77 is filled only when a band colour is given.
TEST_F(EnhancedValuesTest, PageTwoColoursLikePageOne) {
    const struct {
        const char* name;
        QString colour;
        int level;
        bool fill;
        int rules; // highlight rules on the sheet
    } cases[] = {
        {"band, division 2", QStringLiteral("65535"), 2, true, 2},
        {"band, division 1", QStringLiteral("65535"), 1, true, 0},
        {"no band", QStringLiteral("None"), 2, false, 2},
        {"colours off", QString(mdlExcelCode::SheetColoursOff), 2, false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        newSheet();
        const int t = newTeam(QStringLiteral("Col%1").arg(++n), 0, c.level, 9);
        create(t, 30, c.colour, c.level);
        ASSERT_TRUE(mdlProgCode::Page2Built) << c.name;
        const Cell* f77 = cell("F77");
        EXPECT_EQ(f77 && f77->style.fill.has_value(), c.fill) << c.name;
        EXPECT_EQ(int(sheet().betweenRules().size()), c.rules) << c.name;
        if (c.rules == 2) {
            EXPECT_EQ(sheet().betweenRules()[1].areas.front().firstRow, 97) << c.name;
        }
    }
}

// SetValues is called directly on an empty sheet. It advances the sheet bar by 7 when creating,
// whether one or two pages are built, and by 1 when updating.
TEST_F(EnhancedValuesTest, ProgressSteps) {
    frmProgress& dlg = jobDialog();
    const int twoPages = newTeam(QStringLiteral("Long"), 0, 1, 9);
    const struct {
        const char* name;
        int team;
        bool updating;
        int steps;
    } cases[] = {
        {"create one page", teams.flash, false, 7},
        {"create two pages", twoPages, false, 7},
        {"update one page", teams.flash, true, 1},
        {"update two pages", twoPages, true, 1},
    };
    for (const auto& c : cases) {
        newSheet();
        RecordingSink sink;
        // Slot 1 of updateSinks matches sheet number 1; slot 0 is unused.
        if (c.updating)
            timesheets::currentJob().updateSinks = {nullptr, &sink};
        else
            timesheets::currentJob().updateSinks.clear();
        const int start = dlg.pgbsheet->value();
        mdlExcelCode::SetValues(1, tse::Day1, c.team, 0, 0, true, QStringLiteral("None"), false, c.updating);
        EXPECT_EQ(dlg.pgbsheet->value() - start, c.steps) << c.name;
        EXPECT_FALSE(mdlProgCode::CancelSheets) << c.name;
    }
}

TEST_F(EnhancedValuesTest, CancelDuringPageTwoLeavesNoRaces) {
    frmProgress& dlg = jobDialog();
    const int t = newTeam(QStringLiteral("Long"), 0, 1, 9);
    // The click is waiting when the build first lets window events run.
    QMetaObject::invokeMethod(&dlg, "cmdCancel_Click", Qt::QueuedConnection);
    // Page 2 is marked built, but the build stops after one layout step. No race is written, and
    // page 2's header cell C78 stays absent.
    create(t);
    EXPECT_TRUE(mdlProgCode::CancelSheets);
    EXPECT_TRUE(mdlProgCode::Page2Built);
    EXPECT_EQ(dlg.pgbsheet->value(), 1); // stopped after the first layout step
    for (const char* a : {"C21", "F21", "C97"})
        EXPECT_TRUE(untouched(a)) << a;
    EXPECT_TRUE(untouched("C78"));
}

TEST_F(EnhancedValuesTest, UpdatingWritesValuesAndBuildsNothing) {
    const int t = newTeam(QStringLiteral("Long"), 0, 1, 9);
    // With no workbook sheet in the table, every write must go through the sink.
    mdlProgCode::xlSheets.assign(2, nullptr); // an update works on the saved sheet alone
    RecordingSink sink;
    timesheets::currentJob().updateSinks = {nullptr, &sink};
    // Nine races send the ninth to C97 on page 2, and SetValues writes page 2's header values, but
    // page 2's layout is not built and Page2Built stays false.
    mdlExcelCode::SetValues(1, tse::Day1, t, 21.5, 0, true, QStringLiteral("None"), false, true);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(mdlProgCode::CancelSheets);
    EXPECT_FALSE(mdlProgCode::Page2Built);
    const struct {
        const char* cell;
        Cell::Kind kind;
        const char* text;
        double number;
    } cases[] = {
        {"K1", Cell::Kind::Number, "", 21.5},
        {"B1", Cell::Kind::Text, "20000001", 0},
        {"J12", Cell::Kind::Text, "100001", 0},
        {"J8", Cell::Kind::Text, "01234", 0},
        {"J6", Cell::Kind::Number, "", 20},
        {"C21", Cell::Kind::Number, "", 101},
        {"C63", Cell::Kind::Number, "", 108},
        {"K77", Cell::Kind::Number, "", 21.5}, // page 2's header, for the races that go there
        {"C81", Cell::Kind::Text, "Long", 0},
        {"F77", Cell::Kind::Text, "RING 1  TIME SHEET - Page 2", 0},
        {"C97", Cell::Kind::Number, "", 109},
    };
    for (const auto& c : cases) {
        const RecordingSink::Written* w = sink.at(c.cell);
        ASSERT_NE(w, nullptr) << c.cell;
        EXPECT_EQ(w->kind, c.kind) << c.cell;
        if (c.kind == Cell::Kind::Text)
            EXPECT_EQ(w->text, QString::fromUtf8(c.text)) << c.cell;
        else
            EXPECT_EQ(w->number, c.number) << c.cell;
    }
    // No tenth race means nothing at C103, and the footer formula in E74 is not written again.
    EXPECT_EQ(sink.at("C103"), nullptr);
    EXPECT_EQ(sink.at("E74"), nullptr); // the footer is not rewritten
}

} // namespace
