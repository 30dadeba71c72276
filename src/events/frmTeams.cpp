/*
 * Runs a form for teams: each team has an event, a club, a name, a short name, a seed time, a
 * captain, one of four classes and a roster of dog CRNs, and a panel shows the details of one dog.
 * The constructor lays the widgets out in twips and then connects each signal to its handler. The
 * Add, Update, Delete and Search handlers read the boxes through keyOnForm and teamOnForm and call
 * the teams store on MasterConn. A search fills rsTeams, PopTeam copies the current row into the
 * boxes, and rsTeams is then emptied. The shared flags DogCheckOn, CopyPromptOn, AliasMirrorOff
 * and rosterFilling_ are switched off around changes the code makes itself, so that those changes
 * do not start dog lookups, copy offers, short-name following or dog-detail loads.
 */
#include "events/frmTeams.h"

#include "core/BusyPointer.h"
#include "core/FieldCopies.h"
#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/EventRules.h"
#include "events/TeamMessages.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/widgets/PushCheckBox.h"
#include "platform/widgets/Twips.h"
#include "records/DogRules.h"
#include "records/Forms.h"
#include "records/PickLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using formhelpers::caption;
using formhelpers::tellError;
using formhelpers::tellInfo;
using mdlProgCode::MasterConn;
using mdlProgCode::rsDogs;
using mdlProgCode::rsTeams;

namespace {

// Asks a Yes/No question with the question icon and returns the button the user chose.
Answer ask(const QString& text) {
    return dialogs::msgBox(text, Buttons::YesNo, Icon::Question);
}

// Rows of one fixed height, so the roster's place numbers can stand level with them.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    // Keeps the width the base delegate wants but replaces the height, so every row has the same
    // height no matter what it holds.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// A bordered label showing one detail of the selected dog.
QLabel* detail(const char* name, const char* captionText, QWidget* parent) {
    // The label starts empty and is filled later by the dog lookups. Its caption text becomes the
    // accessible name, because the visible caption is a separate label.
    auto* label = new QLabel(parent);
    label->setObjectName(QString(name));
    label->setFrameShape(QFrame::Box);
    label->setAccessibleName(QString(captionText));
    return label;
}

// The index of the first item whose key (as cut by key) equals the wanted key; -1 for none.
template <typename Cut> int findItem(const ListCombo* combo, Cut key) {
    // Scans the combo's list from the top and returns on the first match, so a duplicate key later
    // in the list is never chosen. The -1 passed to setListIndex leaves the combo with no choice.
    for (int i = 0; i < combo->ListCount(); ++i)
        if (key(combo->List(i)))
            return i;
    return -1;
}

} // namespace

// The build steps must come before connectHandlers, because connecting needs every widget pointer
// to exist. Making Search the default button lets Enter run a search on an empty form.
frmTeams::frmTeams() : DataForm(QStringLiteral("frmTeams"), QString(msg::teams::FormCaption)) {
    Frame->setTitle(QString(msg::teams::FormCaption));
    setFrameSizeTwips(10200, 6800);
    buildTeamBoxes();
    buildRoster();
    buildDogInfo();
    connectHandlers();
    setDefaultButton(cmdSearch);
}

