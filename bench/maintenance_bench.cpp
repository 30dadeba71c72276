// Backup and compaction of a master of about 100 MB (2 MB in a smoke run), against a flushed
// copy of the same file: copied beside the target, flushed to disk and renamed over it, which
// is the least a safe replacement of a file costs and what the program's own copies end with.
// The backup is the program's (the file copied under a read transaction into a temp file,
// quick_check, flush, rename); the compaction is the repair's (VACUUM INTO the scratch file,
// integrity_check, flush, rename over the target). Aim: the backup within 3 times the flushed copy; the
// compaction is measured and split into its parts.
//
// Every operation is timed on its own: the output of the previous one is removed and the disk
// cache written out before it. The flushed copy is timed in every round next to the
// operations, so the ratios compare runs made under the same load of the machine.
#include "BenchSupport.h"
#include "platform/db/Copy.h"
#include "platform/db/Cursor.h"
#include "platform/db/Database.h"
#include "platform/system/SavedFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

qint64 targetBytes() {
    return (bench::options().smoke ? 2LL : 100LL) * 1024 * 1024;
}
constexpr int Captains = 3000;
constexpr int Clubs = 1500;
constexpr int DogsPerClub = 30;
constexpr int TeamsPerEvent = 120;
constexpr int RacesPerEvent = 700;

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

QString clubOf(int club) {
    return QString::number(1000 + club);
}
QString crnOf(int club, int dog) {
    return QString::number(100000 + club * DogsPerClub + dog);
}
QString eventOf(int event) {
    return QString::number(20000101 + event);
}

qint64 pageBytes(db::Connection& conn) {
    return conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
           conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
}

