-- master.hxd: the tables, the rows every database ships with, and its version.
--
-- Conventions that hold for every table below:
--   * Text compares without regard to case (COLLATE NOCASE), as lookups, searches and
--     orderings all expect; the few columns where case carries meaning say so.
--   * Keys the user types (club numbers, CRNs, event numbers) are TEXT: "7" and "007"
--     are two different clubs.
--   * Flags are INTEGER 0/1. The CHECKs catch a true written as -1 or as a check box's
--     "checked" state instead of 1: readers compare flags with 1.
--   * Dates are TEXT YYYY-MM-DD, so equality and ordering work on the text.
--   * Deleting a parent row is all the program does; the ON DELETE CASCADEs below remove
--     what hangs off it. Relationships that must NOT cascade are simply not declared.

-- Every connection enforces foreign keys; so does this script, which inserts each
-- system row after its parent.
PRAGMA foreign_keys = ON;

-- ---------------------------------------------------------------------------------
-- Version of the file. Start-up and restore refuse a file whose row 1 is not "3.1".

CREATE TABLE VersionTable (
    ID        INTEGER PRIMARY KEY,
    dbVersion TEXT COLLATE NOCASE NOT NULL
);

INSERT INTO VersionTable (ID, dbVersion) VALUES (1, '3.1');

-- ---------------------------------------------------------------------------------
-- Captains: the people who own clubs and lead teams.
--
-- AUTOINCREMENT because a captain number must never be handed out twice: a list or a
-- form still showing a deleted captain's number must not end up acting on a newcomer,
-- and a new captain's number is read back as the largest one in the table.

CREATE TABLE Captains (
    capnum   INTEGER PRIMARY KEY AUTOINCREMENT,
    capfname TEXT COLLATE NOCASE,
    caplname TEXT COLLATE NOCASE,
    capaddr  TEXT COLLATE NOCASE,
    capcity  TEXT COLLATE NOCASE,
    capprov  TEXT COLLATE NOCASE,
    cappc    TEXT COLLATE NOCASE,
    capphone TEXT COLLATE NOCASE,
    capemail TEXT COLLATE NOCASE
);

-- Captains are found, updated and deleted by first and last name.
CREATE INDEX Captains_names ON Captains (capfname, caplname);

-- ---------------------------------------------------------------------------------
-- Clubs, each owned by one captain. Deleting the owner deletes the club (and, through
-- the club, its teams and dogs).

CREATE TABLE Clubs (
    clubnum  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    clubname TEXT COLLATE NOCASE,
    capnum   INTEGER NOT NULL REFERENCES Captains (capnum) ON DELETE CASCADE
);

CREATE INDEX Clubs_owner ON Clubs (capnum);

-- ---------------------------------------------------------------------------------
-- Dogs, each belonging to one club. A dog's CRN on a team roster is plain text and is
-- not tied to this table: deleting a dog leaves the rosters that name it alone.

CREATE TABLE Dogs (
    crn           TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    dogname       TEXT COLLATE NOCASE,
    dogbreed      TEXT COLLATE NOCASE,
    dogjumpheight TEXT COLLATE NOCASE,
    handlername   TEXT COLLATE NOCASE,
    clubnum       TEXT COLLATE NOCASE NOT NULL REFERENCES Clubs (clubnum) ON DELETE CASCADE
);

CREATE INDEX Dogs_club ON Dogs (clubnum);

-- ---------------------------------------------------------------------------------
-- The system rows. Captain 1 owns club "000", which holds dog "999999", so each row's
-- parent exists when foreign keys are enforced. The empty address fields follow the
-- forms' own stored shapes: a blank phone mask and a single blank for no e-mail, two
-- blanks and the inch mark for no jump height.

INSERT INTO Captains (capnum, capfname, caplname, capaddr, capcity, capprov, cappc, capphone, capemail)
VALUES (1, 'System Generated', 'System Generated', '', '', '', '', '(   )   -    ', ' ');

INSERT INTO Clubs (clubnum, clubname, capnum)
VALUES ('000', 'System Generated', 1);

INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum)
VALUES ('999999', 'System Generated', '', '  "', '', '000');

-- The system rows can never go: empty roster places point at dog "999999", the club
-- form parks dogs in club "000", and teams may be led by captain 1. The triggers also
-- fire for rows a cascade would remove, so deleting captain 1 fails as a whole and
-- takes nothing with it.

CREATE TRIGGER Captains_keep_system BEFORE DELETE ON Captains
WHEN OLD.capnum = 1
BEGIN
    SELECT RAISE(ABORT, 'The system captain (number 1) cannot be deleted.');
END;

CREATE TRIGGER Clubs_keep_system BEFORE DELETE ON Clubs
WHEN OLD.clubnum = '000'
BEGIN
    SELECT RAISE(ABORT, 'The system club (000) cannot be deleted.');
END;

CREATE TRIGGER Dogs_keep_system BEFORE DELETE ON Dogs
WHEN OLD.crn = '999999'
BEGIN
    SELECT RAISE(ABORT, 'The system dog (999999) cannot be deleted.');
END;

-- ---------------------------------------------------------------------------------
-- Tournys: one row per event (one tournament day), keyed by its event number.
--
-- clubnum names the hosting club but is deliberately not a foreign key: deleting a club
-- leaves the events it hosted, and the tournament form reports the missing host.

CREATE TABLE Tournys (
    eventnum      TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    eventname     TEXT COLLATE NOCASE,
    clubnum       TEXT COLLATE NOCASE,
    city          TEXT COLLATE NOCASE,
    prov          TEXT COLLATE NOCASE,
    judge         TEXT COLLATE NOCASE,
    -- Day lookups compare the text, so only a real day written YYYY-MM-DD will do: the
    -- date function gives NULL for other shapes and rolls an impossible day over.
    date          TEXT COLLATE NOCASE NOT NULL CHECK (date IS date(date, '+0 days')),
    regdiv        INTEGER NOT NULL DEFAULT 1 CHECK (regdiv IN (0, 1)),
    multidiv      INTEGER NOT NULL DEFAULT 0 CHECK (multidiv IN (0, 1)),
    opendiv       INTEGER NOT NULL DEFAULT 0 CHECK (opendiv IN (0, 1)),
    vetsdiv       INTEGER NOT NULL DEFAULT 0 CHECK (vetsdiv IN (0, 1)),
    multioverboth INTEGER NOT NULL DEFAULT 0 CHECK (multioverboth IN (0, 1)),
    openoverboth  INTEGER NOT NULL DEFAULT 0 CHECK (openoverboth IN (0, 1)),
    vetsoverboth  INTEGER NOT NULL DEFAULT 0 CHECK (vetsoverboth IN (0, 1)),
    multifirst    INTEGER NOT NULL DEFAULT 0 CHECK (multifirst IN (0, 1)),
    openfirst     INTEGER NOT NULL DEFAULT 0 CHECK (openfirst IN (0, 1)),
    vetsfirst     INTEGER NOT NULL DEFAULT 0 CHECK (vetsfirst IN (0, 1)),
    multilast     INTEGER NOT NULL DEFAULT 0 CHECK (multilast IN (0, 1)),
    openlast      INTEGER NOT NULL DEFAULT 0 CHECK (openlast IN (0, 1)),
    vetslast      INTEGER NOT NULL DEFAULT 0 CHECK (vetslast IN (0, 1)),
    nomix         INTEGER NOT NULL DEFAULT 0 CHECK (nomix IN (0, 1)),
    SepBooks      INTEGER NOT NULL DEFAULT 0 CHECK (SepBooks IN (0, 1)),
    BlankSheets   INTEGER NOT NULL DEFAULT 0 CHECK (BlankSheets IN (0, 1)),
    -- Readers take these as numbers and fail on a missing value: a new event must read
    -- one ring and no divisions without anyone writing them.
    numrings      INTEGER NOT NULL DEFAULT 1 CHECK (numrings IN (1, 2)),
    numregdiv     INTEGER NOT NULL DEFAULT 0 CHECK (numregdiv BETWEEN 0 AND 99),
    nummultidiv   INTEGER NOT NULL DEFAULT 0 CHECK (nummultidiv BETWEEN 0 AND 99),
    numopendiv    INTEGER NOT NULL DEFAULT 0 CHECK (numopendiv BETWEEN 0 AND 99),
    numvetsdiv    INTEGER NOT NULL DEFAULT 0 CHECK (numvetsdiv BETWEEN 0 AND 99)
);