// The team's own boxes, its class and the row of command buttons.
void frmTeams::buildTeamBoxes() {
    // Sorted lists keep the entries in order however the fill routines add them.
    cboEventNum = new ListCombo(Frame);
    cboEventNum->setObjectName(QStringLiteral("cboEventNum"));
    cboEventNum->setSorted(true);
    cboEventNum->setToolTip(QStringLiteral("Click to pick an event from the drop down list."));
    chkShowAll = new PushCheckBox(QStringLiteral("Show All Events"), Frame);
    chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    chkShowAll->setToolTip(QString(msg::teams::ShowPastTip));
    cboClubNum = new ListCombo(Frame);
    cboClubNum->setObjectName(QStringLiteral("cboClubNum"));
    cboClubNum->setSorted(true);
    cboClubNum->setToolTip(QStringLiteral("Click to pick a club from the drop down list."));
    txtTeamName = new QLineEdit(Frame);
    txtTeamName->setObjectName(QStringLiteral("txtTeamName"));
    txtTeamName->setMaxLength(teams::TeamNameMaxLength);
    txtTeamName->setToolTip(QStringLiteral("Type a team name."));
    txtAlias = new QLineEdit(Frame);
    txtAlias->setObjectName(QStringLiteral("txtAlias"));
    txtAlias->setMaxLength(teams::AliasMaxLength);
    txtAlias->setToolTip(QStringLiteral("Type a short name."));
    txtSeedTime = new QLineEdit(Frame);
    txtSeedTime->setObjectName(QStringLiteral("txtSeedTime"));
    txtSeedTime->setMaxLength(teams::SeedTimeMaxLength);
    txtSeedTime->setToolTip(QStringLiteral("Type a seed time."));
    cboCaptain = new ListCombo(Frame);
    cboCaptain->setObjectName(QStringLiteral("cboCaptain"));
    cboCaptain->setSorted(true);
    cboCaptain->setToolTip(QStringLiteral("Click to pick a captain from the drop down list."));

    // Each caption is linked to the box it names. The event, club and captain captions are also
    // the labels that connectHandlers later offers list refreshes on.
    Label1 = caption(Frame, "Label1", "Event Number:", cboEventNum);
    Label6 = caption(Frame, "Label6", "Club Number:", cboClubNum);
    Label2 = caption(Frame, "Label2", "Name:", txtTeamName);
    Label3 = caption(Frame, "Label3", "Short Name:", txtAlias);
    Label18 = caption(Frame, "Label18", "Seed Time:", txtSeedTime);
    Label4 = caption(Frame, "Label4", "Captain:", cboCaptain);

    fraClass = new QGroupBox(QStringLiteral("Class"), Frame);
    fraClass->setObjectName(QStringLiteral("fraClass"));
    // The index of each button is the class number: classOnForm saves it and PopTeam checks
    // optClass at that index. Reordering these names would change the meaning of stored classes.
    const char* classNames[] = {"Regular", "Multibreed", "Open", "Veterans"};
    const char* classTips[] = {
        "Click if this is a regular class team.", "Click if this is a multibreed class team.",
        "Click if this is a open class team.", "Click if this is a veterans class team."};
    for (int i = 0; i < 4; ++i) {
        optClass[i] = new QRadioButton(QString(classNames[i]), fraClass);
        optClass[i]->setObjectName(QStringLiteral("optClass%1").arg(i));
        optClass[i]->setToolTip(QString(classTips[i]));
        // The buttons stand 1420 twips apart in one row; for example, i = 3 gives a left edge of
        // 150 + 4260 = 4410.
        placeTwips(optClass[i], 150 + i * 1420, 270, 1350, 285);
    }
    // One button always starts checked, so classOnForm normally finds a real choice instead of
    // falling back to 0.
    optClass[0]->setChecked(true);

    formhelpers::buttonRow(
        Frame,
        {{&cmdAdd, "cmdAdd", "&Add", "Click to add the current team to the database."},
         {&cmdDelete, "cmdDelete", "&Delete", "Click to delete the current team from the database."},
         {&cmdSearch, "cmdSearch", "&Search", "Click to search for a team in the database."},
         {&cmdUpdate, "cmdUpdate", "&Update",
          "Click to update the current team's information to the database."},
         {&cmdClear, "cmdClear", "&Clear",
          "Click to clear this form.  (No information will be deleted from the database)"}},
        {240, 4200, 1100, 405, 1200});

    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, cboEventNum},  {Label6, cboClubNum},
                                                 {Label2, txtTeamName},  {Label3, txtAlias},
                                                 {Label18, txtSeedTime}, {Label4, cboCaptain}};
    // The widths follow the order of rows: the short name and seed time boxes are narrower than
    // the four full-width rows.
    const int widths[] = {4300, 4300, 4300, 1800, 1200, 4300};
    for (int i = 0; i < 6; ++i) {
        // The rows stand 480 twips apart, so the captain row (i = 5) has its top at 2820. Each
        // caption sits 30 twips lower than its box so the texts line up.
        const int top = 420 + i * 480;
        placeTwips(rows[i].first, 240, top + 30, 1500, 255);
        placeTwips(rows[i].second, 1800, top, widths[i], 315);
    }
    placeTwips(chkShowAll, 6250, 390, 1900, 315);
    placeTwips(fraClass, 240, 3330, 5860, 660);
}

