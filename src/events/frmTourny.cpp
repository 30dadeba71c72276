/*
 * The tournament form edits one event row in the master database: host club, place, name, judge,
 * date, sheet options and the classes offered. Choosing an event number runs PopForm, which reads
 * the stored fields and then CarryOver, where events::carryOver settles each optional class row
 * against the event events::previousDayEvent finds for that date. Each optional class row (class
 * box, over-two-days, first, last, notice) goes round one trip: classRow reads it, an events rule
 * changes it, and applyClassRow writes it back. dateFromCode_ is raised around code that sets the
 * date, so dtDate_Change skips its carry-over. Add and Update check the name's characters, then
 * FormFilled, then write through events functions and refill the event list.
 */
#include "events/frmTourny.h"

#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/EventMessages.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/PushCheckBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogs::Answer;
using dialogs::Buttons;
using dialogs::Icon;
using events::ClassRow;

namespace {

// Serves both as the form's name for DataForm and as the form part of every error context set in
// this file.
const QString FormName = QStringLiteral("frmTourny");

// maxLength caps what can be typed or pasted, so txtProv, built with 2, holds at most a two letter
// code.
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength, const char* tip) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString(name));
    box->setMaxLength(maxLength);
    box->setToolTip(QString(tip));
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const QString& tip) {
    auto* box = new QCheckBox(QString(caption), parent);
    box->setObjectName(QString(name));
    box->setToolTip(tip);
    return box;
}

// The label comes from formhelpers::caption; only its palette's WindowText is changed, so its text
// shows red.
QLabel* notice(QWidget* parent, const char* name, const QString& caption) {
    QLabel* l = formhelpers::caption(parent, name, caption);
    QPalette red = l->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(red);
    return l;
}

} // namespace

// The controls must exist before connectHandlers runs, because every connect and event filter
// there uses the member pointers buildControls sets.
frmTourny::frmTourny() : DataForm(FormName, QString(msg::events::TournyCaption)) {
    buildControls();
    connectHandlers();
}