-- The day-before and day-after lookups of two-day events, and the lists of recent events.
CREATE INDEX Tournys_date ON Tournys (date);

-- ---------------------------------------------------------------------------------
-- Teams: one row per team entered in an event.
--
-- Column order matters: the roster places dog1..dog6 are read and written by position
-- and must stand at positions 4 to 9 (counting from 0). Every other column is used by
-- name. Team rows are also read joined with their captain and club, so apart from
-- capnum and clubnum no column here may share a name with Captains or Clubs.
--
-- The roster places are plain CRN text, not tied to Dogs; places 5 and 6 may hold no
-- value or empty text. A team is removed with its event, its club or its captain.
--
-- AUTOINCREMENT for the same reason as captains: a deleted team's number must not come
-- back as somebody else's team while a form or a schedule still holds it.

CREATE TABLE Teams (
    teamnum     INTEGER PRIMARY KEY AUTOINCREMENT,
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    clubnum     TEXT COLLATE NOCASE NOT NULL REFERENCES Clubs (clubnum) ON DELETE CASCADE,
    teamname    TEXT COLLATE NOCASE NOT NULL,
    dog1        TEXT COLLATE NOCASE,
    dog2        TEXT COLLATE NOCASE,
    dog3        TEXT COLLATE NOCASE,
    dog4        TEXT COLLATE NOCASE,
    dog5        TEXT COLLATE NOCASE,
    dog6        TEXT COLLATE NOCASE,
    teamalias   TEXT COLLATE NOCASE,
    seedtime    REAL NOT NULL DEFAULT 0,
    capnum      INTEGER NOT NULL REFERENCES Captains (capnum) ON DELETE CASCADE,
    class       INTEGER NOT NULL CHECK (class BETWEEN 0 AND 3),
    -- 0 until the team is placed; readers fail on a missing value.
    divisionnum INTEGER NOT NULL DEFAULT 0
);