// Captains, clubs and dogs, then events with their teams, divisions and raced schedules until
// the file reaches the target size. Every seventh event and every tenth dog is then deleted,
// so the file keeps its size but holds free pages for compaction to reclaim.
void fillMaster(const QString& path) {
    db::createDatabase(path, schema());
    db::Connection conn;
    conn.open(path);
    // Building the fixture only: the file is flushed as a whole afterwards.
    conn.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));
    db::Transaction transaction(conn);

    db::Cursor captain(
        conn, QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname, capaddr, capcity, "
                             "capprov, cappc, capphone, capemail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < Captains; ++i)
        captain.execute({i + 2, QStringLiteral("Firstname%1").arg(i % 911),
                         QStringLiteral("Lastname%1").arg(i),
                         QStringLiteral("%1 Concession Road %2").arg(100 + i).arg(i % 40),
                         QStringLiteral("Town %1").arg(i % 300), QStringLiteral("ON"),
                         QStringLiteral("K%1A 2B%2").arg(i % 10).arg(i % 7),
                         QStringLiteral("(613)555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                         QStringLiteral("captain%1@example.org").arg(i)});

    db::Cursor club(conn, QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"));
    db::Cursor dog(conn,
                   QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, "
                                  "clubnum) VALUES (?, ?, ?, ?, ?, ?)"));
    static const char* const breeds[] = {
        "Border Collie", "Jack Russell Terrier", "Australian Shepherd", "Mixed Breed",
        "Whippet",       "Shetland Sheepdog"};
    for (int c = 0; c < Clubs; ++c) {
        club.execute({clubOf(c), QStringLiteral("Flyball Club of Town %1").arg(c), c + 2});
        for (int d = 0; d < DogsPerClub; ++d)
            dog.execute({crnOf(c, d), QStringLiteral("Dog %1-%2").arg(c).arg(d),
                         QString::fromLatin1(breeds[(c + d) % 6]),
                         QStringLiteral("%1\"").arg(8 + (c + d) % 7),
                         QStringLiteral("Handler %1").arg(c * DogsPerClub + d), clubOf(c)});
    }

    db::Cursor tourny(conn,
                      QStringLiteral("INSERT INTO Tournys (eventnum, eventname, clubnum, city, prov, judge, "
                                     "date, regdiv, multidiv, opendiv, numrings, numregdiv, nummultidiv, "
                                     "numopendiv) VALUES (?, ?, ?, ?, 'ON', ?, ?, 1, 1, 1, 2, 4, 2, 2)"));
    db::Cursor team(conn,
                    QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, dog1, dog2, dog3, dog4, "
                                   "dog5, dog6, teamalias, seedtime, capnum, class, divisionnum) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db::Cursor division(
        conn, QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, elim, rrnum, "
                             "ring, bo) VALUES (?, ?, ?, 1, 0, 2, ?, ?)"));
    db::Cursor race(conn, QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, "
                                         "teamright, elimrnum, leftsched, rightsched) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate firstDay(2000, 1, 1);
    for (int e = 0; pageBytes(conn) < targetBytes(); ++e) {
        const QString eventnum = eventOf(e);
        tourny.execute({eventnum, QStringLiteral("Spring Flyball Tournament %1").arg(e), clubOf(e % Clubs),
                        QStringLiteral("Town %1").arg(e % 300), QStringLiteral("Judge Person %1").arg(e % 50),
                        firstDay.addDays(e).toString(Qt::ISODate)});
        for (int cls = 0; cls < 3; ++cls)
            for (int div = 1; div <= 4; ++div)
                division.execute({eventnum, div, cls, 1 + div % 2, 24.5 - div});
        QStringList entries;
        for (int t = 0; t < TeamsPerEvent; ++t) {
            const int c = (e * 7 + t) % Clubs;
            const QString name = QStringLiteral("Club %1 Team %2").arg(c).arg(t);
            team.execute({eventnum, clubOf(c), name, crnOf(c, 0), crnOf(c, 1), crnOf(c, 2), crnOf(c, 3),
                          crnOf(c, 4), t % 3 ? QVariant(crnOf(c, 5)) : QVariant(),
                          QStringLiteral("T%1").arg(t), 18.0 + (t % 50) / 10.0, c + 2, t % 3, 1 + t % 4});
            entries << clubOf(c) + QStringLiteral(" ~ ") + name;
        }
        for (int r = 0; r < RacesPerEvent; ++r) {
            const bool seeded = r % 5 != 4;
            race.execute(
                {eventnum, 1 + r / 2, r % 3, 1 + r % 4,
                 seeded ? entries[r % TeamsPerEvent] : QStringLiteral("Winner of Race %1").arg(r / 3 + 1),
                 seeded ? entries[(r * 7 + 3) % TeamsPerEvent]
                        : QStringLiteral("Loser of Race %1").arg(r / 3 + 2),
                 r % 5 == 4 ? r / 5 : 0,
                 seeded ? QStringLiteral("%1").arg(r % 8 + 1) : QStringLiteral("w%1").arg(r / 3 + 1),
                 seeded ? QStringLiteral("%1").arg((r + 4) % 8 + 1) : QStringLiteral("l%1").arg(r / 3 + 2)});
        }
    }
    conn.execute(QStringLiteral("DELETE FROM Tournys WHERE rowid % 7 = 0"));
    conn.execute(QStringLiteral("DELETE FROM Dogs WHERE rowid % 10 = 3 AND crn <> '999999'"));
    transaction.commit();
    conn.close();
}

// The baseline: a copy beside the target, flushed and renamed over it.
void flushedCopy(const QString& from, const QString& to) {
    const QString temp = to + QStringLiteral(".tmp");
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(temp).toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    bench::flushAndRename(temp, to);
}

// Starts each operation alike: no output left from the last one and nothing waiting to be written.
void clearOutput(const QString& path) {
    QFile::remove(path);
    ::sync();
}

double msOf(const std::function<void()>& op) {
    const auto start = std::chrono::steady_clock::now();
    op();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The master of the run, built once per process.
struct Master {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.hxd"));
    QString output = dir.filePath(QStringLiteral("output.hxd"));
    QString scratch = dir.filePath(QStringLiteral("tempcomp.hxd"));

    Master() {
        if (!dir.isValid())
            throw std::runtime_error("cannot make a temp folder");
        fillMaster(path);
        if (files::syncPath(path) != 0)
            throw std::runtime_error("cannot flush the master");
    }
};

struct Operation {
    QString name;
    QString aim;
    std::function<void(Master&)> run;
    std::function<void(Master&)> prepare; // untimed, before each run
};

void checkWith(const QString& path, const char* pragma) {
    db::Connection conn;
    conn.openReadOnly(path);
    conn.scalar(QStringLiteral("PRAGMA mmap_size = 1073741824")); // as the program checks its copies
    if (conn.scalar(QString::fromLatin1(pragma)).toString() != QStringLiteral("ok"))
        throw std::runtime_error("the copy failed its check");
}

void BM_BackupAndCompaction(benchmark::State& state) {
    Master master;
    const std::vector<Operation> operations{
        {QStringLiteral("backup (file copied under a read transaction, quick_check, flush, rename)"),
         QStringLiteral("<= 3"),
         [](Master& m) { db::copyDatabase(m.path, m.output, db::CopyCheck::Quick); },
         {}},
        {QStringLiteral("copy of a file from outside (restore: integrity_check, flush, rename)"),
         QString(),
         [](Master& m) { db::copyDatabase(m.path, m.output, db::CopyCheck::Full); },
         {}},
        {QStringLiteral("compaction (VACUUM INTO, integrity_check, flush, rename)"),
         QString(),
         [](Master& m) {
             db::compactDatabase(m.path, m.scratch);
             db::replaceFile(m.scratch, m.output);
         },
         {}},
        {QStringLiteral("  part: VACUUM INTO alone"),
         QString(),
         [](Master& m) {
             db::Connection conn;
             conn.open(m.path);
             conn.execute(QStringLiteral("VACUUM INTO ?"), {QFileInfo(m.output).absoluteFilePath()});
         },
         {}},
        {QStringLiteral("  part: quick_check of the compacted copy"), QString(),
         [](Master& m) { checkWith(m.output, "PRAGMA quick_check"); },
         [](Master& m) { db::compactDatabase(m.path, m.output); }},
        {QStringLiteral("  part: integrity_check of the compacted copy"), QString(),
         [](Master& m) { checkWith(m.output, "PRAGMA integrity_check"); },
         [](Master& m) { db::compactDatabase(m.path, m.output); }},
    };
    std::vector<std::vector<double>> times(operations.size()), ratios(operations.size());
    std::vector<double> copies;
    for (auto _ : state) {
        for (int round = 0; round < bench::options().runs; ++round) {
            clearOutput(master.output);
            const double copy = msOf([&] { flushedCopy(master.path, master.output); });
            copies.push_back(copy);
            for (std::size_t i = 0; i < operations.size(); ++i) {
                clearOutput(master.output);
                if (operations[i].prepare) {
                    operations[i].prepare(master);
                    ::sync();
                }
                const double t = msOf([&] { operations[i].run(master); });
                times[i].push_back(t);
                ratios[i].push_back(t / copy);
            }
        }
    }
    bench::Table table{
        QStringLiteral("Backup and compaction"),
        QStringLiteral(
            "Master of %1 MB. Baseline: a flushed copy (copy beside, fsync, rename), %2 ms; medians of "
            "%3 round(s).")
            .arg(QFileInfo(master.path).size() / (1024.0 * 1024.0), 0, 'f', 1)
            .arg(bench::ms(bench::median(copies)))
            .arg(bench::options().runs),
        {QStringLiteral("operation"), QStringLiteral("ms"), QStringLiteral("x flushed copy"),
         QStringLiteral("aim")},
        {}};
    for (std::size_t i = 0; i < operations.size(); ++i)
        table.rows.push_back({operations[i].name, bench::ms(bench::median(times[i])),
                              bench::ratio(bench::median(ratios[i])), operations[i].aim});
    bench::addTable(std::move(table));
    clearOutput(master.output);
}
BENCHMARK(BM_BackupAndCompaction)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
