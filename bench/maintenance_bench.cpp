// Backup copy and compaction of a master of about 100 MB, against a plain copy of the same
// file. Both database operations should take at most three times the plain copy.
//
// Every operation is timed on its own (manual timing): the output of the previous round is
// removed and the disk cache flushed outside the timed part. Two references are timed in
// every round: the plain copy as it stands, and the plain copy followed by fsync, which is
// what the two database operations do before they return (their figures include writing the
// file to disk). Counters: x_plain and x_plain_flushed are the time per operation over each
// reference, MB the size of the file written. The CPU column counts the whole round,
// references included, and means little here.
#include "platform/db/Copy.h"
#include "platform/db/Cursor.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr qint64 TargetBytes = 100LL * 1024 * 1024;
constexpr int Captains = 3000;
constexpr int Clubs = 1500;
constexpr int DogsPerClub = 30;
constexpr int TeamsPerEvent = 120;
constexpr int RacesPerEvent = 700;
constexpr int Iterations = 3;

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
    for (int e = 0; pageBytes(conn) < TargetBytes; ++e) {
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

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        throw std::runtime_error("cannot flush a file");
    ::close(fd);
}

void plainCopy(const QString& from, const QString& to) {
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString());
}

void plainCopyFlushed(const QString& from, const QString& to) {
    plainCopy(from, to);
    syncFile(to);
}

// Starts each round alike: no output left from the last one and nothing waiting to be written.
void clearOutput(const QString& path) {
    QFile::remove(path);
    ::sync();
}

double secondsOf(const std::function<void()>& op) {
    const auto start = std::chrono::steady_clock::now();
    op();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The master of the run, built once per process.
struct Master {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.hxd"));
    QString output = dir.filePath(QStringLiteral("output.hxd"));

    Master() {
        if (!dir.isValid())
            throw std::runtime_error("cannot make a temp folder");
        fillMaster(path);
        syncFile(path);
    }

    static Master& get() {
        static Master master;
        return master;
    }
};

// Each round also times both references right before the operation, so the ratios compare
// runs made under the same load of the machine.
void measure(benchmark::State& state, const std::function<void(const QString&, const QString&)>& op,
             const std::function<void(const QString&)>& prepare = {}) {
    Master& master = Master::get();
    double total = 0, plain = 0, flushed = 0;
    qint64 written = 0;
    for (auto _ : state) {
        clearOutput(master.output);
        plain += secondsOf([&] { plainCopy(master.path, master.output); });
        clearOutput(master.output);
        flushed += secondsOf([&] { plainCopyFlushed(master.path, master.output); });
        clearOutput(master.output);
        if (prepare)
            prepare(master.output);
        const double seconds = secondsOf([&] { op(master.path, master.output); });
        state.SetIterationTime(seconds);
        total += seconds;
        written = QFileInfo(master.output).size();
    }
    state.counters["x_plain"] = total / plain;
    state.counters["x_plain_flushed"] = total / flushed;
    state.counters["MB"] = double(written) / (1024.0 * 1024.0);
    state.counters["source_MB"] = double(QFileInfo(master.path).size()) / (1024.0 * 1024.0);
    clearOutput(master.output);
}

void BM_PlainCopy(benchmark::State& state) {
    measure(state, plainCopy);
}
void BM_PlainCopyFlushed(benchmark::State& state) {
    measure(state, plainCopyFlushed);
}
void BM_CopyDatabase(benchmark::State& state) {
    measure(state, db::copyDatabase);
}
void BM_CompactDatabase(benchmark::State& state) {
    measure(state, db::compactDatabase);
}

// Where the compaction's time goes: VACUUM INTO alone (not flushed), and the two integrity
// checks SQLite offers, run on a compacted copy made outside the timed part.
void BM_CompactPart_VacuumInto(benchmark::State& state) {
    measure(state, [](const QString& from, const QString& to) {
        db::Connection conn;
        conn.open(from);
        conn.execute(QStringLiteral("VACUUM INTO ?"), {QFileInfo(to).absoluteFilePath()});
    });
}
void checkCompacted(benchmark::State& state, const QString& pragma) {
    measure(
        state,
        [&](const QString&, const QString& to) {
            db::Connection conn;
            conn.openReadOnly(to);
            if (conn.scalar(pragma).toString() != QStringLiteral("ok"))
                throw std::runtime_error("the compacted copy failed its check");
        },
        [](const QString& to) { db::compactDatabase(Master::get().path, to); });
}
void BM_CompactPart_IntegrityCheck(benchmark::State& state) {
    checkCompacted(state, QStringLiteral("PRAGMA integrity_check"));
}
void BM_CompactPart_QuickCheck(benchmark::State& state) {
    checkCompacted(state, QStringLiteral("PRAGMA quick_check"));
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
BENCHMARK(BM_PlainCopyFlushed)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
BENCHMARK(BM_CopyDatabase)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
BENCHMARK(BM_CompactDatabase)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
BENCHMARK(BM_CompactPart_VacuumInto)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();
BENCHMARK(BM_CompactPart_IntegrityCheck)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Iterations)
    ->UseManualTime();
BENCHMARK(BM_CompactPart_QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseManualTime();

} // namespace
