#include "core/DataForm.h"

#include "core/BusyPointer.h"
#include "core/CoreMessages.h"
#include "core/FormHost.h"
#include "core/FormOpener.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/widgets/Twips.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

namespace {

// The corner button is 255 twips square.
constexpr int ZeroSize = 255;

bool isTextBox(const QWidget* control, const QWidget* form) {
    return qobject_cast<const QLineEdit*>(control) && !mdlProgCode::insideCompositeControl(control, form);
}

// A box's length cut can split a character made of two UTF-16 units; the half is dropped, so
// a character at the limit is refused whole and never stored as "?".
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = 0; i < input.size();) {
            const bool pair =
                i + 1 < input.size() && input.at(i).isHighSurrogate() && input.at(i + 1).isLowSurrogate();
            if (pair) {
                i += 2;
            } else if (input.at(i).isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

// A caption a larger platform font would cut: the width its text needs, or 0 when it fits or
// is no one-line caption.
int captionShortfall(const QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && (label->wordWrap() || label->frameShape() != QFrame::NoFrame || label->text().isEmpty()))
        return 0;
    if (!label && !qobject_cast<const QCheckBox*>(control) && !qobject_cast<const QRadioButton*>(control))
        return 0;
    const int needed = control->sizeHint().width();
    return needed > control->width() ? needed : 0;
}

// Widens every caption whose text the font in use would cut, into the free room beside it (to
// the left for a caption aligned right), never over another control.
void fitCaptions(QWidget* form) {
    for (QWidget* control : form->findChildren<QWidget*>()) {
        QWidget* parent = control->parentWidget();
        if (!parent || mdlProgCode::insideCompositeControl(control, form))
            continue;
        const int needed = captionShortfall(control);
        if (!needed)
            continue;
        const auto* label = qobject_cast<const QLabel*>(control);
        const bool leftwards = label && (label->alignment() & Qt::AlignRight);
        const QRect now = control->geometry();
        QRect room = leftwards ? QRect(0, now.top(), now.right() + 1, now.height())
                               : QRect(now.left(), now.top(), parent->width() - now.left(), now.height());
        for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == control || other->isHidden() || !room.intersects(other->geometry()) ||
                now.intersects(other->geometry()))
                continue;
            if (leftwards)
                room.setLeft(std::max(room.left(), other->geometry().right() + 1));
            else
                room.setRight(std::min(room.right(), other->geometry().left() - 1));
        }
        const int width = std::min(needed, room.width());
        if (width > now.width())
            control->setGeometry(leftwards ? now.right() + 1 - width : now.left(), now.top(), width,
                                 now.height());
    }
}

mdlProgCode::WindowState stateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized)
        return mdlProgCode::WindowState::Minimized;
    if (states & Qt::WindowMaximized)
        return mdlProgCode::WindowState::Maximized;
    return mdlProgCode::WindowState::Normal;
}

int toTwips(int pixels) {
    return twips::fromPixels(pixels);
}

QCursor cursorFor(const QWidget* control, std::int16_t pointer) {
    if (pointer == mdlProgCode::PointerBusy)
        return Qt::WaitCursor;
    if (pointer == mdlProgCode::PointerCustom) {
        const QVariant own = control->property("MouseIcon");
        return own.canConvert<QCursor>() ? own.value<QCursor>() : QCursor(Qt::PointingHandCursor);
    }
    return Qt::ArrowCursor;
}

// While a window works under the busy pointer, the user's clicks, keys and wheel turns aimed at
// it are dropped: the work lets pending events run so the window repaints, and a click taken
// then would act on half-done work (a Save pressed while an event loads would save the old
// event's rows as the new one's). Boxes and dialogs the work opens are windows of their own and
// take input as usual.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("hsInputHold"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (watched->isWidgetType()) {
                auto* target = static_cast<QWidget*>(watched);
                return target == form_ || form_->isAncestorOf(target);
            }
            return false;
        default:
            return false;
        }
    }

private:
    QWidget* form_;
};

void holdInput(QWidget* form, bool hold) {
    auto* existing = form->findChild<InputHold*>(QStringLiteral("hsInputHold"), Qt::FindDirectChildrenOnly);
    if (hold && !existing)
        new InputHold(form);
    else if (!hold)
        delete existing;
}

void setPointer(QWidget* control, std::int16_t pointer) {
    if (pointer == mdlProgCode::PointerDefault)
        control->unsetCursor();
    else
        control->setCursor(cursorFor(control, pointer));
}

} // namespace

