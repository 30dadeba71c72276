#include "app/mdimain.h"

#include "app/AppForms.h"
#include "app/frmAbout.h"
#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/DbMaintenance.h"
#include "core/FormOpener.h"
#include "core/FormRegistry.h"
#include "core/Handlers.h"
#include "core/Printing.h"
#include "core/mdlProgCode.h"
#include "help/Browser.h"
#include "help/HTMLHelp.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Folders.h"
#include "platform/widgets/Twips.h"
#include "records/frmImport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>

namespace {

mdimain* theMain = nullptr;

// The workspace shows its picture at the top-left corner on the workspace colour, not tiled.
class Workspace : public QMdiArea {
public:
    explicit Workspace(QWidget* parent) : QMdiArea(parent) {}
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMdiArea::paintEvent(event);
        if (picture.isNull())
            return;
        QPainter painter(viewport());
        painter.drawPixmap(0, 0, picture);
    }
};

// A status panel asks for its designed width and gives way when the window is narrower.
class StatusPanel : public QLabel {
public:
    StatusPanel(int widthTwips, QWidget* parent) : QLabel(parent), width_(twips::toPixels(widthTwips)) {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

struct PanelDesign {
    int width;
    const char* toolTip;
};
constexpr PanelDesign PanelDesigns[6] = {
    {1743, "Current Time"},   {1586, "Current Date"},  {12347, "Current Form"},
    {968, "Capslock Status"}, {968, "Numlock Status"}, {968, "Insert Status"},
};

struct ToolButtonDesign {
    const char* tag;
    const char* caption;
    const char* toolTip;
    bool separatorAfter;
};
constexpr ToolButtonDesign ToolButtons[12] = {
    {"1", "Print", "Click to print the screen.", true},
    {"2", "Tounaments", "Click to open the tournaments form.", false},
    {"3", "Teams", "Click to open the teams form.", false},
    {"4", "Divisions", "Click to open the divisions form.", false},
    {"5", "Schedule", "Click to open the racing schedule form.", true},
    {"6", "Clubs", "Click to open the clubs form.", false},
    {"7", "Captains", "Click to open the captains form.", false},
    {"8", "Dogs", "Click to open the dogs form.", true},
    {"9", "Reports", "Click to Create Reports", true},
    {"10", "Help", "Click to open help.", true},
    {"11", "Close", "Click to close the current form.", false},
    {"12", "&Exit", "Click to exit the program.", false},
};

struct FormItem {
    const char* caption;
    const char* key;
};
constexpr FormItem VaroForms[19] = {
    {"Flyball &Rules", "rules"},
    {"C.&1 Tournament Entry", "c1"},
    {"C.&2 Tournament Time Sheet", "c2"},
    {"C.&3 Tournament Application", "c3"},
    {"C.&4 Tournament Checklist", "c4"},
    {"C.&5 Judges Application", "c5"},
    {"C.&6 Tournament Results", "c6"},
    {"C.&7 VARO Hall of Fame & Regional MVP", "c7"},
    {"C.&8 CRN Application", "c8"},
    {"C.&9 Jump Heights", "c9"},
    {"C.10 &Height Card Application", "c10"},
    {"C.11 New &Club Application", "c11"},
    {"C.12 Notice of &Excuse", "c12"},
    {"C.13 &World Record Form", "c13"},
    {"C.15 &Judges Report Form", "c15"},
    {"C.16 &Novice Judge Review Form", "c16"},
    {"C.17 &Apprentice Judge Review Form ", "c17"},
    {"C.18 &Provisional Judge Review Form", "c18"},
    {"C.19 Application for &Supervising Judge", "c19"},
};

struct HelpTopic {
    const char* caption;
    const char* topic;
};
// In the order the dispatch compares them.
constexpr HelpTopic HelpTopics[9] = {
    {"Tournament Information", "topics\\TournyForm.htm"}, {"Dog Information", "topics\\DogForm.htm"},
    {"Captain Information", "topics\\CaptainForm.htm"},   {"Team Information", "topics\\TeamForm.htm"},
    {"Divisions Setup", "topics\\DivForm.htm"},           {"Racing Schedule", "topics\\RSForm.htm"},
    {"Create Time Sheets", "topics\\TimeSheetForm.htm"},  {"Reports", "topics\\ReportsForm.htm"},
    {"Club Information", "topics\\ClubForm.htm"},
};

// The toolbar's pictures are files beside the program, 24 x 24 with silver as the see-through
// colour; a missing picture leaves its button without one.
QIcon toolbarPicture(int number) {
    QPixmap picture(
        sysfolders::programFile(QStringLiteral("hxtbr%1.hxi").arg(number, 2, 10, QLatin1Char('0'))));
    if (picture.isNull())
        return {};
    picture.setMask(picture.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0), Qt::MaskInColor));
    return QIcon(picture);
}

