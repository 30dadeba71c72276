/*
 * Copies values between the current row of a captain or dog recordset and a window's controls,
 * pairing each column with a control through two fixed tables. Controls are found by name anywhere
 * under the form, and the control's kind picks the setter or getter; a kind that fits neither
 * raises error 438. PopCaptain passes such failures over one field at a time. SaveCaptain and
 * PopDogs stop at the first failure and send it to the critical reporter. SaveCaptain only assigns
 * the row, and updateCaptainRow then stores the same eight columns with one UPDATE.
 */
#include "core/FieldCopies.h"
#include <QLatin1StringView>

#include "core/mdlProgCode.h"
#include "platform/widgets/MaskedBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <utility>

namespace mdlProgCode {

using namespace Qt::Literals::StringLiterals;
namespace {

using Pair = std::pair<const char*, const char*>; // column, control

// In the order of the table.
constexpr std::array<Pair, 8> CaptainText = {{{"capfname", "txtfname"},
                                              {"caplname", "txtlname"},
                                              {"capaddr", "txtstreet"},
                                              {"capcity", "txtcity"},
                                              {"capprov", "txtprov"},
                                              {"cappc", "txtpc"},
                                              {"capphone", "mskPhone"},
                                              {"capemail", "txtemail"}}};
// In caption mode the phone goes to a label of this name instead of the masked box mskPhone.
constexpr QLatin1StringView CaptionPhone = "txtphone"_L1;

constexpr std::array<Pair, 5> DogControls = {{{"crn", "mskCRN"},
                                              {"dogname", "txtName"},
                                              {"dogbreed", "txtBreed"},
                                              {"handlername", "txtOwner"},
                                              {"dogjumpheight", "mskJmpHeight"}}};

// These errors are raised here; PopCaptain tells them apart by number.
constexpr int ErrNoObject = 91;
constexpr int ErrNoProperty = 438;
constexpr int ErrNoControl = 730;

// Read only by PopCaptain; it starts off.
bool missingControlsAreErrors = false;

bool isCaptionMode(const QString& mode) {
    return mode == QLatin1String("Caption");
}

QString formName(const QWidget* form) {
    return form ? form->objectName() : QString();
}

void requireForm(const QWidget* form) {
    if (!form)
        throw AppError(ErrNoObject, QStringLiteral("Object variable or With block variable not set"));
}

// Searches every descendant, not just direct children, and takes the first name match in
// findChildren order. A missing name raises error 730 instead of returning null.
QWidget* findControl(QWidget* form, const QString& name) {
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    throw AppError(ErrNoControl, QStringLiteral("Control '%1' not found").arg(name));
}

[[noreturn]] void unsupported() {
    throw AppError(ErrNoProperty, QStringLiteral("Object doesn't support this property or method"));
}

// A label or any button takes a caption; any other kind raises error 438.
void setCaption(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else
        unsupported();
}

// A masked box is tried first, so it takes the text through its own setter.
void setText(QWidget* control, const QString& text) {
    if (auto* masked = qobject_cast<MaskedBox*>(control))
        masked->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        unsupported();
}

// Reading a masked box gives its Text(), which the header says is the whole pattern.
QString textOf(QWidget* control) {
    if (auto* masked = qobject_cast<MaskedBox*>(control))
        return masked->Text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    unsupported();
}

// One column of the current row into one control. A NULL shows as an empty control, so
// a control never goes on showing the previous record's value.
void copyIn(QWidget* form, const db::Recordset& rs, const Pair& pair, const QString& controlName,
            bool caption) {
    QWidget* control = findControl(form, controlName);
    const QString value = rs.text(QLatin1String(pair.first));
    caption ? setCaption(control, value) : setText(control, value);
}

} // namespace

void setMissingControlsAreErrors(bool on) {
    missingControlsAreErrors = on;
}

// A null form returns without a word, while PopDogs reports a null form as error 91.
void PopCaptain(QWidget* form, const db::Recordset& rs, const QString& mode) {
    if (!form)
        return;
    const bool caption = isCaptionMode(mode);
    for (const Pair& pair : CaptainText) {
        // Only in caption mode is the phone column's control swapped; in text mode every pair uses
        // its own control.
        const QString controlName = caption && qstrcmp(pair.first, "capphone") == 0
                                        ? QLatin1String(CaptionPhone)
                                        : QLatin1String(pair.second);
        try {
            copyIn(form, rs, pair, controlName, caption);
        } catch (const AppError& e) {
            // A control this window lacks, or one that cannot take the value: go on.
            if (missingControlsAreErrors && e.number() == ErrNoControl)
                throw;
        }
    }
}

void SaveCaptain(QWidget* form, db::Recordset& rs) {
    try {
        requireForm(form);
        // A recordset before its first or past its last row has no row to write, so this read
        // raises the recordset's own error.
        if (rs.eof() || rs.bof())
            rs.value(0); // raises the recordset's no-current-row error
        // The texts go into a copy of all rows. The recordset is rebuilt only after every field
        // has been read, so a failure part way leaves rs as it was.
        const int row = rs.position();
        QVector<QVector<QVariant>> rows = rs.rows();
        for (const Pair& pair : CaptainText) {
            const int column = rs.columnIndex(QLatin1String(pair.first));
            // An unknown column raises here, before the index -1 could be used.
            if (column < 0)
                rs.value(QLatin1String(pair.first)); // raises the unknown-column error
            rows[row][column] = textOf(findControl(form, QLatin1String(pair.second)));
        }
        rs = db::Recordset(rs.columns(), std::move(rows));
        // moveTo puts the rebuilt recordset back on the row that was current.
        rs.moveTo(row);
    } catch (const AppError& e) {
        ReportCriticalError(QStringLiteral("SaveCaptain(") + formName(form) + QLatin1Char(')'),
                            e.description(), e.number());
    }
}

// The first failure stops the loop, so the controls after it keep whatever they showed before.
void PopDogs(QWidget* form, const db::Recordset& rs, const QString& mode) {
    try {
        requireForm(form);
        const bool caption = isCaptionMode(mode);
        for (const Pair& pair : DogControls)
            copyIn(form, rs, pair, QLatin1String(pair.second), caption);
    } catch (const AppError& e) {
        ReportCriticalError(QStringLiteral("PopDogs(") + formName(form) + QStringLiteral(", ") + mode +
                                QLatin1Char(')'),
                            e.description(), e.number());
    }
}

// Builds "UPDATE Captains SET capfname = ?, caplname = ?, … WHERE capnum = ?", with the eight
// values in table order and capnum as the ninth and last parameter.
void updateCaptainRow(db::Connection& conn, const db::Recordset& rs) {
    db::Params params;
    QStringList sets;
    for (const Pair& pair : CaptainText) {
        sets << QLatin1String(pair.first) + QStringLiteral(" = ?");
        params << rs.value(QLatin1String(pair.first));
    }
    params << rs.value(QStringLiteral("capnum"));
    const int changed =
        conn.execute(QStringLiteral("UPDATE Captains SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE capnum = ?"),
                     params);
    // A captain deleted meanwhile must not read as saved.
    if (changed == 0)
        throw AppError(ErrNo::BadRecordNumber,
                       QStringLiteral("Row cannot be located for updating. Some values may "
                                      "have been changed since it was last read."));
}

} // namespace mdlProgCode