DataForm::DataForm(const QString& name, const QString& caption, Shell shell) : shell_(shell) {
    setObjectName(name);
    setWindowTitle(caption);
    if (shell_ == Shell::Scrollable)
        buildShell();
}

DataForm::~DataForm() = default;

void DataForm::buildShell() {
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Frame = new QGroupBox(Picture1);
    Frame->setObjectName(QStringLiteral("Frame"));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    cmdZero = new QPushButton(this);
    cmdZero->setObjectName(QStringLiteral("cmdZero"));
    cmdZero->resize(twips::toPixels(ZeroSize), twips::toPixels(ZeroSize));
    HScroll1->resize(HScroll1->sizeHint());
    VScroll1->resize(VScroll1->sizeHint());
    HScroll1->hide();
    VScroll1->hide();
    cmdZero->hide();
    // valueChanged fires for drags, clicks and values set from code alike.
    connect(HScroll1, &QScrollBar::valueChanged, this, &DataForm::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &DataForm::VScroll1_Change);
    connect(cmdZero, &QPushButton::clicked, this, &DataForm::cmdZero_Click);
}

void DataForm::placeTwips(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width),
                         twips::toPixels(height));
}

void DataForm::setFrameSizeTwips(int width, int height) {
    if (Frame)
        Frame->resize(twips::toPixels(width), twips::toPixels(height));
}

void DataForm::Load() {
    if (loaded_)
        return;
    mdlProgCode::setErrContext(QStringLiteral("Form_Load"), Name());
    mdlProgCode::FormLoadHook(this);
    Form_Load();
    loaded_ = true;
    wireControls();
    fitCaptions(this);
    // Where the host is in the window: a move within it (Tab, an access key, a click, the window
    // sending the host to a field) or a click into it from elsewhere. Qt moves the focus on to the
    // next control when a child window is hidden behind another one, and the workspace gives a
    // window coming to the front the control it last saw in it: neither tells where the host was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool withinWindow = old && (old == this || isAncestorOf(old));
        const bool clicked = QGuiApplication::mouseButtons() != Qt::NoButton;
        if (now && now != this && isVisible() && isAncestorOf(now) && (withinWindow || clicked))
            lastInput_ = now;
        if (now && Picture1 && isVisible() && Picture1->isAncestorOf(now))
            bringIntoView(now);
    });
    if (FormHost* main = formhost::current()) {
        // No control box: a data window is closed through File > Close or with the main window.
        subWindow_ = main->workspace()->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint |
                                                               Qt::WindowTitleHint);
        subWindow_->setAttribute(Qt::WA_DeleteOnClose);
        subWindow_->setObjectName(Name() + QStringLiteral("_window"));
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

// Every text and masked box selects its text on focus; command buttons carry their own
// pointer; both as the data windows were designed.
void DataForm::wireControls() {
    for (QWidget* control : findChildren<QWidget*>()) {
        if (isTextBox(control, this)) {
            control->installEventFilter(this);
            auto* box = static_cast<QLineEdit*>(control);
            if (!box->validator() && box->inputMask().isEmpty())
                box->setValidator(new WholeCharacters(box));
        } else if (auto* button = qobject_cast<QPushButton*>(control);
                   button && !button->testAttribute(Qt::WA_SetCursor))
            button->setCursor(cursorFor(button, mdlProgCode::PointerCustom));
    }
}

void DataForm::Show() {
    if (subWindow_) {
        // Bringing the child window forward puts the focus where Qt last saw it, which can be
        // the control after the user's: the one the user had goes back.
        const QPointer<QWidget> had = lastInput_;
        subWindow_->showMaximized();
        subWindow_->raise();
        if (QMdiArea* area = subWindow_->mdiArea())
            area->setActiveSubWindow(subWindow_);
        lastInput_ = had;
        focusFirstInput();
    } else {
        showMaximized();
        activateWindow();
    }
}

// The user types at once: into the input that had the focus, else into the first one.
void DataForm::focusFirstInput() {
    QPointer<QWidget> had = lastInput_;
    // The form itself first: its got-focus handler runs as before.
    setFocus();
    if (had && isAncestorOf(had) && had->isVisibleTo(this) && had->isEnabled()) {
        had->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* first = firstInput())
        first->setFocus(Qt::TabFocusReason);
}

