#include "platform/widgets/DateBox.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/WidgetMessages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr Qt::KeyboardModifiers CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// A key that changes the text where it stands, as opposed to one that steps, moves or commands.
bool isTyping(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    if (key.modifiers() & CommandModifiers)
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool isDigit(const QKeyEvent& key) {
    return key.text().size() == 1 && key.text().at(0).isDigit();
}

bool withAlt(const QKeyEvent& key) {
    return (key.modifiers() & CommandModifiers) == Qt::AltModifier;
}

// The keys of a drop-down: F4, Alt+Down and Alt+Up open it in the box and choose in it.
bool isDropDownKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_F4)
        return !(key.modifiers() & CommandModifiers);
    return (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up) && withAlt(key);
}

// Left or Right alone (the keypad's too), which move between the sections.
bool isSectionMove(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right) &&
           !(key.modifiers() & (CommandModifiers | Qt::ShiftModifier));
}

// A key that may be a shortcut acting on the date shown: a chord with Ctrl, Alt or Meta, or a
// function key. Plain keys belong to the box.
bool mayBeShortcut(const QKeyEvent& key) {
    return (key.modifiers() & CommandModifiers) || (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35);
}

// The key opens a menu of the window's menu bar: looking into a menu acts on nothing.
bool opensMenu(const QWidget* box, const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key.key())));
    for (const QMenuBar* bar : box->window()->findChildren<QMenuBar*>())
        for (const QAction* menu : bar->actions())
            if (menu->isVisible() && menu->isEnabled() && QKeySequence::mnemonic(menu->text()) == pressed)
                return true;
    return false;
}

// Focus that goes to a menu, a pop-up or another window is away for a moment, and comes back.
bool awayForAMoment(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason ||
           reason == Qt::ActiveWindowFocusReason;
}

// The host moves into the box (rather than the keyboard coming back to it).
bool movedInto(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason || reason == Qt::MouseFocusReason;
}

