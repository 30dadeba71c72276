/*
 * Gives the data windows their shared pieces: message boxes, captions with screen-reader names,
 * fonts, rows of buttons, required-field checks and the trimming of search text.
 */
#include "core/FormHelpers.h"

#include "core/DataForm.h"
#include "platform/dialogs/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace formhelpers {

using dialogs::Buttons;
using dialogs::Icon;

void tellError(const QString& text) {
    dialogs::msgBox(text, Buttons::Ok, Icon::Critical);
}

void tellInfo(const QString& text) {
    dialogs::msgBox(text, Buttons::Ok, Icon::Information);
}

// Worked example: "&&A" skips the first '&', keeps the second, then keeps 'A', giving "&A". A lone
// '&' at the very end is kept.
QString accessibleText(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A marker stands before the key's letter; a doubled one is the character itself.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (buddy) {
        label->setBuddy(buddy);
        buddy->setAccessibleName(accessibleText(text));
    }
    return label;
}

void setArial(QWidget* control, double points, bool bold) {
    QFont f = control->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    control->setFont(f);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

// With left 120 and step 1200, three buttons start at 120, 1320 and 2520 twips; all share the same
// top, width and height.
void buttonRow(QWidget* parent, std::initializer_list<RowButton> buttons, const RowPlace& place) {
    int left = place.left;
    for (const RowButton& b : buttons) {
        *b.button = button(parent, b.name, b.caption, b.tip);
        DataForm::placeTwips(*b.button, left, place.top, place.width, place.height);
        left += place.step;
    }
}

// Fields are checked in the order given and only the first missing one is named. Without tell, the
// answer is just false and nothing is shown.
bool allPresent(std::initializer_list<Required> fields, bool tell) {
    for (const Required& field : fields) {
        if (!field.missing)
            continue;
        if (tell) {
            tellError(field.message);
            field.field->setFocus();
        }
        return false;
    }
    return true;
}

// An empty box has nothing refused, so it passes.
bool typableOnly(QLineEdit* box, const std::function<bool(QChar)>& refused, const QString& message) {
    const QString text = box->text();
    if (std::none_of(text.begin(), text.end(), refused))
        return true;
    tellError(message);
    box->setFocus();
    return false;
}

// The apostrophe is cut first: for ab"c'd that gives ab"c, and the double-quote cut then gives ab.
QString cutAtQuotes(const QString& text) {
    QString cut = text;
    if (const int quote = cut.indexOf(QLatin1Char('\'')); quote >= 0)
        cut.truncate(quote);
    if (const int quote = cut.indexOf(QLatin1Char('"')); quote >= 0)
        cut.truncate(quote);
    return cut;
}

void cutAtQuotes(QLineEdit* box) {
    const QString cut = cutAtQuotes(box->text());
    // setText would clear the box's undo history and move its cursor to the end, so it is called
    // only when something was cut.
    if (cut != box->text())
        box->setText(cut);
}

} // namespace formhelpers