// Caps and Num Lock as the keyboard lights show them; -1 when the system does not tell.
int keyboardLight(const char* name) {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList entries =
        leds.entryList({QStringLiteral("*::") + QLatin1String(name)}, QDir::Dirs | QDir::System);
    if (entries.isEmpty())
        return -1;
    for (const QString& entry : entries) {
        QFile brightness(leds.filePath(entry + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return 1;
    }
    return 0;
}

void openForm(const char* name) {
    mdlProgCode::Form_Load(QString::fromLatin1(name));
}

} // namespace

mdimain::mdimain() : workspace_(new Workspace(this)) {
    theMain = this;
    formhost::install(this);
    app::registerAllForms(forms::registry());
    setObjectName(QStringLiteral("mdimain"));
    setWindowTitle(QString::fromLatin1(msg::Caption));
    workspace_->setObjectName(QStringLiteral("workspace"));
    // The system's application-workspace colour.
    workspace_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(workspace_);
    connect(workspace_, &QMdiArea::subWindowActivated, this, &mdimain::onSubWindowActivated);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    qApp->installEventFilter(this);
    MDIForm_Load();
}

mdimain::~mdimain() {
    if (theMain == this)
        theMain = nullptr;
    if (formhost::current() == this)
        formhost::install(nullptr);
}

mdimain* mdimain::instance() {
    return theMain;
}

QString mdimain::backgroundPictureName(int screenWidthTwips) {
    if (screenWidthTwips > 23000)
        return QStringLiteral("hxback1600.hxi");
    if (screenWidthTwips > 19000)
        return QStringLiteral("hxback1280.hxi");
    if (screenWidthTwips > 17000)
        return QStringLiteral("hxback1152.hxi");
    if (screenWidthTwips > 15000)
        return QStringLiteral("hxback1024.hxi");
    if (screenWidthTwips > 11000)
        return QStringLiteral("hxback800.hxi");
    return QStringLiteral("hxback640.hxi");
}

QString mdimain::helpTopicFor(const QString& caption) {
    for (const HelpTopic& t : HelpTopics)
        if (caption == QLatin1String(t.caption))
            return QString::fromLatin1(t.topic);
    return {};
}

QList<QRect> mdimain::cascadeLayout(const QRect& area, int step, const QList<QSize>& wanted) {
    const int n = static_cast<int>(wanted.size());
    if (n == 0)
        return {};
    step = std::max(step, 1);
    const QSize least = area.size() / 2;
    const int stepsAcross =
        std::min((area.width() - least.width()) / step, (area.height() - least.height()) / step);
    const int run = std::clamp(stepsAcross + 1, 1, n);
    const QSize fit = area.size() - QSize((run - 1) * step, (run - 1) * step);
    QList<QRect> out;
    for (int i = 0; i < n; ++i) {
        const int k = i % run;
        const QSize size = wanted[i].isValid() ? wanted[i].boundedTo(fit) : fit;
        out << QRect(area.topLeft() + QPoint(k * step, k * step), size);
    }
    return out;
}

namespace {

// Where part index of parts starts along length: whole pixels, the parts meeting end to end.
int partStart(int length, int index, int parts) {
    return int(qint64(length) * index / parts);
}

// How many of count windows stand in line index of lines: an even share, the later lines
// holding one more where it does not divide.
int windowsInLine(int count, int lines, int index) {
    return count / lines + (index >= lines - count % lines ? 1 : 0);
}

} // namespace

QList<QRect> mdimain::tileLayout(const QRect& area, Qt::Orientation orientation, int count,
                                 const QSize& least) {
    if (count <= 0)
        return {};
    const bool rows = orientation == Qt::Horizontal;
    // Lines are rows (Horizontal) or columns (Vertical); the windows of a line share it.
    const auto cellOf = [&](int lines) {
        const int across = (count + lines - 1) / lines;
        return rows ? QSize(area.width() / across, area.height() / lines)
                    : QSize(area.width() / lines, area.height() / across);
    };
    const auto score = [&](const QSize& cell) {
        if (!least.isValid() || least.isEmpty())
            return 1.0;
        return std::min(double(cell.width()) / least.width(), double(cell.height()) / least.height());
    };
    int lines = count;
    if (score(cellOf(count)) < 1.0) {
        // Strips would be too thin to read: the grid that reads best, more lines on a tie.
        double best = -1;
        for (int n = 1; n <= count; ++n)
            if (const double s = score(cellOf(n)); s >= best) {
                best = s;
                lines = n;
            }
    }
    QList<QRect> out;
    for (int line = 0; line < lines; ++line) {
        const int inLine = windowsInLine(count, lines, line);
        for (int k = 0; k < inLine; ++k) {
            const int l0 = partStart(rows ? area.height() : area.width(), line, lines);
            const int l1 = partStart(rows ? area.height() : area.width(), line + 1, lines);
            const int a0 = partStart(rows ? area.width() : area.height(), k, inLine);
            const int a1 = partStart(rows ? area.width() : area.height(), k + 1, inLine);
            out << (rows ? QRect(area.x() + a0, area.y() + l0, a1 - a0, l1 - l0)
                         : QRect(area.x() + l0, area.y() + a0, l1 - l0, a1 - a0));
        }
    }
    return out;
}

QString mdimain::titleFor(const QString& childCaption, bool maximized) {
    const QString caption = QString::fromLatin1(msg::Caption);
    return maximized && !childCaption.isEmpty() ? QStringLiteral("%1 - [%2]").arg(caption, childCaption)
                                                : caption;
}

void mdimain::MDIForm_Load() {
    setPanelText(3, QString::fromLatin1(msg::Caption));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QString file =
        sysfolders::programFile(backgroundPictureName(twips::fromPixels(screen->geometry().width())));
    QPixmap picture(file);
    if (picture.isNull())
        return; // no picture, no message
    static_cast<Workspace*>(workspace_)->picture = picture;
    backgroundFile_ = file;
    workspace_->viewport()->update();
}

void mdimain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name, const char* caption, auto slot) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto submenu = [](QWidget* parent, const char* name, const char* caption) {
        auto* menu = new QMenu(QString::fromLatin1(caption), parent);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    QMenu* file = submenu(bar, "mnuFile", "&File");
    bar->addMenu(file);
    QMenu* open = submenu(file, "mnuFileOpen", "&Open");
    file->addMenu(open);
    item(open, "mnuFOTourny", "&Tournament Information", &mdimain::mnuFOTourny_Click);
    item(open, "mnuFOClub", "&Club Information", &mdimain::mnuFOClub_Click);
    item(open, "mnuFOCaptain", "C&aptian Information", &mdimain::mnuFOCaptain_Click);
    item(open, "mnuFOTeam", "T&eam Information", &mdimain::mnuFOTeam_Click);
    item(open, "mnuFODog", "&Dog Information", &mdimain::mnuFODog_Click);
    item(open, "mnuFOBrowser", "&VARO Home Page", &mdimain::mnuFOBrowser_Click);
    QMenu* varoForms = submenu(open, "mnuFOForms", "VARO &Forms");
    open->addMenu(varoForms);
    for (const FormItem& f : VaroForms) {
        QAction* action = varoForms->addAction(QString::fromLatin1(f.caption));
        action->setObjectName(QStringLiteral("mnuFOForms_") + QLatin1String(f.key));
        const QString key = QString::fromLatin1(f.key);
        connect(action, &QAction::triggered, this, [key] { help::InitBrowser2(key); });
    }
    QMenu* create = submenu(file, "mnuFileCreate", "&Create");
    file->addMenu(create);
    item(create, "mnuFCDivision", "&Divisions Setup", &mdimain::mnuFCDivision_Click);
    item(create, "mnuFCSchedule", "&Racing Schedule", &mdimain::mnuFCSchedule_Click);
    item(create, "mnuFCSheets", "&Time Sheets", &mdimain::mnuFCSheets_Click);
    item(create, "cmdFCReports", "&Reports", &mdimain::cmdFCReports_Click);
    QMenu* update = submenu(file, "mnuFileUpdate", "&Update");
    file->addMenu(update);
    item(update, "mnuFileUpdateTS", "&Time Sheets", &mdimain::mnuFileUpdateTS_Click);
    separator(file, "mnuFilesep1");
    item(file, "mnuFilePrint", "&Print", &mdimain::mnuFilePrint_Click);
    separator(file, "mnuFileSep2");
    item(file, "mnuFileClose", "Clo&se", &mdimain::mnuFileClose_Click);
    item(file, "mnuFileExit", "E&xit", &mdimain::mnuFileExit_Click);

    QMenu* tools = submenu(bar, "mnuTools", "&Tools");
    bar->addMenu(tools);
    item(tools, "mnuToolsImport", "Import", &mdimain::mnuToolsImport_Click);
    separator(tools, "mnuToolsSep1");
    item(tools, "mnuToolsBkp", "&Backup Database", &mdimain::mnuToolsBkp_Click);
    item(tools, "mnuToolsRepair", "&Repair / Compact Database", &mdimain::mnuToolsRepair_Click);
    item(tools, "mnuToolsRestore", "R&estore Database Backup", &mdimain::mnuToolsRestore_Click);

    QMenu* window = submenu(bar, "mnuWindow", "&Window");
    bar->addMenu(window);
    item(window, "mnuWindowTileH", "Tile &Horizontally", &mdimain::mnuWindowTileH_Click);
    item(window, "mnuWindowTileV", "Tile &Vertically", &mdimain::mnuWindowTileV_Click);
    item(window, "mnuWindowCascade", "&Cascade", &mdimain::mnuWindowCascade_Click);
    item(window, "mnuWindowArrange", "&Arrange Icons", &mdimain::mnuWindowArrange_Click);
    mnusep_ = separator(window, "mnusep");
    mnusep_->setVisible(false);
    for (int i = 1; i <= 12; ++i) {
        QAction* slot = window->addAction(QString());
        slot->setObjectName(QStringLiteral("mnuwinapp%1").arg(i));
        slot->setCheckable(true);
        slot->setVisible(false);
        connect(slot, &QAction::triggered, this, [this, slot, i](bool checked) {
            // The check marks follow the window list's own rules, not the click.
            slot->setChecked(!checked);
            mnuwinapp_Click(i);
        });
        mnuwinapp_[i - 1] = slot;
    }

    QMenu* help = submenu(bar, "mnuHelp", "&Help");
    bar->addMenu(help);
    item(help, "mnuHelpHelp", "&Help", &mdimain::mnuHelpHelp_Click);
    item(help, "mnuHelpHome", "&Home Page", &mdimain::mnuHelpHome_Click);
    item(help, "mnuHelpAbout", "&About", &mdimain::mnuHelpAbout_Click);

    mnuPop_ = submenu(this, "mnuPop", "Pop");
    mnuPopRef_ = item(mnuPop_, "mnuPopRef", "Refresh List", &mdimain::mnuPopRef_Click);
}

