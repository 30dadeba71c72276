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

CREATE TABLE RS (
    eventnum    TEXT COLLATE NOCASE NOT NULL REFERENCES Tournys (eventnum) ON DELETE CASCADE,
    racenum     INTEGER NOT NULL,
    class       INTEGER NOT NULL,
    divisionnum INTEGER NOT NULL,
    teamleft    TEXT COLLATE NOCASE,
    teamright   TEXT COLLATE NOCASE,
    elimrnum    INTEGER NOT NULL DEFAULT 0,
    leftsched   TEXT,
    rightsched  TEXT
);

CREATE INDEX RS_event ON RS (eventnum, racenum);

-- ---------------------------------------------------------------------------------
-- Temprs: races carried to the next day of a two-day class. The columns of RS plus the
-- division's ring. eventnum is the NEXT day's event, so the rows go with that event;
-- deleting the first day leaves them (they are the second day's races).
--
-- The next day reads its rows in the order they were stored: rowid order, as a rewrite
-- of one division appends rowids larger than the rows that stay. The index is on
-- eventnum alone so that a read of one event through it keeps that order too.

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
    ring        INTEGER NOT NULL DEFAULT 1 CHECK (ring IN (1, 2))
);

CREATE INDEX Temprs_event ON Temprs (eventnum);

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
