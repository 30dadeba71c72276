// The captain pick list over 5,000 captains: filled and shown, and the captain search that
// feeds it. Aims: under 100 ms and under 20 ms.
#include "core/mdlProgCode.h"
#include "records/CaptainRules.h"
#include "records/PickLists.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int Captains = 5000;

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

QApplication& app() {
    static int argc = 1;
    static char name[] = "picklists_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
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
        for (int i = 0; i < Captains; ++i)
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
    static Master m;
    return m;
}

// Every captain offered, the list filled, sorted, shown and closed again.
void BM_CaptainPickListFilledAndShown(benchmark::State& state) {
    app();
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
