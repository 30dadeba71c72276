// The books the creation runs save, reduced to what a host sees of them: every cell's value or
// formula, its resolved format, the merges, the row and column sizes, the views, the protection,
// the conditional formats and the print set-up. The fingerprints of a small official book and a
// small enhanced book are kept under data/ and compared with what the build writes now, so work
// on how books are made (speed) cannot change what they hold.
//
// Formulas' stored results are left out on purpose: they are the writer's business, not the
// layout's. When a change to the sheets is meant, write the new fingerprints with
// HEATSMITH_WRITE_FINGERPRINTS=1 and review the difference.
#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "timesheets/CreationRuns.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString Event = u"30000001"_s;
const QString NextDay = u"30000002"_s;

// The XML parts of a package by name.
std::map<std::string, std::string> readPackage(const QString& path) {
    std::map<std::string, std::string> parts;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        throw std::runtime_error("not a zip package: " + path.toStdString());
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            continue;
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        const bool read = f && zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
        if (f)
            zip_fclose(f);
        if (!read) {
            zip_discard(z);
            throw std::runtime_error("cannot read a part of " + path.toStdString());
        }
        parts[st.name] = std::move(data);
    }
    zip_discard(z);
    return parts;
}

pugi::xml_document parse(const std::map<std::string, std::string>& parts, const std::string& name) {
    pugi::xml_document doc;
    const auto it = parts.find(name);
    if (it == parts.end() || !doc.load_buffer(it->second.data(), it->second.size()))
        throw std::runtime_error("missing or broken part " + name);
    return doc;
}

// A node as one line: its name, its attributes in order and its children, without the ones
// named in skip (attribute or child names).
void flat(std::ostream& out, const pugi::xml_node& node, const std::vector<std::string>& skip = {}) {
    const auto skipped = [&](const char* name) {
        return std::find(skip.begin(), skip.end(), name) != skip.end();
    };
    if (node.type() == pugi::node_pcdata) {
        out << '"' << node.value() << '"';
        return;
    }
    out << '<' << node.name();
    for (const pugi::xml_attribute& a : node.attributes())
        if (!skipped(a.name()))
            out << ' ' << a.name() << "=" << a.value();
    for (const pugi::xml_node& c : node.children())
        if (!skipped(c.name()))
            flat(out, c, skip);
    out << '>';
}

std::string flatText(const pugi::xml_node& node, const std::vector<std::string>& skip = {}) {
    std::ostringstream out;
    flat(out, node, skip);
    return out.str();
}

// Each cell format of styles.xml spelled out, so two files that number their formats
// differently but format every cell alike have the same fingerprint.
struct Styles {
    std::vector<std::string> xfs, dxfs;

    explicit Styles(const pugi::xml_document& doc) {
        const pugi::xml_node root = doc.child("styleSheet");
        std::map<std::string, std::string> numFmts;
        for (const pugi::xml_node& f : root.child("numFmts").children("numFmt"))
            numFmts[f.attribute("numFmtId").value()] = f.attribute("formatCode").value();
        const auto list = [](const pugi::xml_node& parent, const char* name) {
            std::vector<std::string> items;
            for (const pugi::xml_node& n : parent.children(name))
                items.push_back(flatText(n));
            return items;
        };
        const auto fonts = list(root.child("fonts"), "font");
        const auto fills = list(root.child("fills"), "fill");
        const auto borders = list(root.child("borders"), "border");
        const auto pick = [](const std::vector<std::string>& items, const pugi::xml_node& xf,
                             const char* id) {
            const std::size_t i = xf.attribute(id).as_uint();
            return i < items.size() ? items[i] : std::string("?");
        };
        for (const pugi::xml_node& xf : root.child("cellXfs").children("xf")) {
            std::ostringstream s;
            const std::string numFmt = xf.attribute("numFmtId").value();
            s << "font" << pick(fonts, xf, "fontId") << " fill" << pick(fills, xf, "fillId") << " border"
              << pick(borders, xf, "borderId")
              << " numFmt=" << (numFmts.count(numFmt) ? numFmts[numFmt] : "builtin " + numFmt);
            for (const pugi::xml_node& c : xf.children())
                s << ' ' << flatText(c);
            xfs.push_back(s.str());
        }
        dxfs = list(root.child("dxfs"), "dxf");
    }

