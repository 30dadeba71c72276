/*
 * Classifies lane texts and raw template entries into team, seed, winner or loser, and reads the
 * template row an entry refers to.
 */
#include "schedule/LaneRules.h"

#include "schedule/ScheduleRules.h"

namespace schedule {

EntryKind laneKind(const QString& lane) {
    // chopped(1) drops the trailing space, so a bare "Loser of Race" with no number still counts.
    if (lane.startsWith(LoserText.chopped(1)))
        return EntryKind::Loser;
    if (lane.startsWith(WinnerText.chopped(1)))
        return EntryKind::Winner;
    if (lane.startsWith(SeedText))
        return EntryKind::Seed;
    return EntryKind::Team;
}

bool isSeedEntry(const QString& entry) {
    return !entry.isEmpty() && entry[0].isDigit();
}

EntryKind templateEntryKind(const QString& entry) {
    if (isSeedEntry(entry))
        return EntryKind::Seed;
    return entry.startsWith(u'w') ? EntryKind::Winner : EntryKind::Loser;
}

int referencedRow(const QString& entry) {
    if (entry.isEmpty() || isSeedEntry(entry))
        return 0;
    // A winner or loser entry starts with one letter, so the row number is read after it; a
    // negative result becomes 0.
    return std::max(leadingNumber(entry.mid(1)), 0);
}

} // namespace schedule
