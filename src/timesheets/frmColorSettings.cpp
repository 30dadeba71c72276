#include "timesheets/frmColorSettings.h"

#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/EnterKey.h"
#include "platform/system/Folders.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/Twips.h"
#include "timesheets/ColorCard.h"
#include "timesheets/ColorSettingsRules.h"
#include "timesheets/CreateSheetsMessages.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <optional>
#include <utility>

namespace msg = timesheets::msg;

namespace {

const QString FormName = QStringLiteral("frmColorSettings");
// The frame that holds every control, in twips.
constexpr int FrameMargin = 120;
constexpr int FrameWidth = 9975;
constexpr int FrameHeight = 6975;

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width),
                   twips::toPixels(height));
}

void setArial(QWidget* w, double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    w->setFont(f);
}

// Each class's frame, as the dialog lays it out.
struct ClassLayout {
    const char* frameName;
    QLatin1StringView title;
    int left, width;
    const char* labelName;
    const char* swatchName;
    const char* word;
    int labelLeft, labelWidth, swatchLeft;
    bool tip;
    const char* mouseDown;
};

// The frames are a little wider than first drawn, each with the room its title takes at the
// platform's Arial, so every title shows whole.
const std::array<ClassLayout, 4> Layouts = {{
    {"Frame3", msg::RegularColorsTitle, 240, 2295, "lblRegColor", "txtRegColor", "Regular", 240, 1000, 1320,
     true, "txtRegColor_MouseDown"},
    {"Frame2", msg::MultibreedColorsTitle, 2595, 2535, "lblMultiColor", "txtMultiColor", "Multibreed", 240,
     1300, 1600, true, "txtMultiColor_MouseDown"},
    {"Frame4", msg::OpenColorsTitle, 5190, 2085, "lblOpenColor", "txtOpenColor", "Open", 120, 855, 1080,
     false, "txtOpenColor_MouseDown"},
    {"Frame5", msg::VeteransColorsTitle, 7335, 2370, "lblVetsColor", "txtVetsColor", "Veterans", 120, 1095,
     1320, false, "txtVetsColor_MouseDown"},
}};

std::array<std::array<QString, 15>*, 4> tables() {
    return {&mdlProgCode::RegColors, &mdlProgCode::MultiColors, &mdlProgCode::OpenColors,
            &mdlProgCode::VetsColors};
}

// A band's swatch: Enter and Space change the one with the focus, so it shows the focus as other
// controls do, with the style's focus frame. Round that, just inside the border, runs a line in
// black or white, whichever stands out on the band: the style's frame alone may be faint on
// some bands (its blue on a blue one, any on black).
class Swatch : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        const QColor band = palette().color(QPalette::Window);
        const QRect inside = contentsRect();
        painter.setPen(QPen(qGray(band.rgb()) < 128 ? Qt::white : Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside.adjusted(1, 1, -1, -1);
        focus.backgroundColor = band;
        // A swatch has no other sign of the focus, however the focus came to it.
        focus.state |= QStyle::State_KeyboardFocusChange;
        // Only the frame: a style that tints what it frames would change the band shown.
        painter.setClipRegion(QRegion(focus.rect).subtracted(QRegion(focus.rect.adjusted(1, 1, -1, -1))));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
};

template <typename Label = QLabel>
QLabel* boxLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new Label(text, parent);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAutoFillBackground(true);
    setArial(l, 8.25);
    return l;
}

} // namespace