-- A team is identified within its event by club and team name (compared without case,
-- like the team form's own duplicate test). The index also serves "teams of an event".
CREATE UNIQUE INDEX Teams_identity ON Teams (eventnum, clubnum, teamname);
CREATE INDEX Teams_event_class ON Teams (eventnum, class);
CREATE INDEX Teams_event_alias ON Teams (eventnum, teamalias);
-- Cascades from Clubs and Captains look teams up by these.
CREATE INDEX Teams_club ON Teams (clubnum);
CREATE INDEX Teams_captain ON Teams (capnum);

-- ---------------------------------------------------------------------------------
-- Divisions: one row per division of one class of one event.
--
-- The schedule generator reads positions 1 to 7 by position, so the first eight
-- columns must keep exactly this order; ring and bo follow and are used by name. Only
-- eventnum, class and divisionnum may share a name with RS, which is joined to it.
--
-- Races in RS refer to a division by (eventnum, class, divisionnum) but are not tied
-- to it: the divisions are rewritten at every save and the saved races must survive.

CREATE TABLE Divisions (
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    divisionnum INTEGER NOT NULL,
    class       INTEGER NOT NULL CHECK (class BETWEEN 0 AND 3),
    rr          INTEGER NOT NULL DEFAULT 0 CHECK (rr IN (0, 1)),
    elim        INTEGER NOT NULL DEFAULT 0 CHECK (elim IN (0, 1)),
    cons        INTEGER NOT NULL DEFAULT 0 CHECK (cons IN (0, 1)),
    rrnum       INTEGER NOT NULL DEFAULT 0 CHECK (rrnum BETWEEN 0 AND 3),
    elimnum     INTEGER NOT NULL DEFAULT 0 CHECK (elimnum IN (0, 1)),
    ring        INTEGER NOT NULL DEFAULT 1 CHECK (ring IN (1, 2)),
    -- Seconds; 0 is "no breakout" and -1 marks a division saved without teams.
    bo          REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (eventnum, class, divisionnum)
);

-- ---------------------------------------------------------------------------------
-- RS: the saved racing schedule, one row per race. There is no ring column: a race's
-- ring is its division's. Race numbers restart in each ring, so nothing here is unique.
-- All of an event's rows are deleted and written again at each save.
--
-- teamleft/teamright hold lane entries ("club ~ team", "Seed n", "Winner of Race n",
-- "Loser of Race n"); teams' races are found by matching them, without case.
-- leftsched/rightsched keep the raw template entries, whose letter case carries
-- meaning ("w" is a winner, anything else a loser), so they keep their binary collation.
--
-- What a typed result follows (RaceSuccession below): raceid names the race for good. It
-- stays with it through moves, Renumber and the carry to the next day, and a race made
-- anew gets a new one. leftnum and rightnum: the teams (teamnum) the lanes named when the
-- row was saved, NULL for an entry still to be decided or a name no single team had, so a
-- pair of teams is known again after a club is renamed.

CREATE TABLE RS (
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    racenum     INTEGER NOT NULL,
    class       INTEGER NOT NULL,
    divisionnum INTEGER NOT NULL,
    teamleft    TEXT COLLATE NOCASE,
    teamright   TEXT COLLATE NOCASE,
    elimrnum    INTEGER NOT NULL DEFAULT 0,
    leftsched   TEXT,
    rightsched  TEXT,
    raceid      INTEGER,
    leftnum     INTEGER,
    rightnum    INTEGER
);

CREATE INDEX RS_event ON RS (eventnum, racenum);
-- A team's races are found by its race name in either lane (time sheets, team schedules):
-- without these each team's lookup walks every race of its event. A master made before
-- they were added gets them when the program opens it (DatabaseRules.cpp says the same).
CREATE INDEX RS_left ON RS (teamleft, eventnum);
CREATE INDEX RS_right ON RS (teamright, eventnum);

-- ---------------------------------------------------------------------------------
-- Temprs: races carried to the next day of a two-day class. The columns of RS plus the
-- division's ring. eventnum is the NEXT day's event, so the rows go with that event;
-- deleting the first day leaves them (they are the second day's races).
--
-- The next day reads its rows in the order they were stored: rowid order, as a rewrite
-- of one division appends rowids larger than the rows that stay. The index is on
-- eventnum alone so that a read of one event through it keeps that order too.
--
-- raceid, leftnum and rightnum as in RS: a carried race keeps its raceid when the next day
-- takes it up.

CREATE TABLE Temprs (
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    racenum     INTEGER NOT NULL,
    class       INTEGER NOT NULL,
    divisionnum INTEGER NOT NULL,
    teamleft    TEXT COLLATE NOCASE,
    teamright   TEXT COLLATE NOCASE,
    elimrnum    INTEGER NOT NULL DEFAULT 0,
    leftsched   TEXT,
    rightsched  TEXT,
    ring        INTEGER NOT NULL DEFAULT 1 CHECK (ring IN (1, 2)),
    raceid      INTEGER,
    leftnum     INTEGER,
    rightnum    INTEGER
);

CREATE INDEX Temprs_event ON Temprs (eventnum);

-- ---------------------------------------------------------------------------------
-- Race lineage: where a typed result's race is now. A master made by an earlier build
-- gets these tables and the columns above when the program opens it (core/RaceLineage.cpp
-- makes them the same way).
--
-- RaceBatches: the race ids handed out. An id names one race forever, whatever becomes of
-- the file (a backup restored, a copy used on another computer), so ids are not counted:
-- each batch has an origin drawn at random, never one this file drew before, and its ids
-- are the origin times 2^23 plus 1 to count. A sheet's mark whose id this file never
-- handed out was written from another copy, or after the backup this one was restored from.

CREATE TABLE RaceBatches (
    origin INTEGER PRIMARY KEY CHECK (origin > 0),
    count  INTEGER NOT NULL CHECK (count > 0)
);

-- RaceIds: the last id of the release that counted race ids from 1 (origin 0); a file
-- made since counts none.

CREATE TABLE RaceIds (
    one    INTEGER PRIMARY KEY CHECK (one = 1),
    lastid INTEGER NOT NULL
);

INSERT INTO RaceIds (one, lastid) VALUES (1, 0);

-- A row written without its id (by another program, or an older build's code path) gets
-- one of a batch of its own, as the program hands them out, so every race can be followed.
CREATE TRIGGER RS_raceid AFTER INSERT ON RS WHEN NEW.raceid IS NULL
BEGIN
    INSERT INTO RaceBatches (origin, count) VALUES (abs(random() % 1099511627775) + 1, 1);
    UPDATE RS SET raceid = last_insert_rowid() * 8388608 + 1 WHERE rowid = NEW.rowid;
END;

CREATE TRIGGER Temprs_raceid AFTER INSERT ON Temprs WHEN NEW.raceid IS NULL
BEGIN
    INSERT INTO RaceBatches (origin, count) VALUES (abs(random() % 1099511627775) + 1, 1);
    UPDATE Temprs SET raceid = last_insert_rowid() * 8388608 + 1 WHERE rowid = NEW.rowid;
END;

-- RaceSuccession: what became of a race when its division's schedule was made again.
-- The race a pair of teams met in k-th (in running order, over both days of a class run
-- over two days) is the pair's k-th race of the schedule made again: newid, NULL when
-- the pair now meets fewer times (meetings). meeting is k. An entry still to be decided
-- (the winner or loser of a race, a seed of the round robin) is the entry of the race that
-- decides it, followed the same way: a race against it is gone when that race is, with
-- meetings -2. A race a save took out without making any race anew is gone with
-- meetings -1. eventnum: the event whose schedule held the race.

CREATE TABLE RaceSuccession (
    oldid    INTEGER PRIMARY KEY,
    newid    INTEGER,
    eventnum TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    meeting  INTEGER NOT NULL,
    meetings INTEGER NOT NULL
);

CREATE INDEX RaceSuccession_event ON RaceSuccession (eventnum);

-- RaceCarry: the races carried to the next day as the first day's last save left them (a
-- copy of its Temprs rows then, elimrnum last as an older file gets it), in the order the
-- next day takes them up. When the first day is made again before the next day was made
-- from them, these are the next day's races before it, not the next day's schedule (an
-- older carry's).

CREATE TABLE RaceCarry (
    raceid      INTEGER PRIMARY KEY,
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    class       INTEGER NOT NULL,
    divisionnum INTEGER NOT NULL,
    position    INTEGER NOT NULL,
    teamleft    TEXT COLLATE NOCASE,
    teamright   TEXT COLLATE NOCASE,
    leftsched   TEXT,
    rightsched  TEXT,
    leftnum     INTEGER,
    rightnum    INTEGER,
    elimrnum    INTEGER
);

CREATE INDEX RaceCarry_event ON RaceCarry (eventnum);

-- RaceBaseline: the races as they stood when the program first kept race ids in a master
-- an earlier build made. A sheet written before then carries no race id: while it still
-- shows its team's races as they stood here, its blocks are these races.

CREATE TABLE RaceBaseline (
    raceid      INTEGER PRIMARY KEY,
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    racenum     INTEGER NOT NULL,
    class       INTEGER NOT NULL,
    divisionnum INTEGER NOT NULL,
    teamleft    TEXT COLLATE NOCASE,
    teamright   TEXT COLLATE NOCASE,
    leftnum     INTEGER,
    rightnum    INTEGER
);

CREATE INDEX RaceBaseline_event ON RaceBaseline (eventnum);

-- ---------------------------------------------------------------------------------
-- rslayout: the schedule templates, one row per race. A template is the rows of one
-- ftype (0 round robin, 1 single elimination, 2 double elimination) and one numteams.
--
-- The two race entries must stand at positions 3 and 4; they are read by position.
-- roworder is the race's 1-based row within its template, which later races refer to
-- ("w3", "l3"). The table is stored in key order (WITHOUT ROWID), so even a read with
-- no ORDER BY returns a template's rows in roworder. The entries keep their binary
-- collation: "w" (winner) and "W" (loser) are different.

CREATE TABLE rslayout (
    ftype      INTEGER NOT NULL CHECK (ftype IN (0, 1, 2)),
    numteams   INTEGER NOT NULL,
    roworder   INTEGER NOT NULL,
    leftentry  TEXT NOT NULL,
    rightentry TEXT NOT NULL,
    PRIMARY KEY (ftype, numteams, roworder)
) WITHOUT ROWID;

-- BEGIN rslayout rows: made by tools/mktemplates.cpp (target mktemplates); do not edit.
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 2, 1, '2', '1');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 3, 1, '3', '2'), (0, 3, 2, '2', '1'), (0, 3, 3, '1', '3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 4, 1, '2', '1'), (0, 4, 2, '3', '4'), (0, 4, 3, '3', '1'), (0, 4, 4, '4', '2'), (0, 4, 5, '1', '4'), (0, 4, 6, '2', '3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 5, 1, '3', '5'), (0, 5, 2, '2', '4'), (0, 5, 3, '5', '1'), (0, 5, 4, '4', '3'), (0, 5, 5, '1', '2'), (0, 5, 6, '4', '5'),
    (0, 5, 7, '2', '3'), (0, 5, 8, '1', '4'), (0, 5, 9, '5', '2'), (0, 5, 10, '3', '1');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 6, 1, '5', '3'), (0, 6, 2, '1', '4'), (0, 6, 3, '6', '2'), (0, 6, 4, '1', '5'), (0, 6, 5, '2', '3'), (0, 6, 6, '4', '6'),
    (0, 6, 7, '5', '2'), (0, 6, 8, '6', '1'), (0, 6, 9, '3', '4'), (0, 6, 10, '6', '5'), (0, 6, 11, '4', '2'), (0, 6, 12, '1', '3'),
    (0, 6, 13, '5', '4'), (0, 6, 14, '3', '6'), (0, 6, 15, '2', '1');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 7, 1, '2', '7'), (0, 7, 2, '6', '5'), (0, 7, 3, '3', '1'), (0, 7, 4, '6', '4'), (0, 7, 5, '1', '2'), (0, 7, 6, '5', '3'),
    (0, 7, 7, '7', '1'), (0, 7, 8, '4', '3'), (0, 7, 9, '2', '5'), (0, 7, 10, '3', '6'), (0, 7, 11, '5', '7'), (0, 7, 12, '4', '2'),
    (0, 7, 13, '1', '5'), (0, 7, 14, '6', '2'), (0, 7, 15, '7', '4'), (0, 7, 16, '2', '3'), (0, 7, 17, '4', '1'), (0, 7, 18, '7', '6'),
    (0, 7, 19, '5', '4'), (0, 7, 20, '3', '7'), (0, 7, 21, '1', '6');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 8, 1, '7', '2'), (0, 8, 2, '1', '3'), (0, 8, 3, '5', '8'), (0, 8, 4, '6', '4'), (0, 8, 5, '2', '3'), (0, 8, 6, '7', '5'),
    (0, 8, 7, '6', '1'), (0, 8, 8, '8', '4'), (0, 8, 9, '5', '2'), (0, 8, 10, '3', '6'), (0, 8, 11, '4', '7'), (0, 8, 12, '1', '8'),
    (0, 8, 13, '2', '6'), (0, 8, 14, '5', '4'), (0, 8, 15, '8', '3'), (0, 8, 16, '7', '1'), (0, 8, 17, '4', '2'), (0, 8, 18, '6', '8'),
    (0, 8, 19, '1', '5'), (0, 8, 20, '3', '7'), (0, 8, 21, '2', '8'), (0, 8, 22, '4', '1'), (0, 8, 23, '7', '6'), (0, 8, 24, '5', '3'),
    (0, 8, 25, '1', '2'), (0, 8, 26, '8', '7'), (0, 8, 27, '3', '4'), (0, 8, 28, '6', '5');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 9, 1, '9', '2'), (0, 9, 2, '8', '6'), (0, 9, 3, '5', '3'), (0, 9, 4, '4', '1'), (0, 9, 5, '6', '7'), (0, 9, 6, '2', '5'),
    (0, 9, 7, '1', '8'), (0, 9, 8, '3', '4'), (0, 9, 9, '5', '9'), (0, 9, 10, '7', '1'), (0, 9, 11, '4', '2'), (0, 9, 12, '8', '3'),
    (0, 9, 13, '1', '6'), (0, 9, 14, '9', '4'), (0, 9, 15, '3', '7'), (0, 9, 16, '2', '8'), (0, 9, 17, '4', '5'), (0, 9, 18, '6', '3'),
    (0, 9, 19, '8', '9'), (0, 9, 20, '7', '2'), (0, 9, 21, '3', '1'), (0, 9, 22, '5', '8'), (0, 9, 23, '2', '6'), (0, 9, 24, '9', '7'),
    (0, 9, 25, '8', '4'), (0, 9, 26, '1', '2'), (0, 9, 27, '7', '5'), (0, 9, 28, '6', '9'), (0, 9, 29, '2', '3'), (0, 9, 30, '4', '7'),
    (0, 9, 31, '9', '1'), (0, 9, 32, '5', '6'), (0, 9, 33, '7', '8'), (0, 9, 34, '3', '9'), (0, 9, 35, '6', '4'), (0, 9, 36, '1', '5');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 10, 1, '4', '9'), (0, 10, 2, '8', '7'), (0, 10, 3, '3', '5'), (0, 10, 4, '10', '1'), (0, 10, 5, '6', '2'), (0, 10, 6, '9', '7'),
    (0, 10, 7, '4', '3'), (0, 10, 8, '1', '8'), (0, 10, 9, '5', '2'), (0, 10, 10, '6', '10'), (0, 10, 11, '3', '9'), (0, 10, 12, '7', '1'),
    (0, 10, 13, '2', '4'), (0, 10, 14, '8', '6'), (0, 10, 15, '10', '5'), (0, 10, 16, '9', '1'), (0, 10, 17, '3', '2'), (0, 10, 18, '6', '7'),
    (0, 10, 19, '4', '10'), (0, 10, 20, '5', '8'), (0, 10, 21, '2', '9'), (0, 10, 22, '1', '6'), (0, 10, 23, '10', '3'), (0, 10, 24, '7', '5'),
    (0, 10, 25, '8', '4'), (0, 10, 26, '9', '6'), (0, 10, 27, '2', '10'), (0, 10, 28, '5', '1'), (0, 10, 29, '3', '8'), (0, 10, 30, '4', '7'),
    (0, 10, 31, '10', '9'), (0, 10, 32, '6', '5'), (0, 10, 33, '8', '2'), (0, 10, 34, '1', '4'), (0, 10, 35, '7', '3'), (0, 10, 36, '9', '5'),
    (0, 10, 37, '10', '8'), (0, 10, 38, '4', '6'), (0, 10, 39, '2', '7'), (0, 10, 40, '3', '1'), (0, 10, 41, '8', '9'), (0, 10, 42, '5', '4'),
    (0, 10, 43, '7', '10'), (0, 10, 44, '6', '3'), (0, 10, 45, '1', '2');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 11, 1, '7', '10'), (0, 11, 2, '11', '9'), (0, 11, 3, '6', '5'), (0, 11, 4, '2', '4'), (0, 11, 5, '3', '1'), (0, 11, 6, '8', '11'),
    (0, 11, 7, '5', '7'), (0, 11, 8, '9', '2'), (0, 11, 9, '3', '6'), (0, 11, 10, '1', '4'), (0, 11, 11, '10', '5'), (0, 11, 12, '2', '8'),
    (0, 11, 13, '7', '3'), (0, 11, 14, '9', '1'), (0, 11, 15, '4', '6'), (0, 11, 16, '11', '2'), (0, 11, 17, '3', '10'), (0, 11, 18, '8', '1'),
    (0, 11, 19, '4', '7'), (0, 11, 20, '6', '9'), (0, 11, 21, '5', '3'), (0, 11, 22, '1', '11'), (0, 11, 23, '10', '4'), (0, 11, 24, '6', '8'),
    (0, 11, 25, '7', '9'), (0, 11, 26, '2', '1'), (0, 11, 27, '4', '5'), (0, 11, 28, '11', '6'), (0, 11, 29, '9', '10'), (0, 11, 30, '8', '7'),
    (0, 11, 31, '3', '4'), (0, 11, 32, '6', '2'), (0, 11, 33, '5', '9'), (0, 11, 34, '7', '11'), (0, 11, 35, '10', '8'), (0, 11, 36, '1', '6'),
    (0, 11, 37, '9', '3'), (0, 11, 38, '2', '7'), (0, 11, 39, '8', '5'), (0, 11, 40, '11', '10'), (0, 11, 41, '4', '9'), (0, 11, 42, '7', '1'),
    (0, 11, 43, '3', '8'), (0, 11, 44, '10', '2'), (0, 11, 45, '5', '11'), (0, 11, 46, '6', '7'), (0, 11, 47, '8', '4'), (0, 11, 48, '1', '10'),
    (0, 11, 49, '11', '3'), (0, 11, 50, '5', '2'), (0, 11, 51, '9', '8'), (0, 11, 52, '10', '6'), (0, 11, 53, '4', '11'), (0, 11, 54, '1', '5'),
    (0, 11, 55, '2', '3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 12, 1, '9', '8'), (0, 12, 2, '7', '5'), (0, 12, 3, '12', '6'), (0, 12, 4, '10', '1'), (0, 12, 5, '2', '11'), (0, 12, 6, '4', '3'),
    (0, 12, 7, '8', '7'), (0, 12, 8, '6', '9'), (0, 12, 9, '1', '5'), (0, 12, 10, '12', '2'), (0, 12, 11, '3', '10'), (0, 12, 12, '11', '4'),
    (0, 12, 13, '8', '6'), (0, 12, 14, '7', '1'), (0, 12, 15, '2', '9'), (0, 12, 16, '5', '3'), (0, 12, 17, '4', '12'), (0, 12, 18, '10', '11'),
    (0, 12, 19, '1', '8'), (0, 12, 20, '6', '2'), (0, 12, 21, '3', '7'), (0, 12, 22, '9', '4'), (0, 12, 23, '11', '5'), (0, 12, 24, '12', '10'),
    (0, 12, 25, '8', '2'), (0, 12, 26, '1', '3'), (0, 12, 27, '4', '6'), (0, 12, 28, '7', '11'), (0, 12, 29, '10', '9'), (0, 12, 30, '5', '12'),
    (0, 12, 31, '3', '8'), (0, 12, 32, '2', '4'), (0, 12, 33, '11', '1'), (0, 12, 34, '6', '10'), (0, 12, 35, '12', '7'), (0, 12, 36, '9', '5'),
    (0, 12, 37, '8', '4'), (0, 12, 38, '3', '11'), (0, 12, 39, '10', '2'), (0, 12, 40, '1', '12'), (0, 12, 41, '5', '6'), (0, 12, 42, '7', '9'),
    (0, 12, 43, '11', '8'), (0, 12, 44, '4', '10'), (0, 12, 45, '12', '3'), (0, 12, 46, '2', '5'), (0, 12, 47, '9', '1'), (0, 12, 48, '6', '7'),
    (0, 12, 49, '10', '8'), (0, 12, 50, '11', '12'), (0, 12, 51, '5', '4'), (0, 12, 52, '3', '9'), (0, 12, 53, '7', '2'), (0, 12, 54, '1', '6'),
    (0, 12, 55, '8', '12'), (0, 12, 56, '10', '5'), (0, 12, 57, '9', '11'), (0, 12, 58, '4', '7'), (0, 12, 59, '6', '3'), (0, 12, 60, '2', '1'),
    (0, 12, 61, '5', '8'), (0, 12, 62, '12', '9'), (0, 12, 63, '7', '10'), (0, 12, 64, '11', '6'), (0, 12, 65, '4', '1'), (0, 12, 66, '2', '3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 13, 1, '6', '11'), (0, 13, 2, '8', '10'), (0, 13, 3, '4', '13'), (0, 13, 4, '12', '9'), (0, 13, 5, '5', '3'), (0, 13, 6, '1', '2'),
    (0, 13, 7, '7', '8'), (0, 13, 8, '13', '6'), (0, 13, 9, '10', '12'), (0, 13, 10, '3', '4'), (0, 13, 11, '9', '1'), (0, 13, 12, '2', '5'),
    (0, 13, 13, '11', '13'), (0, 13, 14, '12', '7'), (0, 13, 15, '6', '3'), (0, 13, 16, '10', '1'), (0, 13, 17, '4', '2'), (0, 13, 18, '5', '9'),
    (0, 13, 19, '8', '12'), (0, 13, 20, '3', '11'), (0, 13, 21, '7', '1'), (0, 13, 22, '2', '6'), (0, 13, 23, '10', '5'), (0, 13, 24, '9', '4'),
    (0, 13, 25, '13', '3'), (0, 13, 26, '1', '8'), (0, 13, 27, '11', '2'), (0, 13, 28, '5', '7'), (0, 13, 29, '6', '9'), (0, 13, 30, '4', '10'),
    (0, 13, 31, '12', '1'), (0, 13, 32, '2', '13'), (0, 13, 33, '8', '5'), (0, 13, 34, '9', '11'), (0, 13, 35, '7', '4'), (0, 13, 36, '10', '6'),
    (0, 13, 37, '3', '2'), (0, 13, 38, '5', '12'), (0, 13, 39, '13', '9'), (0, 13, 40, '4', '8'), (0, 13, 41, '11', '10'), (0, 13, 42, '6', '7'),
    (0, 13, 43, '1', '5'), (0, 13, 44, '9', '3'), (0, 13, 45, '12', '4'), (0, 13, 46, '10', '13'), (0, 13, 47, '8', '6'), (0, 13, 48, '7', '11'),
    (0, 13, 49, '2', '9'), (0, 13, 50, '1', '4'), (0, 13, 51, '3', '10'), (0, 13, 52, '12', '6'), (0, 13, 53, '13', '7'), (0, 13, 54, '11', '8'),
    (0, 13, 55, '4', '5'), (0, 13, 56, '10', '2'), (0, 13, 57, '6', '1'), (0, 13, 58, '7', '3'), (0, 13, 59, '11', '12'), (0, 13, 60, '8', '13'),
    (0, 13, 61, '9', '10'), (0, 13, 62, '5', '6'), (0, 13, 63, '2', '7'), (0, 13, 64, '1', '11'), (0, 13, 65, '3', '8'), (0, 13, 66, '13', '12'),
    (0, 13, 67, '6', '4'), (0, 13, 68, '9', '7'), (0, 13, 69, '11', '5'), (0, 13, 70, '2', '8'), (0, 13, 71, '13', '1'), (0, 13, 72, '3', '12'),
    (0, 13, 73, '7', '10'), (0, 13, 74, '4', '11'), (0, 13, 75, '8', '9'), (0, 13, 76, '5', '13'), (0, 13, 77, '12', '2'), (0, 13, 78, '1', '3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 14, 1, '9', '8'), (0, 14, 2, '5', '4'), (0, 14, 3, '3', '13'), (0, 14, 4, '10', '12'), (0, 14, 5, '7', '6'), (0, 14, 6, '1', '14'),
    (0, 14, 7, '11', '2'), (0, 14, 8, '8', '5'), (0, 14, 9, '9', '3'), (0, 14, 10, '10', '4'), (0, 14, 11, '13', '6'), (0, 14, 12, '1', '12'),
    (0, 14, 13, '2', '7'), (0, 14, 14, '14', '11'), (0, 14, 15, '3', '8'), (0, 14, 16, '5', '10'), (0, 14, 17, '6', '9'), (0, 14, 18, '4', '1'),
    (0, 14, 19, '2', '13'), (0, 14, 20, '12', '11'), (0, 14, 21, '7', '14'), (0, 14, 22, '8', '10'), (0, 14, 23, '3', '6'), (0, 14, 24, '1', '5'),
    (0, 14, 25, '9', '2'), (0, 14, 26, '11', '4'), (0, 14, 27, '13', '14'), (0, 14, 28, '7', '12'), (0, 14, 29, '6', '8'), (0, 14, 30, '10', '1'),
    (0, 14, 31, '2', '3'), (0, 14, 32, '5', '11'), (0, 14, 33, '14', '9'), (0, 14, 34, '4', '7'), (0, 14, 35, '12', '13'), (0, 14, 36, '8', '1'),
    (0, 14, 37, '6', '2'), (0, 14, 38, '11', '10'), (0, 14, 39, '3', '14'), (0, 14, 40, '7', '5'), (0, 14, 41, '9', '12'), (0, 14, 42, '13', '4'),
    (0, 14, 43, '2', '8'), (0, 14, 44, '1', '11'), (0, 14, 45, '14', '6'), (0, 14, 46, '10', '7'), (0, 14, 47, '12', '3'), (0, 14, 48, '5', '13'),
    (0, 14, 49, '4', '9'), (0, 14, 50, '8', '11'), (0, 14, 51, '2', '14'), (0, 14, 52, '7', '1'), (0, 14, 53, '6', '12'), (0, 14, 54, '13', '10'),
    (0, 14, 55, '3', '4'), (0, 14, 56, '9', '5'), (0, 14, 57, '14', '8'), (0, 14, 58, '11', '7'), (0, 14, 59, '12', '2'), (0, 14, 60, '1', '13'),
    (0, 14, 61, '4', '6'), (0, 14, 62, '10', '9'), (0, 14, 63, '5', '3'), (0, 14, 64, '8', '7'), (0, 14, 65, '14', '12'), (0, 14, 66, '13', '11'),
    (0, 14, 67, '2', '4'), (0, 14, 68, '9', '1'), (0, 14, 69, '6', '5'), (0, 14, 70, '3', '10'), (0, 14, 71, '12', '8'), (0, 14, 72, '7', '13'),
    (0, 14, 73, '4', '14'), (0, 14, 74, '11', '9'), (0, 14, 75, '5', '2'), (0, 14, 76, '1', '3'), (0, 14, 77, '10', '6'), (0, 14, 78, '8', '13'),
    (0, 14, 79, '12', '4'), (0, 14, 80, '9', '7'), (0, 14, 81, '14', '5'), (0, 14, 82, '3', '11'), (0, 14, 83, '2', '10'), (0, 14, 84, '6', '1'),
    (0, 14, 85, '4', '8'), (0, 14, 86, '13', '9'), (0, 14, 87, '5', '12'), (0, 14, 88, '7', '3'), (0, 14, 89, '10', '14'), (0, 14, 90, '11', '6'),
    (0, 14, 91, '1', '2');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 15, 1, '12', '5'), (0, 15, 2, '9', '13'), (0, 15, 3, '7', '4'), (0, 15, 4, '15', '2'), (0, 15, 5, '10', '14'), (0, 15, 6, '3', '11'),
    (0, 15, 7, '6', '1'), (0, 15, 8, '13', '8'), (0, 15, 9, '5', '7'), (0, 15, 10, '15', '9'), (0, 15, 11, '14', '4'), (0, 15, 12, '2', '11'),
    (0, 15, 13, '1', '10'), (0, 15, 14, '3', '6'), (0, 15, 15, '7', '12'), (0, 15, 16, '8', '15'), (0, 15, 17, '14', '5'), (0, 15, 18, '11', '9'),
    (0, 15, 19, '4', '1'), (0, 15, 20, '6', '2'), (0, 15, 21, '10', '3'), (0, 15, 22, '15', '13'), (0, 15, 23, '12', '14'), (0, 15, 24, '11', '8'),
    (0, 15, 25, '5', '1'), (0, 15, 26, '9', '6'), (0, 15, 27, '4', '3'), (0, 15, 28, '2', '10'), (0, 15, 29, '14', '7'), (0, 15, 30, '13', '11'),
    (0, 15, 31, '1', '12'), (0, 15, 32, '8', '6'), (0, 15, 33, '3', '5'), (0, 15, 34, '9', '10'), (0, 15, 35, '2', '4'), (0, 15, 36, '11', '15'),
    (0, 15, 37, '7', '1'), (0, 15, 38, '6', '13'), (0, 15, 39, '12', '3'), (0, 15, 40, '10', '8'), (0, 15, 41, '5', '2'), (0, 15, 42, '4', '9'),
    (0, 15, 43, '1', '14'), (0, 15, 44, '15', '6'), (0, 15, 45, '3', '7'), (0, 15, 46, '13', '10'), (0, 15, 47, '2', '12'), (0, 15, 48, '8', '4'),
    (0, 15, 49, '9', '5'), (0, 15, 50, '6', '11'), (0, 15, 51, '14', '3'), (0, 15, 52, '10', '15'), (0, 15, 53, '7', '2'), (0, 15, 54, '4', '13'),
    (0, 15, 55, '12', '9'), (0, 15, 56, '5', '8'), (0, 15, 57, '3', '1'), (0, 15, 58, '11', '10'), (0, 15, 59, '2', '14'), (0, 15, 60, '15', '4'),
    (0, 15, 61, '9', '7'), (0, 15, 62, '13', '5'), (0, 15, 63, '8', '12'), (0, 15, 64, '10', '6'), (0, 15, 65, '1', '2'), (0, 15, 66, '4', '11'),
    (0, 15, 67, '14', '9'), (0, 15, 68, '5', '15'), (0, 15, 69, '7', '8'), (0, 15, 70, '12', '13'), (0, 15, 71, '2', '3'), (0, 15, 72, '6', '4'),
    (0, 15, 73, '9', '1'), (0, 15, 74, '11', '5'), (0, 15, 75, '8', '14'), (0, 15, 76, '15', '12'), (0, 15, 77, '13', '7'), (0, 15, 78, '4', '10'),
    (0, 15, 79, '3', '9'), (0, 15, 80, '5', '6'), (0, 15, 81, '1', '8'), (0, 15, 82, '12', '11'), (0, 15, 83, '14', '13'), (0, 15, 84, '7', '15'),
    (0, 15, 85, '9', '2'), (0, 15, 86, '10', '5'), (0, 15, 87, '8', '3'), (0, 15, 88, '6', '12'), (0, 15, 89, '1', '13'), (0, 15, 90, '11', '7'),
    (0, 15, 91, '14', '15'), (0, 15, 92, '5', '4'), (0, 15, 93, '2', '8'), (0, 15, 94, '12', '10'), (0, 15, 95, '13', '3'), (0, 15, 96, '7', '6'),
    (0, 15, 97, '15', '1'), (0, 15, 98, '11', '14'), (0, 15, 99, '8', '9'), (0, 15, 100, '4', '12'), (0, 15, 101, '13', '2'), (0, 15, 102, '10', '7'),
    (0, 15, 103, '3', '15'), (0, 15, 104, '6', '14'), (0, 15, 105, '1', '11');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (0, 16, 1, '11', '6'), (0, 16, 2, '8', '1'), (0, 16, 3, '16', '4'), (0, 16, 4, '5', '9'), (0, 16, 5, '13', '2'), (0, 16, 6, '3', '12'),
    (0, 16, 7, '15', '10'), (0, 16, 8, '14', '7'), (0, 16, 9, '6', '8'), (0, 16, 10, '4', '11'), (0, 16, 11, '1', '5'), (0, 16, 12, '2', '16'),
    (0, 16, 13, '9', '3'), (0, 16, 14, '10', '13'), (0, 16, 15, '12', '14'), (0, 16, 16, '7', '15'), (0, 16, 17, '4', '6'), (0, 16, 18, '5', '8'),
    (0, 16, 19, '11', '2'), (0, 16, 20, '3', '1'), (0, 16, 21, '16', '10'), (0, 16, 22, '14', '9'), (0, 16, 23, '13', '7'), (0, 16, 24, '15', '12'),
    (0, 16, 25, '6', '5'), (0, 16, 26, '2', '4'), (0, 16, 27, '8', '3'), (0, 16, 28, '10', '11'), (0, 16, 29, '1', '14'), (0, 16, 30, '7', '16'),
    (0, 16, 31, '9', '15'), (0, 16, 32, '12', '13'), (0, 16, 33, '2', '6'), (0, 16, 34, '3', '5'), (0, 16, 35, '4', '10'), (0, 16, 36, '14', '8'),
    (0, 16, 37, '11', '7'), (0, 16, 38, '15', '1'), (0, 16, 39, '16', '12'), (0, 16, 40, '13', '9'), (0, 16, 41, '6', '3'), (0, 16, 42, '10', '2'),
    (0, 16, 43, '5', '14'), (0, 16, 44, '7', '4'), (0, 16, 45, '8', '15'), (0, 16, 46, '12', '11'), (0, 16, 47, '1', '13'), (0, 16, 48, '9', '16'),
    (0, 16, 49, '10', '6'), (0, 16, 50, '3', '14'), (0, 16, 51, '2', '7'), (0, 16, 52, '15', '5'), (0, 16, 53, '4', '12'), (0, 16, 54, '13', '8'),
    (0, 16, 55, '9', '11'), (0, 16, 56, '16', '1'), (0, 16, 57, '6', '14'), (0, 16, 58, '7', '10'), (0, 16, 59, '15', '3'), (0, 16, 60, '12', '2'),
    (0, 16, 61, '13', '5'), (0, 16, 62, '4', '9'), (0, 16, 63, '16', '8'), (0, 16, 64, '11', '1'), (0, 16, 65, '7', '6'), (0, 16, 66, '14', '15'),
    (0, 16, 67, '10', '12'), (0, 16, 68, '3', '13'), (0, 16, 69, '9', '2'), (0, 16, 70, '5', '16'), (0, 16, 71, '1', '4'), (0, 16, 72, '8', '11'),
    (0, 16, 73, '6', '15'), (0, 16, 74, '7', '12'), (0, 16, 75, '13', '14'), (0, 16, 76, '10', '9'), (0, 16, 77, '16', '3'), (0, 16, 78, '2', '1'),
    (0, 16, 79, '11', '5'), (0, 16, 80, '4', '8'), (0, 16, 81, '12', '6'), (0, 16, 82, '15', '13'), (0, 16, 83, '9', '7'), (0, 16, 84, '14', '16'),
    (0, 16, 85, '1', '10'), (0, 16, 86, '3', '11'), (0, 16, 87, '8', '2'), (0, 16, 88, '5', '4'), (0, 16, 89, '6', '13'), (0, 16, 90, '12', '9'),
    (0, 16, 91, '16', '15'), (0, 16, 92, '7', '1'), (0, 16, 93, '11', '14'), (0, 16, 94, '10', '8'), (0, 16, 95, '4', '3'), (0, 16, 96, '2', '5'),
    (0, 16, 97, '9', '6'), (0, 16, 98, '13', '16'), (0, 16, 99, '1', '12'), (0, 16, 100, '15', '11'), (0, 16, 101, '8', '7'), (0, 16, 102, '14', '4'),
    (0, 16, 103, '5', '10'), (0, 16, 104, '3', '2'), (0, 16, 105, '6', '16'), (0, 16, 106, '9', '1'), (0, 16, 107, '11', '13'), (0, 16, 108, '12', '8'),
    (0, 16, 109, '4', '15'), (0, 16, 110, '7', '5'), (0, 16, 111, '2', '14'), (0, 16, 112, '10', '3'), (0, 16, 113, '1', '6'), (0, 16, 114, '16', '11'),
    (0, 16, 115, '8', '9'), (0, 16, 116, '13', '4'), (0, 16, 117, '5', '12'), (0, 16, 118, '15', '2'), (0, 16, 119, '3', '7'), (0, 16, 120, '14', '10');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 2, 1, '1', '2');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 3, 1, '2', '3'), (1, 3, 2, '1', 'w1');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 4, 1, '1', '4'), (1, 4, 2, '2', '3'), (1, 4, 3, 'w1', 'w2');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 5, 1, '4', '5'), (1, 5, 2, '2', '3'), (1, 5, 3, '1', 'w1'), (1, 5, 4, 'w3', 'w2');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 6, 1, '4', '5'), (1, 6, 2, '3', '6'), (1, 6, 3, '1', 'w1'), (1, 6, 4, '2', 'w2'), (1, 6, 5, 'w3', 'w4');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 7, 1, '4', '5'), (1, 7, 2, '2', '7'), (1, 7, 3, '3', '6'), (1, 7, 4, '1', 'w1'), (1, 7, 5, 'w2', 'w3'), (1, 7, 6, 'w4', 'w5');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 8, 1, '1', '8'), (1, 8, 2, '4', '5'), (1, 8, 3, '2', '7'), (1, 8, 4, '3', '6'), (1, 8, 5, 'w1', 'w2'), (1, 8, 6, 'w3', 'w4'),
    (1, 8, 7, 'w5', 'w6');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 9, 1, '8', '9'), (1, 9, 2, '2', '7'), (1, 9, 3, '3', '6'), (1, 9, 4, '4', '5'), (1, 9, 5, '1', 'w1'), (1, 9, 6, 'w2', 'w3'),
    (1, 9, 7, 'w5', 'w4'), (1, 9, 8, 'w7', 'w6');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 10, 1, '8', '9'), (1, 10, 2, '7', '10'), (1, 10, 3, '4', '5'), (1, 10, 4, '3', '6'), (1, 10, 5, '1', 'w1'), (1, 10, 6, '2', 'w2'),
    (1, 10, 7, 'w5', 'w3'), (1, 10, 8, 'w6', 'w4'), (1, 10, 9, 'w7', 'w8');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 11, 1, '8', '9'), (1, 11, 2, '7', '10'), (1, 11, 3, '6', '11'), (1, 11, 4, '4', '5'), (1, 11, 5, '1', 'w1'), (1, 11, 6, '2', 'w2'),
    (1, 11, 7, '3', 'w3'), (1, 11, 8, 'w5', 'w4'), (1, 11, 9, 'w6', 'w7'), (1, 11, 10, 'w8', 'w9');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 12, 1, '8', '9'), (1, 12, 2, '5', '12'), (1, 12, 3, '7', '10'), (1, 12, 4, '6', '11'), (1, 12, 5, '1', 'w1'), (1, 12, 6, '4', 'w2'),
    (1, 12, 7, '2', 'w3'), (1, 12, 8, '3', 'w4'), (1, 12, 9, 'w5', 'w6'), (1, 12, 10, 'w7', 'w8'), (1, 12, 11, 'w9', 'w10');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 13, 1, '6', '11'), (1, 13, 2, '7', '10'), (1, 13, 3, '8', '9'), (1, 13, 4, '5', '12'), (1, 13, 5, '4', '13'), (1, 13, 6, '3', 'w1'),
    (1, 13, 7, '2', 'w2'), (1, 13, 8, '1', 'w3'), (1, 13, 9, 'w5', 'w4'), (1, 13, 10, 'w7', 'w6'), (1, 13, 11, 'w8', 'w9'), (1, 13, 12, 'w11', 'w10');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 14, 1, '8', '9'), (1, 14, 2, '4', '13'), (1, 14, 3, '5', '12'), (1, 14, 4, '7', '10'), (1, 14, 5, '3', '14'), (1, 14, 6, '6', '11'),
    (1, 14, 7, '1', 'w1'), (1, 14, 8, 'w2', 'w3'), (1, 14, 9, '2', 'w4'), (1, 14, 10, 'w5', 'w6'), (1, 14, 11, 'w7', 'w8'), (1, 14, 12, 'w9', 'w10'),
    (1, 14, 13, 'w11', 'w12');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 15, 1, '8', '9'), (1, 15, 2, '4', '13'), (1, 15, 3, '5', '12'), (1, 15, 4, '2', '15'), (1, 15, 5, '7', '10'), (1, 15, 6, '3', '14'),
    (1, 15, 7, '6', '11'), (1, 15, 8, '1', 'w1'), (1, 15, 9, 'w2', 'w3'), (1, 15, 10, 'w4', 'w5'), (1, 15, 11, 'w6', 'w7'), (1, 15, 12, 'w8', 'w9'),
    (1, 15, 13, 'w10', 'w11'), (1, 15, 14, 'w12', 'w13');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (1, 16, 1, '1', '16'), (1, 16, 2, '8', '9'), (1, 16, 3, '4', '13'), (1, 16, 4, '5', '12'), (1, 16, 5, '2', '15'), (1, 16, 6, '7', '10'),
    (1, 16, 7, '3', '14'), (1, 16, 8, '6', '11'), (1, 16, 9, 'w1', 'w2'), (1, 16, 10, 'w3', 'w4'), (1, 16, 11, 'w5', 'w6'), (1, 16, 12, 'w7', 'w8'),
    (1, 16, 13, 'w9', 'w10'), (1, 16, 14, 'w11', 'w12'), (1, 16, 15, 'w13', 'w14');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 3, 1, '2', '3'), (2, 3, 2, '1', 'w1'), (2, 3, 3, 'l1', 'l2'), (2, 3, 4, 'w2', 'w3');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 4, 1, '1', '4'), (2, 4, 2, '2', '3'), (2, 4, 3, 'w1', 'w2'), (2, 4, 4, 'l1', 'l2'), (2, 4, 5, 'w4', 'l3'), (2, 4, 6, 'w3', 'w5');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 5, 1, '4', '5'), (2, 5, 2, '2', '3'), (2, 5, 3, '1', 'w1'), (2, 5, 4, 'l1', 'l2'), (2, 5, 5, 'w3', 'w2'), (2, 5, 6, 'w4', 'l3'),
    (2, 5, 7, 'w6', 'l5'), (2, 5, 8, 'w5', 'w7');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 6, 1, '4', '5'), (2, 6, 2, '3', '6'), (2, 6, 3, '1', 'w1'), (2, 6, 4, '2', 'w2'), (2, 6, 5, 'l2', 'l3'), (2, 6, 6, 'l1', 'l4'),
    (2, 6, 7, 'w3', 'w4'), (2, 6, 8, 'w6', 'w5'), (2, 6, 9, 'w8', 'l7'), (2, 6, 10, 'w7', 'w9');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 7, 1, '2', '7'), (2, 7, 2, '3', '6'), (2, 7, 3, '4', '5'), (2, 7, 4, 'w1', 'w2'), (2, 7, 5, 'l1', 'l2'), (2, 7, 6, '1', 'w3'),
    (2, 7, 7, 'l3', 'l4'), (2, 7, 8, 'w5', 'l6'), (2, 7, 9, 'w6', 'w4'), (2, 7, 10, 'w7', 'w8'), (2, 7, 11, 'w10', 'l9'), (2, 7, 12, 'w9', 'w11');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 8, 1, '2', '7'), (2, 8, 2, '3', '6'), (2, 8, 3, '1', '8'), (2, 8, 4, '4', '5'), (2, 8, 5, 'w1', 'w2'), (2, 8, 6, 'l1', 'l2'),
    (2, 8, 7, 'l3', 'l4'), (2, 8, 8, 'w3', 'w4'), (2, 8, 9, 'w7', 'l5'), (2, 8, 10, 'w6', 'l8'), (2, 8, 11, 'w8', 'w5'), (2, 8, 12, 'w9', 'w10'),
    (2, 8, 13, 'w12', 'l11'), (2, 8, 14, 'w11', 'w13');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 9, 1, '2', '7'), (2, 9, 2, '8', '9'), (2, 9, 3, '3', '6'), (2, 9, 4, '4', '5'), (2, 9, 5, 'l2', 'l1'), (2, 9, 6, '1', 'w2'),
    (2, 9, 7, 'w1', 'w3'), (2, 9, 8, 'w5', 'l3'), (2, 9, 9, 'l6', 'l4'), (2, 9, 10, 'w6', 'w4'), (2, 9, 11, 'w9', 'l7'), (2, 9, 12, 'w8', 'l10'),
    (2, 9, 13, 'w10', 'w7'), (2, 9, 14, 'w12', 'w11'), (2, 9, 15, 'w14', 'l13'), (2, 9, 16, 'w13', 'w15');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 10, 1, '8', '9'), (2, 10, 2, '4', '5'), (2, 10, 3, '7', '10'), (2, 10, 4, '3', '6'), (2, 10, 5, '1', 'w1'), (2, 10, 6, 'l1', 'l2'),
    (2, 10, 7, '2', 'w3'), (2, 10, 8, 'l3', 'l5'), (2, 10, 9, 'w5', 'w2'), (2, 10, 10, 'w6', 'l7'), (2, 10, 11, 'w7', 'w4'), (2, 10, 12, 'w8', 'l4'),
    (2, 10, 13, 'w10', 'l9'), (2, 10, 14, 'w9', 'w11'), (2, 10, 15, 'w12', 'l11'), (2, 10, 16, 'w13', 'w15'), (2, 10, 17, 'w16', 'l14'), (2, 10, 18, 'w14', 'w17');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 11, 1, '7', '10'), (2, 11, 2, '6', '11'), (2, 11, 3, '4', '5'), (2, 11, 4, '8', '9'), (2, 11, 5, '2', 'w1'), (2, 11, 6, '3', 'w2'),
    (2, 11, 7, 'l4', 'l3'), (2, 11, 8, '1', 'w4'), (2, 11, 9, 'l2', 'l5'), (2, 11, 10, 'l1', 'l6'), (2, 11, 11, 'w5', 'w6'), (2, 11, 12, 'w7', 'l8'),
    (2, 11, 13, 'w8', 'w3'), (2, 11, 14, 'w10', 'w9'), (2, 11, 15, 'w12', 'l11'), (2, 11, 16, 'w13', 'w11'), (2, 11, 17, 'w14', 'l13'), (2, 11, 18, 'w15', 'w17'),
    (2, 11, 19, 'w18', 'l16'), (2, 11, 20, 'w16', 'w19');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 12, 1, '5', '12'), (2, 12, 2, '8', '9'), (2, 12, 3, '7', '10'), (2, 12, 4, '6', '11'), (2, 12, 5, '4', 'w1'), (2, 12, 6, '1', 'w2'),
    (2, 12, 7, '2', 'w3'), (2, 12, 8, '3', 'w4'), (2, 12, 9, 'l2', 'l5'), (2, 12, 10, 'l1', 'l6'), (2, 12, 11, 'w6', 'w5'), (2, 12, 12, 'l4', 'l7'),
    (2, 12, 13, 'l3', 'l8'), (2, 12, 14, 'w7', 'w8'), (2, 12, 15, 'w9', 'w10'), (2, 12, 16, 'w13', 'w12'), (2, 12, 17, 'w11', 'w14'), (2, 12, 18, 'w15', 'l14'),
    (2, 12, 19, 'w16', 'l11'), (2, 12, 20, 'w18', 'w19'), (2, 12, 21, 'w20', 'l17'), (2, 12, 22, 'w17', 'w21');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 13, 1, '7', '10'), (2, 13, 2, '6', '11'), (2, 13, 3, '4', '13'), (2, 13, 4, '5', '12'), (2, 13, 5, '8', '9'), (2, 13, 6, '2', 'w1'),
    (2, 13, 7, '3', 'w2'), (2, 13, 8, 'w3', 'w4'), (2, 13, 9, 'l3', 'l4'), (2, 13, 10, '1', 'w5'), (2, 13, 11, 'l2', 'l6'), (2, 13, 12, 'l1', 'l7'),
    (2, 13, 13, 'w6', 'w7'), (2, 13, 14, 'l5', 'l8'), (2, 13, 15, 'w9', 'l10'), (2, 13, 16, 'w10', 'w8'), (2, 13, 17, 'w12', 'w11'), (2, 13, 18, 'w14', 'w15'),
    (2, 13, 19, 'w16', 'w13'), (2, 13, 20, 'w17', 'l16'), (2, 13, 21, 'w18', 'l13'), (2, 13, 22, 'w21', 'w20'), (2, 13, 23, 'w22', 'l19'), (2, 13, 24, 'w19', 'w23');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 14, 1, '4', '13'), (2, 14, 2, '5', '12'), (2, 14, 3, '8', '9'), (2, 14, 4, '3', '14'), (2, 14, 5, '6', '11'), (2, 14, 6, '7', '10'),
    (2, 14, 7, 'w1', 'w2'), (2, 14, 8, 'l1', 'l2'), (2, 14, 9, '1', 'w3'), (2, 14, 10, 'w4', 'w5'), (2, 14, 11, 'l4', 'l5'), (2, 14, 12, '2', 'w6'),
    (2, 14, 13, 'l3', 'l7'), (2, 14, 14, 'w8', 'l9'), (2, 14, 15, 'w9', 'w7'), (2, 14, 16, 'l6', 'l10'), (2, 14, 17, 'w11', 'l12'), (2, 14, 18, 'w12', 'w10'),
    (2, 14, 19, 'w13', 'w14'), (2, 14, 20, 'w16', 'w17'), (2, 14, 21, 'w15', 'w18'), (2, 14, 22, 'w19', 'l18'), (2, 14, 23, 'w20', 'l15'), (2, 14, 24, 'w22', 'w23'),
    (2, 14, 25, 'w24', 'l21'), (2, 14, 26, 'w21', 'w25');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 15, 1, '5', '12'), (2, 15, 2, '8', '9'), (2, 15, 3, '4', '13'), (2, 15, 4, '7', '10'), (2, 15, 5, '2', '15'), (2, 15, 6, '3', '14'),
    (2, 15, 7, '6', '11'), (2, 15, 8, '1', 'w2'), (2, 15, 9, 'l3', 'l1'), (2, 15, 10, 'w3', 'w1'), (2, 15, 11, 'l5', 'l4'), (2, 15, 12, 'w5', 'w4'),
    (2, 15, 13, 'l6', 'l7'), (2, 15, 14, 'w6', 'w7'), (2, 15, 15, 'w9', 'l8'), (2, 15, 16, 'l2', 'l10'), (2, 15, 17, 'w8', 'w10'), (2, 15, 18, 'w13', 'l12'),
    (2, 15, 19, 'w11', 'l14'), (2, 15, 20, 'w12', 'w14'), (2, 15, 21, 'w16', 'w15'), (2, 15, 22, 'w19', 'w18'), (2, 15, 23, 'w17', 'w20'), (2, 15, 24, 'w21', 'l20'),
    (2, 15, 25, 'w22', 'l17'), (2, 15, 26, 'w24', 'w25'), (2, 15, 27, 'w26', 'l23'), (2, 15, 28, 'w23', 'w27');