void mdimain::buildToolbar() {
    tbrMain_ = addToolBar(QStringLiteral("tbrMain"));
    tbrMain_->setObjectName(QStringLiteral("tbrMain"));
    tbrMain_->setMovable(false);
    tbrMain_->setFloatable(false);
    tbrMain_->setIconSize(QSize(24, 24));
    tbrMain_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrMain_->setMinimumHeight(twips::toPixels(780));
    for (int i = 0; i < 12; ++i) {
        const ToolButtonDesign& b = ToolButtons[i];
        QAction* button = tbrMain_->addAction(toolbarPicture(i + 1), QString::fromLatin1(b.caption));
        button->setObjectName(QStringLiteral("tbrMain_") + QLatin1String(b.tag));
        button->setToolTip(QString::fromLatin1(b.toolTip));
        button->setData(QString::fromLatin1(b.tag));
        if (b.separatorAfter)
            tbrMain_->addSeparator();
    }
    connect(tbrMain_, &QToolBar::actionTriggered, this, &mdimain::tbrMain_ButtonClick);
}

void mdimain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        auto* label = new StatusPanel(PanelDesigns[i].width, bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setToolTip(QString::fromLatin1(PanelDesigns[i].toolTip));
        label->setAccessibleName(label->toolTip());
        bar->addWidget(label, i == 2 ? 1 : 0);
        panels_[i] = label;
    }
    panels_[3]->setText(QStringLiteral("CAPS"));
    panels_[4]->setText(QStringLiteral("NUM"));
    panels_[5]->setText(QStringLiteral("INS"));
    for (int i = 3; i < 6; ++i) {
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setEnabled(false);
    }
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &mdimain::refreshClockAndKeys);
    clock_->start();
    refreshClockAndKeys();
}

