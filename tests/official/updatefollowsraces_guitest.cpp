#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "UpdateForm.h"
#include "XlsxReader.h"
#include "core/GridRoutines.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "official/UpdateMessages.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "official/frmUpdateTS.h"
#include "platform/widgets/FlexGridModel.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/RecordFormMessages.h"
#include "records/frmClubs.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleRules.h"
#include "schedule/frmRS.h"
#include "timesheets/CreateSheetsMessages.h"
#include "timesheets/SheetDataRules.h"
#include "timesheets/frmCreateSheets.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

using namespace Qt::Literals::StringLiterals;
using dialogs::Answer;
using mdlProgCode::MasterConn;
namespace omsg = official::msg;

namespace {

const QString Event = u"9101"_s;
const QString NextDay = u"9102"_s;

QString raceName(const QString& team) {
    return u"Rockets ~ "_s + team;
}

// The race row of block k (from 0) of page 1, the same on both sheet kinds.
int raceRow(int k) {
    return 21 + 6 * k;
}

// The races now of the team whose sheet this is, as its sheet lists them: number, opponent and
// identity.
std::vector<official::ListedRace> listedRaces(const QString& sheet) {
    const int teamNum =
        MasterConn.scalar(u"SELECT teamnum FROM Teams WHERE eventnum = ? AND teamalias = ?"_s, {Event, sheet})
            .toInt();
    return official::teamRaces(MasterConn, Event, teamNum);
}

// The ring as the Racing Schedule window holds it: the saved races in the ring grid, moved,
// renumbered and saved by the window's own rules.
struct Ring {
    QString event;
    FlexGridModel one, two;
    explicit Ring(const QString& eventnum = Event) : event(eventnum) {
        schedule::resetGrid(one);
        schedule::resetGrid(two);
        for (const schedule::Race& race : schedule::loadSchedule(MasterConn, event, false).ring1)
            schedule::appendRace(one, race);
    }
    // Moves the race at row to the bottom, one row at a time as the Down button does.
    void moveToEnd(int row) {
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int r = row; r < one.Rows() - 1; ++r)
            mdlProgCode::MoveRow(one, false);
    }
    // Moves the race at row down (or up, rows below 0) the given number of rows, as the Down
    // and Up buttons do.
    void moveDown(int row, int rows) {
        one.select(row, 0, row, schedule::RaceCols - 1);
        for (int i = 0; i < std::abs(rows); ++i)
            mdlProgCode::MoveRow(one, rows < 0);
    }
    int rowOf(const std::function<bool(const schedule::Race&)>& match, int from = 0) const {
        for (int r = from; r < one.Rows(); ++r)
            if (match(schedule::raceAt(one, r)))
                return r;
        return -1;
    }
    bool save() {
        schedule::renumber({one, two, false});
        return schedule::saveSchedule(MasterConn, event, {one, two, false});
    }
};

// A made schedule: the event's divisions' races built from the templates, as Create does.
bool makeSchedule() {
    FlexGridModel one, two;
    schedule::resetGrid(one);
    schedule::resetGrid(two);
    schedule::SplitStep noSplit;
    const schedule::Generation made = schedule::createSchedule(MasterConn, Event, {one, two, false}, noSplit);
    return made.built && schedule::saveSchedule(MasterConn, Event, {one, two, false});
}

// One block of typed results: where and against whom it was typed, and the time that tells it
// apart from every other.
struct TypedBlock {
    QString sheet;
    QString race;
    QString opponent;
    double time = 0;
    QString identity{};     // what names the race for good, as the schedule had it when typed
    QString hostOpponent{}; // a name the host wrote over the opponent shown
    int block = 0;          // where it was typed, from 0
    int inPair = 0;         // its place among the sheet's races against its opponent, from 0
};

} // namespace

// Results typed into time sheets and the book saved again by LibreOffice, then the schedule
// changes as a host changes it and the sheets are updated: read back in LibreOffice at its
// default settings, every typed result stands under the number and opponent of the race it was
// typed for, every updated sheet lists the team's races as the schedule has them now (so all
// the division's sheets agree), and a sheet left alone is byte for byte what it was and named
// with its reason.
class UpdateFollowsRacesTest : public QObject, FormSession {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder_;