// The workspace gives a window the keyboard back on the control Qt last saw in it, which can be
// the control after the host's (Qt moves the focus on while it hides a window behind another).
void DataForm::keyboardBack() {
    const QWidget* now = QApplication::focusWidget();
    if (now && (now == lastInput_ || (!lastInput_ && isAncestorOf(now))))
        return;
    focusFirstInput();
}

// The corner button comes before the frame's controls in the Tab order and shows whenever both
// bars do, as on a small screen: the keyboard would start there, where nothing can be typed.
QWidget* DataForm::firstInput() const {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && !qobject_cast<QScrollBar*>(w) && w != cmdZero &&
            (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            return w;
    return nullptr;
}

// Qt hides a child window while it leaves the maximized state and moves the focus on to another
// control meanwhile; the user's own goes back.
void DataForm::showArranged(const QRect& geometry) {
    if (!subWindow_)
        return;
    const QPointer<QWidget> had = lastInput_;
    subWindow_->showNormal();
    subWindow_->setGeometry(geometry);
    lastInput_ = had;
}

void DataForm::Unload() {
    if (subWindow_)
        subWindow_->close();
    else
        close();
}

void DataForm::Form_Activate() {
    if (FormHost* main = formhost::current())
        main->setPanelText(3, Caption());
    if (shell_ == Shell::Scrollable)
        mdlMouseWheel::WheelHook(this);
}

void DataForm::Form_Deactivate() {
    if (shell_ == Shell::Scrollable)
        mdlMouseWheel::WheelUnHook();
}

void DataForm::Form_Unload() {
    if (FormHost* main = formhost::current())
        main->setPanelText(3, QString::fromLatin1(msg::Caption));
    mdlProgCode::updateMDI(QStringLiteral("Remove"), this);
}

void DataForm::Form_Resize() {
    if (shell_ == Shell::Scrollable)
        mdlProgCode::SetupScrollBars(this);
}

void DataForm::MouseWheel(int Rotation) {
    if (VScroll1 && VScroll1->isVisible())
        mdlMouseWheel::WheelScrollBar(Rotation, VScroll1);
}

void DataForm::HScroll1_Change(int value) {
    if (Picture1)
        Picture1->move(-twips::toPixels(value), Picture1->y());
}

void DataForm::VScroll1_Change(int value) {
    if (Picture1)
        Picture1->move(Picture1->x(), -twips::toPixels(value));
}

QRect DataForm::shownArea() const {
    QRect area = rect();
    if (VScroll1 && VScroll1->isVisible())
        area.setRight(VScroll1->geometry().left() - 1);
    if (HScroll1 && HScroll1->isVisible())
        area.setBottom(HScroll1->geometry().top() - 1);
    return area;
}

// The focus goes where the eye can follow: a control taking it inside the content is scrolled
// wholly into the part of the window the bars leave (its top-left where it is larger), through
// the bars, so they tell where the content stands. The keyboard has no other way to scroll.
void DataForm::bringIntoView(QWidget* control) {
    // A combo's edit box or a grid's cells show as the control they belong to.
    QWidget* shown = control;
    while (shown->parentWidget() && mdlProgCode::insideCompositeControl(shown, this))
        shown = shown->parentWidget();
    const QRect area = shownArea();
    const QRect at(shown->mapTo(this, QPoint(0, 0)), shown->size());
    // How far the content must move back (negative) or on (positive), in pixels.
    const auto shift = [](int first, int last, int areaFirst, int areaLast) {
        if (first < areaFirst)
            return first - areaFirst;
        if (last > areaLast)
            return std::min(last - areaLast, first - areaFirst);
        return 0;
    };
    const auto scroll = [](QScrollBar* bar, int pixels) {
        if (bar->isVisible() && pixels != 0)
            bar->setValue(
                std::clamp(bar->value() + twips::fromPixels(pixels), bar->minimum(), bar->maximum()));
    };
    scroll(HScroll1, shift(at.left(), at.right(), area.left(), area.right()));
    scroll(VScroll1, shift(at.top(), at.bottom(), area.top(), area.bottom()));
}

void DataForm::cmdZero_Click() {
    HScroll1->setValue(0);
    VScroll1->setValue(0);
}

void DataForm::setDefaultButton(QPushButton* button) {
    defaultButton_ = button;
}

void DataForm::refreshList(const QString&) {}

void DataForm::offerRefreshList(QWidget* label, const QString& context, const char* mouseDown) {
    label->setProperty("PopupContext", context);
    if (mouseDown)
        label->setProperty("MouseDownHandler", QByteArray(mouseDown));
    label->installEventFilter(this);
}

void DataForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isLoaded())
        Form_Resize();
}