frmColorSettings::frmColorSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(FormName);
    setWindowTitle(msg::ColorSettingsCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The inside of the window holds the frame with the same margin on every side; the outer
    // size the layout names includes a title bar and borders, which leave too little inside.
    setFixedSize(twips::toPixels(FrameMargin + FrameWidth + FrameMargin),
                 twips::toPixels(FrameMargin + FrameHeight + FrameMargin));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Frame1 = new QGroupBox(msg::ColorSettingsCaption, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setArial(Frame1, 12);
    place(Frame1, FrameMargin, FrameMargin, FrameWidth, FrameHeight);

    for (int c = 0; c < Classes; ++c) {
        const ClassLayout& lay = Layouts[std::size_t(c)];
        auto* f = new QGroupBox(lay.title, Frame1);
        f->setObjectName(QString::fromLatin1(lay.frameName));
        setArial(f, 9);
        place(f, lay.left, 360, lay.width, 6015);
        frames[std::size_t(c)] = f;
        for (int i = 0; i < Divisions; ++i) {
            const QString suffix = QStringLiteral("(%1)").arg(i);
            auto* caption = boxLabel(f, QString::fromLatin1(lay.labelName) + suffix,
                                     QStringLiteral("%1 %2").arg(QLatin1String(lay.word)).arg(i + 1));
            auto* swatch = boxLabel<Swatch>(f, QString::fromLatin1(lay.swatchName) + suffix, QString());
            swatch->setAlignment(Qt::AlignCenter);
            swatch->setAccessibleName(caption->text());
            swatch->setFocusPolicy(Qt::StrongFocus);
            if (lay.tip)
                swatch->setToolTip(msg::SwatchTip);
            swatch->installEventFilter(this);
            place(caption, lay.labelLeft, 480 + 360 * i, lay.labelWidth, 255);
            place(swatch, lay.swatchLeft, 480 + 360 * i, 495, 255);
            captions[std::size_t(c)][std::size_t(i)] = caption;
            swatches[std::size_t(c)][std::size_t(i)] = swatch;
        }
    }

    cmdSave = new QPushButton(msg::ColorOk, Frame1);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setToolTip(msg::ColorOkTip);
    cmdCancel = new QPushButton(msg::ColorCancel, Frame1);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(msg::ColorCancelTip);
    for (QPushButton* b : {cmdSave, cmdCancel})
        setArial(b, 9.75);
    // Enter presses OK or Cancel only while it has the focus.
    dialogs::enterPressesTheFocusedButton(*this);
    place(cmdSave, 2760, 6480, 1815, 375);
    place(cmdCancel, 5160, 6480, 1815, 375);

    mnuPop = new QMenu(QStringLiteral("pop"), this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuPopClear = mnuPop->addAction(msg::ClearBand);
    mnuPopClear->setObjectName(QStringLiteral("mnuPopClear"));

    connect(cmdSave, &QPushButton::clicked, this, &frmColorSettings::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmColorSettings::cmdCancel_Click);
    connect(mnuPopClear, &QAction::triggered, this, &frmColorSettings::mnuPopClear_Click);
    Form_Load();
    // On a screen too small for it (a laptop's at a scale of 1.25), OK and Cancel scroll into reach.
    screenfit::scrollWithinScreen(this);
}

void frmColorSettings::showBand(QLabel* swatch, const QString& band) {
    QPalette p = swatch->palette();
    const std::optional<int> colour = band == msg::NoBand ? std::nullopt : timesheets::bandColour(band);
    // An entry that is no colour (empty after a short file, or hand-edited) shows as no band.
    p.setColor(QPalette::Window, colour ? timesheets::fromWindowsColour(*colour)
                                        : captions[0][0]->palette().color(QPalette::Window));
    swatch->setPalette(p);
    swatch->setText(colour ? QString() : QString(msg::NoBand));
}

void frmColorSettings::Form_Load() {
    handlers::runHandler(this, "Form_Load", handlers::Reporter::Critical, [this] {
        const auto t = tables();
        for (int i = 0; i < Divisions; ++i)
            for (int c = 0; c < Classes; ++c)
                showBand(swatches[std::size_t(c)][std::size_t(i)], (*t[std::size_t(c)])[std::size_t(i)]);
    });
}

QString frmColorSettings::swatchBand(int classCode, int index) const {
    const QLabel* swatch = swatches[std::size_t(classCode)][std::size_t(index)];
    if (swatch->text() == msg::NoBand)
        return QString(msg::NoBand);
    return QString::number(timesheets::toWindowsColour(swatch->palette().color(QPalette::Window)));
}

namespace {

// Return, Enter and Space on a swatch pick its band as a double-click does.
bool picksBand(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier &&
           (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space);
}

// The menu key and Shift+F10 open a swatch's menu as a right-click does.
bool opensMenu(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// The step an arrow key takes in the grid of swatches, a class a column and a division a row:
// (columns, rows); nothing for any other key.
std::optional<std::pair<int, int>> arrowStep(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    switch (key.key()) {
    case Qt::Key_Left:
        return std::pair{-1, 0};
    case Qt::Key_Right:
        return std::pair{1, 0};
    case Qt::Key_Up:
        return std::pair{0, -1};
    case Qt::Key_Down:
        return std::pair{0, 1};
    default:
        return std::nullopt;
    }
}

} // namespace

bool frmColorSettings::eventFilter(QObject* watched, QEvent* event) {
    for (int c = 0; c < Classes; ++c)
        for (int i = 0; i < Divisions; ++i) {
            if (watched != swatches[std::size_t(c)][std::size_t(i)])
                continue;
            switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                swatchDblClick(c, i);
                return true;
            case QEvent::MouseButtonPress:
                swatchMouseDown(c, i, static_cast<QMouseEvent*>(event));
                return true;
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (picksBand(*key)) {
                    swatchDblClick(c, i);
                    return true;
                }
                if (opensMenu(*key)) {
                    swatchMenuKey(c, i);
                    return true;
                }
                // The arrows move among the swatches as in a grid, and stop at its edges; they no
                // longer reach the scrolled page around it. Tab still leaves the grid.
                if (const auto step = arrowStep(*key)) {
                    const int column = std::clamp(c + step->first, 0, Classes - 1);
                    const int row = std::clamp(i + step->second, 0, Divisions - 1);
                    swatches[std::size_t(column)][std::size_t(row)]->setFocus(Qt::TabFocusReason);
                    return true;
                }
                break;
            }
            case QEvent::ContextMenu:
                // The right button has opened the menu on its press already.
                if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
                    swatchMenuKey(c, i);
                return true;
            default:
                break;
            }
            return QDialog::eventFilter(watched, event);
        }
    return QDialog::eventFilter(watched, event);
}

void frmColorSettings::swatchDblClick(int classCode, int index) {
    // A cancelled colour dialog is the normal way out: nothing changes and nothing is said.
    QLabel* swatch = swatches[std::size_t(classCode)][std::size_t(index)];
    const std::optional<QColor> chosen =
        dialogs::current().chooseColor(swatch->palette().color(QPalette::Window));
    if (!chosen)
        return;
    const QString band = QString::number(timesheets::toWindowsColour(*chosen));
    showBand(swatch, band);
    (*tables()[std::size_t(classCode)])[std::size_t(index)] = band;
}

void frmColorSettings::swatchMouseDown(int classCode, int index, QMouseEvent* event) {
    handlers::runHandler(this, Layouts[std::size_t(classCode)].mouseDown, handlers::Reporter::Minor, [&] {
        if (event->button() != Qt::RightButton)
            return;
        showPop(classCode, index, event->globalPosition().toPoint());
    });
}

void frmColorSettings::swatchMenuKey(int classCode, int index) {
    handlers::runHandler(this, Layouts[std::size_t(classCode)].mouseDown, handlers::Reporter::Minor, [&] {
        const QLabel* swatch = swatches[std::size_t(classCode)][std::size_t(index)];
        showPop(classCode, index, swatch->mapToGlobal(swatch->rect().center()));
        // Opened from the keyboard, its item is ready for Enter.
        mnuPop->setActiveAction(mnuPopClear);
    });
}

void frmColorSettings::showPop(int classCode, int index, const QPoint& at) {
    popIndex_ = index;
    popClass_ = classCode;
    mnuPop->popup(at);
}

void frmColorSettings::mnuPopClear_Click() {
    handlers::runHandler(this, "mnuPopClear_Click", handlers::Reporter::Minor, [this] {
        showBand(swatches[std::size_t(popClass_)][std::size_t(popIndex_)], QString(msg::NoBand));
        (*tables()[std::size_t(popClass_)])[std::size_t(popIndex_)] = QString(msg::NoBand);
    });
}

void frmColorSettings::cmdSave_Click() {
    handlers::runHandler(this, "cmdSave_Click", handlers::Reporter::Minor, [this] {
        timesheets::BandTable bands;
        for (int c = 0; c < Classes; ++c)
            for (int i = 0; i < Divisions; ++i)
                bands[std::size_t(c)][std::size_t(i)] = swatchBand(c, i);
        timesheets::saveColorCard(sysfolders::programFile(QStringLiteral("hsmcolor.hxt")), bands);
        // The tables now hold what the file says.
        const auto t = tables();
        for (int c = 0; c < Classes; ++c)
            *t[std::size_t(c)] = bands[std::size_t(c)];
        closeFromCode(QDialog::Accepted);
    });
}

void frmColorSettings::cmdCancel_Click() {
    timesheets::InitColorCard();
    closeFromCode(QDialog::Rejected);
}

void frmColorSettings::reject() {
    cmdCancel_Click();
}

void frmColorSettings::Form_QueryUnload() {
    handlers::runHandler(this, "Form_QueryUnload", handlers::Reporter::Minor,
                         [] { timesheets::InitColorCard(); });
}

void frmColorSettings::closeFromCode(int result) {
    closingFromCode_ = true;
    done(result);
}

void frmColorSettings::closeEvent(QCloseEvent* event) {
    // The close box throws the edits away as Cancel does; OK and Cancel have done their part.
    if (!closingFromCode_) {
        Form_QueryUnload();
        closingFromCode_ = true;
        setResult(QDialog::Rejected);
    }
    event->accept();
}
