#include "platform/widgets/MaskedBox.h"

MaskedBox::MaskedBox(QWidget* parent) : QLineEdit(parent) {}

QString MaskedBox::toInputMask(const QString& mask) {
    if (mask.isEmpty())
        return QString();
    // Characters Qt reads as placeholders or controls; as literals they need a backslash.
    static const QString qtSpecial = QStringLiteral("AaNnXx90DdHhBb#<>!;[]{}\\");
    auto literal = [](QChar c) { return qtSpecial.contains(c) ? QStringLiteral("\\") + c : QString(c); };

    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        // Every place is optional while typing, as in the forms: a box may hold a part.
        case '#':
        case '9':
            out += QLatin1Char('0');
            break;
        case '?':
            out += QLatin1Char('a');
            break;
        case 'A':
        case 'a':
            out += QLatin1Char('n');
            break;
        case '&':
        case 'C':
            out += QLatin1Char('x');
            break;
        case '<':
        case '>':
            out += c;
            break;
        case '\\':
            if (i + 1 < mask.size())
                out += literal(mask[++i]);
            break;
        default:
            out += literal(c);
        }
    }
    return out + QStringLiteral("; "); // the blank is the prompt character
}

void MaskedBox::setMask(const QString& mask) {
    mask_ = mask;
    setInputMask(toInputMask(mask));
}

QString MaskedBox::Text() const {
    // displayText keeps the literals and shows each untyped place as the blank prompt.
    return mask_.isEmpty() ? QLineEdit::text() : displayText();
}
