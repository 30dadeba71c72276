#pragma once

#include "events/EventRules.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// Saving events: Add, Delete, and the Update with its two-day rules (the purge of
// cancelled classes, the rewrite of the row and the push of First/Last to the next day).
namespace events {

// What the tournament form saves of an event: everything but its number, its rings and
// its division counts.
struct EventFields {
    QString clubnum;
    QString city;
    QString prov;
    QString eventname;
    QString judge;
    QDate date;
    bool regdiv = true;
    std::array<ClassFlags, 3> classes{}; // Multibreed, Open, Veterans
    bool nomix = false;
    bool sepBooks = false;
    bool blankSheets = false;
    ClassFlags& flags(int classCode) { return classes.at(classCode - 1); }
    const ClassFlags& flags(int classCode) const { return classes.at(classCode - 1); }
};

// The stored fields of the event with exactly this number; a flag counts as set only when it
// is 1. Throws AppError (no current record) when there is no such event.
EventFields readEventFields(db::Connection& conn, const QString& eventnum);
// Whether an event has exactly this number.
bool eventExists(db::Connection& conn, const QString& eventnum);
// Adds the event with one ring; the division counts take the database's 0.
void insertEvent(db::Connection& conn, const QString& eventnum, const EventFields& fields);
// Deletes the event; the database takes its teams, divisions and races with it.
void deleteEvent(db::Connection& conn, const QString& eventnum);

// What one Update works from, read before anything is written.
struct UpdatePlan {
    QString eventnum;
    // The event dated the day after the date stored before this Update (not the new date).
    std::optional<QString> nextDayEvent;
    // The row as stored.
    DayEvent stored;
    // The optional classes stored as offered whose class box is now unchecked, ascending.
    QList<int> cancelled;
};

// The classes stored as offered (flag 1) that the new fields no longer offer.
QList<int> cancelledClasses(const DayEvent& stored, const EventFields& fields);
// Reads the stored row and its next-day event; nothing when no event has that number.
std::optional<UpdatePlan> planUpdate(db::Connection& conn, const QString& eventnum,
                                     const EventFields& fields);

// For each cancelled class: its Teams and Divisions rows of the event, its RS rows of the
// event, and, when the class was stored as run over both days and there is a next-day
// event, its RS and Temprs rows of that next-day event. Nothing else is touched.
void purgeCancelled(db::Connection& conn, const UpdatePlan& plan);
// Writes the fields into the stored row; a cancelled class's division count becomes 0.
// The number, the rings and the other division counts keep their values.
void rewriteEvent(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields);
// With a next-day event: each class run over both days gives that event its First and Last.
void pushFirstLast(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields);

// The purge, rewrite and push as one transaction: on an error nothing has changed and the
// error is passed on.
void applyUpdate(db::Connection& conn, const UpdatePlan& plan, const EventFields& fields);

} // namespace events