void DataForm::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    unloaded_ = true;
    if (mdlMouseWheel::HookedForm() == this)
        mdlMouseWheel::WheelUnHook();
    if (loaded_)
        Form_Unload();
    event->accept();
}

void DataForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter reaches the form when the focused control has no use for it.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* target = focused && isAncestorOf(focused) ? focused : defaultButton_.data();
    if (target && target->isVisible() && target->isEnabled()) {
        target->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A text box selects its whole text when the host moves into it (Tab, Shift+Tab, its access
// key, a click, the form sending the host to it, back into a box just left too), so what is typed
// replaces it. The keyboard coming back to the box the host was in and never left (from the menu
// bar, a pop-up, a box, another window, another form, Cascade or Tile) finds it as the host left
// it, caret and all.
bool DataForm::movedInto(const QWidget* box, Qt::FocusReason reason) const {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return box != lastInput_ || box == leftBox_;
    }
}

// The host leaves a box by moving on from it while the window shows; the focus going to a menu, a
// pop-up or another window, to the window itself, or on while Qt hides the window, leaves it not.
bool DataForm::hostLeaves(Qt::FocusReason reason) const {
    return isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason && QApplication::focusWidget() != this;
}

bool DataForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && isTextBox(static_cast<QWidget*>(watched), this)) {
        auto* box = static_cast<QWidget*>(watched);
        if (movedInto(box, static_cast<QFocusEvent*>(event)->reason()))
            mdlProgCode::SelectMe(box);
        if (leftBox_ == box)
            leftBox_ = nullptr;
    } else if (event->type() == QEvent::FocusOut && isTextBox(static_cast<QWidget*>(watched), this)) {
        if (hostLeaves(static_cast<QFocusEvent*>(event)->reason()))
            leftBox_ = static_cast<QWidget*>(watched);
    } else if (event->type() == QEvent::MouseButtonPress) {
        const QByteArray mouseDown = watched->property("MouseDownHandler").toByteArray();
        bool shown = false;
        if (mouseDown.isEmpty())
            shown = refreshPopup(watched, event);
        else
            handlers::runHandler(this, mouseDown.constData(), handlers::Reporter::Minor,
                                 [&] { shown = refreshPopup(watched, event); });
        if (shown)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool DataForm::refreshPopup(QObject* watched, QEvent* event) {
    const QVariant context = watched->property("PopupContext");
    if (!context.isValid() || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
        return false;
    mdlProgCode::PopupContext = context.toString();
    if (FormHost* main = formhost::current())
        main->showPopupMenu();
    return true;
}

namespace mdlProgCode {

bool insideCompositeControl(const QWidget* control, const QWidget* form) {
    for (const QWidget* p = control->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTextEdit*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p))
            return true;
    return false;
}

namespace {

// The frame's margins when it does not stand centred.
constexpr int MarginLeft = 50;
constexpr int MarginTop = 10;

struct BarsNeeded {
    bool h = false;
    bool v = false;
};

// The space the frame is shown in: the form's client area, within the main window's.
int spaceWidth(const ScrollInput& in) {
    return std::min(in.formClientWidth, in.mainClientWidth);
}
int spaceHeight(const ScrollInput& in) {
    return std::min(in.formClientHeight, in.mainClientHeight);
}

// A bar is needed when the frame at its margin does not fit. The vertical bar's room counts
// whether it is shown or not; the horizontal bar's when it is shown, as it covers the bottom.
BarsNeeded barsNeeded(const ScrollInput& in) {
    BarsNeeded need;
    need.h = spaceWidth(in) < MarginLeft + in.frameWidth + in.vBarWidth;
    need.v = spaceHeight(in) - (need.h ? in.hBarHeight : 0) < MarginTop + in.frameHeight;
    return need;
}

FramePlace placeFrame(const ScrollInput& in, const BarsNeeded& need) {
    const bool eitherNormal = in.formState == WindowState::Normal || in.mainState == WindowState::Normal;
    FramePlace place{double(MarginLeft), double(MarginTop)};
    if (eitherNormal)
        return place;
    if (!need.h)
        place.left =
            std::max(place.left, (spaceWidth(in) - (need.v ? in.vBarWidth : 0) - in.frameWidth) / 2.0);
    if (!need.v)
        place.top =
            std::max(place.top, (spaceHeight(in) - (need.h ? in.hBarHeight : 0) - in.frameHeight) / 2.0);
    return place;
}

} // namespace

FramePlace frameCentre(const ScrollInput& in) {
    return placeFrame(in, barsNeeded(in));
}

BarSteps barSteps(int max) {
    return {max, std::abs(max / 16) + 1, std::abs(max / 4) + 1};
}

ScrollLayout scrollBarLayout(const ScrollInput& in) {
    const BarsNeeded need = barsNeeded(in);
    ScrollLayout out;
    out.frame = placeFrame(in, need);

    out.h.left = 0;
    out.h.top = in.formClientHeight - in.hBarHeight;
    out.v.top = 0;
    out.v.left = in.formClientWidth - in.vBarWidth;

    out.v.visible = need.v;
    out.h.length = in.formClientWidth - (need.v ? in.vBarWidth : 0);
    if (need.v)
        out.v.steps = barSteps(in.frameHeight - out.h.top + in.hBarHeight);

    out.h.visible = need.h;
    out.v.length = in.formClientHeight - (need.h ? in.hBarHeight : 0);
    if (need.h)
        out.h.steps = barSteps(in.frameWidth - out.v.left + in.vBarWidth);

    out.zeroVisible = out.h.visible && out.v.visible;
    if (out.zeroVisible) {
        out.zeroLeft = in.formClientWidth - in.vBarWidth;
        out.zeroTop = in.formClientHeight - in.hBarHeight;
    }
    return out;
}

} // namespace mdlProgCode

QSize DataForm::designSize() const {
    if (!Frame)
        return {};
    // Whole pixels that hold the margins in twips, so that no bar is needed.
    const auto pixels = [](int twipsValue) { return (twipsValue + twips::PerPixel - 1) / twips::PerPixel; };
    return {pixels(mdlProgCode::MarginLeft) + Frame->width() + VScroll1->width(),
            2 * pixels(mdlProgCode::MarginTop) + Frame->height()};
}

namespace mdlProgCode {

ScrollInput scrollInputFor(const DataForm& form) {
    ScrollInput in;
    in.formClientWidth = toTwips(form.width());
    in.formClientHeight = toTwips(form.height());
    if (FormHost* main = formhost::current()) {
        in.mainState = stateOf(main->hostWindow()->windowState());
        const QSize client = main->workspace()->viewport()->size();
        in.mainClientWidth = toTwips(client.width());
        in.mainClientHeight = toTwips(client.height());
    } else {
        in.mainState = WindowState::Normal;
        in.mainClientWidth = in.formClientWidth;
        in.mainClientHeight = in.formClientHeight;
    }
    in.formState = stateOf(form.subWindow() ? form.subWindow()->windowState() : form.windowState());
    if (form.Frame) {
        in.frameWidth = toTwips(form.Frame->width());
        in.frameHeight = toTwips(form.Frame->height());
    }
    if (form.HScroll1 && form.VScroll1) {
        in.hBarHeight = toTwips(form.HScroll1->height());
        in.vBarWidth = toTwips(form.VScroll1->width());
    }
    return in;
}

void CenterFrame(DataForm* form) {
    if (!form->Frame)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    const FramePlace place = frameCentre(scrollInputFor(*form));
    form->Frame->move(twips::toPixels(static_cast<int>(std::lround(place.left))),
                      twips::toPixels(static_cast<int>(std::lround(place.top))));
}

namespace {

void applyBarSteps(QScrollBar* bar, const BarSteps& steps) {
    bar->setRange(0, std::max(steps.max, 0));
    bar->setSingleStep(steps.smallChange);
    bar->setPageStep(steps.largeChange);
}

} // namespace

void SetupScrollBars(DataForm* form) {
    if (!form || !form->Frame || !form->Picture1)
        return;
    try {
        CenterFrame(form);
        const ScrollLayout layout = scrollBarLayout(scrollInputFor(*form));

        // The picture holds the whole frame however small the screen.
        const QRect frame = form->Frame->geometry();
        QSize picture(frame.x() + frame.width(), frame.y() + frame.height());
        if (const QScreen* screen = form->screen())
            picture = picture.expandedTo(screen->geometry().size());
        form->Picture1->setGeometry(QRect(QPoint(0, 0), picture));

        form->HScroll1->setGeometry(twips::toPixels(layout.h.left), twips::toPixels(layout.h.top),
                                    twips::toPixels(layout.h.length), form->HScroll1->height());
        form->VScroll1->setGeometry(twips::toPixels(layout.v.left), twips::toPixels(layout.v.top),
                                    form->VScroll1->width(), twips::toPixels(layout.v.length));
        if (layout.v.steps) {
            applyBarSteps(form->VScroll1, *layout.v.steps);
            form->VScroll1->show();
            form->VScroll1->raise();
        } else {
            form->VScroll1->hide();
        }
        if (layout.h.steps) {
            applyBarSteps(form->HScroll1, *layout.h.steps);
            form->HScroll1->show();
            form->HScroll1->raise();
        } else {
            form->HScroll1->hide();
        }
        if (layout.zeroVisible) {
            form->cmdZero->move(twips::toPixels(layout.zeroLeft), twips::toPixels(layout.zeroTop));
            form->cmdZero->show();
            form->cmdZero->raise();
        } else {
            form->cmdZero->hide();
        }
        form->HScroll1->setValue(0);
        form->VScroll1->setValue(0);
        // The bars' change signals only fire on a change: put the content back in any case.
        form->Picture1->move(0, 0);
    } catch (...) {
        // A layout that cannot be made is left as far as it got.
    }
}

void ClearForm(QWidget* form) {
    try {
        for (QWidget* control : form->findChildren<QWidget*>()) {
            if (insideCompositeControl(control, form))
                continue;
            if (auto* masked = qobject_cast<MaskedBox*>(control)) {
                masked->setMask(QString());
                masked->Clear();
            } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
                text->clear();
            } else if (auto* multi = qobject_cast<QTextEdit*>(control)) {
                multi->clear();
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
                plain->clear();
            } else if (auto* list = qobject_cast<ListCombo*>(control)) {
                if (list->isEditable())
                    list->setText(QString());
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                if (combo->isEditable())
                    combo->setEditText(QString());
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                if (label->frameShape() != QFrame::NoFrame)
                    label->clear();
            } else if (auto* date = qobject_cast<QDateTimeEdit*>(control)) {
                date->setDate(QDate::currentDate());
            } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
                if (check->objectName() != QLatin1String("chkShowAll"))
                    check->setCheckState(Qt::Unchecked);
            } else if (auto* listBox = qobject_cast<QListWidget*>(control)) {
                listBox->clear();
            }
        }
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("ClearForm(") + form->objectName() + QLatin1Char(')'),
                         e.description(), e.number());
    }
}

