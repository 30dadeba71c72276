/*
 * Prints an image of a window. PrintCurrentForm has the user choose a printer on the run-long
 * Printer(). It then repaints the window black on white and hides its visible buttons. printImage
 * grabs that look and draws it on the page. normalColours repaints the program's colours and shows
 * the hidden buttons again. The restore runs both after a print and after a printer error, so the
 * window does not stay in its printing look.
 */
#include "core/Printing.h"

#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <optional>

namespace mdlProgCode {
namespace {

// The Windows error number of a printer that fails.
constexpr int PrinterErrorNumber = 482;

// A control's class, which decides which colours it gets when printing and afterwards.
enum class Kind {
    TextBox,
    MaskedBox,
    Label,
    PictureBox,
    Option,
    Frame,
    CheckBox,
    ListBox,
    ComboBox,
    Button,
    Other
};

Kind kindOf(const QWidget* control, const QWidget* form) {
    // Controls inside another (a combo's edit box, a grid's cells) follow their owner.
    if (insideCompositeControl(control, form))
        return Kind::Other;
    // MaskedBox is tested by class name before the text classes, so a masked box that is also one
    // of them is classed MaskedBox.
    if (control->inherits("MaskedBox"))
        return Kind::MaskedBox;
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
        qobject_cast<const QPlainTextEdit*>(control))
        return Kind::TextBox;
    if (qobject_cast<const QLabel*>(control))
        return Kind::Label;
    if (qobject_cast<const PictureBox*>(control))
        return Kind::PictureBox;
    if (qobject_cast<const QRadioButton*>(control))
        return Kind::Option;
    if (qobject_cast<const QCheckBox*>(control))
        return Kind::CheckBox;
    if (qobject_cast<const QGroupBox*>(control))
        return Kind::Frame;
    if (qobject_cast<const QListView*>(control))
        return Kind::ListBox;
    if (qobject_cast<const QComboBox*>(control))
        return Kind::ComboBox;
    if (qobject_cast<const QPushButton*>(control))
        return Kind::Button;
    return Kind::Other;
}

// A colour as the program keeps them: a Windows system colour (&H80000000 + index) or a
// BGR value.
QColor colourOf(std::uint32_t value) {
    // With the high bit set, the low byte picks a palette role. For example, 0x8000000F becomes
    // Button, and any index not listed also becomes Button.
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (value & 0xFFu) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::WindowText);
        case 0x0C:
            return palette.color(QPalette::Dark);
        case 0x0F:
        default:
            return palette.color(QPalette::Button);
        }
    }
    // The low byte is red and the third is blue. 0x00FF0000 gives QColor(0, 0, 255).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Which palette roles carry a control's fore and back colours. Containers pass their colours
// on to what they hold, so they get only the roles their own surface uses.
enum class Surface { Plain, Field, Combo };

void paint(QWidget* control, Surface surface, std::optional<QColor> fore, std::optional<QColor> back) {
    // The palette is copied, changed and set back. A nullopt side leaves those roles as they were.
    QPalette palette = control->palette();
    const auto set = [&](std::initializer_list<QPalette::ColorRole> roles, const QColor& colour) {
        for (QPalette::ColorRole role : roles)
            palette.setColor(role, colour);
    };
    if (fore) {
        if (surface == Surface::Plain)
            set({QPalette::WindowText}, *fore);
        else if (surface == Surface::Field)
            set({QPalette::Text}, *fore);
        else
            set({QPalette::Text, QPalette::ButtonText}, *fore);
    }
    if (back) {
        if (surface == Surface::Plain) {
            set({QPalette::Window}, *back);
            // Without auto-fill, a plain widget would not paint the Window role it was given.
            control->setAutoFillBackground(true);
        } else if (surface == Surface::Field) {
            set({QPalette::Base}, *back);
        } else {
            set({QPalette::Base, QPalette::Button}, *back);
        }
    }
    control->setPalette(palette);
}

Surface surfaceOf(Kind kind) {
    switch (kind) {
    case Kind::TextBox:
    case Kind::MaskedBox:
    case Kind::ListBox:
        return Surface::Field;
    case Kind::ComboBox:
        return Surface::Combo;
    default:
        return Surface::Plain;
    }
}

// Black on white, buttons hidden; hidden collects the buttons it hid.
void printingColours(QWidget* form, QList<QPointer<QPushButton>>& hidden) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    paint(form, Surface::Plain, std::nullopt, white);
    // Masked boxes get only a white background, keeping their text colour. Other controls are left
    // untouched.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const Kind kind = kindOf(control, form);
        switch (kind) {
        case Kind::TextBox:
        case Kind::Label:
        case Kind::PictureBox:
        case Kind::Option:
        case Kind::Frame:
        case Kind::CheckBox:
        case Kind::ListBox:
        case Kind::ComboBox:
            paint(control, surfaceOf(kind), black, white);
            break;
        case Kind::MaskedBox:
            paint(control, surfaceOf(kind), std::nullopt, white);
            break;
        case Kind::Button:
            // Only buttons visible now are hidden and recorded, so normalColours never shows one
            // that was hidden before printing.
            if (control->isVisible()) {
                control->hide();
                hidden << static_cast<QPushButton*>(control);
            }
            break;
        case Kind::Other:
            break;
        }
    }
}

