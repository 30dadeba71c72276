#pragma once

#include <QLatin1StringView>
#include <QString>

// A race's lane entries as the schedule writes them, and its raw template entries as it reads
// them. Exported for other subsystems: the time-sheet update tells an opponent still to be
// decided, and the race it stands for, by these rules.
namespace schedule {

// The prefixes of an entry that names no team yet: the winner or loser of a race (followed by its
// number, or by nothing when that race stands in another grid), or a seed of the round robin
// (followed by the template's seed entry).
inline constexpr QLatin1StringView WinnerText = QLatin1StringView("Winner of Race ");
inline constexpr QLatin1StringView LoserText = QLatin1StringView("Loser of Race ");
inline constexpr QLatin1StringView SeedText = QLatin1StringView("Seed ");

enum class EntryKind { Team, Seed, Winner, Loser };

// A lane as renumbering tells it: by its first 13 characters being "Loser of Race" or its first
// 14 "Winner of Race" (exact case); "Seed " for a seed; anything else names a team.
EntryKind laneKind(const QString& lane);

// A raw template entry as generation builds a lane from it: one that starts with a digit is a
// seed; one that starts with a lower-case "w" names the winner of the race built from the
// template row after it; any other, that race's loser.
bool isSeedEntry(const QString& entry);
EntryKind templateEntryKind(const QString& entry);
// The template row a winner or loser entry refers to; 0 for a seed or an entry without one.
int referencedRow(const QString& entry);

} // namespace schedule