INSERT INTO rslayout (ftype, numteams, roworder, leftentry, rightentry) VALUES
    (2, 16, 1, '6', '11'), (2, 16, 2, '8', '9'), (2, 16, 3, '1', '16'), (2, 16, 4, '5', '12'), (2, 16, 5, '4', '13'), (2, 16, 6, '3', '14'),
    (2, 16, 7, '7', '10'), (2, 16, 8, '2', '15'), (2, 16, 9, 'w3', 'w2'), (2, 16, 10, 'l3', 'l2'), (2, 16, 11, 'l5', 'l4'), (2, 16, 12, 'w5', 'w4'),
    (2, 16, 13, 'w6', 'w1'), (2, 16, 14, 'l6', 'l1'), (2, 16, 15, 'l8', 'l7'), (2, 16, 16, 'w8', 'w7'), (2, 16, 17, 'w11', 'l9'), (2, 16, 18, 'w10', 'l12'),
    (2, 16, 19, 'w9', 'w12'), (2, 16, 20, 'w15', 'l13'), (2, 16, 21, 'w14', 'l16'), (2, 16, 22, 'w16', 'w13'), (2, 16, 23, 'w18', 'w17'), (2, 16, 24, 'w20', 'w21'),
    (2, 16, 25, 'w19', 'w22'), (2, 16, 26, 'w23', 'l22'), (2, 16, 27, 'w24', 'l19'), (2, 16, 28, 'w26', 'w27'), (2, 16, 29, 'w28', 'l25'), (2, 16, 30, 'w25', 'w29');