// Everything is placed in twips inside Frame, whose size is set first.
void frmTourny::buildControls() {
    Frame->setTitle(QString(msg::events::TournyCaption));
    setFrameSizeTwips(9900, 8000);

    cboEventNum = new ListCombo(Frame);
    cboEventNum->setObjectName(QStringLiteral("cboEventNum"));
    cboEventNum->setEditable(true);
    // Typed numbers are checked key by key; completion would type item text into the box.
    cboEventNum->setCompleter(nullptr);
    cboEventNum->setToolTip(
        QStringLiteral("Type in an event number or pick an event number from the drop down list."));
    Label1 = formhelpers::caption(Frame, "Label1", "Event Number:", cboEventNum);
    chkShowAll = new PushCheckBox(QStringLiteral("Show All Events"), Frame);
    chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    chkShowAll->setToolTip(QString(msg::events::ShowPastEventsTip));

    // The club list is sorted, so an item's index does not follow load order; PopForm and
    // cboEventNum_KeyUp find the host by club number instead.
    cboClubNum = new ListCombo(Frame);
    cboClubNum->setObjectName(QStringLiteral("cboClubNum"));
    cboClubNum->setSorted(true);
    cboClubNum->setToolTip(QStringLiteral("Click to pick a hosting club."));
    Label5 = formhelpers::caption(Frame, "Label5", "Hosting Club:", cboClubNum);

    txtCity = textBox(Frame, "txtCity", 40, "Type a city for the tournament location.");
    QLabel* Label2 = formhelpers::caption(Frame, "Label2", "City:", txtCity);
    txtProv = textBox(Frame, "txtProv", 2,
                      "Type a two letter province or state code for the location of the tournament.");
    QLabel* Label3 = formhelpers::caption(Frame, "Label3", "Prov/State:", txtProv);
    txtEventName = textBox(Frame, "txtEventName", 40, "Type an event name.");
    QLabel* Label4 = formhelpers::caption(Frame, "Label4", "Event Name:", txtEventName);
    txtjudge = textBox(Frame, "txtjudge", 41, "Type the judge's name.");
    QLabel* Label6 = formhelpers::caption(Frame, "Label6", "Judge:", txtjudge);
    dtDate = new DateBox(Frame);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setToolTip(QStringLiteral("Pick the date of your tournament."));
    QLabel* Label7 = formhelpers::caption(Frame, "Label7", "Date:", dtDate);

    fraOptions = new QGroupBox(QStringLiteral("Tournament Options"), Frame);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    // These three boxes belong to fraOptions, so the positions given to them below are measured
    // inside that frame, not Frame.
    chkSepBooks = checkBox(fraOptions, "chkSepBooks", "Each Division in Separate File",
                           QStringLiteral("Check this box to store each division in a separate file when "
                                          "creating time sheets. (recommended)"));
    chkBlankSheets = checkBox(fraOptions, "chkBlankSheets", "Force 2 Page Time Sheets",
                              QStringLiteral("Check this box to force two paged time sheets."));
    chkNoMix = checkBox(fraOptions, "chkNoMix", "Do Not Mix Racing Schedule",
                        QStringLiteral("Check this box if you don't want the divisions mixed together in the "
                                       "racing schedule."));

    // buildClasses creates fraClasses, which is placed at the end of this method, so it has to run
    // before that placement.
    buildClasses();

    formhelpers::buttonRow(
        Frame,
        {{&cmdAdd, "cmdAdd", "&Add", "Click to add the current tournament to the database."},
         {&cmdDelete, "cmdDelete", "&Delete", "Click to delete the current tournament from the database."},
         {&cmdUpdate, "cmdUpdate", "&Update",
          "Click to update the current tournament's information in the database."},
         {&cmdClear, "cmdClear", "&Clear",
          "Click to clear the form.  (No information will be deleted from the database)"}},
        {240, 7200, 1300, 450, 1460});

    // Positions in twips, in the order the controls stand on the form.
    placeTwips(Label1, 240, 400, 1500, 300);
    placeTwips(cboEventNum, 1800, 360, 2400, 345);
    placeTwips(chkShowAll, 4440, 345, 1900, 375);
    placeTwips(Label5, 240, 880, 1500, 300);
    placeTwips(cboClubNum, 1800, 840, 4540, 345);
    placeTwips(Label2, 240, 1360, 1500, 300);
    placeTwips(txtCity, 1800, 1320, 3000, 315);
    placeTwips(Label3, 5040, 1360, 1200, 300);
    placeTwips(txtProv, 6300, 1320, 600, 315);
    placeTwips(Label4, 240, 1840, 1500, 300);
    placeTwips(txtEventName, 1800, 1800, 5100, 315);
    placeTwips(Label6, 240, 2320, 1500, 300);
    placeTwips(txtjudge, 1800, 2280, 5100, 315);
    placeTwips(Label7, 240, 2800, 1500, 300);
    placeTwips(dtDate, 1800, 2760, 1900, 345);

    placeTwips(fraOptions, 240, 3300, 9420, 720);
    placeTwips(chkSepBooks, 200, 330, 3100, 300);
    placeTwips(chkBlankSheets, 3400, 330, 2800, 300);
    placeTwips(chkNoMix, 6300, 330, 3000, 300);

    placeTwips(fraClasses, 240, 4140, 9420, 2820);
}

