#pragma once

#include "platform/dialogs/Dialogs.h"
#include "timesheets/CreateSheetsRules.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace benchmark {
class State;
}
namespace db {
class Connection;
}
namespace workbook {
class Workbook;
}

// The time-sheet benches' shared parts: the events they run on, the books a run makes built
// in memory (outside any timing) by the same sheet routines in the same order, and the
// baseline: those books written straight through libxlsxwriter, from cells, formats, merges,
// sizes, rules, views, page set-ups and protection laid out beforehand, then flushed and
// renamed as the program's saves are. What the baseline cannot do is what the program's
// post-write pass adds (hidden headings, header and footer margins, structure protection).
namespace benchsheets {

// Answers every box at once: a run's success box is the only one it shows.
class SilentDialogs : public dialogs::Dialogs {
public:
    dialogs::Answer message(const QString&, dialogs::Buttons, dialogs::Icon, const QString&) override {
        return dialogs::Answer::Ok;
    }
    std::optional<QString> openFile(const dialogs::FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const dialogs::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool print(QPrinter&) override { return false; }
    int exec(QDialog&) override { return 0; }
};

// A program folder with a fresh master open on MasterConn, the shipped colour bands loaded and
// every box answered; the sizes' events are written into it.
class SheetMaster {
public:
    SheetMaster();
    ~SheetMaster();
    QString folder(const QString& name) const; // made on first use

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

enum class Races {
    // Divisions of ten teams, a round robin and three second meetings: 9 or 10 races a team,
    // two pages on either sheet. Roster places hold the system dog.
    RoundRobinsOfTen,
    // One division of every team, seven races each against an unnamed rival: one page on
    // the official sheet. Four real dogs on every roster.
    SevenEach,
};

struct EventShape {
    QString eventnum;
    int teams = 0;
    bool perDivision = false; // SepBooks: a book per division, else one book
    Races races = Races::RoundRobinsOfTen;
};

// Writes the club, captain and dogs (once) and the event with its divisions, teams and races.
void writeEvent(db::Connection& conn, const EventShape& shape);

// The books a creation run of this kind makes of the event, built in memory with the run's
// own routines, arguments and order; nothing is saved.
std::vector<std::unique_ptr<workbook::Workbook>> modelBooks(const QString& eventnum,
                                                            timesheets::RunKind kind);

// A book laid out for libxlsxwriter: everything it needs, converted beforehand.
struct DirectBook;
struct DirectBookDeleter {
    void operator()(DirectBook* book) const;
};
using DirectBookPtr = std::unique_ptr<DirectBook, DirectBookDeleter>;
DirectBookPtr layOut(const workbook::Workbook& book);

// Writes the book through libxlsxwriter to a temp file beside path, flushes it and renames it
// over path.
void writeDirect(const DirectBook& book, const QString& path);

// The program's save of a book timed in its two passes: libxlsxwriter's write, then the
// post-write pass with the flush and the rename.
struct SaveSplit {
    double writeMs = 0;
    double afterMs = 0;
};
SaveSplit timeSave(const workbook::Workbook& book, const QString& path);

// The growth table of a creation kind: for 50, 100, 200 and 400 teams (as bench::sizes picks),
// an event shaped as asked (its number the prefix and the team count) written into one shared
// master, then the run (ours) and the direct write of the same books (baseline), each the median
// of the runs, plus the split of the program's save of the same books.
void measureGrowth(benchmark::State& state, timesheets::RunKind kind, const QString& eventPrefix,
                   bool perDivision, Races races, const QString& title, const QString& compares);

} // namespace benchsheets
