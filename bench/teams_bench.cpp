// The team and dog forms on a large master: 50,000 dogs in 500 clubs and 2,000 teams in 20
// events (a tenth of that in a smoke run). Loading a team with its roster, and searching a dog,
// should each stay well under 20 ms.
#include "BenchSupport.h"
#include "core/mdlProgCode.h"
#include "events/TeamRules.h"
#include "events/frmTeams.h"
#include "platform/db/Database.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/DogRules.h"
#include "records/frmDogs.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

// Sizes, a tenth of them in a smoke run (set once the options are read).
int Clubs = 500;
int DogsPerClub = 100;
int Events = 20;
constexpr int TeamsPerEvent = 100;
int AllTeams = Events * TeamsPerEvent;

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

QString crnOf(int club, int dog) {
    return QString::number(100000 + club * DogsPerClub + dog);
}
QString clubOf(int club) {
    return QString::number(1000 + club);
}
QString eventOf(int event) {
    return QString::number(20300101 + event);
}
QString dogName(int club, int dog) {
    return QStringLiteral("Dog %1").arg(club * DogsPerClub + dog, 5, 10, QLatin1Char('0'));
}
teams::TeamKey teamKey(int team) {
    return {eventOf(team / TeamsPerEvent), clubOf(team % Clubs), QStringLiteral("Team %1").arg(team)};
}

// The master database of the run, opened on MasterConn, and a Qt application for the forms.
struct Master {
    // Any box is answered at once and recorded, so a run never waits on one.
    std::unique_ptr<dialogs::ScriptedDialogs> boxes;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.hxd"));

    Master() {
        if (bench::options().smoke) {
            Clubs = 50;
            DogsPerClub = 10;
            Events = 2;
            AllTeams = Events * TeamsPerEvent;
        }
        boxes = std::make_unique<dialogs::ScriptedDialogs>();

        db::createDatabase(path, schema());
        db::Connection& conn = mdlProgCode::MasterConn;
        conn.open(path);
        db::Transaction transaction(conn);
        for (int c = 0; c < Clubs; ++c) {
            conn.execute(QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname) VALUES (?, ?, ?)"),
                         {c + 2, QStringLiteral("First%1").arg(c), QStringLiteral("Last%1").arg(c)});
            conn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES (?, ?, ?)"),
                         {clubOf(c), QStringLiteral("Flyball Club %1").arg(c), c + 2});
            for (int d = 0; d < DogsPerClub; ++d)
                conn.execute(
                    QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, "
                                   "clubnum) VALUES (?, ?, 'Border Collie', '14\"', 'Pat Smith', ?)"),
                    {crnOf(c, d), dogName(c, d), clubOf(c)});
        }
        for (int e = 0; e < Events; ++e)
            conn.execute(QStringLiteral("INSERT INTO Tournys (eventnum, eventname, date) VALUES (?, ?, ?)"),
                         {eventOf(e), QStringLiteral("Event %1").arg(e), QDate::currentDate().addDays(e)});
        for (int t = 0; t < AllTeams; ++t) {
            teams::Team team;
            team.key = teamKey(t);
            team.alias = QStringLiteral("T%1").arg(t);
            team.seedtime = 18 + (t % 700) / 100.0;
            team.capnum = t % Clubs + 2;
            team.cls = t % 4;
            for (int d = 0; d < 6; ++d)
                team.dogs << crnOf(t % Clubs, (t / Clubs * 6 + d) % DogsPerClub);
            teams::addTeam(conn, team);
        }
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

// A run that showed a box measured something else than it claims.
void requireNoBoxes(benchmark::State& state) {
    if (!master().boxes->shown().isEmpty())
        bench::fail(state, master().boxes->messages().join(QStringLiteral(" / ")));
    master().boxes->clear();
}

// The rules alone: one team's row and its roster.
void BM_LoadTeamRoster(benchmark::State& state) {
    master();
    int t = 0;
    for (auto _ : state) {
        db::Recordset rs = teams::readTeam(mdlProgCode::MasterConn, teamKey(t));
        benchmark::DoNotOptimize(teams::rosterDogsOf(rs));
        t = (t + 37) % AllTeams;
    }
}
BENCHMARK(BM_LoadTeamRoster)->Unit(benchmark::kMillisecond);

