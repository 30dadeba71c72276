#pragma once

#include "platform/widgets/MouseWheel.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QGroupBox;
class QScrollBar;

// The borderless picture box a data window's content sits on (Picture1).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
};

// What every data window shares: a maximized child of the main window whose fields sit in one
// frame (Frame) on a picture box (Picture1) that two scroll bars (HScroll1, VScroll1) and the
// wheel move when the frame is larger than the window; the corner button cmdZero scrolls back
// to the origin. Its life: Load (once), Show (in the main window, listed by the opener),
// Activate / Deactivate as it becomes and stops being the active child, Unload on close.
//
// A window derives from it, puts its controls into Frame (sizes in twips), gives Frame its
// size with setFrameSizeTwips and overrides the handlers it needs. Plain windows (the web
// views) have no frame, bars or wheel.
class DataForm : public QWidget, public mdlMouseWheel::WheelTaker {
    Q_OBJECT
public:
    enum class Shell { Scrollable, Plain };

    DataForm(const QString& name, const QString& caption, Shell shell = Shell::Scrollable);
    ~DataForm() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    Shell shell() const { return shell_; }

    // Loads the window once: sets ErrContext, calls FormLoadHook and runs Form_Load. A load
    // handler that throws leaves the window not loaded.
    void Load();
    // Loaded and not yet unloaded.
    bool isLoaded() const { return loaded_ && !unloaded_; }
    // Shows the window maximized in the main window and makes it the active child
    // (a window outside the main window is shown on its own).
    void Show();
    // Gives the keyboard focus to the input that had it when the window was last shown, else
    // to the first input.
    void focusFirstInput();
    // The keyboard back in the window after it came to the front some other way (Ctrl+Tab, a
    // click on its frame): on the input the host had in it, unless the host just chose another.
    void keyboardBack();
    // Shows the window as a normal (not maximized) child window at geometry, in its workspace's
    // viewport, the input the user had in it kept for when it has the keyboard again. A window
    // outside the main window is left as it is.
    void showArranged(const QRect& geometry);
    // The size of the inside that shows the whole frame at its margins without scroll bars; an
    // invalid size for a plain window, which shows at any size.
    QSize designSize() const;
    // Closes the window: its unload handler runs and it goes away.
    void Unload();
    // The main window's child window holding this one; null before Load or outside it.
    QMdiSubWindow* subWindow() const { return subWindow_; }

    // The layout contract of a scrollable window (null on a plain one).
    PictureBox* Picture1 = nullptr;
    QGroupBox* Frame = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* cmdZero = nullptr;

    // Places a control at a position and size given in twips, within its parent.
    static void placeTwips(QWidget* control, int left, int top, int width, int height);
    void setFrameSizeTwips(int width, int height);
    // The part of the window the content shows in: its area less the bars it shows.
    QRect shownArea() const;

    // The button Enter clicks when the focus is on a control that does not use Enter itself;
    // a focused button takes Enter for itself. Null for none.
    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const { return defaultButton_; }

    // A right-button press on label sets PopupContext to context and shows the main
    // window's "Refresh List" pop-up. mouseDown, when given, names the label's press handler
    // ("lblenum_MouseDown"): every press on it runs under that name (handlers::runHandler,
    // minor reporter).
    void offerRefreshList(QWidget* label, const QString& context, const char* mouseDown = nullptr);
    // "Refresh List" on the pop-up: refills the list the context names ("event", "club",
    // "captain") and chooses again what was chosen. A window without that list does nothing.
    virtual void refreshList(const QString& context);

    // The handlers of the window's life; the base versions do what every data window does.
    virtual void Form_Load() {}
    // Panel 3 shows the caption; a scrollable window takes the wheel hook.
    virtual void Form_Activate();
    // A scrollable window releases the wheel hook.
    virtual void Form_Deactivate();
    // Panel 3 shows "Heatsmith" and the window leaves the Window menu.
    virtual void Form_Unload();
    // A scrollable window lays out its frame and bars.
    virtual void Form_Resize();
    // Scrolls VScroll1 one step while it is visible.
    void MouseWheel(int Rotation) override;

public slots:
    void HScroll1_Change(int value);
    void VScroll1_Change(int value);
    void cmdZero_Click();

protected:
    // The control the keyboard goes to when the window opens anew: the first in the Tab order
    // that takes it, the shell's own bars and corner button left out. Null for none.
    virtual QWidget* firstInput() const;

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The "Refresh List" pop-up for a right-button press on an offering label; true when shown.
    bool refreshPopup(QObject* watched, QEvent* event);
    // The focus comes to box because the host moved into it, not back to where the host was.
    bool movedInto(const QWidget* box, Qt::FocusReason reason) const;
    // A text box losing the focus for that reason is one the host leaves.
    bool hostLeaves(Qt::FocusReason reason) const;
    // Scrolls the content until the control (inside Picture1) shows whole.
    void bringIntoView(QWidget* control);
    void buildShell();
    void wireControls();