// The roster of up to six dogs and the box a CRN is typed into.
void frmTeams::buildRoster() {
    fraDogs = new QGroupBox(QStringLiteral("Dogs Racing"), Frame);
    fraDogs->setObjectName(QStringLiteral("fraDogs"));
    placeTwips(fraDogs, 6600, 900, 3360, 3000);
    lstDogs = new QListWidget(fraDogs);
    lstDogs->setObjectName(QStringLiteral("lstDogs"));
    lstDogs->setToolTip(QStringLiteral("Click to select a dog you want to remove from this team."));
    lstDogs->setAccessibleName(QStringLiteral("Dogs Racing"));
    lstDogs->setSelectionMode(QAbstractItemView::SingleSelection);
    listkeys::downChoosesTheFirstRow(*lstDogs);
    // The place numbers stand level with the rows: every row has one height, the designed one
    // or more when the font needs it, and the list shows all six.
    const int rowHeight = std::max(twips::toPixels(255), lstDogs->fontMetrics().height() + 2);
    lstDogs->setUniformItemSizes(true);
    lstDogs->setItemDelegate(new RowHeightDelegate(rowHeight, lstDogs));
    const int listTop = twips::toPixels(300), frame = lstDogs->frameWidth();
    // The height holds six rows plus the frame at top and bottom, so all six places show without a
    // scroll bar.
    lstDogs->setGeometry(twips::toPixels(420), listTop, twips::toPixels(1500), 6 * rowHeight + 2 * frame);
    for (int i = 0; i < 6; ++i) {
        lblPlace[i] = new QLabel(QString::number(i + 1), fraDogs);
        lblPlace[i]->setObjectName(QStringLiteral("lblPlace%1").arg(i + 1));
        lblPlace[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Place label i starts at the same offset as row i inside the frame, and it is as tall as
        // that row, so the number and the row share a centre line.
        lblPlace[i]->setGeometry(twips::toPixels(150), listTop + frame + i * rowHeight, twips::toPixels(240),
                                 rowHeight);
    }
    mskAddDog = new MaskedBox(fraDogs);
    mskAddDog->setObjectName(QStringLiteral("mskAddDog"));
    mskAddDog->setToolTip(QStringLiteral("Type the CRN number of a dog you want to add to this team."));
    mskAddDog->setAccessibleName(QStringLiteral("CRN of a dog to add"));
    mskAddDog->setMask(QString(dogs::CrnMask));
    cmdAddDog =
        formhelpers::button(fraDogs, "cmdAddDog", "Add", "Click to add the dog typed above to this team.");
    // Below the list however tall its rows made it.
    const int drop =
        std::max(0, lstDogs->geometry().bottom() + 1 + twips::toPixels(120) - twips::toPixels(2100));
    placeTwips(mskAddDog, 420, 2100, 1000, 315);
    placeTwips(cmdAddDog, 1560, 2070, 900, 375);
    // The move comes after placeTwips, because placeTwips sets the designed position and would
    // undo an earlier shift.
    mskAddDog->move(mskAddDog->pos() + QPoint(0, drop));
    cmdAddDog->move(cmdAddDog->pos() + QPoint(0, drop));
    cmdRemoveDog = formhelpers::button(fraDogs, "cmdRemoveDog", "Remove",
                                       "Click to remove the selected dog from this team.");
    placeTwips(cmdRemoveDog, 2040, 300, 1100, 375);
}

// The details of the dog chosen in the roster or typed in.
void frmTeams::buildDogInfo() {
    fraDogInfo = new QGroupBox(QStringLiteral("Selected Dog Information"), Frame);
    fraDogInfo->setObjectName(QStringLiteral("fraDogInfo"));
    placeTwips(fraDogInfo, 240, 4800, 9720, 1700);
    mskCRN = detail("mskCRN", "CRN Number:", fraDogInfo);
    txtName = detail("txtName", "Name:", fraDogInfo);
    txtBreed = detail("txtBreed", "Breed:", fraDogInfo);
    txtOwner = detail("txtOwner", "Owner:", fraDogInfo);
    mskJmpHeight = detail("mskJmpHeight", "Jump Hieght:", fraDogInfo);
    lblClubNum = detail("lblClubNum", "Club Number:", fraDogInfo);
    // Each entry gives the caption text, the object name of the caption, the value label and the
    // width of that label in twips.
    const std::tuple<const char*, const char*, QLabel*, int> details[] = {
        {"CRN Number:", "Label7", mskCRN, 1000},        {"Name:", "Label8", txtName, 3000},
        {"Breed:", "Label9", txtBreed, 3000},           {"Owner:", "Label10", txtOwner, 3000},
        {"Jump Hieght:", "Label11", mskJmpHeight, 600}, {"Club Number:", "Label12", lblClubNum, 800}};
    for (int i = 0; i < 6; ++i) {
        const auto& [text, name, label, width] = details[i];
        // The first three details fill the left column and the rest fill the right. i % 3 restarts
        // the rows, so detail 4 (Owner) sits in the right column at 330 + 420 = 750.
        const int left = i < 3 ? 150 : 4700;
        const int top = 330 + (i % 3) * 420;
        placeTwips(caption(fraDogInfo, name, text), left, top, 1350, 255);
        // The value stands 1400 twips right of its caption and 30 twips higher, the same offset
        // the team rows use.
        placeTwips(label, left + 1400, top - 30, width, 315);
    }
}

// Connects every widget to its handler. This needs every widget built and is called once, from the
// constructor.
void frmTeams::connectHandlers() {
    connect(chkShowAll, &QCheckBox::toggled, this, &frmTeams::chkShowAll_Click);
    connect(cboEventNum, &ListCombo::clicked, this, &frmTeams::cboEventNum_Click);
    connect(cboClubNum, &ListCombo::clicked, this, &frmTeams::cboClubNum_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmTeams::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTeams::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTeams::cmdDelete_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmTeams::cmdSearch_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmTeams::cmdClear_Click);
    connect(txtTeamName, &QLineEdit::textChanged, this, &frmTeams::txtTeamName_Change);
    connect(mskAddDog, &QLineEdit::textChanged, this, &frmTeams::mskAddDog_Change);
    connect(cmdAddDog, &QPushButton::clicked, this, &frmTeams::cmdAddDog_Click);
    connect(cmdRemoveDog, &QPushButton::clicked, this, &frmTeams::cmdRemoveDog_Click);
    // A click on an entry, or a move of the selection by the keyboard or from code; a mouse
    // press that moves the current row is answered by its click alone.
    connect(lstDogs, &QListWidget::itemClicked, this, [this] { lstDogs_Click(); });
    // A row of -1 (a cleared selection) is ignored, and so are moves made while the roster is
    // being filled. A move while a mouse button is down is left to the itemClicked that follows
    // it, so the dog is read once.
    connect(lstDogs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !rosterFilling_ && QApplication::mouseButtons() == Qt::NoButton)
            lstDogs_Click();
    });
    // The event filter handles key presses in these boxes and focus changes in the seed-time and
    // CRN boxes.
    for (QWidget* box : {static_cast<QWidget*>(txtAlias), static_cast<QWidget*>(txtTeamName),
                         static_cast<QWidget*>(txtSeedTime), static_cast<QWidget*>(mskAddDog)})
        box->installEventFilter(this);
    // The context strings must match the ones refreshList tests, or the refresh does nothing.
    offerRefreshList(Label1, QStringLiteral("event"));
    offerRefreshList(Label6, QStringLiteral("club"));
    offerRefreshList(Label4, QStringLiteral("captain"));
}

// --- Load and lists ---------------------------------------------------------------------------

void frmTeams::Form_Load() {
    // Both checks are switched on before the lists are filled. Leaving AliasMirrorOff false lets
    // the short name follow the team name from the first key.
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [&] {
        DogCheckOn = true;
        CopyPromptOn = true;
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
        mdlProgCode::PopClubNumCbo(cboClubNum, false);
        mdlProgCode::PopCaptainCbo(cboCaptain);
        AliasMirrorOff = false;
    });
}

void frmTeams::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", handlers::Reporter::Critical, [&] {
        // Refills the event list with or without past events, passing the current event text
        // along, and swaps the tip to describe what the next click will do.
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
        chkShowAll->setToolTip(
            QString(chkShowAll->isChecked() ? msg::teams::HidePastTip : msg::teams::ShowPastTip));
    });
}