-- END rslayout rows.

-- ---------------------------------------------------------------------------------
-- TempTeams: scratch rows for the schedule-by-team report, emptied before every fill.
-- Deliberately no keys or ties: it copies teams of two events under one event number.

CREATE TABLE TempTeams (
    eventnum    TEXT COLLATE NOCASE,
    teamnum     INTEGER,
    teamname    TEXT COLLATE NOCASE,
    seedtime    REAL,
    clubnum     TEXT COLLATE NOCASE,
    divisionnum INTEGER,
    class       INTEGER
);

-- ---------------------------------------------------------------------------------
-- Autonamedata: how automatically saved time-sheet workbooks are named and where they
-- go. Read by position, three rows taken in RecNum order (RecNum is the rowid, so a
-- plain SELECT returns them that way):
--   1 the current pattern, 2 the default pattern (never written), 3 the save folder.
-- Field codes: 0 none, 1 event number, 2 event name, 3 class and division,
-- 4 sheet type. Delimiter codes: 0 " ", 1 " - ", 2 "_".
--
-- The default is "event number - class and division - sheet type"; the current
-- pattern starts as the default so automatic saves work before anyone opens the
-- dialog. No folder is known when the file is made, so record 3 starts empty until the
-- user picks one.

CREATE TABLE Autonamedata (
    RecNum    INTEGER PRIMARY KEY,
    SavePath  TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Field1    INTEGER NOT NULL DEFAULT 0,
    Field2    INTEGER NOT NULL DEFAULT 0,
    Field3    INTEGER NOT NULL DEFAULT 0,
    Field4    INTEGER NOT NULL DEFAULT 0,
    Delimiter INTEGER NOT NULL DEFAULT 0
);

INSERT INTO Autonamedata (RecNum, SavePath, Field1, Field2, Field3, Field4, Delimiter)
VALUES (1, '', 1, 3, 4, 0, 1),
       (2, '', 1, 3, 4, 0, 1),
       (3, '', 0, 0, 0, 0, 0);
