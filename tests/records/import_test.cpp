#include "DatabaseRows.h"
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

QString s(const char* text) {
    return QString::fromUtf8(text);
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestProgramFolder::makeDatabase(otherPath);
        other.open(otherPath);
    }

    static qint64 addCaptain(db::Connection& conn, const QString& first, const QString& last,
                             const QString& city = QStringLiteral("Town")) {
        conn.execute(
            s("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc, capphone, "
              "capemail) VALUES (?, ?, '1 Main St', ?, 'ON', 'K1A0B1', '(613)555-1234', ' ')"),
            {first, last, city});
        return conn.lastInsertRowId();
    }
    static void addClub(db::Connection& conn, const QString& number, const QString& name, qint64 owner) {
        conn.execute(s("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"),
                     {number, name, owner});
    }
    static void addDog(db::Connection& conn, const QString& crn, const QString& name, const QString& club) {
        conn.execute(s("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                       "VALUES (?, ?, 'Collie', '14\"', 'Pat', ?)"),
                     {crn, name, club});
    }
    int count(const char* table) {
        return master.scalar(s("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    // Imports from the other file as the dialog does: opened read-only, then copied.
    int importOther(ImportChoice choice) {
        other.close();
        db::Connection source;
        EXPECT_EQ(records::openImportSource(otherPath, folder.masterPath(), source), ImportSource::Accepted);
        return records::importRecords(master, source, choice);
    }

    TestProgramFolder folder;
    OpenMaster open{folder};
    db::Connection& master = mdlProgCode::MasterConn;
    QString otherPath = folder.file(s("other.hxd"));
    db::Connection other;
};

TEST_F(ImportTest, ChosenFilesAreJudgedBeforeAnythingIsRead) {
    QDir(folder.path()).mkdir(s("sub"));
    QFile::link(folder.masterPath(), folder.file(s("link.hxd")));
    ASSERT_EQ(::link(QFile::encodeName(folder.masterPath()).constData(),
                     QFile::encodeName(folder.file(s("hardlink.hxd"))).constData()),
              0);
    folder.writeFile(s("notes.hxd"), "These are my notes, not a database, and they go on long enough.\n");
    folder.writeFile(s("empty.hxd"), "");
    db::createDatabase(folder.file(s("alien.hxd")), s("CREATE TABLE Things (id INTEGER);"));
    db::createDatabase(
        folder.file(s("short.hxd")),
        s("CREATE TABLE Captains (capnum, capfname, caplname, capaddr, capcity, capprov, cappc, "
          "capphone, capemail); CREATE TABLE Clubs (clubnum, clubname, capnum);"
          "CREATE TABLE Dogs (crn, dogname, dogbreed, handlername, clubnum);"));
    const QString relative = QDir::current().relativeFilePath(folder.masterPath());

    const struct {
        QString path;
        ImportSource expected;
    } cases[] = {
        {folder.masterPath(), ImportSource::IsMaster},
        {folder.path() + s("/sub/../master.hxd"), ImportSource::IsMaster},
        {folder.file(s("link.hxd")), ImportSource::IsMaster},
        {folder.file(s("hardlink.hxd")), ImportSource::IsMaster},
        {relative, ImportSource::IsMaster},
        {folder.file(s("notes.hxd")), ImportSource::NotCompatible},
        {folder.file(s("empty.hxd")), ImportSource::NotCompatible},
        {folder.file(s("alien.hxd")), ImportSource::NotCompatible},
        {folder.file(s("short.hxd")), ImportSource::NotCompatible}, // Dogs lacks dogjumpheight
        {folder.file(s("missing.hxd")), ImportSource::NotCompatible},
        {folder.path(), ImportSource::NotCompatible},
        {otherPath, ImportSource::Accepted},
    };
    for (const auto& c : cases) {
        db::Connection source;
        EXPECT_EQ(records::openImportSource(c.path, folder.masterPath(), source), c.expected)
            << c.path.toStdString();
        EXPECT_EQ(source.isOpen(), c.expected == ImportSource::Accepted) << c.path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.file(s("missing.hxd"))));
    EXPECT_EQ(QFileInfo(folder.file(s("empty.hxd"))).size(), 0);
}

TEST_F(ImportTest, AllInformationBringsOwnersThenClubsThenDogs) {
    const qint64 ann = addCaptain(other, s("Ann"), s("O'Neil, Jr."), s("St. \"Kitts\""));
    addClub(other, s("123"), s("Fast \"Paws\", Inc."), ann);
    addDog(other, s("100001"), s("Rex"), s("123"));
    addDog(other, s("100002"), s("Fido"), s("000")); // the system club is in every master
    other.execute(s("UPDATE Captains SET capemail = NULL WHERE capnum = ?"), {ann});
    const QByteArray before = [&] {
        other.close();
        QFile f(otherPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    EXPECT_EQ(importOther(ImportChoice::All), 4);

    const db::Recordset rs =
        master.query(s("SELECT capfname, caplname, capcity, capemail, clubname, Clubs.capnum, "
                       "Captains.capnum AS owner FROM Clubs JOIN Captains USING (capnum) "
                       "WHERE clubnum = '123'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("caplname"), s("O'Neil, Jr."));
    EXPECT_EQ(rs.text("capcity"), s("St. \"Kitts\""));
    EXPECT_TRUE(!rs.value("capemail").isNull() && rs.text("capemail").isEmpty());
    EXPECT_EQ(rs.text("clubname"), s("Fast \"Paws\", Inc."));
    EXPECT_EQ(master
                  .scalar(s("SELECT group_concat(crn || ':' || clubnum || ':' || dogjumpheight, ' ') FROM "
                            "(SELECT * FROM Dogs WHERE crn <> '999999' ORDER BY crn)"))
                  .toString(),
              s("100001:123:14\" 100002:000:14\""));
    // The system rows met the master's own and were left alone.
    EXPECT_EQ(count("Captains"), 2);
    EXPECT_EQ(count("Clubs"), 2);

    QFile f(otherPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the other file was written";
}

TEST_F(ImportTest, ImportingTheSameFileAgainAddsNothing) {
    const qint64 owner = addCaptain(other, s("Bo"), s("Dean"));
    addClub(other, s("55"), s("Zoomers"), owner);
    addDog(other, s("200000"), s("Zip"), s("55"));
    for (ImportChoice choice :
         {ImportChoice::Captains, ImportChoice::Clubs, ImportChoice::Dogs, ImportChoice::All}) {
        importOther(choice);
        EXPECT_EQ(importOther(choice), 0) << int(choice);
    }
    EXPECT_EQ(count("Captains"), 2);
}

TEST_F(ImportTest, NamesakesPairOffByCount) {
    addCaptain(master, s("Ann"), s("Lee"));
    addCaptain(master, s("bob"), s("smith"));
    addCaptain(master, s("Ann"), s("Marie Lee"));
    for (const char* first : {"Ann", "ANN", "Ann"})
        addCaptain(other, s(first), s("Lee"));   // three of one name where the master has one
    addCaptain(other, s("Bob"), s("Smith"));     // the database sees the same name
    addCaptain(other, s("Ann Marie"), s("Lee")); // another person than "Ann" "Marie Lee"
    addCaptain(other, s("Ann"), s("Le"));

    EXPECT_EQ(importOther(ImportChoice::Captains), 4);
    EXPECT_EQ(
        master.scalar(s("SELECT count(*) FROM Captains WHERE capfname = 'ann' AND caplname = 'lee'")).toInt(),
        3);
    EXPECT_EQ(master.scalar(s("SELECT count(*) FROM Captains WHERE capfname = 'Bob'")).toInt(), 1);
    EXPECT_EQ(master.scalar(s("SELECT count(*) FROM Captains WHERE capfname = 'Ann Marie'")).toInt(), 1);
}

TEST_F(ImportTest, AClubNeedsItsOwnerAmongTheMastersCaptains) {
    const qint64 masterCarl = addCaptain(master, s("Carl"), s("Ray"));
    addClub(master, s("300"), s("Old Name"), masterCarl);
    const qint64 carl = addCaptain(other, s("carl"), s("ray"));
    const qint64 dana = addCaptain(other, s("Dana"), s("Fox"));
    addClub(other, s("300"), s("New Name"), dana); // the master's club 300 stays as it is
    addClub(other, s("301"), s("Carl's Club"), carl);
    addClub(other, s("302"), s("Dana's Club"), dana); // Dana is not a master captain
    other.execute(s("PRAGMA foreign_keys = OFF"));
    addClub(other, s("303"), s("Orphans"), 999); // no owner row in the other file

    EXPECT_EQ(importOther(ImportChoice::Clubs), 1);
    EXPECT_EQ(master.scalar(s("SELECT capnum FROM Clubs WHERE clubnum = '301'")).toLongLong(), masterCarl);
    EXPECT_EQ(master.scalar(s("SELECT clubname || capnum FROM Clubs WHERE clubnum = '300'")).toString(),
              s("Old Name%1").arg(masterCarl));
    EXPECT_EQ(count("Clubs"), 3);

    // With every kind chosen, Dana comes first and her club follows; the orphan never does.
    EXPECT_EQ(importOther(ImportChoice::All), 2);
    EXPECT_EQ(master.scalar(s("SELECT count(*) FROM Clubs WHERE clubnum IN ('302', '303')")).toInt(), 1);
}

TEST_F(ImportTest, ADogNeedsItsClubInTheMaster) {
    const qint64 owner = addCaptain(master, s("Eve"), s("Hart"));
    addClub(master, s("400"), s("Here"), owner);
    addDog(master, s("400001"), s("Kept"), s("400"));
    other.execute(s("PRAGMA foreign_keys = OFF")); // club 400 is the master's alone
    addClub(other, s("401"), s("Not Here"), 1);
    addDog(other, s("400001"), s("Renamed"), s("000"));
    addDog(other, s("400002"), s("Joins"), s("400"));
    addDog(other, s("400003"), s("Stays Out"), s("401"));

    EXPECT_EQ(importOther(ImportChoice::Dogs), 1);
    EXPECT_EQ(master.scalar(s("SELECT dogname || clubnum FROM Dogs WHERE crn = '400001'")).toString(),
              s("Kept400"));
    EXPECT_EQ(master.scalar(s("SELECT count(*) FROM Dogs WHERE crn = '400003'")).toInt(), 0);
}

TEST_F(ImportTest, KeysWalkInTheDatabasesTextOrder) {
    // Texts of digits that sort differently as numbers, and letters in either case.
    addClub(master, s("007"), s("Agents"), 1);
    addClub(master, s("ab"), s("Lower"), 1);
    for (const char* number : {"7", "10", "9", "007", "AB", "Ac", "B"})
        addClub(other, s(number), s("Club %1").arg(s(number)), 1);

    EXPECT_EQ(importOther(ImportChoice::Clubs), 5);
    EXPECT_EQ(
        master
            .scalar(s("SELECT group_concat(clubnum, ' ') FROM (SELECT clubnum FROM Clubs ORDER BY clubnum)"))
            .toString(),
        s("000 007 10 7 9 ab Ac B"));
}

TEST_F(ImportTest, AFailureMidwayLeavesTheMasterAsItWas) {
    const qint64 owner = addCaptain(other, s("Fay"), s("Gale"));
    addClub(other, s("500"), s("Gales"), owner);
    for (int i = 0; i < 10; ++i)
        addDog(other, QString::number(500000 + i), s("Dog"), s("500"));
    master.executeScript(s("CREATE TRIGGER fail_midway BEFORE INSERT ON Dogs WHEN NEW.crn = '500005' "
                           "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;"));

    try {
        importOther(ImportChoice::All);
        FAIL() << "the import did not fail";
    } catch (const records::ImportFailure& failure) {
        EXPECT_EQ(failure.procedure, s("ImportDogs"));
        EXPECT_EQ(failure.description, s("disk trouble"));
        EXPECT_NE(failure.number, 0);
    }
    EXPECT_EQ(count("Captains"), 1);
    EXPECT_EQ(count("Clubs"), 1);
    EXPECT_EQ(count("Dogs"), 1);
    EXPECT_FALSE(master.inTransaction());
}

TEST(ImportText, TheCountIsReportedInTheRightWords) {
    EXPECT_EQ(records::importResultMessage(0),
              s("No new records where found to import.  One reason might be that your\n"
                "current database is the same as the database you imported from."));
    EXPECT_EQ(records::importResultMessage(1), s("Import competed successfully.\n1 record was imported."));
    EXPECT_EQ(records::importResultMessage(40000),
              s("Import competed successfully.\n40000 records were imported."));
}

TEST(ImportText, KeysCompareAsTheDatabaseComparesText) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"abc", "ABC", 0}, {"a", "B", -1},   {"B", "a", 1}, {"ab", "abc", -1},
                 {"100", "99", -1}, {"007", "7", -1}, {"Z", "_", 1}, {"é", "z", 1}};
    for (const auto& c : cases) {
        const int r = records::compareKeys(QByteArray(c.a), QByteArray(c.b));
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

TEST(ImportHostileFiles, OnlyWholeNewKeysComeInAsTextAndTheRestOfTheMasterStays) {
    // A dog face: one character to the user, two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xB6");
    const QString emojiAt40 = QString(39, u'a') + emoji, emojiAt41 = QString(40, u'b') + emoji;
    struct Case {
        const char* name;
        QString rows; // SQL run on the other file
        int added;
        QStringList newRows; // in the form allRows gives
    };
    const Case cases[] = {
        {"club number as raw bytes is the master's club",
         s("INSERT INTO Clubs VALUES (x'323030', 'Bytes', 1);"
           "INSERT INTO Dogs VALUES (x'323232323232', x'426f', 7, 16, 'Pat', x'323030');"),
         1,
         {s("Dogs|text:'222222'|text:'Bo'|text:'7'|text:'16'|text:'Pat'|text:'200'")}},
        {"numbers where text belongs",
         s("INSERT INTO Clubs VALUES (201, 12.5, 1);"
           "INSERT INTO Dogs VALUES (333333, 'Rex', NULL, NULL, NULL, 201);"),
         2,
         {s("Clubs|text:'201'|text:'12.5'|integer:1"),
          s("Dogs|text:'333333'|text:'Rex'|text:''|text:''|text:''|text:'201'")}},
        {"empty and missing keys",
         s("INSERT INTO Captains (capfname, caplname) VALUES ('', 'Lee'), (NULL, 'Ray'), ('Sue', NULL);"
           "INSERT INTO Clubs VALUES (NULL, 'No number', 1), ('', 'Empty number', 1);"
           "INSERT INTO Dogs VALUES (NULL, 'No CRN', '', '', '', '200'), ('', 'Empty CRN', '', '', '', "
           "'200');"),
         0,
         {}},
        {"duplicate keys in the file",
         s("INSERT INTO Clubs VALUES ('202', 'First', 1), ('202', 'Second', 1), ('200', 'Master has it', 1), "
           "('200', 'Again', 1);"
           "INSERT INTO Dogs VALUES ('444444', 'First', '', '', '', '200'), ('444444', 'Second', '', '', '', "
           "'200'), ('200001', 'Master has it', '', '', '', '200'), ('200001', 'Again', '', '', '', '200');"),
         2,
         {s("Clubs|text:'202'|text:'First'|integer:1"),
          s("Dogs|text:'444444'|text:'First'|text:''|text:''|text:''|text:'200'")}},
        {"text longer than the forms take",
         s("INSERT INTO Captains (capfname, caplname, capprov, capemail) VALUES "
           "('Alexandrina-Margaret', 'Featherstonehaugh-Smythe', 'Ontario', 'a@b.c');"),
         1,
         {s("Captains|integer:2|text:'Alexandrina-Margaret'|text:'Featherstonehaugh-Sm'|text:''|text:''|"
            "text:'On'|text:''|text:''|text:'a@b.c'")}},
        {"an emoji at the length limit",
         s("INSERT INTO Dogs VALUES ('555555', '%1', '', '', '', '000'), ('555556', '%2', '', '', '', "
           "'000');")
             .arg(emojiAt40, emojiAt41),
         2,
         {s("Dogs|text:'555555'|text:'%1'|text:''|text:''|text:''|text:'000'").arg(emojiAt40),
          s("Dogs|text:'555556'|text:'%1'|text:''|text:''|text:''|text:'000'").arg(QString(40, u'b'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        OpenMaster open{folder};
        db::Connection& master = mdlProgCode::MasterConn;
        master.execute(s("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('200', 'Home', 1)"));
        master.execute(s("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                         "VALUES ('200001', 'Old', '', '  \"', '', '200')"));
        const QString otherPath = folder.file(s("other.hxd"));
        db::createDatabase(otherPath, s(LooseSchema) + c.rows);
        const QStringList before = allRows(folder.masterPath());

        db::Connection source;
        ASSERT_EQ(records::openImportSource(otherPath, folder.masterPath(), source), ImportSource::Accepted);
        EXPECT_EQ(records::importRecords(master, source, ImportChoice::All), c.added);

        QStringList after = allRows(folder.masterPath());
        for (const QString& row : before)
            EXPECT_TRUE(after.removeOne(row)) << "lost or changed: " << row.toStdString();
        EXPECT_EQ(after, c.newRows);
    }
}

} // namespace