// Choosing an event only offers the copy of the day-before's teams; it fills nothing.
void frmTeams::cboEventNum_Click() {
    handlers::runHandler(this, "cboEventNum_Click", handlers::Reporter::Critical, [&] {
        // An empty event box, or a change made while PopTeam is choosing the event, ends the
        // handler before any database read.
        if (cboEventNum->Text().isEmpty() || !CopyPromptOn)
            return;
        // The event number is the part of the list text before the dash.
        const QString eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        // A copy is offered only to an event that has no teams yet, so teams are never copied over
        // existing ones.
        if (teams::eventHasTeams(MasterConn, eventnum))
            return;
        // With no day-before event found there is nothing to copy, and the user is not asked.
        const std::optional<teams::DayBefore> dayBefore = teams::dayBeforeEvent(MasterConn, eventnum);
        if (!dayBefore)
            return;
        if (ask(msg::teams::CopyQuestion) != Answer::Yes)
            return;
        teams::copyDayBeforeTeams(MasterConn, *dayBefore, eventnum);
    });
}

// Choosing a club starts nothing here: the club box is read only later, by Add, Update, Search and
// the dog checks.
void frmTeams::cboClubNum_Click() {}

// --- Required fields and identity -------------------------------------------------------------

bool frmTeams::FormFilled() {
    // The result starts false, so a failure inside the guarded check counts as an unfilled form
    // and the callers stop.
    bool result = false;
    handlers::runGuarded("FormFilled", handlers::Reporter::Critical, [&] {
        // Each entry pairs an emptiness test with its message and the box it concerns. The order
        // of the entries follows the order of the boxes on the form.
        result = formhelpers::allPresent(
            {
                {cboEventNum->Text().isEmpty(), msg::teams::MustSelectEvent, cboEventNum},
                {cboClubNum->Text().isEmpty(), msg::teams::MustSelectClub, cboClubNum},
                {txtTeamName->text().isEmpty(), msg::teams::MustEnterTeamName, txtTeamName},
                {txtAlias->text().isEmpty(), msg::teams::MustEnterAlias, txtAlias},
                {txtSeedTime->text().isEmpty(), msg::teams::MustEnterSeedTime, txtSeedTime},
                {cboCaptain->Text().isEmpty(), msg::teams::MustSelectCaptain, cboCaptain},
            },
            true);
    });
    return result;
}

teams::TeamKey frmTeams::keyOnForm() const {
    // A team is identified by its event number, its club number (each the part before the dash)
    // and its name exactly as typed.
    return {mdlProgCode::LeftOfDash(cboEventNum->Text()), mdlProgCode::LeftOfDash(cboClubNum->Text()),
            txtTeamName->text()};
}

int frmTeams::classOnForm() const {
    // Returns the index of the checked class button, or 0 (Regular) if none is checked.
    for (int i = 0; i < 4; ++i)
        if (optClass[i]->isChecked())
            return i;
    return 0;
}

QStringList frmTeams::rosterOnForm() const {
    QStringList dogs;
    for (int i = 0; i < lstDogs->count(); ++i)
        dogs << lstDogs->item(i)->text();
    return dogs;
}

// The seed time is passed in because seedTimeAccepted has already parsed it. The captain number is
// the text after the dash, and toInt yields 0 for text that is not a number.
teams::Team frmTeams::teamOnForm(double seedtime) const {
    teams::Team team;
    team.key = keyOnForm();
    team.alias = txtAlias->text();
    team.seedtime = seedtime;
    team.capnum = mdlProgCode::RightOfDash(cboCaptain->Text()).toInt();
    team.cls = classOnForm();
    team.dogs = rosterOnForm();
    return team;
}

bool frmTeams::CheckTeam() {
    bool result = false;
    // result stays false if the lookup fails, so a failed check reads as "no such team".
    handlers::runChecked("CheckTeam", handlers::Reporter::Critical,
                         [&] { result = teams::teamExists(MasterConn, keyOnForm()); });
    return result;
}

bool frmTeams::CheckAlias() {
    bool result = false;
    handlers::runChecked("CheckAlias", handlers::Reporter::Critical, [&] {
        // Only the event is passed with the alias, so the alias check covers every team of that
        // event, whatever its club.
        result = teams::aliasTaken(MasterConn, keyOnForm().eventnum, txtAlias->text());
    });
    return result;
}

// Parses the seed time for Add and Update. On success it writes the normalised text back and
// returns the value; on refusal it reports and returns the focus to the box.
bool frmTeams::seedTimeAccepted(double& value) {
    const teams::SeedTime seed = teams::checkSeedTime(txtSeedTime->text());
    if (seed.check == teams::SeedCheck::Valid) {
        // Writing only when the text differs avoids a needless textChanged signal on the box.
        if (txtSeedTime->text() != seed.text)
            txtSeedTime->setText(seed.text);
        value = seed.value;
        seedRefusedOnLeaving_.clear();
        return true;
    }
    // Leaving the box for the button has just said so: one message for one refusal.
    if (txtSeedTime->text() != seedRefusedOnLeaving_)
        tellError(seed.check == teams::SeedCheck::Negative ? msg::teams::SeedNegative
                                                           : msg::teams::SeedNotNumber);
    // Clearing the stored text lets a second press of Add report the same refusal again.
    seedRefusedOnLeaving_.clear();
    txtSeedTime->setFocus();
    return false;
}

// A pasted team name may hold a character that typing refuses; Add and Update refuse it too.
bool frmTeams::teamNameTypable() {
    // Typing is filtered by txtTeamName_KeyPress, but text can arrive by other means, so the same
    // refused-character rule is checked here.
    return formhelpers::typableOnly(txtTeamName, teams::teamNameKeyRefused, msg::teams::TeamNameCharRefused);
}