// The text names, section by section, a day no calendar has: every section written out (a month
// or day of one 0 is still being typed), and no such date.
bool namesNoDay(const QString& text) {
    static const QRegularExpression whole(QStringLiteral(R"(^\s*(\d{4})\D(\d{1,2})\D(\d{1,2})\s*$)"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return false;
    const auto written = [](const QString& section) { return section.size() == 2 || section.toInt() >= 1; };
    return written(m.captured(2)) && written(m.captured(3)) &&
           !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    // The program's one way of writing a date, the database's too.
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Drawn with the arrow of a drop-down; the calendar it drops is the box's own.
    setCalendarPopup(true);
    announced_ = date();
    connect(this, &QDateEdit::dateChanged, this, &DateBox::dateMoved);
}

void DateBox::setDateOnTheWay(const QDate& date) {
    const bool was = std::exchange(onTheWay_, true);
    setDate(date);
    onTheWay_ = was;
}

bool DateBox::settle() {
    movedOnTo_ = NoSection;
    if (!typedSince_)
        return true;
    typedSince_ = false;
    completeYear();
    const bool refused = std::exchange(refused_, false);
    if (refused || namesNoDay(lineEdit()->text())) {
        // Never another date in its place: the host is told, and the date shown before comes back.
        setDateOnTheWay(beforeTyping_);
        if (sectionCount() > 0)
            setSelectedSection(sectionAt(0));
        dialogs::msgBox(QString(msg::widgets::NoSuchDate), dialogs::Buttons::Ok, dialogs::Icon::Critical);
        return false;
    }
    // Text that is no whole date gives way to the date held, shown again.
    const bool was = std::exchange(onTheWay_, true);
    interpretText();
    onTheWay_ = was;
    return true;
}

bool DateBox::commit() {
    const bool settled = settle();
    announce(date());
    return settled;
}

void DateBox::dateMoved(const QDate& date) {
    if (!onTheWay_)
        announce(date);
}

void DateBox::announce(const QDate& date) {
    if (date == announced_)
        return;
    announced_ = date;
    emit dateCommitted(date);
}

void DateBox::stepBy(int steps) {
    // A step goes on from the date typed, and is itself a date on the way.
    if (!settle())
        return;
    const bool was = std::exchange(onTheWay_, true);
    QDateEdit::stepBy(steps);
    onTheWay_ = was;
    // The wheel over a box without the keyboard steps a date nothing else will settle.
    if (!hasFocus())
        announce(date());
}

bool DateBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Tab leaves the box, as it leaves every other control, with the date chosen; the date
        // edit's own Tab (like its separator and Right) would step through the sections first.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & CommandModifiers)) {
            if (commit())
                QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab &&
                                            !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (event->type() != QEvent::ShortcutOverride)
        return QDateEdit::event(event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (isDropDownKey(*key)) {
        // The box's own, before any shortcut of the window.
        event->accept();
        return true;
    }
    const bool handled = QDateEdit::event(event);
    // A key the box does not take may be a shortcut that acts on the date: it is chosen first. A
    // date refused holds the shortcut back, so nothing acts on the date that came back unseen.
    if (!event->isAccepted() && !isModifierKey(key->key()) && mayBeShortcut(*key) && !opensMenu(this, *key) &&
        !commit()) {
        swallow_ = key->key();
        event->accept();
        return true;
    }
    return handled;
}

bool DateBox::isSeparator(const QKeyEvent& key) const {
    const QString text = key.text();
    return text.size() == 1 && !text.at(0).isLetterOrNumber() && !text.at(0).isSpace() &&
           displayFormat().contains(text.at(0));
}

bool DateBox::completeYear() {
    if (sectionCount() == 0 || sectionAt(0) != YearSection)
        return false;
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const bool twoDigits = text.size() >= 2 && text.at(0).isDigit() && text.at(1).isDigit() &&
                           (text.size() == 2 || !text.at(2).isDigit());
    if (!twoDigits)
        return false;
    const bool was = std::exchange(onTheWay_, true);
    edit->setText(QStringLiteral("20") + text);
    onTheWay_ = was;
    return true;
}

void DateBox::placeDigit() {
    const QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    if (!edit->hasSelectedText()) {
        // At a mere cursor (a click) in a full section the digit would be refused: it replaces
        // the section instead.
        const Section at = currentSection();
        if (at != NoSection && sectionText(at).size() >= (at == YearSection ? 4 : 2))
            setSelectedSection(at);
        return;
    }
    const QString selected = edit->selectedText();
    if (std::all_of(selected.begin(), selected.end(), [](QChar c) { return c.isDigit(); }))
        return;
    // Over a selection of several sections (the whole date, say) the digit would be refused too:
    // it goes into the first section selected, and the date is typed from there.
    const int start = edit->selectionStart();
    int index = int(std::count_if(text.begin(), text.begin() + start, [](QChar c) { return !c.isDigit(); }));
    if (start < text.size() && !text.at(start).isDigit())
        ++index;
    setSelectedSection(sectionAt(std::min(index, sectionCount() - 1)));
}

void DateBox::moveSection(int by) {
    if (sectionCount() == 0)
        return;
    const int at = std::clamp(currentSectionIndex() + by, 0, sectionCount() - 1);
    setCurrentSectionIndex(at);
    setSelectedSection(sectionAt(at));
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (swallow_ && event->key() == std::exchange(swallow_, 0)) {
        event->accept();
        return;
    }
    if (isDropDownKey(*event)) {
        event->accept();
        if (event->key() != Qt::Key_Up)
            showCalendar();
        return;
    }
    const Section movedOnTo = std::exchange(movedOnTo_, NoSection);
    // The section before moved on by itself when it was full; this separator (or Right) is that
    // step.
    const bool stepMade = movedOnTo != NoSection && currentSection() == movedOnTo;
    if (stepMade && (isSeparator(*event) || (isSectionMove(*event) && event->key() == Qt::Key_Right))) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commit()) {
        event->accept();
        return;
    }

    const bool typing = isTyping(*event);
    const bool digit = typing && isDigit(*event);
    if (digit) {
        // A digit right after one the box wrote out whole by itself ("3" as "03" in the last
        // section, no day of February going on from it) makes the number the host meant, which
        // no calendar has ("30").
        if (currentSection() == paddedSection_)
            refused_ = true;
        placeDigit();
        if (currentSection() != digitSection_ || lineEdit()->hasSelectedText())
            digitsInSection_ = 0;
        digitSection_ = currentSection();
    }
    paddedSection_ = NoSection;
    // Any key but another digit or a correction ends the typing of the year; the typing goes on.
    if (!digit && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete &&
        currentSection() == YearSection && completeYear())
        setSelectedSection(YearSection);

    if (isSectionMove(*event)) {
        moveSection(event->key() == Qt::Key_Right ? 1 : -1);
        event->accept();
        return;
    }

    if (typing && !typedSince_) {
        beforeTyping_ = date();
        typedSince_ = true;
    }
    const Section before = currentSection();
    const bool was = std::exchange(onTheWay_, onTheWay_ || typing);
    QDateEdit::keyPressEvent(event);
    onTheWay_ = was;
    if (!digit) {
        digitSection_ = NoSection;
    } else {
        ++digitsInSection_;
        // A digit the box refused (the section holds fewer digits than were typed into it), or
        // took for another (a 29th of February of 2027 becomes the 28th), would have made a date
        // no calendar has. A section the box moved on from took its digits.
        const QString section = sectionText(before);
        if (currentSection() == before &&
            (section.size() < digitsInSection_ || !section.endsWith(event->text())))
            refused_ = true;
        if (currentSection() == before && digitsInSection_ == 1 && section.size() == 2)
            paddedSection_ = before;
    }
    if (digit && currentSection() != before)
        movedOnTo_ = currentSection();
}

void DateBox::focusInEvent(QFocusEvent* event) {
    if (keptStart_ >= 0 && !movedInto(event->reason())) {
        // Back from a menu, a pop-up, another window or a window arranged: the box as the host
        // left it. The date edit's own focus handling would write the date out again and select
        // its first section.
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusInEvent(event);
        lineEdit()->setSelection(keptStart_, keptLength_);
        keptStart_ = -1;
        return;
    }
    keptStart_ = -1;
    movedOnTo_ = NoSection;
    QDateEdit::focusInEvent(event);
    // Coming back with Shift+Tab, the whole date is typed from its start as well.
    if (event->reason() == Qt::BacktabFocusReason && sectionCount() > 0)
        setSelectedSection(sectionAt(0));
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    if (awayForAMoment(event->reason()) || !isVisible()) {
        // No leaving (the window only hidden a moment as it is arranged, or closing): the typing
        // waits, as it stands, for the host to come back.
        const QLineEdit* edit = lineEdit();
        keptStart_ = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        keptLength_ = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
        QCoreApplication::sendEvent(lineEdit(), event);
        QWidget::focusOutEvent(event);
        return;
    }
    keptStart_ = -1;
    if (!commit()) {
        // Back into the box once the focus change that got us here is over, to type the date again.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && isEnabled())
                setFocus(Qt::OtherFocusReason);
        });
    }
    QDateEdit::focusOutEvent(event);
}