void frmTourny::buildClasses() {
    fraClasses = new QGroupBox(QStringLiteral("Classes"), Frame);
    fraClasses->setObjectName(QStringLiteral("fraClasses"));

    chkregdiv =
        checkBox(fraClasses, "chkregdiv",
                 "Regular:", QStringLiteral("Check this box if your tournament has a regular class."));
    // Regular starts checked, and chkregdiv_Click re-checks it whenever it is cleared, so it
    // always stays on.
    chkregdiv->setChecked(true);
    lblRegmsg = notice(fraClasses, "lblRegmsg", "* Regular class is required for all tournaments.");
    placeTwips(chkregdiv, 200, 360, 1600, 300);
    placeTwips(lblRegmsg, 1900, 390, 6000, 260);

    // The fields point at the member pointers, so the loop below can assign frmTourny's members;
    // names[] follows the order class box, over-both, first, last, notice.
    struct ClassRowLayout {
        QCheckBox** classBox;
        QCheckBox** overBoth;
        QCheckBox** first;
        QCheckBox** last;
        QLabel** notice;
        const char* names[5];
        const char* caption;
        const char* lower;
        QLatin1StringView noticeText;
    };
    const ClassRowLayout rows[] = {
        {&chkmultidiv,
         &chkMultiOverBoth,
         &chkMultiFirst,
         &chkMultiLast,
         &lblMultimsg,
         {"chkmultidiv", "chkMultiOverBoth", "chkMultiFirst", "chkMultiLast", "lblMultimsg"},
         "Multibreed:",
         "multibreed",
         msg::events::MultiCarried},
        {&chkOpenDiv,
         &chkOpenOverBoth,
         &chkOpenFirst,
         &chkOpenLast,
         &lblOpenmsg,
         {"chkOpenDiv", "chkOpenOverBoth", "chkOpenFirst", "chkOpenLast", "lblOpenmsg"},
         "Open:",
         "open",
         msg::events::OpenCarried},
        {&chkVetsDiv,
         &chkVetsOverBoth,
         &chkVetsFirst,
         &chkVetsLast,
         &lblVetsmsg,
         {"chkVetsDiv", "chkVetsOverBoth", "chkVetsFirst", "chkVetsLast", "lblVetsmsg"},
         "Veterans:",
         "veterans",
         msg::events::VetsCarried},
    };
    // Rows sit 600 twips apart with their notice 300 below: Multibreed at 900, Open at 1500,
    // Veterans at 2100, whose notice ends at 2660, inside the frame's 2820 height.
    int top = 900;
    for (const ClassRowLayout& r : rows) {
        const QString lower = QString(r.lower);
        *r.classBox =
            checkBox(fraClasses, r.names[0], r.caption,
                     QStringLiteral("Check this box if your tournament has a %1 class.").arg(lower));
        *r.overBoth =
            checkBox(fraClasses, r.names[1], "Run over 2 days:",
                     QStringLiteral("Check this box if you are hosting two regular tournaments and one %1 "
                                    "tournament over two days.")
                         .arg(lower));
        *r.first =
            checkBox(fraClasses, r.names[2], "First in schedule:",
                     QStringLiteral(
                         "Check this box if you want to have the %1 races run first in the racing schedule.")
                         .arg(lower));
        *r.last = checkBox(
            fraClasses, r.names[3], "Last in schdule:",
            QStringLiteral("Check this box if you want to have the %1 races run last in the racing schedule.")
                .arg(lower));
        *r.notice = notice(fraClasses, r.names[4], r.noticeText);
        (*r.overBoth)->setEnabled(false);
        (*r.first)->setEnabled(false);
        (*r.last)->setEnabled(false);
        (*r.notice)->hide();
        placeTwips(*r.classBox, 200, top, 1600, 300);
        placeTwips(*r.overBoth, 1900, top, 2200, 300);
        placeTwips(*r.first, 4200, top, 2300, 300);
        placeTwips(*r.last, 6600, top, 2300, 300);
        placeTwips(*r.notice, 1900, top + 300, 6000, 260);
        top += 600;
    }
}

void frmTourny::connectHandlers() {
    // toggled, dateChanged and the list's clicked() fire for changes made from code as well.
    connect(cboEventNum, &ListCombo::clicked, this, &frmTourny::cboEventNum_Click);
    // Because toggled fires for changes made from code too, every setChecked in applyClassRow,
    // PopForm and ClearForm runs these handlers as a click would.
    connect(chkShowAll, &QCheckBox::toggled, this, &frmTourny::chkShowAll_Click);
    connect(chkregdiv, &QCheckBox::toggled, this, &frmTourny::chkregdiv_Click);
    connect(chkmultidiv, &QCheckBox::toggled, this, &frmTourny::chkmultidiv_Click);
    connect(chkOpenDiv, &QCheckBox::toggled, this, &frmTourny::chkOpenDiv_Click);
    connect(chkVetsDiv, &QCheckBox::toggled, this, &frmTourny::chkVetsDiv_Click);
    connect(chkMultiFirst, &QCheckBox::toggled, this, &frmTourny::chkMultiFirst_Click);
    connect(chkMultiLast, &QCheckBox::toggled, this, &frmTourny::chkMultiLast_Click);
    connect(chkOpenFirst, &QCheckBox::toggled, this, &frmTourny::chkOpenFirst_Click);
    connect(chkOpenLast, &QCheckBox::toggled, this, &frmTourny::chkOpenLast_Click);
    connect(chkVetsFirst, &QCheckBox::toggled, this, &frmTourny::chkVetsFirst_Click);
    connect(chkVetsLast, &QCheckBox::toggled, this, &frmTourny::chkVetsLast_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmTourny::cmdAdd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmTourny::cmdClear_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTourny::cmdDelete_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTourny::cmdUpdate_Click);
    connect(dtDate, &DateBox::dateCommitted, this, &frmTourny::dtDate_Change);

    // The event box sees its keys before the box types them; so does the event name.
    cboEventNum->installEventFilter(this);
    txtEventName->installEventFilter(this);
    // The context strings given here are the ones refreshList compares against to decide which
    // list to rebuild.
    offerRefreshList(Label1, QStringLiteral("event"));
    offerRefreshList(Label5, QStringLiteral("club"));
}