    std::string xf(const pugi::xml_node& cell) const {
        const std::size_t i = cell.attribute("s").as_uint();
        return i < xfs.size() ? xfs[i] : "?";
    }
};

std::vector<std::string> sharedStrings(const std::map<std::string, std::string>& parts) {
    std::vector<std::string> strings;
    if (!parts.count("xl/sharedStrings.xml"))
        return strings;
    const pugi::xml_document doc = parse(parts, "xl/sharedStrings.xml");
    for (const pugi::xml_node& si : doc.child("sst").children("si")) {
        std::string text = si.child("t").text().get();
        for (const pugi::xml_node& run : si.children("r"))
            text += run.child("t").text().get();
        strings.push_back(text);
    }
    return strings;
}

// Formats numbered in the order the book first uses them; a format is spelled out at its first use.
class FormatNames {
public:
    std::string name(const std::string& format) {
        auto [it, added] = names_.emplace(format, "f" + std::to_string(names_.size() + 1));
        return added ? it->second + "=" + format : it->second;
    }

private:
    std::map<std::string, std::string> names_;
};

void sheetFingerprint(std::ostream& out, const pugi::xml_document& doc, const Styles& styles,
                      const std::vector<std::string>& strings, FormatNames& formats) {
    for (const pugi::xml_node& part : doc.child("worksheet").children()) {
        const std::string name = part.name();
        if (name == "sheetData") {
            for (const pugi::xml_node& row : part.children("row")) {
                out << "  row" << flatText(row, {"c"}) << '\n';
                for (const pugi::xml_node& c : row.children("c")) {
                    out << "    " << c.attribute("r").value() << " [" << formats.name(styles.xf(c)) << "] ";
                    if (const pugi::xml_node f = c.child("f")) {
                        // The formula, not its stored result nor the result's type.
                        out << "formula" << flatText(f);
                    } else {
                        const std::string type = c.attribute("t").value();
                        const std::string value = c.child("v").text().get();
                        if (type == "s") {
                            const std::size_t i = std::stoul(value.empty() ? "0" : value);
                            out << "text \"" << (i < strings.size() ? strings[i] : "?") << '"';
                        } else if (type == "inlineStr") {
                            out << "text \"" << c.child("is").child("t").text().get() << '"';
                        } else {
                            out << (type.empty() ? "n" : type) << ' ' << value;
                        }
                    }
                    out << '\n';
                }
            }
        } else if (name == "conditionalFormatting") {
            out << "  conditionalFormatting sqref=" << part.attribute("sqref").value() << '\n';
            for (const pugi::xml_node& rule : part.children("cfRule")) {
                const std::size_t i = rule.attribute("dxfId").as_uint();
                out << "    " << flatText(rule, {"dxfId", "priority"}) << " dxf "
                    << (i < styles.dxfs.size() ? styles.dxfs[i] : "?") << '\n';
            }
        } else {
            out << "  " << flatText(part) << '\n';
        }
    }
}

// The whole book as text, a line per row, cell and sheet part.
std::string fingerprint(const QString& path) {
    const auto parts = readPackage(path);
    const Styles styles(parse(parts, "xl/styles.xml"));
    const std::vector<std::string> strings = sharedStrings(parts);
    FormatNames formats;
    std::ostringstream out;
    const pugi::xml_document book = parse(parts, "xl/workbook.xml");
    // calcPr says when a host recalculates: part of the stored results, not of the layout.
    out << "workbook" << flatText(book.child("workbook"), {"calcPr", "fileVersion", "sheets"}) << '\n';
    const pugi::xml_document rels = parse(parts, "xl/_rels/workbook.xml.rels");
    for (const pugi::xml_node& sheet : book.child("workbook").child("sheets").children("sheet")) {
        out << "sheet " << sheet.attribute("name").value() << " " << flatText(sheet, {"name", "r:id"})
            << '\n';
        const std::string rid = sheet.attribute("r:id").value();
        std::string target;
        for (const pugi::xml_node& r : rels.child("Relationships").children("Relationship"))
            if (rid == r.attribute("Id").value())
                target = r.attribute("Target").value();
        sheetFingerprint(out, parse(parts, "xl/" + target), styles, strings, formats);
    }
    return out.str();
}