    // Alpha, Bravo, Charlie and Delta in division 1; Echo, Foxtrot and Golf in division 2; one
    // ring. Over two days the class is Multibreed, run over both: day 2 repeats division 1's
    // round robin under the next day's event, numbered from 1.
    void writeEvent(int rounds, bool twoDays, bool elim = false, bool dayTwoRaces = true) {
        const int cls = twoDays ? 1 : 0;
        fixtures::addHostClub(MasterConn, u"123"_s, u"Rockets"_s);
        const std::array<bool, 4> offered{!twoDays, twoDays, false, false};
        fixtures::addEvent(MasterConn, Event, QDate::currentDate().addDays(10), offered);
        fixtures::setDivisionCounts(MasterConn, Event, 1, twoDays ? 0 : 2, twoDays ? 2 : 0);
        for (int division : {1, 2}) {
            fixtures::DivisionFormat f;
            f.classCode = cls;
            f.division = division;
            f.rrnum = division == 1 ? rounds - 1 : 0;
            f.elim = division == 2 && elim;
            fixtures::addDivision(MasterConn, Event, f);
        }
        double seed = 20;
        for (const char* team : {"Alpha", "Bravo", "Charlie", "Delta"})
            fixtures::addTeam(MasterConn, Event, QString::fromLatin1(team), cls, seed++, 1);
        for (const char* team : {"Echo", "Foxtrot", "Golf"})
            fixtures::addTeam(MasterConn, Event, QString::fromLatin1(team), cls, seed++, 2);
        if (!twoDays)
            return;
        fixtures::setOverBoth(MasterConn, Event, 1);
        fixtures::addEvent(MasterConn, NextDay, QDate::currentDate().addDays(11), offered);
        fixtures::setDivisionCounts(MasterConn, NextDay, 1, 0, 1);
        fixtures::DivisionFormat f;
        f.classCode = 1;
        fixtures::addDivision(MasterConn, NextDay, f);
        if (dayTwoRaces)
            writeDayTwoRaces({{u"Alpha"_s, u"Bravo"_s},
                              {u"Charlie"_s, u"Delta"_s},
                              {u"Alpha"_s, u"Charlie"_s},
                              {u"Bravo"_s, u"Delta"_s},
                              {u"Alpha"_s, u"Delta"_s},
                              {u"Bravo"_s, u"Charlie"_s}});
    }
    // Day 2's round robin of division 1, numbered from 1 in the order given.
    static void writeDayTwoRaces(const QList<std::pair<QString, QString>>& races) {
        int racenum = 1;
        for (const auto& [left, right] : races)
            MasterConn.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                               u"elimrnum) VALUES (?, ?, 1, 1, ?, ?, 0)"_s,
                               {NextDay, racenum++, raceName(left), raceName(right)});
    }

    // The sheets of every division, saved automatically; the path of the book holding Alpha's.
    QString createSheets(bool enhanced) {
        auto* create = new frmCreateSheets;
        if (!loadActive(create))
            return {};
        if (!chooseListItem(create->cboEventNum, Event))
            return {};
        (enhanced ? create->optSheetTypeE : create->optSheetTypeO)->click();
        create->chkAutoSave->click();
        script->answer(Answer::Ok).answer(Answer::Ok);
        create->cmdCreateSheets->click();
        const bool made =
            checkBoxes({QString(timesheets::msg::CreateNotice), QString(timesheets::msg::RunSucceeded)});
        deleteForm(create);
        script->clear();
        if (!made)
            return {};
        for (const QString& book : QDir(folder_->path()).entryList({u"*.xlsx"_s}, QDir::Files)) {
            const QString path = folder_->filePath(book);
            if (XlsxFile(path).sheetNames().contains(u"Alpha"_s))
                return path;
        }
        return {};
    }

    // The host club renamed in the club form: its number, the new name, its owner picked again
    // from the captains list, Update.
    bool renameClub(const QString& clubnum, const QString& name) {
        auto* clubs = new frmClubs;
        if (!loadActive(clubs))
            return false;
        script->answerDialog(pickListRow(3, u"2"_s));
        clubs->cmdload->click();
        clubs->mskClubNum->setText(clubnum);
        clubs->txtclubName->clear();
        QTest::keyClicks(clubs->txtclubName, name);
        script->answer(Answer::Ok);
        QTest::mouseClick(clubs->cmdUpdate, Qt::LeftButton);
        const bool renamed = checkBoxes({QString(msg::recordforms::ClubNumberPrefix) + clubnum +
                                         QString(msg::recordforms::ClubUpdatedSuffix)});
        deleteForm(clubs);
        script->clear();
        return renamed;
    }

    // The event's schedule made again in the Racing Schedule window: Create, then Save.
    bool remakeScheduleInWindow() {
        auto* rs = new frmRS;
        if (!loadActive(rs) || !chooseListItem(rs->cboEventNum, Event))
            return false;
        QTest::mouseClick(rs->cmdCreateRS, Qt::LeftButton);
        script->answer(Answer::Ok);
        QTest::mouseClick(rs->cmdSave, Qt::LeftButton);
        const bool saved = checkBoxes({QString(msg::schedule::Saved)});
        deleteForm(rs);
        script->clear();
        return saved;
    }

    // The book's hidden race identities as the previous version wrote them: without the
    // opponent's number.
    static void writePreviousIdentities(const QString& path) {
        const XlsxFile file(path);
        for (const QString& sheet : file.sheetNames()) {
            QList<TypedValue> previous;
            for (int k = 0; k < 7; ++k) {
                const QString address = workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn);
                QStringList f = file.cell(sheet, address).value.split(u'|');
                if (f.front() != u"HSRACE3" || f.size() < 11)
                    continue;
                f[0] = u"HSRACE2"_s;
                f.removeAt(8);
                previous << TypedValue{address, f.join(u'|')};
            }
            if (!previous.isEmpty())
                typeIntoBook(path, sheet, previous);
        }
    }

    // The book's hidden race identities as the first version wrote them: the race fields alone,
    // a round-robin meeting's opponent last.
    static void writeFirstIdentities(const QString& path) {
        const XlsxFile file(path);
        for (const QString& sheet : file.sheetNames()) {
            QList<TypedValue> first;
            for (int k = 0; k < 7; ++k) {
                const QString address = workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn);
                const auto id = timesheets::RaceIdentity::fromText(file.cell(sheet, address).value);
                if (!id)
                    continue;
                QStringList f{u"HSRACE1"_s, id->day, QString::number(id->classCode),
                              QString::number(id->division)};
                if (id->bracketRow > 0)
                    f << u"E"_s << QString::number(id->bracketRow);
                else
                    f << u"R"_s << (id->leftLane ? u"L"_s : u"R"_s) << QString::number(id->meeting)
                      << id->opponent;
                first << TypedValue{address, f.join(u'|')};
            }
            if (!first.isEmpty())
                typeIntoBook(path, sheet, first);
        }
    }

    // A division's number of rounds (1 to 4) chosen in Divisions Setup, then Save.
    bool setRounds(const QString& division, int rounds) {
        auto* form = new frmDivisions;
        if (!loadActive(form) || !chooseListItem(form->cboEventNum, Event))
            return false;
        int item = -1;
        for (int i = 0; i < form->cboPopDiv->ListCount(); ++i)
            if (form->cboPopDiv->List(i) == division)
                item = i;
        if (item < 0) {
            QTest::qFail(qPrintable(u"no division "_s + division), __FILE__, __LINE__);
            return false;
        }
        form->cboPopDiv->setListIndex(item);
        form->optRR[std::size_t(rounds - 1)]->click();
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        const bool saved = checkBoxes({QString(msg::divisions::Saved)});
        deleteForm(form);
        script->clear();
        return saved;
    }

    // The sheet copied inside the book under another name, its cells (the hidden ones too) as
    // they are, as a spreadsheet's Move/Copy makes it (a LibreOffice save afterwards writes the
    // book as that program writes it).
    static void copySheetInBook(const QString& path, const QString& from, const QString& to) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
        QVERIFY(z);
        std::vector<std::string> kept; // the buffers libzip writes from when it closes
        const auto read = [&](const std::string& name) {
            zip_stat_t st;
            std::string data;
            if (zip_stat(z, name.c_str(), 0, &st) != 0)
                return data;
            data.resize(st.size);
            zip_file_t* f = zip_fopen(z, name.c_str(), 0);
            if (f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
                zip_fclose(f);
            return data;
        };
        const auto write = [&](const std::string& name, std::string data) {
            kept.push_back(std::move(data));
            zip_source_t* src = zip_source_buffer(z, kept.back().data(), kept.back().size(), 0);
            return src && zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) >= 0;
        };
        const auto xml = [](pugi::xml_document& doc) {
            std::ostringstream out;
            doc.save(out, "", pugi::format_raw);
            return out.str();
        };
        kept.reserve(8);
        pugi::xml_document workbookXml, rels, types;
        QVERIFY(workbookXml.load_string(read("xl/workbook.xml").c_str()));
        QVERIFY(rels.load_string(read("xl/_rels/workbook.xml.rels").c_str()));
        QVERIFY(types.load_string(read("[Content_Types].xml").c_str()));
        pugi::xml_node sheets = workbookXml.child("workbook").child("sheets");
        pugi::xml_node original;
        int lastId = 0;
        for (pugi::xml_node sheet : sheets.children("sheet")) {
            lastId = std::max(lastId, sheet.attribute("sheetId").as_int());
            if (QString::fromUtf8(sheet.attribute("name").value()) == from)
                original = sheet;
        }
        QVERIFY(original);
        std::string target;
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (std::string(r.attribute("Id").value()) == original.attribute("r:id").value())
                target = r.attribute("Target").value();
        QVERIFY(!target.empty());
        pugi::xml_node copy = sheets.insert_copy_after(original, original);
        copy.attribute("name").set_value(to.toUtf8().constData());
        copy.attribute("sheetId").set_value(lastId + 1);
        copy.attribute("r:id").set_value("rIdCopied");
        pugi::xml_node rel = rels.child("Relationships").append_child("Relationship");
        rel.append_attribute("Id") = "rIdCopied";
        rel.append_attribute("Type") =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
        rel.append_attribute("Target") = "worksheets/copied.xml";
        pugi::xml_node type = types.child("Types").append_child("Override");
        type.append_attribute("PartName") = "/xl/worksheets/copied.xml";
        type.append_attribute("ContentType") =
            "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
        const std::string part = (target.front() == '/' ? target.substr(1) : "xl/" + target);
        const std::string sheetXml = read(part);
        QVERIFY(!sheetXml.empty());
        const std::string sheetRels =
            read(part.substr(0, part.rfind('/')) + "/_rels" + part.substr(part.rfind('/')) + ".rels");
        QVERIFY(write("xl/worksheets/copied.xml", sheetXml));
        if (!sheetRels.empty())
            QVERIFY(write("xl/worksheets/_rels/copied.xml.rels", sheetRels));
        QVERIFY(write("xl/workbook.xml", xml(workbookXml)));
        QVERIFY(write("xl/_rels/workbook.xml.rels", xml(rels)));
        QVERIFY(write("[Content_Types].xml", xml(types)));
        QVERIFY(zip_close(z) == 0);
    }

    // Update of the named teams of the division through the window: the others unticked with
    // Ctrl and a click; the boxes it shows.
    QStringList updateTeams(const QString& path, const QString& division, const QStringList& teams,
                            int boxes) {
        auto* form = new frmUpdateTS;
        script->clear();
        if (!loadActive(form) || !fillUpdateForm(form, Event, division, path))
            return {u"the window could not be filled"_s};
        for (int i = 0; i < form->lstTeams->count(); ++i) {
            QListWidgetItem* item = form->lstTeams->item(i);
            if (item->isSelected() != teams.contains(item->text()))
                QTest::mouseClick(form->lstTeams->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  form->lstTeams->visualItemRect(item).center());
        }
        QStringList chosen;
        for (const QListWidgetItem* item : form->lstTeams->selectedItems())
            chosen << item->text();
        chosen.sort();
        QStringList wanted = teams;
        wanted.sort();
        if (chosen != wanted)
            return {u"chosen: "_s + chosen.join(u", "_s)};
        for (int i = 0; i < boxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        deleteForm(form);
        return script->messages();
    }

    // Types results into the blocks of the sheet whose race wants: dogs, two heat times, a win
    // and a loss (and a clean mark on the enhanced sheet).
    QList<TypedBlock> typeResults(const QString& path, const QString& sheet, bool enhanced,
                                  const std::function<bool(const TypedBlock&)>& wants) {
        const XlsxFile file(path);
        const int winCol = enhanced ? 10 : 11; // J or K
        const std::vector<official::ListedRace> listed = listedRaces(sheet);
        QList<TypedBlock> typed;
        QList<TypedValue> values;
        for (int k = 0; k < 7; ++k) {
            const int r = raceRow(k);
            TypedBlock b{sheet, file.cell(sheet, u"C%1"_s.arg(r)).value,
                         file.cell(sheet, u"F%1"_s.arg(r)).value};
            b.block = k;
            if (b.race.isEmpty())
                continue;
            if (k < int(listed.size()))
                b.identity = listed[std::size_t(k)].identity.text();
            for (int j = 0; j < k; ++j)
                if (file.cell(sheet, u"F%1"_s.arg(raceRow(j))).value == b.opponent)
                    ++b.inPair;
            if (!wants(b))
                continue;
            b.time = 30 + (typedSoFar_++) / 100.0;
            typed << b;
            values << TypedValue{u"H%1"_s.arg(r), 1346.0} << TypedValue{u"I%1"_s.arg(r), b.time}
                   << TypedValue{u"I%1"_s.arg(r + 1), b.time + 1}
                   << TypedValue{workbook::cellAddress(r, winCol), u"W"_s}
                   << TypedValue{workbook::cellAddress(r + 1, winCol), u"L"_s};
            if (enhanced)
                values << TypedValue{u"L%1"_s.arg(r), u"C"_s};
        }
        typeIntoBook(path, sheet, values);
        return typed;
    }

    // Update of every team of the division through the window; the boxes it shows.
    QStringList update(const QString& path, const QString& division, int boxes) {
        auto* form = new frmUpdateTS;
        script->clear();
        if (!loadActive(form) || !fillUpdateForm(form, Event, division, path))
            return {u"the window could not be filled"_s};
        for (int i = 0; i < boxes; ++i)
            script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        deleteForm(form);
        return script->messages();
    }

    // Updates every team of each division through the window, the first run showing during and
    // then the success box or one line per sheet left alone; then reads the book back as a host's
    // LibreOffice shows it and as it shows it recalculated: every formula cell alike in both; a
    // sheet left alone byte for byte what it was; every other sheet listing its team's races as
    // the schedule has them now, each with its identity, and every typed block standing under the
    // race it was typed for.
    // after: the boxes that follow the closing one, or stand for it where no sheet was left alone
    // (sheets whose races need a second page);
    // notRead: the lines naming copied sheets with typed results, after those of sheets left alone.
    // The division item of the team whose sheet this is ("Regular 2").
    static QString divisionOf(const QString& sheet) {
        db::Recordset rs = MasterConn.query(
            u"SELECT class, divisionnum FROM Teams WHERE eventnum = ? AND teamalias = ?"_s, {Event, sheet});
        return rs.eof() ? QString() : official::classWord(rs.value(0).toInt()) + u' ' + rs.text(1);
    }

    void updateAndCheck(const QString& path, const QStringList& divisions, const QList<TypedBlock>& typed,
                        const QMap<QString, QString>& leftAlone, const QStringList& during,
                        const QStringList& sheets, const QStringList& after = {},
                        const QStringList& notRead = {}) {
        QMap<QString, QByteArray> bytesBefore;
        for (const QString& sheet : XlsxFile(path).sheetNames())
            bytesBefore[sheet] = sheetBytes(path, sheet);
        // Success is told only where no sheet is named, in any box; a sheet left alone is named by
        // the run over its own division.
        const auto endingOf = [&](const QString& division) {
            QStringList lines;
            for (auto it = leftAlone.cbegin(); it != leftAlone.cend(); ++it)
                if (divisionOf(it.key()) == division)
                    lines << QString(omsg::LeftAlone).arg(u'"' + it.key() + u'"', it.value());
            QStringList ending;
            if (lines.isEmpty() && notRead.isEmpty() && after.isEmpty())
                ending << QString(omsg::UpdatedSuccessfully);
            if (!lines.isEmpty() || !notRead.isEmpty())
                ending = QStringList{(lines + notRead).join(u'\n')};
            return ending + after;
        };
        for (const QString& division : divisions) {
            const QStringList expected =
                (division == divisions.front() ? during : QStringList{}) + endingOf(division);
            const QStringList boxes = update(path, division, int(expected.size()));
            QCOMPARE(boxes.join(u"\n|"_s), expected.join(u"\n|"_s));
        }
        const QStringList ending = endingOf(divisions.back());
        // A second update right after the first changes no sheet (a run that told of a team
        // without a sheet tells it otherwise once the team stands on the others as an opponent).
        if (during.isEmpty()) {
            QMap<QString, QByteArray> bytesUpdated;
            for (const QString& sheet : XlsxFile(path).sheetNames())
                bytesUpdated[sheet] = sheetBytes(path, sheet);
            QCOMPARE(update(path, divisions.back(), int(ending.size())).join(u"\n|"_s),
                     ending.join(u"\n|"_s));
            for (const QString& sheet : XlsxFile(path).sheetNames())
                QVERIFY2(sheetBytes(path, sheet) == bytesUpdated[sheet], qPrintable(sheet + u" changed"_s));
        }

        const LibreOfficeViews views = libreOfficeViews(path);
        const SheetRows& shown = views.asStored;
        const XlsxFile file(path);
        for (const QString& sheet : file.sheetNames()) {
            const QStringList differ = formulaCellsShownDifferently(file, sheet, views);
            QVERIFY2(differ.isEmpty(), qPrintable(sheet + u": "_s + differ.join(u"; "_s)));
        }
        const auto at = [&](const QString& sheet, int row, int col) {
            return shownAt(shown, sheet, workbook::cellAddress(row, col));
        };
        const auto identityAt = [&](const QString& sheet, int k) {
            return file.cell(sheet, workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn)).value;
        };
        for (const QString& sheet : sheets) {
            if (leftAlone.contains(sheet)) {
                QCOMPARE(sheetBytes(path, sheet), bytesBefore[sheet]);
                continue;
            }
            // The sheet lists the team's races as the schedule has them now, every heat row, and
            // a name the host wrote over a placeholder stays above its race.
            const std::vector<official::ListedRace> races = listedRaces(sheet);
            QVERIFY(!races.empty());
            for (int k = 0; k < int(races.size()) && k < 7; ++k) {
                const official::ListedRace& race = races[std::size_t(k)];
                QString opponent = race.opponent;
                for (const TypedBlock& b : typed)
                    if (b.sheet == sheet && !b.hostOpponent.isEmpty() &&
                        sameRace(b.identity, race.identity.text()) && official::isPlaceholder(race.opponent))
                        opponent = b.hostOpponent;
                // What the block was written with, and the name the sheet was first written
                // under where its team has another now.
                std::optional<timesheets::RaceIdentity> written =
                    timesheets::RaceIdentity::fromText(identityAt(sheet, k));
                QVERIFY2(written, qPrintable(sheet + u": "_s + identityAt(sheet, k)));
                QCOMPARE(written->writtenAs, firstNames_.value(sheet));
                written->writtenAs.clear();
                QCOMPARE(written->text(), race.identity.text());
                for (int h = 0; h < 5; ++h) {
                    QCOMPARE(at(sheet, raceRow(k) + h, 3), race.race);
                    QCOMPARE(at(sheet, raceRow(k) + h, 6), opponent);
                }
            }
            // Each typed block stands under its race: the same day, division, meeting or bracket
            // row, and against the same team where a team was named.
            for (const TypedBlock& b : typed) {
                if (b.sheet != sheet)
                    continue;
                int found = -1;
                for (int k = 0; k < 7; ++k)
                    if (at(sheet, raceRow(k), 9) == QString::number(b.time, 'f', 3))
                        found = k;
                QVERIFY2(found >= 0,
                         qPrintable(sheet + u": the results of race "_s + b.race + u" are gone"_s));
                QVERIFY2(sameRace(identityAt(sheet, found), b.identity),
                         qPrintable(sheet + u": the results of race "_s + b.race + u" stand under "_s +
                                    identityAt(sheet, found)));
                if (!official::isPlaceholder(b.opponent) && b.hostOpponent.isEmpty())
                    QCOMPARE(at(sheet, raceRow(found), 6), b.opponent);
                QCOMPARE(at(sheet, raceRow(found) + 1, 9), QString::number(b.time + 1, 'f', 3));
                QCOMPARE(at(sheet, raceRow(found), 8), u"1346"_s);
            }
        }
    }

    // The races a typed block's two readings name on its sheet now: its pairing's race in its lane
    // and meeting, and its pairing's race at its place in running order. Empty where none is.
    static std::pair<QString, QString> readingsNow(const TypedBlock& b) {
        const std::optional<timesheets::RaceIdentity> id = timesheets::RaceIdentity::fromText(b.identity);
        QString byLane, byOrder;
        int k = 0;
        for (const official::ListedRace& r : listedRaces(b.sheet)) {
            if (!id || !r.identity.samePairing(*id))
                continue;
            if (r.identity.leftLane == id->leftLane && r.identity.meeting == id->meeting)
                byLane = r.race;
            if (k++ == b.inPair)
                byOrder = r.race;
        }
        return {byLane, byOrder};
    }
    // The reason a sheet is left alone where a typed block's lane names one race now and its order
    // another.
    static QString lanesCannotTell(const TypedBlock& b) {
        const auto [byLane, byOrder] = readingsNow(b);
        return QString(omsg::LanesCannotTell).arg(b.race, b.opponent, byLane, byOrder);
    }

    // Whether two hidden cells name the same race (its number shown changes with every
    // renumbering): after a seed correction, the same pairing.
    bool sameRace(const QString& written, const QString& typed) const {
        const auto a = timesheets::RaceIdentity::fromText(written),
                   b = timesheets::RaceIdentity::fromText(typed);
        return a && b && (lanesCorrected_ ? a->samePairing(*b) : a->sameRace(*b)) &&
               a->namesTeam(b->teamNum, b->team);
    }

    // A row per change on official sheets, then per change on enhanced ones.
    static void changeRows(std::initializer_list<const char*> official,
                           std::initializer_list<const char*> enhanced) {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QString>("change");
        for (const bool isEnhanced : {false, true})
            for (const char* change : isEnhanced ? enhanced : official)
                QTest::newRow(qPrintable((isEnhanced ? u"enhanced, "_s : u"official, "_s) +
                                         QString::fromLatin1(change)))
                    << isEnhanced << QString::fromLatin1(change);
    }
    // LibreOffice reads the books back; without it the round trips cannot run.
    static bool noLibreOffice() { return QStandardPaths::findExecutable(u"soffice"_s).isEmpty(); }

    int typedSoFar_ = 0;
    bool lanesCorrected_ = false; // seeds corrected: every pairing may run in the other lanes
    // The race name each sheet was first written under, where its team is called otherwise now.
    QMap<QString, QString> firstNames_;
    // The typed and re-saved book of each kind of event, and what was typed into it.
    QMap<QString, std::pair<QByteArray, QList<TypedBlock>>> resaved_;