// Maps an optional class code to its five widgets. chkregdiv has no row here, and any other code
// throws AppError 9, so callers pass only Multibreed, Open or Veterans.
frmTourny::ClassBoxes frmTourny::classBoxes(int classCode) const {
    switch (classCode) {
    case events::Multibreed:
        return {chkmultidiv, chkMultiOverBoth, chkMultiFirst, chkMultiLast, lblMultimsg};
    case events::Open:
        return {chkOpenDiv, chkOpenOverBoth, chkOpenFirst, chkOpenLast, lblOpenmsg};
    case events::Veterans:
        return {chkVetsDiv, chkVetsOverBoth, chkVetsFirst, chkVetsLast, lblVetsmsg};
    default:
        throw AppError(9, QStringLiteral("Subscript out of range"));
    }
}

// Takes a snapshot of one class row for the events rules. optionsEnabled is read from the
// over-both box alone, which holds because applyClassRow always enables or locks the three option
// boxes together.
ClassRow frmTourny::classRow(int classCode) const {
    const ClassBoxes b = classBoxes(classCode);
    ClassRow row;
    row.offered = b.classBox->isChecked();
    row.overBoth = b.overBoth->isChecked();
    row.first = b.first->isChecked();
    row.last = b.last->isChecked();
    row.classEnabled = b.classBox->isEnabled();
    row.optionsEnabled = b.overBoth->isEnabled();
    row.noticeVisible = !b.notice->isHidden();
    return row;
}

void frmTourny::applyClassRow(int classCode, const ClassRow& row) {
    const ClassBoxes b = classBoxes(classCode);
    // Each value change runs its box's own handler, as a click would; the locks come last so
    // they are the ones that stand.
    b.classBox->setChecked(row.offered);
    b.overBoth->setChecked(row.overBoth);
    b.first->setChecked(row.first);
    b.last->setChecked(row.last);
    b.classBox->setEnabled(row.classEnabled);
    b.overBoth->setEnabled(row.optionsEnabled);
    b.first->setEnabled(row.optionsEnabled);
    b.last->setEnabled(row.optionsEnabled);
    b.notice->setVisible(row.noticeVisible);
}

// ---- Form life -------------------------------------------------------------------------

void frmTourny::Form_Load() {
    // The event list is filled without past events. Setting the date through setDateFromCode keeps
    // dtDate_Change from running a carry-over against an empty event box while the form loads.
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [&] {
        mdlProgCode::PopEventNumCbo(cboEventNum, false, QStringLiteral(" - "));
        mdlProgCode::PopClubNumCbo(cboClubNum, false);
        setDateFromCode(mdlProgCode::Today());
    });
}

// The flag is raised only while setDate runs, so the date change it causes reaches dtDate_Change
// with the flag set and is skipped.
void frmTourny::setDateFromCode(const QDate& date) {
    dateFromCode_ = true;
    dtDate->setDate(date);
    dateFromCode_ = false;
}

// The same guard as setDateFromCode, for a clear that may change the date box.
void frmTourny::clearFormFromCode() {
    dateFromCode_ = true;
    mdlProgCode::ClearForm(this);
    dateFromCode_ = false;
}

// Returning true drops the key before the box types it. On release, auto-repeat releases are
// skipped, so holding a digit down runs the host-club lookup once, when the key is really let go.
bool frmTourny::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboEventNum && event->type() == QEvent::KeyPress) {
        if (!cboEventNum_KeyPress(static_cast<QKeyEvent*>(event)->text()))
            return true;
    } else if (watched == cboEventNum && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            cboEventNum_KeyUp(key->key());
    } else if (watched == txtEventName && event->type() == QEvent::KeyPress) {
        if (!txtEventName_KeyPress(static_cast<QKeyEvent*>(event)->text()))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress && (watched == Label1 || watched == Label5)) {
        // Any button marks the label's handler; the shell shows the pop-up for the right one.
        mdlProgCode::setErrContext(watched == Label1 ? QStringLiteral("Label1_MouseDown")
                                                     : QStringLiteral("Label5_MouseDown"),
                                   FormName);
    }
    // Every event, including keys the handlers let through, also reaches DataForm's filter.
    return DataForm::eventFilter(watched, event);
}

