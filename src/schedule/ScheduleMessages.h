/*
 * Holds the user-facing texts of schedule building as Latin-1 string views: faults found in
 * templates, messages of the schedule window, and the captions and hints of the two-day split.
 * Each fault line that createSchedule builds starts with TemplateName, followed by a colon and the
 * fault.
 */
#pragma once

#include <QLatin1StringView>

// Texts of the schedule rules, each written once so the code and its tests share them.
// "%1", "%2" are filled with QString::arg.
namespace msg::schedule {

using namespace Qt::Literals::StringLiterals;

// Template checks: every text names the template and the row at fault.
inline constexpr QLatin1StringView TemplateName = "%1 template for %2 teams"_L1;
// Indexed by template kind: createSchedule passes the round-robin kind or an elimination kind of
// elimnum + 1, so this order must match those kind numbers.
inline constexpr QLatin1StringView KindNames[] = {"round-robin"_L1, "single-elimination"_L1,
                                                  "double-elimination"_L1};
// %1: a kind number that has no entry in KindNames.
inline constexpr QLatin1StringView UnknownKindName = "kind %1"_L1;
inline constexpr QLatin1StringView NoRows = "has no rows"_L1;
// %1 and %2 are both row numbers.
inline constexpr QLatin1StringView RowOrderGap = "row %1 is stored as row %2"_L1;
inline constexpr QLatin1StringView BadEntry = "row %1: \"%2\" is not a seed, w<row> or l<row>"_L1;
inline constexpr QLatin1StringView SeedOutOfRange = "row %1: seed %2 is not between 1 and %3"_L1;
inline constexpr QLatin1StringView SameSeedTwice = "row %1: seed %2 meets itself"_L1;
// %1 is the row at fault, %2 and %3 are the seeds, and %4 is the earlier row where they met.
inline constexpr QLatin1StringView PairTwice = "row %1: seeds %2 and %3 already met in row %4"_L1;
inline constexpr QLatin1StringView PairMissing = "seeds %1 and %2 never meet"_L1;
inline constexpr QLatin1StringView SeedUsedTwice = "row %1: seed %2 is placed a second time"_L1;
inline constexpr QLatin1StringView SeedMissing = "seed %1 has no race"_L1;
inline constexpr QLatin1StringView ForwardReference = "row %1: \"%2\" does not refer to an earlier row"_L1;
inline constexpr QLatin1StringView ReferenceUsedTwice = "row %1: \"%2\" is used a second time"_L1;
inline constexpr QLatin1StringView WinnerDropped = "the winner of row %1 never races again"_L1;
// %1 is the row at fault; %2 is the row whose loser it names.
inline constexpr QLatin1StringView LoserRacesOn =
    "row %1: the loser of row %2 races on after its last loss"_L1;
inline constexpr QLatin1StringView LoserDropped = "the loser of row %1 leaves before its last loss"_L1;
inline constexpr QLatin1StringView WrongRowCount = "has %1 rows where %2 are needed"_L1;
// %1 names the outcome being run; %2 is the fault met in it.
inline constexpr QLatin1StringView SimulationFault = "outcome %1: %2"_L1;
inline constexpr QLatin1StringView RacesWhenOut = "row %1: seed %2 races after its last loss"_L1;
inline constexpr QLatin1StringView NotOneChampion =
    "the last race does not leave exactly one team standing"_L1;
inline constexpr QLatin1StringView TeamLossCount = "seed %1 leaves with %2 losses"_L1;
// %1 is the count found; %2 is the limit of a time sheet.
inline constexpr QLatin1StringView TooManyRaces =
    "a team can run %1 races, more than a time sheet holds (%2)"_L1;
inline constexpr QLatin1StringView TemplateMissing = "is missing"_L1;

} // namespace msg::schedule

// Texts of the racing schedule and its window.
namespace msg::schedule {

// Each text here is a whole message; of these, only EventMissing, TemplateRefused,
// DivisionsWithoutRaces and OrphanRaces take %1.
inline constexpr QLatin1StringView MustSelectEvent = "You must select an event number."_L1;
inline constexpr QLatin1StringView NothingToRenumber = "There is no racing schedule to re-number."_L1;
inline constexpr QLatin1StringView NothingToSave = "There is no racing schedule to save."_L1;
inline constexpr QLatin1StringView Saved = "Racing schedule saved."_L1;
// getOptions throws this with the event number when Tournys has no row for that event.
inline constexpr QLatin1StringView EventMissing = "The event %1 is not in the database."_L1;
// %1: the faults, one a line.
inline constexpr QLatin1StringView TemplateRefused =
    "The racing schedule was not built: a schedule template is faulty.\n\n%1"_L1;
// %1: division codes.
inline constexpr QLatin1StringView DivisionsWithoutRaces =
    "These divisions got no races (no teams, no format, or no template for their number of "
    "teams): %1"_L1;
// %1: division codes. saveSchedule deletes every RS row of the event and writes back only the grid
// rows, and that is how these races are removed.
inline constexpr QLatin1StringView OrphanRaces =
    "Saved races of these divisions are not shown because the divisions no longer exist; saving "
    "the schedule will remove them: %1"_L1;

} // namespace msg::schedule

// Texts of the two-day split.
namespace msg::schedule {

// This array and the next three each have four entries, one per class code 0 to 3 in the R, M, O,
// V order of classLetter, so they are indexed by class code.
inline constexpr QLatin1StringView SplitCaptions[] = {"Regular Split"_L1, "Multibreed Split"_L1,
                                                      "Open Split"_L1, "Veterans Split"_L1};
inline constexpr QLatin1StringView SplitFrames[] = {"Select Regular Split"_L1, "Select Multibreed Split"_L1,
                                                    "Select Open Split"_L1, "Select Verterans Split"_L1};
inline constexpr QLatin1StringView SplitInstructions[] = {
    "Please select the first regular race to be run on the second day.  All races from that race "
    "forward will be automatically run on the second day."_L1,
    "Please select the first Multibreed race to be run on the second day.  All races from that race "
    "forward will be automatically run on the second day."_L1,
    "Please select the first open race to be run on the second day.  All races from that race "
    "forward will be automatically run on the second day."_L1,
    "Please select the first veterans race to be run on the second day.  All races from that race "
    "forward will be automatically run on the second day."_L1};
// Each class code as text, in the same order.
inline constexpr QLatin1StringView SplitClassTexts[] = {"0"_L1, "1"_L1, "2"_L1, "3"_L1};
inline constexpr QLatin1StringView SplitListTip = "Click tp pick the first race for the second day."_L1;
inline constexpr QLatin1StringView SplitSelectTip = "Click to save your selection."_L1;
inline constexpr QLatin1StringView SplitCloseTip = "Click to cancel you selection."_L1;
inline constexpr QLatin1StringView NoNextDayEvent =
    "No event is dated the day after this one, so the classes run over both days cannot be split: "
    "all their races stay in this schedule. Add the next day's event, then create the schedule "
    "again to split them."_L1;

} // namespace msg::schedule
