// Import of a large other file into the master: 5,000 captains, 5,000 clubs and 50,000 dogs (a
// tenth of that in a smoke run). The table gives the time of each import.
#include "BenchSupport.h"
#include "platform/db/Database.h"
#include "records/Import.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

int scale() {
    return bench::options().smoke ? 10 : 1;
}
int Captains = 5000;
int Clubs = 5000;
int Dogs = 50000;
int AllRows = Captains + Clubs + Dogs;

void setSizes() {
    Captains = 5000 / scale();
    Clubs = 5000 / scale();
    Dogs = 50000 / scale();
    AllRows = Captains + Clubs + Dogs;
}

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

// A database of this program holding the system rows and the rows to import. Captain i owns
// club i; the dogs are spread over the clubs.
void makeSource(const QString& path) {
    db::createDatabase(path, schema());
    db::Connection conn;
    conn.open(path);
    db::Transaction transaction(conn);
    for (int i = 0; i < Captains; ++i)
        conn.execute(
            QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname, capaddr, capcity, capprov, "
                           "cappc, capphone, capemail) VALUES (?, ?, ?, ?, 'Ottawa', 'ON', 'K1A 0B1', "
                           "'(613)555-0100', 'someone@example.org')"),
            {i + 2, QStringLiteral("First%1").arg(i % 997), QStringLiteral("Last%1").arg(i),
             QStringLiteral("%1 Main Street").arg(i)});
    for (int i = 0; i < Clubs; ++i)
        conn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"),
                     {QString::number(1000 + i), QStringLiteral("Flyball Club %1").arg(i), i + 2});
    for (int i = 0; i < Dogs; ++i)
        conn.execute(
            QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                           "VALUES (?, ?, 'Border Collie', '14\"', 'Pat Smith', ?)"),
            {QString::number(100000 + i), QStringLiteral("Dog %1").arg(i),
             QString::number(1000 + i % Clubs)});
    transaction.commit();
}

struct Files {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("other.hxd"));
    QString fresh = dir.filePath(QStringLiteral("fresh.hxd"));
    QString master = dir.filePath(QStringLiteral("master.hxd"));
    Files() {
        setSizes();
        makeSource(source);
        db::createDatabase(fresh, schema());
    }
    void resetMaster(const QString& from) const {
        QFile::remove(master);
        if (!QFile::copy(from, master))
            throw std::runtime_error("cannot copy the master");
    }
};

int importAll(const Files& files, db::Connection& master) {
    db::Connection source;
    if (records::openImportSource(files.source, files.master, source) != records::ImportSource::Accepted)
        throw std::runtime_error("the other file was refused");
    return records::importRecords(master, source, records::ImportChoice::All);
}

// Every row is new: the walk, a lookup per club and per dog, and 60,000 inserts in one transaction.
void BM_ImportAllIntoFreshMaster(benchmark::State& state) {
    const Files files;
    for (auto _ : state) {
        state.PauseTiming();
        files.resetMaster(files.fresh);
        db::Connection master;
        master.open(files.master);
        state.ResumeTiming();
        const int added = importAll(files, master);
        state.PauseTiming();
        if (added != AllRows)
            bench::fail(state, QStringLiteral("not every row was added"));
        master.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = AllRows;
}
BENCHMARK(BM_ImportAllIntoFreshMaster)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same file again: both lists walked in full, nothing added.
void BM_ReimportAddsNothing(benchmark::State& state) {
    const Files files;
    files.resetMaster(files.fresh);
    db::Connection master;
    master.open(files.master);
    importAll(files, master);
    for (auto _ : state) {
        const int added = importAll(files, master);
        if (added != 0)
            bench::fail(state, QStringLiteral("rows were added twice"));
    }
}
BENCHMARK(BM_ReimportAddsNothing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(
        QStringLiteral("Import of records from another file"),
        QStringLiteral("Time of one import of every captain, club and dog of the other file."));
    return bench::run(argc, argv);
}