// The key panels read "CAPS", "NUM" and "INS" and are greyed while their key is off. Caps and
// Num Lock follow the keyboard lights where the system shows them, else the key presses seen;
// Insert is a toggle of the keyboard, off at start.
void mdimain::refreshClockAndKeys() {
    const QLocale locale;
    panels_[0]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    panels_[1]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    if (const int caps = keyboardLight("capslock"); caps >= 0)
        panels_[3]->setEnabled(caps == 1);
    if (const int num = keyboardLight("numlock"); num >= 0)
        panels_[4]->setEnabled(num == 1);
}

bool mdimain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildRemoved && watched == workspace_->viewport())
        QTimer::singleShot(0, this, &mdimain::refreshTitle);
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F6 && (key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
            // Ctrl+F6 goes through the child windows as Ctrl+Tab does (Ctrl+Shift+F6 back).
            const bool back = key->modifiers() & Qt::ShiftModifier;
            QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers(), QString(),
                          key->isAutoRepeat());
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Insert)
                panels_[5]->setEnabled(!panels_[5]->isEnabled());
            else if (key->key() == Qt::Key_CapsLock && keyboardLight("capslock") < 0)
                panels_[3]->setEnabled(!panels_[3]->isEnabled());
            else if (key->key() == Qt::Key_NumLock && keyboardLight("numlock") < 0)
                panels_[4]->setEnabled(!panels_[4]->isEnabled());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QLabel* mdimain::panel(int index) const {
    return index >= 1 && index <= 6 ? panels_[index - 1] : nullptr;
}