// ---- The event box ----------------------------------------------------------------------

void frmTourny::cboEventNum_Click() {
    // The second lambda runs only when the first fails. An empty box does nothing. After a
    // successful read the text is cut down to the part left of the dash, so the box holds only the
    // number that later reads and writes use.
    handlers::runHandler(
        this, "cboEventNum_Click", handlers::Reporter::Critical,
        [&] {
            if (cboEventNum->Text().isEmpty())
                return;
            PopForm();
            cboEventNum->setText(mdlProgCode::LeftOfDash(cboEventNum->Text()));
        },
        [&] {
            // The chosen event could not be read (the master locked): what the boxes showed of
            // the event before must not stay beside the new number, or Update would write it there.
            const QString chosen = mdlProgCode::LeftOfDash(cboEventNum->Text());
            clearFormFromCode();
            cboEventNum->setText(chosen);
        });
}

// The verdict depends on the key's text, the box's current length and whether a selection exists,
// since typing over a selection replaces it instead of lengthening the text. Returning false drops
// the key after the message.
bool frmTourny::cboEventNum_KeyPress(const QString& keyText) {
    mdlProgCode::setErrContext(QStringLiteral("cboEventNum_KeyPress"), FormName);
    QLineEdit* edit = cboEventNum->lineEdit();
    switch (
        events::eventNumberKey(keyText, int(cboEventNum->Text().size()), edit && edit->hasSelectedText())) {
    case events::KeyVerdict::Pass:
        return true;
    case events::KeyVerdict::NotADigit:
        formhelpers::tellError(msg::events::OnlyNumbers);
        return false;
    case events::KeyVerdict::TooLong:
        formhelpers::tellError(msg::events::EventNumberTooLong);
        return false;
    }
    // Reached only by a verdict outside the three handled ones; the key then passes.
    return true;
}

// match and digits sit outside the guarded lambda so the steps below can use what the lookup
// found.
void frmTourny::cboEventNum_KeyUp(int key) {
    int match = -1;
    QString digits;
    handlers::runHandler(this, "cboEventNum_KeyUp", handlers::Reporter::Critical, [&] {
        // Only digit keys change the number in a way that could point at a different host club;
        // arrows, deletes and others stop here.
        if (key < Qt::Key_0 || key > Qt::Key_9)
            return;
        digits = events::hostClubDigits(cboEventNum->Text());
        if (digits.isEmpty())
            return;
        QStringList items;
        for (int i = 0; i < cboClubNum->ListCount(); ++i)
            items << cboClubNum->List(i);
        match = events::findHostClubItem(items, digits);
    });
    // A failure above leaves no match.
    if (match < 0)
        return;
    // From here on the fill is a convenience: a step that fails is skipped.
    try {
        // Each convenience step has its own try, so a failure choosing the club still lets the
        // city and province fill run.
        cboClubNum->setListIndex(match);
    } catch (const AppError&) {
    }
    try {
        // With no place found, city and province keep what they already held.
        if (const auto place = events::hostClubPlace(mdlProgCode::MasterConn, digits)) {
            txtCity->setText(place->city);
            txtProv->setText(place->prov);
        }
    } catch (const AppError&) {
    }
}

// A key that events::eventNameKeyRefused refuses is reported and dropped; every other key passes.
bool frmTourny::txtEventName_KeyPress(const QString& keyText) {
    if (!events::eventNameKeyRefused(keyText))
        return true;
    formhelpers::tellError(msg::events::EventNameBadCharacter);
    return false;
}

// A pasted name may hold a character that typing refuses; Add and Update refuse it too, before
// the date question.
bool frmTourny::eventNameTypable() {
    return formhelpers::typableOnly(
        txtEventName, [](QChar c) { return events::eventNameKeyRefused(QString(c)); },
        msg::events::EventNameBadCharacter);
}

