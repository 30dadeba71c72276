/*
 * Tests for importing records from another database file into the program's master database.
 * records::openImportSource judges a chosen path against the master's path and opens the source
 * only when it returns Accepted. records::importRecords then copies captains, clubs and dogs into
 * the master connection and returns how many rows it added, or throws records::ImportFailure. The
 * text helpers are tested on their own: sourceFaultMessage, importResultMessage and compareKeys.
 * The fixture keeps a second, writable database, "other", for building source rows. importOther
 * closes that database before opening it as the import source.
 */
#include "DatabaseRows.h"
#include "RecordRows.h"
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "records/Import.h"
#include "records/RecordsMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using records::ImportChoice;
using records::ImportSource;

namespace {

class ImportTest : public ::testing::Test {
protected:
    // Each test starts with a fresh program database at otherPath, held open for writing so rows
    // can be added before it is imported.
    void SetUp() override {
        TestProgramFolder::makeDatabase(otherPath);
        other.open(otherPath);
    }

    // Returns the new captain's capnum, so clubs can be given that captain as owner; the city
    // defaults to "Town".
    static qint64 addCaptain(db::Connection& conn, const QString& first, const QString& last,
                             const QString& city = QStringLiteral("Town")) {
        return fixtures::addCaptain(conn, {.first = first, .last = last, .city = city});
    }
    static void addDog(db::Connection& conn, const QString& crn, const QString& name, const QString& club) {
        fixtures::addDog(conn, {.crn = crn, .name = name, .club = club});
    }
    // The table name is pasted into the SQL, so only the literal names the tests pass belong here.
    int count(const char* table) {
        return fixtures::count(master, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
    }

    // Imports from the other file as the dialog does: opened read-only, then copied.
    int importOther(ImportChoice choice) {
        // The writable connection is closed first, so the import opens the file on its own
        // connection. EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void
        // function.
        other.close();
        db::Connection source;
        EXPECT_EQ(records::openImportSource(otherPath, folder.masterPath(), source), ImportSource::Accepted);
        return records::importRecords(master, source, choice);
    }

    // Declaration order matters: folder is built first, then open and otherPath use it, and SetUp
    // runs after all of them.
    TestProgramFolder folder;
    OpenMaster open{folder};
    // A reference to the program's global connection, which is the one importRecords writes into
    // in these tests.
    db::Connection& master = mdlProgCode::MasterConn;
    QString otherPath = folder.file(QString("other.hxd"));
    db::Connection other;
};

// Each path is judged before anything is read from it. The source connection must be open exactly
// when the verdict is Accepted, and judging must create or write nothing, as the last two checks
// show.
TEST_F(ImportTest, ChosenFilesAreJudgedBeforeAnythingIsRead) {
    QDir(folder.path()).mkdir(QString("sub"));
    // A symbolic link, a hard link, a path through "sub/.." and a relative path all name the
    // master file. All of them must come back IsMaster, so sameness is judged by the file, not by
    // the spelling of the path.
    QFile::link(folder.masterPath(), folder.file(QString("link.hxd")));
    // The POSIX link() call returns 0 on success; without the hard link, that case would test
    // nothing.
    ASSERT_EQ(::link(QFile::encodeName(folder.masterPath()).constData(),
                     QFile::encodeName(folder.file(QString("hardlink.hxd"))).constData()),
              0);
    folder.writeFile(QString("notes.hxd"),
                     "These are my notes, not a database, and they go on long enough.\n");
    folder.writeFile(QString("empty.hxd"), "");
    db::createDatabase(folder.file(QString("alien.hxd")), QString("CREATE TABLE Things (id INTEGER);"));
    // This file has all three tables with most of the columns, but it must still be refused
    // because Dogs has no dogjumpheight column.
    db::createDatabase(
        folder.file(QString("short.hxd")),
        QString("CREATE TABLE Captains (capnum, capfname, caplname, capaddr, capcity, capprov, cappc, "
                "capphone, capemail); CREATE TABLE Clubs (clubnum, clubname, capnum);"
                "CREATE TABLE Dogs (crn, dogname, dogbreed, handlername, clubnum);"));
    // Relative to the process's current directory, so the path string differs from masterPath()
    // while naming the same file.
    const QString relative = QDir::current().relativeFilePath(folder.masterPath());
    // A database of the program that another program holds locked.
    TestProgramFolder::makeDatabase(folder.file(QString("held.hxd")));
    // The lock lasts for the whole test, so held.hxd is locked while its case runs. It must be
    // reported InUse even though it is a valid database.
    const DatabaseLock held(folder.file(QString("held.hxd")));

    const struct {
        QString path;
        ImportSource expected;
    } cases[] = {
        {folder.masterPath(), ImportSource::IsMaster},
        {folder.path() + QString("/sub/../master.hxd"), ImportSource::IsMaster},
        {folder.file(QString("link.hxd")), ImportSource::IsMaster},
        {folder.file(QString("hardlink.hxd")), ImportSource::IsMaster},
        {relative, ImportSource::IsMaster},
        {folder.file(QString("notes.hxd")), ImportSource::NotCompatible},
        {folder.file(QString("empty.hxd")), ImportSource::NotCompatible},
        {folder.file(QString("alien.hxd")), ImportSource::NotCompatible},
        {folder.file(QString("short.hxd")), ImportSource::NotCompatible}, // Dogs lacks dogjumpheight
        {folder.file(QString("missing.hxd")), ImportSource::NotCompatible},
        {folder.path(), ImportSource::NotCompatible},
        {folder.file(QString("held.hxd")), ImportSource::InUse},
        {otherPath, ImportSource::Accepted},
    };
    // A fresh Connection for each case, so an accepted open cannot carry over into the next check.
    for (const auto& c : cases) {
        db::Connection source;
        EXPECT_EQ(records::openImportSource(c.path, folder.masterPath(), source), c.expected)
            << c.path.toStdString();
        EXPECT_EQ(source.isOpen(), c.expected == ImportSource::Accepted) << c.path.toStdString();
    }
    // The failed cases must leave the disk alone: the missing file is not created, and the empty
    // file stays at 0 bytes.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QString("missing.hxd"))));
    EXPECT_EQ(QFileInfo(folder.file(QString("empty.hxd"))).size(), 0);
}

// One captain, one club and two dogs come in, giving 4. The system captain and club 000 that both
// files hold are matched, not counted. Quotes, apostrophes and commas in text arrive intact, and
// the source file is not written at all.
TEST_F(ImportTest, AllInformationBringsOwnersThenClubsThenDogs) {
    const qint64 ann = addCaptain(other, QString("Ann"), QString("O'Neil, Jr."), QString("St. \"Kitts\""));
    fixtures::addClub(other, QString("123"), QString("Fast \"Paws\", Inc."), ann);
    addDog(other, QString("100001"), QString("Rex"), QString("123"));
    addDog(other, QString("100002"), QString("Fido"), QString("000")); // the system club is in every master
    // The source email is NULL, and the check at 123 expects empty text, not NULL, in the master.
    other.execute(QString("UPDATE Captains SET capemail = NULL WHERE capnum = ?"), {ann});
    // The source's bytes are read after its connection is closed, then compared after the import
    // at 137.
    const QByteArray before = [&] {
        other.close();
        QFile f(otherPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    EXPECT_EQ(importOther(ImportChoice::All), 4);

    const db::Recordset rs =
        master.query(QString("SELECT capfname, caplname, capcity, capemail, clubname, Clubs.capnum, "
                             "Captains.capnum AS owner FROM Clubs JOIN Captains USING (capnum) "
                             "WHERE clubnum = '123'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("caplname"), QString("O'Neil, Jr."));
    EXPECT_EQ(rs.text("capcity"), QString("St. \"Kitts\""));
    EXPECT_TRUE(!rs.value("capemail").isNull() && rs.text("capemail").isEmpty());
    EXPECT_EQ(rs.text("clubname"), QString("Fast \"Paws\", Inc."));
    // Neither dog was given a jump height here, and both are expected with 14". Leaving out crn
    // 999999 keeps the list to the two dogs from the source.
    EXPECT_EQ(
        master
            .scalar(QString("SELECT group_concat(crn || ':' || clubnum || ':' || dogjumpheight, ' ') FROM "
                            "(SELECT * FROM Dogs WHERE crn <> '999999' ORDER BY crn)"))
            .toString(),
        QString("100001:123:14\" 100002:000:14\""));
    // The system rows met the master's own and were left alone.
    EXPECT_EQ(count("Captains"), 2);
    // The system row plus the one imported club; club 000 was not added twice.
    EXPECT_EQ(count("Clubs"), 2);

    QFile f(otherPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the other file was written";
}

// For each choice, the first import may add rows and the second must add none, so repeated imports
// never duplicate anything.
TEST_F(ImportTest, ImportingTheSameFileAgainAddsNothing) {
    const qint64 owner = addCaptain(other, QString("Bo"), QString("Dean"));
    fixtures::addClub(other, QString("55"), QString("Zoomers"), owner);
    addDog(other, QString("200000"), QString("Zip"), QString("55"));
    for (ImportChoice choice :
         {ImportChoice::Captains, ImportChoice::Clubs, ImportChoice::Dogs, ImportChoice::All}) {
        importOther(choice);
        EXPECT_EQ(importOther(choice), 0) << int(choice);
    }
    // The system captain plus the one captain that came in once.
    EXPECT_EQ(count("Captains"), 2);
}

// Captains pair by first and last name, compared without case, and by count. The source has three
// rows matching the master's one "Ann Lee", so 2 are added. "Bob Smith" matches "bob smith", so 0
// are added. "Ann Marie" "Lee" and "Ann" "Le" are different names, so they are added: 2 + 0 + 1 +
// 1 = 4.
TEST_F(ImportTest, NamesakesPairOffByCount) {
    addCaptain(master, QString("Ann"), QString("Lee"));
    addCaptain(master, QString("bob"), QString("smith"));
    addCaptain(master, QString("Ann"), QString("Marie Lee"));
    for (const char* first : {"Ann", "ANN", "Ann"})
        addCaptain(other, QString(first), QString("Lee"));   // three of one name where the master has one
    addCaptain(other, QString("Bob"), QString("Smith"));     // the database sees the same name
    addCaptain(other, QString("Ann Marie"), QString("Lee")); // another person than "Ann" "Marie Lee"
    addCaptain(other, QString("Ann"), QString("Le"));

    EXPECT_EQ(importOther(ImportChoice::Captains), 4);
    // All three rows match 'ann' 'lee' because the columns compare without case; a plain
    // case-sensitive '=' would find none of them.
    EXPECT_EQ(
        master.scalar(QString("SELECT count(*) FROM Captains WHERE capfname = 'ann' AND caplname = 'lee'"))
            .toInt(),
        3);
    // Only the master's own "bob" matches, so the imported "Bob Smith" was not added.
    EXPECT_EQ(master.scalar(QString("SELECT count(*) FROM Captains WHERE capfname = 'Bob'")).toInt(), 1);
    EXPECT_EQ(master.scalar(QString("SELECT count(*) FROM Captains WHERE capfname = 'Ann Marie'")).toInt(),
              1);
}

// A Clubs-only import. Club 300 is already in the master and stays unchanged. Club 301's owner
// matches a master captain by name, without case. Club 302's owner is not in the master, and club
// 303 has no owner row, so only 1 is added.
TEST_F(ImportTest, AClubNeedsItsOwnerAmongTheMastersCaptains) {
    const qint64 masterCarl = addCaptain(master, QString("Carl"), QString("Ray"));
    fixtures::addClub(master, QString("300"), QString("Old Name"), masterCarl);
    const qint64 carl = addCaptain(other, QString("carl"), QString("ray"));
    const qint64 dana = addCaptain(other, QString("Dana"), QString("Fox"));
    fixtures::addClub(other, QString("300"), QString("New Name"),
                      dana); // the master's club 300 stays as it is
    fixtures::addClub(other, QString("301"), QString("Carl's Club"), carl);
    fixtures::addClub(other, QString("302"), QString("Dana's Club"), dana); // Dana is not a master captain
    // Foreign keys are turned off in the source so that a club whose owner row does not exist can
    // be inserted.
    other.execute(QString("PRAGMA foreign_keys = OFF"));
    fixtures::addClub(other, QString("303"), QString("Orphans"), 999); // no owner row in the other file

    EXPECT_EQ(importOther(ImportChoice::Clubs), 1);
    // The imported club points at the master's capnum for the matched captain, not at the source's
    // number.
    EXPECT_EQ(master.scalar(QString("SELECT capnum FROM Clubs WHERE clubnum = '301'")).toLongLong(),
              masterCarl);
    EXPECT_EQ(master.scalar(QString("SELECT clubname || capnum FROM Clubs WHERE clubnum = '300'")).toString(),
              QString("Old Name%1").arg(masterCarl));
    // Club 000, the master's club 300 and the new club 301.
    EXPECT_EQ(count("Clubs"), 3);

    // With every kind chosen, Dana comes first and her club follows; the orphan never does.
    EXPECT_EQ(importOther(ImportChoice::All), 2);
    EXPECT_EQ(master.scalar(QString("SELECT count(*) FROM Clubs WHERE clubnum IN ('302', '303')")).toInt(),
              1);
}

// A Dogs-only import. Dog 400001 is in the master and keeps its own name and club. Dog 400002
// joins the master's club 400. Dog 400003 names club 401, which the master lacks, so it is
// skipped, giving 1.
TEST_F(ImportTest, ADogNeedsItsClubInTheMaster) {
    const qint64 owner = addCaptain(master, QString("Eve"), QString("Hart"));
    fixtures::addClub(master, QString("400"), QString("Here"), owner);
    addDog(master, QString("400001"), QString("Kept"), QString("400"));
    // Needed because dog 400002 refers to club 400, which the source never holds, and club 401
    // names owner 1 without checks.
    other.execute(QString("PRAGMA foreign_keys = OFF")); // club 400 is the master's alone
    fixtures::addClub(other, QString("401"), QString("Not Here"), 1);
    addDog(other, QString("400001"), QString("Renamed"), QString("000"));
    addDog(other, QString("400002"), QString("Joins"), QString("400"));
    addDog(other, QString("400003"), QString("Stays Out"), QString("401"));

    EXPECT_EQ(importOther(ImportChoice::Dogs), 1);
    EXPECT_EQ(master.scalar(QString("SELECT dogname || clubnum FROM Dogs WHERE crn = '400001'")).toString(),
              QString("Kept400"));
    EXPECT_EQ(master.scalar(QString("SELECT count(*) FROM Dogs WHERE crn = '400003'")).toInt(), 0);
}

// Keys are matched in the database's text order without case. "007" matches the master's "007" and
// "AB" matches "ab". That leaves 7, 10, 9, Ac and B to add, so 5.
TEST_F(ImportTest, KeysWalkInTheDatabasesTextOrder) {
    // Texts of digits that sort differently as numbers, and letters in either case.
    fixtures::addClub(master, QString("007"), QString("Agents"), 1);
    fixtures::addClub(master, QString("ab"), QString("Lower"), 1);
    for (const char* number : {"7", "10", "9", "007", "AB", "Ac", "B"})
        fixtures::addClub(other, QString(number), QString("Club %1").arg(QString(number)), 1);

    EXPECT_EQ(importOther(ImportChoice::Clubs), 5);
    // The order is by character, not by number ("10" before "7"), and letters sort without case
    // ("ab" before "Ac" before "B").
    EXPECT_EQ(master
                  .scalar(QString(
                      "SELECT group_concat(clubnum, ' ') FROM (SELECT clubnum FROM Clubs ORDER BY clubnum)"))
                  .toString(),
              QString("000 007 10 7 9 ab Ac B"));
}

// The trigger aborts the sixth dog's insert in the master. Everything this import had added is
// undone, leaving only the system rows, and no transaction is left open. The failure names
// ImportDogs and carries the trigger's text. Its sourceFile is empty because the fault was the
// master's, so sourceFaultMessage returns nothing.
TEST_F(ImportTest, AFailureMidwayLeavesTheMasterAsItWas) {
    const qint64 owner = addCaptain(other, QString("Fay"), QString("Gale"));
    fixtures::addClub(other, QString("500"), QString("Gales"), owner);
    for (int i = 0; i < 10; ++i)
        addDog(other, QString::number(500000 + i), QString("Dog"), QString("500"));
    // The trigger exists only in the master, so the failure comes from the master's write, not
    // from reading the source.
    master.executeScript(QString("CREATE TRIGGER fail_midway BEFORE INSERT ON Dogs WHEN NEW.crn = '500005' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;"));

    try {
        importOther(ImportChoice::All);
        FAIL() << "the import did not fail";
    } catch (const records::ImportFailure& failure) {
        EXPECT_EQ(failure.procedure, QString("ImportDogs"));
        EXPECT_EQ(failure.description, QString("disk trouble"));
        EXPECT_NE(failure.number, 0);
        EXPECT_TRUE(failure.sourceFile.isEmpty()); // the master's, for its reporter
        EXPECT_TRUE(records::sourceFaultMessage(failure).isEmpty());
    }
    EXPECT_EQ(count("Captains"), 1);
    EXPECT_EQ(count("Clubs"), 1);
    EXPECT_EQ(count("Dogs"), 1);
    EXPECT_FALSE(master.inTransaction());
}

// Damage met reading the chosen file is that file's: the failure names it, and its box says so.
TEST_F(ImportTest, DamageInTheChosenFileIsThatFilesAndUndoesTheImport) {
    // A damaged Dogs page is met only after captains and clubs were copied, and those copies are
    // undone too. The failure carries the source path, and the message gives the native path and
    // SQLite's text.
    const qint64 owner = addCaptain(other, QString("Fay"), QString("Gale"));
    fixtures::addClub(other, QString("500"), QString("Gales"), owner);
    addDog(other, QString("500001"), QString("Dog"), QString("500"));
    other.close();
    // The page is damaged after the connection is closed, so the damage is on disk when the import
    // opens the file.
    damageTablePage(otherPath, QString("Dogs"));

    try {
        importOther(ImportChoice::All);
        FAIL() << "the import did not fail";
    } catch (const records::ImportFailure& failure) {
        EXPECT_EQ(failure.procedure, QString("ImportDogs"));
        EXPECT_EQ(failure.sourceFile, otherPath);
        EXPECT_EQ(records::sourceFaultMessage(failure),
                  QString(msg::records::SourceDamaged)
                      .arg(QDir::toNativeSeparators(otherPath), QString("database disk image is malformed")));
    }
    EXPECT_EQ(count("Captains"), 1);
    EXPECT_EQ(count("Clubs"), 1);
    EXPECT_FALSE(master.inTransaction());
}

// How a failure of the chosen file is told, by what it met; the program's own mistakes and the
// master's failures are left to the error reporter.
TEST(ImportText, TheChosenFilesFaultsAreToldAsItsOwn) {
    // The numbers are SQLite result codes: 1 is SQLITE_ERROR, 5 is SQLITE_BUSY, 11 is
    // SQLITE_CORRUPT and 266 is SQLITE_IOERR_READ. An empty sourceFile always gives empty text.
    // Code 1 alone does not decide the result: a syntax error gives empty text, while a missing
    // table gives SourceFailed.
    const QString file("/media/stick/club.hxd");
    struct Case {
        const char* name;
        // Built in the order procedure, number, description, sourceFile, which are the fields
        // checked at 240–243.
        records::ImportFailure failure;
        QString told;
    };
    const Case cases[] = {
        {"the master's", {QString("ImportDogs"), 5, QString("database is locked"), QString()}, QString()},
        {"the program's own statement",
         {QString("ImportDogs"), 1, QString("near \"FORM\": syntax error"), file},
         QString()},
        {"locked by another program",
         {QString("ImportDogs"), 5, QString("database is locked"), file},
         QString(msg::records::SourceInUse).arg(file)},
        {"a table gone since it was chosen",
         {QString("ImportClubs"), 1, QString("no such table: Clubs"), file},
         QString(msg::records::SourceFailed).arg(file, QString("no such table: Clubs"))},
        {"a read the disk failed",
         {QString("ImportCaptains"), 266,
          QString("disk I/O error: /media/stick/club.hxd: Input/output error"), file},
         QString(msg::records::SourceUnreadable)
             .arg(file, QString("disk I/O error: /media/stick/club.hxd: Input/output error"))},
        {"damaged",
         {QString("ImportDogs"), 11, QString("database disk image is malformed"), file},
         QString(msg::records::SourceDamaged).arg(file, QString("database disk image is malformed"))},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's name, since the values alone do not tell the cases
        // apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(records::sourceFaultMessage(c.failure), c.told);
    }
}

// 0 gets its own fixed text, 1 the singular wording, and any other count the plural wording.
TEST(ImportText, TheCountIsReportedInTheRightWords) {
    EXPECT_EQ(records::importResultMessage(0),
              QString("No new records where found to import.  One reason might be that your\n"
                      "current database is the same as the database you imported from."));
    EXPECT_EQ(records::importResultMessage(1),
              QString("Import competed successfully.\n1 record was imported."));
    EXPECT_EQ(records::importResultMessage(40000),
              QString("Import competed successfully.\n40000 records were imported."));
}

// Bytes are compared with ASCII letters folded to lower case. So "Z" becomes 'z' (0x7A) and sorts
// after '_' (0x5F), even though raw 'Z' is 0x5A. "é" begins with byte 0xC3, above 'z', so
// non-ASCII is compared by raw byte. Digits compare by character, and a prefix sorts first.
TEST(ImportText, KeysCompareAsTheDatabaseComparesText) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"abc", "ABC", 0}, {"a", "B", -1},   {"B", "a", 1}, {"ab", "abc", -1},
                 {"100", "99", -1}, {"007", "7", -1}, {"Z", "_", 1}, {"é", "z", 1}};
    for (const auto& c : cases) {
        const int r = records::compareKeys(QByteArray(c.a), QByteArray(c.b));
        // Only the sign of compareKeys matters, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

} // namespace

namespace {

// Another program's file: the three tables with the right columns and no rules at all, so a
// column may hold raw bytes, a number or nothing where the master holds text.
const char* const LooseSchema =
    "CREATE TABLE Captains (capnum INTEGER PRIMARY KEY, capfname, caplname, capaddr, capcity, capprov, "
    "cappc, capphone, capemail);"
    "CREATE TABLE Clubs (clubnum, clubname, capnum);"
    "CREATE TABLE Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum);"
    "INSERT INTO Captains (capnum, capfname, caplname) VALUES (1, 'System Generated', 'System Generated');";

// Each case gets a fresh master holding club 200 and dog 200001, and a source with no column
// rules. After the import, every earlier master row must be present unchanged, and the leftover
// rows must equal newRows exactly. Blob, number and NULL values come in as text, with NULL as ''.
// The first of any duplicate key wins, and rows with an empty or missing key are skipped.
TEST(ImportHostileFiles, OnlyWholeNewKeysComeInAsTextAndTheRestOfTheMasterStays) {
    // A dog face: one character to the user, two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xB6");
    // The first name is 39 + 1 = 40 characters to the user and must arrive whole. The second is 41
    // characters and must be cut to its 40 b's, dropping the emoji whole rather than half of it.
    const QString emojiAt40 = QString(39, u'a') + emoji, emojiAt41 = QString(40, u'b') + emoji;
    struct Case {
        const char* name;
        QString rows; // SQL run on the other file
        int added;
        // Each row is "Table|type:value|...". Text that is too long is cut to the column's limit:
        // the last name to 20 characters, the province to 2. Capnum stays an integer, and the new
        // captain gets 2 after the system captain's 1.
        QStringList newRows; // in the form allRows gives
    };
    const Case cases[] = {
        {"club number as raw bytes is the master's club",
         QString("INSERT INTO Clubs VALUES (x'323030', 'Bytes', 1);"
                 "INSERT INTO Dogs VALUES (x'323232323232', x'426f', 7, 16, 'Pat', x'323030');"),
         1,
         {QString("Dogs|text:'222222'|text:'Bo'|text:'7'|text:'16'|text:'Pat'|text:'200'")}},
        {"numbers where text belongs",
         QString("INSERT INTO Clubs VALUES (201, 12.5, 1);"
                 "INSERT INTO Dogs VALUES (333333, 'Rex', NULL, NULL, NULL, 201);"),
         2,
         {QString("Clubs|text:'201'|text:'12.5'|integer:1"),
          QString("Dogs|text:'333333'|text:'Rex'|text:''|text:''|text:''|text:'201'")}},
        {"empty and missing keys",
         QString("INSERT INTO Captains (capfname, caplname) VALUES ('', 'Lee'), (NULL, 'Ray'), ('Sue', NULL);"
                 "INSERT INTO Clubs VALUES (NULL, 'No number', 1), ('', 'Empty number', 1);"
                 "INSERT INTO Dogs VALUES (NULL, 'No CRN', '', '', '', '200'), ('', 'Empty CRN', '', '', '', "
                 "'200');"),
         0,
         {}},
        {"duplicate keys in the file",
         QString("INSERT INTO Clubs VALUES ('202', 'First', 1), ('202', 'Second', 1), ('200', 'Master has "
                 "it', 1), "
                 "('200', 'Again', 1);"
                 "INSERT INTO Dogs VALUES ('444444', 'First', '', '', '', '200'), ('444444', 'Second', '', "
                 "'', '', "
                 "'200'), ('200001', 'Master has it', '', '', '', '200'), ('200001', 'Again', '', '', '', "
                 "'200');"),
         2,
         {QString("Clubs|text:'202'|text:'First'|integer:1"),
          QString("Dogs|text:'444444'|text:'First'|text:''|text:''|text:''|text:'200'")}},
        {"text longer than the forms take",
         QString("INSERT INTO Captains (capfname, caplname, capprov, capemail) VALUES "
                 "('Alexandrina-Margaret', 'Featherstonehaugh-Smythe', 'Ontario', 'a@b.c');"),
         1,
         {QString(
             "Captains|integer:2|text:'Alexandrina-Margaret'|text:'Featherstonehaugh-Sm'|text:''|text:''|"
             "text:'On'|text:''|text:''|text:'a@b.c'")}},
        {"an emoji at the length limit",
         QString("INSERT INTO Dogs VALUES ('555555', '%1', '', '', '', '000'), ('555556', '%2', '', '', '', "
                 "'000');")
             .arg(emojiAt40, emojiAt41),
         2,
         {QString("Dogs|text:'555555'|text:'%1'|text:''|text:''|text:''|text:'000'").arg(emojiAt40),
          QString("Dogs|text:'555556'|text:'%1'|text:''|text:''|text:''|text:'000'").arg(QString(40, u'b'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        OpenMaster open{folder};
        db::Connection& master = mdlProgCode::MasterConn;
        // This row is the target for the blob and duplicate club cases, so their club 200 matches
        // it.
        master.execute(QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('200', 'Home', 1)"));
        master.execute(
            QString("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                    "VALUES ('200001', 'Old', '', '  \"', '', '200')"));
        const QString otherPath = folder.file(QString("other.hxd"));
        // The source is built raw from LooseSchema plus the case's rows, so it holds values a
        // program database would never accept.
        db::createDatabase(otherPath, QString(LooseSchema) + c.rows);
        const QStringList before = allRows(folder.masterPath());

        db::Connection source;
        ASSERT_EQ(records::openImportSource(otherPath, folder.masterPath(), source), ImportSource::Accepted);
        EXPECT_EQ(records::importRecords(master, source, ImportChoice::All), c.added);

        QStringList after = allRows(folder.masterPath());
        // Each earlier row is removed once, so a lost or changed row fails. Whatever is left must
        // be exactly the new rows, in allRows order.
        for (const QString& row : before)
            EXPECT_TRUE(after.removeOne(row)) << "lost or changed: " << row.toStdString();
        EXPECT_EQ(after, c.newRows);
    }
}

} // namespace