QString mdimain::panelText(int index) const {
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void mdimain::setPanelText(int index, const QString& text) {
    if (QLabel* label = panel(index))
        label->setText(text);
}

QAction* mdimain::mnuwinapp(int index) const {
    if (index < 1 || index > 12)
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return mnuwinapp_[index - 1];
}

DataForm* mdimain::ActiveForm() const {
    QMdiSubWindow* window = workspace_->currentSubWindow();
    auto* form = window ? qobject_cast<DataForm*>(window->widget()) : nullptr;
    return form && form->isLoaded() ? form : nullptr;
}

// The child windows' Activate and Deactivate follow the workspace's active child. The
// workspace reports "none" while another top-level window (a dialog) has the focus; that is
// no change of child, as the data forms see it.
void mdimain::onSubWindowActivated(QMdiSubWindow* window) {
    if (!window || window == activeWindow_)
        return;
    QPointer<QMdiSubWindow> previous = activeWindow_;
    activeWindow_ = window;
    if (previous)
        if (auto* form = qobject_cast<DataForm*>(previous->widget()); form && form->isLoaded())
            form->Form_Deactivate();
    if (auto* form = qobject_cast<DataForm*>(window->widget()); form && form->isLoaded()) {
        form->Form_Activate();
        // Once the workspace is done activating it (Ctrl+Tab, Ctrl+F6, a click on its frame), the
        // keyboard goes back where the host left it in the window.
        QTimer::singleShot(0, form, [this, form] {
            if (form->isLoaded() && ActiveForm() == form && form->isActiveWindow())
                form->keyboardBack();
        });
    }
}

// A child's frame stands centred only while the child is maximised. While the main window is
// resized (maximised by the window manager when it shows again after a sheet run) the
// workspace lays its maximised children out as normal ones for a moment, and the frame would
// stay where that put it: once the resize is over the children are laid out again.
void mdimain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    QTimer::singleShot(0, this, [this] {
        for (QMdiSubWindow* window : workspace_->subWindowList())
            if (auto* form = qobject_cast<DataForm*>(window->widget()); form && form->isLoaded())
                form->Form_Resize();
    });
}