// The list is refilled with or without past events. The current number and name are passed in the
// same "number - name" form the list shows, and the tooltip switches to describe what the next
// click will do.
void frmTourny::chkShowAll_Click() {
    handlers::runHandler(this, "chkShowAll_Click", handlers::Reporter::Critical, [&] {
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(),
                                    cboEventNum->Text() + QStringLiteral(" - ") + txtEventName->text());
        chkShowAll->setToolTip(QString(chkShowAll->isChecked() ? msg::events::HidePastEventsTip
                                                               : msg::events::ShowPastEventsTip));
    });
}

// ---- Class boxes ------------------------------------------------------------------------

void frmTourny::chkregdiv_Click() {
    // Regular runs at every tournament.
    if (!chkregdiv->isChecked())
        chkregdiv->setChecked(true);
}

// All three click kinds share the same round trip: read the row, apply the rule, write it back.
// The writes fire toggled again only on real changes, so nested handler runs die out once the row
// stops changing.
void frmTourny::classBoxClick(int classCode) {
    applyClassRow(classCode, events::classBoxChanged(classRow(classCode)));
}

void frmTourny::firstBoxClick(int classCode) {
    applyClassRow(classCode, events::firstBoxChanged(classRow(classCode)));
}

void frmTourny::lastBoxClick(int classCode) {
    applyClassRow(classCode, events::lastBoxChanged(classRow(classCode)));
}

void frmTourny::chkmultidiv_Click() {
    classBoxClick(events::Multibreed);
}
void frmTourny::chkOpenDiv_Click() {
    classBoxClick(events::Open);
}
void frmTourny::chkVetsDiv_Click() {
    classBoxClick(events::Veterans);
}
void frmTourny::chkMultiFirst_Click() {
    firstBoxClick(events::Multibreed);
}
void frmTourny::chkMultiLast_Click() {
    lastBoxClick(events::Multibreed);
}
void frmTourny::chkOpenFirst_Click() {
    firstBoxClick(events::Open);
}
void frmTourny::chkOpenLast_Click() {
    lastBoxClick(events::Open);
}
void frmTourny::chkVetsFirst_Click() {
    firstBoxClick(events::Veterans);
}
void frmTourny::chkVetsLast_Click() {
    lastBoxClick(events::Veterans);
}

// ---- Loading, checking and saving -------------------------------------------------------

void frmTourny::PopForm() {
    // Reads the stored event by the number left of any dash, then fills every box from it.
    handlers::runChecked("PopForm", handlers::Reporter::Critical, [&] {
        const events::EventFields f =
            events::readEventFields(mdlProgCode::MasterConn, mdlProgCode::LeftOfDash(cboEventNum->Text()));

        // The search stops at the first list item whose parsed club number matches the stored
        // host.
        int host = -1;
        for (int i = 0; i < cboClubNum->ListCount() && host < 0; ++i)
            if (mdlProgCode::ParseClubNum(cboClubNum->List(i)) == f.clubnum)
                host = i;
        if (host >= 0) {
            cboClubNum->setListIndex(host);
        } else {
            // Keeping the previous choice would let Update write another event's host.
            cboClubNum->setListIndex(-1);
            formhelpers::tellInfo(msg::events::HostClubMissing);
        }

        txtCity->setText(f.city);
        txtProv->setText(f.prov);
        txtEventName->setText(f.eventname);
        txtjudge->setText(f.judge);
        // Set through the guard so the date change does not carry over before the class boxes hold
        // the stored values; CarryOver runs explicitly at the end instead.
        setDateFromCode(f.date);

        // A class box before its three boxes: its handler runs first, then the values land.
        chkregdiv->setChecked(f.regdiv);
        for (int code : events::OptionalClasses) {
            const events::ClassFlags& flags = f.flags(code);
            const ClassBoxes b = classBoxes(code);
            b.classBox->setChecked(flags.offered);
            b.overBoth->setChecked(flags.overBoth);
            b.first->setChecked(flags.first);
            b.last->setChecked(flags.last);
        }
        chkNoMix->setChecked(f.nomix);
        chkSepBooks->setChecked(f.sepBooks);
        chkBlankSheets->setChecked(f.blankSheets);

        // Runs last, so the previous-day rules see the class flags just loaded rather than those
        // of the event shown before.
        CarryOver(f.date);
    });
}