QString dataFile(const char* name) {
    return QStringLiteral(HEATSMITH_SOURCE_DIR "/tests/timesheets/data/") + QLatin1String(name);
}

// Two days; the first has two rings, a Regular round robin (two of its teams meeting once), a
// Regular single elimination and a Multibreed double elimination run over both days, so the
// books hold one-page and two-page sheets, ring titles, next-day races, a roster with a skipped
// system dog and a dog without a jump height, break-out times and colour bands.
void writeEvent(db::Connection& c) {
    db::Transaction tx(c);
    c.execute(u"INSERT INTO Captains (capnum, capfname, caplname, capphone) VALUES (3, 'Bea', 'Quinn', "
              u"'(902)555-0101')"_s);
    c.execute(u"INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('045', 'Jumpers', 3)"_s);
    const char* const dogs[][3] = {{"100001", "Rex", "16\""}, {"100002", "Tip", "  \""},
                                   {"100003", "Ace", "12\""}, {"100004", "Bo", "10\""},
                                   {"100005", "Cy", "14\""},  {"100006", "Dot", "8\""}};
    for (const auto& d : dogs)
        c.execute(u"INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                  u"VALUES (?, ?, 'Border Collie', ?, 'Al Quinn', '045')"_s,
                  {QString::fromLatin1(d[0]), QString::fromLatin1(d[1]), QString::fromLatin1(d[2])});
    c.execute(u"INSERT INTO Tournys (eventnum, eventname, clubnum, city, prov, judge, date, multidiv, "
              u"multioverboth, numrings) VALUES (?, 'Spring Fling', '045', 'Halifax', 'NS', 'Jo Judge', "
              u"'2030-06-01', 1, 1, 2)"_s,
              {Event});
    c.execute(u"INSERT INTO Tournys (eventnum, eventname, clubnum, date, multidiv, multioverboth) "
              u"VALUES (?, 'Spring Fling Day 2', '045', '2030-06-02', 1, 1)"_s,
              {NextDay});
    const struct {
        int cls, div, elim, elimnum, ring;
    } divisions[] = {{0, 1, 0, 0, 1}, {0, 2, 1, 0, 2}, {1, 1, 1, 1, 2}};
    for (const auto& d : divisions)
        c.execute(u"INSERT INTO Divisions (eventnum, divisionnum, class, rr, elim, elimnum, ring) "
                  u"VALUES (?, ?, ?, 1, ?, ?, ?)"_s,
                  {Event, d.div, d.cls, d.elim, d.elimnum, d.ring});
    const struct {
        const char* name;
        const char* alias;
        int cls, div;
        double seed;
        int races, nextDayRaces;
        const char* dogs[6];
    } teams[] = {
        {"Flash", "Flash", 0, 1, 17.25, 3, 0, {"100001", "999999", "100002", "100003", nullptr, nullptr}},
        {"Bolt", "Bolt", 0, 1, 18.5, 7, 0, {"100004", "100005", "100006", "100001", "100002", nullptr}},
        {"2002", "y2002", 0, 2, 19.0, 7, 0, {"100001", "100002", "100003", "100004", "100005", "100006"}},
        {"Zoom", "Zoom", 1, 1, 21.0, 3, 2, {"100004", "100005", "999999", "999999", nullptr, nullptr}},
    };
    int race = 1;
    for (const auto& t : teams) {
        QVariantList roster;
        for (const char* d : t.dogs)
            roster << (d ? QVariant(QString::fromLatin1(d)) : QVariant());
        c.execute(u"INSERT INTO Teams (eventnum, clubnum, teamname, dog1, dog2, dog3, dog4, dog5, dog6, "
                  u"teamalias, seedtime, capnum, class, divisionnum) "
                  u"VALUES (?, '045', ?, ?, ?, ?, ?, ?, ?, ?, ?, 3, ?, ?)"_s,
                  {Event, QString::fromLatin1(t.name), roster[0], roster[1], roster[2], roster[3], roster[4],
                   roster[5], QString::fromLatin1(t.alias), t.seed, t.cls, t.div});
        const QString raceName = u"Jumpers ~ "_s + QString::fromLatin1(t.name);
        for (int k = 0; k < t.races + t.nextDayRaces; ++k) {
            const bool nextDay = k >= t.races;
            const QString other = u"Rivals ~ Team %1"_s.arg(race);
            // Each race's id given as the book shows it: an id handed out is drawn at random.
            c.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, raceid) "
                      u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                      {nextDay ? NextDay : Event, race, t.cls, t.div, k % 2 ? other : raceName,
                       k % 2 ? raceName : other, race});
            ++race;
        }
    }
    // Flash and Bolt meet in race 2 (Bolt's race 10 gone, so each lists as many races as
    // before): an identity whose opponent is entered carries its number.
    c.execute(u"UPDATE RS SET teamleft = 'Jumpers ~ Bolt' WHERE eventnum = ? AND racenum = 2"_s, {Event});
    c.execute(u"DELETE FROM RS WHERE eventnum = ? AND racenum = 10"_s, {Event});
    // Lanes that name no team yet.
    c.execute(u"INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, raceid) "
              u"VALUES (?, 90, 0, 2, 'Seed 1', 'Winner of Race 12', ?)"_s,
              {Event, race});
    tx.commit();
}