// The short name names a worksheet; a pasted one or one followed from the team name may not.
bool frmTeams::aliasIsSheetName() {
    // The same rule applies whether the alias was typed, pasted or filled in by
    // txtTeamName_Change.
    if (teams::isSheetName(txtAlias->text()))
        return true;
    tellError(msg::teams::AliasNotSheetName);
    txtAlias->setFocus();
    return false;
}

// --- Add, Update, Delete ------------------------------------------------------------------------

void frmTeams::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", handlers::Reporter::Critical, [&] {
        double seedtime = 0;
        // The checks stop at the first refusal, and each one reports its own message. FormFilled
        // runs first, so every later check has values to work on. seedTimeAccepted fills seedtime
        // for teamOnForm.
        if (!FormFilled() || !teamNameTypable() || !seedTimeAccepted(seedtime) || !aliasIsSheetName())
            return;
        if (CheckTeam()) {
            tellError(msg::teams::TeamExists);
            return;
        }
        // The alias must be free across the whole event, not only within this club.
        if (CheckAlias()) {
            tellError(msg::teams::AliasTaken);
            txtAlias->setFocus();
            return;
        }
        try {
            // A foreign-key failure means the chosen club or captain no longer exists in the
            // database. Any other error is rethrown, so runHandler reports it.
            teams::addTeam(MasterConn, teamOnForm(seedtime));
        } catch (const AppError& e) {
            if (!db::isForeignKeyFailure(e))
                throw;
            tellError(msg::teams::ClubOrCaptainGone);
            return;
        }
        tellInfo(msg::teams::TeamAdded);
    });
}

void frmTeams::cmdUpdate_Click() {
    handlers::runHandler(this, "cmdUpdate_Click", handlers::Reporter::Critical, [&] {
        double seedtime = 0;
        if (!FormFilled() || !teamNameTypable() || !seedTimeAccepted(seedtime) || !aliasIsSheetName())
            return;
        // The key is read once, so the existence check, the alias check and the write all use the
        // same identity.
        const teams::TeamKey key = keyOnForm();
        if (!teams::teamExists(MasterConn, key)) {
            tellError(msg::teams::UpdateMissing);
            return;
        }
        // Two teams of one event must not share a worksheet name, on Update as on Add.
        if (teams::aliasTaken(MasterConn, key.eventnum, txtAlias->text(), key)) {
            tellError(msg::teams::AliasTaken);
            txtAlias->setFocus();
            return;
        }
        bool updated = false;
        try {
            // The foreign-key case is handled as in cmdAdd_Click.
            updated = teams::updateTeam(MasterConn, teamOnForm(seedtime));
        } catch (const AppError& e) {
            if (!db::isForeignKeyFailure(e))
                throw;
            tellError(msg::teams::ClubOrCaptainGone);
            return;
        }
        // A write that changes no row is reported the same way as the missing team found by the
        // check above.
        if (!updated) {
            tellError(msg::teams::UpdateMissing);
            return;
        }
        tellInfo(QString(msg::teams::UpdatedHead) + txtTeamName->text() + QString(msg::teams::UpdatedTail));
    });
}

void frmTeams::cmdDelete_Click() {
    handlers::runHandler(this, "cmdDelete_Click", handlers::Reporter::Critical, [&] {
        // Deleting needs only the three parts of the key; the other boxes may be empty.
        if (cboEventNum->Text().isEmpty() || cboClubNum->Text().isEmpty() || txtTeamName->text().isEmpty()) {
            tellError(msg::teams::DeleteNeedsIdentity);
            return;
        }
        if (!CheckTeam()) {
            tellError(msg::teams::DeleteMissing);
            return;
        }
        teams::deleteTeam(MasterConn, keyOnForm());
        // Emptying rsTeams drops any search result that could still hold the deleted team.
        rsTeams = db::Recordset();
        tellInfo(msg::teams::TeamDeleted);
        // The form is cleared after the message, so the deleted team's values do not remain on
        // screen to be updated.
        cmdClear_Click();
    });
}

// --- Search and fill ----------------------------------------------------------------------------

void frmTeams::cmdSearch_Click() {
    handlers::runHandler(this, "cmdSearch_Click", handlers::Reporter::CriticalRead, [&] {
        // Each typed box is passed through cutAtQuotes before its text is read into the search.
        for (QLineEdit* box : {txtTeamName, txtAlias, txtSeedTime})
            formhelpers::cutAtQuotes(box);
        teams::TeamSearch search;
        search.eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        search.clubnum = mdlProgCode::LeftOfDash(cboClubNum->Text());
        search.teamname = txtTeamName->text();
        search.alias = txtAlias->text();
        search.seed = teams::seedSearchValue(txtSeedTime->text());
        // An empty captain box gives an empty capnum instead of the text after a dash that is not
        // there.
        search.capnum =
            cboCaptain->Text().isEmpty() ? QString() : mdlProgCode::RightOfDash(cboCaptain->Text());
        // classOnForm always returns 0 to 3, so every search carries a class.
        search.cls = classOnForm();

        mdlProgCode::BusyPointer busy(this);
        rsTeams = teams::searchTeams(MasterConn, search);
        // The pointer is released before the result is used, so the messages and the pick list
        // below do not appear under it.
        busy.release();

        // No match only informs the user. One match fills the form directly. Several matches let
        // the user pick one.
        if (rsTeams.recordCount() == 0) {
            tellInfo(msg::teams::NoMatches);
        } else if (rsTeams.recordCount() == 1) {
            PopTeam();
        } else {
            // The list loads under the busy pointer; it is back to normal once the list shows.
            mdlProgCode::BusyPointer listBusy(this);
            const QString answer = records::ShowPickList(records::PickKind::Teams, rsTeams, this,
                                                         [&listBusy] { listBusy.release(); });
            // An answer that does not split into event, club and team name loads nothing, and the
            // form is left as it was.
            if (const std::optional<records::TeamPick> pick = records::cutTeamAnswer(answer)) {
                // The chosen team is read again by its key, because rsTeams held the whole list of
                // matches rather than one positioned row.
                rsTeams = teams::readTeam(MasterConn, {pick->eventNum, pick->clubNum, pick->teamName});
                if (!rsTeams.eof())
                    PopTeam();
            }
        }
        // The search result is not kept after the handler, whichever way it went.
        rsTeams = db::Recordset();
    });
}

