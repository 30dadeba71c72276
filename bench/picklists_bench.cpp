// The captain pick list over 5,000 captains (500 in a smoke run): filled and shown, and the
// captain search that feeds it. Aims: under 100 ms and under 20 ms.
#include "BenchSupport.h"
#include "core/mdlProgCode.h"
#include "records/CaptainRules.h"
#include "records/PickLists.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

int captains() {
    return bench::options().smoke ? 500 : 5000;
}

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

// A master database with 5,000 captains on MasterConn; names repeat so searches find many.
struct Master {
    QTemporaryDir dir;
    Master() {
        const QString path = dir.filePath(QStringLiteral("master.hxd"));
        db::createDatabase(path, schema());
        db::Connection& conn = mdlProgCode::MasterConn;
        conn.open(path);
        db::Transaction transaction(conn);
        for (int i = 0; i < captains(); ++i)
            conn.execute(
                QStringLiteral("INSERT INTO Captains (capfname, caplname, capaddr, capcity, capprov, cappc,"
                               " capphone, capemail) VALUES (?, ?, ?, 'Ottawa', 'ON', 'K1A 0B1', ?, ' ')"),
                {QStringLiteral("First%1").arg(i % 997), QStringLiteral("Last%1").arg(i),
                 QStringLiteral("%1 Main Street").arg(i),
                 QStringLiteral("(613)555-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))});
        transaction.commit();
    }
    ~Master() { mdlProgCode::MasterConn.close(); }
};

Master& master() {
    static Master* m = [] {
        auto* made = new Master;
        bench::atTeardown([made] { delete made; });
        return made;
    }();
    return *m;
}

// Every captain offered, the list filled, sorted, shown and closed again.
void BM_CaptainPickListFilledAndShown(benchmark::State& state) {
    master();
    const db::Recordset all = records::ownerCandidates(mdlProgCode::MasterConn);
    for (auto _ : state) {
        db::Recordset rs = all;
        records::PickListDialog dialog(records::PickKind::Captains, rs);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.cmdClose_Click();
        benchmark::DoNotOptimize(dialog.grid().Rows());
    }
    state.counters["rows"] = all.recordCount();
}
BENCHMARK(BM_CaptainPickListFilledAndShown)->Unit(benchmark::kMillisecond);

// The captain form's search with a street and a phone part typed: a scan of every captain.
void BM_CaptainSearch(benchmark::State& state) {
    master();
    records::CaptainFields boxes;
    boxes.street = QStringLiteral("Main");
    for (auto _ : state) {
        db::Recordset found = records::searchCaptains(mdlProgCode::MasterConn, boxes, QStringLiteral("613"));
        benchmark::DoNotOptimize(found.recordCount());
    }
}
BENCHMARK(BM_CaptainSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(
        QStringLiteral("Captain pick list and search"),
        QStringLiteral("Aims: the list filled and shown under 100 ms, the search under 20 ms."));
    return bench::run(argc, argv);
}
