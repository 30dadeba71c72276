#include "platform/widgets/DateBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace {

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
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool isDigit(const QKeyEvent& key) {
    return key.text().size() == 1 && key.text().at(0).isDigit();
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    // The program's one way of writing a date, the database's too.
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    announced_ = date();
    connect(this, &QDateEdit::dateChanged, this, &DateBox::dateMoved);
}

void DateBox::commit() {
    movedOnTo_ = NoSection;
    if (!typedSince_)
        return;
    typedSince_ = false;
    completeYear();
    // Text that is no whole date gives way to the date held, shown again.
    interpretText();
    if (pending_)
        announce(date());
}

void DateBox::dateMoved(const QDate& date) {
    if (typing_)
        pending_ = true;
    else
        announce(date);
}

void DateBox::announce(const QDate& date) {
    pending_ = false;
    if (date == announced_)
        return;
    announced_ = date;
    emit dateCommitted(date);
}

bool DateBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Tab leaves the box, as it leaves every other control; the date edit's own Tab (like its
        // separator and Right) would step through the sections first.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)))
            return true;
    }
    if (event->type() != QEvent::ShortcutOverride)
        return QDateEdit::event(event);
    // A key the box does not take may be a shortcut that acts on the date: settle it first.
    const bool handled = QDateEdit::event(event);
    if (!event->isAccepted() && !isModifierKey(static_cast<QKeyEvent*>(event)->key()))
        commit();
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
    edit->setText(QStringLiteral("20") + text);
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

void DateBox::keyPressEvent(QKeyEvent* event) {
    const Section movedOnTo = std::exchange(movedOnTo_, NoSection);
    if (isSeparator(*event) && movedOnTo != NoSection && currentSection() == movedOnTo) {
        // The section before moved on by itself when it was full; this separator is that step.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();

    const bool typing = isTyping(*event);
    const bool digit = typing && isDigit(*event);
    if (digit)
        placeDigit();
    // Any key but another digit or a correction ends the typing of the year; the typing goes on.
    if (!digit && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete &&
        currentSection() == YearSection) {
        typing_ = true;
        if (completeYear())
            setSelectedSection(YearSection);
    }

    const Section before = currentSection();
    typing_ = typing;
    if (typing)
        typedSince_ = true;
    QDateEdit::keyPressEvent(event);
    typing_ = false;
    if (digit && currentSection() != before)
        movedOnTo_ = currentSection();
}

void DateBox::focusInEvent(QFocusEvent* event) {
    movedOnTo_ = NoSection;
    QDateEdit::focusInEvent(event);
    // Coming back with Shift+Tab, the whole date is typed from its start as well.
    if (event->reason() == Qt::BacktabFocusReason && sectionCount() > 0)
        setSelectedSection(sectionAt(0));
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    commit();
    QDateEdit::focusOutEvent(event);
}