// The program's normal colours, and the buttons back that printing hid.
void normalColours(QWidget* form, const QList<QPointer<QPushButton>>& hidden) {
    // Colours come from the program-wide settings: ControlColors[0] for text and ControlColors[1]
    // for field backgrounds. Buttons are not repainted.
    const QColor formBack = colourOf(FormBackColor);
    const QColor text = colourOf(ControlColors[0]);
    const QColor fieldBack = colourOf(ControlColors[1]);
    paint(form, Surface::Plain, std::nullopt, formBack);
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const Kind kind = kindOf(control, form);
        switch (kind) {
        case Kind::Label:
            paint(control, Surface::Plain, text, colourOf(LabelBackColor));
            break;
        case Kind::Frame:
        case Kind::PictureBox:
        case Kind::CheckBox:
        case Kind::Option:
            paint(control, Surface::Plain, text, formBack);
            break;
        case Kind::MaskedBox:
        case Kind::TextBox:
        case Kind::ListBox:
        case Kind::ComboBox:
            paint(control, surfaceOf(kind), text, fieldBack);
            break;
        case Kind::Button:
        case Kind::Other:
            break;
        }
    }
    // A QPointer is null once its button was deleted, so deleted buttons are skipped.
    for (const QPointer<QPushButton>& button : hidden)
        if (button)
            button->show();
}

// The window's image on the printer, at its size on the screen when the page holds it, else
// made smaller to fit.
void printImage(QWidget* form) {
    // The image is grabbed after printingColours, so the page shows the black-on-white look.
    const QPixmap image = form->grab();
    QPrinter& printer = Printer();
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(PrinterErrorNumber, QStringLiteral("Printer error"));
    const QRect page = painter.viewport();
    // A logical dpi of 0 falls back to 96 rather than dividing by zero.
    const double screenDpi = form->logicalDpiX() > 0 ? form->logicalDpiX() : 96.0;
    // A 600 dpi printer with a 96 dpi screen gives scale 6.25. An image 800 wide would then be
    // 5000. On a page 4800 wide, the scale drops to 6.0. The height check can only lower it
    // further, so both sides fit and the proportions hold.
    double scale = printer.resolution() / screenDpi;
    if (image.width() * scale > page.width())
        scale = double(page.width()) / image.width();
    if (image.height() * scale > page.height())
        scale = double(page.height()) / image.height();
    painter.drawPixmap(QRectF(0, 0, image.width() * scale, image.height() * scale), image, image.rect());
    if (!painter.end())
        throw AppError(PrinterErrorNumber, QStringLiteral("Printer error"));
}

} // namespace

QPrinter& Printer() {
    // Kept for the whole run so the printer chosen stays chosen; never destroyed, as a
    // printer must not outlive the application's own teardown.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool ShowPrinterDlg() {
    try {
        // The dialog raises an AppError when it does not complete. ErrNo::Cancelled is a cancel
        // and gets no message. Any other number shows the invalid-printer box. Both return false.
        dlg1().CancelError = true;
        dlg1().ShowPrinter(Printer());
        return true;
    } catch (const AppError& e) {
        if (e.number() != ErrNo::Cancelled)
            dialogs::msgBox(QString::fromLatin1(msg::InvalidPrinter), dialogs::Buttons::Ok,
                            dialogs::Icon::Warning, QString::fromLatin1(msg::InvalidPrinterCaption));
        return false;
    }
}

void PrintCurrentForm(QWidget* form) {
    // A null form gets a critical box and nothing is printed.
    if (!form) {
        dialogs::msgBox(QString::fromLatin1(msg::NoActiveFormToPrint), dialogs::Buttons::Ok,
                        dialogs::Icon::Critical);
        return;
    }
    paint(form, Surface::Plain, std::nullopt, colourOf(FormBackColor));
    // A cancelled or failed dialog returns before any colour change or button is hidden.
    if (!ShowPrinterDlg())
        return;
    QList<QPointer<QPushButton>> hidden;
    // hidden fills as printingColours goes, so buttons hidden before a failure are shown again by
    // the normalColours in the catch.
    try {
        printingColours(form, hidden);
        printImage(form);
        normalColours(form, hidden);
    } catch (const AppError& e) {
        normalColours(form, hidden);
        ReportMinorError(QStringLiteral("PrintCurrentForm"), e.description(), e.number());
    }
}

} // namespace mdlProgCode