void SelectMe(QWidget* control) {
    try {
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            throw AppError(438, QStringLiteral("Object doesn't support this property or method"));
        box->selectAll();
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("SelectMe(") + (control ? control->objectName() : QString()) +
                             QLatin1Char(')'),
                         e.description(), e.number());
    }
}

namespace {

void setPointers(QWidget* form, std::int16_t pointer, std::int16_t buttonPointer) {
    setPointer(form, pointer);
    for (QGroupBox* frame : form->findChildren<QGroupBox*>())
        setPointer(frame, pointer);
    for (QPushButton* button : form->findChildren<QPushButton*>())
        setPointer(button, buttonPointer);
    holdInput(form, pointer == PointerBusy);
}

// How many busy guards stand over a window: only the outermost one puts the pointers back.
const char* const BusyDepth = "hsBusyDepth";

} // namespace

void SetMousePointers(QWidget* form, std::int16_t pointer, std::int16_t buttonPointer) {
    setPointers(form, pointer, buttonPointer);
    QCoreApplication::processEvents();
}

BusyPointer::BusyPointer(QWidget* form) : form_(form), unwinding_(std::uncaught_exceptions()) {
    form->setProperty(BusyDepth, form->property(BusyDepth).toInt() + 1);
    try {
        SetMousePointers(form, PointerBusy, PointerBusy);
    } catch (...) {
        // An event run while the pointer changed failed: the guard never stood.
        restore(false);
        throw;
    }
}

BusyPointer::~BusyPointer() noexcept(false) {
    // While a failure unwinds, no other event may run before the handler reports it.
    restore(std::uncaught_exceptions() <= unwinding_);
}

void BusyPointer::release() {
    restore(true);
}

void BusyPointer::restore(bool letEventsRun) {
    if (!held_)
        return;
    held_ = false;
    if (!form_)
        return;
    const int depth = form_->property(BusyDepth).toInt() - 1;
    form_->setProperty(BusyDepth, depth > 0 ? QVariant(depth) : QVariant());
    if (depth > 0)
        return;
    if (letEventsRun)
        SetMousePointers(form_, PointerDefault, PointerCustom);
    else
        setPointers(form_, PointerDefault, PointerCustom);
}

void FormLoadHook(QWidget*) {}

} // namespace mdlProgCode