// ---- The calendar ------------------------------------------------------------------------

bool DateBox::onArrow(const QPoint& pos) const {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, this) ==
           QStyle::SC_ComboBoxArrow;
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onArrow(event->position().toPoint())) {
        event->accept();
        setFocus(Qt::MouseFocusReason);
        showCalendar();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

QCalendarWidget* DateBox::shownCalendar() const {
    return calendarPopup_ && calendarPopup_->isVisible() ? calendar_.data() : nullptr;
}

void DateBox::buildCalendar() {
    calendarPopup_ = new QWidget(this, Qt::Popup);
    calendarPopup_->setObjectName(objectName() + QStringLiteral("_calendar"));
    calendarPopup_->setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(calendarPopup_);
    layout->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget(calendarPopup_);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(calendar_);
    // Return and a click choose; browsing only moves the calendar's own selection.
    connect(calendar_, &QCalendarWidget::activated, this, &DateBox::chooseInCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateBox::chooseInCalendar);
    calendarPopup_->installEventFilter(this);
    for (QWidget* part : calendar_->findChildren<QWidget*>())
        part->installEventFilter(this);
}

void DateBox::placeCalendar() {
    const QSize size = calendarPopup_->sizeHint();
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (screen.isValid()) {
        // Below the box, or above it where the screen ends first; always on the screen.
        if (at.y() + size.height() > screen.bottom() + 1)
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(
            std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        at.setY(
            std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    calendarPopup_->setGeometry(QRect(at, size));
}

void DateBox::showCalendar() {
    if (!isEnabled() || isReadOnly() || shownCalendar())
        return;
    // The calendar opens on the date typed; one that cannot be has been told.
    if (!settle())
        return;
    if (!calendarPopup_)
        buildCalendar();
    calendar_->setDateRange(minimumDate(), maximumDate());
    calendar_->setSelectedDate(date());
    placeCalendar();
    calendarPopup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBox::chooseInCalendar(const QDate& date) {
    if (calendarPopup_)
        calendarPopup_->close();
    if (!date.isValid())
        return;
    setDate(date);
    // Chosen, even where it is the date the box already showed on the way.
    announce(this->date());
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (!calendarPopup_ || !watched->isWidgetType())
        return QDateEdit::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && isDropDownKey(*static_cast<QKeyEvent*>(event))) {
        // The keys that dropped the calendar down close it on the day browsed to, as a list does.
        chooseInCalendar(calendar_->selectedDate());
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == calendarPopup_) {
        // A click on the arrow closes the calendar; it must not drop it down again at once.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (onArrow(mapFromGlobal(mouse->globalPosition().toPoint())))
            calendarPopup_->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QDateEdit::eventFilter(watched, event);
}