class BookFingerprint : public testing::Test {
protected:
    TestProgramFolder folder;
    QTemporaryDir out;
    dialogs::ScriptedDialogs script;
    QLocale locale;

    void SetUp() override {
        // The sheets show the event's date in the system's long format.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        mdlProgCode::MasterConn.open(folder.masterPath());
        writeEvent(mdlProgCode::MasterConn);
        mdlProgCode::MasterConn.execute(u"UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"_s,
                                        {QDir(out.path()).absolutePath() + u'/'});
        for (int i = 0; i < 15; ++i) {
            mdlProgCode::RegColors[std::size_t(i)] = QString::number(0x00FFFF + i * 0x100);
            mdlProgCode::MultiColors[std::size_t(i)] = QString::number(0xFFCC99 - i);
            mdlProgCode::OpenColors[std::size_t(i)] = u"None"_s;
            mdlProgCode::VetsColors[std::size_t(i)] = u"None"_s;
        }
    }
    void TearDown() override {
        mdlProgCode::MasterConn.close();
        QLocale::setDefault(locale);
    }

    // Runs one kind of creation and answers the fingerprint of the one book it saved.
    template <typename Run> std::string made(Run run) {
        script.answer(dialogs::Answer::Ok); // "Time sheets created successfully."
        timesheets::RunOptions options;
        options.eventNum = Event;
        options.autoSave = true;
        EXPECT_EQ(run(options), timesheets::RunEnd::Made);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
        const QStringList books = QDir(out.path()).entryList({u"*.xlsx"_s}, QDir::Files);
        if (books.size() != 1) {
            ADD_FAILURE() << "expected one book, found " << books.size();
            return {};
        }
        const std::string print = fingerprint(QDir(out.path()).filePath(books.front()));
        QFile::remove(QDir(out.path()).filePath(books.front()));
        return print;
    }

    void compare(const std::string& now, const char* name) {
        QFile file(dataFile(name));
        if (qEnvironmentVariableIsSet("HEATSMITH_WRITE_FINGERPRINTS")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(now.data(), qint64(now.size()));
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no stored fingerprint " << name;
        const QList<QByteArray> kept = file.readAll().split('\n');
        const QList<QByteArray> made = QByteArray::fromStdString(now).split('\n');
        for (qsizetype i = 0; i < std::min(kept.size(), made.size()); ++i)
            ASSERT_EQ(made[i].toStdString(), kept[i].toStdString()) << name << " line " << i + 1;
        EXPECT_EQ(made.size(), kept.size()) << name;
    }
};

TEST_F(BookFingerprint, OfficialBookIsWhatItWas) {
    compare(made(timesheets::CreateOfficial), "official_book.txt");
}

TEST_F(BookFingerprint, EnhancedBookIsWhatItWas) {
    compare(made(timesheets::CreateEnhanced), "enhanced_book.txt");
}

} // namespace