// The first web view drawn in the workspace makes Qt replace the main window's native window
// by one it can draw the page into, and the new one comes up without the old one's state: the
// window manager shows it restored, wider than the screen, and the data windows then stand at
// the top-left. The new window takes the state the main window has.
bool mdimain::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange && isVisible())
        if (QWindow* native = windowHandle(); native && native->windowStates() != windowState())
            native->setWindowStates(windowState());
    return QMainWindow::event(event);
}

void mdimain::refreshTitle() {
    const QMdiSubWindow* front = workspace_->currentSubWindow();
    setWindowTitle(front ? titleFor(front->windowTitle(), front->isMaximized()) : titleFor({}, false));
}

void mdimain::showPopupMenu() {
    mnuPop_->popup(QCursor::pos());
}

void mdimain::unloadAll() {
    close();
}

void mdimain::closeEvent(QCloseEvent* event) {
    workspace_->closeAllSubWindows();
    for (QMdiSubWindow* window : workspace_->subWindowList())
        if (auto* form = qobject_cast<DataForm*>(window->widget()); form && form->isLoaded()) {
            event->ignore(); // a child window kept itself open
            return;
        }
    event->accept();
}

void mdimain::mnuFOTourny_Click() {
    openForm("frmTourny");
}
void mdimain::mnuFOClub_Click() {
    openForm("frmClubs");
}
void mdimain::mnuFOCaptain_Click() {
    openForm("frmCaptains");
}
void mdimain::mnuFOTeam_Click() {
    openForm("frmTeams");
}
void mdimain::mnuFODog_Click() {
    openForm("frmDogs");
}
void mdimain::mnuFOBrowser_Click() {
    help::InitBrowser(QStringLiteral("VAROHome"));
}

void mdimain::mnuFCDivision_Click() {
    handlers::runGuarded("mnuFCDivision_Click", handlers::Reporter::Critical,
                         [] { openForm("frmDivisions"); });
}

void mdimain::mnuFCSchedule_Click() {
    openForm("frmRS");
}
void mdimain::mnuFCSheets_Click() {
    openForm("frmCreateSheets");
}

void mdimain::cmdFCReports_Click() {
    handlers::runGuarded("cmdFCReports_Click", handlers::Reporter::Critical, [] { openForm("frmReports"); });
}

void mdimain::mnuFileUpdateTS_Click() {
    openForm("frmUpdateTS");
}

void mdimain::mnuFilePrint_Click() {
    mdlProgCode::PrintCurrentForm(ActiveForm());
}

void mdimain::mnuFileClose_Click() {
    if (DataForm* form = ActiveForm())
        form->Unload();
}

void mdimain::mnuFileExit_Click() {
    close();
}

// Modal, and not put in the window list.
void mdimain::mnuToolsImport_Click() {
    records::showImportDialog(this);
}

void mdimain::mnuToolsBkp_Click() {
    dbmaint::mnuToolsBkp_Click();
}
void mdimain::mnuToolsRepair_Click() {
    dbmaint::mnuToolsRepair_Click();
}
void mdimain::mnuToolsRestore_Click() {
    dbmaint::mnuToolsRestore_Click();
}

QList<QMdiSubWindow*> mdimain::arrangedWindows() const {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : workspace_->subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    if (QMdiSubWindow* front = workspace_->currentSubWindow(); windows.removeOne(front))
        windows << front;
    return windows;
}

namespace {

// A child window leaves the maximized state for a place of its own, keeping the input the user
// had in it.
void arrange(QMdiSubWindow* window, const QRect& geometry) {
    if (auto* form = qobject_cast<DataForm*>(window->widget())) {
        form->showArranged(geometry);
    } else {
        window->showNormal();
        window->setGeometry(geometry);
    }
}

} // namespace

void mdimain::focusActiveChild() {
    if (DataForm* form = ActiveForm())
        form->focusFirstInput();
}

namespace {

// The least a tiled window shows to be read: a caption and the start of its field, three rows of
// fields, within its frame and title bar.
QSize leastReadable(const QMargins& frame) {
    return QSize(twips::toPixels(3000), twips::toPixels(1440)).grownBy(frame);
}

} // namespace

