#pragma once

#include <QString>

// The two readiness checks that guard the way from entered teams to a racing schedule. Each
// shows its own message when it answers false; a database error is reported as a minor error
// and answers false, never "ready". Exported for other subsystems: the racing-schedule window
// calls TournyOKForRS through this header.
namespace divisions {

// The event may have its divisions set up: it has teams, and a regular or multibreed class
// it offers has teams of its own.
bool TournyOKForDiv(const QString& TmpEvntNum);

// A racing schedule may be built for the event: every class it offers has its divisions
// saved, as many as its count, and teams.
bool TournyOKForRS(const QString& TmpEvntNum);

} // namespace divisions
