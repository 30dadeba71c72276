#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the data windows share to make their controls, check their required fields and tell
// the user what happened. Texts are the catalogues' (plain ASCII).
namespace formhelpers {

// The handlers' message boxes, captioned "Heatsmith": a refusal or failure (critical) and a
// report of what was done (information).
void tellError(const QString& text);
void tellInfo(const QString& text);

// A caption as a screen reader should say it: without its access-key marker ("&Regular:" is
// "Regular:"), "&&" standing for a plain "&".
QString accessibleText(const QString& caption);

// A caption label; with a buddy, its access key reaches the buddy, which takes the caption,
// without its access-key marker, as its accessible name.
QLabel* caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr);
// Sets a control's font to Arial of that size, bold or not.
void setArial(QWidget* control, double points, bool bold);
// A command button: named, captioned and with its tool tip.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip);

// One button of a row, made into *button.
struct RowButton {
    QPushButton** button;
    const char* name;
    QString caption;
    QString tip;
};
// Where a row of equal buttons stands on its parent, in twips: the first one's place and size,
// and how far right each next one starts.
struct RowPlace {
    int left;
    int top;
    int width;
    int height;
    int step;
};
// Makes the buttons of a row on parent, from left to right in the order given.
void buttonRow(QWidget* parent, std::initializer_list<RowButton> buttons, const RowPlace& place);

// One required field: whether it is missing, the message naming it, and the control that
// then takes the focus.
struct Required {
    bool missing;
    QString message;
    QWidget* field;
};
// True when no field is missing. Otherwise, with tell, the first missing one is named in a
// critical box and takes the focus.
bool allPresent(std::initializer_list<Required> fields, bool tell);

// Add and Update refuse what typing refuses but pasting lets in: when box holds a character
// refused answers true for, the message is told, the box takes the focus and the answer is false.
bool typableOnly(QLineEdit* box, const std::function<bool(QChar)>& refused, const QString& message);

// A search box's text cut before its first apostrophe, then before its first double quote.
QString cutAtQuotes(const QString& text);
// Cuts a search box's text so; the cut text stays in the box.
void cutAtQuotes(QLineEdit* box);

} // namespace formhelpers