void mdimain::tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : workspace_->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = workspace_->viewport()->rect();
    // Out of the maximized state first: only a normal window has the frame the least size counts.
    for (QMdiSubWindow* window : windows)
        arrange(window, area);
    const QList<QRect> places =
        tileLayout(area, orientation, int(windows.size()), leastReadable(windows.first()->contentsMargins()));
    for (qsizetype i = 0; i < windows.size(); ++i)
        windows[i]->setGeometry(places[i]);
    focusActiveChild();
}

void mdimain::mnuWindowTileH_Click() {
    tile(Qt::Horizontal);
}
void mdimain::mnuWindowTileV_Click() {
    tile(Qt::Vertical);
}

// The workspace's own cascade sizes a window by what its content asks for, which a data window
// shown only maximized never told: each would be a bare title bar. The windows keep their
// stacking, the active one in front with the keyboard.
void mdimain::mnuWindowCascade_Click() {
    const QList<QMdiSubWindow*> windows = arrangedWindows();
    if (windows.isEmpty())
        return;
    const QRect area = workspace_->viewport()->rect();
    // Out of the maximized state first: only a normal window has the frame the steps count.
    for (QMdiSubWindow* window : windows)
        arrange(window, area);
    const QMargins frame = windows.first()->contentsMargins();
    QList<QSize> wanted;
    for (QMdiSubWindow* window : windows) {
        const auto* form = qobject_cast<DataForm*>(window->widget());
        const QSize inside = form ? form->designSize() : QSize();
        wanted << (inside.isValid() ? inside.grownBy(frame) : QSize());
    }
    const QList<QRect> places = cascadeLayout(area, frame.top(), wanted);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        windows[i]->setGeometry(places[i]);
        windows[i]->raise();
    }
    workspace_->setActiveSubWindow(windows.last());
    focusActiveChild();
}

// Minimized child windows line up along the bottom edge of the workspace.
void mdimain::mnuWindowArrange_Click() {
    const QRect area = workspace_->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* window : workspace_->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        window->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void mdimain::mnuwinapp_Click(int index) {
    const QString caption = mnuwinapp(index)->text();
    for (DataForm* form : forms::loadedForms())
        if (form->Caption() == caption) {
            form->Show();
            mdlProgCode::UncheckAll();
            mnuwinapp(index)->setChecked(true);
        }
}

void mdimain::mnuHelpHelp_Click() {
    HTMLHelp help;
    help.CHMFile = sysfolders::programFile(QStringLiteral("HXHELP.chm"));
    help.HHDisplayContents(0);
    const QString topic = helpTopicFor(panelText(3));
    if (topic.isEmpty()) {
        help.HHDisplayContents(0);
        return;
    }
    help.HHTopicURL = topic;
    help.HHDisplayTopicURL(0);
}

void mdimain::mnuHelpHome_Click() {
    help::InitBrowser(QStringLiteral("HSMHome"));
}

void mdimain::mnuHelpAbout_Click() {
    frmAbout about(this);
    dialogs::current().exec(about);
}

// Refills the list PopupContext names on the active child window and chooses again what was
// chosen. A window without that list is left alone.
void mdimain::mnuPopRef_Click() {
    if (DataForm* form = ActiveForm())
        form->refreshList(mdlProgCode::PopupContext);
}

void mdimain::tbrMain_ButtonClick(QAction* button) {
    const QString tag = button->data().toString();
    if (tag == QLatin1String("1"))
        mnuFilePrint_Click();
    else if (tag == QLatin1String("2"))
        mnuFOTourny_Click();
    else if (tag == QLatin1String("3"))
        mnuFOTeam_Click();
    else if (tag == QLatin1String("4"))
        mnuFCDivision_Click();
    else if (tag == QLatin1String("5"))
        mnuFCSchedule_Click();
    else if (tag == QLatin1String("6"))
        mnuFOClub_Click();
    else if (tag == QLatin1String("7"))
        mnuFOCaptain_Click();
    else if (tag == QLatin1String("8"))
        mnuFODog_Click();
    else if (tag == QLatin1String("9"))
        cmdFCReports_Click();
    else if (tag == QLatin1String("10"))
        mnuHelpHelp_Click();
    else if (tag == QLatin1String("11"))
        mnuFileClose_Click();
    else if (tag == QLatin1String("12"))
        mnuFileExit_Click();
}