private slots:
    void init() {
        openSession();
        folder_ = std::make_unique<QTemporaryDir>();
        MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s, {folder_->path()});
        typedSoFar_ = 0;
        lanesCorrected_ = false;
        firstNames_.clear();
    }
    void cleanup() {
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    void scheduleChanges_data() {
        changeRows({"renumber after a move", "two races trade places", "re-made with a moved and a late team",
                    "double round robin", "race deleted", "row inserted", "two-day renumber",
                    "seeds corrected", "two blocks' identities swapped",
                    "a block copied from another team's sheet", "hidden cells the program did not write",
                    "a block pasted without its hidden column", "club renamed",
                    "club renamed, identities of the previous version",
                    "double round robin, seeds corrected"},
                   {"renumber after a move", "two races trade places", "re-made with a moved and a late team",
                    "seeds corrected", "club renamed, identities of the previous version"});
    }
    void scheduleChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool doubleRR = change.startsWith(u"double round robin");
        const bool twoDays = change == u"two-day renumber";
        const bool previousIdentities = change.endsWith(u"identities of the previous version");
        writeEvent(doubleRR ? 2 : 1, twoDays);
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QString division = twoDays ? u"Multibreed 1"_s : u"Regular 1"_s;

        // Results typed: every race of Alpha; Bravo's but against Delta; none on Charlie's.
        // In the double round robin only Alpha's, and the races moved later are not among them.
        Ring before;
        QList<int> moving; // rows moved to the end, from the top
        for (int r = 0; r < before.one.Rows() && moving.size() < 3; ++r) {
            const schedule::Race race = schedule::raceAt(before.one, r);
            if (!doubleRR || (race[2] != raceName(u"Alpha"_s) && race[3] != raceName(u"Alpha"_s)))
                moving << r;
        }
        QStringList movedNumbers;
        for (int r : moving)
            movedNumbers << schedule::raceAt(before.one, r)[0];
        // The same event gives the same book: one typed and re-saved book serves every change.
        const QString key =
            QStringLiteral("%1 %2 %3 %4").arg(enhanced).arg(doubleRR).arg(twoDays).arg(previousIdentities);
        QList<TypedBlock> typed;
        if (!resaved_.contains(key)) {
            typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
                return !doubleRR || !movedNumbers.contains(b.race);
            });
            if (!doubleRR)
                typed += typeResults(path, u"Bravo"_s, enhanced,
                                     [](const TypedBlock& b) { return b.opponent != raceName(u"Delta"_s); });
            if (previousIdentities)
                writePreviousIdentities(path);
            libreOfficeResave(path);
            QFile book(path);
            QVERIFY(book.open(QIODevice::ReadOnly));
            resaved_[key] = {book.readAll(), typed};
        } else {
            typed = resaved_[key].second;
            QFile book(path);
            QVERIFY(book.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(book.write(resaved_[key].first) == resaved_[key].first.size());
        }
        QVERIFY(!typed.isEmpty());

        // The change, as the host makes it.
        QMap<QString, QString> leftAlone; // sheet -> the reason it is named with
        QStringList during;               // boxes shown while the run goes
        if (change == u"two blocks' identities swapped") {
            // The hidden cells of Alpha's first two blocks exchanged (a paste of the hidden column),
            // each block still showing its own race; then races move and are renumbered.
            const XlsxFile file(path);
            const auto hidden = [&](int k) {
                return file
                    .cell(u"Alpha"_s, workbook::cellAddress(raceRow(k), timesheets::RaceIdentityColumn))
                    .value;
            };
            typeIntoBook(path, u"Alpha"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn), hidden(1)},
                          {workbook::cellAddress(raceRow(1), timesheets::RaceIdentityColumn), hidden(0)}});
        }
        if (change == u"hidden cells the program did not write") {
            // What a host or another program may leave in the hidden cells of typed blocks: a
            // note, an identity of a later version, a text longer than any identity; and a note
            // beside a block without results. They count as no identity: the blocks are placed by
            // their numbers and opponents, and races move and are renumbered.
            typeIntoBook(path, u"Alpha"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn),
                           u"checked by the judge"_s},
                          {workbook::cellAddress(raceRow(1), timesheets::RaceIdentityColumn),
                           u"HSRACE9|9101|0|1|R|L|1|Rockets ~ Bravo"_s},
                          {workbook::cellAddress(raceRow(2), timesheets::RaceIdentityColumn),
                           u"HSRACE2|"_s + QString(100000, u'x')}});
            typeIntoBook(path, u"Charlie"_s,
                         {{workbook::cellAddress(raceRow(0), timesheets::RaceIdentityColumn), u"spare"_s}});
        }
        if (change == u"renumber after a move" || change == u"double round robin" ||
            change == u"row inserted" || change == u"two blocks' identities swapped" ||
            change == u"hidden cells the program did not write") {
            Ring ring;
            for (int k = int(moving.size()) - 1; k >= 0; --k)
                ring.moveToEnd(moving[k]);
            QVERIFY(ring.save());
        } else if (change == u"two races trade places") {
            // Alpha's first race moved down past its second, then Renumber: each keeps its
            // opponent and takes the other's place in the running order.
            Ring ring;
            const auto alphas = [](const schedule::Race& r) {
                return r[2] == raceName(u"Alpha"_s) || r[3] == raceName(u"Alpha"_s);
            };
            const int first = ring.rowOf(alphas);
            const int second = ring.rowOf(alphas, first + 1);
            QVERIFY(first >= 0 && second > first);
            ring.moveDown(first, second - first);
            QVERIFY(ring.save());
        } else if (change == u"re-made with a moved and a late team") {
            MasterConn.execute(
                u"UPDATE Teams SET divisionnum = 2 WHERE eventnum = ? AND teamname = 'Delta'"_s, {Event});
            fixtures::addTeam(MasterConn, Event, u"Hotel"_s, 0, 30, 1);
            QVERIFY(makeSchedule());
            for (const TypedBlock& b : typed)
                if (b.sheet == u"Alpha" && b.opponent == raceName(u"Delta"_s) &&
                    !leftAlone.contains(u"Alpha"_s))
                    leftAlone[u"Alpha"_s] = QString(omsg::RaceGone).arg(b.race, b.opponent);
            during << QString(omsg::NoSheetForTeam).arg(u"Hotel"_s);
        } else if (twoDays) {
            // Day 2's first race moved to its end and day 2 renumbered: the day-1 book lists day
            // 2's races after day 1's, and their results follow them.
            Ring day2(NextDay);
            day2.moveToEnd(0);
            QVERIFY(day2.save());
        } else if (change == u"seeds corrected") {
            // Alpha's and Bravo's seed times were swapped by mistake; corrected, the schedule is made
            // again: every race of the two has another number, and their race runs in the other
            // lanes.
            MasterConn.execute(u"UPDATE Teams SET seedtime = CASE teamname WHEN 'Alpha' THEN 21 ELSE 20 END "
                               u"WHERE eventnum = ? AND teamname IN ('Alpha', 'Bravo')"_s,
                               {Event});
            QVERIFY(makeSchedule());
            lanesCorrected_ = true;
        } else if (change == u"double round robin, seeds corrected") {
            // Alpha's and Bravo's seed times corrected and the schedule made again: the two
            // meetings keep their numbers and run in the other lanes, as they would had the host
            // traded the two races, so Alpha's sheet is left alone, naming its first meeting.
            MasterConn.execute(u"UPDATE Teams SET seedtime = CASE teamname WHEN 'Alpha' THEN 21 ELSE 20 END "
                               u"WHERE eventnum = ? AND teamname IN ('Alpha', 'Bravo')"_s,
                               {Event});
            QVERIFY(makeSchedule());
            const auto first = std::find_if(typed.begin(), typed.end(), [](const TypedBlock& b) {
                return b.opponent == raceName(u"Bravo"_s);
            });
            QVERIFY(first != typed.end());
            leftAlone[u"Alpha"_s] = lanesCannotTell(*first);
        } else if (change.startsWith(u"club renamed")) {
            // The host club, whose teams these are, renamed in the club form and the schedule made
            // again in its window: every race stands under the new name; each typed block follows
            // its race, whose opponent now shows that name.
            QVERIFY(renameClub(u"123"_s, u"Comets"_s));
            QVERIFY(remakeScheduleInWindow());
            for (TypedBlock& b : typed)
                b.opponent.replace(u"Rockets ~ "_s, u"Comets ~ "_s);
            for (const QString& sheet : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s})
                firstNames_[sheet] = raceName(sheet);
        } else if (change == u"a block copied from another team's sheet" ||
                   change == u"a block pasted without its hidden column") {
            // Bravo's typed block against Charlie pasted over Alpha's (its values and its hidden
            // cell, or only the visible columns A to M as a spreadsheet's paste copies them):
            // Alpha's sheet is left alone, naming the block and the sheet it came from.
            const bool visibleOnly = change == u"a block pasted without its hidden column";
            const auto against = [&](const QString& sheet) {
                return std::find_if(typed.begin(), typed.end(), [&](const TypedBlock& b) {
                    return b.sheet == sheet && b.opponent == raceName(u"Charlie"_s);
                });
            };
            const auto from = against(u"Bravo"_s), to = against(u"Alpha"_s);
            QVERIFY(from != typed.end() && to != typed.end());
            const XlsxFile file(path);
            QList<TypedValue> pasted;
            for (int h = 0; h < 5; ++h)
                for (int col = visibleOnly ? 1 : 3;
                     col <= (visibleOnly ? 13 : timesheets::RaceIdentityColumn); ++col) {
                    const XlsxFile::Cell cell =
                        file.cell(u"Bravo"_s, workbook::cellAddress(raceRow(from->block) + h, col));
                    if (!cell.exists || !cell.formula.isEmpty() || cell.value.isEmpty())
                        continue;
                    const bool number = cell.type.isEmpty() || cell.type == u"n";
                    pasted << TypedValue{workbook::cellAddress(raceRow(to->block) + h, col),
                                         number ? QVariant(cell.value.toDouble()) : QVariant(cell.value)};
                }
            typeIntoBook(path, u"Alpha"_s, pasted);
            libreOfficeResave(path); // the host's program saves the paste, its formulas calculated
            leftAlone[u"Alpha"_s] = QString(omsg::TypedOnOtherSheet)
                                        .arg(from->race, raceName(u"Charlie"_s), raceName(u"Bravo"_s));
            typed.erase(to);
        } else if (change == u"race deleted") {
            Ring ring;
            const int row = ring.rowOf([](const schedule::Race& r) {
                return QSet<QString>{r[2], r[3]} == QSet<QString>{raceName(u"Alpha"_s), raceName(u"Bravo"_s)};
            });
            QVERIFY(row >= 0);
            const QString gone = schedule::raceAt(ring.one, row)[0];
            ring.one.RemoveItem(row);
            QVERIFY(ring.save());
            // Alpha's and Bravo's results of that race cannot be placed: each sheet names it.
            for (const TypedBlock& b : typed)
                if (b.race == gone)
                    leftAlone[b.sheet] = QString(omsg::RaceGone).arg(b.race, b.opponent);
        }
        if (change == u"row inserted") {
            // Charlie's sheet holds no results; the host inserted a row above its third block.
            insertRowIntoBook(path, u"Charlie"_s, raceRow(2));
            leftAlone[u"Charlie"_s] = QString(omsg::RowsMoved);
        }

        updateAndCheck(path, {division}, typed, leftAlone, during, {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s});
    }

    // The race identity each block carries: results typed against a placeholder, a double round
    // robin's meetings, a second day made after the sheets, and a book made before identities.
    void identityChanges_data() {
        changeRows({"day 2 made after the sheets", "bracket renumbered", "winner written on the sheet",
                    "winner filled in the schedule", "winner filled in the schedule, then taken back",
                    "double round robin trade", "race deleted and another made",
                    "older book, renumber after a move", "older book, winner written on the sheet",
                    "first identities, renumber after a move",
                    "first identities, winner written on the sheet"},
                   {"day 2 made after the sheets", "bracket renumbered", "double round robin trade"});
    }
    void identityChanges() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool firstIdentities = change.startsWith(u"first identities");
        const bool olderBook = change.startsWith(u"older book") || firstIdentities;
        const bool twoDays = change == u"day 2 made after the sheets";
        const bool doubleRR = change == u"double round robin trade";
        const bool bracket = change.contains(u"bracket") || change.contains(u"winner");
        writeEvent(doubleRR || olderBook ? 2 : 1, twoDays, bracket || olderBook, false);
        QVERIFY(makeSchedule());
        QString path;
        if (olderBook) {
            // Made by the program from this event before race blocks carried their identity, or
            // when they carried its first version (the race without the sheet's team, number and
            // opponent).
            path = folder_->filePath(u"9101 - made before.xlsx"_s);
            QVERIFY(QFile::copy(QStringLiteral(HEATSMITH_SOURCE_DIR) +
                                    (firstIdentities
                                         ? u"/tests/official/data/book-with-first-race-identities.xlsx"_s
                                         : u"/tests/official/data/book-without-race-identities.xlsx"_s),
                                path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        } else {
            path = createSheets(enhanced);
        }
        QVERIFY(!path.isEmpty());
        const QStringList divisions = olderBook ? QStringList{u"Regular 1"_s, u"Regular 2"_s}
                                      : twoDays ? QStringList{u"Multibreed 1"_s}
                                      : bracket ? QStringList{u"Regular 2"_s}
                                                : QStringList{u"Regular 1"_s};

        // Echo (seed 1 of division 2) meets the winner of Foxtrot and Golf's race in the bracket.
        const QString typedTeam = bracket && !olderBook ? u"Echo"_s : u"Alpha"_s;
        // Over two days only the race against Charlie: its number comes again on day 2.
        QList<TypedBlock> typed = typeResults(path, typedTeam, enhanced, [&](const TypedBlock& b) {
            return doubleRR  ? b.opponent == raceName(u"Bravo"_s)
                   : twoDays ? b.opponent == raceName(u"Charlie"_s)
                             : true;
        });
        if (olderBook)
            typed += typeResults(path, u"Echo"_s, enhanced, [](const TypedBlock&) { return true; });
        QVERIFY(!typed.isEmpty());
        const auto againstPlaceholder = [&](TypedBlock& b) {
            return b.sheet == u"Echo" && official::isPlaceholder(b.opponent);
        };
        if (change.endsWith(u"winner written on the sheet"))
            for (TypedBlock& b : typed)
                if (againstPlaceholder(b)) {
                    b.hostOpponent = raceName(u"Golf"_s);
                    typeIntoBook(path, b.sheet, {{u"F%1"_s.arg(raceRow(b.block)), b.hostOpponent}});
                }
        QVERIFY(!bracket || std::any_of(typed.begin(), typed.end(), againstPlaceholder));
        libreOfficeResave(path);

        QMap<QString, QString> leftAlone;
        if (twoDays) {
            // Day 1's first race moved to its end and renumbered; that evening day 2 is made with
            // Alpha against Charlie in the race whose number Alpha's typed day-1 race against
            // Charlie had.
            const auto charlie = std::find_if(typed.begin(), typed.end(), [](const TypedBlock& b) {
                return b.opponent == raceName(u"Charlie"_s);
            });
            QVERIFY(charlie != typed.end());
            Ring ring;
            ring.moveToEnd(0);
            QVERIFY(ring.save());
            QList<std::pair<QString, QString>> day2{{u"Alpha"_s, u"Bravo"_s},
                                                    {u"Charlie"_s, u"Delta"_s},
                                                    {u"Bravo"_s, u"Delta"_s},
                                                    {u"Bravo"_s, u"Charlie"_s},
                                                    {u"Alpha"_s, u"Delta"_s}};
            const int at = charlie->race.toInt() - 1;
            QVERIFY(at >= 0 && at <= day2.size());
            day2.insert(at, {u"Alpha"_s, u"Charlie"_s});
            writeDayTwoRaces(day2);
        } else if (doubleRR) {
            // Alpha's second meeting with Bravo, lanes the other way round, moved above its first.
            Ring ring;
            const auto withBravo = [](const schedule::Race& r) {
                return QSet<QString>{r[2], r[3]} == QSet<QString>{raceName(u"Alpha"_s), raceName(u"Bravo"_s)};
            };
            const int first = ring.rowOf(withBravo);
            const int second = ring.rowOf(withBravo, first + 1);
            QVERIFY(first >= 0 && second > first);
            ring.moveDown(second, first - second);
            QVERIFY(ring.save());
            // The second meeting moved above the first shows the same lanes as a seeding corrected
            // with the numbers kept: which typed result is which race cannot be told.
            leftAlone[u"Alpha"_s] = lanesCannotTell(typed.front());
        } else if (change == u"race deleted and another made") {
            // The race of Alpha (left) and Bravo deleted, and one of Bravo (left) and Alpha added.
            Ring ring;
            const int row = ring.rowOf([](const schedule::Race& r) {
                return r[2] == raceName(u"Alpha"_s) && r[3] == raceName(u"Bravo"_s);
            });
            QVERIFY(row >= 0);
            schedule::Race made = schedule::raceAt(ring.one, row);
            const QString gone = made[0];
            std::swap(made[2], made[3]);
            ring.one.RemoveItem(row);
            schedule::appendRace(ring.one, made);
            QVERIFY(ring.save());
            // The two meet once that day still: the typed results are that meeting's, whichever
            // lanes it runs in now.
            lanesCorrected_ = true;
            QVERIFY(
                std::any_of(typed.begin(), typed.end(), [&](const TypedBlock& b) { return b.race == gone; }));
        } else if (!change.endsWith(u", winner written on the sheet")) {
            // The ring's first race that none of the typed teams runs moved to the end and
            // Renumber: every later race and every winner reference takes a new number.
            Ring ring;
            const int row = ring.rowOf([&](const schedule::Race& r) {
                for (const QString& team : {u"Alpha"_s, u"Echo"_s})
                    if (r[2] == raceName(team) || r[3] == raceName(team))
                        return false;
                return true;
            });
            QVERIFY(row >= 0);
            ring.moveToEnd(row);
            if (change.startsWith(u"winner filled in the schedule"))
                for (int r = 0; r < ring.one.Rows(); ++r) {
                    schedule::Race race = schedule::raceAt(ring.one, r);
                    if (race[2] == raceName(u"Echo"_s) && race[3].startsWith(u"Winner of Race"))
                        ring.one.setTextMatrix(r, 3, raceName(u"Golf"_s));
                }
            QVERIFY(ring.save());
        }
        // A bracket race on a sheet whose marks do not hold its opponent: renumbered, it cannot be
        // told from one reseeded; a name written over its placeholder, from one the program wrote
        // before the bracket changed.
        if (const auto placeholder = std::find_if(typed.begin(), typed.end(), againstPlaceholder);
            placeholder != typed.end() && olderBook) {
            if (change.endsWith(u"winner written on the sheet"))
                leftAlone[u"Echo"_s] =
                    QString(omsg::HandOrBracketChanged)
                        .arg(placeholder->race, placeholder->hostOpponent, placeholder->opponent);
            else if (!firstIdentities)
                leftAlone[u"Echo"_s] =
                    QString(omsg::BracketNotMarked).arg(placeholder->race, placeholder->opponent);
        }
        const QStringList sheets = olderBook ? QStringList{u"Alpha"_s, u"Echo"_s} : QStringList{typedTeam};
        updateAndCheck(path, divisions, typed, leftAlone, {}, sheets);
        if (change.endsWith(u"then taken back")) {
            // The winner was filled in by mistake: the schedule shows the placeholder again, and so
            // must the sheet, which shows the name only because the update wrote it.
            Ring ring;
            int corrected = 0;
            for (int r = 0; r < ring.one.Rows(); ++r) {
                const schedule::Race race = schedule::raceAt(ring.one, r);
                if (race[2] == raceName(u"Echo"_s) && race[3] == raceName(u"Golf"_s) &&
                    race[6].startsWith(u'w')) {
                    ring.one.setTextMatrix(r, 3, QString(schedule::WinnerText));
                    ++corrected;
                }
            }
            QCOMPARE(corrected, 1);
            QVERIFY(ring.save());
            // The sheet shows Golf, written against Golf: Golf no longer runs in that bracket race,
            // and its own sheet no longer lists it, so this one is left alone too.
            const auto placeholder = std::find_if(typed.begin(), typed.end(), againstPlaceholder);
            QVERIFY(placeholder != typed.end());
            const auto written = timesheets::RaceIdentity::fromText(placeholder->identity);
            QVERIFY(written);
            for (const official::ListedRace& r : listedRaces(u"Echo"_s))
                if (r.identity.bracketRow == written->bracketRow)
                    leftAlone[u"Echo"_s] =
                        QString(omsg::BracketReseeded).arg(r.race, raceName(u"Golf"_s), r.opponent);
            QVERIFY(leftAlone.contains(u"Echo"_s));
            updateAndCheck(path, divisions, typed, leftAlone, {}, sheets);
        }
    }

    // A double round robin made triple in Divisions Setup, two seeds corrected and the schedule
    // made again in its window: Alpha and Bravo keep races numbered as their two meetings were,
    // each in the other lanes, and meet a third time. Which typed result is which meeting cannot
    // be told (the lanes point one way, the numbers the other), so Alpha's sheet is left alone,
    // naming the first typed meeting; the others are updated and told to need a second page.
    void roundsChanged_data() {
        changeRows({"both meetings typed", "the first meeting typed", "the second meeting typed",
                    "first identities"},
                   {"both meetings typed", "the first meeting typed"});
    }
    void roundsChanged() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(2, false);
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        int meeting = 0;
        const QList<TypedBlock> typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
            if (b.opponent != raceName(u"Bravo"_s))
                return false;
            ++meeting;
            return change == u"the first meeting typed"    ? meeting == 1
                   : change == u"the second meeting typed" ? meeting == 2
                                                           : true;
        });
        QCOMPARE(meeting, 2);
        QVERIFY(!typed.isEmpty());
        if (change == u"first identities")
            writeFirstIdentities(path);
        libreOfficeResave(path);

        // Alpha's meetings with Bravo: number and lane.
        const auto meetings = [] {
            QStringList out;
            for (const official::ListedRace& r : listedRaces(u"Alpha"_s))
                if (r.opponent == raceName(u"Bravo"_s))
                    out << r.race + (r.identity.leftLane ? u" left"_s : u" right"_s);
            return out;
        };
        const QStringList before = meetings();
        QVERIFY(setRounds(u"Regular Division 1"_s, 3));
        MasterConn.execute(u"UPDATE Teams SET seedtime = CASE teamname WHEN 'Alpha' THEN 21 ELSE 20 END "
                           u"WHERE eventnum = ? AND teamname IN ('Alpha', 'Bravo')"_s,
                           {Event});
        QVERIFY(remakeScheduleInWindow());
        // The two meetings kept their numbers, each in the other lanes, and a third came.
        const QStringList now = meetings();
        QCOMPARE(now.size(), 3);
        QCOMPARE(before.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(now[k].section(u' ', 0, 0), before[k].section(u' ', 0, 0));
            QVERIFY(now[k].section(u' ', 1) != before[k].section(u' ', 1));
        }

        // The first typed meeting: its lane names the pair's other kept race now, its order its own.
        const TypedBlock& first = typed.front();
        const auto [byLane, byOrder] = readingsNow(first);
        QCOMPARE(byOrder, first.race);
        QVERIFY(byLane != first.race);
        QVERIFY(std::any_of(before.begin(), before.end(),
                            [&](const QString& meeting) { return meeting.section(u' ', 0, 0) == byLane; }));
        QMap<QString, QString> leftAlone;
        leftAlone[u"Alpha"_s] = lanesCannotTell(first);
        // Nine races each: the sheets updated show them below their first page.
        const QStringList after{QString(omsg::NeedSecondPage).arg(u"\"Bravo\", \"Charlie\", \"Delta\""_s)};
        updateAndCheck(path, {u"Regular 1"_s}, typed, leftAlone, {},
                       {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s}, after);
    }

    // A seeding corrected together with a new number of rounds, both in the windows: Divisions
    // Setup given another number of rounds, the two fastest teams' seed times traded and the
    // schedule made again in its window. Every pair meets another number of times, many in the
    // other lanes, and the races take other numbers. On every sheet of the division each typed
    // result stands under the race it was typed for (its pairing's meeting at the same place in
    // running order, in the same lane), or the sheet is left as it was, named with the race its
    // lane names now and the race its order names: never under the pair's other meeting.
    // typed: "every race", "first meetings" or "the slowest two's meetings" (Charlie's and
    // Delta's, whose seeds stay).
    void seedsCorrectedWithNewRounds_data() {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typedRaces");
        for (const bool enhanced : {false, true}) {
            const QString kind = enhanced ? u"enhanced, "_s : u"official, "_s;
            for (const QString& typed :
                 {u"every race"_s, u"first meetings"_s, u"the slowest two's meetings"_s})
                QTest::newRow(qPrintable(kind + u"double made triple, "_s + typed + u" typed"_s))
                    << enhanced << 2 << 3 << typed;
            QTest::newRow(qPrintable(kind + u"single made double"_s))
                << enhanced << 1 << 2 << u"every race"_s;
        }
    }
    void seedsCorrectedWithNewRounds() {
        QFETCH(bool, enhanced);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typedRaces);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(from, false);
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        const QStringList sheets{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s};
        QList<TypedBlock> typed;
        for (const QString& sheet : sheets)
            typed += typeResults(path, sheet, enhanced, [&](const TypedBlock& b) {
                if (typedRaces == u"first meetings")
                    return b.inPair == 0;
                if (typedRaces == u"the slowest two's meetings")
                    return QSet<QString>{b.sheet, b.opponent.section(u" ~ "_s, 1)} ==
                           QSet<QString>{u"Charlie"_s, u"Delta"_s};
                return true;
            });
        QCOMPARE(typed.size(), typedRaces == u"first meetings"               ? 12
                               : typedRaces == u"the slowest two's meetings" ? 2 * from
                                                                             : 12 * from);
        libreOfficeResave(path);

        QVERIFY(setRounds(u"Regular Division 1"_s, to));
        MasterConn.execute(u"UPDATE Teams SET seedtime = CASE teamname WHEN 'Alpha' THEN 21 ELSE 20 END "
                           u"WHERE eventnum = ? AND teamname IN ('Alpha', 'Bravo')"_s,
                           {Event});
        QVERIFY(remakeScheduleInWindow());

        // Each sheet's first typed block whose readings disagree, or that has no block to go to on
        // the sheet's one page, names why the sheet is left alone; the others are updated.
        const int pageBlocks = enhanced ? 8 : 7;
        QMap<QString, QString> leftAlone;
        QStringList longer; // updated sheets whose races run past their page
        int disagreeing = 0;
        for (const QString& sheet : sheets) {
            const std::vector<official::ListedRace> now = listedRaces(sheet);
            QCOMPARE(int(now.size()), 3 * to);
            for (const TypedBlock& b : typed) {
                if (b.sheet != sheet)
                    continue;
                const auto [byLane, byOrder] = readingsNow(b);
                QVERIFY(!byLane.isEmpty() && !byOrder.isEmpty());
                const auto at = std::find_if(now.begin(), now.end(), [&](const official::ListedRace& r) {
                    return r.race == byOrder && r.opponent == b.opponent;
                });
                if (byLane != byOrder)
                    ++disagreeing;
                if (leftAlone.contains(sheet))
                    continue;
                if (byLane != byOrder)
                    leftAlone[sheet] = lanesCannotTell(b);
                else if (at - now.begin() >= pageBlocks)
                    leftAlone[sheet] = QString(omsg::NoBlockForRace).arg(b.race, b.opponent);
            }
            if (!leftAlone.contains(sheet) && int(now.size()) > pageBlocks)
                longer << u'"' + sheet + u'"';
        }
        // The change moves the typed results of the pairs it turns into the pair's other meeting
        // by their lanes.
        QCOMPARE(disagreeing > 0, typedRaces != u"the slowest two's meetings");
        const QStringList after = longer.isEmpty()
                                      ? QStringList{}
                                      : QStringList{QString(omsg::NeedSecondPage).arg(longer.join(u", "_s))};
        updateAndCheck(path, {u"Regular 1"_s}, typed, leftAlone, {}, sheets, after);

        // A result placed stands at its place in running order among its pairing's races.
        const XlsxFile file(path);
        for (const TypedBlock& b : typed) {
            if (leftAlone.contains(b.sheet))
                continue;
            int k = 0;
            bool found = false;
            for (int p = 0; p < pageBlocks && !found; ++p) {
                const int row = raceRow(p);
                if (file.cell(b.sheet, u"F%1"_s.arg(row)).value != b.opponent)
                    continue;
                found = file.cell(b.sheet, u"I%1"_s.arg(row)).value.toDouble() == b.time;
                if (!found)
                    ++k;
            }
            QVERIFY2(found && k == b.inPair, qPrintable(b.sheet + u": the results of race "_s + b.race +
                                                        u" moved to another meeting"_s));
        }
    }

    // A club renamed and the schedule made again, in a book whose identities are of the previous
    // version (they know opponents by name): however the host picks the sheets to update (the
    // renamed club's teams first, or a sheet alone while another team holds the renamed one's old
    // name), every typed block follows its race and no sheet is refused.
    void renamedClubInAnyOrder_data() {
        changeRows({"the renamed club's teams first", "another team given the old name"},
                   {"the renamed club's teams first", "another team given the old name"});
    }
    void renamedClubInAnyOrder() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        const bool nameTaken = change == u"another team given the old name";
        writeEvent(1, false);
        // Charlie and Delta are Flyers' teams; with another name taken, Jets have a Charlie too
        // (its sheet "Charlie J").
        fixtures::addHostClub(MasterConn, u"456"_s, u"Flyers"_s);
        MasterConn.execute(u"UPDATE Teams SET clubnum = '456' WHERE eventnum = ? AND teamname IN "
                           u"('Charlie', 'Delta')"_s,
                           {Event});
        if (nameTaken) {
            fixtures::addHostClub(MasterConn, u"789"_s, u"Jets"_s);
            fixtures::addTeam(MasterConn, Event, u"Charlie"_s, 0, 24, 1, u"789"_s);
            MasterConn.execute(u"UPDATE Teams SET teamalias = 'Charlie J' WHERE clubnum = '789'"_s);
        }
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        // Alpha's races and Charlie's. Where Alpha's sheet is updated alone first, only those its
        // first update can place by what the book says (against Bravo and Flyers' Charlie): a race
        // whose opponent's name is no team's now would have the whole book read anyway.
        QList<TypedBlock> typed = typeResults(path, u"Alpha"_s, enhanced, [&](const TypedBlock& b) {
            return !nameTaken || b.opponent == raceName(u"Bravo"_s) || b.opponent == u"Flyers ~ Charlie";
        });
        typed += typeResults(path, u"Charlie"_s, enhanced, [](const TypedBlock&) { return true; });
        writePreviousIdentities(path);
        libreOfficeResave(path);

        // Flyers renamed Comets (and Jets renamed Flyers: "Flyers ~ Charlie" is Jets' team now),
        // and the schedule made again.
        QVERIFY(renameClub(u"456"_s, u"Comets"_s));
        if (nameTaken)
            QVERIFY(renameClub(u"789"_s, u"Flyers"_s));
        QVERIFY(remakeScheduleInWindow());
        for (TypedBlock& b : typed) {
            b.opponent.replace(u"Flyers ~ "_s, u"Comets ~ "_s);
            b.opponent.replace(u"Jets ~ "_s, u"Flyers ~ "_s);
        }
        firstNames_[u"Charlie"_s] = u"Flyers ~ Charlie"_s;
        firstNames_[u"Delta"_s] = u"Flyers ~ Delta"_s;

        // The first run: the renamed club's teams, or Alpha's sheet alone.
        const QStringList first = nameTaken ? QStringList{u"Alpha"_s} : QStringList{u"Charlie"_s, u"Delta"_s};
        QCOMPARE(updateTeams(path, u"Regular 1"_s, first, 1),
                 QStringList{QString(omsg::UpdatedSuccessfully)});
        if (nameTaken) {
            // Alpha's results against Charlie stand under its race against Comets ~ Charlie.
            const XlsxFile file(path);
            int placed = 0;
            for (const TypedBlock& b : typed) {
                if (b.sheet != u"Alpha" || b.opponent != u"Comets ~ Charlie")
                    continue;
                for (int k = 0; k < 7; ++k)
                    if (file.cell(u"Alpha"_s, u"I%1"_s.arg(raceRow(k))).value.toDouble() == b.time) {
                        ++placed;
                        QCOMPARE(file.cell(u"Alpha"_s, u"F%1"_s.arg(raceRow(k))).value, b.opponent);
                    }
            }
            QCOMPARE(placed, 1);
        }
        // Then every team of the division.
        updateAndCheck(path, {u"Regular 1"_s}, typed, {}, {},
                       {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s});
    }

    // A team's sheet copied inside the book with the spreadsheet's Move/Copy and typed into: the
    // update reads only the team's own sheet, and names the copy holding typed results in its
    // closing box instead of telling success; a copy without results of its own is no matter: one
    // without any, or one of a typed sheet not typed into since, on this update and the next (whose
    // original's results moved with their races).
    void copiedSheet_data() {
        changeRows({"typed into", "not typed into", "typed before the copy, not typed into since",
                    "typed before the copy, typed into since"},
                   {"typed into", "typed before the copy, not typed into since"});
    }
    void copiedSheet() {
        QFETCH(bool, enhanced);
        QFETCH(QString, change);
        if (noLibreOffice())
            QSKIP("LibreOffice (soffice) is not installed");
        writeEvent(1, false);
        QVERIFY(makeSchedule());
        const QString path = createSheets(enhanced);
        QVERIFY(!path.isEmpty());
        QList<TypedBlock> typed;
        if (change.startsWith(u"typed before the copy"))
            typed = typeResults(path, u"Alpha"_s, enhanced, [](const TypedBlock&) { return true; });
        copySheetInBook(path, u"Alpha"_s, u"Alpha_2"_s);
        if (QTest::currentTestFailed())
            return;
        const bool typedInto =
            change == u"typed into" || change == u"typed before the copy, typed into since";
        if (typedInto)
            typeIntoBook(path, u"Alpha_2"_s, {{u"H21"_s, 1346.0}, {u"I21"_s, 31.25}});
        libreOfficeResave(path);
        QVERIFY(XlsxFile(path).sheetNames().contains(u"Alpha_2"_s));
        // The schedule renumbered, so the update rewrites the sheets.
        Ring ring;
        ring.moveToEnd(0);
        QVERIFY(ring.save());
        const QByteArray copyBefore = sheetBytes(path, u"Alpha_2"_s);
        const QStringList notRead{QString(omsg::CopyNotRead).arg(u"\"Alpha_2\""_s, u"\"Alpha\""_s)};
        updateAndCheck(path, {u"Regular 1"_s}, typed, {}, {}, {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s}, {},
                       typedInto ? notRead : QStringList{});
        QCOMPARE(sheetBytes(path, u"Alpha_2"_s), copyBefore);
    }
};

QTEST_MAIN(UpdateFollowsRacesTest)
#include "updatefollowsraces_guitest.moc"