void frmTeams::PopTeam() {
    handlers::runGuarded(
        "PopTeam", handlers::Reporter::Critical,
        [&] {
            // Reads the row rsTeams is positioned on, so the caller must leave it on a team.
            const QString eventnum = rsTeams.text(QStringLiteral("eventnum"));
            const QString clubnum = rsTeams.text(QStringLiteral("clubnum"));
            const int capnum = rsTeams.value(QStringLiteral("capnum")).toInt();

            const std::optional<events::DayEvent> event = events::findEvent(MasterConn, eventnum);
            // If the event is not found, the date is invalid and Show All Events is left as it is.
            const QDate date = event ? event->date : QDate();
            // Loading a team never offers a copy, nor does the refill of Show All Events, which
            // chooses the current event again.
            CopyPromptOn = false;
            // A past event is only listed with Show All Events on. Checking the box here runs
            // chkShowAll_Click, which refills the list before the event is chosen.
            if (date.isValid() && date < mdlProgCode::Today())
                chkShowAll->setChecked(true);

            cboEventNum->setListIndex(findItem(
                cboEventNum, [&](const QString& item) { return mdlProgCode::LeftOfDash(item) == eventnum; }));
            CopyPromptOn = true;

            // A club or captain not listed leaves no choice, so Update and Delete never act on the
            // previous team's.
            cboClubNum->setListIndex(findItem(
                cboClubNum, [&](const QString& item) { return mdlProgCode::LeftOfDash(item) == clubnum; }));
            auto sameCaptain = [&](const QString& item) {
                return mdlProgCode::RightOfDash(item).toInt() == capnum;
            };
            // The captain is matched by the number after the dash.
            int captain = findItem(cboCaptain, sameCaptain);
            // If captain 1 is not listed, its item is added and searched for again. If the item
            // still does not match, captain stays -1 and the box is left with no choice.
            if (captain < 0 && capnum == 1) {
                cboCaptain->AddItem(QString(msg::teams::SystemCaptainItem));
                captain = findItem(cboCaptain, sameCaptain);
            }
            cboCaptain->setListIndex(captain);

            txtTeamName->setText(rsTeams.text(QStringLiteral("teamname")));
            txtAlias->setText(rsTeams.text(QStringLiteral("teamalias")));
            txtSeedTime->setText(teams::formatSeedTime(rsTeams.value(QStringLiteral("seedtime")).toDouble()));
            // The roster is filled through fillRoster, so no dog's details load while the rows are
            // added.
            fillRoster(teams::rosterDogsOf(rsTeams));
            const int cls = rsTeams.value(QStringLiteral("class")).toInt();
            // A class outside 0 to 3 leaves the earlier class button checked.
            if (cls >= 0 && cls < 4)
                optClass[cls]->setChecked(true);
        },
        [&] { CopyPromptOn = true; });
}

// Replaces the roster and leaves no row current or selected. rosterFilling_ keeps the
// currentRowChanged handler from reading dogs during the replacement.
void frmTeams::fillRoster(const QStringList& dogs) {
    rosterFilling_ = true;
    lstDogs->clear();
    lstDogs->addItems(dogs);
    lstDogs->setCurrentRow(-1);
    rosterFilling_ = false;
}

// DogCheckOn is off while the form is cleared, so emptying the CRN box does not look up a dog. The
// club and captain lists are refilled after ClearForm, and the focus goes to the club box. The
// cleanup lambda turns the check back on if anything fails.
void frmTeams::cmdClear_Click() {
    handlers::runHandler(
        this, "cmdClear_Click", handlers::Reporter::Minor,
        [&] {
            DogCheckOn = false;
            mdlProgCode::ClearForm(this);
            mdlProgCode::PopClubNumCbo(cboClubNum, false);
            mdlProgCode::PopCaptainCbo(cboCaptain);
            resetAddDog();
            DogCheckOn = true;
            cboClubNum->setFocus();
        },
        [&] { DogCheckOn = true; });
}

// --- Short name, team name and seed time --------------------------------------------------------

bool frmTeams::txtAlias_KeyPress(const QString& key) {
    // Returning true swallows the key. An empty string (a key that types nothing) always passes.
    if (key.isEmpty() || !teams::aliasKeyRefused(key.front()))
        return false;
    tellError(msg::teams::AliasCharRefused);
    return true;
}

bool frmTeams::txtTeamName_KeyPress(const QString& key) {
    // Every key, including Backspace (which arrives as an empty string), turns following back on.
    // A key the short name refuses turns it off again, only for the change that key causes.
    AliasMirrorOff = false;
    if (key.isEmpty())
        return false;
    if (teams::teamNameKeyRefused(key.front())) {
        tellError(msg::teams::TeamNameCharRefused);
        return true;
    }
    // Accepted in the name, but the short name stops following it.
    if (teams::aliasKeyRefused(key.front()))
        AliasMirrorOff = true;
    return false;
}

// Keeps the short name in step with the team name unless the key just typed turned that off.
void frmTeams::txtTeamName_Change() {
    if (AliasMirrorOff)
        return;
    try {
        // followTeamName builds the new alias from the team name and the current alias.
        const QString alias = teams::followTeamName(txtTeamName->text(), txtAlias->text());
        // The alias is set only when it differs, so no textChanged signal fires without a change.
        if (alias != txtAlias->text())
            txtAlias->setText(alias);
    } catch (...) {
        // Following the team name is a convenience; a failure just ends it.
    }
}