// The team form showing a team: its row read, then PopTeam fills the lists, fields and roster.
void BM_LoadTeamIntoForm(benchmark::State& state) {
    master();
    frmTeams form;
    form.Load();
    int t = 0;
    for (auto _ : state) {
        mdlProgCode::rsTeams = teams::readTeam(mdlProgCode::MasterConn, teamKey(t));
        form.PopTeam();
        mdlProgCode::rsTeams = db::Recordset();
        t = (t + 37) % AllTeams;
    }
    requireNoBoxes(state);
}
BENCHMARK(BM_LoadTeamIntoForm)->Unit(benchmark::kMillisecond);

// The team form's search finding one team by its name and showing it.
void BM_TeamSearchInForm(benchmark::State& state) {
    master();
    frmTeams form;
    form.Load();
    int t = 0;
    for (auto _ : state) {
        const int team = AllTeams / 2 + t % (AllTeams / 2);
        form.txtTeamName->setText(QStringLiteral("Team %1").arg(team));
        form.txtAlias->clear();
        form.txtSeedTime->clear();
        form.optClass[team % 4]->setChecked(true);
        for (ListCombo* list : {form.cboEventNum, form.cboClubNum, form.cboCaptain})
            list->setListIndex(-1);
        form.cmdSearch_Click();
        t += 7;
    }
    requireNoBoxes(state);
}
BENCHMARK(BM_TeamSearchInForm)->Unit(benchmark::kMillisecond);

// A CRN typed into the roster box: the dog looked up and its details shown.
void BM_RosterDogLookup(benchmark::State& state) {
    master();
    frmTeams form;
    form.Load();
    int i = 0;
    for (auto _ : state) {
        form.mskAddDog->setText(crnOf(i % Clubs, i % DogsPerClub));
        form.mskAddDog->setText(QString());
        i += 13;
    }
    requireNoBoxes(state);
}
BENCHMARK(BM_RosterDogLookup)->Unit(benchmark::kMillisecond);

// The dog search by a name that one dog holds.
void BM_DogSearchByName(benchmark::State& state) {
    master();
    int i = 0;
    for (auto _ : state) {
        dogs::DogSearch search;
        search.name = dogName(i % Clubs, i % DogsPerClub);
        benchmark::DoNotOptimize(dogs::searchDogs(mdlProgCode::MasterConn, search));
        i += 13;
    }
}
BENCHMARK(BM_DogSearchByName)->Unit(benchmark::kMillisecond);

// The dog search by part of a CRN, which matches about a dozen dogs.
void BM_DogSearchByCrnPart(benchmark::State& state) {
    master();
    int i = 0;
    for (auto _ : state) {
        dogs::DogSearch search;
        search.crn = crnOf(i % Clubs, 0).left(4);
        benchmark::DoNotOptimize(dogs::searchDogs(mdlProgCode::MasterConn, search));
        i += 13;
    }
}
BENCHMARK(BM_DogSearchByCrnPart)->Unit(benchmark::kMillisecond);

// The dog form's search finding one dog and showing it with its club chosen.
void BM_DogSearchInForm(benchmark::State& state) {
    master();
    frmDogs form;
    form.Load();
    int i = 0;
    for (auto _ : state) {
        form.txtName->setText(dogName(i % Clubs, i % DogsPerClub));
        form.cboClubNum->setListIndex(-1);
        form.cmdSearch_Click();
        form.mskCRN->setText(QString());
        form.mskJmpHeight->setText(QString());
        form.txtBreed->clear();
        form.txtOwner->clear();
        i += 13;
    }
    requireNoBoxes(state);
}
BENCHMARK(BM_DogSearchInForm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(QStringLiteral("Team and dog forms on a large master"),
                        QStringLiteral("Time per load or search; aim: each well under 20 ms."));
    return bench::run(argc, argv);
}