// events::carryOver gets each optional class row, the previous day's flags for that class (or null
// when no such event exists) and whether the event box is empty, and its result is written back
// through applyClassRow.
void frmTourny::CarryOver(const QDate& eventDate) {
    const std::optional<events::DayEvent> previous =
        events::previousDayEvent(mdlProgCode::MasterConn, eventDate);
    const bool eventBoxEmpty = cboEventNum->Text().isEmpty();
    for (int code : events::OptionalClasses)
        applyClassRow(code, events::carryOver(classRow(code), previous ? &previous->flags(code) : nullptr,
                                              eventBoxEmpty));
}

void frmTourny::dtDate_Change() {
    // Code that sets the date runs what it needs itself.
    if (dateFromCode_)
        return;
    // Only a date the user commits gets here; the carry-over is recomputed against the new date.
    handlers::runHandler(this, "dtDate_Change", handlers::Reporter::Minor,
                         [&] { CarryOver(dtDate->date()); });
}

// Returns true only when every required entry is present and, for a date before today, the user
// answers Yes. Each entry pairs a missing-value test with its message and the control it concerns.
// Regular or Multibreed is the class rule checked here, and with regular always checked it does
// not refuse.
bool frmTourny::FormFilled() {
    bool result = false;
    handlers::runGuarded("FormFilled", handlers::Reporter::Critical, [&] {
        if (!formhelpers::allPresent(
                {
                    {cboEventNum->Text().isEmpty(), msg::events::MustEnterEventNumber, cboEventNum},
                    {cboClubNum->Text().isEmpty(), msg::events::MustSelectClub, cboClubNum},
                    {txtCity->text().isEmpty(), msg::events::MustEnterCity, txtCity},
                    {txtProv->text().isEmpty(), msg::events::MustEnterProv, txtProv},
                    {txtEventName->text().isEmpty(), msg::events::MustEnterEventName, txtEventName},
                    {txtjudge->text().isEmpty(), msg::events::MustEnterJudge, txtjudge},
                    {!chkregdiv->isChecked() && !chkmultidiv->isChecked(), msg::events::NeedRegularOrMulti,
                     chkregdiv},
                },
                true))
            return;
        // A date earlier than today asks first; answering No returns false with the focus on the
        // date.
        if (dtDate->date() < mdlProgCode::Today() &&
            dialogs::msgBox(QString(msg::events::PastDateQuestion), Buttons::YesNo, Icon::Information) ==
                Answer::No) {
            dtDate->setFocus();
            return;
        }
        result = true;
    });
    return result;
}

// Asks with the box text as it stands and reports whether the event exists.
bool frmTourny::CheckTourny() {
    bool result = false;
    handlers::runChecked("CheckTourny", handlers::Reporter::Critical,
                         [&] { result = events::eventExists(mdlProgCode::MasterConn, cboEventNum->Text()); });
    return result;
}

// Gathers what Add and Update write. The club number is parsed from the selected club's text, and
// the optional classes are filled in the same loop order PopForm reads them.
events::EventFields frmTourny::fields() const {
    events::EventFields f;
    f.clubnum = mdlProgCode::ParseClubNum(cboClubNum->Text());
    f.city = txtCity->text();
    f.prov = txtProv->text();
    f.eventname = txtEventName->text();
    f.judge = txtjudge->text();
    f.date = dtDate->date();
    f.regdiv = chkregdiv->isChecked();
    for (int code : events::OptionalClasses) {
        const ClassBoxes b = classBoxes(code);
        f.flags(code) = {b.classBox->isChecked(), b.overBoth->isChecked(), b.first->isChecked(),
                         b.last->isChecked()};
    }
    f.nomix = chkNoMix->isChecked();
    f.sepBooks = chkSepBooks->isChecked();
    f.blankSheets = chkBlankSheets->isChecked();
    return f;
}

// The list is rebuilt around a "number - name" item for the current event, then the box is given
// back the bare number it held before.
void frmTourny::refillEvents() {
    const QString eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
    mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(),
                                cboEventNum->Text() + QStringLiteral(" - ") + txtEventName->text());
    cboEventNum->setText(eventnum);
}