void frmTeams::txtSeedTime_LostFocus() {
    // The stored text is cleared first, so only a refusal made on this exit is remembered for
    // seedTimeAccepted.
    handlers::runHandler(this, "txtSeedTime_LostFocus", handlers::Reporter::Minor, [&] {
        seedRefusedOnLeaving_.clear();
        const teams::SeedTime seed = teams::checkSeedTime(txtSeedTime->text());
        switch (seed.check) {
        // An empty seed time passes here; FormFilled reports it on Add or Update.
        case teams::SeedCheck::Empty:
            break;
        case teams::SeedCheck::Valid:
            if (txtSeedTime->text() != seed.text)
                txtSeedTime->setText(seed.text);
            break;
        case teams::SeedCheck::NotNumber:
        case teams::SeedCheck::Negative: {
            tellError(seed.check == teams::SeedCheck::Negative ? msg::teams::SeedNegative
                                                               : msg::teams::SeedNotNumber);
            seedRefusedOnLeaving_ = txtSeedTime->text();
            // Back into the box once the focus change that got us here is over.
            QTimer::singleShot(0, txtSeedTime, [box = QPointer<QLineEdit>(txtSeedTime)] {
                if (box)
                    box->setFocus();
            });
            break;
        }
        }
    });
}

// --- Focus and keys -----------------------------------------------------------------------------

void frmTeams::focusInEvent(QFocusEvent* event) {
    // The base class handles the event first, then the form runs its own got-focus handler.
    DataForm::focusInEvent(event);
    Form_GotFocus();
}

void frmTeams::Form_GotFocus() {
    handlers::runHandler(
        this, "Form_GotFocus", handlers::Reporter::Minor,
        [&] {
            // With DogCheckOn off, mskAddDog_Change takes its first branch: it clears the dog
            // details without a database read and makes the dog's Add button the default.
            DogCheckOn = false;
            mskAddDog_Change();
            DogCheckOn = true;
        },
        [&] { DogCheckOn = true; });
}

bool frmTeams::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The text of the key is what it types; keys that type nothing give an empty string.
        const QString key = static_cast<QKeyEvent*>(event)->text();
        // Keys that type nothing (arrows, Backspace, Enter) pass.
        const QString typed = !key.isEmpty() && key.front().isPrint() ? key : QString();
        // A true result from a key handler consumes the key, so it never reaches the box.
        if (watched == txtAlias && txtAlias_KeyPress(typed))
            return true;
        if (watched == txtTeamName && txtTeamName_KeyPress(typed))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == txtSeedTime) {
        // Another window or a pop-up taking the focus is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // txtSeedTime_LostFocus runs only on a real exit from the box, such as a Tab or a click
        // elsewhere on the form.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSeedTime_LostFocus();
    } else if (event->type() == QEvent::FocusIn && watched == mskAddDog) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The same focus reasons are skipped here, so returning to the window does not rerun the
        // dog check.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            mskAddDog_GotFocus();
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == Label1 || watched == Label6 || watched == Label4)) {
        // Any button marks the label's handler; the shell shows the pop-up for the right one.
        mdlProgCode::setErrContext(watched == Label1   ? QStringLiteral("Label1_MouseDown")
                                   : watched == Label6 ? QStringLiteral("Label6_MouseDown")
                                                       : QStringLiteral("Label4_MouseDown"),
                                   Name());
    }
    // Every event, handled or not, also goes to the base class filter unless a key was consumed
    // above.
    return DataForm::eventFilter(watched, event);
}

// --- Roster entry -------------------------------------------------------------------------------

void frmTeams::resetAddDog() {
    // Turns the mask off, empties the box and puts the mask back, so the box ends empty with the
    // CRN mask in force.
    mskAddDog->setMask(QString());
    mskAddDog->Clear();
    mskAddDog->setMask(QString(dogs::CrnMask));
}

void frmTeams::ClearDogInfo() {
    handlers::runGuarded("ClearDogInfo", handlers::Reporter::Minor, [&] {
        // Empties all six detail labels, including the club label the lookups fill directly.
        for (QLabel* label : {mskCRN, lblClubNum, txtName, txtBreed, txtOwner, mskJmpHeight})
            label->clear();
    });
}

bool frmTeams::CheckDupDog() {
    bool result = false;
    handlers::runGuarded("CheckDupDog", handlers::Reporter::Minor, [&] {
        // Compares the typed CRN with each roster entry exactly; the first match ends the scan.
        const QString crn = mskAddDog->Text();
        for (int i = 0; i < lstDogs->count(); ++i)
            if (lstDogs->item(i)->text() == crn) {
                result = true;
                return;
            }
    });
    return result;
}