    Shell shell_;
    bool loaded_ = false;
    bool unloaded_ = false;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QPushButton> defaultButton_;
    // The control the host last went to in the window (not where Qt put the focus meanwhile).
    QPointer<QWidget> lastInput_;
    // The text box the host last moved on from, while not back in it.
    QPointer<QWidget> leftBox_;
};

// The shared routines of the data windows.
namespace mdlProgCode {

enum class WindowState { Normal, Minimized, Maximized };

// What the layout of a window's frame and bars looks at, every measure in twips.
struct ScrollInput {
    WindowState mainState = WindowState::Maximized;
    int mainClientWidth = 0;
    int mainClientHeight = 0;
    WindowState formState = WindowState::Maximized;
    int formClientWidth = 0;
    int formClientHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int hBarHeight = 0;
    int vBarWidth = 0;
};

struct FramePlace {
    double left = 0;
    double top = 0;
};

// Where the frame goes: centred in the space the window shows it in (its client area, within
// the main window's), less the room of the bars it needs, when both windows are maximized;
// else, and along a side where it needs a bar, at the top-left margin.
FramePlace frameCentre(const ScrollInput& in);

struct BarSteps {
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
    bool operator==(const BarSteps&) const = default;
};

// A bar's place: HScroll1 runs along the bottom (left, top, width), VScroll1 along the right
// (left, top, height). steps is set only when the bar is shown.
struct BarPlace {
    bool visible = false;
    int left = 0;
    int top = 0;
    int length = 0;
    std::optional<BarSteps> steps;
};

struct ScrollLayout {
    FramePlace frame;
    BarPlace h;
    BarPlace v;
    bool zeroVisible = false;
    int zeroLeft = 0;
    int zeroTop = 0;
};

// The layout of the frame, the two bars and the corner button for one window size. A bar shows
// whenever the frame at its margin does not fit the space beside the other bar.
ScrollLayout scrollBarLayout(const ScrollInput& in);
// A bar's steps for its maximum: |max \ 16| + 1 and |max \ 4| + 1.
BarSteps barSteps(int max);

// The measures of a window as it stands.
ScrollInput scrollInputFor(const DataForm& form);

// Positions the form's Frame (errors go to the caller).
void CenterFrame(DataForm* form);
// CenterFrame, then lays out Picture1, the bars and cmdZero and scrolls back to the origin.
// A failure ends it silently.
void SetupScrollBars(DataForm* form);
// A control that belongs to another one inside form (a combo's edit box, a date box's text, a
// grid's cells): it is handled through its owner, never on its own.
bool insideCompositeControl(const QWidget* control, const QWidget* form);
// Empties the form's input controls by kind; the first failure is reported and ends it.
void ClearForm(QWidget* form);
// Selects the whole text of a text or masked box.
void SelectMe(QWidget* control);

// Mouse pointers as the forms pass them.
inline constexpr std::int16_t PointerDefault = 0;
inline constexpr std::int16_t PointerBusy = 11;
inline constexpr std::int16_t PointerCustom = 99;
// Sets the pointer of the form and its frames, and the button pointer of its command
// buttons, then lets pending events run once so the new pointer shows at once. Under the busy
// pointer the user's clicks, keys and wheel turns aimed at the form are dropped until the
// pointer is set back: work goes under a BusyPointer guard (core/BusyPointer.h), which sets it
// back however the work ends.
void SetMousePointers(QWidget* form, std::int16_t pointer, std::int16_t buttonPointer);
// Called by the load handlers of the data windows; it has no effect.
void FormLoadHook(QWidget* form);

} // namespace mdlProgCode