// Order matters: the name's characters first, then required fields and the past-date question,
// then the existence check, so no question is asked about a name that would be refused.
void frmTourny::cmdAdd_Click() {
    handlers::runHandler(this, "cmdAdd_Click", handlers::Reporter::Critical, [&] {
        if (!eventNameTypable() || !FormFilled())
            return;
        if (CheckTourny()) {
            formhelpers::tellError(msg::events::TournyExists);
            return;
        }
        const QString eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        events::insertEvent(mdlProgCode::MasterConn, eventnum, fields());
        // The list is rebuilt to include the new event, then the box is reset to the bare number.
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(),
                                    eventnum + QStringLiteral(" - ") + txtEventName->text());
        cboEventNum->setText(eventnum);
        formhelpers::tellInfo(msg::events::TournyAdded);
    });
}

// After the clear, the club list is filled again, and every class box is unlocked with its notice
// hidden, undoing any locks a carry-over left.
void frmTourny::cmdClear_Click() {
    handlers::runHandler(this, "cmdClear_Click", handlers::Reporter::Minor, [&] {
        clearFormFromCode();
        mdlProgCode::PopClubNumCbo(cboClubNum, false);
        for (int code : events::OptionalClasses) {
            const ClassBoxes b = classBoxes(code);
            b.classBox->setEnabled(true);
            b.notice->hide();
        }
    });
}

// An empty event box returns without any message. A number that is not stored is reported, the
// focus goes back to the box and the form repaints. Nothing is deleted unless the user answers
// Yes.
void frmTourny::cmdDelete_Click() {
    handlers::runHandler(this, "cmdDelete_Click", handlers::Reporter::Critical, [&] {
        if (cboEventNum->Text().isEmpty())
            return;
        const QString eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        if (!events::eventExists(mdlProgCode::MasterConn, eventnum)) {
            formhelpers::tellError(msg::events::TournyNotFound);
            cboEventNum->setFocus();
            Frame->update();
            update();
            return;
        }
        if (dialogs::msgBox(QString(msg::events::DeleteQuestion), Buttons::YesNo, Icon::Warning) !=
            Answer::Yes) {
            formhelpers::tellInfo(msg::events::TournyNotDeleted);
            return;
        }
        events::deleteEvent(mdlProgCode::MasterConn, eventnum);
        formhelpers::tellInfo(msg::events::TournyDeleted);
        // The form is cleared before the refill, so the list is rebuilt with an empty number and
        // name.
        clearFormFromCode();
        mdlProgCode::PopEventNumCbo(cboEventNum, chkShowAll->isChecked(),
                                    cboEventNum->Text() + QStringLiteral(" - ") + txtEventName->text());
    });
}

// events::planUpdate returns nothing when the event is not stored. Its cancelled list holds what
// the new class choices would drop; an empty list writes at once, and a non-empty one writes only
// after the user agrees.
void frmTourny::cmdUpdate_Click() {
    handlers::runHandler(this, "cmdUpdate_Click", handlers::Reporter::Critical, [&] {
        if (!eventNameTypable() || !FormFilled())
            return;
        const QString eventnum = mdlProgCode::LeftOfDash(cboEventNum->Text());
        const events::EventFields f = fields();
        const std::optional<events::UpdatePlan> plan =
            events::planUpdate(mdlProgCode::MasterConn, eventnum, f);
        if (!plan) {
            formhelpers::tellError(msg::events::TournyNotFound);
            cboEventNum->setFocus();
            return;
        }
        if (plan->cancelled.isEmpty()) {
            events::applyUpdate(mdlProgCode::MasterConn, *plan, f);
            formhelpers::tellInfo(msg::events::UpdateCompleted);
            refillEvents();
            return;
        }
        if (dialogs::msgBox(QString(msg::events::CancelClassQuestion), Buttons::YesNo, Icon::Warning) !=
            Answer::Yes) {
            formhelpers::tellInfo(msg::events::UpdateCancelled);
            return;
        }
        // The purge, the rewrite and the push stand or fall together.
        events::applyUpdate(mdlProgCode::MasterConn, *plan, f);
        refillEvents();
        formhelpers::tellInfo(msg::events::UpdateCompleted);
    });
}

// The event list keeps the event shown as number and name.
void frmTourny::refreshList(const QString& context) {
    // Any context other than event or club is ignored.
    if (context == QLatin1String("event"))
        mdlProgCode::RefreshEventList(cboEventNum, chkShowAll->isChecked(),
                                      cboEventNum->Text() + QStringLiteral(" - ") + txtEventName->text());
    else if (context == QLatin1String("club"))
        mdlProgCode::RefreshClubList(cboClubNum);
}