void frmTeams::mskAddDog_Change() {
    handlers::runHandler(
        this, "mskAddDog_Change", handlers::Reporter::Critical,
        [&] {
            Answer enterDog = Answer::No;
            const QString crn = mskAddDog->Text();
            // A CRN containing a space, or not six characters long, is incomplete, so the details
            // are cleared. The same happens whenever DogCheckOn is off.
            if (!DogCheckOn || crn.contains(QLatin1Char(' ')) || crn.size() != 6) {
                ClearDogInfo();
            } else if (crn == QLatin1String(teams::SystemDog)) {
                tellError(msg::teams::SystemDogRefused);
                DogCheckOn = false;
                resetAddDog();
                cmdAdd->setFocus();
                mskAddDog->setFocus();
                DogCheckOn = true;
            } else {
                rsDogs = dogs::readDog(MasterConn, crn);
                if (rsDogs.eof()) {
                    // If the dog is not stored, the user is asked whether to enter it; the dog
                    // form opens only after the handler's other steps.
                    enterDog = ask(msg::teams::DogNotStored);
                } else {
                    const QString dogClub = rsDogs.text(QStringLiteral("clubnum"));
                    lblClubNum->setText(dogClub);
                    mdlProgCode::PopDogs(this, rsDogs, QStringLiteral("Caption"));
                    // Without a club chosen there is nothing to move the dog to.
                    const QString teamClub = mdlProgCode::LeftOfDash(cboClubNum->Text());
                    // The move is offered only when a club is chosen that differs from the dog's
                    // club, and the user says Yes.
                    if (!teamClub.isEmpty() && teamClub != dogClub &&
                        ask(msg::teams::DogOtherClub) == Answer::Yes) {
                        try {
                            // The shown club changes only after the move has succeeded. A
                            // foreign-key failure means the team's club is no longer in the
                            // database.
                            dogs::moveDog(MasterConn, crn, teamClub);
                            lblClubNum->setText(teamClub);
                            tellInfo(msg::teams::DogClubUpdated);
                        } catch (const AppError& e) {
                            if (!db::isForeignKeyFailure(e))
                                throw;
                            tellError(msg::teams::DogClubGone);
                        }
                    }
                }
                // The dog record is released on each path that read it, before any dog form can
                // open.
                rsDogs = db::Recordset();
            }
            // After any complete or incomplete CRN, Enter adds the dog to the roster.
            setDefaultButton(cmdAddDog);
            if (enterDog == Answer::Yes)
                openDogForm(crn);
        },
        [&] { rsDogs = db::Recordset(); });
}

// The dog form opens directly, not through the opener, so it is not in the Window menu; it is
// the same window the menu opens.
void frmTeams::openDogForm(const QString& crn) {
    // The form opens with the team's club text and the typed CRN.
    records::openDogForm(cboClubNum->Text(), crn);
}

void frmTeams::mskAddDog_GotFocus() {
    handlers::runHandler(
        this, "mskAddDog_GotFocus", handlers::Reporter::Minor,
        [&] {
            // With DogCheckOn off, the change handler only clears the details, so entering the box
            // selects its text without a database read.
            DogCheckOn = false;
            mdlProgCode::SelectMe(mskAddDog);
            mskAddDog_Change();
            DogCheckOn = true;
        },
        [&] { DogCheckOn = true; });
}

void frmTeams::cmdAddDog_Click() {
    handlers::runHandler(
        this, "cmdAddDog_Click", handlers::Reporter::Critical,
        [&] {
            const QString crn = mskAddDog->Text();
            // The checks are, in order: the CRN is complete, the roster has a free place
            // (RosterPlaces), and the dog is not already listed. The dog is not looked up, so a
            // CRN that is not stored can still be listed.
            if (crn.contains(QLatin1Char(' ')) || crn.size() != 6) {
                tellError(msg::teams::MustEnterCrn);
            } else if (lstDogs->count() >= teams::RosterPlaces) {
                tellError(msg::teams::RosterFull);
            } else if (CheckDupDog()) {
                tellError(msg::teams::DogAlreadyListed);
            } else {
                // DogCheckOn stays off through resetAddDog, so emptying the box starts no lookup.
                // rosterFilling_ guards the added row against the currentRowChanged handler.
                DogCheckOn = false;
                rosterFilling_ = true;
                lstDogs->addItem(crn);
                rosterFilling_ = false;
                resetAddDog();
                DogCheckOn = true;
            }
            // The focus returns to the CRN box whether the dog was added or refused, ready for the
            // next CRN.
            mskAddDog->setFocus();
        },
        [&] { DogCheckOn = true; });
}

void frmTeams::cmdRemoveDog_Click() {
    // The roster allows a single selection, so at most one dog is removed.
    const QList<QListWidgetItem*> selected = lstDogs->selectedItems();
    if (selected.isEmpty())
        return;
    // After removal no row is current or selected, and rosterFilling_ keeps that change from
    // loading a dog's details.
    rosterFilling_ = true;
    delete lstDogs->takeItem(lstDogs->row(selected.front()));
    lstDogs->setCurrentRow(-1);
    lstDogs->clearSelection();
    rosterFilling_ = false;
    mskAddDog->setFocus();
}

void frmTeams::lstDogs_Click() {
    handlers::runHandler(
        this, "lstDogs_Click", handlers::Reporter::Critical,
        [&] {
            // Uses the current row, which both itemClicked and currentRowChanged leave set.
            const QListWidgetItem* item = lstDogs->currentItem();
            if (!item)
                return;
            rsDogs = dogs::readDog(MasterConn, item->text());
            // A CRN that is not stored leaves the detail labels showing what they held before.
            if (!rsDogs.eof()) {
                lblClubNum->setText(rsDogs.text(QStringLiteral("clubnum")));
                mdlProgCode::PopDogs(this, rsDogs, QStringLiteral("Caption"));
            }
            rsDogs = db::Recordset();
        },
        [&] { rsDogs = db::Recordset(); });
}

void frmTeams::refreshList(const QString& context) {
    // Each context refreshes its own list, and the event refresh keeps the Show All setting and
    // the current text. A context other than the three connected ones does nothing.
    if (context == QLatin1String("event"))
        mdlProgCode::RefreshEventList(cboEventNum, chkShowAll->isChecked(), cboEventNum->Text());
    else if (context == QLatin1String("club"))
        mdlProgCode::RefreshClubList(cboClubNum);
    else if (context == QLatin1String("captain"))
        mdlProgCode::RefreshCaptainList(cboCaptain);
}
