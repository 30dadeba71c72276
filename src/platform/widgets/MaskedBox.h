#pragma once

#include <QLineEdit>
#include <QString>

// A masked input box. The mask uses the forms' placeholders ("#" a digit, "9" an optional
// digit, "?" a letter, "A"/"a" a letter or digit, "&"/"C" any character, "\" takes the next
// character literally; "<" and ">" change case); every other character stands as it is.
// The prompt character is a blank, and the text as the forms read it always holds the whole
// pattern: an empty phone box with mask "(###)###-####" reads "(   )   -    ", so a field is
// complete exactly when its text holds no blank. Without a mask it is a plain text box.
// Read the box through Text() (or text() on a MaskedBox): QLineEdit's own text() and the
// textChanged argument leave the untyped places out.
class MaskedBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedBox(QWidget* parent = nullptr);

    // The mask as the forms write it; "" for none.
    const QString& Mask() const { return mask_; }
    // Sets the mask ("" removes it); the text stays, fitted into the new pattern.
    void setMask(const QString& mask);

    // The whole pattern with literals and a blank in each place not typed; without a mask,
    // the plain text.
    QString Text() const;
    QString text() const { return Text(); }
    // Puts a text into the box: with a mask, character by character into the pattern's
    // places (literals in the text match the pattern's literals, a blank leaves a place
    // untyped), as a stored value "(613)555-1234" or "  \"" is shown again.
    void setText(const QString& text) { QLineEdit::setText(text); }
    void Clear() { QLineEdit::setText(QString()); }

    // Turns a mask of the forms' kind into Qt's input-mask syntax with a blank prompt.
    static QString toInputMask(const QString& mask);

private:
    QString mask_;
};
